#include "rewards/bets.h"

#include "rewards/context.h"
#include "chat/chat.h"
#include "core/ini_file.h"
#include "core/numeric.h"
#include "platform/gbk.h"
#include "results/result_forms.h"
#include "rewards/goods_cmd.h"
#include "rewards/prize_lists.h"
#include "rewards/prize_pool.h"
#include "protocol/kinds.h"
#include "rewards/purchase.h"
#include "chat/emoticon_picker.h"
#include "services/item_bag.h"
#include "window/main_form.h"
#include "window/pictures.h"
#include "window/settings_form.h"

#include <cmath>

namespace rewards {

namespace {

const QString kSection = QStringLiteral("user");
// Most users a garbled "num" makes the bet read or write look through.
constexpr int kMaxIniUsers = 1000;
// The largest userinfo.ini that is read. A user takes at most about 80
// bytes (a 16-byte name escaped to 48, its two keys, a bet of five digits),
// so a thousand of them fit in 80 KiB; a larger file than this is damaged
// and refused unread, so that no goods frame holds the table up reading it.
constexpr qint64 kMaxUserInfoBytes = 1024 * 1024;

QString LocalName(const Context& c) { return platform::gbk::Decode(c.game.Players[0].Name); }

int32_t WholeNumber(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

void SetBoxText(platform::TextBox* box, const QString& text)
{
    if (box && box->Text() != text)
        box->SetText(text);
}

// The number of users recorded; a garbled count is cut to the users a
// lookup may visit.
int UsersRecorded(const core::IniFileSnapshot& ini)
{
    return static_cast<int>(std::clamp(std::nearbyint(core::LeadingNumber(ini.GetIniKey(kSection, QStringLiteral("num")))),
                                       0.0, static_cast<double>(kMaxIniUsers)));
}

// The entry number of the user in the file, 0 when none of the recorded
// users has that name.
int EntryOf(const core::IniFileSnapshot& ini, const QString& name)
{
    const int num = UsersRecorded(ini);
    for (int i = 1; i <= num; ++i)
        if (ini.GetIniKey(kSection, QString::number(i) + QStringLiteral("username")) == name)
            return i;
    return 0;
}

} // namespace

int RoomGradeOf(double value)
{
    if (!std::isfinite(value) || value < 0)
        return 0;
    const double units = std::nearbyint(value / 65536.0);
    return static_cast<int>(std::fmod(units, 256.0));
}

int32_t MaxChipFor(int grade, const std::vector<match::ChipLimit>& limits)
{
    const int count = static_cast<int>(limits.size()) - 1;
    int32_t max = 0;
    if (grade == 0 || count <= 0)
        max = 99;
    for (int i = 1; i <= count; ++i)
        if (core::LeadingNumber(limits[static_cast<std::size_t>(i)].key) == grade) {
            max = limits[static_cast<std::size_t>(i)].max;
            break;
        }
    // No ceiling above 0 yet, the grade's own entry included: the "other"
    // entry decides.
    if (max <= 0)
        for (int i = 1; i <= count; ++i)
            if (limits[static_cast<std::size_t>(i)].key == QStringLiteral("other"))
                return limits[static_cast<std::size_t>(i)].max;
    return max;
}

void GetMaxChip(Context& c)
{
    c.rewards.Bets.MaxChip = MaxChipFor(RoomGradeOf(c.game.UserInfos[0].RoomGrade), c.match.tables.ChipLimits);
}

QString IniSafeName(const QString& name)
{
    static const QString special = QStringLiteral("%\"';[]=#");
    QString out;
    for (const QChar ch : name) {
        if (ch.unicode() < 0x20 || ch == QLatin1Char(' ') || ch.unicode() == 0x7F || special.contains(ch))
            out += QStringLiteral("%%%1").arg(ch.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += ch;
    }
    return out;
}

QString UserInfoIniPath(const Context& c)
{
    return c.core.DataPath.isEmpty() ? QString() : c.core.DataPath + QStringLiteral("/userinfo.ini");
}

int16_t LoadDefaultChip(Context& c)
{
    const QString path = UserInfoIniPath(c);
    if (path.isEmpty())
        return 1;
    // One read of the file for the whole lookup.
    const core::IniFileSnapshot ini(path, kMaxUserInfoBytes);
    const int i = EntryOf(ini, IniSafeName(LocalName(c)));
    if (i == 0)
        return 1;
    const double chip = std::nearbyint(core::LeadingNumber(ini.GetIniKey(kSection, QString::number(i) + QStringLiteral("chip"))));
    // Beyond 16 bits a stored bet is taken as the largest one.
    return chip < 1 ? int16_t{1} : static_cast<int16_t>(std::min(chip, 32767.0));
}

void SaveDefaultChip(Context& c, int16_t chip)
{
    const QString path = UserInfoIniPath(c);
    if (path.isEmpty())
        return;
    core::IniFileSnapshot ini(path, kMaxUserInfoBytes);
    const QString me = IniSafeName(LocalName(c));
    const int i = EntryOf(ini, me);
    bool saved = false;
    if (i > 0) {
        saved = ini.WriteIniKeys(kSection, {{QString::number(i) + QStringLiteral("chip"), QString::number(chip)}});
    } else {
        // The new record's three keys go in one replacement of the file: a
        // write that fails (a full disk) leaves no count without its name
        // behind.
        const QString n = QString::number(UsersRecorded(ini) + 1);
        saved = ini.WriteIniKeys(kSection, {{QStringLiteral("num"), n},
                                            {n + QStringLiteral("username"), me},
                                            {n + QStringLiteral("chip"), QString::number(chip)}});
    }
    // A refused file (too large, a link, a FIFO) is left as it is, like one
    // that cannot be written.
    if (!saved)
        chat::ReportFileNotSaved(c, QStringLiteral("userinfo.ini"));
}

double BoxNumber(const QString& text) { return core::LeadingNumber(text); }

namespace {

// RefreshChipBox with the default bet already looked up.
void RefreshChipBoxWith(Context& c, bool force, int16_t def)
{
    BetsState& b = c.rewards.Bets;
    if (!b.Txt_chip)
        return;
    const int32_t owned = GetMyGoodsCount(c, kCigarettes);
    const int32_t before = WholeNumber(BoxNumber(b.Txt_chip->Text()));
    if (owned <= 0)
        SetBoxText(b.Txt_chip, QStringLiteral("0"));
    else if (owned < def)
        SetBoxText(b.Txt_chip, QStringLiteral("1"));
    else
        SetBoxText(b.Txt_chip, QString::number(def));
    const int32_t now = WholeNumber(BoxNumber(b.Txt_chip->Text()));
    if (now > 0 && (now != before || force))
        SendGoodsCmd(c, kGoodsBet, kCigarettes, now);
}

} // namespace

void RefreshChipBox(Context& c, bool force)
{
    if (c.rewards.Bets.Txt_chip)
        RefreshChipBoxWith(c, force, LoadDefaultChip(c));
}

void RefreshChipBoxAtReady(Context& c)
{
    if (c.game.ChipRefreshDue)
        c.game.ChipRefreshDue = 0;
    else
        RefreshChipBox(c, true);
}

void EmptyBetBox(Context& c)
{
    BetsState& b = c.rewards.Bets;
    if (!b.Txt_chip)
        return;
    b.InChipChange = true;
    SetBoxText(b.Txt_chip, QString());
    b.InChipChange = false;
}

void Txt_chip_Change(Context& c)
{
    BetsState& b = c.rewards.Bets;
    if (b.InChipChange || !b.Txt_chip)
        return;
    b.InChipChange = true;
    const int32_t owned = GetMyGoodsCount(c, kCigarettes);
    QString text = b.Txt_chip->Text();
    bool numeric = false;
    text.trimmed().toDouble(&numeric);
    if (!text.isEmpty() && !numeric)
        text = QString::number(WholeNumber(std::trunc(BoxNumber(text))));
    if (!text.isEmpty())
        text = QString::number(static_cast<qint64>(std::trunc(std::clamp(BoxNumber(text), -1e15, 1e15))));
    double n = BoxNumber(text);
    if (n < 0)
        text = QStringLiteral("1");
    if (b.MaxChip < 1)
        GetMaxChip(c);
    // A ceiling below 0 bounds like 0.
    const int32_t ceiling = std::max<int32_t>(b.MaxChip, 0);
    if (BoxNumber(text) > ceiling)
        text = QString::number(ceiling);
    n = BoxNumber(text);
    if (n >= owned) {
        OfferPurchase(c);
        text = QString::number(owned);
    }
    SetBoxText(b.Txt_chip, text);
    b.InChipChange = false;
}

void Img_add_bt_Click(Context& c)
{
    BetsState& b = c.rewards.Bets;
    if (b.MaxChip < 1)
        GetMaxChip(c);
    const double n = BoxNumber(b.Txt_chip->Text());
    if (n <= b.MaxChip)
        SetBoxText(b.Txt_chip, QString::number(WholeNumber(n) + 1));
}

void Img_reduce_bt_Click(Context& c)
{
    BetsState& b = c.rewards.Bets;
    const double n = BoxNumber(b.Txt_chip->Text());
    if (n > 1)
        SetBoxText(b.Txt_chip, QString::number(WholeNumber(n) - 1));
}

void Img_chip_bt_Click(Context& c)
{
    BetsState& b = c.rewards.Bets;
    window::MainForm& f = *c.MainForm;
    // One bet a hand: the button stays disabled until the hand's results.
    if (!f.Img_chip_bt.Enabled)
        return;
    if (b.MaxChip < 1)
        GetMaxChip(c);
    const int32_t owned = GetMyGoodsCount(c, kCigarettes);
    const double n = BoxNumber(b.Txt_chip->Text());
    if (!(n > 0 && n <= b.MaxChip && n <= owned))
        return;
    const int32_t bet = WholeNumber(n);
    SendGoodsCmd(c, kGoodsBet, kCigarettes, bet);
    f.Img_chip_bt.Enabled = false;
    window::LoadGifResource(kChipBtUsed, QStringLiteral("GIF"), f.Img_chip_bt);
    f.Img_chip_bt.Tag = QStringLiteral("2");
    SaveDefaultChip(c, static_cast<int16_t>(std::min(bet, 32767)));
}

void OnMyGoodsFrame(Context& c, const protocol::GameFrame& frame)
{
    services::MsgMyGoods(c, frame);
    c.rewards.Bets.Lb_mysmoke.SetCaption(QString::number(GetMyGoodsCount(c, kCigarettes)));
    RefreshChipBox(c, false);
    Send95(c);
}

void OnGoodsChangeFrame(Context& c, const protocol::GameFrame& frame)
{
    const services::GoodsChange change = services::MsgGoodsChange(c, frame);
    BetsState& b = c.rewards.Bets;
    if (change.GoodsId == kCigarettes) {
        const int32_t after = change.After;
        const int32_t before = change.Before;
        const double bet = b.Txt_chip ? BoxNumber(b.Txt_chip->Text()) : 0;
        const int16_t def = LoadDefaultChip(c);
        // The refresh takes the default just read: one read of the file.
        if ((after < before && bet > after) || (after > before && bet != def))
            RefreshChipBoxWith(c, false, def);
        if (after < before)
            c.game.ChipRefreshDue = -1;
        b.Lb_mysmoke.SetCaption(QString::number(after));
    }
    if (change.GoodsId == kVideoGoods && change.After > change.Before) {
        if (platform::PictureBox* prompt = c.MainForm->pic_gskh_back) {
            prompt->show();
            prompt->raise();
        }
        c.frmBiaoqing.HideIfMade();
        if (platform::Form* rule = window::MadeRuleWindow(c))
            rule->hide();
        c.Hero.HideIfMade();
        c.Score.HideIfMade();
    }
}

void OnRewardsFrame(Context& c, const protocol::GameFrame& frame)
{
    switch (frame[protocol::frame_byte::Kind]) {
    case protocol::MsgMyGoods: OnMyGoodsFrame(c, frame); break;
    case protocol::MsgGoodsChange: OnGoodsChangeFrame(c, frame); break;
    case protocol::MsgPrizeLists: OnPrizeListMsg(c, frame); break;
    case protocol::MsgPrizeNotice: MsgPrizeNotice(c, frame); break;
    default: break;
    }
}

} // namespace rewards
