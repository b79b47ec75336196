// The exit window up when the lobby takes the client off its table, under a
// real X server: the built client runs on Qt's X11 platform against an Xvfb
// screen of the test's own, started by the stand-in lobby, which keeps a
// client that left by itself (--keep-client) so that its word shows. The
// player opens the exit window with the 退出 button between hands; then the
// lobby's 0x400, or its 0x303 (which the client leaves on, between hands),
// takes the client off the table. The exit window goes with the table, and the player's click
// where its 确定 was (through the X server's XTEST extension) does nothing:
// no second leave, no 0x400 that the lobby would take for a client leaving
// by itself; the client runs on and goes to the next table the lobby names.
#include "support/case_name.h"
#include "support/processes.h"
#include "screen_client.h"
#include "x_screen.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct NoTableCase {
    const char* name;
    const char* lobbysWord; // what the lobby sends: its 0x400 or its 0x303
};
void PrintTo(const NoTableCase& k, std::ostream* os) { *os << k.name; }

class ExitWindowAtNoTableOnX11 : public ::testing::TestWithParam<NoTableCase> {};

} // namespace

TEST_P(ExitWindowAtNoTableOnX11, ItsConfirmLeavesNothingAndTellsTheLobbyNothing)
{
    const NoTableCase& k = GetParam();
    const TableSpots spots = TableSpotsOnTheScreen();
    const QString kExitTitle = QStringLiteral("退出");

    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();

    // The preset's first hand ends at once (a robot wins on the banker's
    // first discard); between hands the robots wait for the player's ready,
    // so the client leaves on the lobby's 0x303 until its own ready
    // countdown readies it.
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"),
                    QStringLiteral(TABLESERVER_PRESETS "/robot_win.preset"), QStringLiteral("--robot-wait"),
                    QStringLiteral("0"), QStringLiteral("--robot-delay"), QStringLiteral("200"),
                    QStringLiteral("--robot-ready"), QStringLiteral("60"), QStringLiteral("--ready-wait"),
                    QStringLiteral("60"), QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    QTemporaryDir runtime;
    const QProcessEnvironment env = screen.OnThisScreen(IsolatedEnvironment(runtime));
    Program lobby(QStringLiteral(MJ_LOBBY_PROGRAM),
                  {QStringLiteral("--title"), QStringLiteral("E2E Lobby"), QStringLiteral("--title"),
                   QStringLiteral("Olvenhall"), QStringLiteral("--client"), ClientUnderTest(),
                   QStringLiteral("--screen"), QStringLiteral("1024x768"), QStringLiteral("--keep-client"),
                   QStringLiteral("--"),
                   QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port)},
                  env);
    const auto tail = [&] { return LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30); };
    const auto at = [](Program& p, const QString& pattern, int from = 0) {
        return LineIndex(p.Lines(), QRegularExpression(pattern), from);
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };
    const QString kLogin = QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 ");

    // The first hand is over and the client has taken its score sheet: it
    // wrote the hand archive. The table window is on the screen.
    const QString archive = runtime.path() + QStringLiteral("/data/info.zq");
    ASSERT_TRUE(waitFor([&] { return FileBytes(archive).contains("[juNum:1]"); }, 60000)) << tail();
    ASSERT_TRUE(waitFor([&] { return screen.TopWindowAt(spots.start) != 0; }, 20000)) << tail();

    // The 退出 button opens the exit window over the table (a click that
    // finds it open would close it again: the next waits for the last).
    ASSERT_TRUE(waitFor(
        [&] {
            if (screen.MappedWindow(kExitTitle))
                return true;
            screen.Click(spots.exit);
            return WaitFor([&] { return screen.MappedWindow(kExitTitle).has_value(); }, 5000);
        },
        30000))
        << tail();

    // The lobby takes the client off the table.
    const int said = lobby.Lines().size();
    lobby.Write(QByteArray("send ") + k.lobbysWord + "\n");
    ASSERT_TRUE(waitFor([&] { return at(server, QStringLiteral("^IN seat=0 kind=16 .* leave ")) >= 0; }, 30000))
        << tail();
    ASSERT_TRUE(waitFor([&] { return at(server, QStringLiteral("no player left; the table waits for logins")) >= 0; },
                        30000))
        << tail();
    const int asked = QByteArray(k.lobbysWord) == "0x303" ? 1 : 0;
    if (asked) {
        ASSERT_TRUE(waitFor([&] { return at(lobby, QStringLiteral("^message 0x400 "), said) >= 0; }, 30000))
            << "the client did not leave on 0x303\n"
            << tail();
    }

    // The exit window went with the table; the player clicks where its
    // 确定 was.
    EXPECT_TRUE(waitFor([&] { return !screen.MappedWindow(kExitTitle); }, 10000))
        << "the exit window is still up at no table\n"
        << tail();
    const int clicked = lobby.Lines().size();
    screen.Click(spots.confirm);

    // The lobby sends the client to a table again, and then asks whether a
    // hand is played: the answer comes on the link after anything the click
    // made the client tell the lobby.
    lobby.Write("send 0x16\n");
    const int reset = at(server, QStringLiteral("no player left; the table waits for logins"));
    ASSERT_TRUE(waitFor([&] { return at(server, kLogin, reset) >= 0; }, 30000))
        << "no login at the next table\n"
        << tail();
    const int questioned = lobby.Lines().size();
    lobby.Write("send 0x465\n");
    ASSERT_TRUE(waitFor([&] { return at(lobby, QStringLiteral("^message 0x4(00|65) "), questioned) >= 0; }, 30000))
        << tail();

    // Nothing after the click told the lobby that the client left by itself,
    // and the lobby's window was not brought back for it.
    const QStringList lines = lobby.Lines();
    const QStringList afterClick = lines.mid(clicked, questioned - clicked);
    EXPECT_FALSE(lines.mid(said).contains(QStringLiteral("keeping the client"))) << tail();
    EXPECT_LT(LineIndex(afterClick, QRegularExpression(QStringLiteral("^message 0x400 "))), 0) << tail();
    EXPECT_LT(LineIndex(afterClick, QRegularExpression(QStringLiteral("^syscommand restore "))), 0) << tail();
    // One leave frame, for the table the lobby took the client off.
    EXPECT_EQ(LineIndex(server.Lines(), QRegularExpression(QStringLiteral("^IN seat=0 kind=16 .* leave ")),
                        at(server, QStringLiteral("^IN seat=0 kind=16 .* leave ")) + 1),
              -1)
        << tail();
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);
    EXPECT_LT(LineIndex(lines, ClientFailure()), 0) << tail();
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(LobbysWords, ExitWindowAtNoTableOnX11,
                         ::testing::Values(NoTableCase{"the lobby's 0x400", "0x400"},
                                           NoTableCase{"the lobby's 0x303 between hands", "0x303"}),
                         CaseName{});
