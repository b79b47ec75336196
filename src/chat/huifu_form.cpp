/*
 * Runs the quick-phrase window: two phrase lists stacked in one place, filled once from chat.ini
 * and switched by two tab pictures. A double click sends the phrase's list and number as a chat
 * frame, together with a text made of the nickname and the phrase, or the whisper prefix when one
 * is armed. Also holds the table's quick-phrase button handlers, the chat-bar hover reset, and
 * PlaceBesideChatBar, which the emoticon picker uses as well.
 */
#include "chat/huifu_form.h"

#include "chat/context.h"
#include "chat/chat_box.h"
#include "chat/emoticon_picker.h"
#include "chat/talk_form.h"
#include "core/messages.h"
#include "core/ini_file.h"
#include "core/numeric.h"
#include "core/numeric.h"
#include "platform/paths.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace chat {

namespace {

constexpr int kTabPicture1 = 850;
constexpr int kTabPicture2 = 852;
constexpr int kTabHover1 = 851;
constexpr int kTabHover2 = 853;
constexpr int kPhraseButtonNormal = 664;
constexpr int kPhraseButtonHover = 666;
// Written into Data(2) for frames from list 2 only.
constexpr int16_t kList2Marker = 97;
// More phrases than any list box will be asked for; a larger "num" is read
// as this many.
constexpr int kMostPhrases = 1000;

void FillList(const core::classIniFile& ini, const QString& section, platform::ListBox& list)
{
    // "num" is read as a number and rounded, then clamped: 12.6 gives 13 phrases, -3 gives none,
    // 5000 gives 1000.
    const double num = std::nearbyint(core::LeadingNumber(ini.GetIniKey(section, QStringLiteral("num"))));
    const int count = static_cast<int>(std::clamp(num, 0.0, double(kMostPhrases)));
    for (int i = 1; i <= count; ++i)
        list.AddItem(ini.GetIniKey(section, QString::number(i)));
}

// Resets both tabs to their normal pictures and clears their hover marks.
void ShowTabs(HuifuForm& h)
{
    window::LoadGifResource(kTabPicture1, QStringLiteral("GIF"), h.Picture1);
    window::LoadGifResource(kTabPicture2, QStringLiteral("GIF"), h.Picture2);
    h.Picture1.Tag = QStringLiteral("0");
    h.Picture2.Tag = QStringLiteral("0");
}

} // namespace

HuifuForm::HuifuForm(QWidget* owner)
    : platform::Form(QStringLiteral("huifu"), owner), List1(new platform::ListBox(this, QStringLiteral("List1"))),
      List2(new platform::ListBox(this, QStringLiteral("List2")))
{
    resize(240, 200);
    Add(&Picture1);
    Add(&Picture2);
    Picture1.Move(0, 0);
    Picture2.Move(60, 0);
    // Both lists take the same rectangle below the tabs; only one is meant to be visible.
    List1->setGeometry(0, 24, 240, 176);
    List2->setGeometry(0, 24, 240, 176);
    Add(&Label1);
    Label1.Caption = QStringLiteral("关闭");
    Label1.Alignment = platform::Label::Center;
    Label1.Move(196, 3, 40, 16);
}

void huifu_Form_Load(Context& c)
{
    HuifuForm& h = *c.huifu;
    if (h.Loaded)
        return;
    h.Loaded = true;
    h.setWindowOpacity(200 / 255.0);
    core::classIniFile ini;
    ini.SetPath(c.core.AppPath, QStringLiteral("chat.ini"));
    // Without the file both lists stay empty, and Loaded is already set, so the file is not looked
    // for again.
    if (QFile::exists(platform::NativePath(ini.INIFileName()))) {
        FillList(ini, QStringLiteral("Phrase1"), *h.List1);
        FillList(ini, QStringLiteral("Phrase2"), *h.List2);
    }
    ShowTabs(h);
    h.List1->show();
    h.List2->hide();
}

QString QuickPhrase(Context& c, int list, int number)
{
    // Loading first makes sure the lists are filled. Number 3 returns entry 2; 0 or a number past
    // the count returns an empty string.
    huifu_Form_Load(c);
    const platform::ListBox& box = list == 1 ? *c.huifu->List1 : *c.huifu->List2;
    if (number < 1 || number > box.ListCount())
        return QString();
    return box.List(number - 1);
}

void huifu_List_DblClick(Context& c, int list)
{
    // A spectator says nothing in the watched player's name.
    if (c.game.InputEnabled != -1 || c.game.WatchMode)
        return;
    HuifuForm& h = *c.huifu;
    const platform::ListBox& box = list == 2 ? *h.List2 : *h.List1;
    const int index = box.ListIndex();
    // Nothing is selected, or the selection lies outside the list: no frame.
    if (box.ListCount() == 0 || index < 0 || index >= box.ListCount())
        return;
    protocol::GameCmd cmd = ChatCmd(c);
    if (list == 2)
        cmd.Data[2] = kList2Marker;
    cmd.Data[0] = list == 2 ? ModePhrase2 : ModePhrase1;
    cmd.Data[3] = static_cast<int16_t>(index + 1);
    ChatState& ch = c.chat;
    platform::TextBox& chatBox = *c.MainForm->Chat;
    const QString& nick = c.game.UserInfos[0].Nickname;
    const QString phrase = box.List(index);
    // The whisper counts only while its prefix is still in the box. The sent text drops the
    // prefix's first character and puts the nickname in front.
    if (!ch.WhisperPrefix.isEmpty() && chatBox.Text().contains(ch.WhisperPrefix)) {
        cmd.Data[1] = ch.WhisperSeat;
        c.core.ChatText = nick + ch.WhisperPrefix.mid(1) + phrase;
    } else {
        c.core.ChatText = nick + QStringLiteral("说道: ") + phrase;
    }
    // Whisper or not, the box is cleared and the whisper ends.
    chatBox.SetText(QString());
    ch.WhisperPrefix.clear();
    core::SendMsg(c, cmd);
    h.Hide();
    chatBox.setFocus();
}

void huifu_Picture_Click(Context& c, int tab)
{
    HuifuForm& h = *c.huifu;
    // Tab 2 shows list 1 and any other tab shows list 2.
    h.List1->setVisible(tab == 2);
    h.List2->setVisible(tab != 2);
    ShowTabs(h);
}

void huifu_Picture_MouseMove(Context& c, int tab)
{
    HuifuForm& h = *c.huifu;
    // The hover picture is loaded on every move, with no Tag check; ShowTabs puts the normal
    // pictures back.
    if (tab == 2)
        window::LoadGifResource(kTabHover2, QStringLiteral("GIF"), h.Picture2);
    else
        window::LoadGifResource(kTabHover1, QStringLiteral("GIF"), h.Picture1);
}

void imgword2_Click(Context& c)
{
    c.Talk.HideIfMade();
    c.frmBiaoqing.HideIfMade();
    huifu_Form_Load(c);
    HuifuForm& h = *c.huifu;
    // Already open: a hidden list 2 is brought forward; otherwise the window closes.
    if (h.Visible()) {
        if (h.List2->isHidden()) {
            h.List2->show();
            h.List1->hide();
        } else {
            h.Hide();
        }
        return;
    }
    PlaceBesideChatBar(c, h);
    h.List1->hide();
    h.List2->show();
    ShowTabs(h);
    h.Show();
    h.raise();
}

void imgword2_MouseMove(Context& c)
{
    platform::Image& button = c.MainForm->imgword2;
    if (!button.Enabled || core::LeadingNumber(button.Tag) != 0)
        return;
    button.Tag = QStringLiteral("1");
    window::LoadGifResource(kPhraseButtonHover, QStringLiteral("GIF"), button);
}

void ChatBar_MouseMove(Context& c)
{
    window::MainForm& f = *c.MainForm;
    // Each button marked hovering gets its normal picture back and Tag "0"; unlike the picker
    // buttons, Enabled is not checked.
    for (auto [button, normal] : {std::pair{&f.imgword1, 660}, std::pair{&f.imgword2, kPhraseButtonNormal}}) {
        if (button->Tag != QStringLiteral("1"))
            continue;
        button->Tag = QStringLiteral("0");
        window::LoadGifResource(normal, QStringLiteral("GIF"), *button);
    }
}

void PlaceBesideChatBar(Context& c, QWidget& w)
{
    const window::MainForm& f = *c.MainForm;
    const QRect table = f.pic1->geometry();
    // Example: form at (100, 50), table at (0, 0) sized 1024 x 768: top 50 + 768 * 0.62 = 526.16
    // and left 100 + 1024 * 0.3 = 407.2. Both are truncated by the int cast.
    double top = f.y() + table.y() + table.height() * 0.62;
    double left = f.x() + table.x() + table.width() * 0.3;
    // On a table scaled down, the form's size and smaller fractions are used in place of the
    // table's size.
    if (c.game.ScaleX < 1.0f) {
        top = f.y() + table.y() + f.height() * 0.52;
        left = f.x() + table.x() + f.width() * 0.27;
    }
    w.move(static_cast<int>(left), static_cast<int>(top));
}

} // namespace chat
