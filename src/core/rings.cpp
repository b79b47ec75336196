/*
 * Keeps the client's rings of bytes and frames and moves data through them. On a direct
 * connection, socket bytes go into the receive ring and switch the receive task on. While a SOCKS5
 * handshake runs, they go to the proxy ring and then to ProxyReceive. Encoders reserve a send
 * slot, fill it and commit it, which switches the send task on. A ring whose Write reaches Read
 * counts as full, and on either arrival path that ends the process.
 */
#include "core/rings.h"

#include "core/context.h"
#include "core/lobby.h"
#include "core/proxy.h"
#include "platform/process.h"
#include "platform/tcp_link.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace core {

// size_ is set first so the assignment sees equal sizes and leaves the storage unmade until a
// waiting byte must be copied.
ByteRing::ByteRing(const ByteRing& other) : size_(other.size_) { *this = other; }

uint8_t* ByteRing::MakeStorage()
{
    // calloc zeroes every cell, matching the zeros At gives for a ring without storage, and the
    // Free deleter releases it with free.
    bytes_.reset(static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(size_), 1)));
    if (!bytes_)
        throw std::bad_alloc();
    return bytes_.get();
}

ByteRing& ByteRing::operator=(const ByteRing& other)
{
    if (this == &other)
        return *this;
    // A ring of another size cannot keep its cells, so its storage goes and is made again at the
    // new size on first use.
    if (size_ != other.size_) {
        size_ = other.size_;
        bytes_.reset();
    }
    // Only the bytes waiting count: an empty ring's value copies none, and
    // the storage is kept as it is (or not made at all).
    Read = other.Read;
    Write = other.Write;
    if (Read != Write) {
        uint8_t* to = Data();
        // Only the waiting cells are copied, wrapping at size_; At gives zeros when the other ring
        // never had storage.
        for (int32_t i = Read; i != Write; i = (i + 1) % size_)
            to[static_cast<std::size_t>(i)] = other.At(i);
    }
    return *this;
}

bool ByteRing::operator==(const ByteRing& other) const
{
    if (size_ != other.size_ || Read != other.Read || Write != other.Write)
        return false;
    for (int32_t i = Read; i != Write; i = (i + 1) % size_)
        if (At(i) != other.At(i))
            return false;
    return true;
}

bool ByteRing::Append(const uint8_t* data, int64_t n)
{
    if (n <= 0)
        return true;
    uint8_t* bytes = Data();
    while (n > 0) {
        // Room before the ring is full, counting the byte that fills it.
        const int32_t free = size_ - 1 - Waiting();
        const int32_t toEnd = size_ - Write;
        // Each chunk stops at the ring's end or at the byte that fills it. Example: size 1024,
        // Read 0, Write 1000, 50 bytes: free is 23 and toEnd is 24, so the chunk is 24. Write
        // wraps to 0, which equals Read, so false comes back with 26 bytes unwritten.
        const int32_t chunk = static_cast<int32_t>(std::min<int64_t>({n, int64_t(free) + 1, int64_t(toEnd)}));
        std::memcpy(bytes + Write, data, static_cast<std::size_t>(chunk));
        Write = (Write + chunk) % size_;
        data += chunk;
        n -= chunk;
        if (Write == Read)
            return false;
    }
    return true;
}

int32_t ByteRing::Take(uint8_t* out, int32_t n)
{
    int32_t taken = 0;
    while (taken < n && Read != Write) {
        out[taken++] = bytes_[static_cast<std::size_t>(Read)];
        Read = (Read + 1) % size_;
    }
    return taken;
}

void ResetRings(Context& c)
{
    c.core.RecvRing.Read = c.core.RecvRing.Write = 0;
    c.core.SendRing.Read = c.core.SendRing.Write = 0;
}

uint8_t* ReserveSendSlot(Context& c, int kind)
{
    FrameRing& ring = c.core.SendRing;
    if (ring.FrameFull()) {
        qWarning("send ring full: frame of kind %d refused", kind);
        return nullptr;
    }
    return ring.FrameSlot();
}

void CommitSendSlot(Context& c)
{
    c.core.SendRing.CommitFrame();
    c.core.SchedSend.Start();
}

bool QueueFrame(Context& c, const uint8_t* frame)
{
    uint8_t* slot = ReserveSendSlot(c, frame[protocol::frame_byte::Kind]);
    if (!slot)
        return false;
    std::memcpy(slot, frame, protocol::kFrameSize);
    CommitSendSlot(c);
    return true;
}

namespace {

// An arrival never postpones a receive that is already due: a running task
// keeps its count, so frames are taken at the scheduler's pace however
// often bytes arrive.
void SwitchReceiveOn(Context& c)
{
    if (!c.core.SchedReceive.On)
        c.core.SchedReceive.Start();
}

} // namespace

bool RecvRingAppend(Context& c, const uint8_t* bytes, int64_t n)
{
    if (!c.core.RecvRing.Append(bytes, n)) {
        RestoreLobbyWindow(c);
        c.plat.process.endNow();
        return false;
    }
    SwitchReceiveOn(c);
    return true;
}

void WriteFrame(Context& c, const protocol::GameFrame& frame)
{
    c.plat.tcp.SendData(QByteArray(reinterpret_cast<const char*>(frame.data()), protocol::kFrameSize));
}

void TakeSocketBytes(Context& c)
{
    if (!c.core.DirectConnection)
        return;
    FrameRing& ring = c.core.RecvRing;
    // One cell stays free: a ring whose Write reached Read would read as empty.
    const int64_t room = ring.Size() - 1 - ring.Waiting();
    // Reading at most room bytes means Append can never fill the ring here, so its result needs no
    // check.
    const int64_t n = std::min<int64_t>(c.plat.tcp.BytesAvailable(), room);
    if (n <= 0)
        return;
    const QByteArray bytes = c.plat.tcp.Read(n);
    ring.Append(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
    SwitchReceiveOn(c);
}

void Winsock1_DataArrival(Context& c)
{
    if (c.core.DirectConnection) {
        TakeSocketBytes(c);
        return;
    }
    const QByteArray bytes = c.plat.tcp.GetData();
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    // The proxy ring takes every arrived byte at once, so a full proxy ring is handled like a full
    // receive ring.
    if (!c.core.ProxyRing.Append(p, bytes.size())) {
        RestoreLobbyWindow(c);
        c.plat.process.endNow();
        return;
    }
    ProxyReceive(c);
}

void DropPartialFrame(Context& c)
{
    FrameRing& r = c.core.RecvRing;
    // Example: 600 bytes waiting hold two whole frames (544 bytes) and 56 bytes of a third, so
    // Write moves back 56. Adding kRingSize keeps a wrapped Write from going negative.
    const int32_t partial = r.Waiting() % protocol::kFrameSize;
    r.Write = (r.Write - partial + kRingSize) % kRingSize;
}

void Winsock1_Close(Context& c) { c.plat.tcp.Close(); }

} // namespace core
