/*
 * Rebuilds a running hand's table for a spectator who joins it: it sorts tile codes, shows the
 * indicator over the wall tail and lays every seat's discards face down. TakeSnapshotImage hands
 * out wall images in order through counters kept in GameState. SideCountC counts every image
 * taken, and SnapshotTailTaken counts those taken from the tail. The head position therefore
 * advances only by the takes that were not from the tail. SnapshotLayWall draws its images through
 * TakeSnapshotImage and stops once SideCountC passes SideCountA.
 */
#include "autoplay/snapshot.h"

#include "autoplay/context.h"
#include "table/discard_rows.h"
#include "table/geometry.h"
#include "table/tiles.h"
#include "table/wall.h"
#include "window/main_form.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace autoplay {

namespace {

// A remainder that is never negative, as the wall ring wraps both ways: PosMod(-1, 136) is 135.
int PosMod(int value, int m) { return ((value % m) + m) % m; }

} // namespace

void SortTiles(int16_t* tiles, uint8_t count)
{
    for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            const int si = table::SuitBits(tiles[i]);
            const int sj = table::SuitBits(tiles[j]);
            // Each pass swaps the larger SuitBits forward, so suits run by falling SuitBits and
            // ranks rise within a suit; a count of 0 or 1 leaves the tiles as they are.
            if (si < sj || (si == sj && table::Rank(tiles[i]) > table::Rank(tiles[j])))
                std::swap(tiles[i], tiles[j]);
        }
}

void ShowSnapshotPiZiTile(Context& c, int16_t& image)
{
    const table::TableState& t = c.Table.state;
    // An image or wall tail outside the ring shows nothing and raises no failure.
    if (image < 0 || image >= table::kTileImages || t.WallTail < 0 || t.WallTail >= table::kTileImages)
        return;
    // The ring has 34 images per side of the wall, so tail image 70 gives side 2.
    const int side = t.WallTail / 34;
    const auto ss = static_cast<std::size_t>(side);
    platform::Image& pizi = c.MainForm->MJ_Image[image];
    const platform::Image& tail = c.MainForm->MJ_Image[t.WallTail];
    const table::TileSize size = table::kWallTileSize[ss];
    // Where the player's table shows it over the tail (table::ShowPiZiTile).
    pizi.Move(tail.Left, tail.Top - table::kStackRaise[ss] * c.game.ScaleY, table::ScaledX(c.Table, size.w),
              table::ScaledY(c.Table, size.h));
    table::ShowTileImage(c.Table, image, table::TilePicIndex(side, t.PiZiTile));
    pizi.ZOrder(0);
    pizi.SetVisible(true);
}

void SnapshotLayWall(Context& c)
{
    GameState& g = c.game;
    table::TableState& t = c.Table.state;
    auto& tiles = c.MainForm->MJ_Image;
    table::SetTileSizes(c.Table, table::kWallTileSize);
    for (int v = 0; v < 4; ++v) {
        table::PlayerRecord& p = g.Players[static_cast<std::size_t>(v)];
        for (int n = 0; n < g.SideSeatCounts[static_cast<std::size_t>(v)]; ++n) {
            // Once the snapshot has taken more images than SideCountA allows, the remaining seats
            // are left unlaid.
            if (g.SideCountC > g.SideCountA)
                return;
            const int image = TakeSnapshotImage(c, true);
            t.LastDiscardImage = static_cast<int16_t>(image);
            // The discard's place and view go together, for whoever takes
            // the last discard up again.
            t.LastDiscardView = static_cast<int16_t>(v);
            platform::Image& tile = tiles[image];
            tile.Move(p.NextDiscardX, p.NextDiscardY, t.TileWidth[static_cast<std::size_t>(v)],
                      t.TileHeight[static_cast<std::size_t>(v)]);
            tile.SetVisible(true);
            tile.ZOrder(0);
            table::ShowTileImage(c.Table, image, 36 * v + table::kFaceDownBack);
            switch (v) {
            case 0: tile.ZOrder(1); break;
            case 3:
                tile.ZOrder(1);
                table::RecordRightRowTile(c.Table, image);
                break;
            default: tile.ZOrder(0); break;
            }
            // The place before the advance is kept, so that a claim on this discard can give the
            // place back.
            t.SideDrawTile = p.NextDiscardX;
            t.SideDrawSlot = p.NextDiscardY;
            table::AdvanceDiscardPlace(c.Table, v, c.Table.state.TileWidth[static_cast<std::size_t>(v)], c.Table.state.TileHeight[static_cast<std::size_t>(v)]);
        }
    }
}

int SnapshotTailDraws(const GameState& g)
{
    // Example: SideCountB 130 and SideCountA 50 give 5 draws; a SideCountB above 135 gives 0.
    return std::clamp(135 - g.SideCountB, 0, std::max<int>(g.SideCountA, 0));
}

int16_t TakeSnapshotImage(Context& c, bool fromTail)
{
    GameState& g = c.game;
    const table::TableState& t = c.Table.state;
    int image = 0;
    if (fromTail && g.SnapshotTailTaken < SnapshotTailDraws(g)) {
        image = PosMod(g.SnapshotTailStart, table::kTileImages);
        // The tail is walked again from its start for each call, stepping once per tail place
        // already taken.
        for (int k = 0; k < g.SnapshotTailTaken; ++k)
            image = table::NextWallTail(static_cast<int16_t>(image));
        ++g.SnapshotTailTaken;
    } else {
        // Example: WallHead 10, SideCountC 7 and 2 tail takes give image 15.
        image = PosMod(t.WallHead + g.SideCountC - g.SnapshotTailTaken, table::kTileImages);
    }
    ++g.SideCountC;
    return static_cast<int16_t>(image);
}

} // namespace autoplay
