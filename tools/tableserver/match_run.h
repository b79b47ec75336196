#pragma once

#include "match_protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tableserver {

// The time a match session gives each of its hands: a hand played by hand
// with the robots, its rewards and the wait for the next one.
constexpr int32_t kMatchSecondsPerHand = 300;

struct MatchConfig {
    bool on = false;
    int32_t instanceId = 101;   // a match type of the served document
    // The other match types of the document: listed with a session an hour
    // ahead that takes sign-ups but never gathers enough players, so at its
    // time it is closed without a result and the next one announced.
    std::vector<int32_t> listedIds;
    int signUpSeconds = 60;     // a session starts this long after it is announced
    // A session lasts its hands or its time, whichever ends first; the list
    // and the ranking count its time down. The next session starts a
    // sign-up lead after this one's time is up, so no announced start passes
    // while a session still holds the table.
    int hands = 2;
    int32_t duration = 2 * kMatchSecondsPerHand;
    int prizeBase = 100;
    // Above 0: sent as the lead of the client's automatic sign-up (kind 90)
    // with every welcome; the client then signs up by itself that many
    // seconds before a start. 0: not sent.
    int32_t autoSignLead = 0;
    // The server clock (seconds since 1970-01-01) at time 0 of the table's
    // millisecond clock.
    int64_t epochAtZero = 0;
};

// One player of a session: the seat's nickname and its points.
struct MatchEntrant {
    int seat = 0;
    std::string nickname; // GBK
    int32_t points = 0;
};

// A small match on the table, as a state machine without sockets or clocks:
// one instance whose sessions follow each other. A session is announced a
// minute ahead; the players sign up (kind 72); at its start the robots join
// it, every client hears of the full count (87), of the start (75) and of the
// next session (83), announced a minute past this one's time, for which
// players who are not in the running session can sign up at once; a session
// lasts a number of hands or its time, whichever ends first, and each hand's
// gains are points, with the ranking (79) and the place (77) sent at its
// start and after every hand; at its end come each player's final ranking
// (79) and result (78), the end (75) and the champion (89), and the next
// session starts once its time has come.
// Ranking requests (79) and time requests (81) are answered at any time.
class MatchRun {
public:
    enum class Stage { SignUp, Running };

    explicit MatchRun(const MatchConfig& config);

    bool On() const { return config_.on; }

    // A client logged in at this seat (its announcement is out): the list of
    // the instances, its sign-ups and the clock.
    void Welcome(int seat, int64_t now);
    // A match command (kinds 72, 79, 81) of a seat; false when the frame is
    // none, so the table treats it as it treats other frames.
    bool Command(int seat, const protocol::GameFrame& frame, const std::array<std::string, 4>& nicknames, int64_t now);
    // A hand ended: the seats' nicknames and what each won or lost.
    void HandEnded(const std::array<std::string, 4>& nicknames, const std::array<int64_t, 4>& gains, int64_t now);

    // The seats as the table has them now: robots join a session at its start.
    struct Seat {
        std::string nickname; // GBK; "" for a free seat
        bool robot = false;
    };
    void Advance(const std::array<Seat, 4>& seats, int64_t now);
    std::optional<int64_t> NextDeadline() const;

    struct Out {
        int seat = 0;
        protocol::GameFrame frame{};
    };
    std::vector<Out> TakeOutgoing();

    // For tests and the trace.
    Stage CurrentStage() const { return stage_; }
    int32_t StartTime() const { return start_; }
    int32_t Clock(int64_t now) const { return static_cast<int32_t>(config_.epochAtZero + now / 1000); }
    const std::vector<MatchEntrant>& Entrants() const { return entrants_; }
    bool SignedUp(int seat) const;
    // The next session (announced while one runs; 0 when none) and its sign-ups.
    int32_t NextStartTime() const { return next_; }
    // When the running session's time is up.
    int32_t EndTime() const { return start_ + config_.duration; }
    const std::vector<MatchEntrant>& NextEntrants() const { return nextEntrants_; }
    int Sessions() const { return sessions_; }
    // The ranking: entrants by points, highest first; equal points keep the
    // order of sign-up.
    std::vector<MatchEntrant> Ranking() const;
    // The final ranking of the session that ended last (empty before one has).
    const std::vector<MatchEntrant>& LastRanking() const { return lastRanking_; }

private:
    // A listed match type the table does not run.
    struct Listed {
        int32_t id = 0;
        int32_t start = 0;
        std::vector<int> seats; // signed up
    };

    // To every welcomed seat; `except` (a seat) is left out.
    void SendWelcomed(const protocol::GameFrame& frame, int except = -1);
    void SendStates(int seat, int64_t now);
    void Start(const std::array<Seat, 4>& seats);
    void End(int64_t now);
    void CloseListed(Listed& l);
    int PlaceOf(int seat) const;
    // The ranking rows of the running session to a seat, six a frame.
    void SendRanking(int seat);
    // To every welcomed player of the session: the ranking, then its place
    // (77) or result (78).
    void SendPlaces(int kind);
    // The session a seat's list names: while one runs, a player outside it
    // sees the next one.
    int32_t ListedStart(int seat) const;

    MatchConfig config_;
    Stage stage_ = Stage::SignUp;
    int32_t start_ = 0;
    int32_t next_ = 0;
    std::vector<MatchEntrant> nextEntrants_;
    std::vector<Listed> listed_;
    int handsLeft_ = 0;
    int sessions_ = 0;
    std::array<bool, 4> welcomed_{};
    // A second list of the sign-ups and the clock, a few seconds after the
    // welcome: a client that had to fetch the document first takes it then.
    std::array<int64_t, 4> resendAt_{-1, -1, -1, -1};
    std::vector<MatchEntrant> entrants_;
    std::vector<MatchEntrant> lastRanking_;
    std::vector<Out> out_;
};

} // namespace tableserver
