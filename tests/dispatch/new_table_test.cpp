// A client the lobby moves to a new table is, there, the client a fresh
// start would be: whatever way it left the old table and at whatever moment
// of its game, what the new table is drawn from at its first deal and after
// its first round of draws, and the windows shown, equal those of a client
// started afresh and sent the same deal; and a whole hand plays.
//
// The hosted clients play the table server's own game on their fake
// sockets; the new table is a new game of the same seed, so it deals what a
// fresh client's first table deals.
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "results/result_forms.h"
#include "session/leaving.h"
#include "session/startup.h"
#include "support/drawn_table.h"
#include "support/table_parts.h"
#include "support/mouse.h"
#include "match_protocol.h"
#include "table_on_the_wire.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "core/reconnect.h"
#include "input/main_buttons.h"
#include "chat/emoticon_picker.h"
#include "chat/huifu_form.h"
#include "services/gm_form.h"
#include "services/web_links.h"
#include "window/settings_form.h"
#include "chat/chat_box.h"
#include "match/match_results.h"
#include "protocol/operations.h"
#include "support/fake_prop_plugin.h"
#include "support/panel_fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using testing_support::DrawnTable;
using testing_support::TableParts;
using testing_support::TablePartsOf;
using testing_support::TableOnTheWire;

namespace {

constexpr int kHandMs = 600000;

// The moments at which a new table is compared with a fresh client's:
// once the connection is being made (the start-up done, or the lobby's
// connect message acted on), once the login is accepted, at the end of the
// first deal and after the first round of draws (four draws).
enum Moment { Connecting, LoggedIn, Dealt, Drawn, kMoments };
const char* const kMomentNames[kMoments] = {"the connection", "the login", "the first deal",
                                            "the first round of draws"};

// What a client's table shows and holds at one moment.
struct Seen {
    std::vector<std::string> drawn;
    TableParts state;
};

// What a client's new table showed and held at each moment it came to, and
// whether a whole hand then played.
struct NewTable {
    std::array<std::optional<Seen>, kMoments> at;
    bool wholeHand = false;
    // The kinds of the frames the client wrote to the new table, in order,
    // until the hand's end was shown.
    std::vector<int> written;
    // The prop plug-in was stopped for good by a failure.
    bool pluginStopped = false;
    std::string said; // how the client fared, for a failure's message
};

class Player;

// How a table is set up beyond the table server's default game: nothing,
// or a set-up of its own (of the table, and of the client for it), named.
struct TableKind {
    const char* name = "a plain room";
    std::function<void(Player&)> setUp;
};

// What counts before the seating lays the table out: the windows open
// beside the table window (which a way back leaves minimised until the
// players sit down, and a fresh start shows), the system lines and the
// other text boxes and lists, the hand's flow, the sound and the
// scheduler's tasks.
std::vector<std::string> BesideTheTable(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if ((line.rfind("window ", 0) == 0 && line.rfind("window table ", 0) != 0) || line.rfind("hand ", 0) == 0 ||
            line.rfind("task ", 0) == 0 || line.rfind("list ", 0) == 0 || line.rfind("text box ", 0) == 0 ||
            line.rfind("sound ", 0) == 0)
            kept.push_back(line);
    return kept;
}

// One hosted client at the table server's game, whose frames it watches as
// the dispatcher takes them.
class Player : public testing_support::HostedClient {
public:
    // The kinds of the frames dispatched, in order.
    std::vector<int> kinds;
    // Called before and after each frame is dispatched, with its place in
    // `kinds`.
    std::function<void(std::size_t place, bool done)> onFrame;
    // The table as the last connection attempt left it, taken once the
    // step that made it is done: the start-up, the lobby's message, or the
    // tick that acted on a connect message kept meanwhile.
    std::optional<Seen> connecting;

    Player()
    {
        auto dispatch = c.core.Hooks.Dispatch;
        c.core.Hooks.Dispatch = [this, dispatch](const protocol::GameCmd& msg) {
            kinds.push_back(msg.Kind);
            const std::size_t place = kinds.size() - 1;
            if (onFrame)
                onFrame(place, false);
            dispatch(msg);
            if (onFrame)
                onFrame(place, true);
        };
        t.tcp.onConnect = [this] { connectionMade_ = true; };
        // The tune and the effects play whether the build made the sound
        // pack or not.
        t.sound.everyFilePlays = true;
        c.core.Hooks.TickEnd.push_back([this] { NoteConnection(); });
    }

    bool Start()
    {
        const bool started = HostedClient::Start();
        NoteConnection();
        return started;
    }

    // The client keeps its files (the match-info documents it fetches) in a
    // data folder of its own.
    void KeepFiles()
    {
        if (c.core.DataPath.isEmpty())
            c.core.DataPath = dataFolder_.path();
    }

    // The lobby sends the client to the new table, of the table server's
    // default game as the kind of table sets it up.
    void SendToNewTable(const TableKind& kind = {})
    {
        server.config = TableOnTheWire::DefaultConfig();
        server.advertisement.clear();
        server.roomGrade = 0;
        server.document.clear();
        server.holdDocument = false;
        if (kind.setUp)
            kind.setUp(*this);
        server.NewTable();
        connectionsBefore_ = server.written.size();
        connecting.reset();
        t.lobby.Send(core::LobbyMsgConnect);
        NoteConnection();
    }

    // From the lobby's connect message on: the new table's first deal,
    // first round of draws and first hand.
    NewTable PlayNewTable()
    {
        NewTable seen;
        seen.at[Connecting] = connecting;
        bool dealing = false;
        int draws = 0;
        const auto see = [&](Moment m, bool beside) {
            if (!seen.at[m]) {
                const std::vector<std::string> lines = DrawnTable(c);
                seen.at[m] = Seen{beside ? BesideTheTable(lines) : lines, TablePartsOf(c)};
            }
        };
        onFrame = [&](std::size_t place, bool done) {
            const int kind = kinds[place];
            if (done && kind == protocol::MsgLoginReply)
                see(LoggedIn, true);
            if (!done && dealing && kind != protocol::MsgDeal)
                see(Dealt, false);
            if (done && kind == protocol::MsgDeal)
                dealing = true;
            if (done && kind == protocol::MsgDraw && ++draws == 4)
                see(Drawn, false);
        };
        const int handsBefore = server.handsEnded;
        const int shownBefore = c.Hero.IfMade() ? c.Hero->Num->ListCount() : 0;
        seen.wholeHand = RunUntil([&] { return !Sound() || server.handsEnded > handsBefore; }, kHandMs) &&
                         RunUntil([&] { return !Sound() || HandsShown(shownBefore + 1); }, 60000) && Sound() &&
                         server.refused.empty();
        onFrame = nullptr;
        for (std::size_t k = connectionsBefore_; k < server.written.size(); ++k)
            seen.written.insert(seen.written.end(), server.written[k].begin(), server.written[k].end());
        seen.pluginStopped = c.rewards.Failed();
        seen.said = Said();
        return seen;
    }

private:
    void NoteConnection()
    {
        if (!connectionMade_)
            return;
        connectionMade_ = false;
        connecting = Seen{BesideTheTable(DrawnTable(c)), TablePartsOf(c)};
    }

    bool connectionMade_ = false;
    std::size_t connectionsBefore_ = 0;
    QTemporaryDir dataFolder_;
};

// How the client reaches the server: directly, or through a SOCKS5 proxy.
enum class Connection { Direct, ThroughProxy };

// The fresh client's table: started, and sent the game of the same seed,
// seated in the same order, over the same kind of connection.
const NewTable& Fresh(testing_support::SeatingOrder seating, Connection connection, const TableKind& kind)
{
    static std::map<std::tuple<testing_support::SeatingOrder, Connection, std::string>, NewTable> fresh;
    const auto key = std::make_tuple(seating, connection, std::string(kind.name));
    if (!fresh.count(key)) {
        Player p;
        p.server.seating = seating;
        if (connection == Connection::ThroughProxy)
            p.ThroughProxy();
        if (kind.setUp) {
            kind.setUp(p);
            p.server.NewTable();
        }
        fresh[key] = p.Start() ? p.PlayNewTable() : NewTable{};
    }
    return fresh[key];
}

// The moved client's new table equals the fresh one's at every moment,
// drawn and held: its state whole, field by field, but for the one list of
// what may differ.
void ExpectFreshTable(const NewTable& moved, const std::string& how,
                      testing_support::SeatingOrder seating = testing_support::SeatingOrder::NamesFirst,
                      Connection connection = Connection::Direct, const TableKind& kind = {})
{
    const NewTable& fresh = Fresh(seating, connection, kind);
    for (int m = 0; m < kMoments; ++m)
        ASSERT_TRUE(fresh.at[m].has_value()) << "the fresh client did not come to " << kMomentNames[m] << ": "
                                             << fresh.said;
    ASSERT_TRUE(fresh.wholeHand) << fresh.said;
    for (int m = 0; m < kMoments; ++m) {
        if (!moved.at[m]) {
            ADD_FAILURE() << how << ": the new table did not come to " << kMomentNames[m] << ": " << moved.said;
            continue;
        }
        const Seen& f = *fresh.at[m];
        const Seen& n = *moved.at[m];
        const std::string difference = testing_support::Difference(f.drawn, n.drawn);
        EXPECT_TRUE(difference.empty()) << how << ": " << kMomentNames[m]
                                        << " differs from a fresh client's (- fresh, + moved):\n"
                                        << difference;
        TableParts state = n.state;
        testing_support::TakeWhatMayDiffer(state, f.state, m == Connecting, moved.pluginStopped);
        EXPECT_TRUE(state == f.state) << how << ": at " << kMomentNames[m] << " the table's state differs in "
                                      << testing_support::PartsThatDiffer(f.state, state);
    }
    EXPECT_TRUE(moved.wholeHand) << how << ": " << moved.said;
    EXPECT_EQ(moved.written, fresh.written) << how << ": the frames written to the new table (kinds)";
}

// The moments of the first table's first hand, frame by frame: from the
// login reply to the start of the next hand, which take in the seating,
// the deal, every draw, discard, prompt and claim, the settlement and the
// table cleared for the next hand.
std::vector<int> FirstHandFrames()
{
    static const std::vector<int> frames = [] {
        Player p;
        if (!p.Start())
            return std::vector<int>{};
        int starts = 0;
        p.onFrame = [&](std::size_t place, bool done) {
            if (done && p.kinds[place] == protocol::MsgHandStart)
                ++starts;
        };
        p.RunUntil([&] { return !p.Sound() || starts == 2; }, 2 * kHandMs);
        std::vector<int> kinds = p.kinds;
        if (!kinds.empty())
            kinds.pop_back(); // the next hand's start
        return kinds;
    }();
    return frames;
}

// The deadlines are times on each client's own clock: their times may
// differ, but a deadline set on one side only is a difference.
TEST(WhatMayDiffer, ADeadlineCountsWhetherItIsSet)
{
    struct Case {
        bool moved, fresh, same;
    };
    const Case cases[] = {{true, true, true}, {false, false, true}, {true, false, false}, {false, true, false}};
    testing_support::FakeClock movedClock, freshClock;
    movedClock.ms = 90000;
    for (const Case& k : cases) {
        for (bool proxy : {false, true}) {
            TableParts moved{}, fresh{};
            auto& m = proxy ? moved.core.ProxyDeadline : moved.core.LoginDeadline;
            auto& f = proxy ? fresh.core.ProxyDeadline : fresh.core.LoginDeadline;
            if (k.moved)
                m = platform::Deadline::InMs(movedClock, 15000);
            if (k.fresh)
                f = platform::Deadline::InMs(freshClock, 15000);
            testing_support::TakeWhatMayDiffer(moved, fresh, true);
            EXPECT_EQ(moved == fresh, k.same) << (proxy ? "proxy" : "login") << " deadline set: moved " << k.moved
                                              << ", fresh " << k.fresh;
        }
    }
}

// What the lobby does, and when, on the first table.
enum class Word {
    IdleAfter,     // 0x400 once frame k is handled, 0x16 two seconds later
    IdleDuring,    // 0x400 while frame k's handling lets events run, 0x16 two seconds later
    ConnectAfter,  // 0x16 to the seated client once frame k is handled
    ConnectDuring, // 0x16 while frame k's handling lets events run
};

// Moves a client at frame k of its first table and plays the new table;
// nullopt when frame k's handling let no events run (no moment inside it).
std::optional<NewTable> MovedAt(Word word, std::size_t k, testing_support::SeatingOrder seating)
{
    Player p;
    p.server.seating = seating;
    if (!p.Start())
        return NewTable{};
    const bool during = word == Word::IdleDuring || word == Word::ConnectDuring;
    const bool idle = word == Word::IdleAfter || word == Word::IdleDuring;
    const auto say = [&] {
        if (idle)
            p.t.lobby.Send(core::LobbyMsgIdle);
        else
            p.SendToNewTable();
    };
    bool handled = false;
    bool said = false;
    p.onFrame = [&](std::size_t place, bool done) {
        if (place != k)
            return;
        if (!done && during)
            p.t.clock.onEvents = [&] {
                if (!said) {
                    said = true;
                    say();
                }
            };
        if (done) {
            p.t.clock.onEvents = nullptr;
            handled = true;
        }
    };
    if (!p.RunUntil([&] { return !p.Sound() || handled; }, 2 * kHandMs)) {
        NewTable none;
        none.said = "frame " + std::to_string(k) + " never came: " + p.Said();
        return none;
    }
    p.onFrame = nullptr;
    if (during && !said)
        return std::nullopt;
    if (!during)
        say();
    if (idle) {
        p.RunUntil([] { return false; }, 2000);
        p.SendToNewTable();
    }
    return p.PlayNewTable();
}

class EveryMoment
    : public ::testing::TestWithParam<std::tuple<Word, testing_support::SeatingOrder>> {};

// The lobby's word at every frame of a whole hand in turn: the deal, each
// draw, discard, prompt and claim, the settlement and the table cleared.
TEST_P(EveryMoment, TheNewTableIsAFreshClientsTable)
{
    const auto [word, seating] = GetParam();
    const std::vector<int>& frames = FirstHandFrames();
    ASSERT_GT(frames.size(), 100u) << "the first table's hand did not play";
    int moments = 0;
    int failures = 0;
    for (std::size_t k = 0; k < frames.size() && failures < 3; ++k) {
        const std::optional<NewTable> moved = MovedAt(word, k, seating);
        if (!moved)
            continue;
        ++moments;
        const std::string how = "frame " + std::to_string(k) + " (kind " + std::to_string(frames[k]) + ")";
        ExpectFreshTable(*moved, how, seating);
        if (HasFailure())
            ++failures;
    }
    // The frames whose handling lets events run: the deal, every draw after
    // a discard, every other seat's discard.
    EXPECT_GT(moments, 40);
}

std::string MomentName(const ::testing::TestParamInfo<std::tuple<Word, testing_support::SeatingOrder>>& info)
{
    const char* words[] = {"IdleAfterTheFrame", "IdleDuringTheFrame", "ConnectAfterTheFrame",
                           "ConnectDuringTheFrame"};
    return std::string(words[static_cast<int>(std::get<0>(info.param))]) +
           testing_support::SeatingOrderSuffix(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(LobbyWords, EveryMoment,
                         ::testing::Combine(::testing::Values(Word::IdleAfter, Word::IdleDuring, Word::ConnectAfter,
                                                              Word::ConnectDuring),
                                            ::testing::Values(testing_support::SeatingOrder::NamesFirst,
                                                              testing_support::SeatingOrder::RecordsFirst)),
                         MomentName);

// A way back to the lobby, or a 0x16 with the old table still up, taken
// at its moment of the first table's game.
struct Way {
    const char* name;
    bool robotQuits; // a robot quits the first table after its first hand
    // Brings the first table to the moment and takes the way (false when
    // the moment did not come); then, after `pauseMs`, the lobby sends the
    // client to the new table.
    std::function<bool(Player&)> take;
    int pauseMs = 2000;
    // Sets the client and its first table up before the start; the first
    // table is made of the table server's game as set up.
    std::function<void(Player&)> setUp = {};
    // What the old table still does right after the lobby's connect message.
    std::function<void(Player&)> afterMove = {};
    // The kind of the new table, and of the fresh client's table it is
    // compared with.
    TableKind newTable = {};
    TableKind freshTable = {};
    // What else holds once the new table's hand is played.
    std::function<void(Player&)> alsoExpect = {};
};
void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

bool MidHand(Player& p)
{
    return p.RunUntil([&p] { return p.server.Sent(protocol::MsgDiscard) >= 6; }, kHandMs);
}
bool HandShown(Player& p)
{
    return p.RunUntil([&p] { return p.HandsShown(1); }, kHandMs);
}
// The robot's quitting has put the notice up.
bool NoticeUp(Player& p)
{
    return p.RunUntil([&p] { return p.c.frmOtherExit.IfMade() && p.c.frmOtherExit->Visible(); }, 2 * kHandMs);
}
bool ExitWindow(Player& p)
{
    session::OpenExitWindow(p.c);
    p.c.frmExit->pbCloseMe.Click();
    return true;
}

// The player clicks a control of the table that opens a window beside it;
// true once that window is shown.
bool ClickedOpen(Player& p, const platform::GraphicControl& control, const std::function<QWidget*()>& window)
{
    QTest::mouseClick(p.f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(control));
    const QWidget* w = window();
    return w && w->isVisible();
}

// The link lost in a hand and taken up again by the table's reconnect; the
// hand goes on.
bool Reconnected(Player& p)
{
    if (!MidHand(p))
        return false;
    const int discards = p.server.Sent(protocol::MsgDiscard);
    p.t.tcp.PeerCloses();
    return p.RunUntil(
        [&p, discards] {
            return p.server.reconnects == 1 && !(p.c.frmReconnect.IfMade() && p.c.frmReconnect->Loaded) &&
                   p.server.Sent(protocol::MsgDiscard) > discards + 2;
        },
        kHandMs);
}

// The table server's sample match-info document.
QByteArray MatchDocument()
{
    QFile file(QStringLiteral(MJ_MATCH_DOCUMENT));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A match room: the document announced after every login, and a small match
// on the table on a server clock of its own, whose first session starts a
// minute after the first login.
void MatchRoom(Player& p)
{
    p.KeepFiles();
    p.server.AnnounceDocument(MatchDocument());
    p.server.config.match.on = true;
    p.server.config.match.epochAtZero = 1'800'000'000;
}
const TableKind kMatchRoom{"a match room", MatchRoom};

// Every seat of the table has the prop plug-in.
void PluginTable(Player& p) { p.server.config.propPluginSeats = {true, true, true, true}; }
const TableKind kPluginTable{"a table with the prop plug-in", PluginTable};

// The command line allows the prop plug-in, which lies beside the client;
// the table has none.
void PluginAllowed(Player& p)
{
    p.propPlugin = true;
    p.t.plugins.exists = true;
    if (!p.t.plugins.next && !p.t.plugins.last)
        p.t.plugins.next = std::make_unique<testing_support::FakePropPlugin>();
}
const TableKind kTableWithoutThePlugin{"a table without the prop plug-in, which the client allows", PluginAllowed};

// A prop plug-in that fails at its pump once told to.
class FailingPlugin : public testing_support::FakePropPlugin {
public:
    int16_t CheckSendBuff() override
    {
        if (fails)
            throw std::runtime_error("the plug-in failed");
        return FakePropPlugin::CheckSendBuff();
    }
    bool fails = false;
};

// The first web panel, which shows the advertisement of a login reply.
testing_support::FakeWebPanel& AdPanel(Player& p)
{
    return *dynamic_cast<testing_support::FakeWebPanel*>(p.f.WebBrowser1);
}

// The robots talk after each of their discards (a typed line, a quick
// phrase and an emoticon, in turn).
void TalkingRobots(Player& p) { p.server.config.robotChatEvery = 1; }

// A robot's emoticon plays beside its seat.
bool RobotsEmoticonPlays(Player& p)
{
    return p.RunUntil(
        [&p] {
            const auto& ids = p.c.chat.EmoticonIds;
            return std::any_of(ids.begin() + 1, ids.end(), [](int16_t id) { return id != 0; });
        },
        kHandMs);
}

const Way kWays[] = {
    {"LobbysLeaveBetweenHands", false,
     [](Player& p) {
         if (!HandShown(p))
             return false;
         p.t.lobby.Send(core::LobbyMsgLeave);
         return true;
     }},
    {"ExitWindowDuringAHand", false, [](Player& p) { return MidHand(p) && ExitWindow(p); }},
    {"ExitWindowBetweenHands", false, [](Player& p) { return HandShown(p) && ExitWindow(p); }},
    {"NoticesOk", true,
     [](Player& p) {
         if (!NoticeUp(p))
             return false;
         p.c.frmOtherExit->imgOK.Click();
         return true;
     }},
    {"NoticesCancelThenTheStartButton", true,
     [](Player& p) {
         if (!NoticeUp(p))
             return false;
         p.c.frmOtherExit->imgCancel.Click();
         p.f.AnNiu[2].Click();
         return true;
     }},
    {"ConnectWhileTheNoticeIsUp", true, NoticeUp},
    {"ConnectAfterTheNoticesCancel", true,
     [](Player& p) {
         if (!NoticeUp(p))
             return false;
         p.c.frmOtherExit->imgCancel.Click();
         return true;
     }},
    {"LobbysIdleWhileTheNoticeIsUp", true,
     [](Player& p) {
         if (!NoticeUp(p))
             return false;
         p.t.lobby.Send(core::LobbyMsgIdle);
         return true;
     }},
    // The old table still up, as the player left it: a window open.
    {"ConnectWithTheExitWindowOpen", false,
     [](Player& p) {
         if (!MidHand(p))
             return false;
         session::OpenExitWindow(p.c);
         return p.c.frmExit->Visible();
     }},
    {"ConnectWithTheHistoryOpen", false,
     [](Player& p) {
         return HandShown(p) && ClickedOpen(p, p.f.AnNiu[input::AnNiuHistory], [&p] { return p.c.Hero.IfMade(); });
     }},
    {"ConnectWithTheSettingsOpen", false,
     [](Player& p) {
         return HandShown(p) &&
                ClickedOpen(p, p.f.AnNiu[input::AnNiuSettings], [&p] { return window::MadeSettingsWindow(p.c); });
     }},
    {"ConnectWithTheRulesOpen", false,
     [](Player& p) {
         return HandShown(p) &&
                ClickedOpen(p, p.f.AnNiu[input::AnNiuRules], [&p] { return window::MadeRuleWindow(p.c); });
     }},
    {"ConnectWithTheQuickPhrasesOpen", false,
     [](Player& p) {
         return HandShown(p) && ClickedOpen(p, p.f.imgword2, [&p] { return p.c.huifu.IfMade(); });
     }},
    {"ConnectWithTheEmoticonsOpen", false,
     [](Player& p) {
         return HandShown(p) && ClickedOpen(p, p.f.imgword1, [&p] { return p.c.frmBiaoqing.IfMade(); });
     }},
    {"ConnectWithCustomerServiceOpen", false,
     [](Player& p) {
         return HandShown(p) && ClickedOpen(p, p.f.ImgGm, [&p] { return p.c.services.FrmGm.data(); });
     }},
    // The link lost in a hand: the table's reconnect counts down to its
    // first attempt when the lobby's 0x16 comes.
    {"ConnectWhileTheReconnectCountsDown", false,
     [](Player& p) {
         if (!MidHand(p))
             return false;
         p.t.tcp.PeerCloses();
         return p.clock.RunUntil([&p] { return p.c.frmReconnect.IfMade() && p.c.frmReconnect->Loaded; }, 5000);
     },
     0},
    // The link lost in a hand and taken up again by the reconnect, which
    // gave the table's login frame the reconnect's kind, token and id: the
    // lobby's 0x400 later, or its 0x16 to the seated client.
    {"LobbysIdleAfterAReconnect", false,
     [](Player& p) {
         if (!Reconnected(p))
             return false;
         p.t.lobby.Send(core::LobbyMsgIdle);
         return true;
     }},
    {"ConnectWhileSeatedAfterAReconnect", false, Reconnected},
    // A robot's emoticon beside its seat, up when the lobby speaks: its
    // 0x16 at once, or its 0x400 and then the 0x16.
    {.name = "ConnectWhileARobotsEmoticonPlays",
     .robotQuits = false,
     .take = RobotsEmoticonPlays,
     .pauseMs = 0,
     .setUp = TalkingRobots},
    {.name = "LobbysIdleWhileARobotsEmoticonPlays",
     .robotQuits = false,
     .take =
         [](Player& p) {
             if (!RobotsEmoticonPlays(p))
                 return false;
             p.t.lobby.Send(core::LobbyMsgIdle);
             return true;
         },
     .pauseMs = 2000,
     .setUp = TalkingRobots},
    // Another seat's chat line read in the tick before the lobby's 0x16.
    {.name = "ConnectATickAfterAnotherSeatsChatLine",
     .robotQuits = false,
     .take =
         [](Player& p) {
             bool line = false;
             const auto read = p.c.core.Hooks.ChatFrameRead;
             p.c.core.Hooks.ChatFrameRead = [&p, &line, read] {
                 read();
                 line = line || ((p.c.core.CurMsg.Data[0] & 0xFF) == chat::ModeLine && p.c.window.ChatBlinkCount > 0);
             };
             const bool came = p.RunUntil([&line] { return line; }, kHandMs);
             p.c.core.Hooks.ChatFrameRead = read;
             return came;
         },
     .pauseMs = 0,
     .setUp = TalkingRobots},
    // The old table's login reply named an advertisement: the panel shows it,
    // and its page finishes again after the move (a reload of its own).
    {.name = "ConnectAfterALoginReplyNamingAnAdvertisement",
     .robotQuits = false,
     .take =
         [](Player& p) {
             if (!p.RunUntil([&p] { return !AdPanel(p).loads.isEmpty(); }, kHandMs))
                 return false;
             AdPanel(p).Complete();
             return MidHand(p) && p.f.WebBrowser1->isVisible();
         },
     .pauseMs = 0,
     .setUp = [](Player& p) { p.server.advertisement = "http://ads.example/table-a"; },
     .afterMove = [](Player& p) { AdPanel(p).Complete(); }},
    // A bet typed into the betting strip at a room of another grade, whose
    // goods and room limits the match-info document gives.
    {.name = "ConnectWithABetTypedAtARoomOfAnotherGrade",
     .robotQuits = false,
     .take =
         [](Player& p) {
             if (!MidHand(p) || !p.RunUntil([&p] { return p.c.services.MyGoods.size() > 1; }, kHandMs))
                 return false;
             platform::TextBox& bet = *p.c.rewards.Bets.Txt_chip;
             bet.selectAll();
             QTest::keyClicks(&bet, QStringLiteral("7"));
             return bet.Text() == QStringLiteral("7") && p.c.rewards.Bets.MaxChip > 0;
         },
     .pauseMs = 0,
     .setUp =
         [](Player& p) {
             p.KeepFiles();
             p.server.config.wallet.on = true;
             p.server.AnnounceDocument(MatchDocument());
             p.server.roomGrade = 2;
         }},
    // A chat line half typed, not sent, when the lobby's 0x16 comes.
    {.name = "ConnectWithAChatLineHalfTyped",
     .robotQuits = false,
     .take =
         [](Player& p) {
             if (!HandShown(p))
                 return false;
             QTest::keyClicks(p.f.Chat, QStringLiteral("see you"));
             return p.f.Chat->Text() == QStringLiteral("see you");
         },
     .pauseMs = 0},
    // The pointer rests on a tile of the player's hand, which shows the
    // table's own pointer, when the lobby's 0x16 comes.
    {.name = "ConnectWithThePointerOnAHandTile",
     .robotQuits = false,
     .take =
         [](Player& p) {
             // In a hand after the player readied for it (the first is dealt
             // without the start button).
             if (!HandShown(p))
                 return false;
             const int discards = p.server.Sent(protocol::MsgDiscard);
             if (!p.RunUntil(
                     [&p, discards] {
                         return p.c.game.AnNiuPressed[2] != 0 && p.server.Sent(protocol::MsgDiscard) > discards + 6;
                     },
                     kHandMs))
                 return false;
             const table::PlayerRecord& own = p.c.game.Players[0];
             const int image = own.Slots[static_cast<std::size_t>(own.HandFirst)].Image;
             testing_support::MoveOver(p.f.pic1, testing_support::CentreOf(p.f.MJ_Image[image]));
             return p.c.window.TileMousePointer[static_cast<std::size_t>(image)] != 0 &&
                    p.f.pic1->testAttribute(Qt::WA_SetCursor);
         },
     .pauseMs = 0},
    // The player card and the membership panel open beside the table.
    {.name = "ConnectWithThePlayerCardOpen",
     .robotQuits = false,
     .take =
         [](Player& p) {
             if (!HandShown(p))
                 return false;
             testing_support::MoveOver(p.f.pic1, testing_support::CentreOf(p.f.Tou[1]));
             return p.c.Information.IfMade() && p.c.Information->isVisible();
         }},
    {.name = "ConnectWithTheMembershipPanelOpen",
     .robotQuits = false,
     .take =
         [](Player& p) {
             return HandShown(p) && ClickedOpen(p, p.f.img_vip[1], [&p] { return p.c.services.FrmVip.data(); });
         }},
    // Another seat's kong or win: its speech picture up when the 0x16 comes.
    {.name = "ConnectDuringAnotherSeatsKongOrWin",
     .robotQuits = false,
     .take =
         [](Player& p) {
             bool shown = false;
             const auto dispatch = p.c.core.Hooks.Dispatch;
             p.c.core.Hooks.Dispatch = [&p, &shown, dispatch](const protocol::GameCmd& msg) {
                 dispatch(msg);
                 const int op = msg.Data[0];
                 const bool kongOrWin = op == protocol::OpExposedKong || op == protocol::OpConcealedKong ||
                                        op == protocol::OpSpecialKong || op == protocol::OpWin;
                 const auto& speak = p.f.Speak;
                 shown = shown || (msg.Kind == protocol::MsgOperation && kongOrWin &&
                                   (speak[0].Visible || speak[1].Visible || speak[2].Visible));
             };
             const bool came = p.RunUntil([&shown] { return shown; }, 4 * kHandMs);
             p.c.core.Hooks.Dispatch = dispatch;
             return came;
         },
     .pauseMs = 0},
    // The old table's match-info document still on its way: its transfer
    // ends after the move.
    {.name = "ConnectWhileTheMatchInfoTransferRuns",
     .robotQuits = false,
     .take = [](Player& p) { return MidHand(p) && p.t.http.Busy(); },
     .pauseMs = 0,
     .setUp =
         [](Player& p) {
             p.KeepFiles();
             p.server.AnnounceDocument(MatchDocument());
             p.server.holdDocument = true;
         },
     .afterMove =
         [](Player& p) {
             if (p.t.http.Busy())
                 p.t.http.AnswerOk(MatchDocument());
         }},
    // The prop plug-in stopped by a failure at the old table stays stopped
    // at the new one, which has it too: no new plug-in, no new start. A
    // plug-in stopped for good is as one switched off: the client is
    // compared with a fresh client at the same table whose command line
    // switches it off.
    {.name = "ConnectAfterThePropPluginFailed",
     .robotQuits = false,
     .take =
         [](Player& p) {
             if (!p.RunUntil([&p] { return p.c.rewards.PropPluginState > 0; }, kHandMs) || !MidHand(p))
                 return false;
             static_cast<FailingPlugin*>(p.t.plugins.last)->fails = true;
             return p.RunUntil([&p] { return p.c.rewards.Failed(); }, kHandMs);
         },
     .pauseMs = 2000,
     .setUp =
         [](Player& p) {
             p.propPlugin = true;
             p.t.plugins.exists = true;
             p.t.plugins.next = std::make_unique<FailingPlugin>();
             PluginTable(p);
         },
     .newTable = kPluginTable,
     .freshTable = kPluginTable,
     .alsoExpect =
         [](Player& p) {
             // (A plug-in made again lets the first one go.)
             ASSERT_EQ(p.t.plugins.creates, 1) << "a plug-in made again at the new table";
             EXPECT_EQ(p.t.plugins.last->Count(QStringLiteral("Initdll")), 1) << "the plug-in started again";
         }},
    // The prop plug-in started at the old table and drew its seats; the new
    // table has none, and its seats show their avatars as a fresh client's
    // do (the plug-in's object is kept for the run).
    {.name = "ConnectFromATableWithThePropPlugin",
     .robotQuits = false,
     .take =
         [](Player& p) {
             return p.RunUntil([&p] { return p.c.rewards.PropPluginState > 0; }, kHandMs) && MidHand(p);
         },
     .pauseMs = 0,
     .setUp =
         [](Player& p) {
             PluginAllowed(p);
             PluginTable(p);
         },
     .newTable = kTableWithoutThePlugin,
     .freshTable = kTableWithoutThePlugin},
    // The old table's server sent a notice for the match-news marquee,
    // which keeps it (hidden) while it scrolls.
    {.name = "ConnectWithANoticeOnTheMarquee",
     .robotQuits = false,
     .take =
         [](Player& p) {
             if (!MidHand(p))
                 return false;
             p.server.besideTheGame.push_back(tableserver::match_proto::Marquee("The spring cup opens at eight"));
             const widgets::MoveWord& marquee = *p.f.moveWord1;
             return p.RunUntil([&marquee] { return marquee.Waiting() > 0 || marquee.Current().serial > 0; },
                               kHandMs);
         },
     .pauseMs = 0},
    // A match room whose server told a sign-up lead; the new table's server
    // tells none.
    {.name = "ConnectFromAMatchRoomWithASignUpLead",
     .robotQuits = false,
     .take = [](Player& p) { return p.RunUntil([&p] { return p.c.match.AutoSignLead > 0; }, kHandMs) && MidHand(p); },
     .pauseMs = 2000,
     .setUp =
         [](Player& p) {
             MatchRoom(p);
             p.server.config.match.autoSignLead = 120;
         },
     .newTable = kMatchRoom,
     .freshTable = kMatchRoom},
};

class EveryWay : public ::testing::TestWithParam<std::tuple<Way, Connection>> {};

TEST_P(EveryWay, TheNewTableIsAFreshClientsTable)
{
    const auto& [way, connection] = GetParam();
    Player p;
    if (connection == Connection::ThroughProxy)
        p.ThroughProxy();
    if (way.robotQuits)
        p.server.config.robotQuitsAfter = 1;
    if (way.setUp)
        way.setUp(p);
    p.server.NewTable();
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(way.take(p)) << "the first table did not come to the moment: " << p.Said();
    ASSERT_TRUE(p.Sound()) << p.Said();
    p.RunUntil([] { return false; }, way.pauseMs);
    p.SendToNewTable(way.newTable);
    if (way.afterMove)
        way.afterMove(p);
    ExpectFreshTable(p.PlayNewTable(), way.name, testing_support::SeatingOrder::NamesFirst, connection,
                     way.freshTable);
    if (way.alsoExpect)
        way.alsoExpect(p);
}

INSTANTIATE_TEST_SUITE_P(WaysToTheNewTable, EveryWay,
                         ::testing::Combine(::testing::ValuesIn(kWays),
                                            ::testing::Values(Connection::Direct, Connection::ThroughProxy)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Connection::Direct ? "_Direct" : "_ThroughProxy");
                         });

// The ranking panel's printed lines are the table's: the lobby's 0x16
// leaves none on the panel, shown or not.
TEST(NewTableRanking, ThePanelsPrintedLinesGoWithTheTable)
{
    Player p;
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(MidHand(p));
    std::vector<match::SortEntry> rows(3);
    rows[1] = {QStringLiteral("alice"), 30};
    rows[2] = {QStringLiteral("bob"), 20};
    QString current, pages, label;
    int16_t first = 1;
    match::DrawSortList(p.c, rows, current, pages, label, first);
    ASSERT_FALSE(p.c.match.SortPrint.Lines.empty());

    p.SendToNewTable();
    EXPECT_TRUE(p.c.match.SortPrint.Lines.empty());
    const std::vector<std::string> drawn = DrawnTable(p.c);
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const std::string& l) { return l.rfind("print ", 0) == 0; }),
              0);
}

} // namespace
