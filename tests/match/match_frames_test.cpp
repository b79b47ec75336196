// Reading the received match frames: layouts, counts at and past what a
// frame holds, and 32-bit fields with the top bit set.
#include "match/match_frames.h"
#include "platform/gbk.h"
#include "support/frame_builder.h"

#include <gtest/gtest.h>

using namespace match;
using protocol::GameFrame;
using testing_support::ServerFrame;

namespace {

void Put(GameFrame& f, int at, uint64_t v, int bytes)
{
    // Writes the low `bytes` bytes of v little-endian, lowest byte first at `at`. For example,
    // Put(f, 25, 48, 2) stores 0x30 at 25 and 0x00 at 26.
    for (int i = 0; i < bytes; ++i)
        f[static_cast<std::size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
}

void PutText(GameFrame& f, int at, const QString& text)
{
    const QByteArray b = platform::gbk::Encode(text);
    // Copies the GBK bytes as they are and appends no terminating byte, so whatever follows in the
    // frame ends the text.
    std::copy(b.begin(), b.end(), f.begin() + at);
}

} // namespace

TEST(MatchFrames, SignReplyReadsCountBaseAndTextOnlyWhenConfirmed)
{
    GameFrame f = ServerFrame(72);
    Put(f, 16, 101, 4);
    Put(f, 20, 86400, 4);
    f[24] = 1;
    // Confirmed layout: a 2-byte count at 25, a 4-byte base at 27, then the text from 31.
    Put(f, 25, 48, 2);
    Put(f, 27, 300, 4);
    PutText(f, 31, QStringLiteral("报名成功"));
    const MatchSignFrame s = DecodeMatchSign(f);
    EXPECT_EQ(s.id, 101);
    EXPECT_EQ(s.time, 86400);
    EXPECT_TRUE(s.confirmed);
    EXPECT_EQ(s.count, 48);
    EXPECT_EQ(s.base, 300);
    EXPECT_EQ(s.text, QStringLiteral("报名成功"));

    // Unconfirmed: bytes 25-30 are not read, whatever they hold.
    f[24] = 0;
    Put(f, 25, 0xFFFF, 2);
    Put(f, 27, 0xFFFFFFFF, 4);
    const MatchSignFrame u = DecodeMatchSign(f);
    EXPECT_FALSE(u.confirmed);
    EXPECT_EQ(u.count, 0);
    f[24] = 1;
    EXPECT_THROW(DecodeMatchSign(f), MatchFrameFault);
}

TEST(MatchFrames, TopBitFieldsAreFaultsExceptTheSignedStarts)
{
    struct Case {
        int kind;
        int at;
        const char* field;
    } cases[] = {
        {72, 16, "sign-up id"}, {72, 20, "sign-up time"}, {73, 16, "sign-off id"},
        {75, 16, "start/end id"}, {75, 20, "start/end time"}, {77, 24, "place"},
        {78, 28, "points"}, {79, 16, "ranking id"}, {83, 16, "update id"},
        {83, 24, "update duration"}, {87, 26, "sign count base"}, {88, 24, "prize base"},
        {89, 20, "champion time"}, {47, 16, "table number"},
    };
    for (const Case& c : cases) {
        GameFrame f = ServerFrame(c.kind);
        // Kind 72 is checked with the confirmed layout, so its optional fields are decoded too.
        f[24] = c.kind == 72 ? 1 : f[24];
        Put(f, c.at, 0x80000000u, 4);
        const auto decode = [&] {
            switch (c.kind) {
            case 72: DecodeMatchSign(f); break;
            // Kinds 77 and 78 share one decoder, which reads the place at 24 and the points at 28.
            case 73: DecodeMatchSignOff(f); break;
            case 75: DecodeMatchStartEnd(f); break;
            case 77: case 78: DecodeMatchPlace(f); break;
            case 79: DecodeMatchSort(f); break;
            case 83: DecodeMatchUpdate(f); break;
            case 87: DecodeMatchSignCount(f); break;
            case 88: DecodeMatchPrizeBase(f); break;
            case 89: DecodeMatchChampion(f); break;
            case 47: DecodeMatchStandings(f); break;
            }
        };
        EXPECT_THROW(decode(), MatchFrameFault) << c.kind << " " << c.field;
        Put(f, c.at, 0x7FFFFFFFu, 4);
        // The place and the table number are capped at 32767, so only the top-bit value is shared
        // with the other fields.
        if (c.kind != 77 && c.kind != 47) { // there 0x7FFFFFFF is out of range too
            EXPECT_NO_THROW(decode()) << c.kind << " " << c.field;
        }
    }

    // The starts of kinds 82 and 83 are signed: negative means no session.
    GameFrame u = ServerFrame(83);
    Put(u, 16, 5, 4);
    // 0xFFFFFFFF read as a signed 32-bit start gives -1.
    Put(u, 20, 0xFFFFFFFFu, 4);
    EXPECT_EQ(DecodeMatchUpdate(u).start, -1);
    GameFrame l = ServerFrame(82);
    // A list with one entry: id at 17 and start at 21, the same offsets as in
    // ListTakesUpToEighteenEntries.
    l[16] = 1;
    Put(l, 17, 5, 4);
    Put(l, 21, 0x80000000u, 4);
    EXPECT_LT(DecodeMatchList(l).front().start, 0);
}

TEST(MatchFrames, StatesTakeUpToTwentyEightEntries)
{
    for (int n : {0, 1, 28}) {
        GameFrame f = ServerFrame(74);
        f[16] = static_cast<uint8_t>(n);
        for (int k = 0; k < n; ++k) {
            // Each state entry is 9 bytes: a 4-byte id, a 4-byte time and a flag byte. Entry k =
            // 27 starts at 17 + 9 * 27 = 260.
            Put(f, 17 + 9 * k, 100 + k, 4);
            Put(f, 21 + 9 * k, 1000 + k, 4);
            // Flag 2 marks a running entry and 1 a stopped one, so the even first entry runs and
            // the odd 28th does not.
            f[static_cast<std::size_t>(25 + 9 * k)] = k % 2 == 0 ? 2 : 1;
        }
        const auto entries = DecodeMatchStates(f);
        ASSERT_EQ(static_cast<int>(entries.size()), n);
        if (n == 28) {
            EXPECT_EQ(entries.back().id, 127);
            EXPECT_EQ(entries.back().time, 1027); // bytes 260-263
            EXPECT_FALSE(entries.back().running);
            EXPECT_TRUE(entries.front().running);
        }
    }
    // 29 entries would run past what the frame holds, and 255 is the largest count byte.
    for (int n : {29, 255}) {
        GameFrame f = ServerFrame(74);
        f[16] = static_cast<uint8_t>(n);
        EXPECT_THROW(DecodeMatchStates(f), MatchFrameFault) << n;
    }
}

TEST(MatchFrames, ListTakesUpToEighteenEntries)
{
    GameFrame f = ServerFrame(82);
    f[16] = 18;
    for (int k = 0; k < 18; ++k) {
        // Each list entry is 14 bytes: three 4-byte fields and a 2-byte base. Entry 17 starts at
        // 17 + 14 * 17 = 255.
        Put(f, 17 + 14 * k, 200 + k, 4);
        Put(f, 21 + 14 * k, 5000, 4);
        Put(f, 25 + 14 * k, 1800, 4);
        Put(f, 29 + 14 * k, 32767, 2);
    }
    const auto entries = DecodeMatchList(f);
    ASSERT_EQ(entries.size(), 18u);
    EXPECT_EQ(entries.back().id, 217);
    EXPECT_EQ(entries.back().base, 32767); // bytes 255-256
    f[16] = 19;
    EXPECT_THROW(DecodeMatchList(f), MatchFrameFault);
    f[16] = 1;
    // 32768 is one past the largest base accepted, so the 2-byte base is limited to 0 to 32767.
    Put(f, 29, 32768, 2);
    EXPECT_THROW(DecodeMatchList(f), MatchFrameFault);
}

TEST(MatchFrames, RankingRowsAndTheirPlaces)
{
    GameFrame f = ServerFrame(79);
    Put(f, 16, 7, 4);
    Put(f, 20, 99, 4);
    // The header holds a 2-byte first place at 24 and a 2-byte row count at 26. Rows of 36 bytes
    // (a 32-byte nickname and 4-byte points) start at 28.
    Put(f, 24, 1, 2);
    Put(f, 26, 6, 2);
    for (int k = 0; k < 6; ++k) {
        // A nickname of 32 bytes without a NUL in the last row.
        PutText(f, 28 + 36 * k, k == 5 ? QStringLiteral("甲乙丙丁甲乙丙丁甲乙丙丁甲乙丙丁") : QStringLiteral("玩家%1").arg(k));
        Put(f, 60 + 36 * k, 500 - k, 4);
    }
    const MatchSortFrame s = DecodeMatchSort(f);
    ASSERT_EQ(s.rows.size(), 6u);
    EXPECT_EQ(s.rows[0].nickname, QStringLiteral("玩家0"));
    EXPECT_EQ(s.rows[5].nickname, QStringLiteral("甲乙丙丁甲乙丙丁甲乙丙丁甲乙丙丁"));
    EXPECT_EQ(s.rows[5].points, 495); // bytes 240-243

    const struct {
        int first;
        int n;
        bool fault;
    } cases[] = {{1, 7, true}, {1, 0xFFFF, true}, {32762, 6, false}, {32763, 6, false}, {0xFFFF, 6, false}, {0xFFFF, 0, false}};
    for (const auto& c : cases) {
        Put(f, 24, static_cast<uint64_t>(c.first), 2);
        Put(f, 26, static_cast<uint64_t>(c.n), 2);
        if (c.fault)
            EXPECT_THROW(DecodeMatchSort(f), MatchFrameFault) << c.first << "+" << c.n;
        else
            EXPECT_NO_THROW(DecodeMatchSort(f)) << c.first << "+" << c.n;
    }
}

TEST(MatchFrames, PlaceAbove32767IsAFault)
{
    GameFrame f = ServerFrame(77);
    Put(f, 24, 32767, 4);
    EXPECT_EQ(DecodeMatchPlace(f).place, 32767);
    Put(f, 24, 32768, 4);
    EXPECT_THROW(DecodeMatchPlace(f), MatchFrameFault);
}

TEST(MatchFrames, StandingsTakeUpToFourEntriesWithSmallLeadingFields)
{
    GameFrame f = ServerFrame(47);
    Put(f, 16, 12, 4);
    // Four standings entries of 28 bytes each: a 20-byte username at 28, the score at 48 and the
    // sort at 52.
    Put(f, 24, 4, 4);
    for (int k = 0; k < 4; ++k) {
        PutText(f, 28 + 28 * k, QStringLiteral("座%1").arg(k));
        Put(f, 48 + 28 * k, 100 * k, 4);
        Put(f, 52 + 28 * k, k + 1, 4);
    }
    const MatchStandingsFrame s = DecodeMatchStandings(f);
    EXPECT_EQ(s.idNum, 12);
    ASSERT_EQ(s.entries.size(), 4u);
    EXPECT_EQ(s.entries[3].username, QStringLiteral("座3"));
    EXPECT_EQ(s.entries[3].match_score, 300);
    EXPECT_EQ(s.entries[3].match_sort, 4);

    const struct {
        int at;
        uint32_t value;
    } faults[] = {{24, 5}, {24, 0x10004}, {16, 32768}, {20, 0x10000}, {18, 1}};
    for (const auto& c : faults) {
        GameFrame g = f;
        // Offset 18 lies inside the id, so only one byte is written there to leave the rest of the
        // id in place.
        Put(g, c.at, c.value, c.at == 18 ? 1 : 4);
        EXPECT_THROW(DecodeMatchStandings(g), MatchFrameFault) << c.at << " " << c.value;
    }
}

TEST(MatchFrames, GoldAmountsAreSignAndMagnitude)
{
    GameFrame f = ServerFrame(91);
    // The gold frame holds a sign byte at 16, an 8-byte unsigned magnitude at 17 and the text from
    // 25.
    Put(f, 17, 500, 8);
    PutText(f, 25, QStringLiteral("获得%d金币"));
    GoldFrame g = DecodeGoldChange(f);
    EXPECT_EQ(g.amount, 500);
    EXPECT_EQ(g.text, QStringLiteral("获得%d金币"));
    // With 7 in the sign byte the same magnitude comes back negative.
    f[16] = 7;
    EXPECT_EQ(DecodeGoldChange(f).amount, -500);
    Put(f, 17, 0xFFFFFFFFFFFFFFFFull, 8);
    // A double cannot hold 2^64 - 1 exactly. Both the converted magnitude and the literal round to
    // 2^64, so the comparison holds.
    EXPECT_EQ(DecodeGoldChange(f).magnitude, 18446744073709551615.0);

    GameFrame s = ServerFrame(92);
    PutText(s, 25, QStringLiteral("abcdefghijklmnopq")); // 17 bytes, no NUL
    // The account is kept as raw bytes. All 17 are returned, ending where the field ends, with no
    // NUL needed.
    EXPECT_EQ(DecodeSeatGoldChange(s).account, QByteArray("abcdefghijklmnopq"));
}

TEST(MatchFrames, TextsStopAtTheFramesEnd)
{
    // A lead byte on the last byte of the frame: nothing is read past 271.
    GameFrame f = ServerFrame(93);
    std::fill(f.begin() + 16, f.end(), 'a');
    f[271] = 0xB0;
    // The 256 bytes cover offsets 16 through 271. The final lead byte 0xB0 has no trail byte
    // inside the frame.
    EXPECT_EQ(ReadTextBytes(f, 16, 271).size(), 256);
    // A name of 32 bytes without a NUL is read whole; the prize starts at 56.
    GameFrame c = ServerFrame(89);
    // The name fills bytes 24 to 55 with no terminator. The prize must still be read from 56.
    std::fill(c.begin() + 24, c.begin() + 56, 'n');
    PutText(c, 56, QStringLiteral("金币"));
    const MatchChampionFrame m = DecodeMatchChampion(c);
    EXPECT_EQ(m.name, QString(32, QLatin1Char('n')));
    EXPECT_EQ(m.prize, QStringLiteral("金币"));
}
