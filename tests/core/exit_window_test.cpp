// The exit dialog and the table notice: where they open, what they show,
// and what their buttons do, driven by mouse clicks on the table window and
// on the dialogs themselves.
#include "support/mouse.h"
#include "core/exit_windows.h"

#include "core/messages.h"
#include "session/startup.h"
#include "protocol/kinds.h"
#include "results/result_forms.h"
#include "support/table_fixture.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "session/leaving.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Indexes into the table window's AnNiu buttons: the exit button and the start button.
constexpr int kExitButton = 8;
constexpr int kStartButton = 2;
// Captions the exit dialog's labels are expected to hold: the question in Label1, the two penalty
// warnings in Label2 and the start warning in Label3.
const QString kQuestion = QStringLiteral("您真的要退出吗？");
const QString kInGameWarning = QStringLiteral("游戏正在进行，逃跑会扣分！");
const QString kRoundWarning = QStringLiteral("您未打完一圈，逃跑会扣分！");
const QString kStartWarning = QStringLiteral("游戏马上开始，请不要退出，退出会被托管扣分！");

// A laid-out table window on screen, sized as start-up sizes it for a
// screen, and moved away from the screen's corner.
struct ExitTable : TableClient {
    // The scale passed on is 1.0 for screens at least 1024 wide and 0.78125 otherwise, which is
    // 800 / 1024, so the 800 × 600 screen gets the table scaled to its width.
    explicit ExitTable(QSize screen = QSize(1024, 768))
        : TableClient(0, screen.width() >= 1024 ? 1.0f : 0.78125f)
    {
        session::SizeWindow(c, screen);
        window::LayoutTableControls(c);
        // Moving the window off (0, 0) makes centring on the table differ from centring on the
        // screen's corner, and waiting for exposure gives the window real screen geometry before
        // any click.
        f.move(40, 30);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    ~ExitTable()
    {
        // Both dialogs are hidden before the table window so none stays on screen after a test.
        c.frmExit->hide();
        c.frmOtherExit->hide();
        f.hide();
    }

    void ClickButton(int index)
    {
        // The click lands on pic1 at the centre of the button, as a player's click would.
        testing_support::ClickAt(f.pic1, testing_support::CentreOf(f.AnNiu[index]));
    }
    static void ClickOn(QWidget& dialog, const platform::GraphicControl& control)
    {
        // A GraphicControl is clicked through its dialog: press and release go to the dialog at
        // the centre of the control's paint rect, 20 ms apart, and pending events are run so the
        // click is handled before the test goes on.
        const QPoint at = control.PaintRect().center().toPoint();
        QTest::mousePress(&dialog, Qt::LeftButton, {}, at, 20);
        QTest::mouseRelease(&dialog, Qt::LeftButton, {}, at, 20);
        QApplication::processEvents();
    }
    core::ExitForm& Exit() { return *c.frmExit; }
    core::OtherExitForm& Notice() { return *c.frmOtherExit; }
};

// The centre of a window on the screen.
QPoint CentreOnScreen(const QWidget& w) { return w.frameGeometry().center(); }

// ---- placement and look ----

TEST(ExitDialog, OpensInTheMiddleOfTheTableOnItsOwnBackgroundAtBothScales)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        ExitTable t(screen);
        // SizeWindow must give the table window exactly the screen's size.
        ASSERT_EQ(t.f.size(), screen);
        t.ClickButton(kExitButton);
        core::ExitForm& d = t.Exit();
        ASSERT_TRUE(d.isVisible()) << screen.width();
        EXPECT_EQ(d.parentWidget(), &t.f) << "owned by the table window";
        // Dialog and button sizes stay the same at both scales: 300 × 150 for the dialog, 65 × 30
        // for each button.
        EXPECT_EQ(d.size(), QSize(300, 150));
        EXPECT_EQ(CentreOnScreen(d), CentreOnScreen(t.f)) << screen.width();
        EXPECT_TRUE(t.f.frameGeometry().contains(d.frameGeometry())) << "over the table, not at the screen's corner";
        EXPECT_EQ(d.BackPicture.resourceId, core::kExitBackground);
        EXPECT_FALSE(d.BackPicture.isNull());
        EXPECT_EQ(d.pbCloseMe.PictureId(), t.c.game.PicIds.DialogPicIds[0].toInt());
        EXPECT_EQ(d.pbCancel.PictureId(), t.c.game.PicIds.DialogPicIds[2].toInt());
        EXPECT_EQ(d.pbCloseMe.PaintRect().size(), QSizeF(65, 30));
        EXPECT_EQ(d.pbCancel.PaintRect().size(), QSizeF(65, 30));
    }
}

TEST(ExitDialog, FollowsTheTableWindowWhenItHasMoved)
{
    ExitTable t;
    t.ClickButton(kExitButton);
    // The second click on the exit button closes the open dialog, so the click after the move
    // opens it afresh.
    t.ClickButton(kExitButton);
    ASSERT_FALSE(t.Exit().isVisible());
    t.f.move(120, 90);
    QApplication::processEvents();
    t.ClickButton(kExitButton);
    ASSERT_TRUE(t.Exit().isVisible());
    EXPECT_EQ(CentreOnScreen(t.Exit()), CentreOnScreen(t.f));
}

TEST(TableNotice, OpensInTheMiddleOfTheTableOnItsOwnBackground)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        ExitTable t(screen);
        // The text given to ShowOtherExit must appear as the caption of the notice's Label1.
        session::ShowOtherExit(t.c, QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
        core::OtherExitForm& n = t.Notice();
        ASSERT_TRUE(n.isVisible());
        EXPECT_EQ(n.parentWidget(), &t.f);
        EXPECT_EQ(CentreOnScreen(n), CentreOnScreen(t.f)) << screen.width();
        EXPECT_EQ(n.BackPicture.resourceId, core::kOtherExitBackground);
        EXPECT_FALSE(n.BackPicture.isNull());
        EXPECT_FALSE(n.imgOK.GetPicture().isNull());
        EXPECT_FALSE(n.imgCancel.GetPicture().isNull());
        EXPECT_EQ(n.imgOK.PaintRect().size(), QSizeF(70, 30));
        EXPECT_EQ(n.Label1.Caption, QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
    }
}

// ---- the warning of the moment ----

struct WarningCase {
    const char* name;
    int16_t picAni, inGame;
    bool watch;
    int16_t roundNo, startBlocked;
    bool question, penalty;
    QString penaltyCaption;
    bool startWarning;
    int16_t roundAfter;
};

TEST(ExitDialog, WarnsOfThePenaltyTheStateOfTheTableCosts)
{
    // Fields in order: PicAniRunning, InGame, WatchMode, RoundNo, StartBlocked, then the expected
    // visibility of the question, the penalty line and its caption, the start warning, and RoundNo
    // after opening. While the start animation runs (PicAniRunning -1) only the start warning
    // shows; a hand in play gives the in-game warning; an unfinished round, spectating or between
    // hands, gives the round warning unless StartBlocked is -1; a RoundNo of -1 is set to 0.
    const std::vector<WarningCase> cases = {
        {"start animation", -1, -1, false, 2, 0, false, false, kInGameWarning, true, 2},
        {"hand in play", 0, -1, false, 2, 0, true, true, kInGameWarning, false, 2},
        {"spectating, round unfinished", 0, -1, true, 2, 0, true, true, kRoundWarning, false, 2},
        {"between hands, round unfinished", 0, 0, false, 2, 0, true, true, kRoundWarning, false, 2},
        {"between hands, next game blocked", 0, 0, false, 2, -1, true, false, kInGameWarning, false, 2},
        {"no hand begun yet", 0, 0, false, -1, 0, true, false, kInGameWarning, false, 0},
        {"round at zero", 0, 0, false, 0, 0, true, false, kInGameWarning, false, 0},
    };
    for (const WarningCase& k : cases) {
        ExitTable t;
        GameState& g = t.c.game;
        g.PicAniRunning = k.picAni;
        g.InGame = k.inGame;
        g.WatchMode = k.watch;
        g.RoundNo = k.roundNo;
        g.StartBlocked = k.startBlocked;
        // The results are shown before the click so the checks after it prove the exit button
        // hides them.
        t.c.Score->Show();
        t.c.Hero->Show();
        t.ClickButton(kExitButton);
        const core::ExitForm& d = t.Exit();
        ASSERT_TRUE(d.isVisible()) << k.name;
        EXPECT_EQ(d.Label1.Visible, k.question) << k.name;
        // Captions are checked even on hidden labels: Label2 holds the in-game warning whenever
        // the round warning was not chosen.
        EXPECT_EQ(d.Label1.Caption, kQuestion) << k.name;
        EXPECT_EQ(d.Label2.Visible, k.penalty) << k.name;
        EXPECT_EQ(d.Label2.Caption, k.penaltyCaption) << k.name;
        EXPECT_EQ(d.Label3.Visible, k.startWarning) << k.name;
        EXPECT_EQ(d.Label3.Caption, kStartWarning) << k.name;
        EXPECT_EQ(g.RoundNo, k.roundAfter) << k.name;
        EXPECT_FALSE(t.c.Score->isVisible()) << k.name << ": the exit button hides the results";
        EXPECT_FALSE(t.c.Hero->isVisible()) << k.name;
    }
}

TEST(ExitDialog, OpenedWithoutHidingResultsLeavesThemShown)
{
    ExitTable t;
    t.c.Score->Show();
    t.c.Hero->Show();
    // Passing false keeps the results windows shown; they are hidden again at the end of the test.
    session::OpenExitWindow(t.c, false);
    EXPECT_TRUE(t.Exit().isVisible());
    EXPECT_TRUE(t.c.Score->isVisible());
    EXPECT_TRUE(t.c.Hero->isVisible());
    t.c.Score->hide();
    t.c.Hero->hide();
}

TEST(ExitDialog, OnlyHiddenItKeepsItsLabelsAButtonUnloadsItToItsDesign)
{
    ExitTable t;
    GameState& g = t.c.game;
    core::ExitForm& d = t.Exit();
    g.PicAniRunning = -1;
    t.ClickButton(kExitButton);
    // Opened during the start animation, so the start warning is set, then closed by the exit
    // button, which only hides the dialog.
    t.ClickButton(kExitButton);
    ASSERT_FALSE(d.isVisible()) << "the exit button hides the open dialog";

    // A hand runs now: the start warning shown earlier stays beside the
    // penalty line, and the question stays hidden.
    g.PicAniRunning = 0;
    g.InGame = -1;
    t.ClickButton(kExitButton);
    ASSERT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Label1.Visible);
    EXPECT_TRUE(d.Label2.Visible);
    EXPECT_TRUE(d.Label3.Visible);

    // Cancel unloads it: the next showing starts from the design.
    t.ClickOn(d, d.pbCancel);
    EXPECT_FALSE(d.isVisible());
    // InGame and RoundNo at 0 give the question alone, so any label left from the earlier showing
    // would be caught here.
    g.InGame = 0;
    g.RoundNo = 0;
    t.ClickButton(kExitButton);
    ASSERT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Label1.Visible);
    EXPECT_FALSE(d.Label2.Visible);
    EXPECT_FALSE(d.Label3.Visible);
    EXPECT_TRUE(t.TakeSent().empty()) << "cancel keeps the player at the table";
    EXPECT_EQ(t.t.tcp.state, platform::TcpLink::Connected);
    EXPECT_FALSE(t.t.process.ended);
}

// ---- leaving ----

TEST(ExitDialog, ConfirmLeavesTheTableAndHandsTheDesktopToTheLobby)
{
    for (bool lobbyThere : {true, false}) {
        ExitTable t;
        // Frames queued while the table was set up are taken away so the socket holds only what
        // the confirm sends.
        t.TakeSent();
        t.t.lobby.exists = lobbyThere;
        t.c.game.InGame = -1;
        const uint8_t seat = t.SeatBitOf(0);
        t.ClickButton(kExitButton);
        core::ExitForm& d = t.Exit();
        ASSERT_TRUE(d.isVisible());
        t.ClickOn(d, d.pbCloseMe);

        // The leave frame went straight to the socket, then the session
        // was closed.
        ASSERT_EQ(t.t.tcp.sent.size(), protocol::kFrameSize) << lobbyThere;
        // The single frame carries CmdLeaveTable at byte 3 and seat 0's seat bit at byte 6.
        EXPECT_EQ(static_cast<uint8_t>(t.t.tcp.sent[3]), protocol::CmdLeaveTable);
        EXPECT_EQ(static_cast<uint8_t>(t.t.tcp.sent[6]), seat);
        EXPECT_EQ(t.t.tcp.state, platform::TcpLink::Closed);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.Label2.Visible) << "unloaded back to its design";
        EXPECT_EQ(t.c.game.InGame, 0);
        // With a lobby the client stays alive, minimizes its window and asks the lobby to restore;
        // without one it ends once and sends the lobby nothing.
        if (lobbyThere) {
            EXPECT_FALSE(t.t.process.ended);
            EXPECT_TRUE(t.f.isMinimized());
            EXPECT_EQ(t.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
            EXPECT_EQ(t.t.lobby.posted, std::vector<uint32_t>{0x400}) << "the lobby learns the client left";
        } else {
            EXPECT_EQ(t.t.process.calls, 1) << "the client ends at once";
            EXPECT_TRUE(t.t.lobby.commands.empty());
            EXPECT_TRUE(t.t.lobby.posted.empty());
        }
    }
}

TEST(TableNotice, LeaveNowGoesToTheLobbyLeaveAfterTheHandWaitsForTheStartButton)
{
    {
        ExitTable t;
        session::ShowOtherExit(t.c, QStringLiteral("通知"));
        // Confirming the notice leaves at once: it closes, the link closes and the lobby is
        // restored.
        t.ClickOn(t.Notice(), t.Notice().imgOK);
        EXPECT_FALSE(t.Notice().isVisible());
        EXPECT_EQ(t.t.tcp.state, platform::TcpLink::Closed);
        EXPECT_EQ(t.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
        EXPECT_EQ(t.t.lobby.posted, std::vector<uint32_t>{0x400});
    }
    {
        ExitTable t;
        session::ShowOtherExit(t.c, QStringLiteral("通知"));
        // Commands issued while the notice opened are cleared so the checks below see only what
        // the buttons cause.
        t.t.lobby.commands.clear();
        t.ClickOn(t.Notice(), t.Notice().imgCancel);
        EXPECT_FALSE(t.Notice().isVisible());
        // Cancel only records LeaveAfterHand; the leave itself waits for the start button.
        EXPECT_TRUE(t.c.core.LeaveAfterHand);
        EXPECT_TRUE(t.t.lobby.commands.empty()) << "still at the table";
        EXPECT_TRUE(t.t.lobby.posted.empty());

        t.ClickButton(kStartButton);
        EXPECT_TRUE(t.f.isMinimized());
        EXPECT_EQ(t.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
        EXPECT_EQ(t.t.lobby.posted, std::vector<uint32_t>{0x400});
        EXPECT_FALSE(t.t.process.ended);
    }
}

TEST(StartButton, LeavingWithTheLobbyGoneEndsWithNothingHalfSent)
{
    ExitTable t;
    t.TakeSent();
    // With LeaveAfterHand set and no lobby, the start button ends the client instead of going back
    // to the lobby.
    t.c.core.LeaveAfterHand = true;
    t.t.lobby.exists = false;
    // A chat line waits in the send ring when the button is pressed.
    protocol::GameCmd chat;
    chat.Kind = protocol::CmdChat;
    chat.Seat = t.SeatBitOf(0);
    t.c.core.ChatText = QStringLiteral("再见");
    // SendMsg puts the chat frame in the send ring, which must hold it before the click.
    core::SendMsg(t.c, chat);
    ASSERT_TRUE(t.c.core.SendRing.HasFrame());
    t.ClickButton(kStartButton);
    // One end call with exit code 0: the client ends exactly once.
    EXPECT_EQ(t.t.process.calls, 1);
    EXPECT_EQ(t.t.process.code, 0);
    EXPECT_EQ(t.t.tcp.state, platform::TcpLink::Closed);
    EXPECT_TRUE(t.t.tcp.sent.isEmpty()) << "neither the queued line nor a ready or leave frame left";
    EXPECT_TRUE(t.t.lobby.posted.empty());
    EXPECT_FALSE(t.c.core.SchedSend.On) << "nothing is left to send after the end";
}

} // namespace
