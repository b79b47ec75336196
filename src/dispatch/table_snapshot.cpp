// The snapshot of a running hand: the hand header (kind 41) and the four
// seat frames (kind 40).
#include "dispatch/snapshot_arms.h"

#include "dispatch/context.h"
#include "dispatch/arm_helpers.h"
#include "autoplay/snapshot.h"
#include "session/table_reset.h"
#include "dispatch/frame_checks.h"
#include "dispatch/frame_fields.h"
#include "table/geometry.h"
#include "table/special_kongs.h"
#include "table/wall.h"
#include "table/tiles.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace dispatch {

namespace {

constexpr int kEntries = 24;
constexpr int kMostConcealed = 14;
constexpr int kSlots = 18;
constexpr int kClassExposed = 2;
constexpr int kClassConcealed = 1;
constexpr int kSpecialRows = 4; // tiles of one kind a special-kong row holds

// Tile sizes (base pixels) of the snapshot, by view.
constexpr table::ViewSizes kExposedSize{{{45, 56}, {45, 35}, {34, 40}, {45, 35}}};
constexpr table::ViewSizes kConcealedSize{{{48, 78}, {35, 66}, {36, 50}, {35, 66}}};

int PosMod(int value, int m) { return ((value % m) + m) % m; }

enum class Special { None, Red, Green, Wild };

Special SpecialOf(int tile, int wild)
{
    if (tile == table::kRedDragon)
        return Special::Red;
    if (tile == table::kGreenDragon)
        return Special::Green;
    if (tile == wild)
        return Special::Wild;
    return Special::None;
}

// The seat frame read and checked before anything is laid.
struct SeatPlan {
    int view = 0;
    std::vector<int16_t> specials;  // in frame order
    std::vector<int16_t> exposed;   // sorted, without the specials
    std::vector<bool> fourthOfKong; // by sorted position: shares the slot of the tile before
    int exposedSlots = 0;           // slots the exposed tiles take
    std::vector<int16_t> concealed; // in frame order
};

SeatPlan ReadSeatFrame(Context& c, const protocol::GameCmd& msg)
{
    const GameState& g = c.game;
    const protocol::GameFrame& f = c.core.RecvFrame;
    SeatPlan plan;
    plan.view = ViewOfSeat(c, msg.Seat & 0x0F);
    const table::PlayerRecord& p = g.Players[static_cast<std::size_t>(plan.view)];

    std::vector<int16_t> exposed;
    for (int k = 0; k < kEntries; ++k) {
        const int kind = f[static_cast<std::size_t>(protocol::seat_snapshot_byte::Tiles + 2 * k)] >> 4;
        const int16_t tile = f[static_cast<std::size_t>(protocol::seat_snapshot_byte::Tiles + 1 + 2 * k)];
        if (kind == kClassExposed) {
            RequireTile(tile, "exposed tile of a seat frame");
            exposed.push_back(tile);
        } else if (kind == kClassConcealed) {
            if (plan.concealed.size() == kMostConcealed)
                throw FrameFault("more than 14 concealed tiles in a seat frame");
            plan.concealed.push_back(tile);
        }
    }

    // The red dragons, green dragons and wild tiles go to the special-kong
    // row, whose rows hold four of each.
    int reds = p.RedLaid, greens = p.GreenLaid, wilds = p.WildLaid;
    for (const int16_t tile : exposed) {
        switch (SpecialOf(tile, c.Table.state.WildTile)) {
        case Special::Red: ++reds; break;
        case Special::Green: ++greens; break;
        case Special::Wild: ++wilds; break;
        case Special::None: plan.exposed.push_back(tile); continue;
        }
        plan.specials.push_back(tile);
    }
    if (reds > kSpecialRows || greens > kSpecialRows || wilds > kSpecialRows)
        throw FrameFault("more than four tiles of one kind in a special-kong row");

    autoplay::SortTiles(plan.exposed.data(), static_cast<uint8_t>(plan.exposed.size()));
    int meldEnd = p.MeldEnd;
    for (std::size_t k = 0; k < plan.exposed.size(); ++k) {
        const bool fourth = k >= 3 && plan.exposed[k] == plan.exposed[k - 3];
        plan.fourthOfKong.push_back(fourth);
        if (meldEnd < 0 || meldEnd >= kSlots)
            throw FrameFault("exposed tiles overrun the seat's slots");
        if (!fourth)
            ++meldEnd;
    }
    plan.exposedSlots = meldEnd - p.MeldEnd;

    const int firstHand = p.HandFirst + plan.exposedSlots;
    if (!plan.concealed.empty() &&
        (firstHand < 0 || firstHand + p.HandCount + static_cast<int>(plan.concealed.size()) > kSlots))
        throw FrameFault("concealed tiles overrun the seat's slots");

    // The fourth frame completes the table with the wild tile in large.
    if (g.GamePhase + 1 == 4)
        RequireTile(c.Table.state.WildTile, "wild tile of the snapshot");
    return plan;
}

// The red dragons, green dragons and wild tiles of the seat's special-kong
// row, laid as the player's table lays them.
void LaySpecials(Context& c, const SeatPlan& plan)
{
    for (const int16_t tile : plan.specials) {
        const auto column = table::ColumnOf(c.Table, tile);
        if (!column)
            throw FrameFault("a seat frame's special tile has no column");
        table::LayIntoColumn(c.Table, plan.view, *column, autoplay::TakeSnapshotImage(c, false), tile);
    }
}

void LayExposed(Context& c, const SeatPlan& plan)
{
    GameState& g = c.game;
    const int v = plan.view;
    const auto sv = static_cast<std::size_t>(v);
    table::PlayerRecord& p = g.Players[sv];
    const float X = p.HandX;
    const float Y = p.HandY;
    const auto& W = c.Table.state.TileWidth;
    const auto& H = c.Table.state.TileHeight;
    auto& tiles = c.MainForm->MJ_Image;
    const auto e = plan.exposed.size();

    // The hand starts after the slots the melds take; the fourth tile of a
    // kong lies on its kong and takes no slot of its own.
    p.HandFirst = static_cast<int16_t>(p.HandFirst + plan.exposedSlots);

    // Three equal neighbours form a pong.
    std::vector<int> slotOf;
    int m = p.MeldEnd;
    for (std::size_t k = 0; k < e; ++k) {
        slotOf.push_back(m);
        if (!plan.fourthOfKong[k])
            ++m;
    }
    for (std::size_t i = 0; i + 2 < e; ++i) {
        const auto& t = plan.exposed;
        if (t[i] != t[i + 1] || t[i] != t[i + 2])
            continue;
        if (plan.fourthOfKong[i] || plan.fourthOfKong[i + 1] || plan.fourthOfKong[i + 2])
            continue;
        for (std::size_t j = i; j < i + 3; ++j)
            p.Slots[static_cast<std::size_t>(slotOf[j])].Kind = 3;
    }

    // The melds lie where the player's table lays them, past the seat's
    // special-kong row: the watched seat's first meld tile (slot 3) three
    // places from its hand origin, another seat's (slot 4) three places.
    const float sx = g.ScaleX;
    const float sy = g.ScaleY;
    std::vector<int> laid;
    for (std::size_t k = 0; k < e; ++k) {
        const int16_t tile = plan.exposed[k];
        const int M = p.MeldEnd;
        const int img = autoplay::TakeSnapshotImage(c, false);
        laid.push_back(img);
        table::TileSlot& slot = p.Slots[static_cast<std::size_t>(M)];
        slot.Image = static_cast<int16_t>(img);
        slot.TileCode = tile;
        platform::Image& image = tiles[img];
        const int place = v == 0 ? M : M - 1;
        float left = X, top = Y;
        switch (v) {
        case 0: left = X + place * (W[0] - 2 * sx); break;
        case 1:
            left = X - 5 * sx * place;
            top = Y + place * (H[1] - 17 * sy);
            break;
        case 2: left = X - place * W[2]; break;
        default:
            left = X - 10 * sx - 5 * sx * place;
            top = Y - place * (H[3] - 17 * sy);
            break;
        }
        image.Move(left, top, W[sv], H[sv]);
        if (v == 0 || v == 1)
            image.ZOrder(0);
        else if (v == 3)
            image.ZOrder(1);
        table::ShowTileImage(c.Table, img, table::TilePicIndex(v, tile));
        image.SetVisible(true);
        if (plan.fourthOfKong[k]) {
            const platform::Image& second = tiles[laid[k - 2]];
            image.Move(second.Left, second.Top - 17);
            image.ZOrder(0);
        } else {
            p.MeldEnd = static_cast<int16_t>(M + 1);
        }
    }
    p.SnapshotMeldEnd = p.MeldEnd;
}

void LayConcealed(Context& c, const SeatPlan& plan)
{
    GameState& g = c.game;
    const int v = plan.view;
    const auto sv = static_cast<std::size_t>(v);
    table::PlayerRecord& p = g.Players[sv];
    const float X = p.HandX;
    const float Y = p.HandY;
    table::SetTileSizes(c.Table, kConcealedSize);
    const auto& W = c.Table.state.TileWidth;
    auto& tiles = c.MainForm->MJ_Image;
    for (const int16_t tile : plan.concealed) {
        ++p.HandCount;
        const int j = p.HandFirst + p.HandCount - 1;
        const int img = autoplay::TakeSnapshotImage(c, true);
        table::TileSlot& slot = p.Slots[static_cast<std::size_t>(j)];
        slot.Image = static_cast<int16_t>(img);
        slot.TileCode = tile;
        platform::Image& image = tiles[img];
        image.SetVisible(true);
        float left = X, top = Y;
        switch (v) {
        case 0: left = X + j * W[0]; break;
        case 1:
            left = X - 5.0f * j;
            top = Y + j * W[1] / 2.0f;
            break;
        case 2: left = X - j * W[2]; break;
        default:
            left = X - 5.0f * (j + 1);
            top = Y - (j + 1) * W[3] / 2.0f;
            break;
        }
        image.Move(left, top, W[sv], c.Table.state.TileHeight[sv]);
        table::ShowTileImage(c.Table, img, 36 * v + table::kStandingBack);
        if (v == 1)
            image.ZOrder(0);
        else if (v == 3)
            image.ZOrder(1);
    }
}

// After the fourth seat frame: the wild tile in large, the rest of the
// wall face down, the indicator, every seat's discards, the new wall head.
void CompleteSnapshot(Context& c)
{
    GameState& g = c.game;
    table::TableState& t = c.Table.state;
    window::MainForm& f = *c.MainForm;
    g.GamePhase = 0;
    f.ZQ_Image.SetVisible(true);
    window::LoadGifResource(
        c.game.PicIds.TilePicIds[static_cast<std::size_t>(table::TilePicIndex(table::kLargeFaceGroup, t.WildTile))],
        QStringLiteral("GIF"), f.ZQ_Image);

    // The hand drew its tiles from the head and, for its kongs, from the
    // tail; the tiles laid took those places (TakeSnapshotImage), so the
    // wall left is the player's: the head moves on by the head's draws
    // alone, and the tail by the tail's.
    const int tailDraws = autoplay::SnapshotTailDraws(g);
    const int headDraws = std::max(0, g.SideCountA - tailDraws);

    // The rest of the wall, face down: every place the hand drew from
    // neither end, nor the snapshot laid a tile on so far. The tail stands
    // at the first place not drawn from it.
    std::array<bool, table::kTileImages> drawn{};
    const int headTaken = std::max(headDraws, g.SideCountC - g.SnapshotTailTaken);
    for (int i = 0; i < headTaken && i < table::kTileImages; ++i)
        drawn[static_cast<std::size_t>(PosMod(t.WallHead + i, table::kTileImages))] = true;
    int tail = PosMod(g.SnapshotTailStart, table::kTileImages);
    for (int i = 0; i < tailDraws; ++i) {
        drawn[static_cast<std::size_t>(tail)] = true;
        tail = table::NextWallTail(static_cast<int16_t>(tail));
    }
    t.WallTail = static_cast<int16_t>(tail);
    for (int i = 0; i < table::kTileImages; ++i)
        if (!drawn[static_cast<std::size_t>(i)])
            table::ShowTileImage(c.Table, i, table::kFaceDownBack + 36 * (i / 34));

    int16_t indicator = autoplay::TakeSnapshotImage(c, true);
    autoplay::ShowSnapshotPiZiTile(c, indicator);
    t.PiZiImage = indicator;
    autoplay::SnapshotLayWall(c);
    t.WallHead = static_cast<int16_t>(PosMod(t.WallHead + headDraws, table::kTileImages));
    g.TableSnapshotDone = -1;
}

} // namespace

void OnRoundSnapshot(Context& c, const protocol::GameCmd& msg)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    // The table is drawn anew: a decision still open before it ends, so
    // that none of it acts in the hand drawn.
    EndHandsDecision(c);
    for (int i = 0; i <= 2; ++i)
        g.AnNiuPressed[static_cast<std::size_t>(i)] = -1;
    session::ClearTable(c);
    const uint8_t dealer = msg.Seat & 0x0F;
    for (int i = 0; i <= 2; ++i) {
        f.AnNiu[i].Enabled = false;
        window::LoadGifResource(c.game.PicIds.AnNiuPicIds[static_cast<std::size_t>(2 * i + 1)], QStringLiteral("GIF"),
                                f.AnNiu[i]);
    }
    // The dealer's wind by the absolute seat, not the view.
    static const QString kWinds = QStringLiteral("北西南东北西南");
    f.Zhuang.SetCaption(kWinds.mid(table::BitIndex(dealer), 1));
    f.Host.SetVisible(true);
    f.Zhuang.SetVisible(true);
    f.Zhuang.ZOrder(0);
    g.DealerSeat = dealer;
    c.Table.state.WildTile = msg.Data[2];
    c.Table.state.PiZiTile = msg.Data[3];
    g.RoundHeaderArgs[0] = msg.Data[0];
    g.RoundHeaderArgs[1] = msg.Data[1];
    // The running hand counts as a hand of the table, as its start would
    // have counted it: its sheet is archived and listed under its own
    // number, and the next hand's start counts the next one. A header
    // within a hand already counted does not count it again.
    if (!g.HandUnderWay) {
        ++g.RoundNo;
        g.HandUnderWay = -1;
    }
}

void OnSeatSnapshot(Context& c, const protocol::GameCmd& msg)
{
    GameState& g = c.game;
    const protocol::GameFrame& f = c.core.RecvFrame;
    const SeatPlan plan = ReadSeatFrame(c, msg);
    EndHandsDecision(c);
    const int v = plan.view;
    if (v == 0)
        g.UserInfos[0].SnapshotMark = 0;

    g.SideSeatCounts[static_cast<std::size_t>(v)] = f[protocol::frame_byte::B3];
    ++g.GamePhase;
    if (g.GamePhase == 1) {
        // A snapshot takes its images from the wall head afresh, also when
        // an earlier one in the same run took some.
        g.SideCountA = msg.Data[1];
        g.SideCountB = msg.Data[3];
        g.SideCountC = 0;
        g.SnapshotTailTaken = 0;
        g.SnapshotTailStart = c.Table.state.WallTail;
    }
    g.SideCountA = std::max(g.SideCountA, msg.Data[1]);
    g.SideCountB = std::min(g.SideCountB, msg.Data[3]);

    table::SetTileSizes(c.Table, kExposedSize);
    LaySpecials(c, plan);
    LayExposed(c, plan);
    LayConcealed(c, plan);
    // The side seats' tiles overlap: the hand and the special-kong row are
    // stacked as the player's table stacks them.
    table::StackSideHand(c.Table, v);
    table::RestackSideRow(c.Table, v);

    if (g.GamePhase == 4)
        CompleteSnapshot(c);
}

} // namespace dispatch
