// The table window's keys through real Qt key events on the table, the chat
// box and the system-message lists, and the click on the bare table.
#include "support/button_fixture.h"

#include "chat/emoticon_picker.h"
#include "chat/huifu_form.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "platform/lobby_link.h"
#include "results/result_forms.h"
#include "services/web_links.h"
#include "input/hot_keys.h"
#include "input/main_buttons.h"
#include "window/notice_forms.h"
#include "window/settings_form.h"
#include "session/leaving.h"

#include <gtest/gtest.h>

using testing_support::ButtonTable;

namespace {

// The widget a key event is sent to.
enum class Target { Table, Chat, Sysmsg };

// The table maps to the table picture, the chat to the chat box and the system messages to the
// second list; Target::Table leaves the switch and takes the final return.
QWidget* WidgetOf(ButtonTable& t, Target target)
{
    switch (target) {
    case Target::Chat:
        return t.f.Chat;
    case Target::Sysmsg:
        return t.f.Sysmsg[1];
    case Target::Table:
        break;
    }
    return t.f.pic1;
}

const char* NameOf(Target target)
{
    return target == Target::Chat ? "Chat" : target == Target::Sysmsg ? "Sysmsg" : "Table";
}

} // namespace

// ---- F1 to F6 to the plug-in ----

struct PluginKeyCase {
    Target target;
    Qt::Key key;
    int16_t pluginState;
    // Expected calls with this key; the test also checks that the plugin gets no SetKeyDown with
    // any other key.
    int calls; // SetKeyDown calls with that key
};

class PluginKeys : public testing::TestWithParam<PluginKeyCase> {};

// F1 to F6 reach the plugin from any of the three widgets, and F7 does not. Calls go out only
// while PropPluginState is 1, with 0 and -1 giving none, and F1 is passed on twice.
TEST_P(PluginKeys, FunctionKeysReachThePluginOnceOrTwiceForF1)
{
    const PluginKeyCase& k = GetParam();
    ButtonTable t;
    t.c.rewards.PropPluginState = k.pluginState;
    QTest::keyClick(WidgetOf(t, k.target), k.key);
    // The plugin call names the key by this code, as in SetKeyDown(code).
    const int16_t code = window::VbKeyCode(k.key);
    EXPECT_EQ(t.plugin->calls.count(QStringLiteral("SetKeyDown(%1)").arg(code)), k.calls) << NameOf(k.target);
    EXPECT_EQ(t.plugin->Count(QStringLiteral("SetKeyDown")), k.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginKeys,
    testing::Values(PluginKeyCase{Target::Table, Qt::Key_F3, 1, 1}, PluginKeyCase{Target::Chat, Qt::Key_F3, 1, 1},
                    PluginKeyCase{Target::Sysmsg, Qt::Key_F3, 1, 1}, PluginKeyCase{Target::Table, Qt::Key_F6, 1, 1},
                    PluginKeyCase{Target::Chat, Qt::Key_F2, 1, 1}, PluginKeyCase{Target::Table, Qt::Key_F7, 1, 0},
                    PluginKeyCase{Target::Table, Qt::Key_F1, 1, 2}, PluginKeyCase{Target::Chat, Qt::Key_F1, 1, 2},
                    PluginKeyCase{Target::Sysmsg, Qt::Key_F1, 1, 2}, PluginKeyCase{Target::Table, Qt::Key_F1, 0, 0},
                    PluginKeyCase{Target::Chat, Qt::Key_F4, 0, 0}, PluginKeyCase{Target::Table, Qt::Key_F2, -1, 0}));

// ---- F1, the boss key ----

struct BossKeyCase {
    Target target;
    // KeyPreview value set before the key, -1 or 0.
    int16_t keyPreview;
    bool quickPhrasesHidden;
    bool emoticonsHidden;
    bool exitUnloaded; // the exit dialog back to its design, not only hidden
};

class BossKey : public testing::TestWithParam<BossKeyCase> {};

// Whatever the target, F1 hides the seven side windows and minimises the table. The other outcomes
// depend on the case: the quick-phrase window hides for the table only with KeyPreview -1, the
// emoticon picker hides from the chat box and system messages, and only the system messages unload
// the exit dialog.
TEST_P(BossKey, F1HidesTheSideWindowsAndMinimisesTableAndLobby)
{
    const BossKeyCase& k = GetParam();
    ButtonTable t;
    t.c.window.KeyPreview = k.keyPreview;
    QWidget* side[] = {t.c.Talk.get(), t.c.Score.get(), t.c.Hero.get(), t.c.Information.get(),
                       t.c.frmExit.get(), &t.settings, &t.rules};
    for (QWidget* w : side)
        w->show();
    t.c.huifu->show();
    t.c.frmBiaoqing->show();
    // The exit dialog as a showing left it: loaded, with the start warning.
    t.c.frmExit->MarkLoaded();
    t.c.frmExit->Label3.SetVisible(true);

    QTest::keyClick(WidgetOf(t, k.target), Qt::Key_F1);

    for (QWidget* w : side)
        EXPECT_FALSE(w->isVisible()) << NameOf(k.target) << " " << w->objectName().toStdString();
    EXPECT_EQ(!t.c.huifu->isVisible(), k.quickPhrasesHidden) << NameOf(k.target);
    EXPECT_EQ(!t.c.frmBiaoqing->isVisible(), k.emoticonsHidden) << NameOf(k.target);
    EXPECT_EQ(t.c.frmExit->Unloaded(), k.exitUnloaded) << NameOf(k.target);
    EXPECT_EQ(t.c.frmExit->Label3.Visible, !k.exitUnloaded) << NameOf(k.target);
    // F1 also sets F1Minimized to -1, zeroes CountdownStart and sends a minimise command to the
    // lobby last.
    EXPECT_EQ(t.c.game.F1Minimized, -1);
    EXPECT_EQ(t.c.game.CountdownStart, 0);
    EXPECT_TRUE(t.f.isMinimized());
    ASSERT_FALSE(t.t.lobby.commands.empty());
    EXPECT_EQ(t.t.lobby.commands.back(), platform::LobbyLink::kScMinimize);
}

INSTANTIATE_TEST_SUITE_P(Cases, BossKey,
                         testing::Values(BossKeyCase{Target::Table, -1, true, false, false},
                                         BossKeyCase{Target::Table, 0, false, false, false},
                                         BossKeyCase{Target::Chat, -1, true, true, false},
                                         BossKeyCase{Target::Chat, 0, false, true, false},
                                         BossKeyCase{Target::Sysmsg, 0, true, true, true}));

// ---- Esc ----

TEST(HotKeys, EscOnTheTableOpensThenClosesTheExitDialog)
{
    // Esc on the table opens the exit dialog and tells the plugin setbankstate(2) once; the next
    // Esc closes the dialog.
    ButtonTable t;
    t.c.rewards.PropPluginState = 1;
    t.c.Score->Show();
    t.c.Hero->Show();
    QTest::keyClick(t.f.pic1, Qt::Key_Escape);
    EXPECT_TRUE(t.c.frmExit->Visible());
    // Unlike the exit button, the key leaves the result windows as they are.
    EXPECT_TRUE(t.c.Score->Visible());
    EXPECT_TRUE(t.c.Hero->Visible());
    EXPECT_EQ(t.plugin->calls, QStringList{QStringLiteral("setbankstate(2)")});
    QTest::keyClick(t.f.pic1, Qt::Key_Escape);
    EXPECT_FALSE(t.c.frmExit->Visible());
}

// One Esc both closes the match and sort panels and opens the dialog.
TEST(HotKeys, EscClosesAnOpenPanelAndOpensTheDialogInTheSamePress)
{
    ButtonTable t;
    t.f.Pic_matchDetail->show();
    t.f.Pic_sortDetail->show();
    QTest::keyClick(t.f.pic1, Qt::Key_Escape);
    EXPECT_FALSE(t.f.Pic_matchDetail->isVisible());
    EXPECT_FALSE(t.f.Pic_sortDetail->isVisible());
    EXPECT_TRUE(t.c.frmExit->Visible());
}

// Esc closes the purchase panel with the match panels; an open bet panel,
// or else an open prize list, then takes the key and no exit dialog opens.
struct EscPanelCase {
    const char* name;
    bool buy, chipinfo, prizesort, matchDetail, exitOpen;
    // Expected visibility after the key; the purchase and match panels are always expected closed.
    bool chipinfoAfter, prizesortAfter, exitAfter;
};

class EscPanels : public testing::TestWithParam<EscPanelCase> {};

TEST_P(EscPanels, EscClosesTheBettingPanelsInTheirOrder)
{
    const EscPanelCase& k = GetParam();
    ButtonTable t;
    t.c.rewards.PropPluginState = 1;
    const rewards::BetsState& b = t.c.rewards.Bets;
    b.Pic_buy->setVisible(k.buy);
    b.Pic_chipinfo->setVisible(k.chipinfo);
    b.Pic_prizesort->setVisible(k.prizesort);
    t.f.Pic_matchDetail->setVisible(k.matchDetail);
    // The dialog is opened before the key, for the case where it must stay open.
    if (k.exitOpen)
        session::OpenExitWindow(t.c, false);

    QTest::keyClick(t.f.pic1, Qt::Key_Escape);

    EXPECT_FALSE(b.Pic_buy->isVisible());
    EXPECT_FALSE(t.f.Pic_matchDetail->isVisible());
    EXPECT_EQ(b.Pic_chipinfo->isVisible(), k.chipinfoAfter);
    EXPECT_EQ(b.Pic_prizesort->isVisible(), k.prizesortAfter);
    EXPECT_EQ(t.c.frmExit->Visible(), k.exitAfter);
    // Every case tells the plugin setbankstate(2) once, whichever panel took the key.
    EXPECT_EQ(t.plugin->calls, QStringList{QStringLiteral("setbankstate(2)")});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscPanels,
    testing::Values(EscPanelCase{"BetPanel", false, true, false, false, false, false, false, false},
                    EscPanelCase{"PrizeList", false, false, true, false, false, false, false, false},
                    EscPanelCase{"BetPanelBeforePrizeList", false, true, true, false, false, false, true, false},
                    EscPanelCase{"PurchasePanelThenTheDialog", true, false, false, false, false, false, false, true},
                    EscPanelCase{"AllPanelsNoDialog", true, true, false, true, false, false, false, false},
                    EscPanelCase{"OpenDialogStaysOpen", false, true, false, false, true, false, false, true}),
    [](const testing::TestParamInfo<EscPanelCase>& i) { return std::string(i.param.name); });

// Esc from the chat box or the system messages reaches neither the dialog, the panels nor the
// plugin.
TEST(HotKeys, EscOutsideTheTableDoesNothing)
{
    for (Target target : {Target::Chat, Target::Sysmsg}) {
        ButtonTable t;
        t.c.rewards.PropPluginState = 1;
        t.f.Pic_matchDetail->show();
        QTest::keyClick(WidgetOf(t, target), Qt::Key_Escape);
        EXPECT_FALSE(t.c.frmExit->Visible()) << NameOf(target);
        EXPECT_TRUE(t.f.Pic_matchDetail->isVisible()) << NameOf(target);
        EXPECT_TRUE(t.plugin->calls.isEmpty()) << NameOf(target);
    }
}

// Which warning labels show depends on the animation, in-game and round values. With the animation
// flag at -1 only Label3 shows, and a round of -1 leaves only Label1. The round number is never
// left below 0 after the dialog opens.
TEST(HotKeys, EscInEachStateShowsTheWarningOfTheMoment)
{
    struct Case {
        int16_t picAni, inGame, roundNo;
        bool label1, label2, label3;
    };
    for (const Case& k : {Case{-1, 0, 0, false, false, true}, Case{0, -1, 1, true, true, false},
                          Case{0, 0, 2, true, true, false}, Case{0, 0, -1, true, false, false}}) {
        ButtonTable t;
        t.c.game.PicAniRunning = k.picAni;
        t.c.game.InGame = k.inGame;
        t.c.game.RoundNo = k.roundNo;
        QTest::keyClick(t.f.pic1, Qt::Key_Escape);
        const core::ExitForm& d = *t.c.frmExit;
        ASSERT_TRUE(d.Visible());
        EXPECT_EQ(d.Label1.Visible, k.label1) << k.picAni << k.inGame << k.roundNo;
        EXPECT_EQ(d.Label2.Visible, k.label2) << k.picAni << k.inGame << k.roundNo;
        EXPECT_EQ(d.Label3.Visible, k.label3) << k.picAni << k.inGame << k.roundNo;
        EXPECT_GE(t.c.game.RoundNo, 0);
    }
}

// ---- the Alt-C chord and the focus ----

struct ChordCase {
    const char* name;
    std::vector<Qt::Key> keys;
    bool opens;
};

class AltC : public testing::TestWithParam<ChordCase> {};

// The chat window opens at 30% of the table's width and 66% of its height, measured from the
// form's corner: a 1000 by 600 table at 0,0 in a form at 100,50 puts it at 400,446. Both key
// latches are cleared after it opens.
TEST_P(AltC, AltAndCOnTheTableOpenTheChatWindow)
{
    const ChordCase& k = GetParam();
    ButtonTable t;
    for (Qt::Key key : k.keys)
        QTest::keyClick(t.f.pic1, key);
    EXPECT_EQ(t.c.Talk->Visible(), k.opens);
    if (k.opens) {
        const QRect table = t.f.pic1->geometry();
        EXPECT_EQ(t.c.Talk->pos(), QPoint(t.f.x() + table.x() + static_cast<int>(0.3 * table.width()),
                                          t.f.y() + table.y() + static_cast<int>(0.66 * table.height())));
        EXPECT_EQ(t.c.window.KeyLatch, (std::array<int16_t, 2>{0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AltC,
    testing::Values(ChordCase{"AltThenC", {Qt::Key_Alt, Qt::Key_C}, true},
                    ChordCase{"CThenAlt", {Qt::Key_C, Qt::Key_Alt}, true},
                    ChordCase{"AltAgainThenC", {Qt::Key_Alt, Qt::Key_Alt, Qt::Key_C}, true},
                    ChordCase{"OtherKeyBetween", {Qt::Key_Alt, Qt::Key_X, Qt::Key_C}, false},
                    ChordCase{"F1Between", {Qt::Key_Alt, Qt::Key_F1, Qt::Key_C}, false},
                    ChordCase{"EscLeavesTheLatches", {Qt::Key_Alt, Qt::Key_Escape, Qt::Key_C}, true},
                    ChordCase{"AltAlone", {Qt::Key_Alt}, false}),
    [](const testing::TestParamInfo<ChordCase>& i) { return std::string(i.param.name); });

TEST(HotKeys, TheChordInTheChatBoxMeansNothing)
{
    ButtonTable t;
    QTest::keyClick(t.f.Chat, Qt::Key_Alt);
    QTest::keyClick(t.f.Chat, Qt::Key_C);
    EXPECT_FALSE(t.c.Talk->Visible());
    // The C goes into the chat box as text and no chat window opens.
    EXPECT_EQ(t.f.Chat->Text(), QStringLiteral("c")) << "the chat box still types";
}

// Esc keeps the focus where it was; any other key on the table moves the focus to the chat box
// without typing that key there.
TEST(HotKeys, AnyKeyButEscOnTheTableMovesTheFocusToTheChatBox)
{
    ButtonTable t;
    t.f.Sysmsg[0]->setFocus();
    ASSERT_EQ(t.f.focusWidget(), t.f.Sysmsg[0]);
    QTest::keyClick(t.f.pic1, Qt::Key_Escape);
    EXPECT_EQ(t.f.focusWidget(), t.f.Sysmsg[0]);
    QTest::keyClick(t.f.pic1, Qt::Key_A);
    EXPECT_EQ(t.f.focusWidget(), t.f.Chat);
    EXPECT_TRUE(t.f.Chat->Text().isEmpty()) << "the key itself stays with the table";
}

// ---- a click on the table ----

TEST(HotKeys, APressOnTheTableTakesTheFocusFromTheChatBoxSoThatEscReachesTheTable)
{
    // A right press on the bare table or on AnNiu[6] takes the focus from the chat box to the
    // table, so the Esc after it opens the dialog.
    for (bool onControl : {false, true}) {
        ButtonTable t;
        t.f.Chat->setFocus();
        ASSERT_EQ(t.f.focusWidget(), t.f.Chat);
        const QPoint at = onControl ? testing_support::CentreOf(t.f.AnNiu[6]) : t.Cloth();
        QTest::mousePress(t.f.pic1, Qt::RightButton, {}, at, 20);
        QTest::mouseRelease(t.f.pic1, Qt::RightButton, {}, at, 20);
        EXPECT_EQ(t.f.focusWidget(), t.f.pic1) << onControl;
        QTest::keyClick(t.f.focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(t.c.frmExit->Visible()) << onControl;
    }
}

TEST(HotKeys, ALeftClickOnTheBareTableHidesTheSideWindows)
{
    // Only the left button hides the nine side windows; after a right click they all stay shown.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        ButtonTable t;
        QWidget* side[] = {t.c.Talk.get(), t.c.huifu.get(), t.c.Score.get(), t.c.Hero.get(), &t.settings,
                           t.c.frmExit.get(), &t.rules, t.c.rewards.Bets.Pic_chipinfo, t.c.rewards.Bets.Pic_prizesort};
        for (QWidget* w : side)
            w->show();
        const QPoint cloth = t.Cloth();
        QTest::mousePress(t.f.pic1, button, {}, cloth, 20);
        QTest::mouseRelease(t.f.pic1, button, {}, cloth, 20);
        for (QWidget* w : side)
            EXPECT_EQ(w->isVisible(), button != Qt::LeftButton) << w->objectName().toStdString();
    }
}

TEST(HotKeys, AClickOnAControlIsNotAClickOnTheTable)
{
    ButtonTable t;
    t.c.Hero->Show();
    // AnNiu[5] shows the score window; the click is the button's own and does not also act as a
    // table click that hides side windows.
    t.Click(t.f.AnNiu[5]);
    EXPECT_TRUE(t.c.Score->Visible()) << "the score button's own click, not the table's";
}

TEST(HotKeys, ATableClickHidesTheClientsOwnSettingsAndRulesWindows)
{
    ButtonTable t;
    window::ShowSettings(t.c);
    window::ShowRules(t.c);
    t.c.huifu->Show();
    t.c.frmBiaoqing->show();
    services::VipWindow(t.c).show();
    // Pending events are run so the shows have taken effect before the checks.
    QApplication::processEvents();
    ASSERT_TRUE(t.c.VosSet->isVisible());
    ASSERT_TRUE(t.c.FrmRule->isVisible());
    const QPoint cloth = t.Cloth();
    // One left click on bare cloth hides the settings, rules, quick-phrase, emoticon and
    // membership windows.
    QTest::mouseClick(t.f.pic1, Qt::LeftButton, {}, cloth, 20);
    EXPECT_FALSE(t.c.VosSet->isVisible());
    EXPECT_FALSE(t.c.FrmRule->isVisible());
    EXPECT_FALSE(t.c.huifu->isVisible());
    EXPECT_FALSE(t.c.frmBiaoqing->isVisible()); // the emoticon picker
    EXPECT_FALSE(services::VipWindow(t.c).isVisible()); // the membership offer
}
