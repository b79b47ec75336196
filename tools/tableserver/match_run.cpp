#include "match_run.h"

#include "protocol/frame.h"
#include "protocol/kinds.h"

#include <algorithm>

namespace tableserver {

namespace mp = match_proto;

namespace {

constexpr int64_t kResendMs = 3000;
constexpr int32_t kStartPoints = 1000;
// How far ahead a listed match type's session lies.
constexpr int32_t kListedLeadSeconds = 3600;

bool Has(const std::vector<int>& seats, int seat) { return std::find(seats.begin(), seats.end(), seat) != seats.end(); }

bool Has(const std::vector<MatchEntrant>& entrants, int seat)
{
    return std::any_of(entrants.begin(), entrants.end(), [seat](const MatchEntrant& e) { return e.seat == seat; });
}

} // namespace

MatchRun::MatchRun(const MatchConfig& config) : config_(config) {}

bool MatchRun::SignedUp(int seat) const { return Has(entrants_, seat); }

int32_t MatchRun::ListedStart(int seat) const
{
    return stage_ == Stage::Running && next_ != 0 && !SignedUp(seat) ? next_ : start_;
}

std::vector<MatchEntrant> MatchRun::Ranking() const
{
    std::vector<MatchEntrant> r = entrants_;
    std::stable_sort(r.begin(), r.end(), [](const MatchEntrant& a, const MatchEntrant& b) { return a.points > b.points; });
    return r;
}

int MatchRun::PlaceOf(int seat) const
{
    const std::vector<MatchEntrant> r = Ranking();
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].seat == seat)
            return static_cast<int>(i) + 1;
    return 0;
}

void MatchRun::SendWelcomed(const protocol::GameFrame& frame, int except)
{
    for (int seat = 0; seat < 4; ++seat)
        if (welcomed_[static_cast<std::size_t>(seat)] && seat != except)
            out_.push_back({seat, frame});
}

void MatchRun::SendStates(int seat, int64_t now)
{
    std::vector<mp::StateEntry> mine;
    if (SignedUp(seat))
        mine.push_back({config_.instanceId, start_, stage_ == Stage::Running});
    if (Has(nextEntrants_, seat))
        mine.push_back({config_.instanceId, next_, false});
    for (const Listed& l : listed_)
        if (Has(l.seats, seat))
            mine.push_back({l.id, l.start, false});
    out_.push_back({seat, mp::MatchStates(mine)});
    out_.push_back({seat, mp::ServerTime(Clock(now))});
}

void MatchRun::Welcome(int seat, int64_t now)
{
    if (!config_.on)
        return;
    if (start_ == 0) {
        start_ = Clock(now) + config_.signUpSeconds;
        for (int32_t id : config_.listedIds)
            if (id != config_.instanceId)
                listed_.push_back({id, Clock(now) + kListedLeadSeconds, {}});
    }
    const auto s = static_cast<std::size_t>(seat & 3);
    welcomed_[s] = true;
    resendAt_[s] = now + kResendMs;
    // The table's own match comes last: the result card of its last session,
    // laid over its row, reaches down over the next row.
    std::vector<mp::ListEntry> list;
    for (const Listed& l : listed_)
        list.push_back({l.id, l.start, config_.duration, config_.prizeBase});
    list.push_back({config_.instanceId, ListedStart(seat), config_.duration, config_.prizeBase});
    out_.push_back({seat, mp::MatchList(list)});
    SendStates(seat, now);
    if (config_.autoSignLead > 0)
        out_.push_back({seat, mp::AutoSignLead(config_.autoSignLead)});
}

bool MatchRun::Command(int seat, const protocol::GameFrame& frame, const std::array<std::string, 4>& nicknames,
                       int64_t now)
{
    if (!config_.on)
        return false;
    const int kind = frame[protocol::frame_byte::Kind];
    if (kind == protocol::CmdTimeRequest) {
        out_.push_back({seat, mp::ServerTime(Clock(now))});
        return true;
    }
    if (kind != protocol::CmdMatchSign && kind != protocol::CmdSortRequest)
        return false;
    const int32_t id = mp::CommandInstance(frame);
    if (kind == protocol::CmdSortRequest) {
        if (id != config_.instanceId || stage_ != Stage::Running)
            return true; // no running session: nothing to rank
        SendRanking(seat);
        for (const MatchEntrant& e : entrants_)
            if (e.seat == seat)
                out_.push_back({seat, mp::MatchPlace(protocol::MsgMatchSortSummary, id, start_, PlaceOf(seat), e.points)});
        return true;
    }
    // A sign-up: for the coming session, or, while one runs, for the next
    // one; a player in the running session plays it out first.
    const std::string& nickname = nicknames[static_cast<std::size_t>(seat & 3)];
    if (id == config_.instanceId) {
        if (stage_ == Stage::Running && (SignedUp(seat) || next_ == 0)) {
            out_.push_back({seat, mp::MatchSign(id, start_, false, 0, 0, mp::text::AlreadyRunning)});
            return true;
        }
        const bool forNext = stage_ == Stage::Running;
        std::vector<MatchEntrant>& list = forNext ? nextEntrants_ : entrants_;
        const int32_t time = forNext ? next_ : start_;
        if (!Has(list, seat))
            list.push_back({seat, nickname, kStartPoints});
        const int count = static_cast<int>(list.size());
        // The reply carries the count to the player who signed up; the others
        // hear it apart (a count redraws an open list at its first row).
        out_.push_back({seat, mp::MatchSign(id, time, true, count, config_.prizeBase, mp::text::SignedUp)});
        SendWelcomed(mp::MatchSignCount(id, time, count, config_.prizeBase), seat);
        return true;
    }
    for (Listed& l : listed_) {
        if (l.id != id)
            continue;
        if (!Has(l.seats, seat))
            l.seats.push_back(seat);
        const int count = static_cast<int>(l.seats.size());
        out_.push_back({seat, mp::MatchSign(id, l.start, true, count, config_.prizeBase, mp::text::SignedUp)});
        SendWelcomed(mp::MatchSignCount(id, l.start, count, config_.prizeBase), seat);
        return true;
    }
    out_.push_back({seat, mp::MatchSign(id, start_, false, 0, 0, mp::text::NoSuchMatch)});
    return true;
}

void MatchRun::Start(const std::array<Seat, 4>& seats)
{
    stage_ = Stage::Running;
    handsLeft_ = config_.hands;
    for (int seat = 0; seat < 4; ++seat) {
        const Seat& s = seats[static_cast<std::size_t>(seat)];
        if (s.robot && !s.nickname.empty() && !SignedUp(seat))
            entrants_.push_back({seat, s.nickname, kStartPoints});
    }
    // The count with the robots, while the session is still the one the
    // clients list: the ranking shows places out of it.
    SendWelcomed(mp::MatchSignCount(config_.instanceId, start_, static_cast<int>(entrants_.size()), config_.prizeBase));
    SendWelcomed(mp::MatchStartEnd(config_.instanceId, start_, protocol::match_start_end_byte::Started,
                                   mp::text::Started));
    SendPlaces(protocol::MsgMatchSortSummary);
    // The next session, a lead past this one's time: players outside this
    // session can sign up for it at once, the others once theirs has ended.
    next_ = EndTime() + config_.signUpSeconds;
    nextEntrants_.clear();
    SendWelcomed(mp::MatchUpdate(config_.instanceId, next_, config_.duration));
}

void MatchRun::SendRanking(int seat)
{
    constexpr auto kRowsPerFrame = static_cast<std::size_t>(protocol::match_sort_byte::MaxRows);
    const std::vector<MatchEntrant> r = Ranking();
    for (std::size_t first = 0; first < r.size(); first += kRowsPerFrame) {
        std::vector<mp::SortRow> rows;
        for (std::size_t k = first; k < std::min(r.size(), first + kRowsPerFrame); ++k)
            rows.push_back({r[k].nickname, r[k].points});
        out_.push_back({seat, mp::MatchSort(config_.instanceId, start_, static_cast<int>(first) + 1, rows)});
    }
}

void MatchRun::SendPlaces(int kind)
{
    // The ranking first: the client works out how far the player lies
    // behind the leader from the rows it holds when the place comes.
    for (const MatchEntrant& e : entrants_)
        if (welcomed_[static_cast<std::size_t>(e.seat & 3)]) {
            SendRanking(e.seat);
            out_.push_back({e.seat, mp::MatchPlace(kind, config_.instanceId, start_, PlaceOf(e.seat), e.points)});
        }
}

void MatchRun::End(int64_t now)
{
    const int32_t ended = start_;
    // The final ranking and the results first: the client takes them while
    // the session is still its current one, and keeps that ranking for the
    // ranking panel once the session has ended.
    lastRanking_ = Ranking();
    SendPlaces(protocol::MsgMatchResult);
    SendWelcomed(mp::MatchStartEnd(config_.instanceId, ended, protocol::match_start_end_byte::Ended,
                                   mp::text::Ended));
    const std::vector<MatchEntrant> r = Ranking();
    if (!r.empty())
        SendWelcomed(mp::MatchChampion(config_.instanceId, ended, r.front().nickname, mp::text::ChampionPrize));
    // The next session was announced at this one's start; it starts once its
    // time has come, with those who signed up for it meanwhile.
    start_ = next_ != 0 ? next_ : Clock(now) + config_.signUpSeconds;
    next_ = 0;
    entrants_ = std::move(nextEntrants_);
    nextEntrants_.clear();
    stage_ = Stage::SignUp;
    ++sessions_;
}

void MatchRun::CloseListed(Listed& l)
{
    SendWelcomed(mp::MatchStartEnd(l.id, l.start, protocol::match_start_end_byte::Closed, mp::text::TooFew));
    l.seats.clear();
    l.start += kListedLeadSeconds;
    SendWelcomed(mp::MatchUpdate(l.id, l.start, config_.duration));
}

void MatchRun::HandEnded(const std::array<std::string, 4>& nicknames, const std::array<int64_t, 4>& gains, int64_t now)
{
    (void)nicknames;
    if (!config_.on || stage_ != Stage::Running)
        return;
    for (MatchEntrant& e : entrants_)
        e.points = static_cast<int32_t>(std::clamp<int64_t>(e.points + gains[static_cast<std::size_t>(e.seat & 3)], 0, 2000000000));
    if (--handsLeft_ > 0) {
        SendPlaces(protocol::MsgMatchSortSummary);
        return;
    }
    End(now);
}

void MatchRun::Advance(const std::array<Seat, 4>& seats, int64_t now)
{
    if (!config_.on)
        return;
    for (int seat = 0; seat < 4; ++seat) {
        int64_t& at = resendAt_[static_cast<std::size_t>(seat)];
        if (at >= 0 && now >= at) {
            at = -1;
            SendStates(seat, now);
        }
    }
    if (stage_ == Stage::Running && Clock(now) >= EndTime())
        End(now); // its time is up before its hands
    if (stage_ == Stage::SignUp && start_ != 0 && Clock(now) >= start_)
        Start(seats);
    for (Listed& l : listed_)
        if (Clock(now) >= l.start)
            CloseListed(l);
}

std::optional<int64_t> MatchRun::NextDeadline() const
{
    if (!config_.on)
        return std::nullopt;
    std::optional<int64_t> next;
    for (int64_t at : resendAt_)
        if (at >= 0 && (!next || at < *next))
            next = at;
    const auto consider = [&](int32_t at) {
        const int64_t ms = (static_cast<int64_t>(at) - config_.epochAtZero) * 1000;
        if (!next || ms < *next)
            next = ms;
    };
    if (stage_ == Stage::SignUp && start_ != 0)
        consider(start_);
    if (stage_ == Stage::Running)
        consider(EndTime());
    for (const Listed& l : listed_)
        consider(l.start);
    return next;
}

std::vector<MatchRun::Out> MatchRun::TakeOutgoing()
{
    std::vector<Out> out;
    out.swap(out_);
    return out;
}

} // namespace tableserver
