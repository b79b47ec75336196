/*
 * Turns the fixed byte layouts of the received match frames into plain structs, taking every
 * offset from the protocol byte namespaces. At and Le32 read raw bytes. ReadField32, ReadCount16
 * and ReadSmall32 add range checks that throw MatchFrameFault through Fault, and ReadText decodes
 * GBK. Each Decode function keeps no state and reads one frame on its own. A throw abandons the
 * frame midway, so the caller never receives a partly filled struct.
 */
#include "match/match_frames.h"

#include "platform/gbk.h"

#include <string>

namespace match {

namespace {

using protocol::GameFrame;
using protocol::kFrameSize;
namespace mf = protocol::match_frame_byte;

// At does no bounds check of its own: staying inside the frame rests on the offsets and limits its
// callers use.
uint8_t At(const GameFrame& f, int i) { return f[static_cast<std::size_t>(i)]; }

uint32_t Le32(const GameFrame& f, int at)
{
    // Little-endian: the bytes 01 02 03 04 at `at` give 0x04030201.
    return static_cast<uint32_t>(At(f, at)) | static_cast<uint32_t>(At(f, at + 1)) << 8 |
           static_cast<uint32_t>(At(f, at + 2)) << 16 | static_cast<uint32_t>(At(f, at + 3)) << 24;
}

// The message joins the field name and the detail, e.g. "sign-up count 40000 outside 0-32767".
[[noreturn]] void Fault(const char* what, const std::string& detail)
{
    throw MatchFrameFault(std::string(what) + " " + detail);
}

// A field of kinds 47: 0..32767 with its upper two bytes zero.
int16_t ReadSmall32(const GameFrame& f, int at, const char* what)
{
    // Rejecting anything above 32767 also rejects any nonzero upper two bytes, so the cast below
    // is exact.
    const uint32_t v = Le32(f, at);
    if (v > 32767)
        Fault(what, std::to_string(v) + " outside 0-32767");
    return static_cast<int16_t>(v);
}

double ReadMagnitude64(const GameFrame& f, int at)
{
    uint64_t v = 0;
    // Builds the value from the last byte down to the first, so the byte at `at` ends lowest.
    // Magnitudes above 2^53 lose precision in the conversion to double.
    for (int i = 7; i >= 0; --i)
        v = v << 8 | At(f, at + i);
    return static_cast<double>(v);
}

GoldFrame DecodeGold(const GameFrame& f)
{
    namespace g = protocol::gold_byte;
    GoldFrame out;
    out.magnitude = ReadMagnitude64(f, g::Magnitude);
    // A sign byte of 0 means added; any other value makes the amount negative.
    out.amount = At(f, g::Sign) == 0 ? out.magnitude : -out.magnitude;
    return out;
}

} // namespace

int32_t ReadField32(const GameFrame& f, int at, const char* what)
{
    const uint32_t v = Le32(f, at);
    // A set top bit faults instead of wrapping, e.g. 0x80000000 would otherwise read as
    // -2147483648.
    if (v > 0x7FFFFFFFu)
        Fault(what, std::to_string(v) + " has its top bit set");
    return static_cast<int32_t>(v);
}

// No check: 0xFFFFFFFF reads as -1, which the list and update frames use for no start.
int32_t ReadSigned32(const GameFrame& f, int at) { return static_cast<int32_t>(Le32(f, at)); }

uint16_t ReadUnsigned16(const GameFrame& f, int at)
{
    return static_cast<uint16_t>(At(f, at) | At(f, at + 1) << 8);
}

int16_t ReadCount16(const GameFrame& f, int at, const char* what)
{
    const uint16_t v = ReadUnsigned16(f, at);
    // 0x8000 and above would turn negative as int16_t, so they fault.
    if (v > 32767)
        Fault(what, std::to_string(v) + " outside 0-32767");
    return static_cast<int16_t>(v);
}

QByteArray ReadTextBytes(const GameFrame& f, int start, int last)
{
    QByteArray bytes;
    int pos = start;
    // The frame size also bounds the loop, so a `last` beyond the frame stops at its end.
    while (pos <= last && pos < kFrameSize) {
        const uint8_t b = At(f, pos);
        if (b == 0)
            break;
        bytes.append(static_cast<char>(b));
        // A lead byte takes its trail byte even when that lies past `last`. With last = 10 and a
        // lead at 10, bytes 10 and 11 are both kept. A lead on the frame's final byte is kept
        // alone.
        if (b >= 0x80 && pos + 1 < kFrameSize) {
            bytes.append(static_cast<char>(At(f, pos + 1)));
            pos += 2;
        } else {
            ++pos;
        }
    }
    return bytes;
}

QString ReadText(const GameFrame& f, int start, int last) { return platform::gbk::Decode(ReadTextBytes(f, start, last)); }

MatchSignFrame DecodeMatchSign(const GameFrame& f)
{
    namespace b = protocol::match_sign_byte;
    MatchSignFrame out;
    out.id = ReadField32(f, mf::InstanceId, "sign-up id");
    out.time = ReadField32(f, mf::Time, "sign-up time");
    // Only the exact value 1 counts as confirmed. Count and base are read only then; otherwise
    // they keep 0.
    out.confirmed = At(f, b::Confirmed) == 1;
    if (out.confirmed) {
        out.count = ReadCount16(f, b::Count, "sign-up count");
        out.base = ReadField32(f, b::Base, "sign-up prize base");
    }
    out.text = ReadText(f, b::Text, mf::TextLast);
    return out;
}

MatchSignOffFrame DecodeMatchSignOff(const GameFrame& f)
{
    namespace b = protocol::match_sign_off_byte;
    MatchSignOffFrame out;
    out.id = ReadField32(f, mf::InstanceId, "sign-off id");
    out.signedOff = At(f, b::SignedOff) == 1;
    out.text = ReadText(f, b::Text, mf::TextLast);
    return out;
}

std::vector<MatchStateEntry> DecodeMatchStates(const GameFrame& f)
{
    namespace b = protocol::match_states_byte;
    const int n = At(f, b::Count);
    // The count is checked before the loop, so no entry offset is computed past the table.
    if (n > b::MaxEntries)
        Fault("sign-up states", std::to_string(n) + " above " + std::to_string(b::MaxEntries));
    std::vector<MatchStateEntry> out;
    for (int k = 0; k < n; ++k) {
        const int e = b::Entries + b::EntrySize * k;
        MatchStateEntry entry;
        entry.id = ReadField32(f, e + b::EntryId, "state id");
        entry.time = ReadField32(f, e + b::EntryTime, "state time");
        // Every state byte other than StateRunning reads as not running.
        entry.running = At(f, e + b::EntryState) == b::StateRunning;
        out.push_back(entry);
    }
    return out;
}

MatchStartEndFrame DecodeMatchStartEnd(const GameFrame& f)
{
    namespace b = protocol::match_start_end_byte;
    MatchStartEndFrame out;
    out.id = ReadField32(f, mf::InstanceId, "start/end id");
    out.time = ReadField32(f, mf::Time, "start/end time");
    out.state = At(f, b::State);
    out.text = ReadText(f, b::Text, mf::TextLast);
    return out;
}

MatchPlaceFrame DecodeMatchPlace(const GameFrame& f)
{
    namespace b = protocol::match_place_byte;
    MatchPlaceFrame out;
    out.id = ReadField32(f, mf::InstanceId, "place id");
    out.time = ReadField32(f, mf::Time, "place time");
    // The place is first read as 0..2147483647, then faults above 32767 rather than being
    // truncated into int16_t.
    const int32_t place = ReadField32(f, b::Place, "place");
    if (place > 32767)
        Fault("place", std::to_string(place) + " above 32767");
    out.place = static_cast<int16_t>(place);
    out.points = ReadField32(f, b::Points, "points");
    return out;
}

MatchSortFrame DecodeMatchSort(const GameFrame& f)
{
    namespace b = protocol::match_sort_byte;
    MatchSortFrame out;
    out.id = ReadField32(f, mf::InstanceId, "ranking id");
    out.time = ReadField32(f, mf::Time, "ranking time");
    // The first place is taken unchecked as an unsigned 16-bit value.
    out.first = ReadUnsigned16(f, b::FirstPlace);
    const uint16_t n = ReadUnsigned16(f, b::Count);
    // The row count comes from two bytes and could reach 65535, so it is limited before any row
    // offset is used.
    if (n > b::MaxRows)
        Fault("ranking rows", std::to_string(n) + " above 6");
    for (int k = 0; k < n; ++k) {
        const int r = b::Rows + b::RowSize * k;
        MatchSortRow row;
        row.nickname = ReadText(f, r + b::RowName, r + b::RowNameLast);
        row.points = ReadField32(f, r + b::RowPoints, "ranking points");
        out.rows.push_back(row);
    }
    return out;
}

std::vector<MatchListEntry> DecodeMatchList(const GameFrame& f)
{
    namespace b = protocol::match_list_byte;
    const int n = At(f, b::Count);
    if (n > b::MaxEntries)
        Fault("match list", std::to_string(n) + " entries above " + std::to_string(b::MaxEntries));
    std::vector<MatchListEntry> out;
    for (int k = 0; k < n; ++k) {
        const int e = b::Entries + b::EntrySize * k;
        MatchListEntry entry;
        entry.id = ReadField32(f, e + b::EntryId, "list id");
        // The start is read unchecked as signed; a set top bit yields a negative start.
        entry.start = ReadSigned32(f, e + b::EntryStart);
        entry.duration = ReadField32(f, e + b::EntryDuration, "list duration");
        // Here the prize base is a 16-bit count, unlike the 32-bit base fields of kinds 72, 87 and
        // 88.
        entry.base = ReadCount16(f, e + b::EntryBase, "list prize base");
        out.push_back(entry);
    }
    return out;
}

MatchUpdateFrame DecodeMatchUpdate(const GameFrame& f)
{
    namespace b = protocol::match_update_byte;
    MatchUpdateFrame out;
    out.id = ReadField32(f, mf::InstanceId, "update id");
    out.start = ReadSigned32(f, b::Start);
    out.duration = ReadField32(f, b::Duration, "update duration");
    return out;
}

MatchSignCountFrame DecodeMatchSignCount(const GameFrame& f)
{
    namespace b = protocol::match_sign_count_byte;
    MatchSignCountFrame out;
    out.id = ReadField32(f, mf::InstanceId, "sign count id");
    out.time = ReadField32(f, mf::Time, "sign count time");
    out.count = ReadCount16(f, b::Count, "sign count");
    out.base = ReadField32(f, b::Base, "sign count prize base");
    return out;
}

MatchPrizeBaseFrame DecodeMatchPrizeBase(const GameFrame& f)
{
    MatchPrizeBaseFrame out;
    out.id = ReadField32(f, mf::InstanceId, "prize base id");
    out.time = ReadField32(f, mf::Time, "prize base time");
    out.base = ReadField32(f, protocol::match_prize_base_byte::Base, "prize base");
    return out;
}

MatchChampionFrame DecodeMatchChampion(const GameFrame& f)
{
    namespace b = protocol::match_champion_byte;
    MatchChampionFrame out;
    out.id = ReadField32(f, mf::InstanceId, "champion id");
    out.time = ReadField32(f, mf::Time, "champion time");
    out.name = ReadText(f, b::Name, b::NameLast);
    out.prize = ReadText(f, b::Prize, mf::TextLast);
    return out;
}

GoldFrame DecodeGoldChange(const GameFrame& f)
{
    // DecodeGold fills amount and magnitude; each wrapper adds only its own field.
    GoldFrame out = DecodeGold(f);
    out.text = ReadText(f, protocol::gold_byte::Text, mf::TextLast);
    return out;
}

GoldFrame DecodeSeatGoldChange(const GameFrame& f)
{
    namespace g = protocol::gold_byte;
    GoldFrame out = DecodeGold(f);
    // The account stays as raw frame bytes, not decoded from GBK as the texts are.
    out.account = ReadTextBytes(f, g::Account, g::AccountLast);
    return out;
}

MatchStandingsFrame DecodeMatchStandings(const GameFrame& f)
{
    namespace b = protocol::match_standings_byte;
    MatchStandingsFrame out;
    out.idNum = ReadSmall32(f, b::IdNum, "table number");
    // Read only for its range check and then discarded; a value above 32767 still faults the whole
    // frame.
    ReadSmall32(f, b::Unused, "standings field");
    const int16_t n = ReadSmall32(f, b::Count, "standings count");
    // ReadSmall32 already keeps the count within 0..32767; this check limits it to the entries the
    // frame holds.
    if (n > b::MaxEntries)
        Fault("standings count", std::to_string(n) + " above 4");
    for (int k = 0; k < n; ++k) {
        const int e = b::Entries + b::EntrySize * k;
        StandingEntry entry;
        entry.username = ReadText(f, e + b::EntryName, e + b::EntryNameLast);
        entry.match_score = ReadField32(f, e + b::EntryScore, "standings score");
        entry.match_sort = ReadField32(f, e + b::EntrySort, "standings place");
        out.entries.push_back(entry);
    }
    return out;
}

} // namespace match
