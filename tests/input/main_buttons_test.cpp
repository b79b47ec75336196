// The nine main buttons through real Qt mouse events: each button's action,
// its hover picture and tooltip, and the bare table's hover reset.
#include "support/case_name.h"
#include "support/mouse.h"
#include "window/settings_form.h"
#include "app/client.h"
#include "window/notice_forms.h"
#include "support/button_fixture.h"

#include "chat/emoticon_picker.h"
#include "chat/huifu_form.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/scheduler.h"
#include "platform/gbk.h"
#include "platform/lobby_link.h"
#include "results/result_forms.h"
#include "services/web_links.h"
#include "input/main_buttons.h"
#include "rewards/chip_panel.h"
#include "services/exchange_form.h"
#include "services/item_bag.h"

#include <gtest/gtest.h>

using testing_support::ButtonTable;
using testing_support::WordOf;

namespace {

// Reads the button picture table at position `entry` and returns it as an int, so each expectation
// follows whatever ids the client loaded. For example, entry 3 yields `AnNiuPicIds[3].toInt()`.
int Gif(const Client& c, int entry) { return c.game.PicIds.AnNiuPicIds[static_cast<std::size_t>(entry)].toInt(); }

} // namespace

// ---- hover pictures and tooltips ----

struct ButtonHoverCase {
    // Index into `f.AnNiu`, from 0 to 8 in the cases below.
    int button;
    // This field and the next are written before the pointer arrives. For button 2 they pick the
    // picture pair: round 0 with hover enabled at -1 gives entries 4/5, and a played round or
    // hover at 0 gives 6/7.
    int16_t roundNo;
    int16_t hoverEnabled;
    // Positions in the picture table, not picture ids; `Gif` turns them into ids.
    int normalEntry, hoverEntry;
    const char* tooltip;
};

// Each case of the instantiation below becomes one run of the hover test.
class MainButtonHover : public testing::TestWithParam<ButtonHoverCase> {};

TEST_P(MainButtonHover, PointerOverTheButtonShowsItsHoverPictureUntilTheTableIsCrossed)
{
    const ButtonHoverCase& k = GetParam();
    ButtonTable t;
    // Set before the first move so that the hover handler sees the round and hover state of the
    // case.
    t.c.game.RoundNo = k.roundNo;
    t.c.game.HoverEnabled = k.hoverEnabled;
    platform::Image& b = t.f.AnNiu[k.button];
    const QPoint cloth = t.Cloth();
    // The test stops here if `Cloth` reports (-1, -1), because the reset half needs a bare spot to
    // move to.
    ASSERT_NE(cloth, QPoint(-1, -1));

    t.MoveTo(b);
    EXPECT_EQ(b.PictureId(), Gif(t.c, k.hoverEntry));
    EXPECT_EQ(b.ToolTipText, QString::fromUtf8(k.tooltip));
    // While the pointer is over the button, its hover flag reads -1. It goes back to 0 only after
    // a move over the bare table.
    EXPECT_EQ(t.c.window.AnNiuHoverShown[static_cast<std::size_t>(k.button)], -1);
    // Further moves over the button keep it.
    t.MoveTo(testing_support::CentreOf(b) + QPoint(2, 1));
    EXPECT_EQ(b.PictureId(), Gif(t.c, k.hoverEntry));

    // Crossing the bare table is what restores the normal picture and clears the flag.
    t.MoveTo(cloth);
    EXPECT_EQ(b.PictureId(), Gif(t.c, k.normalEntry));
    EXPECT_EQ(t.c.window.AnNiuHoverShown[static_cast<std::size_t>(k.button)], 0);
}

// Button 2 is listed three times, once for each combination of round and hover state that chooses
// its picture pair.
INSTANTIATE_TEST_SUITE_P(
    AllButtons, MainButtonHover,
    testing::Values(ButtonHoverCase{0, 0, -1, 0, 1, "发送信息，快捷键为回车键"},
                    ButtonHoverCase{1, 0, -1, 2, 3, "点击打开聊天窗口"},
                    ButtonHoverCase{2, 0, -1, 4, 5, "点击开始新一局游戏"},     // start look
                    ButtonHoverCase{2, 1, -1, 6, 7, "点击开始新一局游戏"},     // a hand was played
                    ButtonHoverCase{2, 0, 0, 6, 7, "点击开始新一局游戏"},      // the button was used
                    ButtonHoverCase{3, 0, -1, 8, 9, "游戏的基本设置"},
                    ButtonHoverCase{4, 0, -1, 10, 11, "最小化窗口，快捷键为F1"},
                    ButtonHoverCase{5, 0, -1, 12, 13, "可以查看当前牌局详细结果"},
                    ButtonHoverCase{6, 0, -1, 14, 15, "可以查看本次游戏的所有牌局详细结果"},
                    ButtonHoverCase{7, 0, -1, 16, 17, "点击这里了解游戏规则"},
                    ButtonHoverCase{8, 0, -1, 18, 19, "退出游戏"}));

// The blink task sets the chat button's picture every 400 ms; at rest it
// leaves the hover picture of a pointer over the button.
TEST(MainButtons, TheChatButtonKeepsItsHoverPictureWhileThePointerRestsOnIt)
{
    // The blink task is driven by calling the timer handler directly, so ticks are counted rather
    // than waited for.
    ButtonTable t;
    t.c.core.SchedBlink.Start();
    platform::Image& chat = t.f.AnNiu[input::AnNiuChat];
    // Runs the timer handler `ticks` times in a row.
    const auto tickFor = [&t](int ticks) {
        for (int i = 0; i < ticks; ++i)
            core::TimerBong_Timer(t.c);
    };
    t.MoveTo(chat);
    // After 16 ticks with the pointer on the button, the hover entry 3 must still show.
    tickFor(16);
    EXPECT_EQ(chat.PictureId(), Gif(t.c, 3));
    // Once the pointer is off the button, the same 16 ticks settle on the normal entry 2.
    t.MoveTo(t.Cloth());
    tickFor(16);
    EXPECT_EQ(chat.PictureId(), Gif(t.c, 2));
    // A new line from another seat still blinks it, over a hover too.
    t.MoveTo(chat);
    // A blink count of 8 makes the task alternate the picture. Eight ticks later the normal entry
    // shows despite the hover, and eight more bring back entry 3.
    t.c.window.ChatBlinkCount = 8;
    tickFor(8);
    EXPECT_EQ(chat.PictureId(), Gif(t.c, 2));
    tickFor(8);
    EXPECT_EQ(chat.PictureId(), Gif(t.c, 3));
}

TEST(MainButtons, SmallLayoutButtonsUseTheirOwnPictures)
{
    // Entries from 2 on are the small pictures 379 + entry.
    testing_support::TestClient t;
    // This shrinks the layout to 0.78125 of full size. `InitPicIds` must run after the scale is
    // set and before the layout so that it can choose the small pictures.
    t.client.game.ScaleX = t.client.game.ScaleY = 0.78125f;
    window::InitPicIds(t.client);
    window::LayoutTableControls(t.client);
    // The rules button's hover uses entry 17, so the expected id is 379 + 17 = 396.
    input::AnNiu_MouseMove(t.client, input::AnNiuRules);
    EXPECT_EQ(t.client.MainForm->AnNiu[7].PictureId(), 379 + 17);
}

TEST(MainButtons, MultiplierTooltipsFollowTheirCaptionsOnlyWhileAMultiplierIsSet)
{
    ButtonTable t;
    // All four controls start visible, on top, and with a marker tooltip, so any rewrite of a
    // tooltip can be seen.
    for (platform::GraphicControl* ctl : std::initializer_list<platform::GraphicControl*>{
             &t.f.imgBeishu, &t.f.lblDifen, &t.f.Imgwealth, &t.f.lbwealth}) {
        ctl->ToolTipText = QStringLiteral("before");
        ctl->SetVisible(true);
        ctl->ZOrder(0);
    }
    // The two hovered controls are placed far apart so that each move lands on only one of them.
    t.f.imgBeishu.Move(100, 100, 40, 30);
    t.f.lbwealth.Move(100, 200, 40, 30);
    t.f.lblDifen.SetCaption(QStringLiteral("4"));
    t.f.lbwealth.SetCaption(QStringLiteral("3"));

    // With both multipliers at 0, hovering either control must leave every tooltip as "before".
    t.MoveTo(t.f.imgBeishu);
    t.MoveTo(t.f.lbwealth);
    EXPECT_EQ(t.f.imgBeishu.ToolTipText, QStringLiteral("before")) << "both multipliers are 0";
    EXPECT_EQ(t.f.Imgwealth.ToolTipText, QStringLiteral("before"));

    // With the multipliers set to 4 and 3, the tooltips carry the numbers after the ×.
    t.c.game.DiceMultiplier = 4;
    t.c.game.WealthMultiplier = 3;
    // Hovering the dice picture rewrites its own tooltip and that of the `lblDifen` label. The
    // wealth pair keeps "before" until `lbwealth` is hovered.
    t.MoveTo(t.f.imgBeishu);
    EXPECT_EQ(t.f.imgBeishu.ToolTipText, QStringLiteral("骰子加倍 ×4"));
    EXPECT_EQ(t.f.lblDifen.ToolTipText, QStringLiteral("骰子加倍 ×4"));
    EXPECT_EQ(t.f.Imgwealth.ToolTipText, QStringLiteral("before"));
    t.MoveTo(t.f.lbwealth);
    EXPECT_EQ(t.f.Imgwealth.ToolTipText, QStringLiteral("财富加倍 ×3"));
    EXPECT_EQ(t.f.lbwealth.ToolTipText, QStringLiteral("财富加倍 ×3"));
}

// ---- the hover reset on the bare table ----

TEST(MainButtons, TableMovesLowerARaisedHandTileOnlyWhenThePointerLeftIt)
{
    ButtonTable t;
    // Gives the local seat four tiles, with images counted from 0.
    t.GiveOwnHand({0x11, 0x12, 0x13, 0x14}, 0);
    // Marks the start button as pressed, which is the state of a hand in play.
    t.c.game.AnNiuPressed[2] = -1;
    table::PlayerRecord& p = t.Player(0);
    // The second tile of the hand is the one raised below.
    platform::Image& tile = t.f.MJ_Image[p.Slots[static_cast<std::size_t>(p.HandFirst + 1)].Image];
    // All four tiles are brought to the top of the stacking order so that hit tests find them
    // before anything under them.
    for (int i = 0; i < 4; ++i)
        t.f.MJ_Image[p.Slots[static_cast<std::size_t>(p.HandFirst + i)].Image].ZOrder(0);
    const float handY = p.HandY;
    // Raises the tile 10 px, the height a hover raise uses in the test below.
    tile.Move(tile.Left, handY - 10);

    // The gap the raised tile left under it counts as the tile.
    const QPoint gap(static_cast<int>(tile.Left + tile.Width / 2), static_cast<int>(tile.Top + tile.Height + 5));
    // Checks that no control covers the gap, so the move below reaches the table itself.
    ASSERT_EQ(t.f.pic1->ControlAt(static_cast<float>(gap.x()), static_cast<float>(gap.y())), nullptr);
    t.MoveTo(gap);
    EXPECT_EQ(tile.Top, handY - 10);

    // A move over the real bare table puts the raised tile back at `HandY`.
    t.MoveTo(t.Cloth());
    EXPECT_EQ(tile.Top, handY);

    // A spectator's table never moves the hand.
    t.c.game.WatchMode = true;
    tile.Move(tile.Left, handY - 10);
    t.MoveTo(t.Cloth());
    EXPECT_EQ(tile.Top, handY - 10);
}

TEST(MainButtons, TableMovesHideThePlayerCardAndResetThePictureButtons)
{
    ButtonTable t;
    // The player card is shown first so that the test can see the table move hide it.
    t.c.Information->Show();
    // A `Tag` of "1" marks the button as hovered; the move sets it to "0" and loads picture 560.
    t.f.ImgJadeExch.Tag = QStringLiteral("1");
    t.f.ImgJadeExch.ClearPicture();
    t.MoveTo(t.Cloth());
    EXPECT_FALSE(t.c.Information->Visible());
    EXPECT_EQ(t.f.ImgJadeExch.Tag, QStringLiteral("0"));
    EXPECT_EQ(t.f.ImgJadeExch.PictureId(), 560);
}

TEST(MainButtons, TableMovesPutEveryHoveredPictureButtonBack)
{
    struct Case {
        const char* name;
        // A member pointer lets one loop check several buttons of the same form.
        platform::Image window::MainForm::*button;
        bool matchListShown;
        const char* tag; // before the move
        // 0 also stands for the empty picture that `ClearPicture` leaves when the button was
        // already at rest.
        int picture;     // after it; 0: left as it was
    };
    // The match button's normal picture depends on the match list: 562 while the list is hidden
    // and 564 while it is shown.
    const Case cases[] = {
        {"match button, list hidden", &window::MainForm::ImgOpenMatchBtn, false, "1", 562},
        {"match button, list shown", &window::MainForm::ImgOpenMatchBtn, true, "1", 564},
        {"prize exchange", &window::MainForm::ImgJadeExch, false, "1", 560},
        {"jade tasks", &window::MainForm::ImgJadeTask, false, "2", 680},
        {"jade tasks already normal", &window::MainForm::ImgJadeTask, false, "0", 0},
    };
    for (const Case& k : cases) {
        // A fresh table for each case, so no hover state carries from one case to the next.
        ButtonTable t;
        platform::Image& b = t.f.*k.button;
        // Visibility of `ImgShowMatch` is what picks between 562 and 564 in the first two cases.
        t.f.ImgShowMatch.Visible = k.matchListShown;
        b.Tag = QString::fromLatin1(k.tag);
        b.ClearPicture();
        t.MoveTo(t.Cloth());
        EXPECT_EQ(b.Tag, QStringLiteral("0")) << k.name;
        EXPECT_EQ(b.PictureId(), k.picture) << k.name;
    }
}

// A fresh table has no match: the pointer crossing it loads the match
// button's fold button with its picture, but leaves it hidden and unusable,
// and a click where it stands does not put up the match button.
TEST(MainButtons, TheMatchFoldButtonStaysAwayAtATableWithoutAMatch)
{
    ButtonTable t;
    // As the login reply of a table without a match leaves the match button.
    t.f.ImgShowMatch.SetVisible(false);
    t.MoveTo(t.Cloth());
    // A second move, away from the table's middle, must not bring the fold button up either.
    t.MoveTo(QPoint(5, 5));
    const platform::Image& fold = t.f.ImgOpenMatchBtn;
    EXPECT_EQ(fold.PictureId(), 562);
    EXPECT_FALSE(fold.Visible);
    EXPECT_FALSE(fold.Enabled);
    // A click 2 px inside where the fold button stands must find nothing there that opens the
    // match button.
    t.Click(QPoint(static_cast<int>(fold.Left) + 2, static_cast<int>(fold.Top) + 2));
    EXPECT_FALSE(t.f.ImgShowMatch.Visible);
    EXPECT_FALSE(fold.Visible);
}

TEST(MainButtons, MatchImageButtonsHoverUnderThePointerUntilTheTableIsCrossed)
{
    ButtonTable t;
    // Plain blue and green images are used so that the normal and hover pictures differ.
    QImage normal(60, 30, QImage::Format_RGB32);
    normal.fill(qRgb(0, 0, 200));
    QImage hover = normal;
    hover.fill(qRgb(0, 200, 0));
    for (widgets::InodePic* b : {&t.f.ImgShowMatch, &t.f.ImgShowSort}) {
        // The two buttons sit 80 px apart and are 60 px wide, which leaves a 20 px gap between
        // them.
        b->Move(b == &t.f.ImgShowMatch ? 600 : 680, 480, 60, 30);
        b->init();
        // `iState` 0 is the normal look and 1 the hover look, as the checks below read them.
        b->SetiState(0);
        b->SetMouseOriPic(platform::Picture{0, normal});
        b->SetMouseInPic(platform::Picture{0, hover});
        b->SetVisible(true);
        b->SetEnabled(true);
        b->ZOrder(0);
    }
    int presses = 0;
    // Counts the presses that reach the sort button through its `MouseDown` callback.
    t.f.ImgShowSort.MouseDown = [&](int16_t, int16_t, float, float) { ++presses; };

    t.MoveTo(t.f.ImgShowSort);
    EXPECT_EQ(t.f.ImgShowSort.iState(), 1);
    EXPECT_EQ(t.f.ImgShowMatch.iState(), 0);
    t.Click(t.f.ImgShowSort);
    EXPECT_EQ(presses, 1);
    // Going straight from one button to the other must drop the first hover without passing over
    // the table.
    t.MoveTo(t.f.ImgShowMatch); // straight from one to the other, over no table
    EXPECT_EQ(t.f.ImgShowSort.iState(), 0);
    EXPECT_EQ(t.f.ImgShowMatch.iState(), 1);
    t.MoveTo(t.Cloth());
    EXPECT_EQ(t.f.ImgShowSort.iState(), 0);
    EXPECT_EQ(t.f.ImgShowMatch.iState(), 0);

    // Switched off as the session's end does it, a button takes no pointer.
    t.f.ImgShowSort.Enabled = false;
    t.Click(t.f.ImgShowSort);
    EXPECT_EQ(presses, 1);
}

// ---- leaving a picture button ----

// A picture button the pointer leaves shows its normal picture at once,
// whether the pointer lands on another control or leaves the surface (for
// another window, a panel, the chat box): it never waits for the bare table.
struct LeaveCase {
    const char* name;
    // Functions rather than pointers, because the button and surface exist only inside each test's
    // own `ButtonTable`.
    std::function<platform::Image&(ButtonTable&)> button;
    std::function<platform::GraphicSurface*(ButtonTable&)> surface;
    int hover, normal;
};
// Lets gtest print a failing case by its name.
void PrintTo(const LeaveCase& k, std::ostream* os) { *os << k.name; }

class PictureButtonLeave : public testing::TestWithParam<LeaveCase> {};

TEST_P(PictureButtonLeave, TheNormalPictureComesBackAtOnce)
{
    const LeaveCase& k = GetParam();
    ButtonTable t;
    // Builds the chip panel so that the bet strip surface and its buttons exist for the strip
    // cases.
    rewards::InitChipPanel(t.c);
    platform::Image& b = k.button(t);
    // The match panel's layout has not run on this table: its fold button
    // gets a size to be hovered at.
    if (b.Width <= 0 || b.Height <= 0) {
        b.Stretch = true;
        b.Move(b.Left, b.Top, 20, 30);
    }
    b.SetVisible(true);
    b.Enabled = true;
    b.ZOrder(0);
    platform::GraphicSurface* surface = k.surface(t);
    surface->show();
    // Sends a plain move with no button held straight to the chosen surface, so that surfaces
    // other than `pic1` can be tested too.
    const auto moveTo = [&](QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &e);
    };
    // A spot of the same surface where another control lies.
    platform::Image other(QStringLiteral("other"));
    other.Stretch = true;
    surface->Add(&other);
    // Places a 6 × 6 control 2 px to the right of the button, on the same surface.
    other.Move(b.Left + b.Width + 2, b.Top, 6, 6);

    const QPointF centre = b.PaintRect().center();
    moveTo(centre);
    ASSERT_EQ(b.PictureId(), k.hover) << k.name;
    // Moving onto the neighbouring control must restore the normal picture with no table crossing.
    moveTo(other.PaintRect().center());
    EXPECT_EQ(b.PictureId(), k.normal) << k.name << ": onto another control";

    moveTo(centre);
    ASSERT_EQ(b.PictureId(), k.hover) << k.name;
    // A `Leave` event on the surface stands for the pointer going to another window or panel.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(surface, &leave);
    EXPECT_EQ(b.PictureId(), k.normal) << k.name << ": out of the surface";
}

// Surface selectors for the cases: the table picture or the bet strip.
platform::GraphicSurface* Table(ButtonTable& t) { return t.f.pic1; }
platform::GraphicSurface* Strip(ButtonTable& t) { return t.c.rewards.Bets.Pic_prize; }

INSTANTIATE_TEST_SUITE_P(
    TableButtons, PictureButtonLeave,
    testing::Values(
        LeaveCase{"score sheet button", [](ButtonTable& t) -> platform::Image& { return t.f.AnNiu[input::AnNiuScore]; },
                  Table, 101 + 13, 101 + 12},
        LeaveCase{"match list fold button, the match button shown",
                  [](ButtonTable& t) -> platform::Image& { return t.f.ImgOpenMatchBtn; }, Table, 565, 564},
        LeaveCase{"prize exchange button", [](ButtonTable& t) -> platform::Image& { return t.f.ImgJadeExch; }, Table,
                  services::kJadeExchHover, 560},
        LeaveCase{"winner lists button",
                  [](ButtonTable& t) -> platform::Image& { return t.c.rewards.Bets.bt_prizesort; }, Table, 582, 581},
        LeaveCase{"item bag button", [](ButtonTable& t) -> platform::Image& { return t.f.Bank; }, Table,
                  services::kBankHover, services::kBankNormal},
        LeaveCase{"emoticon button", [](ButtonTable& t) -> platform::Image& { return t.f.imgword1; }, Table, 662, 660},
        LeaveCase{"bet strip's add button",
                  [](ButtonTable& t) -> platform::Image& { return t.c.rewards.Bets.Img_add_bt; }, Strip, 649, 648},
        LeaveCase{"bet strip's cigarette icon",
                  [](ButtonTable& t) -> platform::Image& { return t.c.rewards.Bets.Img_yan; }, Strip, 580, 579}),
    testing_support::CaseName{});

// ---- clicks ----

TEST(MainButtons, ChatButtonShowsTheChatWindowOverTheTableAndHidesItAgain)
{
    ButtonTable t;
    t.Click(t.f.AnNiu[1]);
    ASSERT_TRUE(t.c.Talk->Visible());
    // All in screen pixels: the window's place, the table's, shares of its size.
    const QRect table = t.f.pic1->geometry();
    EXPECT_EQ(t.c.Talk->pos(), QPoint(t.f.x() + table.x() + static_cast<int>(0.3 * table.width()),
                                      t.f.y() + table.y() + static_cast<int>(0.66 * table.height())));
    t.Click(t.f.AnNiu[1]);
    EXPECT_FALSE(t.c.Talk->Visible());
}

TEST(MainButtons, SettingsButtonOpensTheSettingsWindowNearTheTablesCorner)
{
    ButtonTable t;
    // Plugin state 1 makes the click also send "setbankstate" to the plugin, counted below.
    t.c.rewards.PropPluginState = 1;
    t.Click(t.f.AnNiu[3]);
    ASSERT_TRUE(t.settings.Visible());
    const QRect table = t.f.pic1->geometry();
    // The window sits 1.1 × 220 = 242 px left of the table's right edge and 1.35 × 330 = 445.5 px
    // above its bottom edge, truncated to an int.
    EXPECT_EQ(t.settings.pos(), QPoint(static_cast<int>(t.f.x() + table.x() + table.width() - 1.1 * 220),
                                       static_cast<int>(t.f.y() + table.y() + table.height() - 1.35 * 330)));
    EXPECT_EQ(t.plugin->Count(QStringLiteral("setbankstate")), 1);
    t.Click(t.f.AnNiu[3]);
    EXPECT_FALSE(t.settings.Visible());
}

TEST(MainButtons, RulesButtonAlwaysLeavesTheRulesWindowShownAndCentred)
{
    ButtonTable t;
    // The rules button shows its window on each click instead of toggling it, so both clicks must
    // leave it shown and centred in a 337 × 534 box.
    for (int i = 0; i < 2; ++i) {
        t.Click(t.f.AnNiu[7]);
        ASSERT_TRUE(t.rules.Visible()) << "click " << i;
        EXPECT_EQ(t.rules.pos(), QPoint(t.f.x() + (t.f.width() - 337) / 2, t.f.y() + (t.f.height() - 534) / 2));
    }
}

TEST(MainButtons, EveryClickHidesTheMembershipWindowAndEveryOtherTheRulesWindow)
{
    // Each of the nine buttons runs on a fresh table, with the rules and membership windows shown
    // beforehand.
    for (int button = 0; button < 9; ++button) {
        ButtonTable t;
        t.rules.Show();
        QWidget& vip = services::VipWindow(t.c);
        vip.show();
        t.Click(t.f.AnNiu[button]);
        // Only button 7, the rules button, leaves the rules window up.
        EXPECT_EQ(t.rules.Visible(), button == 7) << "button " << button;
        EXPECT_FALSE(vip.isVisible()) << "button " << button;
    }
}

TEST(MainButtons, ScoreAndHistoryButtonsShowOneResultWindowAtATime)
{
    ButtonTable t;
    t.c.rewards.PropPluginState = 1;
    t.Click(t.f.AnNiu[5]);
    EXPECT_TRUE(t.c.Score->Visible());
    EXPECT_FALSE(t.c.Hero->Visible());
    t.Click(t.f.AnNiu[6]);
    EXPECT_TRUE(t.c.Hero->Visible());
    EXPECT_FALSE(t.c.Score->Visible());
    t.Click(t.f.AnNiu[6]);
    EXPECT_FALSE(t.c.Hero->Visible());
    // One plugin call for each of the three clicks, with plugin state 1.
    EXPECT_EQ(t.plugin->Count(QStringLiteral("setbankstate")), 3);
}

TEST(MainButtons, ExitButtonOpensAndClosesTheExitDialog)
{
    ButtonTable t;
    t.c.Score->Show();
    // An `InGame` value of -1 makes the exit dialog show its warning label about losing points.
    t.c.game.InGame = -1;
    t.Click(t.f.AnNiu[8]);
    ASSERT_TRUE(t.c.frmExit->Visible());
    // Opening the exit dialog hides the score sheet.
    EXPECT_FALSE(t.c.Score->Visible());
    EXPECT_TRUE(t.c.frmExit->Label2.Visible);
    EXPECT_EQ(t.c.frmExit->Label2.Caption, QStringLiteral("游戏正在进行，逃跑会扣分！"));
    t.Click(t.f.AnNiu[8]);
    EXPECT_FALSE(t.c.frmExit->Visible());
}

TEST(MainButtons, TitleBarPicturesActAsTheExitAndMinimiseButtons)
{
    ButtonTable t;
    // The title bar's close picture must have a click handler attached; it is called directly
    // below.
    ASSERT_TRUE(t.f.Imgclose[0].Click);
    t.f.Imgclose[0].Click();
    EXPECT_TRUE(t.c.frmExit->Visible());
    t.rules.Show();
    t.f.ImgMin[0].Click();
    EXPECT_FALSE(t.rules.Visible());
    EXPECT_TRUE(t.f.isMinimized());
}

TEST(MainButtons, MinimiseButtonHidesTheSideWindowsAndRunsTheBossKey)
{
    ButtonTable t;
    t.c.rewards.PropPluginState = 1;
    // Every side window is shown first, so the minimise click must hide each one.
    const std::initializer_list<QWidget*> side{t.c.Talk.get(), t.c.Score.get(), t.c.Hero.get(), t.c.huifu.get(),
                                               &t.settings,      &t.rules,        t.c.frmBiaoqing.get()};
    for (QWidget* w : side)
        w->show();
    // The report button of a hand with an offer goes too.
    t.f.cmdImpeach.SetVisible(true);
    t.f.cmdImpeach.Enabled = true;
    t.Click(t.f.AnNiu[4]);
    EXPECT_TRUE(t.f.isMinimized());
    for (QWidget* w : side)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(t.f.cmdImpeach.Visible);
    EXPECT_FALSE(t.f.cmdImpeach.Enabled);
    // The F1 flag is set to -1 by the minimise click, while `CountdownStart` keeps its value of 8.
    EXPECT_EQ(t.c.game.F1Minimized, -1);
    EXPECT_EQ(t.c.game.CountdownStart, 8) << "the window's own F1 leaves the countdown";
    // The plugin receives exactly one key call, and the lobby link exactly one minimise command.
    EXPECT_EQ(t.plugin->calls, QStringList{QStringLiteral("SetKeyDown(112)")});
    EXPECT_EQ(t.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScMinimize});
}

// ---- the chat line (button 0) ----

struct SendCase {
    const char* name;
    int16_t inputEnabled;
    const char* prefix; // the whisper prefix
    const char* box;    // the chat box's text
    bool sends;
    const char* line; // what goes out
    // A plain line carries 0 in word 1 and a whisper carries the seat.
    int whisperSeat;  // Data(1) of the frame
};

class SendButton : public testing::TestWithParam<SendCase> {};

TEST_P(SendButton, SendsTheChatLineOrLeavesTheBoxAlone)
{
    const SendCase& k = GetParam();
    ButtonTable t;
    // Drops any frames sent while the table was being set up.
    t.TakeSent();
    t.c.game.InputEnabled = k.inputEnabled;
    t.c.game.UserInfos[0].Nickname = QStringLiteral("阿明");
    t.c.chat.WhisperPrefix = QString::fromUtf8(k.prefix);
    // The whisper seat is set to 4 for every case; only a line that begins with the prefix carries
    // it.
    t.c.chat.WhisperSeat = 4;
    t.f.Chat->SetText(QString::fromUtf8(k.box));
    t.Click(t.f.AnNiu[0]);
    const auto sent = t.TakeSent();
    if (!k.sends) {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(t.f.Chat->Text(), QString::fromUtf8(k.box));
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    // Byte 3 of the frame holds its kind, and 19 is the chat line.
    EXPECT_EQ(sent[0][3], 19);
    EXPECT_EQ(WordOf(sent[0], 1), k.whisperSeat);
    // The line is read as GBK from byte 16 on, over 200 bytes. A plain line is the nickname
    // followed by "说道: " and the text. In a whisper, the prefix's first character is replaced by
    // the nickname.
    EXPECT_EQ(platform::gbk::Decode(sent[0].data() + 16, 200), QString::fromUtf8(k.line));
    EXPECT_TRUE(t.f.Chat->Text().isEmpty());
    EXPECT_TRUE(t.c.chat.WhisperPrefix.isEmpty());
    EXPECT_EQ(t.c.chat.WhisperSeat, 4) << "the whisper seat is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendButton,
    testing::Values(SendCase{"Plain", -1, "", "你好", true, "阿明说道: 你好", 0},
                    SendCase{"Whisper", -1, "你对小红说: ", "你对小红说: 快点", true, "阿明对小红说: 快点", 4},
                    SendCase{"EmptyBox", -1, "", "", false, "", 0},
                    SendCase{"OnlyThePrefix", -1, "你对小红说:", "  你对小红说:  ", false, "", 0},
                    SendCase{"InputNotEnabled", 0, "", "你好", false, "", 0}),
    [](const testing::TestParamInfo<SendCase>& i) { return std::string(i.param.name); });

// ---- the start button ----

TEST(StartButton, ReadiesOnceAndTakesTheContinueLook)
{
    ButtonTable t;
    t.TakeSent();
    // These three flags describe a table after a hand. The click clears `HoverEnabled` and
    // `ChipRefreshDue` once the ready command goes out.
    t.c.game.HoverEnabled = -1;
    t.c.game.TableCleared = -1;
    t.c.game.ChipRefreshDue = -1;
    // The ready command waits on this task instead of going out with the click.
    t.c.core.SchedReady.Start();
    t.Click(t.f.AnNiu[2]);
    EXPECT_TRUE(t.TakeSent().empty()) << "the ready command follows the rewards of the hand";
    // With no reward of the hand pending it goes out two seconds later.
    t.t.clock.Advance(2000);
    core::TimerBong_Timer(t.c);
    auto sent = t.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 16);
    // Byte 6 holds the local seat's bit, and word 3 holds 1.
    EXPECT_EQ(sent[0][6], t.SeatBitOf(0));
    EXPECT_EQ(WordOf(sent[0], 3), 1);
    EXPECT_EQ(t.c.game.AnNiuPressed[2], -1);
    EXPECT_EQ(t.c.game.HoverEnabled, 0);
    // The start button now shows entry 6, the look it has after being used in the hover cases.
    EXPECT_EQ(t.f.AnNiu[2].PictureId(), Gif(t.c, 6));
    EXPECT_TRUE(t.f.OK[0].Visible);
    EXPECT_FALSE(t.c.core.SchedReady.On);
    EXPECT_EQ(t.c.game.ChipRefreshDue, 0);

    t.c.Score->Show();
    // The hand is not over yet, so the second click only hides the score sheet.
    t.Click(t.f.AnNiu[2]);
    EXPECT_TRUE(t.TakeSent().empty()) << "a second click before the hand ends sends nothing";
    EXPECT_FALSE(t.c.Score->Visible());
}

TEST(StartButton, AfterTheGameEndedLeadsBackToTheLobby)
{
    // Runs once with a lobby present and once without.
    for (bool lobbyThere : {true, false}) {
        ButtonTable t;
        t.TakeSent();
        t.c.core.LeaveAfterHand = true;
        t.t.lobby.exists = lobbyThere;
        t.Click(t.f.AnNiu[2]);
        EXPECT_TRUE(t.TakeSent().empty()) << "no ready and no leave frame";
        // The connection is closed before either way out of the table.
        EXPECT_EQ(t.t.tcp.state, platform::TcpLink::Closed) << "the session is closed first";
        if (lobbyThere) {
            EXPECT_EQ(t.t.process.calls, 0);
            EXPECT_TRUE(t.f.isMinimized());
            EXPECT_EQ(t.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
        } else {
            // With no lobby, one call to the process ends the client, and no lobby command is
            // sent.
            EXPECT_EQ(t.t.process.calls, 1) << "the client ends at once";
            EXPECT_TRUE(t.t.lobby.commands.empty());
        }
    }
}

// Without stand-ins the buttons open the client's own settings and rules
// windows, loaded on their first showing.
TEST(MainButtons, SettingsAndRulesButtonsOpenTheClientsOwnWindows)
{
    ButtonTable t;
    // The settings window is loaded the first time it is shown.
    t.Click(t.f.AnNiu[3]);
    EXPECT_TRUE(t.c.VosSet->isVisible());
    EXPECT_TRUE(t.c.VosSet->Loaded());
    t.Click(t.f.AnNiu[7]);
    EXPECT_TRUE(t.c.FrmRule->isVisible());
}
