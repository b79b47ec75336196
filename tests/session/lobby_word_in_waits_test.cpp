// The lobby's word through every wait that lets events run: the lobby's
// 0x400 and then its 0x16 come inside the wait of a step of the table. The
// leave is made at once; the 0x16 is kept while the step waits and acted on
// once it is done, so that the client connects to the new table once, after
// the step, and its table there is the one the same two messages make at a
// quiet moment (which tests/dispatch/new_table_test.cpp compares with a
// fresh client's).
#include "core/lobby.h"
#include "core/proxy.h"
#include "core/scheduler.h"
#include "match/match.h"
#include "match/match_list_page.h"
#include "match/match_panel.h"
#include "protocol/kinds.h"
#include "results/hand_score.h"
#include "rewards/prop_pump.h"
#include "rewards/treasure.h"
#include "services/gm_channel.h"
#include "services/gm_form.h"
#include "session/leaving.h"
#include "support/button_fixture.h"
#include "support/drawn_table.h"
#include "support/program_clock.h"
#include "support/table_parts.h"
#include "support/treasure_round.h"
#include "window/layout.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using testing_support::ButtonTable;
using testing_support::DrawnTable;
using testing_support::TablePartsOf;

namespace {

// A laid-out table on screen, seated and logged in, with what the waits of
// the rows need: the prop plug-in's treasure round, the match panel, the
// customer-service channel and the connection's settings.
struct WaitingTable : ButtonTable {
    testing_support::ProgramClock ticks{c, t.clock};
    QTemporaryDir data;

    WaitingTable()
    {
        c.core.DataPath = data.path();
        c.core.ServerHost = QStringLiteral("127.0.0.1");
        c.core.ServerPort = 7000;
        c.services.GmAccount = "abc";
        c.services.GmUserName = "abc";
        window::LayoutPlayControls(c);
    }
    ~WaitingTable()
    {
        if (c.services.FrmGm)
            c.services.FrmGm->hide();
    }
    void Lobby(uint32_t message) { session::MainWndProc(c, message, 0, 0); }
};

// The hand's end has handed the local seat's prop result to the treasure
// round: boxes laid, one result step.
void TreasureRound(WaitingTable& w)
{
    testing_support::HandOverPropResult(w.c, 100, 1);
}

// A match room whose list the match button opens.
void MatchRoom(WaitingTable& w)
{
    Client& c = w.c;
    match::MatchState& m = c.match;
    match::InitMatch(c);
    match::BuildMatchPanel(c);
    match::MatchType type;
    type.id = 7;
    type.na = QStringLiteral("周赛");
    m.tables.MatchTypes = {match::MatchType{}, type};
    m.MatchInstances = {match::MatchInstance{}};
    for (int i = 1; i <= 3; ++i) {
        match::MatchInstance r;
        r.Id = 100 + i;
        r.TypeIndex = 1;
        r.StartText = QStringLiteral("05-0%1 20:00:00").arg(i);
        r.Duration = 600;
        m.MatchInstances.push_back(r);
    }
    ASSERT_TRUE(match::CompleteMatchPanel(c));
    m.MatchDataReady = -1;
}

// The customer-service window open with a message typed.
void MessageTyped(WaitingTable& w)
{
    w.c.services.GmServiceOn = -1;
    w.f.ImgGm.SetVisible(true);
    w.Click(w.f.ImgGm);
    ASSERT_TRUE(w.c.services.FrmGm && w.c.services.FrmGm->isVisible());
    QTest::keyClicks(w.c.services.FrmGm->TxtInfo, QStringLiteral("hello"));
}

// The connection goes through the proxy, whose TCP connection stands at
// once but for the first attempt of the moved client, which takes a while.
void ThroughTheProxy(WaitingTable& w, bool firstTakesAWhile)
{
    Client& c = w.c;
    c.core.ConnectMode = 5;
    c.core.ProxyHost = QStringLiteral("127.0.0.1");
    c.core.ProxyPort = 1080;
    testing_support::FakeTcpLink& tcp = w.t.tcp;
    tcp.onConnect = [&tcp, firstTakesAWhile] {
        if (!firstTakesAWhile || tcp.connects > 1)
            tcp.state = platform::TcpLink::Connected;
    };
}

protocol::GameFrame ServerNotice()
{
    protocol::GameFrame notice = testing_support::FrameBuilder(protocol::MsgServerNotice);
    testing_support::PutGbk(notice, protocol::server_notice_byte::Text, QStringLiteral("服务器维护，请稍后再来！"));
    return notice;
}

// A wait of a step of the table, and how the table comes to it.
struct WaitRow {
    const char* name;
    // The table before the step (`moved`: the client the lobby's messages
    // come to inside the wait; otherwise the one they come to at a quiet
    // moment).
    std::function<void(WaitingTable&, bool moved)> setUp;
    // The step whose wait lets events run.
    std::function<void(WaitingTable&)> step;
    // The events now run inside the row's wait.
    std::function<bool(WaitingTable&)> inTheWait;
};
void PrintTo(const WaitRow& r, std::ostream* os) { *os << r.name; }

const WaitRow kWaitRows[] = {
    {"TheTreasureRoundsLastPause", [](WaitingTable& w, bool) { TreasureRound(w); },
     [](WaitingTable& w) {
         rewards::OpenTreasureBoxes(w.c, 1);
         rewards::TimerProp_Timer(w.c);
     },
     [](WaitingTable& w) { return w.c.core.DispatchHolds > 0; }},
    {"ABoxsFlight", [](WaitingTable& w, bool) { TreasureRound(w); },
     [](WaitingTable& w) { rewards::OpenTreasureBoxes(w.c, 1); }, [](WaitingTable&) { return true; }},
    {"TheMatchPanelsGrowth", [](WaitingTable& w, bool) { MatchRoom(w); },
     [](WaitingTable& w) { w.Click(w.f.ImgShowMatch); }, [](WaitingTable&) { return true; }},
    {"TheCustomerServiceSend", [](WaitingTable& w, bool) { MessageTyped(w); },
     [](WaitingTable& w) {
         services::GmForm& form = *w.c.services.FrmGm;
         testing_support::ClickAt(&form, testing_support::CentreOf(form.ImgSend));
     },
     [](WaitingTable&) { return true; }},
    {"TheProxysConnection", [](WaitingTable& w, bool moved) { ThroughTheProxy(w, moved); },
     [](WaitingTable& w) { w.Lobby(core::LobbyMsgConnect); },
     [](WaitingTable& w) { return w.t.tcp.state == platform::TcpLink::Connecting; }},
    {"AServerNoticesPause", [](WaitingTable&, bool) {}, [](WaitingTable& w) { w.Deliver(ServerNotice()); },
     [](WaitingTable&) { return true; }},
};

class LobbyWordInAWait : public ::testing::TestWithParam<WaitRow> {};

// What a client's new table is drawn from and holds, once its connection
// is being made.
struct NewTableSeen {
    std::vector<std::string> drawn;
    testing_support::TableParts parts;
};
NewTableSeen SeenAt(Client& c) { return {DrawnTable(c), TablePartsOf(c)}; }

} // namespace

TEST_P(LobbyWordInAWait, TheClientConnectsOnceAfterTheStepToAFreshTable)
{
    const WaitRow& row = GetParam();

    WaitingTable moved;
    row.setUp(moved, true);
    ASSERT_FALSE(HasFatalFailure());
    bool said = false;
    int connectsBefore = -1;
    // A connection begun while events run inside a wait: the new table made
    // under a step of the old one that goes on after its wait.
    int eventsRunning = 0;
    int connectsInAWait = 0;
    const auto connect = moved.t.tcp.onConnect;
    moved.t.tcp.onConnect = [&, connect] {
        connectsInAWait += eventsRunning > 0 ? 1 : 0;
        if (connect)
            connect();
    };
    moved.t.clock.onEvents = [&] {
        ++eventsRunning;
        if (!said && row.inTheWait(moved)) {
            said = true;
            connectsBefore = moved.t.tcp.connects;
            moved.Lobby(core::LobbyMsgIdle);
            moved.Lobby(core::LobbyMsgConnect);
        }
        --eventsRunning;
    };
    row.step(moved);
    moved.t.clock.onEvents = nullptr;
    ASSERT_TRUE(said) << "the step let no events run in its wait";
    EXPECT_EQ(connectsInAWait, 0) << "the new table was made under the step that waited";
    ASSERT_TRUE(moved.t.tcp.connects > connectsBefore ||
                moved.ticks.RunUntil([&] { return moved.t.tcp.connects > connectsBefore; }, 2000))
        << "the lobby's 0x16 was lost";
    const NewTableSeen movedSeen = SeenAt(moved.c);
    moved.ticks.Run(2000);
    EXPECT_EQ(moved.t.tcp.connects, connectsBefore + 1) << "the client connected more than once";
    EXPECT_FALSE(moved.c.core.ConnectKept);
    EXPECT_FALSE(moved.t.process.ended);

    WaitingTable quiet;
    row.setUp(quiet, false);
    ASSERT_FALSE(HasFatalFailure());
    quiet.Lobby(core::LobbyMsgIdle);
    quiet.Lobby(core::LobbyMsgConnect);
    ASSERT_EQ(quiet.t.tcp.connects, 1);
    const NewTableSeen quietSeen = SeenAt(quiet.c);

    EXPECT_EQ(testing_support::Difference(movedSeen.drawn, quietSeen.drawn), "");
    testing_support::TableParts parts = movedSeen.parts;
    testing_support::TakeWhatMayDiffer(parts, quietSeen.parts, true);
    EXPECT_EQ(testing_support::PartsThatDiffer(parts, quietSeen.parts), "");
}

INSTANTIATE_TEST_SUITE_P(EveryWait, LobbyWordInAWait, ::testing::ValuesIn(kWaitRows),
                         [](const auto& info) { return std::string(info.param.name); });
