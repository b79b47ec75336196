// Typing in the chat box with real key events: Enter and the flood gate,
// the whisper and its cancel, the send button, the frame's bytes.

#include "chat_screen.h"

#include "protocol/kinds.h"
#include "input/main_buttons.h"

#include <gtest/gtest.h>

using chat_test::ChatScreen;
using chat_test::GameFrame;
using chat_test::NameBytes;
using chat_test::TextOf;
using chat_test::Word;

namespace {

// The whole frame a typed line makes: kind 19 from the own seat, the text
// in GBK from byte 16, the echo token at 260, zeros everywhere else.
GameFrame TypedFrame(uint8_t seatBit, int target, const QString& text, uint8_t echo0, uint8_t echo1)
{
    // Starts all-zero, so every byte this function does not set must also be zero in the frame the
    // client sends, because the test compares whole frames.
    GameFrame f{};
    f[3] = 19;
    f[6] = seatBit;
    // The target seat bit goes in big-endian order into bytes 10-11, which Word(f, 1) reads back
    // (8 + 2 * 1 = 10). Zero means no whisper.
    f[10] = static_cast<uint8_t>(target >> 8);
    f[11] = static_cast<uint8_t>(target);
    // The text is copied as it is and not terminated, because the zeroed frame already ends it.
    // Callers pass lines short enough to stay inside the text field.
    const QByteArray bytes = platform::gbk::Encode(text);
    std::copy(bytes.begin(), bytes.end(), f.begin() + 16);
    f[260] = echo0;
    f[261] = echo1;
    return f;
}

// Seat 1 is used so that both the seat bit (2) and the name prefix (小李) are ones that seat 0 would
// never produce.
TEST(ChatBox, EnterSendsTheLineByteForByteAndClosesTheGate)
{
    ChatScreen t(1);
    // A non-zero token shows that bytes 260-261 are copied from the core state and are not left at
    // zero.
    t.c.core.EchoToken = {0x12, 0x34};
    t.Type(QStringLiteral("hi all"));
    t.Key(Qt::Key_Return);
    // OnlySent also checks that exactly one frame was queued. The line goes out with the speaker's
    // name and "说道: " in front of it.
    EXPECT_EQ(t.OnlySent(), TypedFrame(2, 0, QStringLiteral("小李说道: hi all"), 0x12, 0x34));
    EXPECT_EQ(t.f.Chat->Text(), QString());
    // Sending closes the gate (0) and starts an 800 ms timer, which is what reopens it.
    EXPECT_EQ(t.c.chat.ChatAllowed, 0);
    EXPECT_TRUE(t.f.TimerChat->Enabled());
    EXPECT_EQ(t.f.TimerChat->interval(), 800);

    // Inside the 800 ms: the line is lost with a word in the history.
    t.Type(QStringLiteral("again"));
    t.Key(Qt::Key_Return);
    // A line entered while the gate is shut is cleared from the box and never queued. Only a note
    // in the history records it.
    EXPECT_TRUE(t.Sent().empty());
    EXPECT_EQ(t.f.Chat->Text(), QString());
    EXPECT_EQ(t.History().last(), QStringLiteral("（发送消息太快！）"));

    // The gate opens again by itself.
    QTRY_COMPARE_WITH_TIMEOUT(t.c.chat.ChatAllowed, int16_t(-1), 2000);
    // The timer stops once it has reopened the gate, so it fires once for each send.
    EXPECT_FALSE(t.f.TimerChat->Enabled());
    t.Type(QStringLiteral("ok"));
    t.Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(t.OnlySent()), QStringLiteral("小李说道: ok"));
}

// The watch and input flags use the same convention as ChatAllowed: -1 means set and 0 means
// clear.
struct SilentEnterCase {
    const char* name;
    QString text;
    int16_t watchMode;
    int16_t inputEnabled;
    int16_t gateAfter; // ChatAllowed after Enter
};

class SilentEnter : public testing::TestWithParam<SilentEnterCase> {};

TEST_P(SilentEnter, SendsNothing)
{
    const SilentEnterCase& k = GetParam();
    ChatScreen t;
    t.c.game.WatchMode = k.watchMode;
    t.c.game.InputEnabled = k.inputEnabled;
    t.Say(k.text);
    EXPECT_TRUE(t.Sent().empty()) << k.name;
    // An empty or blank line still closes the gate. A spectator, or a seat without input, returns
    // before the gate is touched.
    EXPECT_EQ(t.c.chat.ChatAllowed, k.gateAfter) << k.name;
    EXPECT_EQ(t.History(), QStringList()) << k.name;
}

// Test names are built from the index because the case names contain spaces, which gtest does not
// accept in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Cases, SilentEnter,
    testing::Values(SilentEnterCase{"an empty box still closes the gate", QString(), 0, -1, 0},
                    SilentEnterCase{"blanks only", QStringLiteral("   "), 0, -1, 0},
                    SilentEnterCase{"a spectator", QStringLiteral("hi"), -1, -1, -1},
                    SilentEnterCase{"no input", QStringLiteral("hi"), 0, 0, -1}),
    [](const testing::TestParamInfo<SilentEnterCase>& info) { return "Case" + std::to_string(info.index); });

// A spectator's button sends nothing: watched_seat_speech_test.cpp.
TEST(ChatBox, TheSendButtonPassesTheGate)
{
    // With the gate shut (0), Enter would drop the line, but the send button still sends it.
    ChatScreen t;
    t.c.chat.ChatAllowed = 0;
    t.f.Chat->SetText(QStringLiteral("button"));
    t.Click(t.f.AnNiu[input::AnNiuSend]);
    EXPECT_EQ(TextOf(t.OnlySent()), QStringLiteral("小张说道: button"));
    EXPECT_EQ(t.f.Chat->Text(), QString());
}

TEST(ChatBox, AWhisperGoesToItsTargetOnceThenLinesArePlainAgain)
{
    ChatScreen t;
    t.Click(t.f.Tou[2]); // 小王, seat bit 4
    EXPECT_EQ(t.f.Chat->Text(), QStringLiteral("你对小王说: "));
    // Clicking an avatar also marks the chat box as focused (-1).
    EXPECT_EQ(t.c.window.ChatHasFocus, -1);
    t.Type(QStringLiteral("hi"));
    t.Key(Qt::Key_Return);
    const GameFrame whisper = t.OnlySent();
    // Word 1 carries the target's seat bit, which is 4 for 小王. The sent text names the target
    // instead of "你".
    EXPECT_EQ(Word(whisper, 1), 4);
    EXPECT_EQ(TextOf(whisper), QStringLiteral("小张对小王说: hi"));
    // Bytes 217-232 hold a name only for phrases and emoticons. A typed whisper leaves them zero.
    EXPECT_EQ(NameBytes(whisper), QByteArray(16, '\0'));
    EXPECT_EQ(t.c.chat.WhisperSeat, 4); // kept, but no prefix any more

    // Reopens the gate by hand rather than waiting out the 800 ms timer.
    t.c.chat.ChatAllowed = -1;
    t.Type(QStringLiteral("yo"));
    t.Key(Qt::Key_Return);
    const GameFrame plain = t.OnlySent();
    // The target word goes back to 0 once the prefix has gone, even though WhisperSeat still holds
    // 4.
    EXPECT_EQ(Word(plain, 1), 0);
    EXPECT_EQ(TextOf(plain), QStringLiteral("小张说道: yo"));
}

// Enter on a box holding only "你对小李说: " queues nothing, because the whisper has no words after the
// prefix.
TEST(ChatBox, ThePrefixAloneSendsNothing)
{
    ChatScreen t;
    t.Click(t.f.Tou[3]);
    t.Key(Qt::Key_Return);
    EXPECT_TRUE(t.Sent().empty());
}

struct BackspaceCase {
    int caretFromEnd; // characters left of the end
    QString boxAfter;
    bool whisperKept;
};

class WhisperBackspace : public testing::TestWithParam<BackspaceCase> {};

// The box starts as "你对小赵说: hi", a 7-character prefix followed by "hi". With the caret 2 or more
// from the end, Backspace would delete a character of the prefix. Instead, the whole prefix is
// removed and the whisper is cancelled, leaving "hi".
TEST_P(WhisperBackspace, IntoThePrefixCancelsTheWholeWhisper)
{
    const BackspaceCase& k = GetParam();
    ChatScreen t;
    t.Click(t.f.Tou[1]); // 小赵
    t.Type(QStringLiteral("hi"));
    for (int i = 0; i < k.caretFromEnd; ++i)
        t.Key(Qt::Key_Left);
    t.Key(Qt::Key_Backspace);
    EXPECT_EQ(t.f.Chat->Text(), k.boxAfter);
    EXPECT_EQ(!t.c.chat.WhisperPrefix.isEmpty(), k.whisperKept);
    EXPECT_EQ(t.c.chat.WhisperSeat, k.whisperKept ? 8 : 0);
    if (!k.whisperKept) {
        // After a cancel the caret sits at the end of what remains. For "hi" that is position 2.
        EXPECT_EQ(t.f.Chat->cursorPosition(), k.boxAfter.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WhisperBackspace,
                         testing::Values(BackspaceCase{0, QStringLiteral("你对小赵说: h"), true},
                                         BackspaceCase{1, QStringLiteral("你对小赵说: i"), true},
                                         BackspaceCase{2, QStringLiteral("hi"), false},
                                         BackspaceCase{4, QStringLiteral("hi"), false}));

// At position 0 Backspace has nothing to delete, so the prefix survives. Later typing goes in
// front of it.
TEST(ChatBox, ABackspaceAtTheVeryStartLeavesTheWhisper)
{
    ChatScreen t;
    t.Click(t.f.Tou[1]);
    t.Key(Qt::Key_Home);
    t.Key(Qt::Key_Backspace);
    t.Type(QStringLiteral("x"));
    EXPECT_EQ(t.c.chat.WhisperSeat, 8);
    EXPECT_EQ(t.f.Chat->Text(), QStringLiteral("x你对小赵说: "));
}

TEST(ChatBox, FocusIsFollowed)
{
    ChatScreen t;
    t.f.Chat->setFocus();
    // QTRY is used because focus changes reach the flag through events, not at once.
    QTRY_COMPARE(t.c.window.ChatHasFocus, int16_t(-1));
    t.f.Sysmsg[0]->setFocus();
    QTRY_COMPARE(t.c.window.ChatHasFocus, int16_t(0));
}

struct LengthCase {
    QString typed;
    QString sentText; // the text field as the frame carries it
};

class LineLength : public testing::TestWithParam<LengthCase> {};

// The text field is bytes 16-215. Byte 216 must stay zero even when the line is cut.
TEST_P(LineLength, AtMost100CharactersAnd200Bytes)
{
    const LengthCase& k = GetParam();
    ChatScreen t;
    t.Say(k.typed);
    const GameFrame f = t.OnlySent();
    EXPECT_EQ(TextOf(f), k.sentText);
    EXPECT_EQ(f[216], 0);
}

// 150 'a' become 100 characters: the 6-character prefix plus 94 letters, 104 bytes in GBK. Here
// the character cap cuts first.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineLength,
    testing::Values(LengthCase{QString(150, QLatin1Char('a')), QStringLiteral("小张说道: ") + QString(94, QLatin1Char('a'))},
                    // 100 characters, two of them single-byte: 198 bytes.
                    LengthCase{QString(120, QChar(0x4E2D)), QStringLiteral("小张说道: ") + QString(94, QChar(0x4E2D))}));

} // namespace
