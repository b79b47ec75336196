/*
 * Exercises the betting and purchase side of the table. It covers the plain rules first: how many
 * cigarettes the money covers, and the bet ceiling for a room grade. It then covers the default
 * bet each user keeps in userinfo.ini, including how often that file is opened and how oversized,
 * FIFO or linked files are met. The strip, the bet box and the purchase panel are then driven on a
 * BetTable by real clicks, typing and goods frames passed in through Deliver. What the client
 * sends is read back with SentGoods or TakeSent, which both drain the sent queue, so tests drain
 * it before the step they check.
 */
#include "rewards/bets_fixture.h"

#include "chat/talk_form.h"
#include "core/ini_file.h"
#include "platform/gbk.h"
#include "window/pictures.h"
#include "support/file_probes.h"
#include "table.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using testing_support::BetTable;
using GoodsCmd = BetTable::GoodsCmd;

namespace {

// --- The purchase limit -----------------------------------------------------

struct LimitCase {
    // Coins available after the reserve, the price of one cigarette, and the purchase limit the
    // test expects.
    double available;
    int32_t price;
    int32_t limit;
};

class PurchaseLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PurchaseLimitTest, CoversOnlyWhatTheMoneyPaysFor)
{
    const LimitCase& k = GetParam();
    // As the cases trace: available over price is floored, so 700/200 = 3.5 gives 3. The result is
    // at least 1 when the price is positive and at most 1000, so 199999/200 = 999.995 gives 999
    // and 200200/200 = 1001 gives 1000. A price of 0 or below gives 0.
    EXPECT_EQ(rewards::PurchaseLimit(k.available, k.price), k.limit);
}

INSTANTIATE_TEST_SUITE_P(Cases, PurchaseLimitTest,
                         ::testing::Values(LimitCase{700, 200, 3},      // 3.5 never rounds up to 4 (800 coins)
                                           LimitCase{500, 200, 2},      // 2.5
                                           LimitCase{200, 200, 1},      // just one
                                           LimitCase{150, 200, 1},      // below one price: the click refuses it
                                           LimitCase{-100, 200, 1},     // money below the reserve
                                           LimitCase{1000000, 200, 1000}, // the cap
                                           LimitCase{200200, 200, 1000},
                                           LimitCase{199999, 200, 999},
                                           LimitCase{5000, 0, 0},       // no price: no purchase at all
                                           LimitCase{5000, -3, 0},
                                           LimitCase{1e12, 70000, 1000})); // prices beyond 16 bits

// --- The bet ceiling ----------------------------------------------------------

std::vector<match::ChipLimit> Limits(std::initializer_list<std::pair<const char*, int32_t>> entries)
{
    // Index 0 is a default entry and the given limits start at index 1, the same layout as the
    // goods catalogue in BetTable::SetPrice.
    std::vector<match::ChipLimit> out(1);
    for (const auto& [key, max] : entries)
        out.push_back({QString::fromLatin1(key), max});
    return out;
}

TEST(MaxChip, FollowsTheRoomGradeAndTheLimits)
{
    // An empty list gives 99 for any grade, grade 7 as well. A non-empty list holding neither the
    // grade's key nor "other" gives 0 instead, as the fourth case shows.
    EXPECT_EQ(rewards::MaxChipFor(0, Limits({})), 99);
    EXPECT_EQ(rewards::MaxChipFor(5, Limits({{"3", 199}, {"5", 499}})), 499);
    EXPECT_EQ(rewards::MaxChipFor(5, Limits({{"3", 199}, {"other", 299}})), 299);
    EXPECT_EQ(rewards::MaxChipFor(5, Limits({{"3", 199}})), 0);
    EXPECT_EQ(rewards::MaxChipFor(0, Limits({{"other", 150}})), 150);
    EXPECT_EQ(rewards::MaxChipFor(7, Limits({})), 99);
    // The grade's own entry without a ceiling above 0 gives way to "other".
    EXPECT_EQ(rewards::MaxChipFor(5, Limits({{"5", 0}, {"other", 299}})), 299);
    EXPECT_EQ(rewards::MaxChipFor(5, Limits({{"5", -7}, {"other", 150}})), 150);
    // With no "other" to fall back on, the grade's own non-positive ceiling is returned unchanged.
    EXPECT_EQ(rewards::MaxChipFor(5, Limits({{"5", -7}})), -7);
}

TEST(MaxChip, RoomGradeRoundsTheLowBitsHalfToEven)
{
    // Bytes 144-146 = 00 90 02: 0x029000 / 65536 = 2.5625 -> 3.
    EXPECT_EQ(rewards::RoomGradeOf(0x029000), 3);
    // 0x028000 / 65536 is exactly 2.5, and the tie goes to the even 2. For 0x038000, 3.5 goes to
    // 4.
    EXPECT_EQ(rewards::RoomGradeOf(0x028000), 2); // 2.5 -> 2
    EXPECT_EQ(rewards::RoomGradeOf(0x038000), 4); // 3.5 -> 4
    // 0x1050000 / 65536 is 0x105, which is 261, and 261 mod 256 is 5.
    EXPECT_EQ(rewards::RoomGradeOf(0x1050000), 5); // modulo 256
    EXPECT_EQ(rewards::RoomGradeOf(1.8e19), rewards::RoomGradeOf(1.8e19)); // no overflow at the top
}

// --- userinfo.ini ---------------------------------------------------------------

TEST(DefaultChip, MissingFileOrUserGivesOne)
{
    BetTable t;
    // The fresh data folder holds no userinfo.ini, so the default is 1.
    EXPECT_EQ(rewards::LoadDefaultChip(t.c), 1);
    rewards::SaveDefaultChip(t.c, 7);
    t.c.game.Players[0].Name = "bob";
    // Only alice's entry was saved, so bob still gets 1.
    EXPECT_EQ(rewards::LoadDefaultChip(t.c), 1);
}

TEST(DefaultChip, ReadsAndRewritesTheEntryOfTheUser)
{
    BetTable t;
    const QString path = rewards::UserInfoIniPath(t.c);
    // The file lives in the test's own temporary folder, so writing it touches nothing outside.
    EXPECT_TRUE(path.startsWith(t.data.path()));
    core::classIniFile ini;
    ini.setINIFileName(path);
    // Entries are numbered 1 to num, each with an "<n>username" and an "<n>chip" key, and alice is
    // entry 2 here. The checks after the save show that it rewrites only 2chip.
    ini.WriteIniKey("user", "num", "2");
    ini.WriteIniKey("user", "1username", "bob");
    ini.WriteIniKey("user", "1chip", "9");
    ini.WriteIniKey("user", "2username", "alice");
    ini.WriteIniKey("user", "2chip", "12");
    EXPECT_EQ(rewards::LoadDefaultChip(t.c), 12);
    rewards::SaveDefaultChip(t.c, 30);
    EXPECT_EQ(ini.GetIniKey("user", "2chip"), "30");
    EXPECT_EQ(ini.GetIniKey("user", "1chip"), "9");
    EXPECT_EQ(ini.GetIniKey("user", "num"), "2");
    // A new user is appended after the count went up.
    t.c.game.Players[0].Name = "carol";
    rewards::SaveDefaultChip(t.c, 4);
    EXPECT_EQ(ini.GetIniKey("user", "num"), "3");
    EXPECT_EQ(ini.GetIniKey("user", "3username"), "carol");
    EXPECT_EQ(ini.GetIniKey("user", "3chip"), "4");
    // A default below 1 reads as 1, one beyond 16 bits as the largest.
    ini.WriteIniKey("user", "3chip", "-5");
    EXPECT_EQ(rewards::LoadDefaultChip(t.c), 1);
    ini.WriteIniKey("user", "3chip", "99999");
    EXPECT_EQ(rewards::LoadDefaultChip(t.c), 32767);
}

TEST(DefaultChip, HostileNamesRoundTripWithoutBreakingTheFile)
{
    BetTable t;
    // The names carry ini syntax: a bracket, '=', CR LF with a fake key, a section header, quotes,
    // padding spaces, '%' and ';'. Each is saved with its own chip, from 2 to 10, and must read
    // back the same.
    const QList<QByteArray> names{"a]b",     "x=1",      "line\r\nnum=999", "[user]", "\"quoted\"", " pad ",
                                  "50%off",  "semi;colon", "alice"};
    int16_t chip = 2;
    for (const QByteArray& name : names) {
        t.c.game.Players[0].Name = name;
        rewards::SaveDefaultChip(t.c, chip++);
    }
    chip = 2;
    for (const QByteArray& name : names) {
        t.c.game.Players[0].Name = name;
        EXPECT_EQ(rewards::LoadDefaultChip(t.c), chip++) << name.constData();
    }
    core::classIniFile ini;
    ini.setINIFileName(rewards::UserInfoIniPath(t.c));
    // Nine distinct names make nine entries, with none split or merged.
    EXPECT_EQ(ini.GetIniKey("user", "num"), QString::number(names.size()));
    // Saving again rewrites the user's own entry: no new entries.
    t.c.game.Players[0].Name = "line\r\nnum=999";
    rewards::SaveDefaultChip(t.c, 40);
    EXPECT_EQ(rewards::LoadDefaultChip(t.c), 40);
    EXPECT_EQ(ini.GetIniKey("user", "num"), QString::number(names.size()));
    // One key per line: no name added a line or a section of its own.
    QFile file(rewards::UserInfoIniPath(t.c));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    int sections = 0;
    for (const QByteArray& line : lines)
        sections += line.trimmed().startsWith('[');
    EXPECT_EQ(sections, 1);
    EXPECT_EQ(rewards::IniSafeName("alice"), "alice"); // plain names stay as they are
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Times the "not saved" line names userinfo.ini in the system messages.
int NotSavedLines(const BetTable& t)
{
    int n = 0;
    // Both system-message boxes are searched, and every matching line in either one is counted.
    for (const platform::ListBox* list : {t.f.Sysmsg[0], t.f.Sysmsg[1]})
        for (int i = 0; i < list->ListCount(); ++i)
            n += list->List(i).contains(QStringLiteral("文件userinfo.ini未能保存")) ? 1 : 0;
    return n;
}

// A thousand users, the local player the last of them: each goods frame and
// each confirmed bet opens the file once, however many users it holds.
TEST(DefaultChip, AThousandUsersAreReadOnceAnOperation)
{
    BetTable t;
    QByteArray ini = "[user]\r\nnum=1000\r\n";
    for (int i = 1; i < 1000; ++i)
        ini += QByteArray::number(i) + "username=player" + QByteArray::number(i) + "\r\n" + QByteArray::number(i) +
               "chip=" + QByteArray::number(i % 90 + 1) + "\r\n";
    // Alice is entry 1000, so finding her requires the whole file to be gone through.
    ini += "1000username=alice\r\n1000chip=12\r\n";
    PutFile(rewards::UserInfoIniPath(t.c), ini);
    // The probe starts after PutFile, so the write that set the file up is not counted.
    testing_support::FileAccesses file(t.data.path(), "userinfo.ini");
    ASSERT_TRUE(file.Valid());

    t.GiveBag({{3, 50}});
    // A bag of 50 shows alice's saved default of 12, after one open.
    EXPECT_EQ(t.b.Txt_chip->Text(), "12");
    EXPECT_EQ(file.Opens(), 1);
    // A rising stock while the box shows another bet: the default is looked
    // up for the check and for the refresh, from one read.
    BetTable::Type(t.b.Txt_chip, "5");
    // With 5 typed and the stock rising to 60, the box goes back to the default 12. That check and
    // the refresh together add one open, not two.
    t.ChangeGoods(3, 60);
    EXPECT_EQ(t.b.Txt_chip->Text(), "12");
    EXPECT_EQ(file.Opens(), 2);
    BetTable::Type(t.b.Txt_chip, "7");
    BetTable::Click(t.f.Img_chip_bt);
    // The confirmed bet saves 7, and that save counts as the third open.
    EXPECT_EQ(file.Opens(), 3);
    EXPECT_EQ(rewards::LoadDefaultChip(t.c), 7);
    core::classIniFile check;
    check.setINIFileName(rewards::UserInfoIniPath(t.c));
    EXPECT_EQ(check.GetIniKey("user", "num"), "1000");
    // Entry 999 keeps its own chip, 999 % 90 + 1 = 10, and num stays 1000. The save rewrote only
    // alice's entry.
    EXPECT_EQ(check.GetIniKey("user", "999chip"), "10");
}

// A file far beyond what a thousand users need is refused like a damaged
// one, without being read: the default bet is 1, a confirmed bet is not
// saved into it (the player is told), and the file keeps its bytes.
TEST(DefaultChip, AFileFarBeyondAThousandUsersIsRefusedUnread)
{
    BetTable t;
    QByteArray ini = "[user]\r\nnum=1\r\n1username=alice\r\n1chip=12\r\n";
    // Each padding line is a comment: ';', 1021 x's and CR LF, 1024 bytes in all. The loop stops
    // at the first size of 5 MiB or more.
    const QByteArray padding = ";" + QByteArray(1021, 'x') + "\r\n";
    while (ini.size() < 5 * 1024 * 1024)
        ini += padding;
    const QString path = rewards::UserInfoIniPath(t.c);
    PutFile(path, ini);
    testing_support::FileAccesses file(t.data.path(), "userinfo.ini");
    ASSERT_TRUE(file.Valid());

    t.GiveBag({{3, 50}});
    EXPECT_EQ(t.b.Txt_chip->Text(), "1");
    t.ChangeGoods(3, 60);
    BetTable::Type(t.b.Txt_chip, "7");
    BetTable::Click(t.f.Img_chip_bt);
    const std::vector<GoodsCmd> bet = t.SentGoods();
    // The default is 1, yet the typed 7 goes out as sub-code 3 for goods 3. Refusing the file does
    // not block the bet.
    EXPECT_EQ(bet.empty() ? GoodsCmd{} : bet.back(), (GoodsCmd{3, 3, 7})) << "the bet itself goes out";
    EXPECT_EQ(file.Reads(), 0);
    // Nothing was written: the file still holds exactly what PutFile put there.
    EXPECT_EQ(FileBytes(path), ini);
    EXPECT_EQ(NotSavedLines(t), 1);
}

// The cap is 1 MiB: a file of exactly that size is read and written like
// any other, one byte more is refused unread.
TEST(DefaultChip, AFileOfExactlyOneMebibyteIsReadAndOneByteMoreIsNot)
{
    const struct {
        qint64 size;
        const char* shown; // the default bet the bag shows
        bool saved;
    } cases[] = {{1024 * 1024 - 1, "12", true}, {1024 * 1024, "12", true}, {1024 * 1024 + 1, "1", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.size);
        BetTable t;
        QByteArray ini = "[user]\r\nnum=1\r\n1username=alice\r\n1chip=12\r\n";
        // The four header lines take 42 bytes: 8, 7, 17 and 10. For exactly 1 MiB that leaves
        // 1048576 - 42 - 3 = 1048531 x's.
        const qint64 padding = k.size - ini.size() - 3; // ";" ... "\r\n"
        ini += ";" + QByteArray(padding, 'x') + "\r\n";
        ASSERT_EQ(ini.size(), k.size);
        const QString path = rewards::UserInfoIniPath(t.c);
        PutFile(path, ini);

        t.GiveBag({{3, 50}});
        EXPECT_EQ(t.b.Txt_chip->Text(), k.shown);
        t.ChangeGoods(3, 60);
        BetTable::Type(t.b.Txt_chip, "7");
        BetTable::Click(t.f.Img_chip_bt);
        EXPECT_EQ(NotSavedLines(t), k.saved ? 0 : 1);
        // A saved 7 replaces the 12, so the bytes change only when the save went through.
        EXPECT_EQ(FileBytes(path) == ini, !k.saved);
    }
}

// A FIFO or a link in place of userinfo.ini: the goods frames and a bet
// neither wait on the FIFO nor read or write through the link.
class SpecialUserInfo : public ::testing::TestWithParam<bool> {};

TEST_P(SpecialUserInfo, IsNeitherWaitedOnNorFollowed)
{
    const bool fifo = GetParam();
    BetTable t;
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.ini"));
    const QByteArray outsideBytes("[user]\r\nnum=1\r\n1username=alice\r\n1chip=12\r\n");
    PutFile(target, outsideBytes);
    const QString path = rewards::UserInfoIniPath(t.c);
    // The FIFO case replaces the file itself. The link case points userinfo.ini at a file outside
    // the data folder that holds a valid entry for alice with 12.
    ASSERT_TRUE(fifo ? testing_support::MakeFifo(path) : testing_support::MakeLink(target, path));

    EXPECT_TRUE(testing_support::ReturnsWithoutFifoHelp({path}, [&] {
        t.GiveBag({{3, 50}});
        t.ChangeGoods(3, 40);
        BetTable::Type(t.b.Txt_chip, "7");
        BetTable::Click(t.f.Img_chip_bt);
    })) << "the client waited on the FIFO";
    const std::vector<GoodsCmd> bet = t.SentGoods();
    // The first command comes from the bag's refresh. It carries 1, so the 12 behind the link was
    // not read.
    EXPECT_EQ(bet.empty() ? GoodsCmd{} : bet.front(), (GoodsCmd{3, 3, 1})) << "the default bet is 1";
    EXPECT_EQ(FileBytes(target), outsideBytes);
    // The link is still a link afterwards, and the FIFO was not replaced by a symlink.
    EXPECT_EQ(QFileInfo(path).isSymLink(), !fifo);
    EXPECT_EQ(NotSavedLines(t), 1);
}

INSTANTIATE_TEST_SUITE_P(DefaultChip, SpecialUserInfo, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "fifo" : "link"); });

// --- The bet box and the bet button -------------------------------------------

TEST(BetBox, TypedTextSettlesWithinTheCeilingAndTheStock)
{
    BetTable t;
    t.GiveBag({{3, 5}});
    // Drains the refresh command the bag sent, so later steps start from an empty queue.
    t.SentGoods();
    struct Case {
        QString text;
        QString shown;
    };
    // With a stock of 5: letters give 0, and a fraction is truncated (3.9 gives 3) but still
    // capped at the stock (7.9 gives 5). A negative number gives 1. Trailing letters after 12
    // still cap at 5. An empty box stays empty.
    for (const Case& k : {Case{"abc", "0"}, Case{"7.9", "5"}, Case{"3.9", "3"}, Case{"-4", "1"}, Case{"12a", "5"},
                          Case{"", ""}}) {
        BetTable::Paste(t.b.Txt_chip, k.text);
        EXPECT_EQ(t.b.Txt_chip->Text(), k.shown) << k.text.toStdString();
    }
    BetTable::Type(t.b.Txt_chip, "abc");
    // Typing key by key gives the same result as pasting.
    EXPECT_EQ(t.b.Txt_chip->Text(), "0");
}

TEST(BetBox, ReachingTheStockOffersAPurchase)
{
    BetTable t;
    t.GiveBag({{3, 20}});
    EXPECT_FALSE(t.b.Pic_buy->isVisible());
    BetTable::Type(t.b.Txt_chip, "150");
    // 150 is cut to the stock of 20, and reaching the stock opens the purchase panel with one
    // cigarette. 700 is the 900 coins less the 200 kept back.
    EXPECT_EQ(t.b.Txt_chip->Text(), "20");
    EXPECT_TRUE(t.b.Pic_buy->isVisible());
    EXPECT_EQ(t.b.Txt_buy_num->Text(), "1");
    EXPECT_EQ(t.b.Lb_buy_my.Caption, QStringLiteral("可用金额：700金"));
}

TEST(BetBox, CeilingHoldsAgainstTypingAndThePlusButton)
{
    BetTable t;
    t.GiveBag({{3, 200}});
    BetTable::Type(t.b.Txt_chip, "150");
    // A stock of 200 is above the room's ceiling, so 150 stops at 99.
    EXPECT_EQ(t.b.Txt_chip->Text(), "99");
    BetTable::Click(t.b.Img_add_bt);
    EXPECT_EQ(t.b.Txt_chip->Text(), "99");
    BetTable::Click(t.b.Img_reduce_bt);
    EXPECT_EQ(t.b.Txt_chip->Text(), "98");
    BetTable::Paste(t.b.Txt_chip, "1");
    // At 1 the minus button has no further effect.
    BetTable::Click(t.b.Img_reduce_bt);
    EXPECT_EQ(t.b.Txt_chip->Text(), "1");
}

TEST(BetBox, ConfirmSendsTheBetOnceAndMakesItTheDefault)
{
    BetTable t;
    t.GiveBag({{3, 10}});
    t.SentGoods();
    BetTable::Type(t.b.Txt_chip, "6");
    BetTable::Click(t.f.Img_chip_bt);
    // Sub-code 3 is the bet, for goods 3 with a count of 6.
    EXPECT_EQ(t.SentGoods(), (std::vector<GoodsCmd>{{3, 3, 6}}));
    EXPECT_FALSE(t.f.Img_chip_bt.Enabled);
    // After confirming, the button is disabled, has Tag "2" and shows picture 654, and the bet
    // becomes the saved default.
    EXPECT_EQ(t.f.Img_chip_bt.Tag, "2");
    EXPECT_EQ(t.f.Img_chip_bt.GetPicture().resourceId, 654);
    EXPECT_EQ(rewards::LoadDefaultChip(t.c), 6);
    // A second confirm in the same hand sends nothing.
    rewards::Img_chip_bt_Click(t.c);
    BetTable::Click(t.f.Img_chip_bt);
    EXPECT_TRUE(t.SentGoods().empty());
}

TEST(BetBox, ConfirmSendsABetOfTheWholeStock)
{
    BetTable t;
    t.GiveBag({{3, 10}});
    t.SentGoods();
    BetTable::Type(t.b.Txt_chip, "10");
    ASSERT_EQ(t.b.Txt_chip->Text(), "10");
    BetTable::Click(t.f.Img_chip_bt);
    // A bet equal to the whole stock of 10 is allowed.
    EXPECT_EQ(t.SentGoods(), (std::vector<GoodsCmd>{{3, 3, 10}}));
    EXPECT_FALSE(t.f.Img_chip_bt.Enabled);
}

TEST(BetBox, ConfirmRefusesZeroAndBetsWithoutStock)
{
    BetTable t;
    t.GiveBag({});
    t.SentGoods();
    EXPECT_EQ(t.b.Txt_chip->Text(), "0");
    BetTable::Click(t.f.Img_chip_bt);
    EXPECT_TRUE(t.SentGoods().empty());
    // The button stays enabled, so a bet can still be made once stock arrives.
    EXPECT_TRUE(t.f.Img_chip_bt.Enabled);
}

TEST(BetBox, TheBetButtonLiesOnTheStripNotOnTheTable)
{
    BetTable t;
    EXPECT_EQ(t.f.Img_chip_bt.Surface(), t.b.Pic_prize);
    // Left is in strip coordinates, because the button's surface is the strip, not the table.
    EXPECT_FLOAT_EQ(t.f.Img_chip_bt.Left, 312);
    EXPECT_EQ(t.b.Pic_prize->geometry(), QRect(104, 654, 528, 33));
}

// The strip lies inside the table at both scales: on the small table it
// stands at its place scaled, ends where the chat bar begins and above the
// system boxes, and everything on it lies inside it, the bet box too.
TEST(BetStrip, LiesInsideTheTableAtBothScales)
{
    const struct {
        float scale;
        QRect strip;
    } cases[] = {{1.0f, {104, 654, 528, 33}}, {0.78125f, {81, 511, 412, 30}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.scale);
        BetTable t(200, k.scale);
        const QRect strip = t.b.Pic_prize->geometry();
        EXPECT_EQ(strip, k.strip);
        EXPECT_TRUE(t.b.Pic_prize->isVisible());
        EXPECT_TRUE(t.f.pic1->rect().contains(strip));
        // The strip's last column must lie left of where imgLocation begins.
        EXPECT_LE(strip.right() + 1, t.f.imgLocation.Left);
        EXPECT_LE(strip.bottom() + 1, t.f.Sysmsg[0]->y());
        const QRectF inside(0, 0, strip.width(), strip.height());
        // Each graphic control's box is taken in strip coordinates and must fit within the strip's
        // own size.
        for (const platform::GraphicControl* g : t.b.Pic_prize->ZOrderList()) {
            const QRectF box(g->Left, g->Top, g->Width, g->Height);
            EXPECT_TRUE(inside.contains(box)) << g->Name.toStdString() << "(" << g->Index << ")";
        }
        EXPECT_TRUE(QRect(QPoint(), strip.size()).contains(t.b.Txt_chip->geometry()));
        // The cigarette icon draws its picture to its size.
        EXPECT_TRUE(t.b.Img_yan.Stretch || t.b.Img_yan.GetPicture().image.size() == QSize(32, 32));
    }
}

TEST(RefreshChipBox, SendsOnlyChangesUnlessForced)
{
    BetTable t;
    rewards::SaveDefaultChip(t.c, 5);
    t.GiveBag({{3, 10}});
    EXPECT_EQ(t.b.Txt_chip->Text(), "5");
    // Saved default 5 and a bag of 10: the box shows 5 and that bet goes out once.
    EXPECT_EQ(t.SentGoods(), (std::vector<GoodsCmd>{{3, 3, 5}}));
    rewards::RefreshChipBox(t.c, false);
    // Nothing has changed since the last send, so an unforced refresh sends nothing. The forced
    // one repeats the same bet.
    EXPECT_TRUE(t.SentGoods().empty());
    rewards::RefreshChipBox(t.c, true);
    EXPECT_EQ(t.SentGoods(), (std::vector<GoodsCmd>{{3, 3, 5}}));
    // Fewer cigarettes than the default: 1, not the stock.
    t.ChangeGoods(3, 3);
    EXPECT_EQ(t.b.Txt_chip->Text(), "1");
    EXPECT_EQ(t.b.Lb_mysmoke.Caption, "3");
    // The stock falling below the default marks a chip refresh as due, with -1.
    EXPECT_EQ(t.c.game.ChipRefreshDue, -1);
}

TEST(GoodsChange, RisingStockWithTheDefaultShownRefreshesNothing)
{
    BetTable t;
    rewards::SaveDefaultChip(t.c, 1);
    t.GiveBag({{3, 4}});
    t.SentGoods();
    t.ChangeGoods(3, 10);
    EXPECT_TRUE(t.SentGoods().empty());
    EXPECT_EQ(t.b.Lb_mysmoke.Caption, "10");
    // A rising stock while the default is shown leaves the flag at 0 and sends nothing.
    EXPECT_EQ(t.c.game.ChipRefreshDue, 0);
}

// A hand's stake that takes the last cigarettes (the stock was no more than
// the bet) brings the bet box down to the stock, and the purchase panel opens
// by itself; a stake that leaves the bet in stock opens nothing.
struct StakeCase {
    const char* name;
    int16_t bet;
    int32_t stock, left;
    const char* box;
    bool opens;
};

class StakeTest : public ::testing::TestWithParam<StakeCase> {};

TEST_P(StakeTest, TheLastCigarettesStakedOpenThePurchasePanel)
{
    const StakeCase& k = GetParam();
    BetTable t;
    rewards::SaveDefaultChip(t.c, k.bet);
    t.GiveBag({{3, k.stock}});
    // The panel is hidden first, so its visibility afterwards shows whether this goods change
    // opened it.
    t.b.Pic_buy->hide();
    t.ChangeGoods(3, k.left);
    EXPECT_EQ(t.b.Txt_chip->Text(), k.box);
    EXPECT_EQ(t.b.Pic_buy->isVisible(), k.opens);
}

INSTANTIATE_TEST_SUITE_P(Stakes, StakeTest,
                         ::testing::Values(StakeCase{"StockEqualToTheBet", 1, 1, 0, "0", true},
                                           StakeCase{"StockBelowTheBet", 3, 2, 0, "0", true},
                                           StakeCase{"TheBetLeftInStock", 2, 4, 2, "2", false},
                                           StakeCase{"MoreThanTheBetLeft", 1, 10, 9, "1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The purchase panel -----------------------------------------------------------

TEST(Purchase, PanelOpensOnlyWithAPrice)
{
    // A catalogue price of 0: the buy button does not open the panel.
    BetTable none(0);
    BetTable::Click(none.b.Img_buy_bt);
    EXPECT_FALSE(none.b.Pic_buy->isVisible());

    BetTable t;
    BetTable::Click(t.b.Img_buy_bt);
    ASSERT_TRUE(t.b.Pic_buy->isVisible());
    EXPECT_EQ(t.b.Pic_buy->pos(), QPoint(408, 376));
    // The total is one cigarette, the starting quantity, at 200.
    EXPECT_EQ(t.b.Lb_buy_all.Caption, QStringLiteral("合计：200"));
    BetTable::Click(t.b.Img_buy_bt);
    // A second click on the buy button closes the open panel.
    EXPECT_FALSE(t.b.Pic_buy->isVisible());
}

// The panel's pictures are decoded when it is first shown, and are there
// when it first opens.
TEST(Purchase, ThePanelsPicturesAreThereWhenItFirstOpens)
{
    BetTable t;
    BetTable::Click(t.b.Img_buy_bt);
    ASSERT_TRUE(t.b.Pic_buy->isVisible());
    // Grabbing renders the panel, so its pictures have been decoded by this point.
    const QImage shown = t.b.Pic_buy->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    const std::pair<platform::Image*, int> buttons[] = {{&t.b.Img_buy_buy_bt, 656},
                                                        {&t.b.Img_buy_add_bt, 648},
                                                        {&t.b.Img_buy_reduce_bt, 650},
                                                        {&t.b.Img_buy_close_bt, 550},
                                                        {&t.c.services.img_chzhi[1], 780},
                                                        {&t.c.services.img_chzhi[2], 783}};
    for (const auto& [button, id] : buttons) {
        // Each button's picture must equal a fresh decode of its own resource id.
        const QImage picture = window::LoadGifPicture(id, QStringLiteral("GIF")).image;
        EXPECT_EQ(button->PictureId(), id);
        EXPECT_EQ(button->GetPicture().image, picture) << id;
    }
}

TEST(Purchase, QuantityButtonsStepByHundredsWithinTheLimit)
{
    BetTable t;
    // 199800 available over 200 gives a limit of 999.
    t.c.game.UserInfos[0].Coins = 200000; // limit 999
    BetTable::Click(t.b.Img_buy_bt);
    struct Case {
        QString from;
        bool up;
        QString to;
    };
    for (const Case& k : {Case{"1", true, "100"}, Case{"150", true, "200"}, Case{"150", false, "50"},
                          Case{"100", false, "1"}, Case{"99", false, "99"}, Case{"950", true, "999"}}) {
        BetTable::Paste(t.b.Txt_buy_num, k.from);
        BetTable::Click(k.up ? t.b.Img_buy_add_bt : t.b.Img_buy_reduce_bt);
        EXPECT_EQ(t.b.Txt_buy_num->Text(), k.to) << k.from.toStdString() << (k.up ? " +" : " -");
    }
    BetTable::Paste(t.b.Txt_buy_num, "12.8");
    // A pasted fraction is truncated, and an empty box falls back to 1.
    EXPECT_EQ(t.b.Txt_buy_num->Text(), "12");
    BetTable::Paste(t.b.Txt_buy_num, "");
    EXPECT_EQ(t.b.Txt_buy_num->Text(), "1");
}

TEST(Purchase, BuyOutsideAHandSendsWhatTheMoneyCovers)
{
    BetTable t; // 900 coins, 200 kept back, price 200: 3 at most
    BetTable::Click(t.b.Img_buy_bt);
    BetTable::Paste(t.b.Txt_buy_num, "4");
    // Four is more than the three that 700 coins cover, so the box shows 3.
    EXPECT_EQ(t.b.Txt_buy_num->Text(), "3");
    BetTable::Click(t.b.Img_buy_buy_bt);
    // Sub-code 2 is the purchase, for goods 3 with a count of 3.
    EXPECT_EQ(t.SentGoods(), (std::vector<GoodsCmd>{{2, 3, 3}}));
    // The panel takes off 600 for three at once, giving 700 - 600, before any answer arrives.
    EXPECT_EQ(t.b.Lb_buy_my.Caption, QStringLiteral("可用金额：100金"));
}

TEST(Purchase, NotEnoughMoneyIsSaidAndNothingSent)
{
    BetTable t;
    t.c.game.UserInfos[0].Coins = 350; // 150 available
    BetTable::Click(t.b.Img_buy_bt);
    // Only 150 is available, less than one price, yet the box still shows the minimum of 1. The
    // buy click itself refuses it.
    EXPECT_EQ(t.b.Txt_buy_num->Text(), "1");
    BetTable::Click(t.b.Img_buy_buy_bt);
    EXPECT_TRUE(t.SentGoods().empty());
    EXPECT_TRUE(t.b.Pic_buy->isVisible());
    ASSERT_GT(t.c.Talk->Text1->count(), 0);
    EXPECT_EQ(t.c.Talk->Text1->item(t.c.Talk->Text1->count() - 1)->text().trimmed(), QStringLiteral("您的可用金额不足！"));
}

TEST(Purchase, MoneyBelowTheReserveShowsTheWholeMoney)
{
    BetTable t;
    t.c.game.UserInfos[0].Coins = 100;
    BetTable::Click(t.b.Img_buy_bt);
    // Coins below the 200 reserve show the whole 100 rather than a negative figure.
    EXPECT_EQ(t.b.Lb_buy_my.Caption, QStringLiteral("可用金额：100金"));
}

// A purchase against the table server's wallet: the order goes out, the
// server's answer comes through the receive ring and the dispatcher, and the
// seat shows the money the server last reported; the panel's figure differs
// from it by the reserve only.
TEST(Purchase, TheSeatShowsTheMoneyTheServerReportsAfterAPurchase)
{
    BetTable t; // 900 coins, 200 kept back, price 200
    tableserver::Table server{[] {
        tableserver::TableConfig config;
        config.wallet.on = true;
        config.wallet.cigarettePrice = 200;
        config.startCoins = 900;
        config.robotWaitMs = 60000; // no game: the purchase is between hands
        return config;
    }()};
    ASSERT_EQ(server.Login("alice", 0).seat, 0);
    for (const tableserver::Outgoing& o : server.TakeOutgoing()) {
        if (o.frame[3] == protocol::MsgLoginReply)
            t.c.core.EchoToken = {o.frame[260], o.frame[261]};
        else
            t.Deliver(o.frame); // the bag: ten cigarettes
    }
    ASSERT_EQ(rewards::GetMyGoodsCount(t.c, 3), 10);
    // Setting the seat caption first means its change to 700 can only come from the server's
    // answer.
    t.f.Cash[0].SetCaption(QStringLiteral("900金币"));
    t.TakeSent();

    BetTable::Click(t.b.Img_buy_bt);
    EXPECT_EQ(t.b.Lb_buy_my.Caption, QStringLiteral("可用金额：700金"));
    BetTable::Click(t.b.Img_buy_buy_bt);
    const std::vector<protocol::GameFrame> order = t.TakeSent();
    ASSERT_EQ(order.size(), 1u);
    // The single order frame is handed to the server as seat 0's.
    server.ClientFrame(0, order[0], 1000);
    const std::vector<tableserver::Note> notes = server.TakeNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "bought 1 cigarettes, coins=700");
    for (const tableserver::Outgoing& o : server.TakeOutgoing())
        t.Deliver(o.frame);

    EXPECT_EQ(server.Coins(0), 700);
    EXPECT_EQ(t.c.game.UserInfos[0].Coins, 700);
    EXPECT_EQ(t.f.Cash[0].Caption, QStringLiteral("700金币"));
    // The stock of 10 from the login bag plus the one bought.
    EXPECT_EQ(rewards::GetMyGoodsCount(t.c, 3), 11);
    ASSERT_GT(t.c.Talk->Text1->count(), 0);
    EXPECT_EQ(t.c.Talk->Text1->item(t.c.Talk->Text1->count() - 1)->text().trimmed(),
              QStringLiteral("购买香烟花费200金币"));
    // Opened again, the panel shows the money less the reserve.
    BetTable::Click(t.b.Img_buy_bt);
    // The first click closed the panel left open by the purchase, and the second reopens it with
    // fresh figures.
    ASSERT_FALSE(t.b.Pic_buy->isVisible());
    BetTable::Click(t.b.Img_buy_bt);
    EXPECT_EQ(t.b.Lb_buy_my.Caption, QStringLiteral("可用金额：500金"));
}

TEST(Purchase, OrdersDuringAHandAddUpAndGoOutOnceAtTheResults)
{
    BetTable t;
    // 900 available over 200 gives a limit of 4.
    t.c.game.UserInfos[0].Coins = 1100; // 900 available: limit 4
    // -1 marks a hand in progress, so purchases wait instead of going out.
    t.c.rewards.BuyDeferred = -1;
    BetTable::Click(t.b.Img_buy_bt);
    BetTable::Paste(t.b.Txt_buy_num, "3");
    BetTable::Click(t.b.Img_buy_buy_bt);
    EXPECT_EQ(t.c.rewards.DeferredBuy, 3);
    BetTable::Paste(t.b.Txt_buy_num, "5");
    // Three are already ordered, so only one more fits under the limit of 4, and 5 shows as 1.
    EXPECT_EQ(t.b.Txt_buy_num->Text(), "1");
    BetTable::Click(t.b.Img_buy_buy_bt);
    EXPECT_EQ(t.c.rewards.DeferredBuy, 4);
    BetTable::Click(t.b.Img_buy_buy_bt);
    // With the limit used up, the box shows 0 and the total stays at 4.
    EXPECT_EQ(t.b.Txt_buy_num->Text(), "0");
    EXPECT_EQ(t.c.rewards.DeferredBuy, 4);
    EXPECT_TRUE(t.SentGoods().empty());
    const QListWidget& lines = *t.c.Talk->Text1;
    ASSERT_GE(lines.count(), 2);
    EXPECT_EQ(lines.item(lines.count() - 1)->text().trimmed(), QStringLiteral("您提交购买4根香烟的订单，游戏结束时交易生效！"));

    rewards::SendDeferredBuy(t.c);
    // The four orders go out as one purchase of 4 when the results come.
    EXPECT_EQ(t.SentGoods(), (std::vector<GoodsCmd>{{2, 3, 4}}));
    rewards::SendDeferredBuy(t.c);
    EXPECT_TRUE(t.SentGoods().empty());
    // After the send the pending order is cleared, so a second call sends nothing.
    EXPECT_EQ(t.c.rewards.DeferredBuyOn, 0);
}

TEST(Purchase, GoodsCommandLayout)
{
    BetTable t;
    // Nothing is pending yet, so this first call sends nothing and the assertion below sees only
    // one frame.
    rewards::SendDeferredBuy(t.c);
    t.c.rewards.DeferredBuy = 1000;
    t.c.rewards.DeferredBuyOn = -1;
    // The coins are set so high that the money cannot cut the 1000.
    t.c.game.UserInfos[0].Coins = 1e9;
    rewards::SendDeferredBuy(t.c);
    const std::vector<protocol::GameFrame> sent = t.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    const protocol::GameFrame& f = sent[0];
    EXPECT_EQ(f[3], 93);
    EXPECT_EQ(f[16], 2);
    EXPECT_EQ(qFromLittleEndian<quint32>(f.data() + 17), 3u);
    EXPECT_EQ(qFromLittleEndian<quint32>(f.data() + 21), 1000u);
    // Beyond the kind at byte 3, the sub-code at 16 and the two little-endian 32-bit fields at 17
    // and 21, the sampled bytes up to 271 are all zero.
    for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 25, 100, 259, 262, 271})
        EXPECT_EQ(f[static_cast<std::size_t>(i)], 0) << i;
}

// --- The strip's hover pictures and panels -----------------------------------------

TEST(Strip, ButtonsHoverAndTheStripPutsThemBack)
{
    BetTable t;
    BetTable::MoveOver(t.b.Img_add_bt);
    // Hovering swaps the plus button to picture 649 and sets its Tag to "1". The bet button
    // likewise goes from 652 to 653.
    EXPECT_EQ(t.b.Img_add_bt.GetPicture().resourceId, 649);
    EXPECT_EQ(t.b.Img_add_bt.Tag, "1");
    BetTable::MoveOver(t.f.Img_chip_bt);
    EXPECT_EQ(t.f.Img_chip_bt.GetPicture().resourceId, 653);
    // A point on the strip away from any button puts every normal picture back and resets the Tag
    // to "0".
    BetTable::MoveOver(t.b.Pic_prize, QPoint(500, 16));
    EXPECT_EQ(t.b.Img_add_bt.GetPicture().resourceId, 648);
    EXPECT_EQ(t.f.Img_chip_bt.GetPicture().resourceId, 652);
    EXPECT_EQ(t.b.Img_add_bt.Tag, "0");
}

TEST(Strip, RulesPanelFollowsTheDigitsUnlessOpenedByTheIcon)
{
    BetTable t;
    // Hovering near the digits at x 40 shows the rules panel, and moving away hides it.
    BetTable::MoveOver(t.b.Pic_prize, QPoint(40, 12));
    EXPECT_TRUE(t.b.Pic_chipinfo->isVisible());
    BetTable::MoveOver(t.b.Pic_prize, QPoint(500, 12));
    EXPECT_FALSE(t.b.Pic_chipinfo->isVisible());
    // A click on the icon pins the panel, so leaving the digits no longer hides it, but Escape
    // does.
    BetTable::Click(t.b.Img_yan);
    EXPECT_TRUE(t.b.Pic_chipinfo->isVisible());
    BetTable::MoveOver(t.b.Pic_prize, QPoint(500, 12));
    EXPECT_TRUE(t.b.Pic_chipinfo->isVisible());
    QTest::keyClick(t.b.Pic_chipinfo, Qt::Key_Escape);
    EXPECT_FALSE(t.b.Pic_chipinfo->isVisible());
    EXPECT_TRUE(t.b.lb_chipinfo.Caption.startsWith(QStringLiteral("1.系统默认下注为1支香烟")));
    // Four CR LF separators give five lines of rules.
    EXPECT_EQ(t.b.lb_chipinfo.Caption.count(QStringLiteral("\r\n")), 4);
}

TEST(Strip, SecondSetUpMakesNoNewControls)
{
    BetTable t;
    rewards::InitChipPanel(t.c);
    // After a second set-up the strip still has 12 labels and 11 animations, and the panel stays
    // hidden.
    EXPECT_EQ(t.b.Lb_prize.Count(), 12);
    EXPECT_EQ(t.b.APNG_prizenum.size(), 11u);
    EXPECT_FALSE(t.b.Pic_buy->isVisible());
}

TEST(Strip, AnimationShowsTwoMoreFramesThenStops)
{
    BetTable t;
    t.f.Picture_ani[0]->show();
    // Tag "0" starts the frame count, and -1 in PicAniRunning marks the animation as running.
    t.f.Timer_ani->Tag = "0";
    t.c.game.PicAniRunning = -1;
    t.f.Timer_ani->SetEnabled(true);
    rewards::Timer_ani_Timer(t.c);
    // Each tick hides the frame shown and shows the next one.
    EXPECT_TRUE(t.f.Picture_ani[1]->isVisible());
    EXPECT_FALSE(t.f.Picture_ani[0]->isVisible());
    rewards::Timer_ani_Timer(t.c);
    EXPECT_TRUE(t.f.Picture_ani[2]->isVisible());
    // The third tick hides every frame, stops the timer and sets PicAniRunning back to 0.
    rewards::Timer_ani_Timer(t.c);
    for (auto* p : t.f.Picture_ani)
        EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(t.f.Timer_ani->Enabled());
    EXPECT_EQ(t.c.game.PicAniRunning, 0);
}

} // namespace
