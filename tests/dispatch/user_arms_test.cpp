// User records (kind 20), chat (kind 19) and report replies (kind 66).
#include "table_fixture.h"

#include "results/result_forms.h"
#include "rewards/prop_calls.h"
#include "table/tiles.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace dispatch_test;

namespace {

// Maps an avatar picture index to the picture id the avatar controls must show. Indices 0-9 give
// 191-200, and 10 upward give 391 plus the index, so 10 gives 401 and 19 gives 410.
int AvatarGif(int n) { return n < 10 ? 191 + n : 391 + n; }

// The local player's record and three newcomers, as a table fills up.
void FillUp(Table& t)
{
    // FourUsers(0) builds the four records for a table where the local player holds seat index 0;
    // only the first record keeps its own seat byte.
    std::array<User, 4> users = FourUsers(0);
    t.Deliver(UserFrame(users[0])); // the own record, seat byte 15
    for (int i = 1; i < 4; ++i) {
        User u = users[static_cast<std::size_t>(i)];
        // A seat byte of 0 makes this a newcomer's record, so the client picks the view itself;
        // the test below expects bob, carol and dave on views 1, 2 and 3.
        u.seat = 0;
        t.Deliver(UserFrame(u));
    }
}

} // namespace

// ---- Seating ----

class Seating : public testing::TestWithParam<int> {};

// Runs for each seat index the local player can hold. SeatFour seats all four players, and each
// user's data must land at the view SeatView derives from the local seat bit.
TEST_P(Seating, SeatNamesAndUserRecordsSeatFourPlayers)
{
    Table t;
    const int own = GetParam();
    t.SeatFour(own);
    GameState& g = t.client.game;
    window::MainForm& f = *t.client.MainForm;
    EXPECT_FALSE(t.Failed());
    const std::array<User, 4> users = FourUsers(own);
    for (int i = 0; i < 4; ++i) {
        const User& u = users[static_cast<std::size_t>(i)];
        // SeatView takes the local seat bit and another seat bit and returns a view index, 0 being
        // the local player's, so the expected place is computed the way the client places it.
        const int v = table::SeatView(g.Players[0].SeatBit, static_cast<uint8_t>(1 << i));
        const auto sv = static_cast<std::size_t>(v);
        EXPECT_EQ(g.Players[sv].SeatBit, 1 << i);
        EXPECT_EQ(g.Players[sv].Name, u.account);
        EXPECT_EQ(g.UserInfos[sv].Nickname, u.nickname);
        EXPECT_EQ(f.Nid[v].Caption, QStringLiteral("[玩家] ") + u.nickname);
        // 10000 is the coin count the SeatFour records carry, shown with the coin unit; 新手 is the
        // level caption those records produce.
        EXPECT_EQ(f.Cash[v].Caption, QStringLiteral("10000金币"));
        EXPECT_EQ(f.Level[v].Caption, QStringLiteral("新手"));
        EXPECT_EQ(t.client.Hero->ID[v].Caption, u.nickname);
        EXPECT_EQ(t.client.results.SeatNamePics[sv].Name, u.nickname);
    }
    // View 0 always holds the local player, whose seat bit is 1 << own.
    EXPECT_EQ(g.Players[0].SeatBit, 1 << own);
    // The seat draw ran on the fourth record.
    EXPECT_EQ(g.GamePhase, 5);
    EXPECT_EQ(g.SeatDrawArmed, 0);
    EXPECT_TRUE(f.ZhiNan.Visible);
    // The guide picture depends only on the local seat, so own 2 shows picture 128.
    EXPECT_EQ(f.ZhiNan.PictureId(), 126 + own);
    // The voice folder is picked from a set, so only membership is checked, and the chat's folder
    // for each view must be the same one.
    for (int v = 0; v < 4; ++v) {
        const state::UserInfo& u = g.UserInfos[static_cast<std::size_t>(v)];
        EXPECT_EQ(u.Voice1, QStringLiteral("27"));
        EXPECT_EQ(t.client.chat.SeatVoiceFolders[static_cast<std::size_t>(v)], u.Voice2);
        // Sex 0 takes voice kind 2 with folders 10-30; any other sex takes kind 3 with folders
        // 10-40.
        if (u.Sex == 0) {
            EXPECT_EQ(u.VoiceKind, 2);
            EXPECT_TRUE(QStringList({"10", "20", "30"}).contains(u.Voice2)) << u.Voice2.toStdString();
        } else {
            EXPECT_EQ(u.VoiceKind, 3);
            EXPECT_TRUE(QStringList({"10", "20", "30", "40"}).contains(u.Voice2)) << u.Voice2.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kind20, Seating, testing::Values(0, 1, 2, 3));

// After the own record and three newcomers, SeatedCount is 3, the table is marked cleared once
// (-1), the start notice is in Sysmsg[0] and the lobby gets a single minimize command.
TEST(Kind20, NewcomersFillTheTableAndClearItOnce)
{
    Table t;
    FillUp(t);
    GameState& g = t.client.game;
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(g.SeatedCount, 3);
    EXPECT_EQ(g.TableCleared, -1);
    EXPECT_EQ(g.Players[1].Name, "bob");
    EXPECT_EQ(g.Players[2].Name, "carol");
    EXPECT_EQ(g.Players[3].Name, "dave");
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->List(0), QStringLiteral("游戏将在15秒内开始"));
    EXPECT_EQ(t.lobby.commands, (std::vector<uint32_t>{platform::LobbyLink::kScMinimize}));
}

// Newcomer records delivered first must not disturb a later full seating: each seat bit, name and
// nickname matches a table seated directly, and each view's HandFirst is 4.
TEST(Kind20, SeatingAfterNewcomersEndsLikeSeatingWithoutThem)
{
    Table withNewcomers;
    FillUp(withNewcomers);
    withNewcomers.SeatFour(2);
    Table without;
    without.SeatFour(2);
    for (int v = 0; v < 4; ++v) {
        const auto sv = static_cast<std::size_t>(v);
        EXPECT_EQ(withNewcomers.client.game.Players[sv].SeatBit, without.client.game.Players[sv].SeatBit);
        EXPECT_EQ(withNewcomers.client.game.Players[sv].Name, without.client.game.Players[sv].Name);
        EXPECT_EQ(withNewcomers.client.game.UserInfos[sv].Nickname, without.client.game.UserInfos[sv].Nickname);
        EXPECT_EQ(withNewcomers.client.game.Players[sv].HandFirst, 4);
    }
    EXPECT_EQ(withNewcomers.client.game.GamePhase, 5); // the seat draw ran
    EXPECT_FALSE(withNewcomers.Failed());
}

// One newcomer placement: the SeatedCount before it, the views whose name label is already filled,
// and the view the newcomer must take.
struct NewcomerCase {
    int seatedBefore;
    std::vector<int> labelled; // views whose name label is filled
    int view;
};

class NewcomerPlace : public testing::TestWithParam<NewcomerCase> {};

TEST_P(NewcomerPlace, TheFirstEmptyPanelTakesTheNewcomer)
{
    Table t;
    // TableCleared -1 is the value FillUp leaves once newcomers have arrived, set here without
    // delivering them.
    t.client.game.SeatedCount = static_cast<int16_t>(GetParam().seatedBefore);
    t.client.game.TableCleared = -1;
    // A non-empty Nid caption marks that panel as taken.
    for (int v : GetParam().labelled)
        t.client.MainForm->Nid[v].SetCaption(QStringLiteral("someone"));
    User u;
    u.seat = 0;
    u.account = "erin";
    u.nickname = QStringLiteral("艾琳");
    t.Deliver(UserFrame(u));
    EXPECT_EQ(t.client.game.Players[static_cast<std::size_t>(GetParam().view)].Name, "erin");
    EXPECT_EQ(t.client.game.UserInfos[static_cast<std::size_t>(GetParam().view)].Nickname, u.nickname);
}

// With views 1 and 2 labelled the newcomer takes view 3, and with only view 2 labelled it takes
// view 1. When all three views are labelled, or SeatedCount was 0, it also takes view 1.
INSTANTIATE_TEST_SUITE_P(Kind20, NewcomerPlace,
                         testing::Values(NewcomerCase{1, {1, 2}, 3}, NewcomerCase{2, {1, 2, 3}, 1},
                                         NewcomerCase{1, {2}, 1}, NewcomerCase{0, {1, 2}, 1}));

// Once a hand has started, filling the table sends no command to the lobby window.
TEST(Kind20, AfterAHandTheThirdNewcomerLeavesTheWindowsAlone)
{
    Table t;
    t.client.game.HandStartedFlag = 1;
    FillUp(t);
    EXPECT_TRUE(t.lobby.commands.empty());
}

// A record with the local seat bit again keeps the nickname from seating but takes the new wealth:
// 300 is stored and shown as 30, a tenth.
TEST(Kind20, TheOwnSeatBitConfirmsWithoutDecodingAgain)
{
    Table t;
    t.SeatFour(0);
    User u = FourUsers(0)[0];
    u.seat = 1;
    u.nickname = QStringLiteral("别的名字");
    u.wealth = 300;
    t.Deliver(UserFrame(u));
    EXPECT_EQ(t.client.game.UserInfos[0].Nickname, FourUsers(0)[0].nickname);
    EXPECT_EQ(t.client.game.SeatWealth[0], 300);
    EXPECT_EQ(t.client.MainForm->lbwealth.Caption, QStringLiteral("30"));
}

// An avatar id from the record and the picture index it must resolve to.
struct AvatarCase {
    QByteArray id;
    int picture; // -1: the frame fails
};

class UserAvatar : public testing::TestWithParam<AvatarCase> {};

TEST_P(UserAvatar, TheAvatarIdNamesThePicture)
{
    Table t;
    t.SeatFour(0);
    User u = FourUsers(0)[1]; // seat bit 2: view 3
    u.avatar = GetParam().id;
    // Redelivering a seated user's record with a new avatar id updates view 3's avatar on every
    // form that shows it.
    t.Deliver(UserFrame(u));
    if (GetParam().picture < 0) {
        // A failing record shows only the kind 20 failure box; the avatar checks below are
        // skipped.
        EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control20 ")});
        return;
    }
    EXPECT_FALSE(t.Failed());
    // The score form keeps the index itself as text, while MainForm and Hero show the id AvatarGif
    // derives from it.
    EXPECT_EQ(t.client.Score->Tou[3].Tag, QString::number(GetParam().picture));
    EXPECT_EQ(t.client.MainForm->Tou[3].PictureId(), AvatarGif(GetParam().picture));
    EXPECT_EQ(t.client.Hero->Tou[3].PictureId(), AvatarGif(GetParam().picture));
    EXPECT_EQ(t.client.results.SeatNamePics[3].PicIndex, QString::number(GetParam().picture));
}

// m<n> gives n-1 and w<n> gives n+9 for n from 1 to 10. m11 and m1234 fall back to 0, an empty id
// gives 0 and a bare w gives 10. A non-numeric rest after the letter fails the frame.
INSTANTIATE_TEST_SUITE_P(Kind20, UserAvatar,
                         testing::Values(AvatarCase{"m1", 0}, AvatarCase{"m9", 8}, AvatarCase{"m10", 9},
                                         AvatarCase{"w1", 10}, AvatarCase{"w10", 19}, AvatarCase{"m11", 0},
                                         AvatarCase{"", 0}, AvatarCase{"w", 10}, AvatarCase{"m1234", 0},
                                         AvatarCase{"mx", -1}, AvatarCase{"w0x", -1}));

// A VIP level and the colour the name label must take.
struct VipCase {
    int level;
    int32_t colour; // -1: unchanged
};

class UserVip : public testing::TestWithParam<VipCase> {};

TEST_P(UserVip, TheLevelColoursTheNameAndShowsTheBadge)
{
    Table t;
    t.SeatFour(0);
    window::MainForm& f = *t.client.MainForm;
    // A colour no case expects, so that level 7 can be seen leaving the label unchanged.
    f.Nid[3].ForeColor = 0x123456;
    User u = FourUsers(0)[1];
    u.vip = GetParam().level;
    t.Deliver(UserFrame(u));
    EXPECT_EQ(f.Nid[3].ForeColor, GetParam().colour < 0 ? 0x123456 : GetParam().colour);
    // Only levels 1 to 6 show a badge, at picture 896 + 4 × level (908 for level 3), and start the
    // prop animation for that view.
    const bool badge = GetParam().level >= 1 && GetParam().level <= 6;
    EXPECT_EQ(f.img_vip[3].Visible, badge);
    if (badge) {
        EXPECT_EQ(f.img_vip[3].PictureId(), 896 + 4 * GetParam().level);
        EXPECT_EQ(t.client.rewards.PropAniState[3], 1);
        EXPECT_EQ(t.client.rewards.PropAniOn, -1);
    }
}

// Level 0 still recolours the name; level 7 keeps the old colour and shows no badge.
INSTANTIATE_TEST_SUITE_P(Kind20, UserVip,
                         testing::Values(VipCase{0, 0xFFFF80}, VipCase{1, 0x89F570}, VipCase{2, 0xED6502},
                                         VipCase{3, 0x00FFFF}, VipCase{4, 0x2424EB}, VipCase{5, 0xEE2EB5},
                                         VipCase{6, 0x0084FF}, VipCase{7, -1}));

// Records with wealth 500 and 120 leave the label at 12, a tenth of the smaller, and show
// lbfont[1] rather than lbfont[0]. A later record with no wealth hides the label and icon and
// zeroes WealthMultiplier.
TEST(Kind20, TheWealthLabelShowsTheSmallestWealth)
{
    Table t;
    t.SeatFour(0);
    std::array<User, 4> users = FourUsers(0);
    users[1].wealth = 500;
    users[2].wealth = 120;
    t.Deliver(UserFrame(users[1]));
    t.Deliver(UserFrame(users[2]));
    window::MainForm& f = *t.client.MainForm;
    EXPECT_EQ(f.lbwealth.Caption, QStringLiteral("12"));
    EXPECT_TRUE(f.lbwealth.Visible && f.Imgwealth.Visible);
    EXPECT_TRUE(f.lbfont[1].Visible && !f.lbfont[0].Visible);

    t.Deliver(UserFrame(users[3])); // no wealth: hides the labels
    EXPECT_FALSE(f.lbwealth.Visible || f.Imgwealth.Visible);
    EXPECT_EQ(t.client.game.WealthMultiplier, 0);
}

// 0x80000000 is one past the largest signed 32-bit value; the record takes the kind 20 failure
// path, with the box and the end of the process.
TEST(Kind20, AWealthOfTwoToTheThirtyFirstTakesTheFailurePath)
{
    Table t;
    User u = FourUsers(0)[0];
    u.wealth = 0x80000000u;
    t.Deliver(UserFrame(u));
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control20 ")});
    EXPECT_TRUE(t.process.ended);
}

// With CmdLineField14 set, a record whose byte 255 is 1 sets PropPluginState to -1, and a later
// record with byte 255 at 0 does not bring it back.
TEST(Kind20, APlugInRefusedByARecordStaysRefused)
{
    Table t;
    t.client.core.CmdLineField14 = 1;
    t.client.rewards.PropPluginState = 1;
    User u = FourUsers(0)[0];
    t.Deliver(UserFrame(u)); // byte 255 = 1: no plug-in
    EXPECT_EQ(t.client.rewards.PropPluginState, -1);
    GameFrame allowing = UserFrame(u);
    allowing[255] = 0;
    t.Deliver(allowing);
    EXPECT_EQ(t.client.rewards.PropPluginState, -1);
}

// A prop plug-in in use at the table draws every seat with money that it
// was handed, whose avatar is hidden and takes no click; a plug-in's object
// kept from an earlier table draws nothing at a table without it.
struct PluginAvatarCase {
    const char* name;
    bool pluginTable;                 // the records allow the plug-in: the first starts it
    bool newcomers;                   // seated as newcomers (seat byte 0), not by the seat names
    int moneyless = -1;               // the user (of FourUsers(0)) without money, -1: none
    std::array<bool, 4> hidden = {};  // the avatars hidden, by view
};
// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const PluginAvatarCase& k, std::ostream* os) { *os << k.name; }

class PluginAvatars : public testing::TestWithParam<PluginAvatarCase> {};

TEST_P(PluginAvatars, HiddenWhereThePluginDrawsTheSeat)
{
    const PluginAvatarCase& k = GetParam();
    Table t;
    t.client.core.CmdLineField14 = 1;
    // At a plug-in table the plug-in exists and the next one created is a fake, started by the
    // first record. Otherwise a fake kept from before is installed directly.
    if (k.pluginTable) {
        t.plugins.exists = true;
        t.plugins.next = std::make_unique<FakePropPlugin>();
    } else {
        t.client.rewards.SetPlugin(std::make_shared<FakePropPlugin>());
    }
    std::array<User, 4> users = FourUsers(0);
    if (k.moneyless >= 0)
        users[static_cast<std::size_t>(k.moneyless)].coins = 0;
    if (!k.newcomers)
        for (int i = 0; i < 4; ++i)
            t.Deliver(SeatNameFrame(1 << i, users[static_cast<std::size_t>(i)].account));
    for (int i = 0; i < 4; ++i) {
        User u = users[static_cast<std::size_t>(i)];
        if (k.newcomers && i > 0)
            u.seat = 0;
        GameFrame record = UserFrame(u);
        // 0 allows the plug-in on each record at a plug-in table; 1 refuses it at the other
        // tables.
        record[protocol::user_info_byte::NoPlugin] = k.pluginTable ? 0 : 1;
        t.Deliver(record);
    }
    ASSERT_FALSE(t.Failed());
    ASSERT_EQ(rewards::PropPluginInUse(t.client), k.pluginTable);
    // The hand begins: the plug-in goes on drawing the seats.
    t.Deliver(HandStartFrame(1, {3, 4, 0, 0}));
    // The hand start and the twelve-tile deal put the table into a hand, where the plug-in goes on
    // drawing the seats.
    t.Deliver(DealFrame(12, {0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28}));
    ASSERT_FALSE(t.Failed());
    const window::MainForm& f = *t.client.MainForm;
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(f.Tou[v].Visible, !k.hidden[static_cast<std::size_t>(v)]) << "view " << v;
        EXPECT_EQ(f.Tou[v].Enabled, !k.hidden[static_cast<std::size_t>(v)]) << "view " << v;
    }
}

// Seated by the seat names, user i of FourUsers(0) sits at view {0, 3, 2,
// 1}[i]; as newcomers, at view i.
INSTANTIATE_TEST_SUITE_P(
    Kind20, PluginAvatars,
    testing::Values(PluginAvatarCase{"SeatedAtAPluginTable", true, false, -1, {true, true, true, true}},
                    PluginAvatarCase{"NewcomersAtAPluginTable", true, true, -1, {true, true, true, true}},
                    PluginAvatarCase{"ASeatWithoutMoneyAtAPluginTable", true, false, 3, {true, false, true, true}},
                    PluginAvatarCase{"AKeptPluginAtATableWithoutIt", false, false, -1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Byte 254 turns the GM service on and shows its image, with the nickname stored as GBK, and ready
// shows OK at view 0. The shuffle show and the web panel are switched off, and LeaveAfterHand
// stays false.
TEST(Kind20, ServiceSwitchReadyMarkAndTheSeatChangeShow)
{
    Table t;
    window::MainForm& f = *t.client.MainForm;
    t.client.window.ShuffleShowOn = -1;
    t.client.window.WebBrowser2Panel.Shown = -1;
    f.LblShuffle.SetVisible(true);
    User u = FourUsers(0)[0];
    u.ready = true;
    GameFrame frame = UserFrame(u);
    frame[254] = 1;
    t.Deliver(frame);
    EXPECT_EQ(t.client.services.GmServiceOn, -1);
    EXPECT_TRUE(f.ImgGm.Visible);
    EXPECT_EQ(platform::gbk::Decode(t.client.services.GmUserName), u.nickname);
    EXPECT_TRUE(f.OK[0].Visible);
    EXPECT_EQ(t.client.window.ShuffleShowOn, 0);
    EXPECT_FALSE(f.LblShuffle.Visible);
    EXPECT_EQ(t.client.window.WebBrowser2Panel.Shown, 0);
    EXPECT_FALSE(t.client.core.LeaveAfterHand);
}

// ---- Spectating ----

namespace {

// A spectator's table: WatchMode is on and the watched user id 1002 is set before any record, then
// records for seat bits 1, 2, 4 and 8 arrive.
struct Watching : Table {
    Watching()
    {
        client.game.WatchMode = true;
        client.game.UserInfos[0].UserId = 1002; // watches the player at seat bit 4
        for (int i = 0; i < 4; ++i)
            Deliver(Record(i, QStringLiteral("玩家%1").arg(i)));
    }
    // Writes user id 1000 + seatIndex little-endian over 8 bytes at 226, so index 2 carries 1002,
    // the watched id. The seat bit is 1 << seatIndex.
    static GameFrame Record(int seatIndex, const QString& nickname)
    {
        User u;
        u.seat = 1 << seatIndex;
        u.account = "p" + QByteArray::number(seatIndex);
        u.nickname = nickname;
        GameFrame f = UserFrame(u);
        PutLE(f, 226, 1000 + seatIndex, 8);
        return f;
    }
};

} // namespace

// The watched user at seat bit 4 takes view 0, and the others follow as for a player at that seat:
// bit 8 at view 3, bit 1 at view 2, bit 2 at view 1.
TEST(Kind20, ASpectatorSeatsTheTableFromFourRecords)
{
    Watching t;
    GameState& g = t.client.game;
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(g.Players[0].SeatBit, 4);
    EXPECT_EQ(g.Players[3].SeatBit, 8);
    EXPECT_EQ(g.Players[2].SeatBit, 1);
    EXPECT_EQ(g.Players[1].SeatBit, 2);
    EXPECT_EQ(g.UserInfos[0].Nickname, QStringLiteral("玩家2"));
    EXPECT_EQ(g.UserInfos[1].Nickname, QStringLiteral("玩家1"));
}

// A later record replaces the nickname at the view its seat bit maps to, including the watched
// seat at view 0.
TEST(Kind20, ALaterRecordUpdatesTheSeatItNames)
{
    Watching t;
    t.Deliver(Watching::Record(1, QStringLiteral("新名字")));
    t.Deliver(Watching::Record(2, QStringLiteral("看着的人")));
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(t.client.game.UserInfos[1].Nickname, QStringLiteral("新名字"));
    EXPECT_EQ(t.client.MainForm->Nid[1].Caption, QStringLiteral("[玩家] 新名字"));
    EXPECT_EQ(t.client.game.UserInfos[0].Nickname, QStringLiteral("看着的人"));
}

namespace {

// Four records a spectator cannot name every seat from.
struct UnnamedCase {
    const char* name;
    double watchedId;  // 1000 + the watched seat
    int badAvatarSeat; // the seat whose avatar id has no number, -1 none
    QString failure;   // the failure box, at the fourth record or at the drawn hand
    std::array<int, 4> seats = {1, 2, 4, 8}; // the seat byte of record i (user 1000 + i)
};
void PrintTo(const UnnamedCase& k, std::ostream* os) { *os << k.name; }

class SpectatorUnnamed : public testing::TestWithParam<UnnamedCase> {};

} // namespace

// A seat the spectator has no record for keeps the drawn hand's failure
// path, as a player's does; a record whose avatar id names no picture
// fails as a player's record does.
TEST_P(SpectatorUnnamed, TakesTheFailurePath)
{
    // Each record's seat byte is overwritten from the case, and one record's avatar id may be
    // replaced by mx, which names no picture.
    const UnnamedCase k = GetParam();
    Table t;
    t.client.game.WatchMode = true;
    t.client.game.UserInfos[0].UserId = k.watchedId;
    for (int i = 0; i < 4; ++i) {
        GameFrame f = Watching::Record(i, QStringLiteral("玩家%1").arg(i));
        f[protocol::frame_byte::Seat] = static_cast<uint8_t>(k.seats[static_cast<std::size_t>(i)]);
        if (i == k.badAvatarSeat)
            Put(f, 48, QByteArray("mx"));
        t.Deliver(f);
    }
    // Result frames are sent seat by seat until a box appears, so a failure that waits for the
    // drawn hand is reached too.
    for (int i = 0; i < 4 && t.dialogs.texts.isEmpty(); ++i)
        t.Deliver(SeatResultFrame(1 << i, 0, 1, 0, QStringLiteral("流局")));
    EXPECT_EQ(t.dialogs.texts, QStringList{k.failure});
}

// A watched id no record carries, a seat byte of 0 or a seat named twice fails as kind 9 at the
// drawn hand; the bad avatar fails as kind 20 at its record.
INSTANTIATE_TEST_SUITE_P(
    Kind20, SpectatorUnnamed,
    testing::Values(UnnamedCase{"NoRecordCarriesTheWatchedId", 1009, -1, QStringLiteral("fail control9 ")},
                    UnnamedCase{"AnEarlierRecordsAvatarHasNoNumber", 1002, 1, QStringLiteral("fail control20 ")},
                    // Seat 2 (view 1) is named by no record.
                    UnnamedCase{"ARecordNamesNoSeat", 1002, -1, QStringLiteral("fail control9 "), {1, 0, 4, 8}},
                    UnnamedCase{"ARecordNamesASeatTwice", 1002, -1, QStringLiteral("fail control9 "), {1, 8, 4, 8}},
                    UnnamedCase{"TheWatchedRecordNamesNoSeat", 1002, -1, QStringLiteral("fail control9 "), {1, 2, 0, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the spectator's table is seated, a record with seat byte 0 fails as kind 20 instead of
// being placed as a newcomer.
TEST(Kind20, ALaterRecordWithoutASeatTakesTheFailurePath)
{
    Watching t;
    User u;
    u.seat = 0;
    u.account = "p9";
    t.Deliver(UserFrame(u));
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control20 ")});
}

// ---- Kind 19 ----

TEST(Kind19, TheArmLeavesTheTableAlone)
{
    // A kind 19 frame changes no caption and takes no failure path.
    Table t;
    t.SeatFour(0);
    const QString nid = t.client.MainForm->Nid[1].Caption;
    t.Deliver(Frame(19, 2));
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(t.client.MainForm->Nid[1].Caption, nid);
}

// ---- Kind 66: report of a cheater ----

namespace {

// Builds a kind 66 frame for seatBit with subCode in the second of the four extra bytes and the
// report text from byte 16.
GameFrame ImpeachFrame(int seatBit, int subCode, const QByteArray& text)
{
    GameFrame f = Frame(66, seatBit, {0, subCode, 0, 0});
    Put(f, 16, text);
    return f;
}

} // namespace

// Seat bit 1 is the local player at seat 0: the decoded text goes to Sysmsg[1], ImpeachDone
// becomes -1 and ImpeachSeat becomes view 0.
TEST(Kind66, AReportAboutTheLocalPlayerIsShownAndRecorded)
{
    Table t;
    t.SeatFour(0);
    t.Deliver(ImpeachFrame(1, 1, QByteArray("ok \xBA\xFA", 5)));
    EXPECT_EQ(t.client.MainForm->Sysmsg[1]->List(0), QStringLiteral("ok 胡"));
    EXPECT_EQ(t.client.game.ImpeachDone, -1);
    EXPECT_EQ(t.client.game.ImpeachSeat, 0);
}

// Seat bit 4 maps to view 2, so ImpeachSeat records it but Sysmsg[1] stays empty.
TEST(Kind66, AReportAboutAnotherSeatIsNotShown)
{
    Table t;
    t.SeatFour(0);
    t.Deliver(ImpeachFrame(4, 1, "text"));
    EXPECT_EQ(t.client.MainForm->Sysmsg[1]->ListCount(), 0);
    EXPECT_EQ(t.client.game.ImpeachSeat, 2);
}

struct FeeCase {
    double fee;
    int16_t currency;
    const char* cash;
};

class ImpeachFee : public testing::TestWithParam<FeeCase> {};

// Seat bit 8 is view 1. The fee is subtracted from its 10000 only when the fee is no larger, and
// the unit follows CurrencyFlag (1 gives 金币, 0 gives 金条).
TEST_P(ImpeachFee, TheFeeIsTakenWhenTheMoneyCoversIt)
{
    Table t;
    t.SeatFour(0); // 10000 each
    t.client.game.ImpeachFee = GetParam().fee;
    t.client.results.CurrencyFlag = GetParam().currency;
    t.Deliver(ImpeachFrame(8, 11, "fee"));
    EXPECT_EQ(t.client.MainForm->Cash[1].Caption, QString::fromUtf8(GetParam().cash));
}

// 10000 leaves 0 and 2500 leaves 7500; 10001 exceeds the cash and leaves 10000 shown.
INSTANTIATE_TEST_SUITE_P(Kind66, ImpeachFee,
                         testing::Values(FeeCase{10000, 1, "0金币"}, FeeCase{10000, 0, "0金条"},
                                         FeeCase{2500, 1, "7500金币"}, FeeCase{10001, 1, "10000金币"}));

TEST(Kind66, AReportTextWithoutAZeroEndsWithTheFrame)
{
    Table t;
    t.SeatFour(0);
    // 239 bytes plus a two-byte character give 241 bytes from byte 16 with no zero byte, so the
    // text shown runs to the frame's end.
    GameFrame f = ImpeachFrame(1, 0, QByteArray(239, 't') + QByteArray("\xBA\xFA", 2));
    t.Deliver(f);
    EXPECT_EQ(t.client.MainForm->Sysmsg[1]->List(0), QString(239, QLatin1Char('t')) + QStringLiteral("胡"));
}
