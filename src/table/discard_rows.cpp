/*
 * Moves the discard standing in the middle of the table into its discarder's rows at the draw that
 * follows it, or hands a red dragon, green dragon or wild tile to the special-kong code.
 * LayLastDiscard chooses the case. LayIntoRow sizes the image, places it at the seat's
 * next-discard place and moves that place on with AdvanceDiscardPlace, which wraps to a new row
 * after eight tiles. The right-hand seat's row images are also listed in SideTiles so that
 * RecordRightRowTile can restack them.
 */
#include "table/discard_rows.h"

#include "table/failure.h"
#include "table/geometry.h"
#include "table/model.h"
#include "table/special_kongs.h"
#include "table/tiles.h"
#include "table/utilities.h"

#include <algorithm>
#include <cmath>

namespace table {

namespace {

// Under the default rounding mode nearbyint rounds halves to even, so 2.5 becomes 2.
int16_t Round16(double value) { return static_cast<int16_t>(std::nearbyint(value)); }

// Integer division that treats a zero divisor as "never full".
bool RowFull(int distance, int step) { return step != 0 && distance / step == 8; }

// The right-hand seat's rows run upward, so each new tile lies behind the
// tiles below it and each later row in front of the earlier ones.
void StackRightRow(TableModel& m, platform::Image& laid)
{
    // The tile is sent to the back first; the restack then brings the recorded row tiles forward
    // in their own order.
    laid.ZOrder(1);
    RecordRightRowTile(m, m.state.LastDiscardImage);
}

// The view's working tile size becomes the scaled wall tile. The local seat's discard goes behind,
// and the left and top seats' discards come in front.
void LayIntoRow(TableModel& m, int u)
{
    TableState& t = m.state;
    PlayerRecord& p = m.players[static_cast<std::size_t>(u)];
    const TileSize base = kWallTileSize[static_cast<std::size_t>(u)];
    const int16_t w = ScaledX(m, base.w);
    const int16_t h = ScaledY(m, base.h);
    t.TileWidth[static_cast<std::size_t>(u)] = w;
    t.TileHeight[static_cast<std::size_t>(u)] = h;

    platform::Image& laid = m.board.MJ_Image[t.LastDiscardImage];
    laid.Move(p.NextDiscardX, p.NextDiscardY, w, h);
    if (u == 3)
        StackRightRow(m, laid);
    else
        laid.ZOrder(u == 0 ? 1 : 0);
    // The place the tile took is kept in SideDrawTile and SideDrawSlot before the place moves on.
    t.SideDrawTile = p.NextDiscardX;
    t.SideDrawSlot = p.NextDiscardY;

    AdvanceDiscardPlace(m, u, w, h);
    t.DiscardBlinkCount = 3;
}

} // namespace

void RecordRightRowTile(TableModel& m, int image, bool countBeyondRows)
{
    TableState& t = m.state;
    auto& img = m.board.MJ_Image;
    // Room for three rows; a further discard keeps its place at the back.
    if (t.SideTileCount >= 0 && t.SideTileCount < static_cast<int16_t>(t.SideTiles.size())) {
        t.SideTiles[static_cast<std::size_t>(t.SideTileCount)] = static_cast<int16_t>(image);
        ++t.SideTileCount;
    } else if (countBeyondRows && t.SideTileCount >= static_cast<int16_t>(t.SideTiles.size())) {
        ++t.SideTileCount;
    }
    // Only recorded entries are restacked, so a count past the list is clamped to the list's size.
    // A negative count records nothing and raises nothing.
    const int n = std::clamp<int>(t.SideTileCount, 0, static_cast<int>(t.SideTiles.size()));
    auto raise = [&](int from, int to) {
        for (int k = from; k >= to; --k)
            img[t.SideTiles[static_cast<std::size_t>(k)]].ZOrder(0);
    };
    // Each row is raised from its latest tile back to its first, so the first ends in front. With
    // 19 tiles, entries 15 to 8 are raised and then 18 to 16, leaving tile 16 frontmost. The first
    // row is raised only while it is the only row.
    if (n <= 8) {
        raise(n - 1, 0);
    } else if (n <= 16) {
        raise(n - 1, 8);
    } else {
        raise(15, 8);
        raise(n - 1, 16);
    }
}

void AdvanceDiscardPlace(TableModel& m, int u, int w, int h)
{
    PlayerRecord& p = m.players[static_cast<std::size_t>(u)];
    const float sx = m.scaleX;
    const float sy = m.scaleY;
    int16_t& x = p.NextDiscardX;
    int16_t& y = p.NextDiscardY;
    switch (u) {
    // Example at scale 1: from x 358 with w 36, the eighth step reaches 646. 288 / 36 is 8, so x
    // returns to 358 and y rises from 438 by 50 - 18 to 406.
    case 0:
        x = static_cast<int16_t>(x + w);
        if (RowFull(x - p.DiscardRowX, w)) {
            x = p.DiscardRowX;
            y = Round16(y - h + 18.0 * sy);
        }
        break;
    case 1: {
        const int step = Round16(h - 17.0 * sy);
        y = Round16(y + h - 17.0 * sy);
        x = static_cast<int16_t>(x - 5);
        if (RowFull(y - p.DiscardRowY, step)) {
            y = p.DiscardRowY;
            // Each tile of the column moved x 5 to the left, so after eight tiles the +40 restores
            // the column's x. Then w - 5 scaled pixels move the place to the next column on the
            // right.
            x = Round16(x + 40 + w - 5.0 * sx);
        }
        break;
    }
    case 2:
        x = static_cast<int16_t>(x - w);
        if (RowFull(p.DiscardRowX - x, w)) {
            x = p.DiscardRowX;
            y = Round16(y + h - 14.0 * sy);
        }
        break;
    default: {
        const int step = Round16(h - 17.0 * sy);
        y = Round16(y - h + 17.0 * sy);
        x = static_cast<int16_t>(x - 5);
        if (RowFull(p.DiscardRowY - y, step)) {
            y = p.DiscardRowY;
            // As for view 1, +40 undoes the eight 5-pixel shifts, but the next column lies w - 5
            // scaled pixels to the left.
            x = Round16(x + 40 - w + 5.0 * sx);
        }
        break;
    }
    }
}

void LayLastDiscard(TableModel& m, uint8_t seat, uint8_t count)
{
    TableState& t = m.state;
    // PlaceSpecialKongTile sets DrawSkipsDiscardRow nonzero.
    if (t.DrawSkipsDiscardRow != 0 || t.LastDiscardImage < 0)
        return;
    if (count == 1)
        SleepSeconds(m.clock, 0.4f);
    const int u = t.LastDiscardView;
    if (u >= 0 && u <= 3) {
        const int low = t.LastDiscardTile & 0xFF;
        // Only the low byte is compared. A plain discard of the local view is laid into its row
        // only when seat equals view 3's seat bit.
        if (low == kRedDragon || low == kGreenDragon || low == t.WildTile)
            PlaceSpecialKongTile(m, static_cast<uint8_t>(u), t.LastDiscardTile, t.LastDiscardImage);
        else if (u != 0 || seat == m.players[3].SeatBit)
            LayIntoRow(m, u);
    }
    // This runs in every case, even when the view is out of range and nothing was laid.
    m.board.MJ_Image[t.PiZiImage].ZOrder(0);
}

} // namespace table
