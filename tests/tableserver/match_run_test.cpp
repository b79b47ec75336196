// The table server's small match: its sessions, the frames it sends and
// the match commands it answers.
#include "helpers.h"
#include "match_run.h"

#include <gtest/gtest.h>

using namespace tableserver;
namespace mp = tableserver::match_proto;

namespace {

constexpr int64_t kEpoch = 1'800'000'000;
// Far more deadlines than an hour of sessions has.
constexpr int kMostDeadlinesAnHour = 1000;

uint32_t Le(const protocol::GameFrame& f, int at, int bytes = 4)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | f[static_cast<std::size_t>(at + i)];
    return v;
}

protocol::GameFrame Command(int kind, int32_t id = 0)
{
    protocol::GameFrame f{};
    f[protocol::frame_byte::Kind] = static_cast<uint8_t>(kind);
    for (int i = 0; i < 4; ++i)
        f[static_cast<std::size_t>(16 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i));
    return f;
}

// The rows of a ranking frame (kind 79): "place:nickname:points", comma-separated.
std::string Rows(const protocol::GameFrame& f)
{
    std::string rows;
    const auto first = static_cast<int>(Le(f, 24, 2));
    for (int k = 0; k < static_cast<int>(Le(f, 26, 2)); ++k) {
        const int r = 28 + 36 * k;
        rows += (k ? "," : "") + std::to_string(first + k) + ":" +
                std::string(reinterpret_cast<const char*>(&f[static_cast<std::size_t>(r)])) + ":" +
                std::to_string(Le(f, r + 32));
    }
    return rows;
}

std::vector<int> Kinds(const std::vector<MatchRun::Out>& out, int seat = -1)
{
    std::vector<int> kinds;
    for (const MatchRun::Out& o : out)
        if (seat < 0 || o.seat == seat)
            kinds.push_back(o.frame[3]);
    return kinds;
}

struct MatchRunTest : ::testing::Test {
    MatchConfig config = [] {
        MatchConfig c;
        c.on = true;
        c.epochAtZero = kEpoch;
        return c;
    }();
    MatchRun run{config};
    std::array<std::string, 4> names{"me", "r1", "r2", "r3"};
    std::array<MatchRun::Seat, 4> seats{{{"me", false}, {"r1", true}, {"r2", true}, {"r3", true}}};
};

} // namespace

TEST_F(MatchRunTest, AWelcomeListsTheSessionAMinuteAheadAndTheClock)
{
    run.Welcome(0, 5000);
    const std::vector<MatchRun::Out> out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{82, 74, 81}));
    EXPECT_EQ(out[0].frame[16], 1);
    EXPECT_EQ(Le(out[0].frame, 17), 101u);
    EXPECT_EQ(Le(out[0].frame, 21), static_cast<uint32_t>(kEpoch + 5 + 60));
    EXPECT_EQ(out[1].frame[16], 0); // not signed up yet
    EXPECT_EQ(Le(out[2].frame, 16), static_cast<uint32_t>(kEpoch + 5));
    EXPECT_EQ(run.NextDeadline(), 8000); // the states and clock again, once

    run.Advance(seats, 8000);
    EXPECT_EQ(Kinds(run.TakeOutgoing()), (std::vector<int>{74, 81}));
    EXPECT_EQ(run.NextDeadline(), 65000); // the start
}

TEST(MatchRunLead, TheAutomaticSignUpLeadIsSentOnlyWhenAsked)
{
    MatchConfig config;
    config.on = true;
    MatchRun quiet{config};
    quiet.Welcome(0, 0);
    EXPECT_EQ(Kinds(quiet.TakeOutgoing()), (std::vector<int>{82, 74, 81}));
    config.autoSignLead = 30;
    MatchRun eager{config};
    eager.Welcome(0, 0);
    const std::vector<MatchRun::Out> out = eager.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{82, 74, 81, 90}));
    EXPECT_EQ(Le(out[3].frame, 16), 30u);
}

TEST_F(MatchRunTest, SignUpIsAnsweredAndCountedOnce)
{
    run.Welcome(0, 0);
    run.Welcome(2, 0);
    run.TakeOutgoing();
    ASSERT_TRUE(run.Command(0, Command(72, 101), names, 1000));
    std::vector<MatchRun::Out> out = run.TakeOutgoing();
    // The reply carries the count to the player; only the others get it
    // apart (a count redraws the player's open list at its first row).
    ASSERT_EQ(Kinds(out), (std::vector<int>{72, 87}));
    EXPECT_EQ(out[0].seat, 0);
    EXPECT_EQ(out[0].frame[24], 1);
    EXPECT_EQ(Le(out[0].frame, 25, 2), 1u);
    EXPECT_EQ(Le(out[0].frame, 20), static_cast<uint32_t>(run.StartTime()));
    EXPECT_EQ(out[1].seat, 2);
    EXPECT_EQ(Le(out[1].frame, 24, 2), 1u);

    run.Command(0, Command(72, 101), names, 2000);
    out = run.TakeOutgoing();
    EXPECT_EQ(Le(out[0].frame, 25, 2), 1u);
    EXPECT_EQ(run.Entrants().size(), 1u);

    run.Command(0, Command(72, 55), names, 2000);
    out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), std::vector<int>{72});
    EXPECT_EQ(out[0].frame[24], 0);
}

TEST_F(MatchRunTest, TimeRequestsAreAnsweredAndOtherKindsLeftToTheTable)
{
    EXPECT_TRUE(run.Command(0, Command(81), names, 42'500));
    const std::vector<MatchRun::Out> out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), std::vector<int>{81});
    EXPECT_EQ(Le(out[0].frame, 16), static_cast<uint32_t>(kEpoch + 42));
    EXPECT_FALSE(run.Command(0, Command(19), names, 0));

    MatchRun off{MatchConfig{}};
    EXPECT_FALSE(off.Command(0, Command(72, 101), names, 0));
    off.Welcome(0, 0);
    EXPECT_TRUE(off.TakeOutgoing().empty());
    EXPECT_FALSE(off.NextDeadline());
}

TEST_F(MatchRunTest, ASessionStartsRanksEndsAndAnnouncesTheNext)
{
    run.Welcome(0, 0);
    run.Command(0, Command(72, 101), names, 1000);
    run.Advance(seats, 3000);
    run.TakeOutgoing();
    const int32_t start = run.StartTime();

    run.Advance(seats, 60'000);
    std::vector<MatchRun::Out> out = run.TakeOutgoing();
    // The count with the robots that joined, the start, the ranking and the
    // place, and the next session a minute past this one's time.
    ASSERT_EQ(Kinds(out), (std::vector<int>{87, 75, 79, 77, 83}));
    EXPECT_EQ(Le(out[0].frame, 20), static_cast<uint32_t>(start));
    EXPECT_EQ(Le(out[0].frame, 24, 2), 4u);
    EXPECT_EQ(out[1].frame[24], 1);
    EXPECT_EQ(Rows(out[2].frame), "1:me:1000,2:r1:1000,3:r2:1000,4:r3:1000");
    EXPECT_EQ(Le(out[4].frame, 20), static_cast<uint32_t>(start + config.duration + 60));
    EXPECT_EQ(Le(out[4].frame, 24), static_cast<uint32_t>(config.duration));
    EXPECT_EQ(run.CurrentStage(), MatchRun::Stage::Running);
    EXPECT_EQ(run.Entrants().size(), 4u); // the robots joined
    EXPECT_EQ(run.NextDeadline(), (start + config.duration - kEpoch) * 1000); // its time is up

    // A player of the running session plays it out before signing up again.
    run.Command(0, Command(72, 101), names, 61'000);
    out = run.TakeOutgoing();
    EXPECT_EQ(out[0].frame[24], 0);

    // After a hand the ranking as it stands, then the place: the player
    // sees who leads and by how much.
    run.HandEnded(names, {-40, 100, -30, -30}, 70'000);
    out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{79, 77}));
    EXPECT_EQ(Rows(out[0].frame), "1:r1:1100,2:r2:970,3:r3:970,4:me:960");
    EXPECT_EQ(Le(out[1].frame, 24), 4u); // me: 960, behind r1 (1100), r2 and r3 (970)
    EXPECT_EQ(Le(out[1].frame, 28), 960u);

    run.Command(0, Command(79, 101), names, 71'000);
    out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{79, 77}));
    EXPECT_EQ(Le(out[0].frame, 24, 2), 1u);
    EXPECT_EQ(Le(out[0].frame, 26, 2), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[0].frame[28])), "r1");
    EXPECT_EQ(Le(out[0].frame, 60), 1100u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[0].frame[28 + 36 * 3])), "me");

    run.HandEnded(names, {200, 0, 0, -200}, 80'000);
    out = run.TakeOutgoing();
    // The final ranking and the result come while the session is still the
    // client's current one: the ranking it keeps is the final one.
    ASSERT_EQ(Kinds(out), (std::vector<int>{79, 78, 75, 89}));
    EXPECT_EQ(Le(out[0].frame, 20), static_cast<uint32_t>(start));
    EXPECT_EQ(Rows(out[0].frame), "1:me:1160,2:r1:1100,3:r2:970,4:r3:770");
    EXPECT_EQ(Le(out[1].frame, 24), 1u); // me: 1160
    EXPECT_EQ(out[2].frame[24], 2);
    EXPECT_EQ(Le(out[2].frame, 20), static_cast<uint32_t>(start));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[3].frame[24])), "me");
    ASSERT_EQ(run.LastRanking().size(), 4u);
    EXPECT_EQ(run.LastRanking().front().nickname, "me");
    EXPECT_EQ(run.LastRanking().back().points, 770);
    EXPECT_EQ(run.CurrentStage(), MatchRun::Stage::SignUp);
    const int32_t next = start + config.duration + 60;
    EXPECT_EQ(run.StartTime(), next); // the session announced at the start
    EXPECT_TRUE(run.Entrants().empty());
    EXPECT_EQ(run.Sessions(), 1);
    // It starts at its time, not before.
    EXPECT_EQ(run.NextDeadline(), (next - kEpoch) * 1000);
    run.Advance(seats, (next - kEpoch) * 1000 - 1);
    EXPECT_EQ(run.CurrentStage(), MatchRun::Stage::SignUp);
    run.Advance(seats, (next - kEpoch) * 1000);
    EXPECT_EQ(run.CurrentStage(), MatchRun::Stage::Running);
}

// Hands slower than the session's time: it ends when its time is up, at the
// moment the list and the ranking count down to, and the next one starts a
// lead later. No start the clients were given passes while a session runs.
TEST_F(MatchRunTest, ASessionWhoseTimeIsUpEndsBeforeItsHands)
{
    run.Welcome(0, 0);
    run.Command(0, Command(72, 101), names, 1000);
    run.Advance(seats, 60'000);
    run.TakeOutgoing();
    const int32_t start = run.StartTime();
    const int64_t end = (start + config.duration - kEpoch) * 1000;
    run.HandEnded(names, {100, -100, 0, 0}, end - 10'000); // one of its two hands
    run.TakeOutgoing();

    run.Advance(seats, end - 1);
    EXPECT_EQ(run.CurrentStage(), MatchRun::Stage::Running);
    EXPECT_TRUE(run.TakeOutgoing().empty());
    run.Advance(seats, end);
    std::vector<MatchRun::Out> out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{79, 78, 75, 89}));
    EXPECT_EQ(Rows(out[0].frame), "1:me:1100,2:r2:1000,3:r3:1000,4:r1:900");
    EXPECT_EQ(Le(out[1].frame, 24), 1u); // me, with the points of the hand played
    EXPECT_EQ(Le(out[1].frame, 28), 1100u);
    EXPECT_EQ(out[2].frame[24], 2);
    EXPECT_EQ(Le(out[2].frame, 20), static_cast<uint32_t>(start));
    EXPECT_EQ(run.CurrentStage(), MatchRun::Stage::SignUp);
    EXPECT_EQ(run.StartTime(), start + config.duration + 60);

    // The hand that was still being played counts for nothing.
    run.HandEnded(names, {-500, 500, 0, 0}, end + 5000);
    EXPECT_TRUE(run.TakeOutgoing().empty());
    EXPECT_EQ(run.NextDeadline(), (start + config.duration + 60 - kEpoch) * 1000);
}

TEST_F(MatchRunTest, WhileASessionRunsAPlayerOutsideItSignsUpForTheNext)
{
    const std::array<MatchRun::Seat, 4> two{{{"me", false}, {"r1", true}, {"you", false}, {"r3", true}}};
    const std::array<std::string, 4> twoNames{"me", "r1", "you", "r3"};
    run.Welcome(0, 0);
    run.Welcome(2, 0);
    run.Command(0, Command(72, 101), twoNames, 1000);
    run.Advance(two, 60'000);
    run.TakeOutgoing();
    ASSERT_EQ(run.CurrentStage(), MatchRun::Stage::Running);
    EXPECT_FALSE(run.SignedUp(2));
    const int32_t next = run.NextStartTime();
    EXPECT_EQ(next, run.EndTime() + 60);

    // A login now lists the next session for a player outside the running one,
    // and the running one for its player when he logs in again.
    run.Welcome(2, 61'000);
    std::vector<MatchRun::Out> out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{82, 74, 81}));
    EXPECT_EQ(Le(out[0].frame, 21), static_cast<uint32_t>(next));
    run.Welcome(0, 61'000);
    out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{82, 74, 81}));
    EXPECT_EQ(Le(out[0].frame, 21), static_cast<uint32_t>(run.StartTime()));
    EXPECT_EQ(out[1].frame[16], 1); // its state: the running session
    EXPECT_EQ(Le(out[1].frame, 21), static_cast<uint32_t>(run.StartTime()));

    run.Command(2, Command(72, 101), twoNames, 62'000);
    out = run.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{72, 87}));
    EXPECT_EQ(out[0].frame[24], 1);
    EXPECT_EQ(Le(out[0].frame, 20), static_cast<uint32_t>(next));
    EXPECT_EQ(out[1].seat, 0);
    EXPECT_EQ(Le(out[1].frame, 20), static_cast<uint32_t>(next));
    ASSERT_EQ(run.NextEntrants().size(), 1u);
    // The states after a login name that sign-up.
    run.Advance(two, 64'000);
    out = run.TakeOutgoing();
    std::erase_if(out, [](const MatchRun::Out& o) { return o.seat != 2; });
    ASSERT_EQ(Kinds(out), (std::vector<int>{74, 81}));
    EXPECT_EQ(out[0].frame[16], 1);
    EXPECT_EQ(Le(out[0].frame, 21), static_cast<uint32_t>(next));

    // The session ends; the next starts at its time with the new entrant.
    run.HandEnded(twoNames, {0, 0, 0, 0}, 70'000);
    run.HandEnded(twoNames, {0, 0, 0, 0}, 90'000);
    EXPECT_EQ(run.StartTime(), next);
    ASSERT_EQ(run.Entrants().size(), 1u);
    EXPECT_EQ(run.Entrants()[0].nickname, "you");
    run.TakeOutgoing();
    run.Advance(two, (next - kEpoch) * 1000);
    out = run.TakeOutgoing();
    EXPECT_EQ(run.CurrentStage(), MatchRun::Stage::Running);
    EXPECT_TRUE(run.SignedUp(2));
    EXPECT_FALSE(run.SignedUp(0));
}

TEST_F(MatchRunTest, TheDocumentsOtherMatchesAreListedAndClosedAtTheirTime)
{
    config.listedIds = {101, 102};
    MatchRun listed{config};
    listed.Welcome(0, 0);
    std::vector<MatchRun::Out> out = listed.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{82, 74, 81}));
    ASSERT_EQ(out[0].frame[16], 2);
    EXPECT_EQ(Le(out[0].frame, 17), 102u);
    EXPECT_EQ(Le(out[0].frame, 31), 101u); // the table's own match last
    const uint32_t at = Le(out[0].frame, 21);
    EXPECT_EQ(at, static_cast<uint32_t>(kEpoch + 3600));

    listed.Command(0, Command(72, 102), names, 1000);
    out = listed.TakeOutgoing();
    ASSERT_EQ(Kinds(out), std::vector<int>{72}); // no other player to tell the count
    EXPECT_EQ(out[0].frame[24], 1);
    EXPECT_EQ(Le(out[0].frame, 20), at);

    // At its time it is closed without a result, and the next one announced.
    // Meanwhile the table's own sessions come and go at theirs.
    // Each deadline passes once it is reached: a run whose deadline stays
    // put fails here instead of going round for ever.
    int deadlines = 0;
    for (std::optional<int64_t> d = listed.NextDeadline(); d && *d < 3'600'000; d = listed.NextDeadline()) {
        ASSERT_LT(++deadlines, kMostDeadlinesAnHour) << "the deadlines before the hour do not run out; now at " << *d;
        listed.Advance(seats, *d);
        const std::optional<int64_t> next = listed.NextDeadline();
        ASSERT_TRUE(!next || *next > *d) << "the deadline at " << *d << " did not pass";
    }
    EXPECT_GT(listed.Sessions(), 1);
    listed.TakeOutgoing();
    listed.Advance(seats, 3'600'000);
    out = listed.TakeOutgoing();
    ASSERT_EQ(Kinds(out), (std::vector<int>{75, 83}));
    EXPECT_EQ(Le(out[0].frame, 16), 102u);
    EXPECT_EQ(out[0].frame[24], 3);
    EXPECT_EQ(Le(out[1].frame, 20), at + 3600);
}

TEST(MatchRunTable, ALoginGetsTheMatchAndTheTableForwardsItsCommands)
{
    TableConfig config;
    config.match.on = true;
    config.match.epochAtZero = kEpoch;
    Table table(config);
    const Table::LoginResult r = table.Login("me", 0);
    ASSERT_EQ(r.seat, 0);
    std::vector<int> kinds;
    const std::vector<Outgoing> welcome = table.TakeOutgoing();
    for (const Outgoing& o : welcome)
        kinds.push_back(o.frame[3]);
    EXPECT_EQ(kinds, (std::vector<int>{18, 82, 74, 81}));

    // A time request, with the echo token of the login reply as the client sends it.
    protocol::GameFrame request = Command(81);
    request[260] = welcome[0].frame[260];
    request[261] = welcome[0].frame[261];
    table.ClientFrame(0, request, 7000);
    const std::vector<Outgoing> answer = table.TakeOutgoing();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].frame[3], 81);
    EXPECT_EQ(Le(answer[0].frame, 16), static_cast<uint32_t>(kEpoch + 7));
    EXPECT_TRUE(table.TakeNotes().empty()); // not refused
}

// The trace notes each session's end with its final standings, what the
// players were sent with their results.
TEST(MatchRunTable, ASessionsEndIsNotedWithItsFinalStandings)
{
    TableConfig config;
    config.match.on = true;
    config.match.epochAtZero = kEpoch;
    config.match.signUpSeconds = 10;
    config.match.duration = 30;
    Table table(config);
    ASSERT_EQ(table.Login("me", 0).seat, 0);
    const std::vector<Outgoing> welcome = table.TakeOutgoing();
    protocol::GameFrame sign = Command(72, 101);
    sign[260] = welcome[0].frame[260];
    sign[261] = welcome[0].frame[261];
    table.ClientFrame(0, sign, 1000);
    table.TakeNotes();
    // No hand is played: the session ends when its time is up.
    for (int64_t now = 2000; now <= 60'000 && table.Match().Sessions() == 0; now += 1000)
        table.Advance(now);
    ASSERT_EQ(table.Match().Sessions(), 1);
    std::vector<std::string> ended;
    for (const Note& n : table.TakeNotes())
        if (n.text.rfind("match session ended", 0) == 0)
            ended.push_back(n.text);
    ASSERT_EQ(ended.size(), 1u);
    const std::vector<MatchEntrant>& standings = table.Match().LastRanking();
    ASSERT_FALSE(standings.empty());
    EXPECT_EQ(standings.front().nickname, "me");
    std::string expected = "match session ended ranking=";
    for (std::size_t i = 0; i < standings.size(); ++i)
        expected += (i ? "," : "") + std::to_string(i + 1) + ":" + proto::Printable(standings[i].nickname) + ":" +
                    std::to_string(standings[i].points);
    EXPECT_EQ(ended[0], expected);
}
