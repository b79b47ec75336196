/*
 * Checks the server's frame builders and the client frame readers byte by byte, as the client lays
 * them out: header fields in bytes 3 to 7, data words from byte 8 with the high byte first, the
 * token, GBK texts and the one-line trace that Describe writes. Each test builds one frame with a
 * proto or match_proto function and reads it back by offset or through the decoders. The tests
 * share no state and need no order.
 */
#include "helpers.h"
#include "match_protocol.h"
#include "protocol.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace tableserver;

namespace {

QString Gbk(const std::string& bytes)
{
    // The bytes are decoded as GBK, so each server text is compared with its words in Unicode and
    // not with raw bytes.
    QStringDecoder d("GBK");
    return d.decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace

TEST(ServerTexts, AreTheGbkBytesOfTheirWords)
{
    EXPECT_EQ(Gbk(proto::text::Robot), QStringLiteral("机器人"));
    EXPECT_EQ(Gbk(proto::text::Novice), QStringLiteral("新手"));
    EXPECT_EQ(Gbk(proto::text::Player), QStringLiteral("玩家"));
    EXPECT_EQ(Gbk(proto::text::SelfDrawn), QStringLiteral("自摸"));
    EXPECT_EQ(Gbk(proto::text::OnDiscard), QStringLiteral("点炮"));
    EXPECT_EQ(Gbk(proto::text::Drawn), QStringLiteral("流局"));
}

TEST(ServerFrames, HeaderWordsHighByteFirst)
{
    // Seat bit 4 lands in byte 6 and stamp 9 in byte 7. Data word 0, holding 8, fills bytes 8–9 as
    // 0 then 8, and word 3 fills bytes 14–15. Fixed bytes 0, 1, 2 and 4 stay zero.
    const auto f = proto::Header(protocol::MsgOperation, 4, 9, {8, 0x25, 0x25, 0x25});
    EXPECT_EQ(f[3], 7);
    EXPECT_EQ(f[6], 4);
    EXPECT_EQ(f[7], 9);
    EXPECT_EQ(f[8], 0);
    EXPECT_EQ(f[9], 8);
    EXPECT_EQ(f[14], 0);
    EXPECT_EQ(f[15], 0x25);
    EXPECT_EQ(f[0] | f[1] | f[2] | f[4], 0);
}

TEST(ServerFrames, DealCarriesRankThenSuitBit)
{
    // Word 1 holds the tile count, 5. From byte 16 each tile takes two bytes, rank then suit bit:
    // 5B gives 5,2, 9D gives 9,8, E gives 1,1, Wd gives 7,1 and 1C gives 1,4. Byte 26, after the
    // last pair, is 0.
    const auto f = proto::Deal(ts_test::ParseTiles("5B 9D E Wd 1C"));
    EXPECT_EQ(ts_test::DataLow(f, 1), 5);
    const std::vector<int> bytes(f.begin() + 16, f.begin() + 26);
    EXPECT_EQ(bytes, (std::vector<int>{5, 2, 9, 8, 1, 1, 7, 1, 1, 4}));
    EXPECT_EQ(f[26], 0);
}

TEST(ServerFrames, TurnPromptCarriesStampMaskAndCountdown)
{
    // Seat 3 becomes bit 8 in byte 6 and stamp 200 goes in byte 7. The mask OpPong|OpPass reads
    // back as 9 in data word 0.
    const auto f = proto::TurnPrompt(3, 200, protocol::OpPong | protocol::OpPass, 15);
    EXPECT_EQ(f[6], 8);
    EXPECT_EQ(f[7], 200);
    EXPECT_EQ(ts_test::DataLow(f, 0), 9);
    EXPECT_EQ(f[protocol::turn_prompt_byte::Countdown], 15);
}

TEST(ServerFrames, GameStartCarriesTheReconnectIdLittleEndian)
{
    // Seat 2 becomes bit 4. The id 384 (0x0180) is written little-endian into bytes 268–271 as
    // 0x80, 0x01, 0, 0.
    const auto f = proto::GameStarts(2, 384);
    EXPECT_EQ(f[6], 4);
    EXPECT_EQ(ts_test::DataLow(f, 3), protocol::StatusGameStarts);
    EXPECT_EQ(f[268], 0x80);
    EXPECT_EQ(f[269], 0x01);
    EXPECT_EQ(f[270], 0);
    EXPECT_EQ(f[271], 0);
    EXPECT_EQ(proto::ReconnectIdOf(f), 384u);
}

TEST(ServerFrames, PlayersQuitCarriesTheSeatsThatStay)
{
    // Seat 1 quits: byte 6 holds the other three seats' bits, and the client
    // reads 15 less it as the seats that go.
    const auto f = proto::PlayersQuit(13);
    EXPECT_EQ(f[protocol::frame_byte::Kind], protocol::MsgTableStatus);
    EXPECT_EQ(f[6], 13);
    EXPECT_EQ(ts_test::DataLow(f, 3), protocol::StatusPlayersQuit);
    // Exactly three bytes are nonzero: the kind, byte 6 and the low byte of the status word.
    EXPECT_EQ(std::count(f.begin(), f.end(), 0), protocol::kFrameSize - 3);
    // The trace works out the leaving seats the way the client does: 15 − 13 = 2, seat 1's bit.
    EXPECT_EQ(proto::Describe(f, false), "kind=16 hdr=0,13,0 data=0,0,0,1 token=0000 | status sub=1 bit=13 quit=2");
}

TEST(ServerFrames, LackOfGoldCarriesTheSeatsThatStay)
{
    // Seat 0 lacks gold: byte 6 holds the other three seats' bits, and the
    // client reads 15 less it as the seats that must leave.
    const auto f = proto::LackOfGold(14);
    EXPECT_EQ(f[protocol::frame_byte::Kind], protocol::MsgTableStatus);
    EXPECT_EQ(f[6], 14);
    EXPECT_EQ(ts_test::DataLow(f, 3), protocol::StatusLacksGold);
    EXPECT_EQ(std::count(f.begin(), f.end(), 0), protocol::kFrameSize - 3);
    // Here 15 − 14 = 1, seat 0's bit.
    EXPECT_EQ(proto::Describe(f, false),
              "kind=16 hdr=0,14,0 data=0,0,0,3 token=0000 | status sub=3 bit=14 short-of-gold=1");
}

TEST(ServerFrames, WallRevealPutsTheFirstTileInTheLastWord)
{
    // The three hand tiles fill the data words backwards from word 3, so word 0 stays empty. The
    // two wall tiles take one byte each from byte 16, followed by a 0.
    const auto f = proto::WallReveal(1, ts_test::ParseTiles("1B 2B 3B"), ts_test::ParseTiles("E S"));
    EXPECT_EQ(ts_test::DataLow(f, 3), 0x21);
    EXPECT_EQ(ts_test::DataLow(f, 2), 0x22);
    EXPECT_EQ(ts_test::DataLow(f, 1), 0x23);
    EXPECT_EQ(ts_test::DataLow(f, 0), 0);
    EXPECT_EQ(f[16], 0x11);
    EXPECT_EQ(f[17], 0x12);
    EXPECT_EQ(f[18], 0);
}

TEST(ServerFrames, UserInfoFields)
{
    proto::UserRecord u;
    u.account = "alice";
    u.nickname = proto::text::Robot + "1";
    u.avatar = "w3";
    u.sex = 0;
    u.level = proto::text::Novice;
    u.title = proto::text::Player;
    u.userId = 1002;
    // The own-record seat puts 15 in byte 6. Coins of 10000 (0x2710) are stored little-endian at
    // byte 96, and user id 1002 (0x03EA) at byte 226. The account at byte 168 ends with a 0.
    const auto f = proto::UserInfo(u, 10000, protocol::kOwnRecordSeat);
    EXPECT_EQ(f[6], 15);
    EXPECT_EQ(std::string(f.begin() + 16, f.begin() + 23), proto::text::Robot + "1");
    EXPECT_EQ(std::string(f.begin() + 48, f.begin() + 50), "w3");
    EXPECT_EQ(f[64], 0);
    EXPECT_EQ(f[96], 0x10);
    EXPECT_EQ(f[97], 0x27);
    EXPECT_EQ(std::string(f.begin() + 168, f.begin() + 173), "alice");
    EXPECT_EQ(f[173], 0);
    EXPECT_EQ(f[226], 0xEA); // 1002
    EXPECT_EQ(f[227], 0x03);
    EXPECT_EQ(f[255], 1); // no prop plug-in
    // Coins below 0 go as none.
    const auto broke = proto::UserInfo(u, -30, proto::SeatBit(2));
    // All eight coin bytes, 96 to 103, are zero for a negative balance.
    for (int i = 96; i < 104; ++i)
        EXPECT_EQ(broke[static_cast<std::size_t>(i)], 0) << i;
}

TEST(ServerFrames, LoginReplyAndReady)
{
    const auto r = proto::LoginReply(protocol::LoginAccepted, 0, 8);
    EXPECT_EQ(ts_test::DataLow(r, 3), 1);
    EXPECT_EQ(ts_test::DataLow(r, 1) & 0x0F, 8);
    const auto ready = proto::PlayerReady("bob");
    EXPECT_EQ(ready[3], protocol::MsgPlayerReady);
    EXPECT_EQ(ts_test::DataLow(ready, 3), 1);
    EXPECT_EQ(std::string(ready.begin() + 16, ready.begin() + 19), "bob");
}

TEST(ServerFrames, ChatRelayNamesTheSenderAndClearsTheToken)
{
    auto in = ts_test::ClientFrame(protocol::CmdChat, 2, 0, {0, 0, 0, 0}, 0x1234);
    proto::PutText(in, 16, "hi", 200);
    // The relay from seat 3 carries bit 8, copies the text at byte 16 and drops the sender's token
    // 0x1234.
    const auto out = proto::ChatRelay(in, 3);
    EXPECT_EQ(out[6], 8);
    EXPECT_EQ(out[16], 'h');
    EXPECT_EQ(proto::TokenOf(out), 0);
}

TEST(ClientFrames, DecodeReadsWholeWords)
{
    // Decode keeps the full 16-bit word 0x4025, and WordTile takes only its low byte, 0x25.
    const auto f = ts_test::ClientFrame(protocol::CmdDiscard, 1, 77, {0, 1, 0, 0x4025}, 0xBEEF);
    const auto c = proto::Decode(f);
    EXPECT_EQ(c.kind, 2);
    EXPECT_EQ(c.seatByte, 1);
    EXPECT_EQ(c.b3, 77);
    EXPECT_EQ(c.data[3], 0x4025);
    EXPECT_EQ(proto::WordTile(c.data[3]), 0x25);
    EXPECT_EQ(c.token, 0xBEEF);
    EXPECT_TRUE(proto::HeaderWellFormed(f));
}

TEST(ClientFrames, LoginNameKeyAndReconnectId)
{
    auto f = ts_test::LoginFrame("alice", protocol::CmdReconnect);
    // A client's reconnect id sits at the same offset, 268, as in the game-start frame.
    proto::PutLittle(f, 268, 0x01020304, 4);
    EXPECT_EQ(proto::LoginName(f), "alice");
    EXPECT_EQ(proto::LoginKey(f), "key");
    EXPECT_EQ(proto::ReconnectIdOf(f), 0x01020304u);
    // A sixteen-byte name needs no terminator.
    auto full = ts_test::LoginFrame("abcdefghijklmnop");
    // The name field is bytes 16–31. Byte 32 is zeroed so that the read stops after sixteen
    // characters without needing a terminator.
    full[32] = 0;
    EXPECT_EQ(proto::LoginName(full), "abcdefghijklmnop");
}


class MalformedHeaderTest : public ::testing::TestWithParam<int> {};

// Each instance sets one of the header bytes that must be zero, and a single 1 there is enough for
// rejection.
TEST_P(MalformedHeaderTest, NonZeroFixedByteIsMalformed)
{
    auto f = ts_test::ClientFrame(protocol::CmdKeepAlive, 1, 0, {}, 1);
    f[static_cast<std::size_t>(GetParam())] = 1;
    EXPECT_FALSE(proto::HeaderWellFormed(f));
}

// These are the fixed header bytes that the Header test leaves at 0.
INSTANTIATE_TEST_SUITE_P(Bytes, MalformedHeaderTest, ::testing::Values(0, 1, 2, 4));

// A place, a result and a ranking read in the trace: what a test compares
// with what the client shows.
TEST(Trace, MatchPlacesAndRankingsShowTheirFields)
{
    namespace mp = match_proto;
    const auto describe = [](const protocol::GameFrame& f) {
        const std::string out = proto::Describe(f, false);
        // The +2 keeps the space that follows "|", so every expected string begins with a space.
        return out.substr(out.find(" | ") + 2);
    };
    EXPECT_EQ(describe(mp::MatchPlace(protocol::MsgMatchSortSummary, 101, 1'800'000'000, 3, 940)),
              " match-place id=101 place=3 points=940");
    EXPECT_EQ(describe(mp::MatchPlace(protocol::MsgMatchResult, 101, 1'800'000'000, 1, 1160)),
              " match-result id=101 place=1 points=1160");
    // A GBK nickname (机) is shown escaped, on one line.
    EXPECT_EQ(describe(mp::MatchSort(101, 1'800'000'000, 7, {{"alice", 1060}, {std::string("\xbb\xfa", 2), 0}})),
              " ranking id=101 first=7 rows=7:alice:1060,8:\\xbb\\xfa:0");
}

TEST(Trace, OneLineWithHeaderAndFields)
{
    const auto prompt = proto::TurnPrompt(0, 5, 0x81, 15);
    const std::string out = proto::Describe(prompt, false);
    // For server frames the data words print in decimal, so mask 0x81 shows as 129. With true, as
    // for the client discard below, they print in hex along with the token.
    EXPECT_EQ(out, "kind=6 hdr=0,1,5 data=129,0,0,0 token=0000 | prompt bit=1 stamp=5 mask=0x81 countdown=15");
    const auto discard = ts_test::ClientFrame(protocol::CmdDiscard, 2, 5, {0, 1, 0, 0x4025}, 0xABCD);
    EXPECT_EQ(proto::Describe(discard, true),
              "kind=2 hdr=0,2,5 data=0x0000,0x0001,0x0000,0x4025 token=abcd | discard bit=2 stamp=5 tile=0x25(5B) inside=1");
    // The result text is printed without a line break, so the trace stays on one line.
    EXPECT_EQ(std::string::npos, proto::Describe(proto::SeatResult(1, -20, -2, proto::text::Drawn), false).find('\n'));
    EXPECT_NE(std::string::npos, proto::Describe(proto::SeatResult(1, -20, -2, proto::text::Drawn), false).find("amount=-20 fan=-2"));
}
