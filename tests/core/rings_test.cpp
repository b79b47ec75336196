#include "core/rings.h"

#include "core/messages.h"
#include "match/match.h"
#include "session/table_reset.h"
#include "support/frame_builder.h"
#include "support/test_client.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace core;
using namespace protocol;
using testing_support::Bytes;
using testing_support::ServerFrame;
using testing_support::TestClient;

namespace {

// Frames whose every byte tells which frame and which position it is.
QByteArray NumberedStream(int frames)
{
    QByteArray s;
    for (int n = 0; n < frames; ++n) {
        auto f = ServerFrame(5, {{6, 1 << (n % 4)}});
        for (int i = 16; i < kFrameSize; ++i)
            f[static_cast<std::size_t>(i)] = static_cast<uint8_t>(n * 31 + i);
        s += Bytes(f);
    }
    return s;
}

// Reads every whole frame waiting, as the receive task does.
QByteArray DrainFrames(TestClient& t)
{
    QByteArray got;
    while (t.client.core.RecvRing.HasFrame()) {
        ReadMsg(t.client);
        got += Bytes(t.client.core.RecvFrame);
    }
    return got;
}

} // namespace

TEST(Rings, ArrivalOf300BytesLeaves28Waiting)
{
    TestClient t;
    const QByteArray stream = NumberedStream(2);
    t.tcp.Arrive(stream.left(300));
    EXPECT_TRUE(t.client.core.SchedReceive.On);
    ASSERT_TRUE(t.client.core.RecvRing.HasFrame());
    ReadMsg(t.client);
    EXPECT_EQ(t.client.core.RecvRing.Waiting(), 28);
    EXPECT_FALSE(t.client.core.RecvRing.HasFrame());
    t.tcp.Arrive(stream.mid(300));
    EXPECT_EQ(DrainFrames(t), stream.mid(272));
}

TEST(Rings, StreamSplitAnywhereReassemblesExactly)
{
    // Odd sizes, single bytes, splits inside fields: over several laps of
    // the ring, interleaved with reads.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> size(1, 700);
    TestClient t;
    const QByteArray stream = NumberedStream(1600);
    QByteArray got;
    int at = 0;
    while (at < stream.size()) {
        const int n = std::min<int>(size(rng), static_cast<int>(stream.size()) - at);
        t.tcp.Arrive(stream.mid(at, n));
        at += n;
        if (rng() % 3 == 0)
            got += DrainFrames(t);
    }
    got += DrainFrames(t);
    EXPECT_FALSE(t.process.ended);
    EXPECT_EQ(got, stream);
}

TEST(Rings, FrameAtTheLastSlotIsReadWholeAndWritingWrapsToZero)
{
    TestClient t;
    FrameRing& ring = t.client.core.RecvRing;
    ring.Read = ring.Write = kRingSize - kFrameSize;
    const QByteArray stream = NumberedStream(2);
    t.tcp.Arrive(stream.left(kFrameSize + 5));
    EXPECT_EQ(ring.Write, 5);
    ReadMsg(t.client);
    EXPECT_EQ(Bytes(t.client.core.RecvFrame), stream.left(kFrameSize));
    EXPECT_EQ(ring.Read, 0);
    t.tcp.Arrive(stream.mid(kFrameSize + 5));
    EXPECT_EQ(DrainFrames(t), stream.mid(kFrameSize));
}

TEST(Rings, FullReceiveRingLeavesTheRestInTheSocket)
{
    TestClient t;
    FrameRing& ring = t.client.core.RecvRing;
    const QByteArray stream = NumberedStream(700);
    t.tcp.Arrive(stream);
    // The ring takes what fits, keeping one cell free; the rest waits in the
    // socket, and a further arrival event while full takes nothing.
    EXPECT_EQ(ring.Waiting(), kRingSize - 1);
    EXPECT_EQ(t.tcp.incoming.size(), stream.size() - (kRingSize - 1));
    t.tcp.Arrive(QByteArray());
    EXPECT_EQ(ring.Waiting(), kRingSize - 1);
    EXPECT_FALSE(t.process.ended);
    EXPECT_TRUE(t.lobby.commands.empty());

    // Each frame taken makes room for the socket's next bytes.
    QByteArray got;
    while (ring.HasFrame()) {
        ReadMsg(t.client);
        got += Bytes(t.client.core.RecvFrame);
        TakeSocketBytes(t.client);
    }
    EXPECT_EQ(got, stream);
    EXPECT_TRUE(t.tcp.incoming.isEmpty());
    EXPECT_FALSE(t.process.ended);
}

TEST(Rings, HandshakeBytesGoToTheProxyRing)
{
    TestClient t;
    t.client.core.DirectConnection = false;
    t.tcp.Arrive(QByteArray("\x05\x02", 2));
    EXPECT_EQ(t.client.core.RecvRing.Write, 0);
    EXPECT_FALSE(t.client.core.SchedReceive.On);
    EXPECT_EQ(t.client.core.ProxyRing.Waiting(), 2);

    // A full proxy ring ends the client like the game ring.
    t.tcp.Arrive(QByteArray(kProxyRingSize, '\0'));
    EXPECT_TRUE(t.process.ended);
}

TEST(Rings, ResetRingsEmptiesBoth)
{
    TestClient t;
    t.tcp.Arrive(NumberedStream(3));
    GameCmd cmd;
    cmd.Kind = CmdKeepAlive;
    SendMsg(t.client, cmd);
    ResetRings(t.client);
    EXPECT_EQ(t.client.core.RecvRing.Waiting(), 0);
    EXPECT_EQ(t.client.core.SendRing.Waiting(), 0);
    EXPECT_EQ(t.client.core.RecvRing.Write, 0);
    EXPECT_EQ(t.client.core.SendRing.Write, 0);
}

TEST(Rings, SendRingRefusesThe512thFrameAndKeepsTheQueued)
{
    TestClient t;
    for (int i = 0; i < 511; ++i) {
        GameCmd cmd;
        cmd.Kind = CmdKeepAlive;
        cmd.Data[0] = static_cast<int16_t>(i);
        SendMsg(t.client, cmd);
    }
    FrameRing& ring = t.client.core.SendRing;
    EXPECT_EQ(ring.Waiting(), 511 * kFrameSize);
    const QByteArray before(reinterpret_cast<const char*>(ring.Data()), kRingSize);

    GameCmd extra;
    extra.Kind = CmdKeepAlive;
    SendMsg(t.client, extra);
    GameFrame raw{};
    SendRawFrame(t.client, raw);
    match::QueueMatchFrame(t.client, raw);

    EXPECT_EQ(ring.Waiting(), 511 * kFrameSize);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ring.Data()), kRingSize), before);
    EXPECT_EQ(ring.Read, 0);

    // Once a frame is taken out, there is room again.
    ring.PopFrame();
    SendMsg(t.client, extra);
    EXPECT_EQ(ring.Waiting(), 511 * kFrameSize);
}

TEST(Rings, MatchFramesAreQueuedAsBuiltWithTheEchoTokenStamped)
{
    TestClient t;
    t.client.core.EchoToken = {9, 8};
    auto f = ServerFrame(72, {{20, 0x44}, {260, 1}, {261, 2}});
    match::QueueMatchFrame(t.client, f);
    ASSERT_EQ(t.client.core.SendRing.Waiting(), kFrameSize);
    EXPECT_EQ(f[260], 9);
    EXPECT_EQ(f[261], 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t.client.core.SendRing.Data()), kFrameSize),
              Bytes(ServerFrame(72, {{20, 0x44}, {260, 9}, {261, 8}})));
    EXPECT_TRUE(t.client.core.SchedSend.On);
}

namespace {

// A ring of 16 bytes whose every cell holds its own index + 1 and whose
// waiting range runs from `read` to `write`.
ByteRing SmallRing(int32_t read, int32_t write)
{
    ByteRing r(16);
    uint8_t* cells = r.Data();
    for (int32_t i = 0; i < 16; ++i)
        cells[i] = static_cast<uint8_t>(i + 1);
    r.Read = read;
    r.Write = write;
    return r;
}

struct RingCopyCase {
    const char* name;
    int32_t read;
    int32_t write;
    int32_t changedCell; // -1: none
    bool equal;
};
void PrintTo(const RingCopyCase& c, std::ostream* os) { *os << c.name; }

class RingCopy : public ::testing::TestWithParam<RingCopyCase> {};

} // namespace

// A ring's copy holds the same places and bytes waiting, into storage of its
// own; two rings are the same ring when their places and the bytes waiting
// are, whatever the rest of their storage holds.
TEST_P(RingCopy, ComparesThePlacesAndTheBytesWaitingOnly)
{
    const RingCopyCase& k = GetParam();
    const ByteRing original = SmallRing(k.read, k.write);
    // Storage of its own, whose every cell differs from the original's.
    ByteRing other(16);
    uint8_t* storage = other.Data();
    std::fill_n(storage, 16, uint8_t{0xEE});
    other = original;
    EXPECT_EQ(other.Data(), storage) << "the copy took other storage";
    ASSERT_TRUE(other == original) << "a copy differs from its original";
    const ByteRing constructed(original);
    EXPECT_TRUE(constructed == original);

    if (k.changedCell >= 0)
        other.Data()[k.changedCell] ^= 0xFF;
    EXPECT_EQ(other == original, k.equal);
    EXPECT_EQ(original == other, k.equal);

    // The copy gives the bytes waiting in their order, across the end.
    ByteRing copy(original);
    std::vector<uint8_t> taken(16);
    taken.resize(static_cast<std::size_t>(copy.Take(taken.data(), 16)));
    std::vector<uint8_t> waiting;
    for (int32_t i = k.read; i != k.write; i = (i + 1) % 16)
        waiting.push_back(static_cast<uint8_t>(i + 1));
    EXPECT_EQ(taken, waiting);
}

INSTANTIATE_TEST_SUITE_P(
    Rings, RingCopy,
    ::testing::Values(RingCopyCase{"Unchanged", 3, 9, -1, true},
                      RingCopyCase{"ByteWaitingChanged", 3, 9, 5, false},
                      RingCopyCase{"FirstByteWaitingChanged", 3, 9, 3, false},
                      RingCopyCase{"LastByteWaitingChanged", 3, 9, 8, false},
                      RingCopyCase{"ByteBeforeTheRangeChanged", 3, 9, 2, true},
                      RingCopyCase{"ByteAfterTheRangeChanged", 3, 9, 9, true},
                      RingCopyCase{"WrappedRangeChangedBeforeTheEnd", 12, 4, 15, false},
                      RingCopyCase{"WrappedRangeChangedAfterTheEnd", 12, 4, 0, false},
                      RingCopyCase{"WrappedRangeChangedAtItsLastByte", 12, 4, 3, false},
                      RingCopyCase{"WrappedRangeChangedOutside", 12, 4, 8, true},
                      RingCopyCase{"EmptyRingChangedAtItsPlace", 7, 7, 7, true},
                      RingCopyCase{"FullRingChanged", 5, 4, 10, false},
                      RingCopyCase{"FullRingChangedAtItsFreeCell", 5, 4, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rings, OtherPlacesAreAnotherRingWhateverTheBytes)
{
    // The same bytes waiting, 3 of them, at other places.
    ByteRing a = SmallRing(3, 6);
    ByteRing b = SmallRing(3, 6);
    std::copy(a.Data() + 3, a.Data() + 6, b.Data() + 10);
    b.Read = 10;
    b.Write = 13;
    EXPECT_FALSE(a == b);
    // Empty at other places.
    EXPECT_FALSE(SmallRing(2, 2) == SmallRing(5, 5));
    // The same storage and write place, another read place: the longer
    // range holds the shorter one's bytes.
    EXPECT_FALSE(SmallRing(3, 9) == SmallRing(5, 9));
    EXPECT_FALSE(SmallRing(5, 9) == SmallRing(3, 9));
    // Another size.
    EXPECT_FALSE(ByteRing(16) == ByteRing(17));
}

TEST(Rings, ANewRingIsEmptyWithoutStorageAndReadsAsZeros)
{
    const ByteRing fresh(16);
    EXPECT_EQ(fresh.Data(), nullptr);
    EXPECT_EQ(fresh.Waiting(), 0);
    // A written ring with the same places and zeros waiting is the same ring.
    ByteRing written(16);
    const uint8_t zeros[4] = {};
    written.Append(zeros, 4);
    ByteRing placed(16);
    placed.Write = 4;
    EXPECT_TRUE(placed == written);
    EXPECT_TRUE(written == placed);
    written.Data()[2] = 1;
    EXPECT_FALSE(placed == written);
    // Its copy makes storage only for bytes waiting.
    const ByteRing copy(fresh);
    EXPECT_EQ(copy.Data(), nullptr);
    EXPECT_TRUE(copy == fresh);
}

// A new table's rings are made new in place: the places and the bytes
// waiting of a fresh client's, in the storage the old table's rings had.
TEST(Rings, ANewTableKeepsTheRingsStorage)
{
    TestClient t;
    CoreState& s = t.client.core;
    t.tcp.Arrive(NumberedStream(3).left(600));
    GameCmd cmd;
    cmd.Kind = CmdKeepAlive;
    SendMsg(t.client, cmd);
    s.ProxyRing.Append(reinterpret_cast<const uint8_t*>("\x05\x02"), 2);
    const std::vector<const uint8_t*> storage{s.RecvRing.Data(), s.SendRing.Data(), s.ProxyRing.Data()};

    session::MakeTableStateNew(t.client);

    EXPECT_EQ((std::vector<const uint8_t*>{s.RecvRing.Data(), s.SendRing.Data(), s.ProxyRing.Data()}), storage);
    const CoreAtTable fresh{};
    EXPECT_TRUE(s.RecvRing == fresh.RecvRing);
    EXPECT_TRUE(s.SendRing == fresh.SendRing);
    EXPECT_TRUE(s.ProxyRing == fresh.ProxyRing);
    // A fresh table's value took no storage to make.
    for (const uint8_t* r : {fresh.RecvRing.Data(), fresh.SendRing.Data(), fresh.ProxyRing.Data()})
        EXPECT_EQ(r, nullptr);
}

namespace {

// The bytes the ring's storage holds as the allocator made it (at least as
// many as were asked for), 0 without storage: storage too small for the
// ring's size is told in every build, not only where a sanitizer sees the
// bytes written past its end.
std::size_t StorageBytes(ByteRing& ring)
{
    return ring.Data() ? malloc_usable_size(ring.Data()) : 0;
}

} // namespace

// A ring given the value of a ring of another size, smaller or larger,
// holds it whole in storage of that size, the bytes waiting at the larger
// ring's far end and across its end too.
TEST(Rings, ARingGivenAnotherSizesValueHoldsItInStorageOfThatSize)
{
    struct Case {
        int32_t size, otherSize;
    };
    for (const Case k : {Case{16, 1024}, Case{1024, 16}, Case{kProxyRingSize, kRingSize}}) {
        SCOPED_TRACE(std::to_string(k.size) + " given " + std::to_string(k.otherSize));
        ByteRing other(k.otherSize);
        // Bytes waiting from 5 before the end to 7 past it.
        other.Read = other.Write = k.otherSize - 5;
        std::vector<uint8_t> waiting(12);
        std::iota(waiting.begin(), waiting.end(), uint8_t{1});
        ASSERT_TRUE(other.Append(waiting.data(), 12));
        ByteRing ring(k.size);
        std::fill_n(ring.Data(), k.size, uint8_t{0xEE});
        ring = other;
        // Storage of the new size, not the old one kept: the larger ring's
        // places lie past the end of the smaller one's storage, and the
        // smaller ring's value holds no more than its own.
        ASSERT_GE(StorageBytes(ring), static_cast<std::size_t>(k.otherSize)) << "the ring kept its smaller storage";
        if (k.otherSize < k.size) {
            EXPECT_LT(StorageBytes(ring), static_cast<std::size_t>(k.size)) << "the ring kept its larger storage";
        }
        EXPECT_EQ(ring.Size(), k.otherSize);
        EXPECT_TRUE(ring == other);
        std::vector<uint8_t> taken(12);
        EXPECT_EQ(ring.Take(taken.data(), 12), 12);
        EXPECT_EQ(taken, waiting);
        // And it goes on as a ring of that size.
        EXPECT_TRUE(ring.Append(waiting.data(), 12));
        EXPECT_EQ(ring.Waiting(), 12);
    }
}

// A frame ring's frame slots lie within its own size: it is given the value
// of a frame ring only, never that of a ring of another size (whose places
// and storage would put its next frame past its storage).
TEST(Rings, AFrameRingIsGivenAFrameRingsValueOnly)
{
    EXPECT_FALSE((std::is_convertible_v<FrameRing&, ByteRing&>)) << "a frame ring takes any ring's value";
    EXPECT_FALSE((std::is_assignable_v<FrameRing&, const ByteRing&>));
    // A frame ring's own copy: frames waiting across the end, and the next
    // frame written at its place.
    FrameRing ring;
    ring.Read = ring.Write = kRingSize - kFrameSize;
    const QByteArray stream = NumberedStream(3);
    ASSERT_TRUE(ring.Append(reinterpret_cast<const uint8_t*>(stream.constData()), stream.size()));
    FrameRing copy;
    copy.Data();
    copy = ring;
    EXPECT_TRUE(copy == ring);
    QByteArray read;
    while (copy.HasFrame()) {
        read += QByteArray(reinterpret_cast<const char*>(copy.FrontFrame()), kFrameSize);
        copy.PopFrame();
    }
    EXPECT_EQ(read, stream);
    std::fill_n(copy.FrameSlot(), kFrameSize, uint8_t{7});
    copy.CommitFrame();
    EXPECT_TRUE(copy.HasFrame());
}
