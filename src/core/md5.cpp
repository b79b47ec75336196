/*
 * Computes MD5 digests, returned as hex text, of byte runs, of text encoded as GBK, and of files
 * read in 64 KiB chunks. Md5 holds four state words, a running byte count and a 64-byte buffer.
 * Update gathers bytes and sends each full block through Block, and Final pads the message,
 * appends its bit length and writes the state out as the digest. Each helper here builds a fresh
 * Md5 for one digest.
 */
#include "core/md5.h"

#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

#include <QFile>
#include <cstring>

namespace core {
namespace {

// The shift counts used below run from 4 to 23, so neither shift here is by 0 or 32.
inline uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
// Bytes are read little-endian: p[0] is the lowest byte of the word.
inline uint32_t LoadLe(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void Md5::Reset()
{
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    count_ = 0;
}

// The macro expands to two bare statements, so it is only used as a whole statement. Each step
// adds the round function, one message word and a constant to a, rotates, then adds b; the
// register arguments turn by one place from step to step.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
    a += f(b, c, d) + (x) + (t);         \
    a = Rotl(a, s) + b;
// F picks each bit from y where x is set and from z where it is clear; G picks from x where z is
// set and from y elsewhere.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

void Md5::Block(const uint8_t* p)
{
    // The 64 bytes become 16 words, and each of the four rounds of 16 steps visits them in its own
    // order. The result is added onto the state rather than replacing it.
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLe(p + 4 * i);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22)

    MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20)

    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23)

    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21)

    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

void Md5::Update(const uint8_t* data, std::size_t n)
{
    if (n == 0)
        return;
    // Bytes already held in the buffer. Example: after 70 bytes, used is 6; a further 100 bytes
    // put 58 into the buffer, compress it, and leave 42 in the buffer.
    std::size_t used = static_cast<std::size_t>(count_ % 64);
    count_ += n;
    if (used) {
        const std::size_t take = std::min<std::size_t>(64 - used, n);
        std::memcpy(buffer_ + used, data, take);
        data += take;
        n -= take;
        // A buffer still short of 64 bytes waits for more input.
        if (used + take < 64)
            return;
        Block(buffer_);
    }
    for (; n >= 64; data += 64, n -= 64)
        Block(data);
    std::memcpy(buffer_, data, n);
}

void Md5::Final(uint8_t digest[16])
{
    // The bit length is taken before padding, since the padding's own Update calls raise count_.
    const uint64_t bits = count_ * 8;
    static constexpr uint8_t kPad[64] = {0x80};
    const std::size_t used = static_cast<std::size_t>(count_ % 64);
    // Padding ends at byte 56 of a block: with 10 bytes used, 46 are added; with 60 used, 60 are
    // added, reaching byte 56 of the next block. kPad is one 0x80 byte followed by zeros.
    Update(kPad, used < 56 ? 56 - used : 120 - used);
    uint8_t len[8];
    for (int i = 0; i < 8; ++i)
        len[i] = static_cast<uint8_t>(bits >> (8 * i));
    // The 8-byte little-endian length completes the block, so this Update compresses it.
    Update(len, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
}

QString Md5::FinalHex()
{
    uint8_t d[16];
    Final(d);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(d), 16).toHex());
}

int AnsiByteLen(const QString& s) { return platform::gbk::ByteLength(s); }

QByteArray StringToAnsiBytes(const QString& s)
{
    QByteArray b = platform::gbk::Encode(s);
    b.append('\0');
    return b;
}

QString Md5String(const QString& s)
{
    // Empty text gives an empty result, not the digest of no bytes.
    if (s.isEmpty())
        return QString();
    const QByteArray b = platform::gbk::Encode(s);
    return Md5Bytes(static_cast<std::size_t>(b.size()), reinterpret_cast<const uint8_t*>(b.constData()));
}

QString Md5Bytes(std::size_t n, const uint8_t* bytes)
{
    Md5 md5;
    md5.Update(bytes, n);
    return md5.FinalHex();
}

QString FileMD5(const QString& path)
{
    Md5 md5;
    // A link or a FIFO in the file's place is not read: the digest is that
    // of no bytes, as for a file that cannot be opened.
    QFile f;
    if (platform::OpenRegularFile(f, path, QIODevice::ReadOnly)) {
        char chunk[64 * 1024];
        for (;;) {
            // Reading stops at the end of the file or when read reports an error, so the digest
            // covers what was read until then.
            const qint64 got = f.read(chunk, sizeof chunk);
            if (got <= 0)
                break;
            md5.Update(reinterpret_cast<const uint8_t*>(chunk), static_cast<std::size_t>(got));
        }
    }
    return md5.FinalHex();
}

} // namespace core
