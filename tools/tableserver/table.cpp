/*
 * Runs a four-seat tile game and the spectators watching it as a state machine. The table moves
 * from Waiting through Playing and BetweenHands to Finished, or to Abandoned when a robot quits.
 * The caller feeds it logins, reconnects, client frames and lost links, and calls Advance(now) to
 * make the moves that are due; NextDeadline says when the next one falls. Every open decision is a
 * Pending entry holding an option mask, a turn stamp and a due time. A client's answer or ActFor,
 * which uses a preset script or the robot, fills that entry. Frames and notes collect in out_ and
 * notes_ until the caller takes them. All randomness comes from generators seeded by the
 * configured seed.
 */
#include "table.h"

#include "hand_eval.h"
#include "robot.h"

#include <algorithm>

namespace tableserver {

namespace {

// Avatars, sexes and names of the robots by seat.
struct RobotLook {
    const char* avatar;
    int sex;
};
constexpr RobotLook kRobotLooks[4] = {{"m2", 1}, {"w3", 0}, {"m4", 1}, {"w5", 0}};

} // namespace

// Four separate generators are seeded from the one configured seed, for the deal and dice, robot
// claims, ids and echo channels, and chat. Drawing from one never shifts the others, so a chat
// line does not change the next wall.
Table::Table(const TableConfig& config)
    : config_(config),
      rng_(config.seed),
      robotRng_(config.seed ^ 0x5DEECE66Dull),
      idRng_(config.seed * 0x9E3779B97F4A7C15ull + 7),
      chatRng_(config.seed ^ 0xC4A7ull)
{
}

// Only a connected human seat takes frames directly.
bool Table::Listening(int seat) const
{
    const Seat& s = seats_[Idx(seat)];
    return s.control == Control::Human && s.connected;
}

// The server plays robot seats and also human seats whose link is down.
bool Table::RobotPlays(int seat) const
{
    const Seat& s = seats_[Idx(seat)];
    return s.control == Control::Robot || (s.control == Control::Human && !s.connected);
}

bool Table::AnyHumanConnected() const
{
    return std::any_of(seats_.begin(), seats_.end(),
                       [](const Seat& s) { return s.control == Control::Human && s.connected; });
}

bool Table::AnyWatcher() const
{
    return std::any_of(watchers_.begin(), watchers_.end(), [](const Watcher& w) { return w.connected; });
}

bool Table::AnyoneThere() const { return AnyHumanConnected() || AnyWatcher(); }

bool Table::AnyHuman() const
{
    return std::any_of(seats_.begin(), seats_.end(), [](const Seat& s) { return s.control == Control::Human; });
}

// Robot and empty seats get no frames.
void Table::Send(int seat, protocol::GameFrame frame)
{
    Seat& s = S(seat);
    if (s.control != Control::Human)
        return;
    // A lost client's frames are stamped and kept all the same, so that it
    // can be given them when it comes back.
    s.channel.Stamp(frame);
    if (s.connected)
        Emit(seat, frame);
}

void Table::SendAll(const protocol::GameFrame& frame)
{
    for (int seat = 0; seat < 4; ++seat)
        Send(seat, frame);
    SendWatchers(frame);
}

// A spectator whose link is gone gets nothing, and its channel is not stamped either, unlike a
// player's.
void Table::SendWatcher(int watcher, protocol::GameFrame frame)
{
    Watcher& w = watchers_[static_cast<std::size_t>(watcher - kFirstWatcher)];
    if (!w.connected)
        return;
    w.channel.Stamp(frame);
    Emit(watcher, frame);
}

void Table::SendWatchers(const protocol::GameFrame& frame)
{
    for (std::size_t k = 0; k < watchers_.size(); ++k)
        SendWatcher(kFirstWatcher + static_cast<int>(k), frame);
}

// seatByte tells the receiver whose record this is, or that it is its own record, as StartGame
// uses it.
protocol::GameFrame Table::UserInfoOf(int seat, uint8_t seatByte, bool propPlugin)
{
    // The seat's coins are the one count the hands, the report fees and the
    // purchases change: every record carries them as they stand now.
    return proto::UserInfo(S(seat).user, S(seat).coins, seatByte, propPlugin);
}

void Table::SeatWatcher(int watcher)
{
    // A spectator finds the seat it watches among the records by user id.
    for (int seat = 0; seat < 4; ++seat)
        SendWatcher(watcher, UserInfoOf(seat, proto::SeatBit(seat), false));
}

// Brings a spectator who arrives mid-hand up to date: first the round, then the seat records, then
// one frame per seat with its discards, the wall count and its laid and concealed tiles.
void Table::SendSnapshot(int watcher)
{
    SendWatcher(watcher, proto::RoundSnapshot(banker_, dice_[0] + dice_[1], dice_[2] + dice_[3], wild_, indicator_));
    SeatWatcher(watcher);
    // The tiles drawn from the wall so far.
    const int out = tile::Count - wall_.Remaining();
    for (int seat = 0; seat < 4; ++seat) {
        const SeatHand& h = S(seat).hand;
        std::vector<Tile> laid = h.specials;
        for (const Meld& m : h.melds) {
            laid.insert(laid.end(), m.tiles.begin(), m.tiles.end());
            // Kong melds hold three tiles, so the fourth is added here; a concealed kong of t lays
            // t, t, t, t.
            if (m.kind == MeldKind::ExposedKong || m.kind == MeldKind::ConcealedKong)
                laid.push_back(m.tiles[0]);
        }
        SendWatcher(watcher, proto::SeatSnapshot(seat, h.rowDiscards, out, 135 - tailDraws_, laid, h.concealed));
    }
}

void Table::EmitMatch()
{
    // Match frames go only to connected players.
    for (const MatchRun::Out& o : match_.TakeOutgoing())
        if (Listening(o.seat))
            Emit(o.seat, o.frame);
    // A session that ended: its final standings, for the trace.
    if (match_.Sessions() != matchSessionsNoted_) {
        matchSessionsNoted_ = match_.Sessions();
        std::string ranking;
        const std::vector<MatchEntrant>& standings = match_.LastRanking();
        for (std::size_t i = 0; i < standings.size(); ++i)
            ranking += (i > 0 ? "," : "") + std::to_string(i + 1) + ":" + proto::Printable(standings[i].nickname) + ":" +
                       std::to_string(standings[i].points);
        Tell(-1, "match session ended ranking=" + ranking);
    }
}

std::array<std::string, 4> Table::Nicknames() const
{
    std::array<std::string, 4> names;
    // An empty seat's nickname is left empty.
    for (std::size_t i = 0; i < 4; ++i)
        names[i] = seats_[i].control == Control::Empty ? std::string() : seats_[i].user.nickname;
    return names;
}

void Table::AnnounceMatchInfo(int number)
{
    // Match frames carry no echo token: the frame goes out as it is.
    const TableConfig::MatchInfo& m = config_.matchInfo;
    if (!m.url.empty())
        Emit(number, proto::MatchInfoUrl(m.md5, m.url, m.region, m.reserve));
}

// watchers_ only grows, so each spectator number kFirstWatcher + index is given once and is never
// reused for a later spectator.
int Table::Watch(int64_t now)
{
    Watcher w;
    w.channel = EchoChannel(idRng_.Next());
    watchers_.push_back(w);
    const int number = kFirstWatcher + static_cast<int>(watchers_.size()) - 1;
    SendWatcher(number, AcceptedLoginReply());
    AnnounceMatchInfo(number);
    Tell(number, "a spectator watches");
    // A spectator at a waiting table starts the same robot-wait countdown as a first player.
    if (phase_ == Phase::Waiting && !startAt_)
        startAt_ = now + config_.robotWaitMs;
    StartOnceTheClientsCame(now);
    // A spectator arriving during a hand gets the whole snapshot; one arriving between hands gets
    // the seat records only.
    if (phase_ == Phase::Playing)
        SendSnapshot(number);
    else if (phase_ == Phase::BetweenHands)
        SeatWatcher(number);
    return number;
}

// With startClients set, the countdown is cut short once enough clients are connected. With
// startClients 2, one player and one spectator set startAt_ to now, and the next Advance starts
// the game.
void Table::StartOnceTheClientsCame(int64_t now)
{
    if (config_.startClients <= 0 || phase_ != Phase::Waiting)
        return;
    const auto players = std::count_if(seats_.begin(), seats_.end(),
                                       [](const Seat& s) { return s.control == Control::Human && s.connected; });
    const auto watchers =
        std::count_if(watchers_.begin(), watchers_.end(), [](const Watcher& w) { return w.connected; });
    if (players + watchers >= config_.startClients)
        startAt_ = now;
}

void Table::WatcherGone(int watcher)
{
    const auto k = static_cast<std::size_t>(watcher - kFirstWatcher);
    if (watcher >= kFirstWatcher && k < watchers_.size())
        watchers_[k].connected = false;
    // Once no player and no spectator is left at a waiting table, the countdown is cancelled.
    if (phase_ == Phase::Waiting && !AnyHuman() && !AnyWatcher())
        startAt_.reset();
}

void Table::Refuse(int seat, const protocol::GameFrame& frame, const std::string& why)
{
    Tell(seat, "refused kind=" + std::to_string(frame[protocol::frame_byte::Kind]) + " reason=" + why);
}

// Every accepted login is counted. Only the first adLogins get the ad URL, or all of them when
// adLogins is 0 or less. With adLogins 2, the third login gets an empty URL.
protocol::GameFrame Table::AcceptedLoginReply()
{
    ++loginsAccepted_;
    const bool named = config_.adLogins <= 0 || loginsAccepted_ <= config_.adLogins;
    return proto::LoginReply(protocol::LoginAccepted, 0, 8, named ? config_.adUrl : std::string());
}

// Wraps from 255 to 1, so the stamp is never 0.
uint8_t Table::NextStamp()
{
    stampCounter_ = static_cast<uint8_t>(stampCounter_ + 1);
    if (stampCounter_ == 0)
        stampCounter_ = 1;
    return stampCounter_;
}

// A seat the server plays acts after robotDelayMs. A player gets the full countdown plus grace:
// with 15 seconds and 500 ms grace, that is now + 15500.
int64_t Table::DecisionTime(int seat, int64_t now) const
{
    if (RobotPlays(seat))
        return now + config_.robotDelayMs;
    return now + static_cast<int64_t>(config_.countdownSeconds) * 1000 + config_.graceMs;
}

// ---------------------------------------------------------------- sessions

Table::LoginResult Table::Login(const std::string& name, int64_t now)
{
    LoginResult r;
    auto refuse = [&](int result) {
        r.result = result;
        r.refusal = proto::LoginReply(result, 0, 0);
        return r;
    };
    if (name.empty())
        return refuse(protocol::LoginAccountRefused);
    // A login under a name already seated first makes that seat leave and reports it in seatLeft.
    // This happens even when the login is then refused, as it is in every phase but Waiting.
    if (config_.reloginLeaves)
        for (int seat = 0; seat < 4; ++seat)
            if (S(seat).control == Control::Human && S(seat).name == name) {
                Leave(seat, now);
                r.seatLeft = seat;
            }
    if (phase_ != Phase::Waiting)
        return refuse(protocol::LoginTableNotStarted);
    // A name can sit only once, so a duplicate is refused.
    for (const Seat& s : seats_)
        if (s.control == Control::Human && s.name == name)
            return refuse(protocol::LoginAccountRefused);
    int seat = -1;
    // The lowest-numbered empty seat is taken.
    for (int i = 0; i < 4 && seat < 0; ++i)
        if (seats_[Idx(i)].control == Control::Empty)
            seat = i;
    if (seat < 0)
        return refuse(protocol::LoginTableNotStarted);

    Seat& s = S(seat);
    s = Seat{};
    s.control = Control::Human;
    s.connected = true;
    s.name = name;
    s.coins = config_.startCoins;
    s.channel = EchoChannel(idRng_.Next());
    s.user.account = name;
    s.user.nickname = name;
    s.user.avatar = "m1";
    s.user.sex = 1;
    s.user.level = proto::text::Novice;
    s.user.title = proto::text::Player;
    s.user.userId = 1000 + static_cast<uint64_t>(seat);
    // The first login starts the wait after which robots fill the empty seats.
    if (!startAt_)
        startAt_ = now + config_.robotWaitMs;
    StartOnceTheClientsCame(now);
    Send(seat, AcceptedLoginReply());
    AnnounceMatchInfo(seat);
    match_.Welcome(seat, now);
    EmitMatch();
    if (config_.wallet.on) {
        s.wallet = FreshWallet(config_.wallet);
        Emit(seat, proto::Bag(s.wallet));
    }
    r.seat = seat;
    return r;
}

int Table::Reconnect(uint32_t id, uint16_t token, int64_t now)
{
    // Only a game in progress can be resumed. Id 0 never matches, because StartGame never hands it
    // out and a leave sets it.
    if (id == 0 || phase_ == Phase::Waiting || phase_ == Phase::Abandoned || phase_ == Phase::Finished)
        return -1;
    for (int seat = 0; seat < 4; ++seat) {
        Seat& s = S(seat);
        if (s.control != Control::Human || s.reconnectId != id)
            continue;
        if (config_.refuseReconnects) {
            Tell(seat, "reconnect refused (--refuse-reconnects)");
            return -1;
        }
        // The client's token is that of a frame it took before the loss.
        // Resumed from one no longer kept, the client would go on without
        // the frames it missed: it is refused, and the server plays the seat
        // on.
        const auto missed = s.channel.FramesAfter(token, s.connected ? s.channel.Stamped() : s.stampedAtLoss);
        if (!missed) {
            Tell(seat, "reconnect refused: the frames it missed are no longer kept");
            return -1;
        }
        s.connected = true;
        Tell(seat, "reconnected");
        // The reply carries no echo token: the client does not take one from it.
        Emit(seat, proto::ReconnectReply(true));
        for (const protocol::GameFrame& f : *missed)
            Emit(seat, f);
        Pending& p = pending_[Idx(seat)];
        // An open decision gets back a player's time; max keeps it from being shortened. A robot
        // deadline of now + 500 becomes now + countdown + grace.
        if (p.open && !p.answered)
            p.actAt = std::max(p.actAt, DecisionTime(seat, now));
        return seat;
    }
    return -1;
}

void Table::ConnectionLost(int seat, int64_t now)
{
    Seat& s = S(seat);
    if (s.control != Control::Human)
        return;
    // Before the game, a lost link frees the seat at once, and the countdown stops if no player is
    // left.
    if (phase_ == Phase::Waiting) {
        s = Seat{};
        if (!AnyHuman())
            startAt_.reset();
        return;
    }
    if (phase_ == Phase::Abandoned) {
        // No game to come back to.
        LeaveAbandoned(seat, "disconnected");
        return;
    }
    s.connected = false;
    // The stamp count at the loss bounds the frames a later reconnect may resume from.
    s.stampedAtLoss = s.channel.Stamped();
    if (phase_ == Phase::Finished)
        return;
    Tell(seat, "connection lost; the server plays this seat until it comes back");
    // The server plays the seat's turns at once, but between hands the seat
    // keeps its ready wait, as a silent client's: the game does not race
    // through hands while its player is away.
    Pending& p = pending_[Idx(seat)];
    if (p.open && !p.answered)
        p.actAt = std::min(p.actAt, now + config_.robotDelayMs);
}

// While waiting, the seat is simply freed; in a game, a robot takes it over.
void Table::Leave(int seat, int64_t now)
{
    Seat& s = S(seat);
    if (phase_ == Phase::Waiting) {
        s = Seat{};
        if (!AnyHuman())
            startAt_.reset();
        return;
    }
    if (phase_ == Phase::Abandoned) {
        LeaveAbandoned(seat, "left the table");
        return;
    }
    // The seat keeps its name on the other clients' tables and plays on as a
    // robot; its reconnect id is void.
    s.control = Control::Robot;
    s.connected = false;
    s.reconnectId = 0;
    Tell(seat, "left the table; a robot takes the seat");
    // With no human seat left, the game is dropped and the table waits for logins.
    if (!AnyHuman()) {
        ResetToWaiting();
        return;
    }
    Pending& p = pending_[Idx(seat)];
    if (p.open && !p.answered)
        p.actAt = std::min(p.actAt, now + config_.robotDelayMs);
    // Between hands, the seat's ready wait is cut to the robot delay.
    if (phase_ == Phase::BetweenHands && !s.ready)
        s.readyAt = std::min(s.readyAt, now + config_.robotDelayMs);
}

void Table::LeaveAbandoned(int seat, const std::string& how)
{
    S(seat) = Seat{};
    Tell(seat, how + "; the game is over for this seat");
    if (!AnyHuman())
        ResetToWaiting();
}

// The lowest-numbered robot seat quits. Every client gets the mask of the seats that stay, then
// the game is abandoned and every decision closed. Returns false when there is no robot to quit.
bool Table::RobotQuits()
{
    int quitter = -1;
    for (int seat = 0; seat < 4 && quitter < 0; ++seat)
        if (S(seat).control == Control::Robot)
            quitter = seat;
    if (quitter < 0)
        return false;
    // Every client is told which seats stay; a client that sees another
    // seat quit shows its notice and leaves the table.
    SendAll(proto::PlayersQuit(0x0F & ~proto::SeatBit(quitter)));
    Tell(quitter, "robot quits the table; the game cannot go on");
    S(quitter) = Seat{};
    phase_ = Phase::Abandoned;
    await_ = Await::None;
    pending_ = {};
    // A player whose connection is lost has no game to come back to.
    for (int seat = 0; seat < 4; ++seat)
        if (S(seat).control == Control::Human && !S(seat).connected)
            LeaveAbandoned(seat, "disconnected");
    // LeaveAbandoned may already have reset the table, so the phase is checked again.
    if (phase_ == Phase::Abandoned && !AnyHuman())
        ResetToWaiting();
    return true;
}

// The configured seats that hold a player leave the game, and robots take them. Returns false only
// when that left no player and the table went back to waiting. EndHand stops there.
bool Table::ShortOfGold()
{
    int shortMask = 0;
    for (int seat = 0; seat < 4; ++seat)
        if (config_.shortOfGoldSeats[Idx(seat)] && S(seat).control == Control::Human)
            shortMask |= proto::SeatBit(seat);
    if (shortMask == 0)
        return true;
    // Every client is told which seats stay, as for a quit; a client whose
    // own seat goes closes its connection and leaves the table.
    SendAll(proto::LackOfGold(static_cast<uint8_t>(0x0F & ~shortMask)));
    for (int seat = 0; seat < 4; ++seat) {
        if ((shortMask & proto::SeatBit(seat)) == 0)
            continue;
        // The seat is out of the game: it keeps its name on the other
        // clients' tables and a robot plays it on, as after a leave; its
        // reconnect id is void, and it is not named again.
        Seat& s = S(seat);
        s.control = Control::Robot;
        s.connected = false;
        s.reconnectId = 0;
        Tell(seat, "short of gold; the seat leaves the game and a robot takes it");
    }
    if (AnyHuman())
        return true;
    ResetToWaiting();
    return false;
}

// Clears the seats, phase, start time, decisions and hand count; the spectators and their numbers
// stay.
void Table::ResetToWaiting()
{
    Tell(-1, "no player left; the table waits for logins");
    for (Seat& s : seats_)
        s = Seat{};
    phase_ = Phase::Waiting;
    startAt_.reset();
    await_ = Await::None;
    pending_ = {};
    handsPlayed_ = 0;
}

// ---------------------------------------------------------------- frames

void Table::ClientFrame(int seat, const protocol::GameFrame& frame, int64_t now)
{
    // Checks run in this order: a human seat, then the leave frame, then the echo token, then the
    // match's own commands, and only then the game kinds.
    const proto::ClientFrame c = proto::Decode(frame);
    Seat& s = S(seat);
    if (s.control != Control::Human)
        return;

    // The leave frame is the one frame that carries no echo token.
    if (proto::IsLeave(frame)) {
        Leave(seat, now);
        return;
    }
    // Every other frame must carry a token the seat's channel knows.
    if (!s.channel.Knows(c.token)) {
        Refuse(seat, frame, "unknown echo token");
        return;
    }

    // A frame the match takes is handled there and not as a game frame.
    if (match_.Command(seat, frame, Nicknames(), now)) {
        EmitMatch();
        return;
    }
    switch (c.kind) {
    case protocol::CmdKeepAlive:
        return;
    case protocol::CmdChat:
        OnChat(seat, frame);
        return;
    case protocol::CmdGoods:
        OnGoods(seat, frame);
        return;
    case protocol::CmdPrizeLists:
        OnPrizeLists(seat, frame);
        return;
    case protocol::CmdPrizePool:
        OnPrizePool(seat, frame);
        return;
    case protocol::CmdImpeach:
        OnReport(seat, frame);
        return;
    case protocol::CmdReady:
        if (!proto::IsReady(frame))
            Refuse(seat, frame, "unknown table status");
        else if (phase_ == Phase::BetweenHands)
            MarkReady(seat, now);
        else
            Refuse(seat, frame, "no hand to get ready for");
        return;
    case protocol::CmdDiscard:
    case protocol::CmdOperation: {
        // The low nibble of the seat byte must be this seat's bit.
        if ((c.seatByte & 0x0F) != proto::SeatBit(seat)) {
            Refuse(seat, frame, "wrong seat");
            return;
        }
        const Pending& p = pending_[Idx(seat)];
        if (phase_ != Phase::Playing || !p.open || p.answered) {
            Refuse(seat, frame, "not this seat's turn");
            return;
        }
        // An answer to an earlier prompt carries an older stamp and is refused, since each prompt
        // takes a new stamp.
        if (c.b3 != p.stamp) {
            Refuse(seat, frame, "stale turn stamp");
            return;
        }
        if (await_ == Await::Turn && seat == turnSeat_)
            OnTurnFrame(seat, c, frame, now);
        else if (await_ == Await::Claims)
            OnClaimFrame(seat, c, frame);
        else
            Refuse(seat, frame, "not this seat's turn");
        // An answer can close the last open claim or start the next turn, so the table advances at
        // once.
        Advance(now);
        return;
    }
    default:
        Tell(seat, "ignored kind=" + std::to_string(c.kind));
        return;
    }
}

void Table::OnChat(int seat, const protocol::GameFrame& f)
{
    const proto::ClientFrame c = proto::Decode(f);
    const protocol::GameFrame relay = proto::ChatRelay(f, seat);
    // A target of 0 means the whole table; otherwise the nibble names the seat bits of the
    // whisper's target.
    const int target = c.data[1] & 0x0F;
    for (int to = 0; to < 4; ++to) {
        // A whisper goes to its target and back to its sender; a line to
        // everybody at the table, the sender included.
        if (target != 0 && to != seat && proto::SeatBit(to) != target)
            continue;
        Send(to, relay);
    }
    // Now and then a robot answers a player's line to the table with a
    // quick phrase.
    if (target != 0 || S(seat).control != Control::Human || chatRng_.Below(3) != 0)
        return;
    std::vector<int> robots;
    for (int to = 0; to < 4; ++to)
        if (S(to).control == Control::Robot)
            robots.push_back(to);
    if (robots.empty())
        return;
    const int robot = robots[static_cast<std::size_t>(chatRng_.Below(static_cast<int>(robots.size())))];
    const protocol::GameFrame answer =
        proto::RobotPhrase(robot, S(robot).user.nickname, S(robot).name, chatRng_.Below(proto::kRobotPhrases));
    for (int to = 0; to < 4; ++to)
        Send(to, answer);
}

void Table::OnReport(int seat, const protocol::GameFrame& f)
{
    Seat& s = S(seat);
    // Reports are open only when a fee is set and a hand is being played.
    if (config_.reportFee == 0 || phase_ != Phase::Playing) {
        Refuse(seat, f, "no report offered");
        return;
    }
    // The first report of a hand is recorded: the client marks it, and both
    // take the fee after the hand. A second one is only answered.
    if (s.reported) {
        Send(seat, proto::ReportReply(seat, 0, proto::text::ReportedAlready));
        return;
    }
    s.reported = true;
    Tell(seat, "reported a cheater; the fee of " + std::to_string(config_.reportFee) + " goes after the hand");
    Send(seat, proto::ReportReply(seat, 1, proto::text::ReportTaken));
}

// Handles a frame from the seat whose turn it is: a discard, a pass, a win, or one of the two
// kinds of kong. Each is checked against the prompt's mask and the hand.
void Table::OnTurnFrame(int seat, const proto::ClientFrame& c, const protocol::GameFrame& f, int64_t now)
{
    Pending& p = pending_[Idx(seat)];
    SeatHand& h = S(seat).hand;
    if (c.kind == protocol::CmdDiscard) {
        const Tile t = proto::WordTile(c.data[3]);
        if (!h.Holds(t)) {
            Refuse(seat, f, "tile not in hand");
            return;
        }
        // A discard counts as taken from inside the hand unless it is the tile just drawn and the
        // client's low byte in data[1] is 0.
        const bool inside = !(h.drawn != 0 && t == h.drawn && (c.data[1] & 0xFF) == 0);
        Discard(seat, t, inside, now);
        return;
    }
    const int operation = c.data[0] & 0xFF;
    switch (operation) {
    case protocol::OpPass:
        // Declines the offered win or kongs; the discard is still due.
        p.mask = 0;
        return;
    case protocol::OpWin:
        if (!(p.mask & protocol::OpWin)) {
            Refuse(seat, f, "win not offered");
            return;
        }
        if (p.falseWin)
            FalseWin(seat, now);
        else
            Win(seat, -1, now);
        return;
    case protocol::OpConcealedKong: {
        const Tile t = proto::WordTile(c.data[1]);
        const auto kongs = ConcealedKongTiles(h, wild_);
        if (!(p.mask & protocol::OpConcealedKong) || std::find(kongs.begin(), kongs.end(), t) == kongs.end()) {
            Refuse(seat, f, "no such concealed kong");
            return;
        }
        ConcealedKong(seat, t, now);
        return;
    }
    case protocol::OpSpecialKong: {
        const Tile t = proto::WordTile(c.data[3]);
        const auto kongs = SingleKongTiles(h, wild_);
        if (!(p.mask & protocol::OpSpecialKong) || std::find(kongs.begin(), kongs.end(), t) == kongs.end()) {
            Refuse(seat, f, "no such single-tile kong");
            return;
        }
        SingleKong(seat, t, now);
        return;
    }
    default:
        Refuse(seat, f, "operation not offered");
        return;
    }
}

// Records a seat's answer to a discard without acting on it. SettleDiscard weighs all the answers
// once every asked seat has given one.
void Table::OnClaimFrame(int seat, const proto::ClientFrame& c, const protocol::GameFrame& f)
{
    if (c.kind != protocol::CmdOperation) {
        Refuse(seat, f, "no discard due");
        return;
    }
    Pending& p = pending_[Idx(seat)];
    const SeatHand& h = S(seat).hand;
    const int operation = c.data[0] & 0xFF;
    Claim claim;
    claim.seat = seat;
    claim.op = operation;
    const Tile t = lastDiscard_;
    switch (operation) {
    case protocol::OpPass:
        break;
    case protocol::OpWin:
        if (!(p.mask & protocol::OpWin)) {
            Refuse(seat, f, "win not offered");
            return;
        }
        if (p.falseWin) {
            // Told to everyone; the claim counts as a pass.
            SendAll(proto::Operation(seat, protocol::OpFalseWin, {0, 0, 0}));
            claim.op = protocol::OpPass;
        }
        break;
    case protocol::OpPong:
    case protocol::OpExposedKong:
        if (!(p.mask & operation)) {
            Refuse(seat, f, "operation not offered");
            return;
        }
        claim.tiles = {t, t, t};
        break;
    case protocol::OpChow: {
        const Tile a = proto::WordTile(c.data[1]);
        const Tile b = proto::WordTile(c.data[2]);
        // A chow must name the discard as its third tile and two distinct non-wild tiles from the
        // hand that make a run with it.
        const bool ok = (p.mask & protocol::OpChow) && proto::WordTile(c.data[3]) == t && a != wild_ && b != wild_
            && h.Holds(a) && h.Holds(b) && a != b && IsRun(a, b, t);
        if (!ok) {
            Refuse(seat, f, "no such chow");
            return;
        }
        claim.tiles = {a, b, t};
        break;
    }
    default:
        Refuse(seat, f, "operation not offered");
        return;
    }
    p.answered = true;
    p.claim = claim;
}

// ---------------------------------------------------------------- the game

void Table::StartGame(int64_t now)
{
    // Empty seats become robots, numbered in seat order: with players in seats 0 and 2, robot1
    // sits in seat 1 and robot2 in seat 3.
    int robot = 0;
    for (int seat = 0; seat < 4; ++seat) {
        Seat& s = S(seat);
        if (s.control == Control::Empty) {
            ++robot;
            s.control = Control::Robot;
            s.name = "robot" + std::to_string(robot);
            s.coins = config_.startCoins;
            s.user.account = s.name;
            s.user.nickname = proto::text::Robot + std::to_string(robot);
            s.user.avatar = kRobotLooks[seat].avatar;
            s.user.sex = kRobotLooks[seat].sex;
            s.user.level = proto::text::Novice;
            s.user.title = proto::text::Player;
            s.user.userId = 1000 + static_cast<uint64_t>(seat);
            s.user.vipLevel = robot; // so that their membership badges show
        }
        if (s.control == Control::Human) {
            do {
                // Ids are drawn until one is non-zero, and the mask keeps them to 31 bits.
                s.reconnectId = static_cast<uint32_t>(idRng_.Next() & 0x7FFFFFFF);
            } while (s.reconnectId == 0);
        }
    }
    Tell(-1, "game starts");
    phase_ = Phase::Playing;
    banker_ = 0;

    // Seating: the four names and the four user records (the receiver's own
    // one marked as its own). The start of the game follows with the hand.
    for (int to = 0; to < 4; ++to) {
        // Only players get seating frames; spectators get the records through SeatWatcher.
        if (S(to).control != Control::Human)
            continue;
        for (int seat = 0; seat < 4; ++seat)
            Send(to, proto::SeatName(seat, S(seat).name));
        for (int seat = 0; seat < 4; ++seat)
            Send(to, UserInfoOf(seat, seat == to ? protocol::kOwnRecordSeat : proto::SeatBit(seat),
                                config_.propPluginSeats[Idx(to)]));
    }
    for (std::size_t k = 0; k < watchers_.size(); ++k)
        SeatWatcher(kFirstWatcher + static_cast<int>(k));
    StartHand(now);
}

// Sets up one hand. A preset hand for this hand's index can fix the banker, the wall and the dice.
// Otherwise the wall comes from a full preset wall in the configuration, or from a shuffle.
void Table::StartHand(int64_t now)
{
    phase_ = Phase::Playing;
    StakeBets();
    script_.reset();
    turnStep_ = {};
    const auto handIndex = static_cast<std::size_t>(handsPlayed_);
    if (handIndex < config_.preset.hands.size()) {
        script_ = config_.preset.hands[handIndex];
        if (script_->banker)
            banker_ = *script_->banker;
        Tell(-1, "hand " + std::to_string(handsPlayed_ + 1) + " from the preset");
    }
    // A script wall that does not have exactly tile::Count tiles is passed over.
    if (script_ && script_->wall.size() == tile::Count) {
        std::array<Tile, tile::Count> ring{};
        std::copy(script_->wall.begin(), script_->wall.end(), ring.begin());
        wall_ = Wall(ring);
    } else if (config_.presetWall.size() == tile::Count) {
        std::array<Tile, tile::Count> ring{};
        std::copy(config_.presetWall.begin(), config_.presetWall.end(), ring.begin());
        wall_ = Wall(ring);
    } else {
        wall_ = Wall::Shuffled(rng_);
    }
    std::array<int, 4> dice{};
    for (int& d : dice)
        d = 1 + rng_.Below(6);
    if (script_ && script_->dice)
        dice = *script_->dice;
    dice_ = dice;
    tailDraws_ = 0;
    headDraws_ = 0;
    for (Seat& s : seats_) {
        s.hand = SeatHand{};
        s.ready = false;
        s.reported = false;
    }
    pending_ = {};
    await_ = Await::None;
    wild_ = 0;
    indicator_ = 0;
    lastDiscard_ = 0;
    discarder_ = -1;
    robbing_ = false;

    // Every hand opens with the table status that names the banker (the
    // client labels the banker's wind from it, and clears the label between
    // hands), then the hand start.
    for (int to = 0; to < 4; ++to)
        Send(to, proto::GameStarts(banker_, S(to).reconnectId));
    SendWatchers(proto::GameStarts(banker_, 0));
    SendAll(proto::HandStart(banker_, dice, config_.reportFee));

    // Three passes of four tiles from the head, the banker first.
    std::array<std::vector<Tile>, 4> dealt;
    // Three passes, four seats, four tiles: 48 tiles, 12 to each seat, starting with the banker.
    for (int pass = 0; pass < 3; ++pass)
        for (int k = 0; k < 4; ++k) {
            const int seat = (banker_ + k) % 4;
            for (int i = 0; i < 4; ++i)
                dealt[Idx(seat)].push_back(wall_.DrawHead());
        }
    for (int seat = 0; seat < 4; ++seat) {
        S(seat).hand.concealed = dealt[Idx(seat)];
        Send(seat, proto::Deal(dealt[Idx(seat)]));
        // The plug-in's score frame comes before the hand's end, so that
        // its client asks the plug-in for the prop results then.
        if (config_.propScore && config_.propPluginSeats[Idx(seat)])
            Send(seat, proto::PropScore());
    }
    // Spectators see 12 face-down tiles.
    SendWatchers(proto::Deal(std::vector<Tile>(12, 0)));
    // Single draws complete every hand to 13 tiles and the banker's to 14,
    // before the indicator is turned up.
    for (int k = 0; k <= 4; ++k) {
        const int seat = (banker_ + k) % 4;
        const Tile t = wall_.DrawHead();
        S(seat).hand.concealed.push_back(t);
        for (int to = 0; to < 4; ++to)
            Send(to, proto::Draw(seat, to == seat ? t : 0));
        SendWatchers(proto::Draw(seat, 0));
        if (k == 4)
            S(seat).hand.drawn = t;
    }
    // The indicator is the next head tile, and the wild tile follows from it.
    indicator_ = wall_.DrawHead();
    wild_ = tile::WildFor(indicator_);
    SendAll(proto::WildTile(indicator_, wild_));
    BeginTurn(banker_, now);
}

void Table::BeginTurn(int seat, int64_t now)
{
    const int ops = OwnTurnMask(S(seat).hand, wild_, wall_.Empty());
    const bool falseWin = (ops & protocol::OpWin) && FallsShort(seat, -1, false);
    // Pass is offered only alongside another option; a mask of 0 asks for a plain discard.
    PromptTurn(seat, ops ? ops | protocol::OpPass : 0, falseWin, now);
}

void Table::PromptTurn(int seat, int mask, bool falseWin, int64_t now)
{
    const uint8_t stamp = NextStamp();
    turnSeat_ = seat;
    await_ = Await::Turn;
    // A turn closes every other decision; only the turn seat's stays open.
    pending_ = {};
    Pending& p = pending_[Idx(seat)];
    p.open = true;
    p.mask = mask;
    p.stamp = stamp;
    p.falseWin = falseWin;
    p.actAt = DecisionTime(seat, now);
    // The seat itself sees what it may do; the others see whose turn it is.
    for (int to = 0; to < 4; ++to)
        Send(to, proto::TurnPrompt(seat, stamp, to == seat ? mask : 0, config_.countdownSeconds, to == seat && falseWin));
}

// A win on a discard adds the discarded tile to the hand it checks. A kong draw counts only for a
// self-drawn win.
HandOutcome Table::WinOutcome(int seat, int discarder, bool robbed) const
{
    const SeatHand& h = seats_[Idx(seat)].hand;
    std::vector<Tile> full = h.concealed;
    if (discarder >= 0)
        full.push_back(lastDiscard_);
    HandOutcome o;
    o.winner = seat;
    o.discarder = discarder;
    o.kongDraw = discarder < 0 && h.kongDraw;
    o.hardWin = IsHardWin(full, wild_);
    o.robbedKong = robbed;
    o.banker = banker_;
    o.stake = config_.stake;
    for (int s = 0; s < 4; ++s)
        o.seats[Idx(s)] = seats_[Idx(s)].hand.tally;
    return o;
}

bool Table::FallsShort(int seat, int discarder, bool robbed) const
{
    return WinnerFan(WinOutcome(seat, discarder, robbed)) < config_.preset.minFan;
}

// The new prompt has a new stamp, so an answer to the old one is stale.
void Table::FalseWin(int seat, int64_t now)
{
    // A win declared on the seat's own turn that falls short: everyone is
    // told, and the seat is asked again, without the win.
    Tell(seat, "false win");
    SendAll(proto::Operation(seat, protocol::OpFalseWin, {0, 0, 0}));
    int mask = pending_[Idx(seat)].mask & ~protocol::OpWin;
    // If only pass is left, the mask becomes 0 and the seat must discard.
    if (mask == protocol::OpPass)
        mask = 0;
    PromptTurn(seat, mask, false, now);
}

// Tail draws are replacement tiles after a kong and are counted apart from head draws.
void Table::DrawFor(int seat, bool fromTail, int64_t now)
{
    SeatHand& h = S(seat).hand;
    const Tile t = fromTail ? wall_.DrawTail() : wall_.DrawHead();
    h.concealed.push_back(t);
    h.drawn = t;
    h.kongDraw = fromTail;
    if (fromTail)
        ++tailDraws_;
    for (int to = 0; to < 4; ++to)
        Send(to, proto::Draw(seat, to == seat ? t : 0));
    SendWatchers(proto::Draw(seat, 0));
    BeginTurn(seat, now);
}

void Table::NextDraw(int seat, int64_t now)
{
    // Ends the hand drawn when the wall is empty or the head-draw limit is reached. headDraws_
    // counts draws after the deal only, so with handDraws 20 the 21st such draw ends the hand.
    if (wall_.Empty() || (config_.handDraws > 0 && headDraws_ >= config_.handDraws)) {
        HandOutcome drawn;
        drawn.banker = banker_;
        drawn.stake = config_.stake;
        EndHand(drawn, now);
        return;
    }
    ++headDraws_;
    DrawFor(seat, false, now);
}

void Table::Discard(int seat, Tile tile, bool fromInside, int64_t now)
{
    SeatHand& h = S(seat).hand;
    h.Remove(tile);
    ++h.discards;
    // A red dragon, green dragon or wild tile let go is laid in the
    // discarder's single-tile kong row on every table, and counts as such a
    // kong; nobody can claim it.
    if (tile == tile::Red)
        ++h.tally.redKongs;
    else if (tile == tile::Green)
        ++h.tally.greenKongs;
    else if (tile == wild_)
        ++h.tally.wildKongs;
    if (tile::IsSpecial(tile, wild_))
        h.specials.push_back(tile);
    else
        ++h.rowDiscards;
    h.drawn = 0;
    h.kongDraw = false;
    pending_ = {};
    lastDiscard_ = tile;
    discarder_ = seat;
    SendAll(proto::Discard(seat, tile, fromInside));
    // The counter moves only on robot discards while robot chat is on; with robotChatEvery 3, the
    // 3rd, 6th and later robot discards talk.
    if (config_.robotChatEvery > 0 && S(seat).control == Control::Robot
        && ++robotDiscards_ % config_.robotChatEvery == 0)
        RobotTalks(seat);

    bool any = false;
    // The three other seats are asked in turn order, and k == 1 marks the next seat.
    for (int k = 1; k < 4; ++k) {
        const int other = (seat + k) % 4;
        const int ops = ClaimMask(S(other).hand, tile, wild_, k == 1, wall_.Empty());
        if (!ops)
            continue;
        any = true;
        Pending& p = pending_[Idx(other)];
        p.open = true;
        p.mask = ops | protocol::OpPass;
        p.falseWin = (ops & protocol::OpWin) && FallsShort(other, seat, false);
        p.stamp = NextStamp();
        p.actAt = DecisionTime(other, now);
        // Only the seats that may claim are asked: a prompt resets every
        // client's buttons, so a seat must not see another seat's prompt
        // while its own decision is open.
        Send(other, proto::TurnPrompt(other, p.stamp, p.mask, config_.countdownSeconds, p.falseWin));
    }
    if (any) {
        await_ = Await::Claims;
        return;
    }
    await_ = Await::None;
    // Nobody can claim, so the next seat draws at once.
    NextDraw((seat + 1) % 4, now);
}

void Table::ConcealedKong(int seat, Tile t, int64_t now)
{
    SeatHand& h = S(seat).hand;
    // The meld keeps three tiles; SendSnapshot adds the fourth.
    for (int i = 0; i < 4; ++i)
        h.Remove(t);
    h.melds.push_back({MeldKind::ConcealedKong, {t, t, t}, false});
    ++h.tally.concealedKongs;
    pending_ = {};
    SendAll(proto::Operation(seat, protocol::OpConcealedKong, {t, t, t}));
    DrawFor(seat, true, now);
}

// A special tile becomes its own kind of kong. Any other tile is added to the seat's pong, which
// then counts as an exposed kong.
void Table::SingleKong(int seat, Tile t, int64_t now)
{
    SeatHand& h = S(seat).hand;
    h.Remove(t);
    if (tile::IsSpecial(t, wild_))
        h.specials.push_back(t);
    if (t == tile::Red) {
        ++h.tally.redKongs;
    } else if (t == tile::Green) {
        ++h.tally.greenKongs;
    } else if (t == wild_) {
        ++h.tally.wildKongs;
    } else {
        // The fourth tile added to an own pong.
        for (Meld& m : h.melds)
            if (m.kind == MeldKind::Pong && m.tiles[0] == t) {
                m.kind = MeldKind::ExposedKong;
                break;
            }
        ++h.tally.exposedKongs;
    }
    pending_ = {};
    SendAll(proto::Operation(seat, protocol::OpSpecialKong, {0, 0, t}));
    // Special tiles cannot be robbed and go straight to the replacement draw.
    if (!tile::IsSpecial(t, wild_)) {
        // A tile added to a pong can be robbed: every seat whose hand it
        // completes is asked, win or pass, before the replacement draw.
        lastDiscard_ = t;
        discarder_ = seat;
        bool any = false;
        for (int k = 1; k < 4; ++k) {
            const int other = (seat + k) % 4;
            if (!IsWinningWith(S(other).hand.concealed, t, wild_))
                continue;
            any = true;
            Pending& p = pending_[Idx(other)];
            p.open = true;
            p.mask = protocol::OpWin | protocol::OpPass;
            p.falseWin = FallsShort(other, seat, true);
            p.stamp = NextStamp();
            p.actAt = DecisionTime(other, now);
            Send(other, proto::TurnPrompt(other, p.stamp, p.mask, config_.countdownSeconds, p.falseWin));
        }
        if (any) {
            robbing_ = true;
            await_ = Await::Claims;
            return;
        }
    }
    DrawFor(seat, true, now);
}

void Table::SettleDiscard(int64_t now)
{
    // Only the seats that were asked have claims, and by now all of them have answered.
    std::vector<Claim> claims;
    for (int seat = 0; seat < 4; ++seat)
        if (pending_[Idx(seat)].open)
            claims.push_back(pending_[Idx(seat)].claim);
    pending_ = {};
    await_ = Await::None;
    const std::optional<Claim> winner = SettleClaims(discarder_, claims);
    const Tile t = lastDiscard_;
    // After a robbing prompt, only a win counts; anything else lets the kong stand and the kong's
    // owner draws its replacement.
    if (robbing_) {
        robbing_ = false;
        if (winner && winner->op == protocol::OpWin)
            Win(winner->seat, discarder_, now, true);
        else
            DrawFor(discarder_, true, now); // nobody robbed: the kong stands
        return;
    }
    if (!winner) {
        NextDraw((discarder_ + 1) % 4, now);
        return;
    }
    const int seat = winner->seat;
    SeatHand& h = S(seat).hand;
    // A claim by pong, kong or chow takes the tile out of the discarder's row count; a win does
    // not.
    if (winner->op == protocol::OpPong || winner->op == protocol::OpExposedKong || winner->op == protocol::OpChow)
        --S(discarder_).hand.rowDiscards; // the claimed tile leaves the discarder's row
    switch (winner->op) {
    case protocol::OpWin:
        Win(seat, discarder_, now);
        return;
    case protocol::OpPong:
        h.Remove(t);
        h.Remove(t);
        h.melds.push_back({MeldKind::Pong, {t, t, t}, true});
        ++h.tally.openMelds;
        SendAll(proto::Operation(seat, protocol::OpPong, {t, t, t}));
        // No tile counts as freshly drawn after a pong, and the seat discards without drawing.
        h.drawn = 0;
        BeginTurn(seat, now);
        return;
    case protocol::OpExposedKong:
        for (int i = 0; i < 3; ++i)
            h.Remove(t);
        h.melds.push_back({MeldKind::ExposedKong, {t, t, t}, true});
        ++h.tally.openMelds;
        ++h.tally.exposedKongs;
        SendAll(proto::Operation(seat, protocol::OpExposedKong, {t, t, t}));
        DrawFor(seat, true, now);
        return;
    case protocol::OpChow:
        h.Remove(winner->tiles[0]);
        h.Remove(winner->tiles[1]);
        h.melds.push_back({MeldKind::Chow, winner->tiles, true});
        ++h.tally.openMelds;
        SendAll(proto::Operation(seat, protocol::OpChow, winner->tiles));
        h.drawn = 0;
        BeginTurn(seat, now);
        return;
    // A winning pass means nobody claimed, so the next seat draws.
    default:
        NextDraw((discarder_ + 1) % 4, now);
        return;
    }
}

void Table::Win(int winner, int discarder, int64_t now, bool robbed)
{
    pending_ = {};
    await_ = Await::None;
    // The promoted meld turns back into a pong and the exposed-kong tally drops by one.
    if (robbed) {
        // The robbed kong does not stand: the seat keeps its pong.
        SeatHand& k = S(discarder).hand;
        for (Meld& m : k.melds)
            if (m.kind == MeldKind::ExposedKong && m.tiles[0] == lastDiscard_ && m.claimed) {
                m.kind = MeldKind::Pong;
                break;
            }
        --k.tally.exposedKongs;
    }
    SendAll(proto::Operation(winner, protocol::OpWin, {0, 0, 0}));
    EndHand(WinOutcome(winner, discarder, robbed), now);
}

// Closes a hand. In order, it reveals the hands, settles coins, takes report fees, sends the score
// sheet, rewards and purchases, and brings the match up to date. Then it moves the banker, checks
// gold, and either ends the game or opens the wait between hands.
void Table::EndHand(const HandOutcome& outcomeIn, int64_t now)
{
    HandOutcome outcome = outcomeIn;
    for (int seat = 0; seat < 4; ++seat)
        outcome.seats[Idx(seat)] = S(seat).hand.tally;
    pending_ = {};
    await_ = Await::None;

    // Every hand turned up, four tiles to a frame; the first frame also
    // shows the next tiles of the wall.
    bool first = true;
    // Hands go out four tiles to a frame, so 13 tiles make frames of 4, 4, 4 and 1. Only the very
    // first frame carries the wall preview.
    const std::vector<Tile> preview = wall_.Preview();
    for (int seat = 0; seat < 4; ++seat) {
        const std::vector<Tile>& tiles = S(seat).hand.concealed;
        for (std::size_t i = 0; i < tiles.size(); i += 4) {
            std::vector<Tile> chunk(tiles.begin() + static_cast<long>(i),
                                    tiles.begin() + static_cast<long>(std::min(tiles.size(), i + 4)));
            SendAll(proto::WallReveal(seat, chunk, first ? preview : std::vector<Tile>{}));
            first = false;
        }
    }

    const Settlement st = Settle(outcome);
    const std::string& text = outcome.winner < 0 ? proto::text::Drawn
        : outcome.robbedKong                    ? proto::text::RobbedKong
        : (outcome.discarder < 0 ? proto::text::SelfDrawn : proto::text::OnDiscard);
    for (int seat = 0; seat < 4; ++seat) {
        S(seat).coins += st.amounts[Idx(seat)];
        SendAll(proto::SeatResult(seat, st.amounts[Idx(seat)], st.fans[Idx(seat)], text));
    }
    // A report costs its fee after the hand, when the coins cover it (the
    // client takes it off its money display with the score sheet).
    const auto fee = static_cast<int64_t>(config_.reportFee);
    for (int seat = 0; seat < 4; ++seat) {
        Seat& s = S(seat);
        // The fee is taken only when the coins cover it; otherwise the report costs nothing.
        if (!s.reported || s.coins < fee)
            continue;
        s.coins -= fee;
        Tell(seat, "report fee " + std::to_string(fee) + " taken, coins=" + std::to_string(s.coins));
    }
    // Sixteen settlement frames go out, four for each seat.
    for (int seat = 0; seat < 4; ++seat)
        for (int k = 0; k < 4; ++k)
            SendAll(proto::SettlementFrame(seat, k, st.rows[Idx(seat)], st.amounts[Idx(seat)],
                                           st.subtotals[Idx(seat)], S(seat).user.level));
    // The rewards follow the score sheet at once: the client shows them
    // before its score window.
    const int handNumber = handsPlayed_ + 1;
    if (EveryNthHand(config_.rewardsEvery, handNumber))
        TellHandRewards();
    if (config_.wallet.on && EveryNthHand(config_.autoBuyEvery, handNumber))
        AutoBuy();

    match_.HandEnded(Nicknames(), st.amounts, now);
    EmitMatch();
    ++handsPlayed_;
    Tell(outcome.winner, outcome.winner < 0 ? "hand drawn" : "hand won");
    if (config_.wallet.on && PoolNoticeDue(handsPlayed_))
        TellPrizePool();
    // The banker stays after its own win or a drawn hand, and passes to the next seat when another
    // seat wins.
    if (outcome.winner >= 0 && outcome.winner != banker_)
        banker_ = (banker_ + 1) % 4;
    // ShortOfGold returns false when the table has already gone back to waiting, and nothing else
    // may follow then.
    if (!ShortOfGold())
        return;

    if (config_.hands > 0 && handsPlayed_ >= config_.hands) {
        SendAll(proto::GameOver());
        phase_ = Phase::Finished;
        Tell(-1, "game over");
        return;
    }
    // A robot quits once, after exactly robotQuitsAfter hands, and only when there is a robot.
    if (config_.robotQuitsAfter > 0 && handsPlayed_ == config_.robotQuitsAfter && RobotQuits())
        return;
    // The players' clients show the seat-change show between the hands;
    // a spectator's has none.
    if (EveryNthHand(config_.seatChangeEvery, handsPlayed_)) {
        for (int seat = 0; seat < 4; ++seat)
            Send(seat, proto::SeatChangeShow());
        Tell(-1, "seat-change show");
    }
    phase_ = Phase::BetweenHands;
    // Robots wait for the players, when there are any.
    bool anyPlayer = false;
    for (int seat = 0; seat < 4; ++seat)
        anyPlayer = anyPlayer || !RobotPlays(seat);
    // When any seat is a player with a live link, robots wait at least robotReadyMs. With a delay
    // of 500 and a ready time of 3000, they wait 3000.
    const int robotReady = anyPlayer ? std::max(config_.robotDelayMs, config_.robotReadyMs) : config_.robotDelayMs;
    // A player's seat waits for its ready also while its link is down.
    for (int seat = 0; seat < 4; ++seat) {
        Seat& s = S(seat);
        s.ready = false;
        s.readyAt = s.control == Control::Human ? now + config_.readyWaitMs : now + robotReady;
    }
}

void Table::MarkReady(int seat, int64_t now)
{
    Seat& s = S(seat);
    if (s.ready)
        return;
    s.ready = true;
    SendAll(proto::PlayerReady(s.name));
    // The next hand starts when all four seats are ready.
    if (std::all_of(seats_.begin(), seats_.end(), [](const Seat& x) { return x.ready; })) {
        StartHand(now);
        return;
    }
    // Robots that wait for the players follow once every player whose link
    // stands is ready; a player whose link is down keeps its own ready wait.
    bool playersReady = true;
    for (int k = 0; k < 4; ++k)
        playersReady = playersReady && (RobotPlays(k) || S(k).ready);
    // Once every connected player is ready, robot seats get the robot delay. Disconnected players
    // keep their own wait.
    if (playersReady)
        for (int k = 0; k < 4; ++k)
            if (!S(k).ready && S(k).control != Control::Human)
                S(k).readyAt = std::min(S(k).readyAt, now + config_.robotDelayMs);
}

void Table::ActFor(int seat, int64_t now)
{
    Pending& p = pending_[Idx(seat)];
    const SeatHand& h = S(seat).hand;
    // A preset's turn and claim lines steer the seats the server plays: a
    // robot's, and a player's while the server acts for it (a lost link, or
    // no answer in time).
    const bool scripted = script_.has_value();
    // A robot never declares a win that falls short.
    const int mask = p.falseWin ? p.mask & ~protocol::OpWin : p.mask;
    if (await_ == Await::Turn) {
        if (scripted && ScriptedTurnFor(seat, now))
            return;
        const Claim c = robot::OwnTurn(seat, h, wild_, mask);
        switch (c.op) {
        case protocol::OpWin:
            Win(seat, -1, now);
            return;
        case protocol::OpSpecialKong:
            SingleKong(seat, c.tiles[2], now);
            return;
        case protocol::OpConcealedKong:
            ConcealedKong(seat, c.tiles[0], now);
            return;
        default:
            break;
        }
        const Tile t = robot::ChooseDiscard(h, wild_);
        Discard(seat, t, !(h.drawn != 0 && t == h.drawn), now);
        return;
    }
    if (scripted && ScriptedClaimFor(seat))
        return;
    // A claim the server makes is recorded like a client's; settlement follows in Advance.
    p.answered = true;
    p.claim = robot::OnDiscard(seat, h, lastDiscard_, wild_, mask, robotRng_);
}

bool Table::ScriptedTurnFor(int seat, int64_t now)
{
    auto& list = script_->turns[Idx(seat)];
    std::size_t& step = turnStep_[Idx(seat)];
    if (step >= list.size())
        return false;
    // The step moves on even when the line cannot be played, so a bad line is skipped and not
    // retried.
    const ScriptedTurn st = list[step++];
    const Pending& p = pending_[Idx(seat)];
    SeatHand& h = S(seat).hand;
    switch (st.action) {
    case ScriptedTurn::Discard:
        if (h.Holds(st.tile)) {
            Discard(seat, st.tile, !(h.drawn != 0 && st.tile == h.drawn), now);
            return true;
        }
        break;
    case ScriptedTurn::Win:
        if (p.mask & protocol::OpWin) {
            if (p.falseWin)
                FalseWin(seat, now);
            else
                Win(seat, -1, now);
            return true;
        }
        break;
    case ScriptedTurn::Kong: {
        const auto concealed = ConcealedKongTiles(h, wild_);
        const auto single = SingleKongTiles(h, wild_);
        if ((p.mask & protocol::OpConcealedKong) && std::find(concealed.begin(), concealed.end(), st.tile) != concealed.end()) {
            ConcealedKong(seat, st.tile, now);
            return true;
        }
        if ((p.mask & protocol::OpSpecialKong) && std::find(single.begin(), single.end(), st.tile) != single.end()) {
            SingleKong(seat, st.tile, now);
            return true;
        }
        break;
    }
    // A pass line still has to discard; the robot picks the tile.
    case ScriptedTurn::Pass: {
        const Tile t = robot::ChooseDiscard(h, wild_);
        Discard(seat, t, !(h.drawn != 0 && t == h.drawn), now);
        return true;
    }
    }
    Tell(seat, "preset line " + std::to_string(st.line) + " cannot be played now; the robot chooses");
    return false;
}

bool Table::ScriptedClaimFor(int seat)
{
    Pending& p = pending_[Idx(seat)];
    const SeatHand& h = S(seat).hand;
    Claim claim;
    claim.seat = seat;
    // The first unused line for this discard tile is used up, whether or not it can be played.
    for (ScriptedClaim& sc : script_->claims[Idx(seat)]) {
        if (sc.used || sc.tile != lastDiscard_)
            continue;
        sc.used = true;
        const Tile t = lastDiscard_;
        // Pass is always allowed; any other operation must be in the prompt's mask.
        bool ok = sc.op == protocol::OpPass || (p.mask & sc.op);
        if (sc.op == protocol::OpChow)
            ok = ok && sc.chow[0] != sc.chow[1] && h.Holds(sc.chow[0]) && h.Holds(sc.chow[1]) && IsRun(sc.chow[0], sc.chow[1], t);
        if (!ok) {
            Tell(seat, "preset line " + std::to_string(sc.line) + " cannot be played now; the robot chooses");
            return false;
        }
        claim.op = sc.op;
        if (sc.op == protocol::OpChow)
            claim.tiles = {sc.chow[0], sc.chow[1], t};
        else if (sc.op == protocol::OpPong || sc.op == protocol::OpExposedKong)
            claim.tiles = {t, t, t};
        // A scripted win that falls short is shown as a false win and counts as a pass.
        if (sc.op == protocol::OpWin && p.falseWin) {
            SendAll(proto::Operation(seat, protocol::OpFalseWin, {0, 0, 0}));
            claim.op = protocol::OpPass;
        }
        p.answered = true;
        p.claim = claim;
        return true;
    }
    // "claims scripted" holds for robots only: a player's seat claims as a
    // robot would unless a line names it.
    if (!script_->claimsScripted || S(seat).control != Control::Robot)
        return false;
    p.answered = true;
    p.claim = claim; // a pass
    return true;
}

// The match moves first. Then each pass of the loop makes at most one move and tries again until
// nothing is due; the guard caps the loop at 10000 passes.
void Table::Advance(int64_t now)
{
    std::array<MatchRun::Seat, 4> matchSeats;
    for (std::size_t i = 0; i < 4; ++i)
        matchSeats[i] = {seats_[i].control == Control::Empty ? std::string() : seats_[i].user.nickname,
                         seats_[i].control == Control::Robot};
    match_.Advance(matchSeats, now);
    EmitMatch();
    // Every step may open the next decision; go on until nothing is due.
    for (int guard = 0; guard < 10000; ++guard) {
        if (phase_ == Phase::Waiting) {
            const int humans = static_cast<int>(std::count_if(
                seats_.begin(), seats_.end(), [](const Seat& s) { return s.control == Control::Human; }));
            const bool waited = (humans > 0 || AnyWatcher()) && startAt_ && now >= *startAt_;
            // The game starts when four players sit, or when the countdown has run out with a
            // player or spectator present.
            if (humans == 4 || waited) {
                StartGame(now);
                continue;
            }
            return;
        }
        // Nobody watching: the table holds still until a client comes back.
        if (phase_ == Phase::Finished || phase_ == Phase::Abandoned || !AnyoneThere())
            return;
        if (phase_ == Phase::BetweenHands) {
            int due = -1;
            for (int seat = 0; seat < 4 && due < 0; ++seat)
                if (!S(seat).ready && S(seat).readyAt <= now)
                    due = seat;
            // Between hands, one due seat is made ready per pass, in seat order.
            if (due < 0)
                return;
            MarkReady(due, now);
            continue;
        }
        // Playing.
        if (await_ == Await::Claims) {
            // Claims are settled only once every asked seat has answered.
            const bool all = std::all_of(pending_.begin(), pending_.end(),
                                         [](const Pending& p) { return !p.open || p.answered; });
            if (all) {
                SettleDiscard(now);
                continue;
            }
        }
        int due = -1;
        for (int seat = 0; seat < 4 && due < 0; ++seat) {
            const Pending& p = pending_[Idx(seat)];
            if (p.open && !p.answered && p.actAt <= now)
                due = seat;
        }
        if (due < 0)
            return;
        // A connected player's overdue decision is made by the server and noted.
        if (!RobotPlays(due))
            Tell(due, "no answer in time; the server acts for the seat");
        ActFor(due, now);
    }
}

// Follows the same phase tests as Advance. It returns the earliest of the match's deadline and the
// table's, or nothing when neither has one.
std::optional<int64_t> Table::NextDeadline() const
{
    std::optional<int64_t> next = match_.NextDeadline();
    auto consider = [&](int64_t t) {
        if (!next || t < *next)
            next = t;
    };
    if (phase_ == Phase::Waiting) {
        if (startAt_)
            consider(*startAt_);
        return next;
    }
    if (phase_ == Phase::Finished || phase_ == Phase::Abandoned || !AnyoneThere())
        return next;
    if (phase_ == Phase::BetweenHands) {
        for (const Seat& s : seats_)
            if (!s.ready)
                consider(s.readyAt);
        return next;
    }
    for (const Pending& p : pending_)
        if (p.open && !p.answered)
            consider(p.actAt);
    return next;
}

std::vector<Outgoing> Table::TakeOutgoing()
{
    std::vector<Outgoing> out;
    // The swap leaves out_ empty for the next round.
    out.swap(out_);
    return out;
}

std::vector<Note> Table::TakeNotes()
{
    std::vector<Note> out;
    out.swap(notes_);
    return out;
}

void Table::OnGoods(int seat, const protocol::GameFrame& f)
{
    if (!config_.wallet.on) {
        Tell(seat, "ignored kind=" + std::to_string(f[protocol::frame_byte::Kind]));
        return;
    }
    Seat& s = S(seat);
    const GoodsOrder order = ReadGoodsOrder(f);
    std::string why;
    // Sub-code 2 is a purchase and 3 sets the bet per hand. An empty reason means success; a
    // reason is passed to Refuse.
    if (order.subCode == 2) {
        why = Purchase(seat, order);
    } else if (order.subCode == 3) {
        why = SetBet(s.wallet, order);
        if (why.empty())
            Tell(seat, "bet " + std::to_string(order.count) + " cigarettes a hand");
    } else {
        why = "unknown goods sub-code";
    }
    if (!why.empty())
        Refuse(seat, f, why);
}

std::string Table::Purchase(int seat, const GoodsOrder& order)
{
    Seat& s = S(seat);
    // The coins before the purchase give the change reported to each client.
    const int64_t before = s.coins;
    const std::string why =
        Buy(s.wallet, s.coins, order, config_.wallet, static_cast<int64_t>(config_.matchInfo.reserve));
    if (why.empty()) {
        Tell(seat, "bought " + std::to_string(order.count) + " cigarettes, coins=" + std::to_string(s.coins));
        // The new stock, and what the coins paid: to the buyer with a
        // system line, to the other players for the buyer's seat.
        Emit(seat, proto::GoodsChange(kCigarettes, s.wallet.Count(kCigarettes)));
        Emit(seat, proto::GoldChange(s.coins - before, proto::kPurchaseText));
        for (int other = 0; other < 4; ++other)
            if (other != seat && Listening(other))
                Emit(other, proto::SeatGoldChange(s.coins - before, s.user.account));
    }
    return why;
}

void Table::AutoBuy()
{
    for (int seat = 0; seat < 4; ++seat)
        if (Listening(seat)) {
            // Each connected player buys through the same path as a client's purchase order; a
            // refusal is only noted.
            const std::string why = Purchase(seat, GoodsOrder{2, kCigarettes, 1});
            if (!why.empty())
                Tell(seat, "bought nothing: " + why);
        }
}

void Table::RobotTalks(int seat)
{
    const Seat& s = S(seat);
    const int word = robotWords_++;
    protocol::GameFrame f{};
    // Talk cycles through a line, a phrase and an emoticon, and word / 3 steps through each list.
    // Word 4 gives phrase 1; emoticons count from 1.
    switch (word % 3) {
    case 0:
        f = proto::RobotLine(seat, s.user.nickname, s.name, (word / 3) % proto::kRobotLines);
        Tell(seat, "robot said a line");
        break;
    case 1:
        f = proto::RobotPhrase(seat, s.user.nickname, s.name, (word / 3) % proto::kRobotPhrases);
        Tell(seat, "robot said a phrase");
        break;
    default:
        f = proto::RobotEmoticon(seat, s.name, 1 + (word / 3) % proto::kEmoticons);
        Tell(seat, "robot said an emoticon");
        break;
    }
    SendAll(f);
}

void Table::OnPrizeLists(int seat, const protocol::GameFrame& f)
{
    if (!config_.wallet.on) {
        Tell(seat, "ignored kind=" + std::to_string(f[protocol::frame_byte::Kind]));
        return;
    }
    Emit(seat, proto::PrizeList(SampleWinners(), proto::PrizeListAfter(f)));
}

void Table::OnPrizePool(int seat, const protocol::GameFrame& f)
{
    if (!config_.wallet.on) {
        Tell(seat, "ignored kind=" + std::to_string(f[protocol::frame_byte::Kind]));
        return;
    }
    Emit(seat, proto::PrizePool(prizePool_));
}

void Table::TellPrizePool()
{
    for (int seat = 0; seat < 4; ++seat)
        if (S(seat).control == Control::Human && Listening(seat))
            Emit(seat, proto::PrizePool(prizePool_));
}

void Table::TellHandRewards()
{
    for (int seat = 0; seat < 4; ++seat)
        if (S(seat).control == Control::Human && Listening(seat)) {
            Emit(seat, proto::HandPrize(kHandLotteryPrize, kHandJade));
            Tell(seat, "rewarded prize=" + std::to_string(kHandLotteryPrize) + " jade=" + std::to_string(kHandJade));
        }
}

// At each hand's start, every player's bet is staked. Each cigarette staked adds kPoolPerCigarette
// to the pool, and a connected player is sent its new stock.
void Table::StakeBets()
{
    if (!config_.wallet.on)
        return;
    for (int seat = 0; seat < 4; ++seat) {
        Seat& s = S(seat);
        if (s.control != Control::Human)
            continue;
        const int32_t taken = StakeBet(s.wallet);
        if (taken <= 0)
            continue;
        prizePool_ += kPoolPerCigarette * taken;
        Tell(seat, "staked " + std::to_string(taken) + " cigarettes");
        if (Listening(seat))
            Emit(seat, proto::GoodsChange(kCigarettes, s.wallet.Count(kCigarettes)));
    }
}

} // namespace tableserver
