#include "input/hot_keys.h"

#include "input/context.h"
#include "chat/chat_box.h"
#include "chat/emoticon_picker.h"
#include "chat/huifu_form.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "session/boss_key.h"
#include "session/leaving.h"
#include "results/result_forms.h"
#include "services/web_links.h"
#include "input/main_buttons.h"
#include "platform/controls.h"
#include "window/main_form.h"
#include "window/settings_form.h"
#include "rewards/chip_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace input {

namespace {

void Hide(QWidget* w)
{
    if (w && !w->isHidden())
        w->hide();
}

void PluginKey(Context& c, int16_t keyCode)
{
    // The plug-in's failure does not stop the key.
    c.rewards.Call([keyCode](platform::PropPlugin& plugin) { plugin.SetKeyDown(keyCode); },
                   state::PluginFailure::Contain);
}

bool IsPluginKey(int16_t keyCode) { return keyCode >= window::kKeyF1 && keyCode <= window::kKeyF6; }

// The character a key types, as the chat box's key handler takes it: 13
// for Enter, 8 for Backspace, 0 for a key that types nothing.
int16_t KeyAscii(const QKeyEvent& e)
{
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)
        return 13;
    if (e.key() == Qt::Key_Backspace)
        return 8;
    const QString text = e.text();
    return text.isEmpty() ? 0 : static_cast<int16_t>(text.at(0).unicode());
}

// Every key press of the table window passes here once, whichever control
// has the focus: the window's own handler first (key preview), then the
// handler of the control, then the control itself. The event is not
// handed on to the control's parents, so no handler hears a key twice.
class KeyRouter : public QObject {
public:
    KeyRouter(Context& c, QObject* parent) : QObject(parent), c_(c) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        window::MainForm& f = *c_.MainForm;
        if (w->window() != &f)
            return false;
        auto* e = static_cast<QKeyEvent*>(event);
        const int16_t key = window::VbKeyCode(e->key());
        const int16_t shift = platform::ShiftOf(e->modifiers());
        int sysmsg = -1;
        for (int i = 0; i < 2; ++i) {
            QWidget* list = f.Sysmsg[static_cast<std::size_t>(i)];
            if (w == list || list->isAncestorOf(w))
                sysmsg = i;
        }
        const bool chat = w == f.Chat;
        c_.window.ChatHasFocus = chat ? -1 : 0;
        if (c_.window.KeyPreview)
            keys::Form_KeyDown(c_, key, shift);
        if (chat) {
            keys::Chat_KeyDown(c_, key, shift);
            // Enter is used up by the chat: the box never sees it.
            if (chat::Chat_KeyPress(c_, KeyAscii(*e))) {
                event->accept();
                return true;
            }
        } else if (sysmsg >= 0)
            keys::Sysmsg_KeyDown(c_, static_cast<int16_t>(sysmsg), key, shift);
        else if (!rewards::ControlKeyDown(c_, w, key))
            keys::pic1_KeyDown(c_, key, shift);
        static_cast<QObject*>(w)->event(event);
        // Accepted, so that the application does not hand it to the parents.
        event->accept();
        return true;
    }

private:
    Context& c_;
};

// A press anywhere on the table picture, its graphic controls included,
// gives the table the focus, so that the keys that follow reach its key
// handler; a left click on the bare table (pressed and released where no
// graphic control lies) hides the side windows.
class TableClicks : public QObject {
public:
    TableClicks(Context& c, QObject* parent) : QObject(parent), c_(c) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type first: the table window may be half destroyed when its
        // last events pass here.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return false;
        window::MainForm& f = *c_.MainForm;
        if (watched != parent())
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        const QPointF pos = e->position();
        const bool bare = !f.pic1->ControlAt(static_cast<float>(pos.x()), static_cast<float>(pos.y())) &&
                          f.pic1->rect().contains(pos.toPoint());
        if (event->type() == QEvent::MouseButtonPress)
            f.pic1->setFocus(Qt::MouseFocusReason);
        if (e->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = bare;
        } else {
            const bool click = pressed_ && bare;
            pressed_ = false;
            if (click)
                keys::pic1_Click(c_);
        }
        return false;
    }

private:
    Context& c_;
    bool pressed_ = false;
};

} // namespace

namespace keys {

void Form_KeyDown(Context& c, int16_t keyCode, int16_t)
{
    if (IsPluginKey(keyCode) && (keyCode == window::kKeyF1 || !c.window.ChatHasFocus))
        PluginKey(c, keyCode);
    if (keyCode == window::kKeyF1)
        session::BossKey(c, session::kFormF1);
}

void Chat_KeyDown(Context& c, int16_t keyCode, int16_t)
{
    if (IsPluginKey(keyCode))
        PluginKey(c, keyCode);
    if (keyCode == window::kKeyF1)
        session::BossKey(c, session::kChatF1);
}

void Sysmsg_KeyDown(Context& c, int16_t, int16_t keyCode, int16_t)
{
    if (keyCode == window::kKeyF1)
        session::BossKey(c, session::kSysmsgF1);
}

void pic1_KeyDown(Context& c, int16_t keyCode, int16_t)
{
    window::MainForm& f = *c.MainForm;
    if (keyCode == window::kKeyEsc) {
        c.rewards.Call([](platform::PropPlugin& plugin) { plugin.setbankstate(2); }, state::PluginFailure::Contain);
        const rewards::BetsState& bets = c.rewards.Bets;
        Hide(f.Pic_matchDetail);
        Hide(f.Pic_sortDetail);
        Hide(bets.Pic_buy);
        // An open bet panel or prize list takes the key: it closes, and
        // the exit dialog stays as it is.
        for (QWidget* panel : {static_cast<QWidget*>(bets.Pic_chipinfo), static_cast<QWidget*>(bets.Pic_prizesort)}) {
            if (panel && !panel->isHidden()) {
                panel->hide();
                return;
            }
        }
        // Hides the dialog when it is shown, else shows it, leaving the
        // result windows as they are.
        session::OpenExitWindow(c, false);
        return;
    }
    if (keyCode == window::kKeyF1) {
        session::TableF1(c);
        return;
    }
    std::array<int16_t, 2>& latch = c.window.KeyLatch;
    if (keyCode == window::kKeyAlt) {
        latch[0] = 1;
    } else if (keyCode == window::kKeyC) {
        latch[1] = 1;
    } else {
        latch = {0, 0};
    }
    if (latch[0] == 1 && latch[1] == 1) {
        latch = {0, 0};
        PlaceTalkWindow(c);
        c.Talk->Show();
        c.Talk->raise();
    }
    f.Chat->setFocus();
}

void pic1_Click(Context& c)
{
    for (QWidget* w : {static_cast<QWidget*>(c.Talk.IfMade()), static_cast<QWidget*>(c.huifu.IfMade()),
                       static_cast<QWidget*>(c.Score.IfMade()), static_cast<QWidget*>(c.Hero.IfMade()),
                       static_cast<QWidget*>(window::MadeSettingsWindow(c)), static_cast<QWidget*>(c.frmExit.IfMade()),
                       static_cast<QWidget*>(window::MadeRuleWindow(c)), static_cast<QWidget*>(c.frmBiaoqing.IfMade()),
                       static_cast<QWidget*>(c.services.FrmVip.data())})
        Hide(w);
    Hide(c.rewards.Bets.Pic_prizesort);
    Hide(c.rewards.Bets.Pic_chipinfo);
}

void WireHotKeys(Context& c)
{
    window::MainForm& f = *c.MainForm;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new KeyRouter(c, &f));
    f.pic1->installEventFilter(new TableClicks(c, f.pic1));
}

} // namespace keys

} // namespace input
