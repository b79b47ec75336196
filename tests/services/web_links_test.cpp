// The membership offer, the pay buttons, the video-site prompt and the
// signed links they open.
#include "service_fixture.h"

#include "core/md5.h"
#include "services/web_links.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace services;
using testing_support::ServiceTable;

namespace {

// The query value of a key as raw bytes (the links carry GBK bytes).
QByteArray Param(const QUrl& url, const QString& key)
{
    // The fully encoded query is split on '&' before anything is decoded, so an '&' or '=' inside
    // a value, which the link has to percent-encode, can never split a pair or fake a key.
    const QStringList pairs = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (const QString& p : pairs)
        if (p.startsWith(key + QLatin1Char('=')))
            return QByteArray::fromPercentEncoding(p.mid(key.size() + 1).toLatin1());
    // No test value equals this marker, so an absent parameter fails the byte comparison instead
    // of passing for an empty value.
    return "<missing>";
}

} // namespace

// One row of the suite: the name gtest prints and appends to the test name, and the raw user and
// key bytes passed unchanged to both link builders.
struct NameCase {
    const char* name;
    QByteArray user;
    QByteArray key;
};
// Lets gtest print a failing row by its name instead of dumping the byte arrays.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class SignedLinks : public ::testing::TestWithParam<NameCase> {};

TEST_P(SignedLinks, CarryTheValuesEncodedAndSignTheRawBytes)
{
    const QByteArray user = GetParam().user;
    const QByteArray key = GetParam().key;

    // StrictMode makes QUrl refuse characters it would otherwise tolerate, so isValid shows that
    // bytes such as '#', space or '%' from the rows were encoded.
    const QUrl recharge(MemberRechargeLink(user, key), QUrl::StrictMode);
    ASSERT_TRUE(recharge.isValid());
    EXPECT_EQ(recharge.host(), QStringLiteral("www.brannoch.example"));
    EXPECT_EQ(recharge.path(), QStringLiteral("/chongzhi/member.php"));
    EXPECT_EQ(Param(recharge, QStringLiteral("l")), user);
    EXPECT_EQ(Param(recharge, QStringLiteral("z")), key);
    // The signature is the MD5 of the raw, unencoded bytes of user, key and a fixed suffix; for
    // the Plain row that is Md5Hex("playerkeyquendrix").
    EXPECT_EQ(Param(recharge, QStringLiteral("m")), QByteArray(Md5Hex(user + key + "quendrix").toLatin1()));
    // Two '&' means exactly the three parameters l, z and m; an unencoded '&' from the
    // AmpersandAndEquals row would raise the count.
    EXPECT_EQ(recharge.query(QUrl::FullyEncoded).count(QLatin1Char('&')), 2) << "no parameter of its own";

    const QUrl video(VideoSiteLink(user, key), QUrl::StrictMode);
    ASSERT_TRUE(video.isValid());
    // The video link carries the key's digest instead of the key, and its signature covers the
    // user followed by that digest.
    const QByteArray keyDigest = Md5Hex(key).toLatin1();
    EXPECT_EQ(Param(video, QStringLiteral("a")), user);
    EXPECT_EQ(Param(video, QStringLiteral("b")), keyDigest);
    EXPECT_EQ(Param(video, QStringLiteral("c")),
              Md5Hex(user + keyDigest + "qmvbtrxeolawn58k2hz7cd1uyf4gs09p").toLatin1());
    EXPECT_EQ(Param(video, QStringLiteral("z")), QByteArray("<missing>")) << "the key itself stays out";
}

// The name generator turns each row into a readable suffix, such as ".../Chinese".
INSTANTIATE_TEST_SUITE_P(
    WebLinks, SignedLinks,
    ::testing::Values(NameCase{"Plain", "player", "key"},
                      NameCase{"Chinese", platform::gbk::Encode(QStringLiteral("玩家")), "k"},
                      NameCase{"AmpersandAndEquals", "a&m=0&b", "z=1&l=evil"},
                      NameCase{"HashSpaceAndPercent", "x #y %41", "k/../?q"},
                      NameCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebLinks, Md5MatchesTheClientsOwnDigest)
{
    // Md5Hex over the bytes and core::Md5String over the decoded text must give the same hex
    // digest, also for non-ASCII names.
    const QByteArray text = platform::gbk::Encode(QStringLiteral("玩家key"));
    EXPECT_EQ(Md5Hex(text), core::Md5String(platform::gbk::Decode(text)));
}

TEST(FrmVip, ASeatWithALevelOpensTheOfferWithItsPicture)
{
    ServiceTable t;
    // Levels 3 and 6 open the offer and 0 and 7 do not; each pass hides any window left from the
    // pass before, so an earlier window cannot count as opened.
    for (auto [level, opens] : {std::pair{3, true}, {0, false}, {7, false}, {6, true}}) {
        if (t.c.services.FrmVip)
            t.c.services.FrmVip->hide();
        t.c.game.UserInfos[1].VipLevel = static_cast<int16_t>(level);
        t.f.img_vip[1].SetVisible(true);
        // The badge is shown and put on top so that the table click at its place falls on it.
        t.f.img_vip[1].ZOrder(0);
        t.ClickTable(t.f.img_vip[1]);
        const bool shown = t.c.services.FrmVip && t.c.services.FrmVip->isVisible();
        EXPECT_EQ(shown, opens) << level;
        if (opens) {
            // The picture follows the level, so level 3 gives resource 422 and level 6 gives 425.
            EXPECT_EQ(t.c.services.FrmVip->BackPicture.resourceId, 419 + level) << level;
        }
    }
}

TEST(FrmVip, ItsPictureCoversTheWholeWindowCornersIncluded)
{
    // The window is a plain rectangle: a picture with see-through corners
    // would leave the bare window showing there.
    ServiceTable t;
    // Each level from 0 to 6 is built directly with FrmVip_initFrm, without a click, so level 0 is
    // checked too.
    for (int16_t level = 0; level <= 6; ++level) {
        FrmVip_initFrm(t.c, level);
        ASSERT_TRUE(t.c.services.FrmVip);
        const VipForm& vip = *t.c.services.FrmVip;
        const QImage& picture = vip.BackPicture.image;
        // The sizes must agree first, or the picture's corner pixels would not be the window's
        // corners.
        ASSERT_EQ(picture.size(), vip.size()) << level;
        const int r = picture.width() - 1, b = picture.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
            EXPECT_EQ(qAlpha(picture.pixel(corner)), 255) << level << " at " << corner.x() << "," << corner.y();
    }
}

TEST(FrmVip, TheRechargeLinkIsBuiltOnceAndOpenedThroughTheWebOpener)
{
    ServiceTable t;
    t.c.core.UserName = "player";
    t.c.core.UserKey = "secret";
    t.c.game.UserInfos[0].VipLevel = 2;
    t.f.img_vip[0].SetVisible(true);
    t.f.img_vip[0].ZOrder(0); // as the user-info frame leaves it
    t.ClickTable(t.f.img_vip[0]);
    ASSERT_TRUE(t.c.services.FrmVip);
    VipForm& vip = *t.c.services.FrmVip;
    ServiceTable::Click(&vip, vip.ImgOpenvip);
    // The name changes before the second click, yet both openings equal the link built from
    // "player", so the click does not rebuild the link from the current name.
    t.c.core.UserName = "someone else";
    ServiceTable::Click(&vip, vip.ImgOpenvip);
    ASSERT_EQ(t.t.shell.opened.size(), 2);
    EXPECT_EQ(t.t.shell.opened[0], t.t.shell.opened[1]);
    EXPECT_EQ(t.t.shell.opened[0].toString(), MemberRechargeLink("player", "secret"));

    ServiceTable::Click(&vip, vip.Imgclose);
    EXPECT_FALSE(vip.isVisible());
}

TEST(FrmVip, ButtonsHoverAndTheWindowPutsThemBack)
{
    ServiceTable t;
    t.c.game.UserInfos[0].VipLevel = 1;
    t.f.img_vip[0].SetVisible(true);
    t.f.img_vip[0].ZOrder(0); // as the user-info frame leaves it
    t.ClickTable(t.f.img_vip[0]);
    ASSERT_TRUE(t.c.services.FrmVip);
    VipForm& vip = *t.c.services.FrmVip;
    // The hover picture goes on as the pointer enters a button; Tag holds "1" while it shows and
    // "0" once the button is put back.
    testing_support::MoveOver(&vip, testing_support::CentreOf(vip.ImgOpenvip));
    EXPECT_EQ(vip.ImgOpenvip.PictureId(), kOpenVipHover);
    // Straight onto the other button: the one left goes back at once.
    testing_support::MoveOver(&vip, testing_support::CentreOf(vip.Imgclose));
    EXPECT_EQ(vip.ImgOpenvip.PictureId(), kOpenVipNormal);
    EXPECT_EQ(vip.ImgOpenvip.Tag, QStringLiteral("0"));
    EXPECT_EQ(vip.Imgclose.PictureId(), kCloseHover);
    EXPECT_EQ(vip.Imgclose.Tag, QStringLiteral("1"));
    // A point on neither button, where the window puts both back.
    testing_support::MoveOver(&vip, QPoint(150, 150));
    EXPECT_EQ(vip.ImgOpenvip.PictureId(), kOpenVipNormal);
    EXPECT_EQ(vip.Imgclose.PictureId(), kCloseNormal);
    EXPECT_EQ(vip.ImgOpenvip.Tag, QStringLiteral("0"));
}

TEST(PayButtons, OpenTheirPageOnceUntilTheMouseMovesAgain)
{
    ServiceTable t;
    img_chzhi_Click(t.c, 1);
    // The second click opens nothing, since no mouse move came between the two clicks; button 1
    // stays on picture 782.
    img_chzhi_Click(t.c, 1);
    EXPECT_EQ(t.t.shell.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.brannoch.example/netpay/netpaylog.php"))});
    EXPECT_EQ(t.c.services.img_chzhi[1].PictureId(), 782);
    // The reset puts button 1 back on 780 and rearms it, so the later clicks on 2 and 1 each open
    // a page: three in all, with button 2's page second.
    ResetPayButtons(t.c);
    EXPECT_EQ(t.c.services.img_chzhi[1].PictureId(), 780);
    img_chzhi_MouseMove(t.c, 2);
    EXPECT_EQ(t.c.services.img_chzhi[2].PictureId(), 784);
    img_chzhi_Click(t.c, 2);
    img_chzhi_Click(t.c, 1);
    EXPECT_EQ(t.t.shell.opened.size(), 3);
    EXPECT_EQ(t.t.shell.opened[1], QUrl(QStringLiteral("http://www.brannoch.example/alipay")));
}

TEST(VideoPrompt, OkOpensTheSignedLinkAndBothButtonsClose)
{
    ServiceTable t;
    t.c.core.UserName = "player";
    t.c.core.UserKey = "secret";
    // Each pass shows and raises the panel again; OK and No both hide it, but only OK opens a
    // page, so exactly one link is recorded.
    for (bool ok : {true, false}) {
        t.f.pic_gskh_back->show();
        t.f.pic_gskh_back->raise();
        ServiceTable::Click(t.f.pic_gskh_back, ok ? t.c.services.btn_gskh_ok : t.c.services.btn_gskh_no);
        EXPECT_FALSE(t.f.pic_gskh_back->isVisible());
    }
    EXPECT_EQ(t.t.shell.opened, QList<QUrl>{QUrl(VideoSiteLink("player", "secret"))});
}

TEST(VideoPrompt, ButtonsHoverAndThePanelPutsThemBack)
{
    ServiceTable t;
    t.f.pic_gskh_back->show();
    ServicesState& s = t.c.services;
    testing_support::MoveOver(t.f.pic_gskh_back, testing_support::CentreOf(s.btn_gskh_ok));
    // OK shows 131 on hover and 130 otherwise; No shows 133 and 132.
    EXPECT_EQ(s.btn_gskh_ok.PictureId(), 131);
    // Straight onto the other button: the one left goes back at once.
    testing_support::MoveOver(t.f.pic_gskh_back, testing_support::CentreOf(s.btn_gskh_no));
    EXPECT_EQ(s.btn_gskh_ok.PictureId(), 130);
    EXPECT_EQ(s.btn_gskh_no.PictureId(), 133);
    testing_support::MoveOver(t.f.pic_gskh_back, QPoint(5, 5));
    EXPECT_EQ(s.btn_gskh_ok.PictureId(), 130);
    EXPECT_EQ(s.btn_gskh_no.PictureId(), 132);
}
