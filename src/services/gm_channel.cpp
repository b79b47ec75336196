#include "services/gm_channel.h"

#include "services/context.h"
#include "platform/clock.h"
#include "platform/udp_link.h"
#include "platform/gbk.h"
#include "platform/regular_file.h"
#include "services/gm_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace services {

namespace {

// The icon stands 140 pixels above the chat bar; at the small scale it has
// a size of its own.
constexpr float kGmIconAboveChatBar = 140;
constexpr float kGmIconSmallWidth = 55;
constexpr float kGmIconSmallHeight = 49;
const QString kReplyWaiting = QStringLiteral("有客服回复");

uint32_t Little32(const std::array<uint8_t, 500>& b, int at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Every further line of a log entry starts with this indent.
const QString kLogContinuation = QStringLiteral("    ");

// A text with its line breaks made plain LFs: CR LF, a lone CR, and the
// vertical tab and form feed that some viewers also break lines at.
QString PlainLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& ch : text)
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\v') || ch == QLatin1Char('\f'))
            ch = QLatin1Char('\n');
    return text;
}

// A text from the service as the window shows it: its line breaks are lines.
QString ServiceText(const QString& text) { return PlainLineBreaks(text); }


void SetFlash(Context& c, bool on)
{
    if (platform::Timer* t = c.services.TimerGmFlash)
        t->SetEnabled(on);
}

// Binds the socket to the first free port from 3000; false when none can be
// had.
bool BindChannel(Context& c)
{
    platform::UdpLink& udp = c.plat.udp;
    const int port = FindFreeUdpPort(udp, kFirstGmLocalPort);
    return port > 0 && udp.Bind(port);
}

} // namespace

bool IsUdpPortInUse(platform::UdpLink& link, int port) { return link.ProbePortInUse(port); }

int FindFreeUdpPort(platform::UdpLink& link, int start)
{
    for (int p = std::max(start, 1); p <= kLastLocalPort; ++p)
        if (!IsUdpPortInUse(link, p))
            return p;
    return -1;
}

void InitUdpChannel(Context& c)
{
    ServicesState& s = c.services;
    TableSide& t = s.Side;
    if (s.GmServiceHost.isEmpty()) {
        const QString host = qEnvironmentVariable("MJCLIENT_SERVICE_HOST").trimmed();
        s.GmServiceHost = host.isEmpty() ? kDefaultGmServiceHost : host;
    }

    if (platform::Image* icon = t.ImgGm) {
        if (c.game.ScaleX < 1.0f) {
            // The small table has small pictures of the icon: without
            // stretching it takes the size of the picture it is given, and
            // at 55 x 55 it ran 12 pixels past the table's right edge.
            const QSize small(static_cast<int>(kGmIconSmallWidth * c.game.ScaleX),
                              static_cast<int>(kGmIconSmallHeight * c.game.ScaleY));
            for (platform::Image* held : {&s.Img_Gm1, &s.Img_gm2}) {
                platform::Picture picture = held->GetPicture();
                if (!picture.isNull() && picture.image.size() != small) {
                    picture.image = picture.image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    held->SetPicture(picture);
                }
            }
            icon->SetPicture(s.Img_gm2.GetPicture());
            icon->Move(icon->Left, icon->Top, kGmIconSmallWidth * c.game.ScaleX, kGmIconSmallHeight * c.game.ScaleY);
            icon->Stretch = false;
        }
        const float left = t.pic1 ? static_cast<float>(t.pic1->width()) - icon->Width : icon->Left;
        const float top = t.imgLocation ? t.imgLocation->Top - kGmIconAboveChatBar : icon->Top;
        icon->Move(left, top);
        icon->SetVisible(false);
        icon->Enabled = true;
        icon->ToolTipText.clear();
    }
    s.Img_Gm1.SetVisible(false);
    s.Img_gm2.SetVisible(false);
    SetFlash(c, false);
    s.GmServiceOn = 0;
    s.gm_iNum = 0;
    if (platform::Timer* q = s.TimerGmQuery) {
        q->SetInterval(kGmQueryMs);
        q->SetEnabled(true);
        q->Tag = QStringLiteral("0");
    }
    if (platform::Timer* k = s.TimerClick) {
        k->SetInterval(kGmClickMs);
        k->SetEnabled(false);
    }
    // A window still open closes by its own close step, which gives up a
    // message waiting there for its echo.
    if (s.FrmGmOpen)
        FrmGm_Form_Unload(c);
    s.FrmGmOpen = 0;
    s.GmLastSendTime.reset();

    // A channel still bound from the last table keeps its port.
    platform::UdpLink& udp = c.plat.udp;
    udp.SetRemote(s.GmServiceHost, kGmServicePort);
    // At start-up the name is looked up after the table's first paint.
    if (s.TablePainted)
        udp.LookUpRemote();
    s.GmChannelUp = udp.IsBound() || BindChannel(c);
    if (!s.GmChannelUp && t.ImgGm)
        t.ImgGm->ToolTipText = kGmChannelDownTip;
}

void SendGm(Context& c, const GmPacket& packet)
{
    ServicesState& s = c.services;
    if (!s.GmChannelUp)
        return;
    // The service window closes the socket when it closes; the next send
    // opens it again.
    if (!c.plat.udp.IsBound() && !BindChannel(c))
        return;
    SendGmPacket(packet, c.plat.udp, s.GmServiceHost, kGmServicePort);
}

void WinsckUdp_DataArrival(Context& c, int64_t)
{
    // Every failure is passed over: a datagram that cannot be handled is
    // simply gone.
    try {
        const QByteArray datagram = c.plat.udp.GetData();
        if (!c.plat.udp.FromRemote())
            return;
        const GmPacket packet = ParseGmPacket(datagram);
        ApplyGmPacket(c, packet);
        ShowGmPacket(c, packet);
    } catch (...) {
    }
}

void ApplyGmPacket(Context& c, const GmPacket& p)
{
    ServicesState& s = c.services;
    if (p.Magic != GmPacket::kMagic || p.Length < GmPacket::kHeaderBytes)
        return;
    s.GmDisplayText.clear();
    s.GmEchoText.clear();
    switch (p.Command) {
    case GmEcho:
        // An echo answers the message waiting for it, with that message's
        // check byte. With none waiting (it failed, or was given up with
        // its window) or another check byte it answers nothing here.
        if (p.Flag != 0 && !s.GmLastSentText.isEmpty() && p.Check == s.gm_byteCheck) {
            s.GmEchoText = ServiceText(GbkBytesToString(p.Payload.data(), p.Length - 13));
            s.gm_byteCheckRet = p.Check;
            s.GmDisplayText = s.GmEchoText + QStringLiteral("留言如下:") + QLatin1Char('\n') + s.GmLastSentText;
            EndWaitingGmMessage(c, GmMessageEnd::Echo);
        }
        break;
    case GmReply:
        if (p.Flag != 0) {
            std::copy_n(p.Payload.begin(), 4, s.GmReplyIdBytes.begin());
            const int n = p.Length - 16;
            if (n > 1) {
                s.gm_iNum = p.Flag - 1;
                s.GmDisplayText = ServiceText(GbkBytesToString(p.Payload.data() + 4, n - 1));
                s.gm_byteCheckRet = p.Check;
            }
        }
        break;
    case GmCount: {
        if (p.Length < 16) {
            s.gm_iNum = 0;
        } else {
            const uint32_t count = Little32(p.Payload, 0);
            if (count < 0x80000000u)
                s.gm_iNum = static_cast<int32_t>(count);
        }
        SetFlash(c, s.gm_iNum >= 1);
        break;
    }
    default:
        break;
    }
}

void ShowGmPacket(Context& c, const GmPacket& p)
{
    ServicesState& s = c.services;
    if (!s.FrmGmOpen || !s.FrmGm || p.Magic != GmPacket::kMagic)
        return;
    GmForm& f = *s.FrmGm;
    if (s.GmDisplayText.size() >= 2) {
        f.TxtInfo->SetMaxLength(0);
        f.TxtInfo->AppendText(QLatin1Char('\n') + s.GmDisplayText);
        f.TxtInfo->setReadOnly(true);
        const QString log = GmLogPath(c);
        if (!log.isEmpty())
            AppendTextFile(log, GmLogEntry(s.GmDisplayText));
    }
    switch (p.Command) {
    case GmEcho:
        s.GmDisplayText.clear();
        break;
    case GmReply:
        if (s.gm_iNum >= 1) {
            SetFlash(c, true);
            f.LblQuery.SetCaption(kReplyWaiting);
            f.LblQuery.Enabled = true;
        } else {
            SetFlash(c, false);
            f.LblQuery.SetCaption(kGmNoReply);
            if (s.Side.ImgGm)
                s.Side.ImgGm->SetPicture(s.Img_gm2.GetPicture());
        }
        if (p.Flag != 0) {
            f.SetLayout(GmForm::Layout::Reading);
            SendGm(c, BuildGmAck(s.GmReplyIdBytes, s.GmAccount));
        }
        // "无客服回复" under the reply the window shows would read as if
        // the service had not answered: it stands only where no reply shows.
        f.LblQuery.SetVisible(s.gm_iNum >= 1 || f.CurrentLayout() != GmForm::Layout::Reading);
        break;
    case GmCount:
        SetFlash(c, s.gm_iNum >= 1);
        // A reply announced while the player reads the last one: the label
        // that reply hid offers it again, and a click on it fetches it.
        if (s.gm_iNum >= 1 && f.CurrentLayout() == GmForm::Layout::Reading) {
            f.LblQuery.SetCaption(kReplyWaiting);
            f.LblQuery.Enabled = true;
            f.LblQuery.SetVisible(true);
        }
        break;
    default:
        break;
    }
}

void ImgGm_Click(Context& c)
{
    ServicesState& s = c.services;
    GmForm& f = GmWindow(c);
    if (!s.FrmGmOpen)
        FrmGm_Form_Load(c);
    f.show();
    f.raise();
    f.activateWindow(); // so that typing goes to the message box
    if (s.Side.ImgGm)
        s.Side.ImgGm->Enabled = false;
    if (s.TimerClick)
        s.TimerClick->SetEnabled(true);
}

void TimerGmQuery_Timer(Context& c)
{
    ServicesState& s = c.services;
    if (!s.GmServiceOn || !s.TimerGmQuery)
        return;
    const int n = s.TimerGmQuery->Tag.toInt();
    if (n % 10 == 0)
        SendGm(c, BuildGmQuery(s.GmAccount));
    s.TimerGmQuery->Tag = QString::number(n + 1);
}

void TimerGmFlash_Timer(Context& c)
{
    ServicesState& s = c.services;
    if (!s.Side.ImgGm)
        return;
    const long second = static_cast<long>(c.plat.clock.secondsSinceMidnight());
    s.Side.ImgGm->SetPicture(second % 2 == 0 ? s.Img_gm2.GetPicture() : s.Img_Gm1.GetPicture());
}

void TimerClick_Timer(Context& c)
{
    if (platform::Image* icon = c.services.Side.ImgGm; icon && !icon->Enabled) {
        icon->Enabled = true;
        icon->Refresh();
    }
}

void AppendTextFile(const QString& path, const QString& text, qint64 maxBytes)
{
    // Only a regular file is moved aside and written: a link in its place
    // would lead the entries out of the folder, a FIFO would hold the
    // window up until someone read it. Either is left alone, unwritten.
    const bool regular = platform::KindOf(path) == platform::FileKind::Regular;
    if (maxBytes > 0 && regular && QFileInfo(path).size() >= maxBytes) {
        const QString older = path + QStringLiteral(".1");
        QFile::remove(older); // a link there goes, not what it leads to
        std::rename(QFile::encodeName(path).constData(), QFile::encodeName(older).constData());
    }
    QFile file;
    if (!platform::OpenRegularFile(file, path, QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray bytes;
    for (const QString& piece : text.split(QLatin1Char('\n')))
        bytes += platform::gbk::Encode(piece) + "\r\n";
    file.write(bytes);
}

QString GmLogEntry(const QString& text)
{
    QStringList lines = PlainLineBreaks(text).split(QLatin1Char('\n'));
    // Only the first line of an entry starts at the margin, whatever the
    // text holds: no line of it can pass for the start of another entry.
    qsizetype blank = 0;
    while (blank < lines[0].size() && lines[0][blank].isSpace())
        ++blank;
    lines[0].remove(0, blank);
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i].prepend(kLogContinuation);
    return lines.join(QLatin1Char('\n'));
}

QString GmLogPath(const Context& c)
{
    const QString& folder = c.core.DataPath;
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kGmLogName);
}

} // namespace services
