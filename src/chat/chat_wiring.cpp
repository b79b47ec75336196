/*
 * Connects the chat's handlers to the table window at once, and to the history, quick-phrase and
 * emoticon windows through OnMade callbacks. Events that the widgets offer no signal for (focus,
 * key press, mouse release and move) are caught by EventTap filters, while platform controls get
 * lambdas in their Click, MouseMove and MouseLeave members. Every lambda holds the Context by
 * reference, so the Context must outlive all of these widgets.
 */
#include "chat/context.h"
#include "chat/chat_box.h"
#include "chat/emoticon_picker.h"
#include "chat/huifu_form.h"
#include "chat/seat_handlers.h"
#include "chat/talk_form.h"
#include "window/key_codes.h"
#include "window/main_form.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

namespace chat {

namespace {

// Calls a handler for events of one type on the watched widget; the event
// goes on to the widget as usual.
class EventTap : public QObject {
public:
    // The tap is a child of the watched widget, so Qt deletes it with that widget; callers can
    // drop the pointer that new returns.
    EventTap(QWidget* watched, QEvent::Type type, std::function<void(QEvent&)> handler)
        : QObject(watched), type_(type), handler_(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_)
            handler_(*event);
        // Returning false passes the event on, so the widget still reacts: a key pressed in the
        // talk window's text box is both reported and typed.
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void(QEvent&)> handler_;
};

// A left click released over the widget.
void OnClick(QWidget* w, std::function<void()> handler)
{
    // Checking the release point against the widget's own rect means a press inside that is
    // dragged out before release is not a click. QMouseEvent positions are in the receiving
    // widget's coordinates, which matches rect().
    new EventTap(w, QEvent::MouseButtonRelease, [w, handler = std::move(handler)](QEvent& e) {
        const auto& m = static_cast<QMouseEvent&>(e);
        if (m.button() == Qt::LeftButton && w->rect().contains(m.position().toPoint()))
            handler();
    });
}

// Adapts a handler with no arguments to the platform's mouse-handler signature by dropping all
// four arguments.
platform::MouseHandler Moves(std::function<void()> handler)
{
    return [handler = std::move(handler)](int16_t, int16_t, float, float) { handler(); };
}

void WireTableWindow(Context& c)
{
    window::MainForm& f = *c.MainForm;
    // textChanged is also emitted for text set from code, so Chat_Change runs after SetText calls
    // as well as after typing.
    QObject::connect(f.Chat, &QLineEdit::textChanged, f.Chat, [&c] { Chat_Change(c); });
    new EventTap(f.Chat, QEvent::FocusIn, [&c](QEvent&) { Chat_GotFocus(c); });
    new EventTap(f.Chat, QEvent::FocusOut, [&c](QEvent&) { Chat_LostFocus(c); });
    QObject::connect(f.TimerChat, &QTimer::timeout, f.TimerChat, [&c] { TimerChat_Timer(c); });
    f.Lbchat.Click = [&c] { Lbchat_Click(c); };
    // Both system message lists are tapped on their viewport, the child that receives a scroll
    // area's mouse events, and report index 0 or 1.
    for (int i = 0; i < 2; ++i) {
        platform::ListBox* box = f.Sysmsg[static_cast<std::size_t>(i)];
        OnClick(box->viewport(), [&c, i] { Sysmsg_Click(c, static_cast<int16_t>(i)); });
    }
    f.imgword1.Click = [&c] { imgword1_Click(c); };
    f.imgword1.MouseMove = Moves([&c] { imgword1_MouseMove(c); });
    f.imgword2.Click = [&c] { imgword2_Click(c); };
    f.imgword2.MouseMove = Moves([&c] { imgword2_MouseMove(c); });
    f.imgLocation.MouseMove = Moves([&c] { ChatBar_MouseMove(c); });
    // Leaving either button for anything puts its normal picture back.
    f.imgword1.MouseLeave = f.imgword2.MouseLeave = [&c] { ChatBar_MouseMove(c); };
    // The seats: a click on an avatar starts a whisper (the player card
    // under the pointer is wired with the result windows).
    for (int v = 0; v < 4; ++v) {
        // Views 0 to 3 are all wired; Tou_Click itself ignores view 0.
        const auto view = static_cast<int16_t>(v);
        f.Tou[v].Click = [&c, view] { Tou_Click(c, view); };
    }
}

void WireTalk(Context& c, TalkForm& talk)
{
    talk.Label1.Click = [&c] { Talk_Label1_Click(c); };
    new EventTap(talk.Text1, QEvent::KeyPress, [&c](QEvent& e) {
        // Qt's key code is turned into the VB-style code that Talk_Text1_KeyDown expects before
        // the call.
        Talk_Text1_KeyDown(c, window::VbKeyCode(static_cast<QKeyEvent&>(e).key()));
    });
    // Load runs here, once, at the moment the talk window is made, so that it is ready before its
    // first use.
    Talk_Form_Load(c);
}

void WireHuifu(Context& c, HuifuForm& h)
{
    // Only the list number is passed; the handler reads the list's current selection, not the item
    // Qt reports.
    QObject::connect(h.List1, &QListWidget::itemDoubleClicked, h.List1, [&c] { huifu_List_DblClick(c, 1); });
    QObject::connect(h.List2, &QListWidget::itemDoubleClicked, h.List2, [&c] { huifu_List_DblClick(c, 2); });
    h.Picture1.Click = [&c] { huifu_Picture_Click(c, 1); };
    h.Picture2.Click = [&c] { huifu_Picture_Click(c, 2); };
    h.Picture1.MouseMove = Moves([&c] { huifu_Picture_MouseMove(c, 1); });
    h.Picture2.MouseMove = Moves([&c] { huifu_Picture_MouseMove(c, 2); });
    h.Label1.Click = [&c] { c.huifu.HideIfMade(); };
}

void WireBiaoqing(Context& c, BiaoqingForm& b)
{
    b.Cmd_Dnp.Click = [&c] { frmBiaoqing_Cmd_Dnp_Click(c); };
    b.Cmd_Dpp.Click = [&c] { frmBiaoqing_Cmd_Dpp_Click(c); };
    b.Cmd_Dnp.MouseMove = Moves([&c] { frmBiaoqing_Cmd_Dnp_MouseMove(c); });
    b.Cmd_Dpp.MouseMove = Moves([&c] { frmBiaoqing_Cmd_Dpp_MouseMove(c); });
    b.Cmd_Dnp.MouseLeave = b.Cmd_Dpp.MouseLeave = [&c] { frmBiaoqing_Pic_dynamicBQ_MouseMove(c); };
    b.Img_dd.Click = [&c] { frmBiaoqing_Img_dd_Click(c); };
    platform::PictureBox* page = b.Pic_dynamicBQ;
    // Moves over the page itself, and not over one of its child controls, restore the page
    // buttons' normal pictures.
    new EventTap(page, QEvent::MouseMove, [&c, page](QEvent& e) {
        const QPointF at = static_cast<QMouseEvent&>(e).position();
        if (!page->ControlAt(static_cast<float>(at.x()), static_cast<float>(at.y())))
            frmBiaoqing_Pic_dynamicBQ_MouseMove(c);
    });
    // The animated control raises no click of its own: the cell's mouse
    // release is taken as one.
    for (int i = 0; i < static_cast<int>(b.ucAni_DBQ.size()); ++i)
        OnClick(b.ucAni_DBQ[static_cast<std::size_t>(i)], [&c, i] { frmBiaoqing_ucAni_DBQ_Click(c, i); });
}

} // namespace

// Call once: each call adds another set of signal connections and event taps, so those handlers
// would then run more than once per event.
void WireChat(Context& c)
{
    WireTableWindow(c);
    c.Talk.OnMade([&c](TalkForm& talk) { WireTalk(c, talk); });
    c.huifu.OnMade([&c](HuifuForm& h) { WireHuifu(c, h); });
    c.frmBiaoqing.OnMade([&c](BiaoqingForm& b) { WireBiaoqing(c, b); });
}

} // namespace chat
