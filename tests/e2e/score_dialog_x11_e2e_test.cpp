// A question the player opened stays in front of the score sheet: the built
// client on Qt's X11 platform against an Xvfb screen of the test's own with
// a window manager (openbox) that frames, stacks and focuses the windows as
// a player's desktop does; the player's mouse goes through the server's
// XTEST extension.
//
// The exit dialog on the full-size table: opened while the hand is played,
// it is still on top where its 确定 is once the sheet has come at the
// hand's end, and a click there leaves the table before any next deal. The
// report dialog on the small table (800x600): opened after a discard, it is
// on top of the sheet and still there, on top, when the next hand is dealt
// and when the sheet gives way at the player's first turn; a click on its
// 确定 then sends the report.
#include "support/processes.h"
#include "screen_client.h"
#include "sheet_hands_preset.h"
#include "x_screen.h"

#include "services/impeach.h"
#include "session/startup.h"
#include "session/leaving.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QRegularExpression kDeal(QStringLiteral("^OUT seat=0 kind=1 "));
const QRegularExpression kDialogHandStart(QStringLiteral("^OUT seat=0 kind=4 "));
const QRegularExpression kDiscard(QStringLiteral("^OUT seat=0 kind=2 "));
const QRegularExpression kDialogLeave(QStringLiteral("^IN seat=0 kind=16 .* leave "));
const QRegularExpression kReport(QStringLiteral("^IN seat=0 kind=66 .* report "));
const QString kSheet = QStringLiteral("战绩板");

enum class Question { Exit, Report };

struct DialogCase {
    const char* name;
    Question question;
    QSize screen;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

// Where the player clicks, in the client's own layout at the case's size:
// the button that opens the question, in table-window coordinates, and the
// question's 确定, in the question's own.
struct DialogSpots {
    QPoint opener;
    QPoint confirm;
    QString title;
};

DialogSpots DialogSpotsOf(const DialogCase& k)
{
    TableClient probe;
    session::SizeWindow(probe.c, k.screen);
    window::LayoutTableControls(probe.c);
    const window::MainForm& f = probe.f;
    if (k.question == Question::Exit) {
        session::OpenExitWindow(probe.c);
        const core::ExitForm& d = *probe.c.frmExit;
        DialogSpots s{f.pic1->pos() + CentreOf(f.AnNiu[8]), d.pbCloseMe.PaintRect().center().toPoint(),
                      d.windowTitle()};
        probe.c.frmExit->hide();
        return s;
    }
    const services::ImpeachForm& d = services::ImpeachWindow(probe.c);
    return {f.pic1->pos() + CentreOf(f.cmdImpeach), d.pbCloseMe.PaintRect().center().toPoint(), d.windowTitle()};
}

class ScoreDialogOnX11 : public ::testing::TestWithParam<DialogCase> {};

} // namespace

TEST_P(ScoreDialogOnX11, TheDialogStaysInFrontOfTheSheetAndTakesTheClick)
{
    const DialogCase& k = GetParam();
    const DialogSpots spots = DialogSpotsOf(k);
    XScreen screen;
    ASSERT_TRUE(screen.Start(k.screen, 30000)) << screen.Lines();
    if (!screen.StartWindowManager(30000))
        GTEST_SKIP() << "no window manager (openbox) could take the screen";

    QTemporaryDir folder;
    const QString preset = folder.filePath(QStringLiteral("robot_win_then_late_turn.preset"));
    ASSERT_TRUE(WriteSheetHandsPreset(preset)) << preset.toStdString();
    // The robots think four seconds a move: time for the player's click
    // between the discard and the win.
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"), preset,
                    QStringLiteral("--robot-wait"), QStringLiteral("0"), QStringLiteral("--robot-delay"),
                    QStringLiteral("4000"), QStringLiteral("--report-fee"), QStringLiteral("1000"),
                    QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);

    QTemporaryDir runtime;
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), screen.Name());
    const QString size = QStringLiteral("%1x%2").arg(k.screen.width()).arg(k.screen.height());
    const std::unique_ptr<Program> lobbyRun = LobbyWithClient(
        QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port), env,
        QStringLiteral("E2E Lobby"), size);
    Program& lobby = *lobbyRun;
    const auto tail = [&] { return LastLines(server, 30) + "\n" + lobby.Lines().join('\n').toStdString(); };
    const auto seen = [&](const QRegularExpression& re, int from = 0) { return LineIndex(server.Lines(), re, from); };
    // The client tells the lobby (0x467) when it deals a hand: it has taken
    // the hand's start, which closes an exit dialog left open.
    const auto dealt = [&] { return lobby.Lines().filter(QStringLiteral("message 0x467")).size(); };

    // The table window, where the window manager put it (a player who is
    // not hosted keeps the window's own title).
    std::optional<QRect> table;
    ASSERT_TRUE(WaitFor([&] { return (table = screen.MappedWindow(QStringLiteral("Brannoch"))).has_value(); }, 30000))
        << tail();
    const QPoint opener = table->topLeft() + spots.opener;

    // The hand is played: the exit dialog opens once the client has dealt
    // the tiles, the report dialog once the report button has come with a
    // discard.
    ASSERT_TRUE(WaitFor([&] { return dealt() > 0; }, 60000)) << tail();
    ASSERT_TRUE(WaitFor([&] { return seen(kDiscard) >= 0 || k.question == Question::Exit; }, 60000)) << tail();
    const bool opened = WaitFor(
        [&] {
            screen.Click(opener);
            return WaitFor([&] { return screen.MappedWindow(spots.title).has_value(); }, 1500);
        },
        20000);
    ASSERT_TRUE(opened) << tail();
    ASSERT_EQ(seen(kDialogHandStart, seen(kDialogHandStart) + 1), -1) << "the hand was over before the dialog opened";

    // The hand ends and the sheet comes behind the dialog: where its 确定
    // is, the dialog is on top, and stays there.
    ASSERT_TRUE(WaitFor([&] { return screen.MappedWindow(kSheet).has_value(); }, 60000)) << tail();
    const auto confirm = [&] {
        const std::optional<QRect> dialog = screen.MappedWindow(spots.title);
        return dialog ? std::optional<QPoint>(dialog->topLeft() + spots.confirm) : std::nullopt;
    };
    const auto topAtConfirm = [&] {
        const std::optional<QPoint> at = confirm();
        return at ? screen.TopWindowTitleAt(*at) : QStringLiteral("(no dialog)");
    };
    const auto inFront = [&] { return topAtConfirm() == spots.title; };
    ASSERT_TRUE(WaitFor(inFront, 5000)) << "on top at 确定: " << topAtConfirm().toStdString();
    const std::optional<QRect> sheet = screen.MappedWindow(kSheet);
    ASSERT_TRUE(sheet && confirm() && sheet->contains(*confirm())) << "the sheet does not reach 确定";

    if (k.question == Question::Exit) {
        // 确定 leaves the table: the lobby is told, the server hears the
        // leave, and no next hand came to the player meanwhile.
        screen.Click(*confirm());
        ASSERT_TRUE(WaitFor([&] { return seen(kDialogLeave) >= 0; }, 30000)) << tail();
        EXPECT_TRUE(lobby.WaitForLine(QStringLiteral("closing the client"), 30000)) << tail();
        const int secondStart = seen(kDialogHandStart, seen(kDialogHandStart) + 1);
        EXPECT_TRUE(secondStart < 0 || secondStart > seen(kDialogLeave)) << tail();
    } else {
        // The next hand is dealt with the dialog open: it is still there and
        // in front. The sheet gives way at the player's first own turn (the
        // client has taken the new hand's report offer by then); the dialog
        // stays, and its 确定 sends the report.
        const qsizetype firstHand = dealt();
        const int firstDeal = seen(kDeal);
        ASSERT_TRUE(WaitFor([&] { return dealt() > firstHand; }, 60000)) << tail();
        ASSERT_TRUE(screen.MappedWindow(spots.title).has_value()) << "the dialog went with the deal";
        ASSERT_TRUE(inFront()) << "on top at 确定: " << topAtConfirm().toStdString();
        ASSERT_TRUE(WaitFor([&] { return !screen.MappedWindow(kSheet).has_value(); }, 60000)) << tail();
        ASSERT_TRUE(inFront()) << "on top at 确定: " << topAtConfirm().toStdString();
        screen.Click(*confirm());
        ASSERT_TRUE(WaitFor([&] { return seen(kReport) >= 0; }, 30000)) << tail();
        EXPECT_GT(seen(kReport), seen(kDeal, firstDeal + 1));
        EXPECT_TRUE(WaitFor([&] { return !screen.MappedWindow(spots.title).has_value(); }, 10000));
    }
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(Questions, ScoreDialogOnX11,
                         ::testing::Values(DialogCase{"exit_dialog_full_size", Question::Exit, QSize(1024, 768)},
                                           DialogCase{"report_dialog_small_table", Question::Report, QSize(800, 600)}),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });
