// The table window's keys under a real X server: the built client runs on
// Qt's X11 platform against an Xvfb screen of the test's own, and the test
// clicks and types through the server's XTEST extension, as a player's
// mouse and keyboard would. The caret starts in the chat box; a click on an
// empty spot of the table gives the table the focus, so Esc opens the exit
// dialog, whose confirm button then leaves the table. The window's system
// title is the caption of its title strip.
#include "support/processes.h"
#include "support/table_fixture.h"
#include "screen_client.h"
#include "x_screen.h"

#include "session/startup.h"
#include "window/layout.h"
#include "window/main_form.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace testing_support;

namespace {

struct KeySpots {
    QPoint chat;  // the chat box
    QPoint cloth; // an empty spot of the table, near its middle
};

KeySpots KeySpotsOnTheScreen()
{
    TableClient probe;
    LayOutForScreen(probe);
    const window::MainForm& f = probe.f;
    KeySpots s;
    s.chat = f.Chat->mapTo(&f, f.Chat->rect().center());
    for (int y = 300; y < 460 && s.cloth.isNull(); y += 8)
        for (int x = 380; x < 640; x += 8)
            if (!f.pic1->ControlAt(static_cast<float>(x), static_cast<float>(y)) && !f.pic1->childAt(QPoint(x, y))) {
                s.cloth = f.pic1->pos() + QPoint(x, y);
                break;
            }
    return s;
}

} // namespace

TEST(TableKeysOnX11, EscAfterAClickOnTheBareTableOpensTheExitDialog)
{
    const TableSpots spots = TableSpotsOnTheScreen();
    const KeySpots keySpots = KeySpotsOnTheScreen();
    ASSERT_FALSE(keySpots.cloth.isNull());

    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();

    // No hand starts: the robots wait for the player's ready, which the
    // client's long countdown keeps back.
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--robot-wait"), QStringLiteral("0"),
                    QStringLiteral("--robot-delay"), QStringLiteral("5000"), QStringLiteral("--countdown"),
                    QStringLiteral("99"), QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    QTemporaryDir runtime;
    const QProcessEnvironment env = screen.OnThisScreen(IsolatedEnvironment(runtime));
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port), env);
    Program& lobby = *lobbyRun;
    const auto tail = [&] { return LastLines(server, 30) + "\n" + lobby.Lines().join('\n').toStdString(); };
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("OUT seat=0 kind=20"), 30000)) << tail();
    // The table window is shown where the player clicks.
    unsigned long table = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            table = screen.TopWindowAt(keySpots.cloth);
            return table != 0 && screen.TopWindowAt(keySpots.chat) == table;
        },
        20000))
        << tail();
    // The taskbar and the window switcher name it as its own title strip
    // does.
    const auto [netTitle, title] = screen.Titles(table);
    EXPECT_EQ(netTitle.toStdString(), "Brannoch");
    EXPECT_EQ(title.toStdString(), "Brannoch");

    // The caret in the chat box, then a click on the bare table and Esc.
    screen.Click(keySpots.chat);
    screen.Click(keySpots.cloth);
    screen.Key(XK_Escape);

    // The dialog opens over the table: its confirm button leaves the table.
    ASSERT_TRUE(WaitFor(
        [&] {
            const unsigned long top = screen.TopWindowAt(spots.confirm);
            return top != 0 && top != table;
        },
        20000))
        << tail();
    screen.Click(spots.confirm);
    static const QRegularExpression kLeave(QStringLiteral("^IN seat=0 kind=16 .* leave "));
    EXPECT_TRUE(WaitFor([&] { return LineIndex(server.Lines(), kLeave) >= 0; }, 30000)) << tail();
}
