// A frame that ends the player's seat (the player lacks gold, another seat
// quits and the game is over, the server's notice) read from the receive
// ring after the link was lost, while the reconnect runs: the reconnect
// ends with the seat. No attempt follows, which the server would refuse
// with 重连服务器失败，退出后请重新入座！ in place of the notice, and the
// client waits at the notice as it would with its link up.
#include "core/reconnect.h"
#include "table_fixture.h"

#include "core/exit_windows.h"
#include "support/program_clock.h"
#include "window/main_form.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace dispatch_test;

namespace {

// Views 0-3 hold seat bits 1, 8, 4, 2 after SeatFour(0).
constexpr int kOwnSeat = 1;
constexpr int kRobotSeat = 8; // view 1

struct SeatEndCase {
    const char* name;
    std::function<GameFrame()> frame;
    std::function<QString(const GameState&)> notice; // what the notice window says
};
void PrintTo(const SeatEndCase& k, std::ostream* os) { *os << k.name; }

GameFrame ServerNotice()
{
    GameFrame f = FrameBuilder(protocol::MsgServerNotice);
    PutGbk(f, protocol::server_notice_byte::Text, QStringLiteral("服务器维护"));
    return f;
}

const SeatEndCase kSeatEnds[] = {
    {"ShortOfGold", [] { return TableStatusFrame(3, 15 - kOwnSeat); },
     [](const GameState&) { return QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"); }},
    {"ShortOfGoldToldToChangeRoom", [] { return TableStatusFrame(3, 15 - kOwnSeat, kOwnSeat); },
     [](const GameState&) { return QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！"); }},
    {"ARobotQuits", [] { return TableStatusFrame(protocol::StatusPlayersQuit, 15 - kRobotSeat); },
     [](const GameState& g) {
         return QStringLiteral("玩家") + g.UserInfos[1].Nickname + QStringLiteral(",退出了游戏！游戏结束！");
     }},
    {"TheServersNotice", ServerNotice, [](const GameState&) { return QStringLiteral("服务器维护"); }},
};

class SeatEndsWhileTheReconnectRuns : public ::testing::TestWithParam<SeatEndCase> {};

} // namespace

TEST_P(SeatEndsWhileTheReconnectRuns, TheReconnectEndsAndThePlayerReadsTheNotice)
{
    Table t;
    t.SeatFour(0);
    Client& c = t.client;
    testing_support::ProgramClock clock(c, t.clock);
    // The link was lost after the frame came: the watch found it down and
    // started the reconnect. A connection made from now on stands at once.
    c.core.ReconnectArmed = true;
    c.game.InputEnabled = 0;
    t.tcp.state = platform::TcpLink::Closed;
    t.tcp.connectsAtOnce = true;
    core::OpenReconnectWindow(c);
    const QString notice = GetParam().notice(c.game);

    t.Deliver(GetParam().frame());
    EXPECT_FALSE(core::ReconnectUnderWay(c));
    EXPECT_FALSE(c.core.ReconnectArmed);

    // Three attempts' time: none is made, and the notice stays alone.
    clock.Run(10000);
    EXPECT_EQ(t.tcp.connects, 0) << "the reconnect went on";
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
    EXPECT_EQ(t.tcp.FramesSent(protocol::CmdReconnect), 0);
    EXPECT_TRUE(t.dialogs.texts.isEmpty()) << t.dialogs.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(t.process.ended);
    const core::OtherExitForm* shown = c.frmOtherExit.IfMade();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Visible());
    EXPECT_EQ(shown->Label1.Caption, notice);
}

INSTANTIATE_TEST_SUITE_P(Frames, SeatEndsWhileTheReconnectRuns, ::testing::ValuesIn(kSeatEnds),
                         [](const auto& info) { return std::string(info.param.name); });
