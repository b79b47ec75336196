/*
 * Builds the signed portal and video-site links and drives the membership window, the two pay
 * buttons and the video-site prompt. Each button keeps its look in its Tag: "0" normal, "1" hover
 * and, for pay buttons only, "2" pressed. A move over a button lights it, and a move over the
 * surrounding window or panel (or leaving the button) restores the normal look. The membership
 * window is made lazily through VipWindow, and every click that leaves the program goes through
 * OpenLink.
 */
#include "services/web_links.h"

#include "services/context.h"

#include <QCryptographicHash>
#include <QMouseEvent>

namespace services {

namespace {

// Gives a button a look and its Tag, loading the picture only on a change.
void SetLook(Context& c, platform::Image& button, const QString& tag, int picture)
{
    // Comparing the Tag first means repeated mouse moves over an already-lit button do not reload
    // its picture each time.
    if (button.Tag == tag)
        return;
    button.Tag = tag;
    button.SetPicture(PictureOf(c, picture));
}

// Percent-encoding works on the raw bytes, so GBK names travel byte for byte, and the result is
// pure ASCII, so the Latin-1 conversion loses nothing.
QString Encoded(const QByteArray& bytes) { return QString::fromLatin1(bytes.toPercentEncoding()); }

} // namespace

QString Md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString MemberRechargeLink(const QByteArray& userName, const QByteArray& userKey)
{
    // The digest is taken over the concatenated raw bytes of name, key and salt, not over their
    // encoded forms in the address.
    return kPortalWebRoot + QStringLiteral("/chongzhi/member.php?l=") + Encoded(userName) + QStringLiteral("&z=") +
           Encoded(userKey) + QStringLiteral("&m=") + Md5Hex(userName + userKey + kRechargeSalt);
}

QString VideoSiteLink(const QByteArray& userName, const QByteArray& userKey)
{
    // The key never appears in the link, only its hex digest; the signature then hashes the name,
    // that hex text and the signing key.
    const QString keyDigest = Md5Hex(userKey);
    return kVideoWebRoot + QStringLiteral("?a=") + Encoded(userName) + QStringLiteral("&b=") + keyDigest +
           QStringLiteral("&c=") + Md5Hex(userName + keyDigest.toLatin1() + kVideoSigningKey);
}

QString NetPayLink() { return kPortalWebRoot + QStringLiteral("/netpay/netpaylog.php"); }
QString AlipayLink() { return kPortalWebRoot + QStringLiteral("/alipay"); }
QString ExchangeLink() { return kPortalWebRoot + QStringLiteral("/duihuan"); }

QString CachedMemberRechargeLink(Context& c)
{
    QString& cache = c.services.MemberRechargeLinkCache;
    // Built only while the cache is blank; after that the same link is returned for the rest of
    // the run.
    if (cache.trimmed().isEmpty())
        cache = MemberRechargeLink(c.core.UserName, c.core.UserKey);
    return cache;
}

// ---- FrmVip ----

VipForm::VipForm(QWidget* owner) : ServiceWindow(QStringLiteral("FrmVip"), owner, kVipWidth, kVipHeight, {})
{
    setWindowTitle(QStringLiteral("会员"));
    Add(&ImgOpenvip);
    Add(&Imgclose);
}

void VipForm::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (!Dragging() && !ControlAt(static_cast<float>(pos.x()), static_cast<float>(pos.y())) && FormMouseMove)
        FormMouseMove();
    ServiceWindow::mouseMoveEvent(event);
}

VipForm& VipWindow(Context& c)
{
    ServicesState& s = c.services;
    // The QPointer turns null if the window is destroyed, and a fresh one is made then. Its
    // handlers capture the Context by reference, so the Context must outlive the window.
    if (!s.FrmVip) {
        s.FrmVip = new VipForm(s.Side.Window);
        VipForm& f = *s.FrmVip;
        f.ImgOpenvip.Move(45, 250, 90, 30);
        f.Imgclose.Move(280, 12, 25, 25);
        f.ImgOpenvip.SetPicture(PictureOf(c, kOpenVipNormal));
        f.ImgOpenvip.Tag = QStringLiteral("0");
        f.Imgclose.SetPicture(PictureOf(c, kCloseNormal));
        f.Imgclose.Tag = QStringLiteral("0");
        f.ImgOpenvip.Click = [&c] { FrmVip_ImgOpenvip_Click(c); };
        f.ImgOpenvip.MouseMove = [&c](int16_t, int16_t, float, float) { FrmVip_ImgOpenvip_MouseMove(c); };
        f.Imgclose.Click = [&c] { FrmVip_Imgclose_Click(c); };
        f.Imgclose.MouseMove = [&c](int16_t, int16_t, float, float) { FrmVip_Imgclose_MouseMove(c); };
        f.FormMouseMove = [&c] { FrmVip_Form_MouseMove(c); };
        // Leaving a button for anything puts its normal picture back.
        f.ImgOpenvip.MouseLeave = f.Imgclose.MouseLeave = [&c] { FrmVip_Form_MouseMove(c); };
    }
    return *s.FrmVip;
}

void FrmVip_initFrm(Context& c, int16_t level)
{
    // Levels 0 to 6 map to pictures 419 to 425; anything else leaves the picture unchanged.
    if (level < 0 || level > 6)
        return;
    VipForm& f = VipWindow(c);
    f.BackPicture = PictureOf(c, kVipPanelBase + level);
    f.update();
}

void img_vip_Click(Context& c, int view)
{
    // The view indexes UserInfos. A player whose level is outside 1 to 6 opens no window.
    if (view < 0 || view > 3)
        return;
    const int16_t level = c.game.UserInfos[static_cast<std::size_t>(view)].VipLevel;
    if (level < 1 || level > 6)
        return;
    VipForm& f = VipWindow(c);
    FrmVip_initFrm(c, level);
    // Centring happens only when hidden, so a window the user has dragged keeps its place when a
    // badge is clicked again.
    if (!f.isVisible())
        CentreOver(f, c.services.Side.Window);
    f.show();
    f.raise();
}

void FrmVip_ImgOpenvip_Click(Context& c) { OpenLink(c, CachedMemberRechargeLink(c)); }

void FrmVip_ImgOpenvip_MouseMove(Context& c)
{
    VipForm& f = VipWindow(c);
    if (f.ImgOpenvip.Tag == QLatin1String("0"))
        SetLook(c, f.ImgOpenvip, QStringLiteral("1"), kOpenVipHover);
}

void FrmVip_Imgclose_Click(Context& c)
{
    // Goes through the pointer rather than VipWindow, so closing never creates the window.
    if (c.services.FrmVip)
        c.services.FrmVip->hide();
}

void FrmVip_Imgclose_MouseMove(Context& c)
{
    VipForm& f = VipWindow(c);
    if (f.Imgclose.Tag == QLatin1String("0"))
        SetLook(c, f.Imgclose, QStringLiteral("1"), kCloseHover);
}

void FrmVip_Form_MouseMove(Context& c)
{
    VipForm& f = VipWindow(c);
    if (f.ImgOpenvip.Tag == QLatin1String("1"))
        SetLook(c, f.ImgOpenvip, QStringLiteral("0"), kOpenVipNormal);
    if (f.Imgclose.Tag == QLatin1String("1"))
        SetLook(c, f.Imgclose, QStringLiteral("0"), kCloseNormal);
}

// ---- The pay buttons ----

void img_chzhi_Click(Context& c, int index)
{
    if (index < 1 || index > 2)
        return;
    platform::Image& b = c.services.img_chzhi[index];
    // A pressed button ignores clicks until a later move over it or ResetPayButtons changes its
    // Tag. Example: pressing button 2 shows picture 777 + 6 + 2 = 785.
    if (b.Tag == QLatin1String("2"))
        return;
    SetLook(c, b, QStringLiteral("2"), kPayButtonBase + 3 * index + 2);
    // Button 1 opens the net-pay log, button 2 the Alipay page.
    OpenLink(c, index == 1 ? NetPayLink() : AlipayLink());
}

void img_chzhi_MouseMove(Context& c, int index)
{
    if (index < 1 || index > 2)
        return;
    platform::Image& b = c.services.img_chzhi[index];
    if (b.Tag != QLatin1String("1"))
        SetLook(c, b, QStringLiteral("1"), kPayButtonBase + 3 * index + 1);
}

void ResetPayButtons(Context& c)
{
    for (int i = 1; i <= 2; ++i) {
        platform::Image& b = c.services.img_chzhi[i];
        if (b.Tag != QLatin1String("0"))
            SetLook(c, b, QStringLiteral("0"), kPayButtonBase + 3 * i);
    }
}

// ---- The video-site prompt ----

void btn_gskh_ok_Click(Context& c)
{
    OpenLink(c, VideoSiteLink(c.core.UserName, c.core.UserKey));
    // After opening the site, the prompt is hidden exactly as the No button does.
    btn_gskh_no_Click(c);
}

void btn_gskh_no_Click(Context& c)
{
    // The prompt pointer is null when the table window has no prompt; then nothing happens.
    if (platform::PictureBox* prompt = c.services.Side.pic_gskh_back)
        prompt->hide();
}

void btn_gskh_ok_MouseMove(Context& c)
{
    platform::Image& b = c.services.btn_gskh_ok;
    if (b.Tag != QLatin1String("1"))
        SetLook(c, b, QStringLiteral("1"), kVideoOkHover);
}

void btn_gskh_no_MouseMove(Context& c)
{
    platform::Image& b = c.services.btn_gskh_no;
    if (b.Tag != QLatin1String("1"))
        SetLook(c, b, QStringLiteral("1"), kVideoNoHover);
}

void pic_gskh_back_MouseMove(Context& c)
{
    ServicesState& s = c.services;
    // Both buttons return to normal, each reloading its picture only if it was not already normal.
    if (s.btn_gskh_ok.Tag != QLatin1String("0"))
        SetLook(c, s.btn_gskh_ok, QStringLiteral("0"), kVideoOkNormal);
    if (s.btn_gskh_no.Tag != QLatin1String("0"))
        SetLook(c, s.btn_gskh_no, QStringLiteral("0"), kVideoNoNormal);
}

} // namespace services
