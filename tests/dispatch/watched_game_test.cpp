// A spectator started from the lobby's command line watches whole hands:
// the frames come through the socket and the scheduler's ticks, as in a
// real run, from the login to the settlement.
#include "table_fixture.h"

#include "core/lobby.h"
#include "core/scheduler.h"
#include "session/startup.h"
#include "protocol/operations.h"
#include "results/result_forms.h"
#include "window/main_form.h"

#include "support/hand_sheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace dispatch_test;

namespace {

// A spectator line: five fields and the watched user's id, 1000 plus the
// seat (seat 2, seat bit 4, unless the test says otherwise).
QString WatchLine(int seat) { return QStringLiteral("watcher$key$127.0.0.1$7000$上海$%1").arg(1000 + seat); }

// The end of a hand as the server sends it to a watcher: seat bit 2 wins on
// the banker's (seat bit 1's) last discard, or, `drawn`, nobody wins and
// nothing is paid; then the hands turned up, `turnedUp` tiles of each seat
// (four to a frame), the seat results and the settlement frames.
std::vector<GameFrame> HandEnd(bool drawn, int turnedUp = 4)
{
    std::vector<GameFrame> out;
    if (!drawn)
        out.push_back(OperationFrame(2, protocol::OpWin));
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < turnedUp; k += 4) {
            GameFrame reveal = Frame(15, 1 << i, {0x11, 0x12, 0x13, 0x14});
            if (i == 0 && k == 0)
                reveal[16] = 0x25, reveal[17] = 0x26, reveal[18] = 0x27;
            out.push_back(reveal);
        }
    }
    const std::array<int64_t, 4> amounts = drawn ? std::array<int64_t, 4>{} : std::array<int64_t, 4>{-10, 10, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const int64_t a = amounts[static_cast<std::size_t>(i)];
        out.push_back(SeatResultFrame(1 << i, static_cast<uint64_t>(a < 0 ? -a : a), a < 0 ? 0 : 1, a > 0 ? 2 : 0,
                                      drawn ? QStringLiteral("流局") : QStringLiteral("点炮")));
    }
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            const int64_t a = amounts[static_cast<std::size_t>(i)];
            const std::array<std::array<int, 4>, 4> rows = {
                {{a > 0 ? 1 : 0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 10}, {0, 1, a >= 0 ? 1 : 0, 0}}};
            const auto magnitude = static_cast<uint64_t>(a < 0 ? -a : a);
            out.push_back(SettlementFrame(1 << i, k, rows[static_cast<std::size_t>(k)], magnitude, a >= 0, magnitude));
        }
    return out;
}

// One hand as the server sends it to a watcher: seat bit 1 is the banker,
// every seat draws and discards `rounds` times, and the hand ends as
// HandEnd says.
std::vector<GameFrame> WatchedHand(int rounds, bool drawn = false)
{
    std::vector<GameFrame> out;
    out.push_back(HandStartFrame(1, {3, 4, 2, 5}));
    out.push_back(DealFrame(12, {}));
    for (int bit : {1, 2, 4, 8, 1})
        out.push_back(DrawFrame(bit));
    out.push_back(WildTileFrame(0, 0x25, 0x24));
    const int tiles[] = {0x11, 0x12, 0x13, 0x14, 0x17, 0x21, 0x29, 0x43, 0x81, 0x88};
    for (int k = 0; k < 4 * rounds; ++k) {
        const int bit = 1 << (k % 4);
        if (k > 0)
            out.push_back(DrawFrame(bit));
        out.push_back(DiscardFrame(bit, tiles[k % 10], 1));
    }
    const std::vector<GameFrame> end = HandEnd(drawn);
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

struct WatchedGame : testing_support::TestClient {
    uint8_t token = 0;

    WatchedGame() { client.window.Sound.SoundOn = 0; }

    void Tick()
    {
        clock.Advance(core::kTickMs);
        core::TimerBong_Timer(client);
    }
    bool Failed() const { return process.ended || !dialogs.texts.isEmpty(); }

    QByteArray Stamped(GameFrame f)
    {
        f[260] = ++token;
        f[261] = 0x40;
        return testing_support::Bytes(f);
    }
    // The frames arrive at once; the scheduler takes them in at its pace.
    // False when they are not all taken within `ticks`.
    bool Serve(const std::vector<GameFrame>& frames, int ticks)
    {
        QByteArray bytes;
        for (const GameFrame& f : frames)
            bytes += Stamped(f);
        tcp.Arrive(bytes);
        for (int i = 0; i < ticks && !Failed(); ++i) {
            if (!client.core.RecvRing.HasFrame() && tcp.incoming.isEmpty())
                return true;
            Tick();
        }
        return false;
    }

    // Start-up from the spectator's line, the login and the four records,
    // seats 0 to 3 in turn; the spectator watches seat `watched`.
    void Join(int watched = 2)
    {
        ASSERT_TRUE(session::Form_Load(client, WatchLine(watched), QSize(1280, 1024)));
        ASSERT_TRUE(client.game.WatchMode);
        tcp.state = platform::TcpLink::Connected;
        for (int i = 0; i < 8 && tcp.sent.isEmpty(); ++i)
            Tick();
        ASSERT_FALSE(tcp.sent.isEmpty());
        std::vector<GameFrame> join{LoginReplyFrame(1, 0, 8)};
        for (int i = 0; i < 4; ++i)
            join.push_back(Record(i));
        join.push_back(TableStatusFrame(2, 1));
        ASSERT_TRUE(Serve(join, 100));
        ASSERT_EQ(client.game.Players[0].SeatBit, 1 << watched);
    }

    // Start-up from the spectator's line and the login during a hand: the
    // snapshot's header, the four records and the four seat frames. Seat
    // bit 1 deals and has made one discard; every seat shows three chows
    // and holds four tiles. The spectator watches seat 2.
    void JoinDuringAHand()
    {
        ASSERT_TRUE(session::Form_Load(client, WatchLine(2), QSize(1280, 1024)));
        tcp.state = platform::TcpLink::Connected;
        for (int i = 0; i < 8 && tcp.sent.isEmpty(); ++i)
            Tick();
        ASSERT_FALSE(tcp.sent.isEmpty());
        std::vector<GameFrame> join{LoginReplyFrame(1, 0, 8), HeaderFrame(1, 7, 9, 0x25, 0x24)};
        for (int i = 0; i < 4; ++i)
            join.push_back(Record(i));
        const std::vector<int> chows = {0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83};
        for (int i = 0; i < 4; ++i)
            join.push_back(SeatFrame(1 << i, i == 0 ? 1 : 0, 60, 130, chows, {0x11, 0x12, 0x13, 0x14}));
        ASSERT_TRUE(Serve(join, 100));
        ASSERT_EQ(client.game.TableSnapshotDone, -1);
    }

    // The user record of seat `seat`, with an avatar of its own.
    static GameFrame Record(int seat)
    {
        GameFrame f = WatchRecord(seat);
        Put(f, 48, QByteArray(kAvatars[static_cast<std::size_t>(seat)]));
        return f;
    }
    static constexpr std::array<const char*, 4> kAvatars = {"m2", "w3", "m4", "w5"};
    static constexpr std::array<int, 4> kAvatarNumbers = {1, 12, 3, 14};
};

} // namespace

TEST(WatchedGame, AHandFromTheDealToTheSettlement)
{
    WatchedGame t;
    t.Join();
    GameState& g = t.client.game;
    table::TableState& tab = t.client.table;
    const std::vector<GameFrame> hand = WatchedHand(3);
    // Up to the banker's discard after the deal.
    const std::vector<GameFrame> opening(hand.begin(), hand.begin() + 9);
    ASSERT_TRUE(t.Serve(opening, 200));
    ASSERT_FALSE(t.Failed());
    // Seat bit 4 is the watched view 0; seat bit 1 the banker, view 2.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(g.Players[static_cast<std::size_t>(v)].HandCount, 13) << v;
    EXPECT_EQ(tab.LastDiscardView, 2);
    EXPECT_EQ(tab.WildTile, 0x25);

    const std::vector<GameFrame> rest(hand.begin() + 9, hand.end());
    ASSERT_TRUE(t.Serve(rest, 2000));
    ASSERT_FALSE(t.Failed()) << t.dialogs.texts.join('|').toStdString();
    // Seat bit 2 is view 1: its name turns red on the score sheet.
    EXPECT_EQ(g.WinnerView, 1);
    EXPECT_EQ(t.client.Score->ID[1].ForeColor, 0xFF);
    EXPECT_EQ(t.client.results.HandResultText, QStringLiteral("点炮"));
    EXPECT_EQ(g.HandAmounts[1], 10);
    // Each seat laid three discards.
    EXPECT_EQ(tab.SideTileCount, 3);
}

// A spectator that falls behind does not end: 2000 frames of watched hands
// arrive at once, more than the receive ring holds; the rest waits in the
// socket and every hand is drawn to its end.
TEST(WatchedGame, ABurstOfTwoThousandFramesIsDrawnToTheEnd)
{
    WatchedGame t;
    t.Join();
    std::vector<GameFrame> burst;
    int hands = 0;
    while (burst.size() < 2000) {
        const std::vector<GameFrame> hand = WatchedHand(8);
        burst.insert(burst.end(), hand.begin(), hand.end());
        ++hands;
    }
    // As after a joining snapshot: every discard pauses the table a second.
    t.client.game.TableSnapshotDone = -1;
    const int before = t.client.game.RoundNo;
    const uint32_t start = t.clock.ms;
    ASSERT_TRUE(t.Serve(burst, 100000)) << "frames left: " << t.client.core.RecvRing.Waiting();
    ASSERT_FALSE(t.Failed()) << t.dialogs.texts.join('|').toStdString();
    EXPECT_EQ(t.client.game.RoundNo, before + hands);
    EXPECT_GE(t.clock.ms - start, 32u * 1000 * static_cast<uint32_t>(hands));
    EXPECT_EQ(t.client.core.DispatchHolds, 0);
    EXPECT_EQ(t.client.game.WinnerView, 1);
    EXPECT_EQ(t.client.core.EchoToken[0], t.token);
}

// A spectator that comes in during a hand, between the banker's discard and
// the win on it, watches the hand to its end as one that watched it from the
// deal does: the winner's hand is turned up without the discard it never
// saw, and the sheet is shown, archived and listed as the table's first
// hand, as the other's is; then it watches the next hand, the second.
TEST(WatchedGame, ASpectatorThatCameInDuringTheHandWatchesItToItsSheet)
{
    QTemporaryDir fromDealData, joinedData;
    WatchedGame fromDeal, joined;
    fromDeal.client.core.DataPath = fromDealData.path();
    joined.client.core.DataPath = joinedData.path();
    fromDeal.Join();
    ASSERT_TRUE(fromDeal.Serve(WatchedHand(1), 2000));
    joined.JoinDuringAHand();
    ASSERT_TRUE(joined.Serve(HandEnd(false), 2000));
    for (WatchedGame* t : {&fromDeal, &joined}) {
        ASSERT_FALSE(t->Failed()) << t->dialogs.texts.join('|').toStdString();
        for (int i = 0; i < 60 && !t->client.Score->isVisible(); ++i)
            t->Tick();
        EXPECT_TRUE(t->client.Score->isVisible());
    }
    EXPECT_TRUE(joined.client.results.RevealLaidOut);
    EXPECT_EQ(joined.client.game.WinnerView, 1);

    const auto archiveOf = [](const QTemporaryDir& data) {
        QFile file(data.path() + QStringLiteral("/info.zq"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray archive = archiveOf(joinedData);
    EXPECT_EQ(testing_support::ArchivedSections(archive), QStringList{QStringLiteral("juNum:1")});
    const testing_support::HandSheet sheet = testing_support::ArchivedSheet(archive, 1);
    EXPECT_EQ(sheet, testing_support::ArchivedSheet(archiveOf(fromDealData), 1));
    EXPECT_EQ(sheet.names[1], QStringLiteral("玩家1"));
    const platform::ListBox& rows = *joined.client.Hero->Num;
    ASSERT_EQ(rows.ListCount(), 1);
    EXPECT_EQ(rows.List(0), fromDeal.client.Hero->Num->List(0));
    EXPECT_EQ(rows.List(0).trimmed(), QStringLiteral("1"));

    // The next hand: its status, its start and the deal.
    std::vector<GameFrame> next{TableStatusFrame(2, 1)};
    const std::vector<GameFrame> hand = WatchedHand(1);
    next.insert(next.end(), hand.begin(), hand.begin() + 9);
    ASSERT_TRUE(joined.Serve(next, 400));
    ASSERT_FALSE(joined.Failed()) << joined.dialogs.texts.join('|').toStdString();
    EXPECT_EQ(joined.client.game.RoundNo, 2);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(joined.client.game.Players[static_cast<std::size_t>(v)].HandCount, 13) << "view " << v;
    EXPECT_TRUE(joined.client.MainForm->TimerKeepAlive->Enabled());
}

namespace {

// How a watched hand ends, and which seat the spectator watches.
struct SheetCase {
    const char* name;
    int watched; // seat 0-3; seat 3's record is the last of the four
    bool drawn;
    int laterRecordSeat = -1; // a seat whose later record, before the hand, brings another nickname and avatar
};

// The later record's nickname, and its avatar (picture 18).
const QString kNewNickname = QStringLiteral("新玩家");
const QByteArray kNewAvatar = "w9";
void PrintTo(const SheetCase& k, std::ostream* os) { *os << k.name; }

class WatchedSheet : public ::testing::TestWithParam<SheetCase> {};

} // namespace

// The hand's sheet, shown and archived, names every seat with its avatar as
// a player's does, a drawn hand's as a won one's; and the watching goes on:
// the next hand is dealt and the keep-alives keep running.
TEST_P(WatchedSheet, NamesEverySeatAndTheWatchingGoesOn)
{
    const SheetCase k = GetParam();
    QTemporaryDir data;
    WatchedGame t;
    t.client.core.DataPath = data.path();
    t.Join(k.watched);
    GameState& g = t.client.game;
    if (k.laterRecordSeat >= 0) {
        GameFrame record = WatchedGame::Record(k.laterRecordSeat);
        std::fill(record.begin() + 16, record.begin() + 64, 0);
        PutGbk(record, 16, kNewNickname);
        Put(record, 48, kNewAvatar);
        ASSERT_TRUE(t.Serve({record}, 10));
    }
    ASSERT_TRUE(t.Serve(WatchedHand(2, k.drawn), 2000));
    ASSERT_FALSE(t.Failed()) << t.dialogs.texts.join('|').toStdString();
    ASSERT_EQ(g.RoundNo, 1);
    ASSERT_EQ(g.ResultFrameCount, 4);
    // The sheet shows two seconds after the hand's end.
    for (int i = 0; i < 60 && !t.client.Score->isVisible(); ++i)
        t.Tick();
    EXPECT_TRUE(t.client.Score->isVisible());

    QFile file(data.path() + QStringLiteral("/info.zq"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const testing_support::HandSheet archived = testing_support::ArchivedSheet(file.readAll(), 1);
    const results::ScoreForm& score = *t.client.Score;
    for (int v = 0; v < 4; ++v) {
        // The seat a view shows: the watched one, then the seats before it.
        const auto seat = static_cast<std::size_t>((k.watched - v + 4) % 4);
        const bool renamed = static_cast<int>(seat) == k.laterRecordSeat;
        const QString nickname = renamed ? kNewNickname : QStringLiteral("玩家%1").arg(seat);
        const int picture = renamed ? 18 : WatchedGame::kAvatarNumbers[seat];
        const auto sv = static_cast<std::size_t>(v);
        EXPECT_EQ(score.ID[v].Caption.toStdString(), nickname.toStdString()) << "view " << v;
        EXPECT_EQ(score.Tou[v].PictureId(), g.PicIds.AvatarPicIds[static_cast<std::size_t>(picture)].toInt())
            << "view " << v;
        EXPECT_EQ(archived.names[sv].toStdString(), nickname.toStdString()) << "view " << v;
        EXPECT_EQ(archived.pictures[sv].toStdString(), std::to_string(picture)) << "view " << v;
    }
    if (k.drawn) {
        EXPECT_EQ(archived.lists[0].value(0), QStringLiteral("      黄  庄")) << archived.lists[0].join('|').toStdString();
    }

    // The next hand: its status, its start and the deal.
    std::vector<GameFrame> next{TableStatusFrame(2, 1)};
    const std::vector<GameFrame> hand = WatchedHand(2);
    next.insert(next.end(), hand.begin(), hand.begin() + 9);
    ASSERT_TRUE(t.Serve(next, 400));
    ASSERT_FALSE(t.Failed()) << t.dialogs.texts.join('|').toStdString();
    EXPECT_EQ(g.RoundNo, 2);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(g.Players[static_cast<std::size_t>(v)].HandCount, 13) << "view " << v;
    EXPECT_TRUE(t.client.MainForm->TimerKeepAlive->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    HandEnds, WatchedSheet,
    ::testing::Values(SheetCase{"DrawnWatchingSeat2", 2, true}, SheetCase{"WonWatchingSeat2", 2, false},
                      SheetCase{"DrawnWatchingSeat0", 0, true},
                      // The last record is the watched seat's own: no seat is filled from a record alone.
                      SheetCase{"DrawnWatchingSeat3", 3, true}, SheetCase{"WonWatchingSeat3", 3, false},
                      SheetCase{"DrawnAfterALaterRecordForSeat1", 2, true, 1},
                      SheetCase{"DrawnAfterALaterRecordForTheWatchedSeat", 2, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A frame of a watched table that holds the dispatch while it is shown.
struct HeldFrame {
    const char* name;
    std::vector<GameFrame> frames; // the last one holds
};
void PrintTo(const HeldFrame& h, std::ostream* os) { *os << h.name; }

class ConnectDuringAHold : public ::testing::TestWithParam<HeldFrame> {};

} // namespace

// The lobby's 0x16 comes while a frame holds the watched table (the ticks
// run meanwhile): it is kept until the frame is done, so that the rest of
// the frame runs on the table it belongs to, and the tick that took the
// frame then connects to the new table, which starts empty.
TEST_P(ConnectDuringAHold, TheConnectWaitsForTheFrame)
{
    WatchedGame t;
    t.Join();
    const std::vector<GameFrame> hand = WatchedHand(3);
    // Up to the banker's discard after the deal, then as after a joining
    // snapshot: discards and speech hold the table.
    const std::vector<GameFrame> opening(hand.begin(), hand.begin() + 9);
    ASSERT_TRUE(t.Serve(opening, 200));
    t.client.game.TableSnapshotDone = -1;
    const int connects = t.tcp.connects;
    int connectsInTheHold = -1;
    t.clock.onEvents = [&] {
        if (connectsInTheHold >= 0 || t.client.core.DispatchHolds == 0)
            return;
        t.lobby.Send(core::LobbyMsgConnect);
        t.Tick();
        connectsInTheHold = t.tcp.connects;
    };
    const bool served = t.Serve(GetParam().frames, 200);
    t.clock.onEvents = nullptr;
    ASSERT_GE(connectsInTheHold, 0) << "the frame held nothing";
    EXPECT_EQ(connectsInTheHold, connects) << "connected inside the frame";
    EXPECT_FALSE(t.Failed()) << t.dialogs.texts.join('|').toStdString();
    EXPECT_TRUE(served);
    EXPECT_EQ(t.tcp.connects, connects + 1);
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Connecting);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(t.client.game.Players[static_cast<std::size_t>(v)].HandCount, 0) << "view " << v;
}

INSTANTIATE_TEST_SUITE_P(
    Holds, ConnectDuringAHold,
    ::testing::Values(
        // Seat bit 2 draws and discards: its tile lies large for a second.
        HeldFrame{"AWatchedDiscard", {DrawFrame(2), DiscardFrame(2, 0x12, 1)}},
        // Seat bit 2 pongs the banker's discard: its speech shows for two seconds.
        HeldFrame{"ASpeech", {OperationFrame(2, protocol::OpPong, 0x11, 0x11, 0x11)}}),
    [](const auto& info) { return std::string(info.param.name); });
