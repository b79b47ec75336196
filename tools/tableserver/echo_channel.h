#pragma once

#include "protocol/frame.h"
#include "rng.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tableserver {

// The echo token of one seat. Every frame the server sends to the seat gets
// a fresh token in bytes 260-261; the client copies the token of each frame
// it takes and writes the one it holds into every frame it sends. A client
// frame is accepted when its token is one this seat was given: the client
// may still be working through frames sent earlier, so its token can lag
// behind the newest one. The channel also keeps the frames it stamped, so
// that a client coming back after a lost connection can be sent what it
// missed.
class EchoChannel {
public:
    explicit EchoChannel(uint64_t seed) : rng_(seed) {}

    // Gives `frame` the next token and keeps a copy of it. Returns the token.
    uint16_t Stamp(protocol::GameFrame& frame);

    // Whether `token` was given to this seat (within the kept history).
    bool Knows(uint16_t token) const;

    // How many frames the channel has stamped so far.
    uint64_t Stamped() const { return stamped_; }

    // The frames stamped after the one that carried `token`, oldest first:
    // the newest such frame among the first `upTo` stamped (the frames a
    // client may have taken). None when no frame kept up to there carried
    // it: the frames after it are no longer all kept. Tokens repeat now and
    // then, so a later frame that happens to carry the same token is no
    // match.
    std::optional<std::vector<protocol::GameFrame>> FramesAfter(uint16_t token, uint64_t upTo) const;

    uint16_t Last() const { return history_.empty() ? 0 : history_.back().token; }

    // How many frames the channel remembers.
    static constexpr std::size_t kHistory = 2048;

private:
    struct Entry {
        uint16_t token;
        uint64_t number; // the how-manieth frame stamped, from 1
        protocol::GameFrame frame;
    };
    Rng rng_;
    uint64_t stamped_ = 0;
    std::deque<Entry> history_;
};

} // namespace tableserver
