#pragma once

namespace session {

struct Context;

// What F1, the boss key, does beyond what every key handler does (the
// boss-key flag, the player card and chat window hidden, the table and lobby
// windows minimised), by the handler that hears it.
struct F1Steps {
    bool quickPhrases; // huifu hidden
    bool sideWindows;  // settings, exit dialog, results and rules hidden, countdown cut to 0
    bool emoticons;    // the emoticon picker hidden
    bool plugin;       // the plug-in hears F1 here (the others passed it on before)
    bool unloadExit;   // the exit dialog is unloaded (back to its design), not only hidden
};

inline constexpr F1Steps kFormF1{true, false, false, false, false};
inline constexpr F1Steps kChatF1{false, true, true, false, false};
inline constexpr F1Steps kTableF1{false, true, false, true, false};
inline constexpr F1Steps kSysmsgF1{true, true, true, true, true};

// The boss key with the steps of one handler.
void BossKey(Context& c, const F1Steps& steps);

// F1 on the table itself, as its key handler takes it: the boss key with the
// table's steps, the Alt-C chord started over and the focus back on the chat
// box. The decision countdown's end presses it too.
void TableF1(Context& c);

} // namespace session
