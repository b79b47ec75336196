/*
 * Handles the table window's nine main buttons (clicks, hover pictures, tooltips), the pointer
 * moving over the bare table, and the tooltips of the dice and wealth multipliers. WireMainButtons
 * must run once to connect the controls to these handlers. Each button's hover state lives in
 * c.window.AnNiuHoverShown, and its pictures come from c.game.PicIds.AnNiuPicIds at the entries
 * that AnNiuNormalEntry and AnNiuHoverEntry pick. A move over the bare table reaches
 * pic1_MouseMove through BareTableMoves, which resets every hovered button, lowers a raised hand
 * tile and closes hover-only windows.
 */
#include "input/main_buttons.h"

#include "input/context.h"
#include "chat/chat_box.h"
#include "chat/emoticon_picker.h"
#include "chat/huifu_form.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "core/messages.h"
#include "session/session.h"
#include "session/table_reset.h"
#include "platform/lobby_link.h"
#include "platform/process.h"
#include "protocol/kinds.h"
#include "results/result_forms.h"
#include "rewards/bets.h"
#include "rewards/jade.h"
#include "rewards/prop_round.h"
#include "services/web_links.h"
#include "input/hot_keys.h"
#include "window/main_form.h"
#include "window/pictures.h"
#include "window/seat_change.h"
#include "window/settings_form.h"
#include "rewards/reward_ticks.h"
#include "session/leaving.h"

#include <QEvent>
#include <QMouseEvent>

namespace input {

namespace {

// The count of AnNiu indices. Valid bounds every handler by it, and the loops in pic1_MouseMove
// and WireMainButtons cover indices 0 to 8.
constexpr int kButtons = 9;

bool Valid(int index) { return index >= 0 && index < kButtons; }

// Before the first round, while hover is still enabled, the start button uses entry 4 rather than
// 6. Start clears HoverEnabled, so from then on it always uses 6.
bool StartLook(const Context& c) { return c.game.RoundNo < 1 && c.game.HoverEnabled != 0; }

// `entry` indexes AnNiuPicIds, and the resource id found there is loaded as a GIF into `control`.
void Load(Context& c, int entry, platform::HasPicture& control)
{
    window::LoadGifResource(c.game.PicIds.AnNiuPicIds[static_cast<std::size_t>(entry)], QStringLiteral("GIF"), control);
}

// The plug-in closes its bank panel.
void SetBankState(Context& c)
{
    c.rewards.Call([](platform::PropPlugin& plugin) { plugin.setbankstate(2); }, state::PluginFailure::Contain);
}

void HideIfShown(platform::Form* f)
{
    if (f && f->Visible())
        f->Hide();
}

// Shows the window when hidden, hides it when shown; true when it was shown.
bool Toggle(platform::Form& f)
{
    if (f.Visible()) {
        f.Hide();
        return false;
    }
    f.Show();
    f.raise();
    return true;
}

// Steps C: ready for the next hand, or back to the lobby when the game at
// this table cannot go on.
void Start(Context& c)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    c.Hero.HideIfMade();
    c.Score.HideIfMade();
    HideIfShown(window::MadeRuleWindow(c));
    // Once a leave is pending, the ready click leaves instead of readying, and none of the ready
    // steps below run.
    if (c.core.LeaveAfterHand) {
        // At no table there is no table to leave.
        if (c.core.TableLeft)
            return;
        // Back to the lobby, as every way back goes: the reconnect of this
        // table ends, and the session ends before anything else happens (the
        // connection is closed, so no frame is left half sent).
        const bool keptBefore = c.core.ConnectKept;
        // ConnectKept is read before Leaving runs, so TellLobbyLeft gets the value from before the
        // session ended.
        session::Leaving(c, [&c, keptBefore] {
            c.game.TableCleared = 0;
            session::ResetForLobby(c, true);
            session::TellLobbyLeft(c, keptBefore);
        });
        return;
    }
    if (g.AnNiuPressed[2])
        return;
    g.HoverEnabled = 0;
    Load(c, 6, f.AnNiu[AnNiuStart]);
    f.OK[0].SetVisible(true);
    f.OK[0].ZOrder(0);
    c.core.SchedReady.Stop();
    f.Time_Img.SetVisible(false);
    f.Number.SetVisible(false);
    g.AnNiuPressed[2] = -1;
    // The table is cleared only when nothing has cleared it yet.
    if (g.TableCleared == 0)
        session::ClearTable(c);
    rewards::RefreshChipBoxAtReady(c);
    rewards::SkipRewardRolls(c);
    window::StartDueSeatChangeShow(c);
    f.cmdImpeach.SetVisible(false);
    f.cmdImpeach.Enabled = false;
}

// Steps E: the table goes, the side windows with it, then the boss key.
void Minimise(Context& c)
{
    // The table is minimised first. The F1 sent at the end then goes through Form_KeyDown as a
    // real F1 would, reaching both the plug-in and the boss key.
    c.MainForm->showMinimized();
    c.Hero.HideIfMade();
    c.Score.HideIfMade();
    c.Talk.HideIfMade();
    HideIfShown(window::MadeSettingsWindow(c));
    c.huifu.HideIfMade();
    HideIfShown(window::MadeRuleWindow(c));
    c.frmBiaoqing.HideIfMade();
    // The report button goes with the table; the next discard of a hand
    // with an offer shows it again.
    c.MainForm->cmdImpeach.SetVisible(false);
    c.MainForm->cmdImpeach.Enabled = false;
    keys::Form_KeyDown(c, window::kKeyF1, 0);
}

void OpenSettings(Context& c)
{
    platform::Form* set = window::SettingsWindow(c);
    if (set && Toggle(*set)) {
        // Near the table's lower right corner, in screen pixels.
        const window::MainForm& f = *c.MainForm;
        // The table picture's geometry is relative to the form, and adding the form's position
        // gives screen coordinates. For example, with an origin x of 100, a table at x 0 with
        // width 800, and a set width of 200, left is 100 + 800 − 220 = 680. The move happens only
        // when Toggle has just shown the window.
        const QRect table = f.pic1->geometry();
        const QPoint origin = f.pos();
        set->move(static_cast<int>(origin.x() + table.x() + table.width() - 1.1 * set->width()),
                  static_cast<int>(origin.y() + table.y() + table.height() - 1.35 * set->height()));
    }
    SetBankState(c);
}

void OpenRules(Context& c)
{
    platform::Form* rules = window::RuleWindow(c);
    if (rules) {
        // Hiding first and then showing keeps a rules window that is already open shown and raises
        // it, instead of toggling it away.
        rules->Hide();
        rules->Show();
        rules->raise();
    }
    SetBankState(c);
    if (rules) {
        const window::MainForm& f = *c.MainForm;
        // Centres the window on the table window: with a form width of 800 and a rules width of
        // 400, the offset is 200.
        rules->move(f.x() + (f.width() - rules->width()) / 2, f.y() + (f.height() - rules->height()) / 2);
    }
}

void SetImagePicture(platform::Image& control, int gif)
{
    // While Tag is "0" the picture is not reloaded, so repeated mouse moves load it only once
    // until something changes Tag.
    if (control.Tag == QStringLiteral("0"))
        return;
    control.Tag = QStringLiteral("0");
    window::LoadGifResource(gif, QStringLiteral("GIF"), control);
}

// The raised hand tile the pointer is not over goes back down.
void LowerRaisedTile(Context& c, float x, float y)
{
    GameState& g = c.game;
    if (!g.AnNiuPressed[2] || g.WatchMode)
        return;
    table::PlayerRecord& p = g.Players[0];
    window::MainForm& f = *c.MainForm;
    // Clamps the model's HandCount so the last slot index is at most 17. For example, HandFirst 5
    // with HandCount 14 gives a last index of 18, so the count becomes 13.
    if (p.HandFirst + p.HandCount - 1 > 17)
        p.HandCount = static_cast<int16_t>(18 - p.HandFirst);
    const int first = std::max<int>(p.HandFirst, 0);
    const int end = std::min<int>(p.HandFirst + p.HandCount, static_cast<int>(p.Slots.size()));
    const float handY = p.HandY;
    for (int i = first; i < end; ++i) {
        const int image = p.Slots[static_cast<std::size_t>(i)].Image;
        if (image < 0 || image >= f.MJ_Image.Count())
            continue;
        platform::Image& tile = f.MJ_Image[image];
        if (tile.Top != handY - 10)
            continue;
        // The box reaches 10 pixels below the raised tile, covering the gap down to where it lies
        // when lowered, so the pointer in that gap keeps it raised.
        const bool inside = tile.Left < x && x < tile.Left + tile.Width && tile.Top < y && y < tile.Top + tile.Height + 10;
        if (inside)
            continue;
        // Only the first raised tile found outside the pointer is lowered; the loop stops there.
        tile.Move(tile.Left, handY);
        return;
    }
}

// Mouse moves over the bare table picture, where no graphic control lies.
class BareTableMoves : public QObject {
public:
    BareTableMoves(Context& c, QObject* parent) : QObject(parent), c_(c) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove || watched != c_.MainForm->pic1)
            return false;
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        const auto x = static_cast<float>(pos.x());
        const auto y = static_cast<float>(pos.y());
        // A null ControlAt means no graphic control lies under the pointer. The filter always
        // returns false, so the table still receives the event.
        if (!c_.MainForm->pic1->ControlAt(x, y))
            pic1_MouseMove(c_, x, y);
        return false;
    }

private:
    Context& c_;
};

} // namespace

int AnNiuNormalEntry(const Context& c, int index)
{
    // Each button owns a pair of entries, with the hover entry one above the normal one. Buttons
    // after Start are shifted up by two entries.
    if (index == AnNiuStart)
        return StartLook(c) ? 4 : 6;
    return index < AnNiuStart ? 2 * index : 2 * index + 2;
}

int AnNiuHoverEntry(const Context& c, int index) { return AnNiuNormalEntry(c, index) + 1; }

QString AnNiuToolTip(int index)
{
    switch (index) {
    case AnNiuSend:
        return QStringLiteral("发送信息，快捷键为回车键");
    case AnNiuChat:
        return QStringLiteral("点击打开聊天窗口");
    case AnNiuStart:
        return QStringLiteral("点击开始新一局游戏");
    case AnNiuSettings:
        return QStringLiteral("游戏的基本设置");
    case AnNiuMinimise:
        return QStringLiteral("最小化窗口，快捷键为F1");
    case AnNiuScore:
        return QStringLiteral("可以查看当前牌局详细结果");
    case AnNiuHistory:
        return QStringLiteral("可以查看本次游戏的所有牌局详细结果");
    case AnNiuRules:
        return QStringLiteral("点击这里了解游戏规则");
    case AnNiuExit:
        return QStringLiteral("退出游戏");
    default:
        return QString();
    }
}

void PlaceTalkWindow(Context& c)
{
    const window::MainForm& f = *c.MainForm;
    const QRect table = f.pic1->geometry();
    double left = f.x() + table.x() + 0.3 * table.width();
    double top = f.y() + table.y() + 0.66 * table.height();
    // On a table drawn smaller than full size, the place is taken from fractions of the whole form
    // instead of the table picture.
    if (c.game.ScaleY < 1.0f) {
        left = f.x() + table.x() + 0.27 * f.width();
        top = f.y() + table.y() + 0.6 * f.height();
    }
    c.Talk->move(static_cast<int>(left), static_cast<int>(top));
}

void AnNiu_Click(Context& c, int16_t index)
{
    if (!Valid(index))
        return;
    HideIfShown(window::MadeRuleWindow(c));
    // Any valid button click also hides the VIP window.
    if (QWidget* vip = c.services.FrmVip.data(); vip && vip->isVisible())
        vip->hide();
    switch (index) {
    case AnNiuSend:
        if (c.game.InputEnabled)
            chat::SendTypedLine(c);
        break;
    case AnNiuChat:
        // IfMade is asked first, so a window that was never made counts as hidden and goes to the
        // show branch.
        if (c.Talk.IfMade() && c.Talk->Visible()) {
            c.Talk.HideIfMade();
        } else {
            PlaceTalkWindow(c);
            c.Talk->Show();
            c.Talk->raise();
        }
        break;
    case AnNiuStart:
        Start(c);
        break;
    case AnNiuSettings:
        OpenSettings(c);
        break;
    case AnNiuMinimise:
        Minimise(c);
        break;
    case AnNiuScore:
        // Score and history are exclusive: toggling one always hides the other, and the bank panel
        // closes as well.
        Toggle(*c.Score);
        HideIfShown(c.Hero.IfMade());
        SetBankState(c);
        break;
    case AnNiuHistory:
        Toggle(*c.Hero);
        HideIfShown(c.Score.IfMade());
        SetBankState(c);
        break;
    case AnNiuRules:
        OpenRules(c);
        break;
    case AnNiuExit:
        SetBankState(c);
        // Hides the dialog when it is shown; otherwise shows it with the
        // warning of the moment, the result windows hidden.
        session::OpenExitWindow(c);
        break;
    default:
        break;
    }
}

void AnNiu_MouseMove(Context& c, int16_t index)
{
    if (!Valid(index))
        return;
    window::MainForm& f = *c.MainForm;
    int16_t& shown = c.window.AnNiuHoverShown[static_cast<std::size_t>(index)];
    // The hover picture is loaded only on the first move after a leave, and -1 marks it as shown.
    // The tooltip is set on every move.
    if (shown == 0) {
        shown = -1;
        Load(c, AnNiuHoverEntry(c, index), f.AnNiu[index]);
    }
    f.AnNiu[index].ToolTipText = AnNiuToolTip(index);
}

void AnNiu_MouseLeave(Context& c, int16_t index)
{
    if (!Valid(index))
        return;
    int16_t& shown = c.window.AnNiuHoverShown[static_cast<std::size_t>(index)];
    // Nothing happens unless the hover picture is shown, so pic1_MouseMove's call for all nine
    // buttons reloads only the hovered ones.
    if (!shown)
        return;
    shown = 0;
    Load(c, AnNiuNormalEntry(c, index), c.MainForm->AnNiu[index]);
}

void pic1_MouseMove(Context& c, float x, float y)
{
    window::MainForm& f = *c.MainForm;
    // Picks between two resources depending on whether the match detail image is visible.
    SetImagePicture(f.ImgOpenMatchBtn, f.ImgShowMatch.Visible ? 564 : 562);
    SetImagePicture(f.ImgJadeExch, 560);
    f.ImgShowMatch.MouseOut();
    f.ImgShowSort.MouseOut();
    SetImagePicture(f.ImgJadeTask, 680);
    for (int i = 0; i < kButtons; ++i)
        AnNiu_MouseLeave(c, static_cast<int16_t>(i));
    LowerRaisedTile(c, x, y);
    HideIfShown(c.Information.IfMade());
    rewards::CloseOwnSeatVideo(c);
}

void DiceMultiplier_MouseMove(Context& c)
{
    window::MainForm& f = *c.MainForm;
    // While the multiplier is zero, the tooltips stay as they are. Otherwise the image and its
    // label both get the prefix followed by the label's caption.
    if (c.game.DiceMultiplier == 0)
        return;
    const QString tip = QStringLiteral("骰子加倍 ×") + f.lblDifen.Caption;
    f.imgBeishu.ToolTipText = tip;
    f.lblDifen.ToolTipText = tip;
}

void WealthMultiplier_MouseMove(Context& c)
{
    window::MainForm& f = *c.MainForm;
    if (c.game.WealthMultiplier == 0)
        return;
    const QString tip = QStringLiteral("财富加倍 ×") + f.lbwealth.Caption;
    f.Imgwealth.ToolTipText = tip;
    f.lbwealth.ToolTipText = tip;
}

void WireMainButtons(Context& c)
{
    window::MainForm& f = *c.MainForm;
    for (int i = 0; i < kButtons; ++i) {
        const auto index = static_cast<int16_t>(i);
        // The handlers capture the Context by reference, so it must outlive these controls.
        f.AnNiu[i].Click = [&c, index] { AnNiu_Click(c, index); };
        f.AnNiu[i].MouseMove = [&c, index](int16_t, int16_t, float, float) { AnNiu_MouseMove(c, index); };
        f.AnNiu[i].MouseLeave = [&c, index] { AnNiu_MouseLeave(c, index); };
    }
    f.ImgJadeExch.MouseLeave = [&c] { SetImagePicture(c.MainForm->ImgJadeExch, 560); };
    // The own seat's label has no leave: the video the plug-in opens over it
    // takes the pointer from the table, and the video closes only when the
    // pointer is back over the bare table (pic1_MouseMove).
    for (platform::GraphicControl* dice : std::initializer_list<platform::GraphicControl*>{&f.imgBeishu, &f.lblDifen})
        dice->MouseMove = [&c](int16_t, int16_t, float, float) { DiceMultiplier_MouseMove(c); };
    for (platform::GraphicControl* wealth : std::initializer_list<platform::GraphicControl*>{&f.Imgwealth, &f.lbwealth})
        wealth->MouseMove = [&c](int16_t, int16_t, float, float) { WealthMultiplier_MouseMove(c); };
    // The filter is parented to the table picture and is destroyed along with it.
    f.pic1->installEventFilter(new BareTableMoves(c, f.pic1));
}

} // namespace input
