/*
 * The chat-history window, with its list and a close label, placed below the middle of the table
 * window. The table's history caption and both system-message boxes show or hide it. Alt and C
 * pressed in the list close it through a two-slot latch kept in the window state.
 */
#include "chat/talk_form.h"

#include "chat/context.h"
#include "chat/huifu_form.h"
#include "window/main_form.h"

namespace chat {

namespace {

constexpr int kKeyAlt = 18;
constexpr int kKeyC = 67;
// About 78% opaque.
constexpr double kWindowAlpha = 200 / 255.0;

// Below the middle of the table: on the large layout by the table picture's
// size, on the small one by the window's size and the given shares.
void PlaceTalk(Context& c, double heightShare, double widthShare)
{
    const window::MainForm& f = *c.MainForm;
    const QRect table = f.pic1->geometry();
    // Large layout: 66% down and 30% across the table picture. With pic1 at 10, 20, 600 x 400 in a
    // window at 100, 50, the chat window goes to 290, 334.
    double top = f.y() + table.y() + table.height() * 0.66;
    double left = f.x() + table.x() + table.width() * 0.3;
    // With a layout scale below 1, placement uses the whole window's size and the caller's shares
    // instead.
    if (c.game.ScaleY < 1.0f) {
        top = f.y() + table.y() + f.height() * heightShare;
        left = f.x() + table.x() + f.width() * widthShare;
    }
    c.Talk->move(static_cast<int>(left), static_cast<int>(top));
}

void ToggleTalk(Context& c, double heightShare, double widthShare, bool hidePhrases)
{
    TalkForm& talk = *c.Talk;
    // A shown window is hidden and not moved; a hidden one is placed anew each time it opens.
    if (talk.Visible()) {
        talk.Hide();
        return;
    }
    PlaceTalk(c, heightShare, widthShare);
    if (hidePhrases)
        c.huifu.HideIfMade();
    talk.Show();
    talk.raise();
}

} // namespace

TalkForm::TalkForm(QWidget* owner)
    : platform::Form(QStringLiteral("Talk"), owner), Text1(new platform::ListBox(this, QStringLiteral("Text1")))
{
    setWindowTitle(QStringLiteral("聊天"));
    resize(300, 200);
    Text1->setGeometry(0, 18, 300, 182);
    Add(&Label1);
    Label1.Caption = QStringLiteral("关闭");
    Label1.Alignment = platform::Label::Center;
    Label1.Move(256, 1, 40, 16);
    Label1.ToolTipText = QStringLiteral("关闭聊天记录");
}

void Talk_Form_Load(Context& c)
{
    TalkForm& talk = *c.Talk;
    talk.setWindowOpacity(kWindowAlpha);
    const window::MainForm& f = *c.MainForm;
    talk.move(static_cast<int>(f.width() * 0.3), static_cast<int>(f.height() * 0.66));
}

void Talk_Label1_Click(Context& c) { c.Talk.HideIfMade(); }

void Talk_Text1_KeyDown(Context& c, int16_t keyCode)
{
    // The latch lives in the shared window state and so lasts between presses: Alt and C in either
    // order fill both slots, and any other key clears both.
    std::array<int16_t, 2>& latch = c.window.KeyLatch;
    if (keyCode == kKeyAlt)
        latch[0] = 1;
    else if (keyCode == kKeyC)
        latch[1] = 1;
    else
        latch = {0, 0};
    if (latch[0] && latch[1]) {
        // Cleared on firing, so the next close needs both keys again.
        latch = {0, 0};
        c.Talk.HideIfMade();
    }
}

void Lbchat_Click(Context& c) { ToggleTalk(c, 0.595, 0.22, true); }

// Both boxes act the same; the index is not used.
void Sysmsg_Click(Context& c, int16_t) { ToggleTalk(c, 0.6, 0.27, false); }

} // namespace chat
