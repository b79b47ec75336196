/*
 * Lays red dragons, green dragons and wild tiles as single-tile kongs into a three-column row at
 * each seat's hand origin. PlaceSpecialKongTile sets the meld tile size and calls
 * LaySpecialDiscard. That puts the image into the seat's kong slot, finds the column through
 * LayKongSlotTile and ColumnOf, and places the tile with LayIntoColumn; the side seats' hands and
 * rows are then restacked. The layout and restack steps share each column's count (RedLaid,
 * GreenLaid, WildLaid) and the seat's laid row: red at 0 to 3, wild at 4 to 7, green at 8 to 11.
 */
#include "table/special_kongs.h"

#include "table/failure.h"
#include "table/geometry.h"
#include "table/model.h"
#include "table/tiles.h"

namespace table {

namespace {

// The own hand tile's width: the local seat's columns stand one hand tile
// less five pixels apart.
constexpr int16_t kOwnHandWidth = 48;

} // namespace

void LayIntoColumn(TableModel& m, int v, SpecialKongColumn column, int16_t image, int16_t tile)
{
    PlayerRecord& p = At(m.players, v, "view");
    RequireIndex(image, kTileImages, "special-kong tile image");
    int16_t& count = column == RedColumn ? p.RedLaid : column == GreenColumn ? p.GreenLaid : p.WildLaid;
    const int n = count;
    // n counts the tiles already in the column, so this stops a fifth; a negative count is refused
    // too.
    if (n < 0 || n > 3)
        throw IndexFault("a fifth tile in a special-kong column");
    const auto sv = static_cast<std::size_t>(v);
    const float sx = m.scaleX;
    const float sy = m.scaleY;
    const float x = p.HandX;
    const float y = p.HandY;
    const int16_t meldW = ScaledX(m, kMeldTileSize[sv].w);
    const int16_t meldH = ScaledY(m, kMeldTileSize[sv].h);
    // The local seat's columns are spaced by its hand tile width and other seats' columns by the
    // meld width. The image is sized to the meld tile in both cases.
    const float w = v == 0 ? ScaledX(m, kOwnHandWidth) : meldW;
    const float h = meldH;
    // Each tile already in the column lifts the next one by 18 scaled pixels.
    const float up = 18.0f * static_cast<float>(n) * sy;
    // Column index 0 red, 1 green, 2 wild: how far the column stands from the first.
    const int col = column == RedColumn ? 0 : column == GreenColumn ? 1 : 2;
    float left = x;
    float top = y - up;
    switch (v) {
    case 0:
        // At scale 1 the local columns start at x 19, 62 and 105, which is 48 - 5 = 43 apart.
        left = x + col * (w - 5 * sx);
        break;
    case 1:
        left = x - 5 * sx * col;
        // The left seat's columns step 5 pixels left and h - 17 scaled pixels down.
        top = y + col * (h - 17 * sy) - up;
        break;
    case 2:
        left = x - col * w;
        break;
    default:
        // The right seat's row starts kRightKongRowLeft scaled pixels left of the hand origin, and
        // its further columns climb.
        left = x - kRightKongRowLeft * sx - 5 * sx * col;
        top = y - col * (h - 17 * sy) - up;
        break;
    }
    platform::Image& img = m.board.MJ_Image[image];
    img.ZOrder(0);
    img.Move(left, top, meldW, meldH);
    // The laid row's order (red, wild, green) differs from the column order (red, green, wild)
    // used for placing.
    const int base = column == RedColumn ? 0 : column == WildColumn ? 4 : 8;
    At(m.laid[sv], base + n, "laid tile") = image;
    ++count;
    ShowTileImage(m, image, TilePicIndex(v, tile));
    // After the face is shown, the left seat's tile is sent behind and the right seat's tile is
    // raised again.
    if (v == 1)
        img.ZOrder(1);
    else if (v == 3)
        img.ZOrder(0);
    img.SetVisible(true);
}

std::optional<SpecialKongColumn> ColumnOf(const TableModel& m, int tile)
{
    if (tile == kRedDragon)
        return RedColumn;
    if (tile == kGreenDragon)
        return GreenColumn;
    if (tile == m.state.WildTile)
        return WildColumn;
    return std::nullopt;
}

bool LayKongSlotTile(TableModel& m, int view, int16_t tile)
{
    const auto column = ColumnOf(m, tile);
    if (!column)
        return false;
    PlayerRecord& p = At(m.players, view, "view");
    // This is a copy of the kong slot, whose Image must already be set; LaySpecialDiscard sets it
    // first.
    const TileSlot kong = SlotAt(p, p.MeldEnd - 2);
    // Only a seat's first red or first green dragon is also kept in slot 0; a wild tile never is.
    if ((*column == RedColumn && p.RedLaid == 0) || (*column == GreenColumn && p.GreenLaid == 0))
        SlotAt(p, 0) = kong;
    LayIntoColumn(m, view, *column, kong.Image, tile);
    return true;
}

void RestackSideRow(TableModel& m, int v)
{
    const PlayerRecord& p = m.players[static_cast<std::size_t>(v)];
    auto& laid = m.laid[static_cast<std::size_t>(v)];
    auto& images = m.board.MJ_Image;
    auto image = [&](int k) -> platform::Image& { return images[At(laid, k, "laid tile")]; };
    // On the left seat the first red goes behind and the other tiles come forward. With MeldEnd of
    // 6 or more, the first wild, then the first green, then the first red are sent back in that
    // order, so red ends hindmost. The green and red steps happen only when those tiles exist.
    if (v == 1) {
        if (p.RedLaid > 0) {
            image(0).ZOrder(1);
            for (int k = 1; k < p.RedLaid; ++k)
                image(k).ZOrder(0);
        }
        for (int k = 0; k < p.GreenLaid; ++k)
            image(8 + k).ZOrder(0);
        if (p.WildLaid > 0) {
            for (int k = 0; k < p.WildLaid; ++k)
                image(4 + k).ZOrder(0);
            if (p.MeldEnd >= 6) {
                image(4).ZOrder(1);
                if (p.GreenLaid >= 1) {
                    image(8).ZOrder(1);
                    if (p.RedLaid >= 1)
                        image(0).ZOrder(1);
                }
            }
        }
    } else if (v == 3) {
        // On the right seat wild, then green, then red come forward, so the red column ends in
        // front; other views are unchanged.
        for (int k = 0; k < p.WildLaid; ++k)
            image(4 + k).ZOrder(0);
        for (int k = 0; k < p.GreenLaid; ++k)
            image(8 + k).ZOrder(0);
        for (int k = 0; k < p.RedLaid; ++k)
            image(k).ZOrder(0);
    }
}

void StackSideHand(TableModel& m, int v)
{
    if (v != 1 && v != 3)
        return;
    PlayerRecord& p = m.players[static_cast<std::size_t>(v)];
    // Tiles are taken in slot order: on the left seat each later tile comes over the earlier one,
    // and on the right seat each later tile is sent behind.
    for (int k = p.HandFirst; k < p.HandFirst + p.HandCount; ++k)
        m.board.MJ_Image[SlotAt(p, k).Image].ZOrder(v == 1 ? 0 : 1);
}

void LaySpecialDiscard(TableModel& m, int view, int16_t tile, int16_t image)
{
    PlayerRecord& p = At(m.players, view, "view");
    RequireIndex(image, kTileImages, "discard image");
    // The kong slot takes the image before LayKongSlotTile copies that slot.
    SlotAt(p, p.MeldEnd - 2).Image = image;
    platform::Image& img = m.board.MJ_Image[image];
    img.ZOrder(0);
    const TileSize meld = kMeldTileSize[static_cast<std::size_t>(view)];
    // The image is resized in place to the meld tile; LayIntoColumn moves it afterwards.
    img.Move(img.Left, img.Top, ScaledX(m, meld.w), ScaledY(m, meld.h));
    // A tile that is not special keeps its place and is shown only for views 1 to 3.
    if (!LayKongSlotTile(m, view, static_cast<int16_t>(tile & 0xFF)) && view >= 1)
        img.SetVisible(true);
    StackSideHand(m, view);
    RestackSideRow(m, view);
}

void PlaceSpecialKongTile(TableModel& m, uint8_t view, int16_t& tile, int16_t& image)
{
    TableState& t = m.state;
    // This makes LayLastDiscard return early at later draws; nothing here clears it.
    t.DrawSkipsDiscardRow = -1;
    SetTileSizes(m, kMeldTileSize);
    At(m.players, view, "view");
    if (view == 0) {
        // The local view's working size is its hand tile, 48 x 78 scaled, not the meld size.
        t.TileWidth[0] = ScaledX(m, kOwnHandWidth);
        t.TileHeight[0] = ScaledY(m, 78);
    }
    LaySpecialDiscard(m, view, tile, image);
    // The discard now lies in the kong row, so no last discard remains to lay.
    t.LastDiscardImage = -1;
}

} // namespace table
