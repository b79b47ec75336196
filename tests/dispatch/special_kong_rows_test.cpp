// A seat's red dragons, green dragons and wild tiles on a spectator's table
// and on the player's, hand for hand. The table server's own game (a preset
// hand, or a shuffled game of a seed) is played by a player at seat 0 whose
// countdown runs out at every turn, as a plain player's does, and watched by
// a spectator of that seat, there from the deal or coming in during the
// hand (the table snapshot). After every draw both tables have laid every
// tile let go or declared so far, and their special-kong rows are compared:
// each column's count and tiles (place, size, face, whether shown once the
// last discard's blink has run out, and the part of each tile no other
// tile covers), the slots that keep them, where each seat's next discard
// goes, and the wall with its head, tail and indicator.
//
// The hand: seat 1 (view 3) lays a red dragon, a green dragon and a wild
// tile as kongs and later lets a green dragon go; seat 3 (view 1) pongs and
// then lays a red dragon, a green dragon and a wild tile; seat 2 (view 2)
// lays a wild tile; the player draws a red dragon and lets it go when its
// countdown runs out, or declares it (a click on the kong button). The
// spectator that comes in does so at that turn of the player's, after
// seat 1's three kongs and their three draws from the wall's tail.
#include "table_on_the_wire.h"

#include "core/scheduler.h"
#include "preset.h"
#include "support/case_name.h"
#include "support/program_clock.h"
#include "support/table_fixture.h"
#include "table/tiles.h"
#include "window/main_form.h"

#include <QRegion>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Named apart: the tests of a folder build as one unit, whose anonymous
// namespaces are one.
namespace special_kong_rows {
namespace {

using protocol::GameFrame;
using testing_support::ProgramClock;
using testing_support::TableOnTheWire;
using testing_support::TestClient;

// A plain player (field 11, hosted play, is 0) and a spectator of the user
// at seat 0 (the table server numbers its users 1000 + seat).
const QString kPlayerLine = QStringLiteral("alice$key$127.0.0.1$7000$本地$0$$0$$$0$Olvenhall$Table 1$0$0$");
const QString kSpectatorLine = QStringLiteral("watcher$key$127.0.0.1$7000$上海$1000");

// The wild tile is 5B (the indicator 4B). Seat 0 deals. Robots claim only
// the pong written here.
constexpr const char* kHand = R"(
hand
banker 0
dice 3 4 2 5
seat 0 1C 2C 3C 4C 6C 8C 9C 1D 3D 5D 7D 9D E S
seat 1 Rd Gd Gd 5B 2B 3B 6B 7B 8B 2D 4D 6D W
seat 2 7C 5B 1B 9B 2C 5C 1D 3D 5D 7D 9D N Wd
seat 3 7C 7C Rd Gd 5B 6B 8B 2C 3C 4C 6D 8D E
indicator 4B
draws 1B 9C Rd 2D 4D 6D 8C 1B 2B
claims scripted
turn 1 kong Rd
turn 1 kong Gd
turn 1 kong 5B
turn 1 discard W
turn 1 discard Gd
turn 2 discard 7C
turn 2 kong 5B
turn 2 discard 9B
turn 3 discard E
turn 3 kong Rd
turn 3 kong Gd
turn 3 kong 5B
turn 3 discard 2C
claim 3 pong 7C
)";

struct Row {
    const char* name;
    float scale;
    bool joins;    // the spectator comes in at the player's red dragon, by the snapshot
    bool ownKong;  // the player declares its red dragon rather than letting it go
    uint64_t seed = 0; // a shuffled game of this seed instead of the preset hand
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

constexpr int kHandMs = 600000;

QSize ScreenOf(float scale) { return scale < 1.0f ? QSize(800, 600) : QSize(1280, 1024); }

// ---------------------------------------------------------------- what is compared

struct LaidTile {
    QRectF rect;
    int picture = 0;
    bool shown = false;
    QRegion seen; // the part of the tile no tile image above it covers
    bool operator==(const LaidTile&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LaidTile& t)
{
    os << "(" << t.rect.left() << ", " << t.rect.top() << ") " << t.rect.width() << "x" << t.rect.height()
       << " picture " << t.picture << (t.shown ? " shown" : " hidden") << ", seen";
    for (const QRect& r : t.seen)
        os << " [" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << "]";
    return os;
}

QRect Pixels(const platform::Image& i)
{
    return QRect(qRound(i.Left), qRound(i.Top), qRound(i.Width), qRound(i.Height));
}

// Whether a tile image is shown once the blink of the last discard has
// run out: the blink hides and shows the table's last discard, which a
// kong's tile becomes, and a tile it left hidden when the last discard
// moved on is shown again at the next blink.
bool Shown(Client& c, int image)
{
    const table::TableState& t = c.table;
    return c.MainForm->MJ_Image[image].Visible || image == t.LastDiscardImage || image == t.PrevDiscardImage;
}

LaidTile TileOf(Client& c, int image)
{
    window::MainForm& f = *c.MainForm;
    if (image < 0 || image >= f.MJ_Image.Count())
        return LaidTile{QRectF(), -1, false, QRegion()};
    const platform::Image& img = f.MJ_Image[image];
    LaidTile t{QRectF(img.Left, img.Top, img.Width, img.Height), img.PictureId(), Shown(c, image),
               QRegion(Pixels(img))};
    std::map<const platform::GraphicControl*, int> tiles;
    for (int i = 0; i < f.MJ_Image.Count(); ++i)
        tiles[&f.MJ_Image[i]] = i;
    bool above = false;
    for (const platform::GraphicControl* g : f.pic1->ZOrderList()) {
        if (g == &img)
            above = true;
        else if (const auto other = tiles.find(g); above && other != tiles.end() && Shown(c, other->second))
            t.seen -= QRegion(Pixels(*static_cast<const platform::Image*>(g)));
    }
    return t;
}

// Red dragons, green dragons, wild tiles: the columns' groups in the laid row.
constexpr std::array<const char*, 3> kColumn = {"red dragon", "green dragon", "wild tile"};
constexpr std::array<int, 3> kGroup = {0, 8, 4};

int CountOf(const table::PlayerRecord& p, int column)
{
    return column == 0 ? p.RedLaid : column == 1 ? p.GreenLaid : p.WildLaid;
}

// Where the 136 tile images stand in the wall as a hand's table lays it out.
using WallPlaces = std::array<QRectF, 136>;
WallPlaces WallPlacesAt(float scale)
{
    testing_support::TableClient probe(0, scale);
    WallPlaces places;
    for (int i = 0; i < 136; ++i) {
        const platform::Image& img = probe.f.MJ_Image[i];
        places[static_cast<std::size_t>(i)] = QRectF(img.Left, img.Top, img.Width, img.Height);
    }
    return places;
}

// What a table shows of the seats' special-kong rows, their discard places
// and the wall at one moment.
struct Laid {
    std::array<std::array<std::vector<LaidTile>, 3>, 4> columns; // by view and column
    std::array<LaidTile, 4> firstDragon;                         // the tile slot 0 keeps, by view
    std::array<QPoint, 4> nextDiscard;
    std::vector<int> wall; // the wall places that hold a face-down tile of the wall
    int wallHead = 0, wallTail = 0;
    LaidTile indicator;
};

Laid LaidOn(Client& c, const WallPlaces& places)
{
    Laid l;
    for (int v = 0; v < 4; ++v) {
        const auto sv = static_cast<std::size_t>(v);
        const table::PlayerRecord& p = c.game.Players[sv];
        for (int col = 0; col < 3; ++col)
            for (int k = 0; k < CountOf(p, col) && k < 4; ++k)
                l.columns[sv][static_cast<std::size_t>(col)].push_back(
                    TileOf(c, c.game.LaidTileImages[sv][static_cast<std::size_t>(kGroup[static_cast<std::size_t>(col)] + k)]));
        l.firstDragon[sv] = TileOf(c, p.Slots[0].Image);
        l.nextDiscard[sv] = QPoint(p.NextDiscardX, p.NextDiscardY);
    }
    for (int i = 0; i < 136; ++i) {
        const platform::Image& img = c.MainForm->MJ_Image[i];
        if (img.Visible && img.PictureId() == 201 + 36 * (i / 34) + table::kFaceDownBack &&
            QRectF(img.Left, img.Top, img.Width, img.Height) == places[static_cast<std::size_t>(i)])
            l.wall.push_back(i);
    }
    l.wallHead = c.table.WallHead;
    l.wallTail = c.table.WallTail;
    l.indicator = TileOf(c, c.table.PiZiImage);
    return l;
}

// The spectator's table against the player's at the same moment of the
// hand. `sameSlots`: both saw the whole hand, so the slots that keep a
// seat's first dragon hold the same tile.
void Compare(const Laid& player, const Laid& spectator, bool sameSlots, const std::string& when)
{
    for (int v = 0; v < 4; ++v) {
        const auto sv = static_cast<std::size_t>(v);
        for (int col = 0; col < 3; ++col) {
            const auto& mine = player.columns[sv][static_cast<std::size_t>(col)];
            const auto& theirs = spectator.columns[sv][static_cast<std::size_t>(col)];
            EXPECT_EQ(theirs.size(), mine.size()) << when << ": view " << v << ", " << kColumn[col] << "s laid";
            for (std::size_t k = 0; k < mine.size() && k < theirs.size(); ++k) {
                EXPECT_EQ(theirs[k], mine[k]) << when << ": view " << v << ", " << kColumn[col] << " " << k
                                              << " (the spectator's, then the player's)";
                EXPECT_FALSE(mine[k].seen.isEmpty())
                    << when << ": view " << v << ", " << kColumn[col] << " " << k << " hidden at the player's table";
            }
        }
        if (sameSlots) {
            EXPECT_EQ(spectator.firstDragon[sv], player.firstDragon[sv])
                << when << ": view " << v << ", the tile slot 0 keeps";
        }
        EXPECT_EQ(spectator.nextDiscard[sv], player.nextDiscard[sv]) << when << ": view " << v << "'s next discard";
    }
    EXPECT_EQ(spectator.wall, player.wall) << when << ": the wall";
    EXPECT_EQ(spectator.wallHead, player.wallHead) << when << ": the wall's head";
    EXPECT_EQ(spectator.wallTail, player.wallTail) << when << ": the wall's tail";
    EXPECT_EQ(spectator.indicator, player.indicator) << when << ": the indicator";
}

// A client with its own clock, whose table is taken down after every draw
// it dispatches.
struct Counted {
    TestClient t;
    Client& c = t.client;
    ProgramClock clock{t.client, t.clock}; // the player's timers
    const WallPlaces* places = nullptr;
    std::vector<Laid> atDraws;
    int ownDraws = 0;          // the seat's own draws after the wild tile was turned up
    int ownDrawsAfterKong = 0; // of them those after a seat's first single-tile kong
    bool kong = false;

    Counted()
    {
        c.window.Sound.SoundOn = 0;
        auto inner = c.core.Hooks.Dispatch;
        c.core.Hooks.Dispatch = [this, inner](const protocol::GameCmd& m) {
            inner(m);
            kong = kong || (m.Kind == protocol::MsgOperation && m.Data[0] == protocol::OpSpecialKong);
            if (m.Kind == protocol::MsgDraw && places) {
                if (m.Seat == c.game.Players[0].SeatBit && c.table.WildTile > 0) {
                    ++ownDraws;
                    ownDrawsAfterKong += kong ? 1 : 0;
                }
                atDraws.push_back(LaidOn(c, *places));
            }
        };
    }
    bool Quiet() const { return !c.core.RecvRing.HasFrame() && t.tcp.incoming.isEmpty(); }
    bool Sound() const { return !t.process.ended && t.dialogs.texts.isEmpty(); }
};

// ---------------------------------------------------------------- the game

class SpecialKongRows : public ::testing::TestWithParam<Row> {
protected:
    WallPlaces places = WallPlacesAt(GetParam().scale);
    Counted player;
    Counted spectator;
    TableOnTheWire server{player.t};
    int watcher = -1;
    bool clicked = false;

    void SetUp() override
    {
        if (GetParam().seed != 0) {
            server.config.seed = GetParam().seed;
        } else {
            std::string error;
            const std::optional<tableserver::Preset> preset = tableserver::ParsePreset(kHand, error);
            ASSERT_TRUE(preset) << error;
            server.config.preset = *preset;
            // The hand ends drawn once the wall's head has given this many
            // tiles after the deal: past the last of the preset's own.
            server.config.handDraws = 14;
        }
        // There from the deal: the game starts once both have come, and not
        // before.
        if (!GetParam().joins) {
            server.config.startClients = 2;
            server.config.robotWaitMs = kHandMs;
        }
        server.NewTable();
        server.toWatchers = [this](int number, const GameFrame& f) {
            if (number == watcher)
                spectator.t.tcp.Arrive(testing_support::Bytes(f));
        };
        player.places = &places;
        spectator.places = &places;
        player.t.lobby.title = QStringLiteral("Olvenhall");
        ASSERT_TRUE(session::Form_Load(player.c, kPlayerLine, ScreenOf(GetParam().scale)));
    }

    // One step of 50 ms: the player's time, the spectator's once it
    // watches, the table answering. The player declares its red dragon when
    // the row says so.
    void Step()
    {
        player.clock.Run(ProgramClock::kStepMs);
        if (watcher >= 0) {
            spectator.t.clock.Advance(core::kTickMs);
            core::TimerBong_Timer(spectator.c);
        }
        window::MainForm& f = *player.c.MainForm;
        if (GetParam().ownKong && !clicked && f.Operation[2].Visible && player.c.table.WildTile > 0) {
            clicked = true;
            f.Operation[2].Click();
        }
        server.Exchange();
    }
    bool Run(const std::function<bool()>& done)
    {
        for (int passed = 0; passed < kHandMs && !done(); passed += ProgramClock::kStepMs)
            Step();
        return done();
    }
    // The spectator alone, tick by tick, with what the table sent it.
    bool RunSpectator(const std::function<bool()>& done)
    {
        for (int passed = 0; passed < kHandMs && !done(); passed += core::kTickMs) {
            spectator.t.clock.Advance(core::kTickMs);
            core::TimerBong_Timer(spectator.c);
        }
        return done();
    }

    // The spectator starts from its command line, logs in and watches.
    void Watch()
    {
        spectator.t.tcp.connectsAtOnce = true;
        ASSERT_TRUE(session::Form_Load(spectator.c, kSpectatorLine, ScreenOf(GetParam().scale)));
        ASSERT_TRUE(spectator.c.game.WatchMode);
        ASSERT_TRUE(RunSpectator([&] { return !spectator.t.tcp.sent.isEmpty(); }));
        watcher = server.Watch();
        server.Exchange();
    }
};

TEST_P(SpecialKongRows, TheSpectatorLaysThemWhereThePlayerDoes)
{
    const Row& row = GetParam();
    ASSERT_TRUE(Run([&] { return server.logins == 1 && player.Quiet(); })) << "the player did not log in";
    std::size_t joinedAt = 0; // the player's draws before the spectator came
    if (!row.joins) {
        Watch();
    } else {
        // In at the player's first draw after the deal (its red dragon), or
        // in a shuffled game its first after a seat's first single-tile
        // kong, once it has taken in the turn it is given.
        const int& ownDraws = row.seed != 0 ? player.ownDrawsAfterKong : player.ownDraws;
        ASSERT_TRUE(Run([&] { return !player.Sound() || server.handsEnded > 0 || (ownDraws == 1 && player.Quiet()); }));
        ASSERT_EQ(server.handsEnded, 0) << "the hand ended before the spectator came";
        ASSERT_TRUE(player.Sound());
        joinedAt = player.atDraws.size();
        const Laid atJoin = LaidOn(player.c, places);
        Watch();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(RunSpectator([&] { return (spectator.c.game.TableSnapshotDone && spectator.Quiet()) || !spectator.Sound(); }))
            << "the snapshot was not laid";
        ASSERT_TRUE(spectator.Sound());
        Compare(atJoin, LaidOn(spectator.c, places), false, "as the spectator came in");
    }
    if (HasFatalFailure())
        return;

    // The hand to its end; both take in what they were sent.
    ASSERT_TRUE(Run([&] { return server.handsEnded >= 1 || !player.Sound(); }));
    for (int passed = 0; passed < kHandMs && !player.Quiet(); passed += ProgramClock::kStepMs)
        player.clock.Run(ProgramClock::kStepMs);
    ASSERT_TRUE(RunSpectator([&] { return spectator.Quiet() || !spectator.Sound(); }));
    ASSERT_TRUE(player.Sound()) << player.t.dialogs.texts.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(spectator.Sound()) << spectator.t.dialogs.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(server.refused.empty()) << server.refused.front();

    ASSERT_EQ(spectator.atDraws.size() + joinedAt, player.atDraws.size()) << "draws seen";
    for (std::size_t k = 0; k < spectator.atDraws.size(); ++k)
        Compare(player.atDraws[joinedAt + k], spectator.atDraws[k], !row.joins,
                "after draw " + std::to_string(joinedAt + k + 1));

    const Laid& last = player.atDraws.back();
    if (row.seed != 0) {
        std::size_t laid = 0;
        for (const auto& view : last.columns)
            for (const auto& column : view)
                laid += column.size();
        EXPECT_GT(laid, 0u) << "no special tile was laid in the hand";
        return;
    }
    // The hand laid what it was written to lay (a robot may lay more of
    // what it draws later), as the player's table showed it at the last draw.
    auto laid = [&](int view, int column) { return last.columns[static_cast<std::size_t>(view)][static_cast<std::size_t>(column)].size(); };
    EXPECT_EQ(laid(0, 0), 1u) << "the player's red dragon";
    EXPECT_GE(laid(3, 0), 1u) << "seat 1's kongs";
    EXPECT_GE(laid(3, 1), 2u) << "seat 1's kong and discard";
    EXPECT_GE(laid(3, 2), 1u) << "seat 1's kongs";
    EXPECT_GE(laid(2, 2), 1u) << "seat 2's kong";
    EXPECT_GE(laid(1, 0), 1u) << "seat 3's kongs, after its pong";
    EXPECT_GE(laid(1, 1), 1u) << "seat 3's kongs, after its pong";
    EXPECT_GE(laid(1, 2), 1u) << "seat 3's kongs, after its pong";
}

INSTANTIATE_TEST_SUITE_P(
    Hands, SpecialKongRows,
    ::testing::Values(Row{"FromTheDeal", 1.0f, false, false}, Row{"FromTheDealSmallTable", 0.78125f, false, false},
                      Row{"FromTheDealOwnKong", 1.0f, false, true},
                      Row{"FromTheDealOwnKongSmallTable", 0.78125f, false, true},
                      Row{"ComingIn", 1.0f, true, false}, Row{"ComingInSmallTable", 0.78125f, true, false},
                      Row{"ComingInOwnKong", 1.0f, true, true}, Row{"ComingInOwnKongSmallTable", 0.78125f, true, true},
                      // Shuffled games, played to their end: one watched from
                      // the deal, one come into after its first single-tile
                      // kong.
                      Row{"Seed11FromTheDeal", 1.0f, false, false, 11},
                      Row{"Seed108ComingInAfterAKong", 1.0f, true, false, 108}),
    testing_support::CaseName{});

} // namespace
} // namespace special_kong_rows
