/*
 * Decodes one seat's user record from the raw bytes of a user-info frame and maps an avatar id to
 * its picture number. ParseUserInfo reads each field at its offset in protocol::user_info_byte
 * through four readers: zero-terminated single-byte text, zero-terminated GBK pairs, little-endian
 * 64-bit numbers held as double, and little-endian signed 32-bit counts. ClearSeatFields and
 * ParseUserInfo between them decide which fields survive a seat change.
 */
#include "state/user_info.h"

#include "platform/gbk.h"
#include "protocol/frame.h"

#include <QRegularExpression>

namespace state {
namespace {

// One single-byte character per byte, up to the first zero byte.
QByteArray ByteChars(const uint8_t* f, int first, int last)
{
    // The range is inclusive, so ub::Account + 15 reads at most 16 bytes; a zero byte ends the
    // text early and is not copied.
    QByteArray out;
    for (int i = first; i <= last && f[i] != 0; ++i)
        out += static_cast<char>(f[i]);
    return out;
}

// Two bytes at a time, each pair one GBK character, up to a pair whose
// first byte is zero.
QString PairChars(const uint8_t* f, int first, int last)
{
    QString out;
    // The i + 1 <= last test keeps a lone trailing byte out: with first 0 and last 7 it decodes
    // the pairs at 0, 2, 4 and 6, so at most four characters.
    for (int i = first; i + 1 <= last && f[i] != 0; i += 2)
        out += platform::gbk::Decode(f + i, 2);
    return out;
}

double Unsigned64(const uint8_t* f, int first)
{
    // Starts from the highest byte f[first + 7] and shifts it up, so f[first] ends as the lowest
    // byte; as a double the value is exact only up to 2^53.
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | f[first + i];
    return static_cast<double>(v);
}

int32_t Signed32(const uint8_t* f, int first)
{
    // Little-endian; the cast to int32_t makes bytes FF FF FF FF read as -1.
    const uint32_t v = uint32_t(f[first]) | uint32_t(f[first + 1]) << 8 | uint32_t(f[first + 2]) << 16 |
                       uint32_t(f[first + 3]) << 24;
    return static_cast<int32_t>(v);
}

} // namespace

bool UserInfo::HasSafeVoice() const
{
    // Built once; the * lets an empty string match, so a seat with no voice names still passes.
    static const QRegularExpression kSafe(QStringLiteral("^[0-9A-Za-z]*$"));
    return kSafe.match(Voice1).hasMatch() && kSafe.match(Voice2).hasMatch();
}

void UserInfo::ClearSeatFields()
{
    // Copying the kept fields into a default-built record resets every other field to its default
    // in one assignment, including fields added to UserInfo later.
    UserInfo kept;
    kept.Account = Account;
    kept.Title = Title;
    kept.Voice1 = Voice1;
    kept.Voice2 = Voice2;
    kept.VoiceKind = VoiceKind;
    kept.SnapshotMark = SnapshotMark;
    kept.UserId = UserId;
    *this = kept;
}

void ParseUserInfo(UserInfo& r, const uint8_t* f)
{
    namespace ub = protocol::user_info_byte;
    // Kept as raw bytes, not decoded, so the account compares byte for byte.
    r.Account = ByteChars(f, ub::Account, ub::Account + 15);
    // The nickname is decoded from the whole fixed 32-byte field in one call.
    r.Nickname = platform::gbk::Decode(f + ub::Nickname, 32);
    r.AvatarId = QString::fromLatin1(ByteChars(f, ub::Avatar, ub::Avatar + 15));
    // An empty avatar falls back to "m1", which AvatarNumber maps to picture 0.
    if (r.AvatarId.isEmpty())
        r.AvatarId = QStringLiteral("m1");
    r.Sex = f[ub::Sex];
    r.CardText = PairChars(f, ub::CardText, ub::CardText + 7);
    r.Points = Unsigned64(f, ub::Points);
    r.MemberLevel = Unsigned64(f, ub::MemberLevel);
    r.Coins = Unsigned64(f, ub::Coins);
    r.Value104 = Unsigned64(f, ub::Value104);
    r.Value128 = Unsigned64(f, ub::Value128);
    r.Value136 = Unsigned64(f, ub::Value136);
    r.RoomGrade = Unsigned64(f, ub::RoomGrade);
    r.LevelText = PairChars(f, ub::Level, ub::Level + 15);
    r.LoginCount = Signed32(f, ub::Count152);
    r.DropCount = Signed32(f, ub::Count156);
    r.WinCount = Signed32(f, ub::Count160);
    r.LossCount = Signed32(f, ub::Count164);
    r.Title = PairChars(f, ub::Title, ub::Title + 23);
    r.Voice1 = QString::fromLatin1(ByteChars(f, ub::Voice1, ub::Voice1 + 7));
    r.Voice2 = QString::fromLatin1(ByteChars(f, ub::Voice2, ub::Voice2 + 7));
    r.UserId = Unsigned64(f, ub::UserId);
    r.VipLevel = f[ub::VipLevel];
}

std::optional<int> AvatarNumber(const QString& a)
{
    // A non-digit gives -100, which drives n far below -1 and so is told apart from the digit 0.
    auto digit = [&](int i) -> int { return a[i].isDigit() ? a[i].digitValue() : -100; };
    int n;
    // Only the first character is tested, and only for 'w'; any other letter counts as the man's
    // set. Worked cases: "m1" gives 0, "m10" gives 9, "m11" gives 10 and is folded to 0, "w12"
    // gives 11, folded to 0, then 10.
    if (a.size() == 2)
        n = digit(1) - 1;
    else if (a.size() == 3)
        n = 10 * digit(1) + digit(2) - 1;
    else
        return std::nullopt;
    // Exactly -1 (the digit 0) is let through here; it fails the range test below unless the 'w'
    // offset lifts it, so "w0" gives 9 and "m0" gives nothing.
    if (n < -1)
        return std::nullopt; // not a number
    if (n >= 10)
        n = 0;
    if (a.startsWith(QLatin1Char('w')))
        n += 10;
    if (n < 0 || n > 19)
        return std::nullopt;
    return n;
}

} // namespace state
