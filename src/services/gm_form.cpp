/*
 * The player's customer-service window and the text box it writes in. RichTextBox refuses typed
 * and pasted text beyond its limit, while text the program sets or appends is never cut. GmWindow
 * makes the window once and routes its buttons to the FrmGm procedures. Loading clears the window,
 * marks it open with FrmGmOpen and asks the service for replies. Sending checks the resend limit,
 * empty text and the channel, then waits a second for an echo and another second before unloading.
 * Each load and unload bumps the generation, so a handler that waited can tell that its window is
 * gone.
 */
#include "services/gm_form.h"

#include "services/context.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/regular_file.h"
#include "platform/udp_link.h"
#include "services/gm_channel.h"
#include "services/gm_packet.h"
#include "table/utilities.h"

#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextCursor>

namespace services {

namespace {

// Warnings in the box: size 10, red, bold.
constexpr int kWarnSize = 10;
// 0x00BBGGRR order: ColourOf turns 255 into red 255, green 0, blue 0.
constexpr int32_t kWarnColour = 255;

const QString kTooSoon = QStringLiteral("二次留言的时间间隔至少1分钟");
const QString kEmpty = QStringLiteral("请不要发空消息");
const QString kFailed = QStringLiteral("消息发送失败");
// One minute, counted from the time the last message's echo arrived.
constexpr uint32_t kResendMs = 60000;

// Unpacks 0x00BBGGRR: 0x8CE2FF becomes red 0xFF, green 0xE2, blue 0x8C.
QColor ColourOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Appends a warning at the end of the box in the warning style.
void AppendWarning(RichTextBox& box, const QString& text)
{
    // Measured before appending, so the styled span is exactly the new text. A box holding "ab"
    // that gets "\nX" is styled from 2 for 2 characters.
    const int start = static_cast<int>(box.Text().size());
    box.AppendText(text);
    SetSelStyle(box, start, static_cast<int>(box.Text().size()) - start, kWarnSize, kWarnColour, true);
}

void Place(platform::Image& button, float left, float top, const platform::Picture& picture)
{
    button.SetPicture(picture);
    // A button that has a size keeps it; one without gets 60 by 26.
    button.Move(left, top, button.Width > 0 ? button.Width : 60, button.Height > 0 ? button.Height : 26);
}

} // namespace

// ---- RichTextBox ----

RichTextBox::RichTextBox(QWidget* parent, const QString& name) : QTextEdit(parent)
{
    setObjectName(name);
    // Pasted rich content arrives as plain text, so Text() and the length checks see what is
    // shown.
    setAcceptRichText(false);
}

void RichTextBox::SetText(const QString& text)
{
    setPlainText(text);
    // Goes around the typing limit: only keys and pastes are limited.
    CaretToEnd();
}

void RichTextBox::AppendText(const QString& text)
{
    // A cursor of its own appends at the end whatever the user has selected; the caret then
    // follows to the end.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    CaretToEnd();
}

void RichTextBox::CaretToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    // Typing past the limit is refused; keys that add no text still work.
    const QString typed = event->text();
    // Printable text and Enter count as adding; other keys, such as Backspace and the arrows,
    // always pass. Selected text is left out of the count because the key replaces it: with limit
    // 400, 400 characters and 5 selected, 395 is below 400, so the key is taken.
    const bool adds = !typed.isEmpty() && typed.at(0).isPrint();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (maxLength_ > 0 && (adds || enter) && !isReadOnly() &&
        toPlainText().size() - textCursor().selectedText().size() >= maxLength_)
        return;
    QTextEdit::keyPressEvent(event);
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    if (maxLength_ <= 0 || !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // Room is counted like keys are. With limit 400, 390 characters and nothing selected, a paste
    // of 30 keeps its first 10. No room means nothing is inserted, and a box with no limit or a
    // paste without text gets the default handling.
    const qsizetype room = maxLength_ - (toPlainText().size() - textCursor().selectedText().size());
    if (room > 0)
        textCursor().insertText(source->text().left(room));
}

void SetSelStyle(RichTextBox& box, int start, int length, int size, int32_t colour, bool bold)
{
    // A zero or negative length styles nothing.
    if (length <= 0)
        return;
    QTextCursor cursor(box.document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontPointSize(size);
    format.setForeground(ColourOf(colour));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    // Merged, so attributes other than size, colour and weight stay.
    cursor.mergeCharFormat(format);
}

// ---- GmForm ----

GmForm::GmForm(QWidget* owner, const std::function<platform::Picture(int)>& pictures)
    : ServiceWindow(QStringLiteral("FrmGm"), owner, kGmFormWidth, kGmFormHeight,
                    pictures ? pictures(kGmFormBackground) : platform::Picture{}),
      TxtInfo(new RichTextBox(this, QStringLiteral("TxtInfo")))
{
    setWindowTitle(QStringLiteral("在线客服"));
    // Without a picture source every picture is empty.
    auto picture = [&](int id) { return pictures ? pictures(id) : platform::Picture{}; };
    TxtInfo->setGeometry(12, 26, kGmFormWidth - 24, 172);
    TxtInfo->setStyleSheet(QStringLiteral("QTextEdit { background: #fff8e6; color: #201008; border: 1px solid #d6aa4e; }"));
    for (platform::GraphicControl* control : std::initializer_list<platform::GraphicControl*>{(&LblQuery), &ImgSend, &ImgHistory,
                                              &ImgHf, &ImgExit, &Imgclose})
        Add(control);
    LblQuery.Move(18, 204, 150, 18);
    LblQuery.ForeColor = 0x8CE2FF;
    LblQuery.SetCaption(kGmNoReply);
    Place(ImgHf, 24, 224, picture(kGmReplyPicture));
    Place(ImgSend, 94, 224, picture(kGmSendPicture));
    Place(ImgHistory, 164, 224, picture(kGmHistoryPicture));
    Place(ImgExit, 236, 224, picture(kGmExitPicture));
    Imgclose.SetPicture(picture(kCloseMarkPicture));
    Imgclose.Move(kGmFormWidth - 29, 2, 25, 25);
    SetLayout(Layout::Writing);
}

void GmForm::SetLayout(Layout layout)
{
    // Writing: editable, limited to 400, Send and History on, Reply hidden. Reading: read-only, no
    // limit, Send and History off, Reply shown. History: like Reading with History hidden.
    layout_ = layout;
    const bool writing = layout == Layout::Writing;
    TxtInfo->setReadOnly(!writing);
    TxtInfo->SetMaxLength(writing ? kGmTypingLimit : 0);
    ImgSend.Enabled = writing;
    ImgHistory.Enabled = writing;
    ImgHistory.SetVisible(layout != Layout::History);
    ImgHf.Enabled = !writing;
    ImgHf.SetVisible(!writing);
    // Under a reply the reading layout shows, the reply label speaks only
    // of further replies (the packet that brought the reply says whether
    // one waits); the other layouts always show it.
    if (layout != Layout::Reading)
        LblQuery.SetVisible(true);
    for (platform::Image* b : {&ImgSend, &ImgHistory, &ImgHf})
        b->Refresh();
}

// The click handlers hold c by reference, so the Context must outlive the window.
GmForm& GmWindow(Context& c)
{
    ServicesState& s = c.services;
    if (!s.FrmGm) {
        s.FrmGm = new GmForm(s.Side.Window, ResourcePicture);
        GmForm& f = *s.FrmGm;
        f.ImgSend.Click = [&c] { FrmGm_ImgSend_Click(c); };
        f.LblQuery.Click = [&c] { FrmGm_LblQuery_Click(c); };
        f.ImgHf.Click = [&c] { FrmGm_ImgHf_Click(c); };
        f.ImgHistory.Click = [&c] { FrmGm_ImgHistory_Click(c); };
        f.ImgExit.Click = [&c] { FrmGm_Close_Click(c); };
        f.Imgclose.Click = [&c] { FrmGm_Close_Click(c); };
    }
    return *s.FrmGm;
}

void FrmGm_Form_Load(Context& c)
{
    ServicesState& s = c.services;
    GmForm& f = GmWindow(c);
    // Starts a new generation: a send still waiting from the last opening stops after its wait.
    f.BeginLoad();
    f.TxtInfo->clear();
    f.LblQuery.SetCaption(kGmNoReply);
    // Near the lower right corner of the table window.
    if (const QWidget* table = s.Side.Window) {
        const QPoint corner = table->mapToGlobal(QPoint(0, 0));
        // The right edge is taken from the table's corner minus one and a half form widths. A
        // table at x 0 that is 800 wide, with a 320-wide form, puts the form at x 800 - 480 + 3 =
        // 323.
        f.move(corner.x() + table->width() - f.width() * 3 / 2 + 3, corner.y() + table->height() - f.height() * 3 / 2);
    }
    f.SetLayout(GmForm::Layout::Writing);
    s.gm_byteCheck = 0;
    // -1 marks the window open; Unload sets 0, and the send click tests it for truth.
    s.FrmGmOpen = -1;
    f.TxtInfo->setFocus();
    SendGm(c, BuildGmFetch(s.GmAccount));
}

void EndWaitingGmMessage(Context& c, GmMessageEnd how)
{
    ServicesState& s = c.services;
    // With nothing waiting nothing happens, so ending a message a second time, for example Failure
    // after its echo, changes nothing.
    if (s.GmLastSentText.isEmpty())
        return;
    s.GmLastSentText.clear();
    switch (how) {
    // Only an echo starts the resend limit; a failed or abandoned message leaves it as it was.
    case GmMessageEnd::Echo: s.GmLastSendTime = c.plat.clock.timeGetTime(); break;
    case GmMessageEnd::Failure:
        if (s.FrmGm)
            AppendWarning(*s.FrmGm->TxtInfo, QStringLiteral("\n") + kFailed);
        break;
    case GmMessageEnd::WindowClosed: break;
    }
}

void FrmGm_Form_Unload(Context& c)
{
    ServicesState& s = c.services;
    // Done before the socket closes and the window hides, so an echo arriving later finds no
    // waiting message and is dropped.
    EndWaitingGmMessage(c, GmMessageEnd::WindowClosed);
    c.plat.udp.Close();
    s.FrmGmOpen = 0;
    if (s.FrmGm) {
        s.FrmGm->hide();
        s.FrmGm->BeginLoad(); // a handler still waiting sees the window gone
    }
}

void FrmGm_ImgSend_Click(Context& c)
{
    ServicesState& s = c.services;
    // Only a window that exists and is open sends.
    if (!s.FrmGm || !s.FrmGmOpen)
        return;
    // The QPointer turns null if the window is deleted during a wait.
    QPointer<GmForm> form = s.FrmGm;
    const int generation = form->Generation();
    // The two waits let events run: the window may be closed (or closed and
    // opened again) meanwhile, and then this click has nothing more to do.
    const auto stillOpen = [&] { return form && s.FrmGmOpen && form->Generation() == generation; };

    RichTextBox& box = *form->TxtInfo;
    const QString text = box.Text();
    // Stays off until the next load, whose Writing layout turns it back on.
    form->ImgSend.Enabled = false;
    const uint32_t now = c.plat.clock.timeGetTime();
    QString blank = text;
    // Only spaces are removed: "   " counts as empty, "\n" does not.
    blank.remove(QLatin1Char(' '));

    // The checks go in this order: too soon, then empty, then channel down. So a blank text sent
    // too soon gets only the too-soon warning.
    if (s.GmLastSendTime && platform::ElapsedMs(*s.GmLastSendTime, now) < kResendMs) {
        AppendWarning(box, QStringLiteral("\n\n") + kTooSoon);
    } else if (blank.isEmpty()) {
        box.clear();
        AppendWarning(box, kEmpty);
    } else if (!s.GmChannelUp) {
        AppendWarning(box, QStringLiteral("\n") + kGmChannelDownTip);
    } else {
        // A fresh check byte from 0 to 255 goes with each message, and the earlier returned value
        // is cleared.
        s.gm_byteCheck = static_cast<uint8_t>(QRandomGenerator::global()->bounded(256));
        s.gm_byteCheckRet.reset();
        SendGm(c, BuildGmMessage(s.GmAccount, platform::gbk::Decode(s.GmUserName), c.core.WindowCaption,
                                 s.gm_byteCheck, text));
        s.GmLastSentText = text; // waits for its echo
        // The limit is lifted so the warnings appended later are never refused; the box is emptied
        // for them.
        box.SetMaxLength(0);
        box.clear();
        // The wait lets events run, so the echo can arrive and end the message as Echo before this
        // point.
        table::WaitSeconds(c.plat.clock, 1);
        // A window closed meanwhile gave the message up.
        if (!stillOpen())
            return;
        // Its echo ended it already, or it failed now.
        EndWaitingGmMessage(c, GmMessageEnd::Failure);
    }
    // Every outcome ends the same way: the box is scrolled to the end, the warning stays visible
    // for a second, and the window unloads, unless it was closed meanwhile.
    box.CaretToEnd();
    table::WaitSeconds(c.plat.clock, 1);
    if (!stillOpen())
        return;
    FrmGm_Form_Unload(c);
}

void FrmGm_LblQuery_Click(Context& c)
{
    ServicesState& s = c.services;
    // Only when gm_iNum is at least 1; otherwise the label does nothing.
    if (s.gm_iNum >= 1)
        SendGm(c, BuildGmFetch(s.GmAccount));
}

void FrmGm_ImgHf_Click(Context& c)
{
    if (!c.services.FrmGm)
        return;
    GmForm& f = *c.services.FrmGm;
    // Back to writing from a reply: the box is enabled, emptied and limited again by the Writing
    // layout.
    f.TxtInfo->setEnabled(true);
    f.TxtInfo->clear();
    f.SetLayout(GmForm::Layout::Writing);
}

void FrmGm_ImgHistory_Click(Context& c)
{
    if (!c.services.FrmGm)
        return;
    GmForm& f = *c.services.FrmGm;
    const QString path = GmLogPath(c);
    // Only a regular file is shown: no link out of the folder, no FIFO to
    // wait on.
    QFile log;
    // With no data folder or a log that cannot be opened, the box and layout stay as they were;
    // only its visibility is set below.
    if (!path.isEmpty() && platform::OpenRegularFile(log, path, QIODevice::ReadOnly)) {
        f.TxtInfo->SetMaxLength(0);
        f.TxtInfo->clear();
        // The log is GBK with CR LF line ends; shown with plain line breaks.
        QString text = platform::gbk::Decode(log.readAll());
        // Lone CR characters are left as they are.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        f.TxtInfo->SetText(text);
        f.SetLayout(GmForm::Layout::History);
    }
    f.TxtInfo->setVisible(true);
}

// Both ImgExit and Imgclose come here.
void FrmGm_Close_Click(Context& c) { FrmGm_Form_Unload(c); }

} // namespace services
