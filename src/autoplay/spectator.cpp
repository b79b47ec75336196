#include "autoplay/spectator.h"

#include "autoplay/context.h"
#include "core/core_state.h"
#include "core/scheduler.h"
#include "protocol/operations.h"
#include "protocol/tile_code.h"
#include "results/result_forms.h"
#include "table/discard_rows.h"
#include "table/failure.h"
#include "table/geometry.h"
#include "table/indicator.h"
#include "table/special_kongs.h"
#include "table/tiles.h"
#include "table/wall.h"
#include "window/main_form.h"
#include "window/pictures.h"
#include "window/sound.h"

#include <cmath>
#include <string>

namespace autoplay {

using table::At;
using table::PlayerRecord;
using table::SlotAt;
using table::TileSlot;

namespace {

// Tile sizes of the spectator's table, in base pixels by view.
constexpr table::ViewSizes kWatchMeldSize{{{45, 56}, {45, 35}, {34, 40}, {45, 35}}};
// What a discard leaves in the working sizes once it is laid.
constexpr table::ViewSizes kAfterDiscardSize = table::kHandTileSize;

constexpr int kSlots = 18;
constexpr int kRowTiles = 4; // tiles one special-kong column holds

// Name colours of the score window once a seat has won (0x00BBGGRR).
constexpr int32_t kWinnerNameColour = 0xFF;
constexpr int32_t kLoserNameColour = 0xFF00;

// Seconds the table stands still for an enlarged discard and under a
// speech picture.
constexpr float kDiscardPause = 1.0f;
constexpr float kSpeechPause = 2.0f;

[[noreturn]] void Fail(const std::string& what) { throw table::TableFailure(what); }

void Require(bool condition, const char* what)
{
    if (!condition)
        Fail(what);
}

int ViewOf(const Context& c, uint8_t seat)
{
    if (seat != 1 && seat != 2 && seat != 4 && seat != 8)
        Fail("seat byte " + std::to_string(seat) + " names no seat");
    return table::SeatView(c.game.Players[0].SeatBit, seat);
}

void RequireSeenTile(int tile, const char* what)
{
    if (!protocol::IsTileCode(tile & 0xFF))
        Fail(std::string(what) + ": no tile " + std::to_string(tile));
}

platform::Image& Img(Context& c, int image)
{
    table::RequireIndex(image, table::kTileImages, "tile image");
    return c.MainForm->MJ_Image[image];
}

// The image a slot holds, which must be one of the 136.
int ImageOf(const TileSlot& slot)
{
    table::RequireIndex(slot.Image, table::kTileImages, "tile image of a slot");
    return slot.Image;
}

void RequireSlots(int first, int last, const char* what)
{
    if (first < 0 || last >= kSlots || first > last + 1)
        Fail(std::string(what) + ": slots " + std::to_string(first) + "-" + std::to_string(last) + " outside 0-17");
}


int FacePicture(int view, int tile) { return table::TilePicIndex(view, tile & 0xFF); }
int FaceDownPicture(int view) { return 36 * view + table::kFaceDownBack; }
int StandingBack(int view) { return 36 * view + table::kStandingBack; }

void PlayVoice(Context& c, int view, const QString& code)
{
    window::SoundState& sound = c.window.Sound;
    if (sound.SoundOn == 0 || code.isEmpty())
        return;
    try {
        const state::UserInfo& u = c.game.UserInfos[static_cast<std::size_t>(view)];
        window::PlayWave(c, window::VoiceFileName(c, {u.Voice1, u.Voice2, u.Sex, u.VoiceKind}, code), 0);
        window::SetWaveVolume(c, 3000);
    } catch (const std::exception&) {
        // A voice that cannot be played is left out.
    }
}

// ---- discards --------------------------------------------------------------

// The right seat's rows count their tiles (SideTiles records the first 24;
// later ones are counted without a record); a claim of its last discard
// takes one off again. A count below 0 is refused.
void RequireRightRowCount(const table::TableState& t, int change)
{
    const int n = t.SideTileCount + change;
    if (t.SideTileCount < 0 || n < 0)
        Fail("the right seat's discard rows would hold " + std::to_string(n) + " tiles");
}

// ---- draws -----------------------------------------------------------------

// Places a standing back of `view` for hand slot `pos`; `q` is the slot
// count the right seat steps by.
void LayHandTile(Context& c, int view, int image, int pos, int q, float extra)
{
    const table::TableState& t = c.Table.state;
    const PlayerRecord& p = c.game.Players[static_cast<std::size_t>(view)];
    const float sx = c.game.ScaleX;
    const auto sv = static_cast<std::size_t>(view);
    const float w = t.TileWidth[sv];
    float left = p.HandX, top = p.HandY;
    switch (view) {
    case 0: left = p.HandX + w * pos + extra; break;
    case 1:
        top = p.HandY + w * pos / 2.0f;
        left = p.HandX - 5.0f * sx * pos;
        break;
    case 2: left = p.HandX - w * pos; break;
    default:
        top = p.HandY - w * q / 2.0f;
        left = p.HandX - 5.0f * sx * q;
        break;
    }
    platform::Image& img = Img(c, image);
    img.Move(left, top, t.TileWidth[sv], t.TileHeight[sv]);
    table::ShowTileImage(c.Table, image, StandingBack(view));
    if (view == 1)
        img.ZOrder(0);
    else if (view == 3)
        img.ZOrder(1);
}

// ---- operations ------------------------------------------------------------

struct MeldPlace {
    float left;
    float top;
};

// Where a meld tile of slot `s` lies, with the meld sizes in TileWidth and
// TileHeight: at the player's table's place for it, past the seat's
// special-kong row (three columns), so that no meld lies on a laid red
// dragon, green dragon or wild tile. The watched seat's melds start two
// places further on than another seat's, as the slots of its melds start
// one slot sooner.
MeldPlace MeldPlaceOf(const Context& c, int view, int s)
{
    const table::TableState& t = c.Table.state;
    const PlayerRecord& p = c.game.Players[static_cast<std::size_t>(view)];
    const float sx = c.game.ScaleX;
    const float sy = c.game.ScaleY;
    const float x = p.HandX, y = p.HandY;
    const int place = view == 0 ? s + 2 : s + 1;
    switch (view) {
    case 0: return {x + place * (t.TileWidth[0] - 2 * sx), y};
    case 1: return {x - 5 * sx * place, y + place * (t.TileHeight[1] - 17 * sy)};
    case 2: return {x - place * t.TileWidth[2], y};
    default: return {x - 5 * sx * place - 10 * sx, y - place * (t.TileHeight[3] - 17 * sy)};
    }
}

// A kong's three tiles keep the watched seat's drawing order, so that the
// fourth tile, brought to the front before them, stays on top.
void LayMeldTile(Context& c, int view, int s, int picture, bool kong = false)
{
    const auto sv = static_cast<std::size_t>(view);
    const int image = ImageOf(SlotAt(c.game.Players[sv], s));
    platform::Image& img = Img(c, image);
    const MeldPlace at = MeldPlaceOf(c, view, s);
    img.Move(at.left, at.top, c.Table.state.TileWidth[sv], c.Table.state.TileHeight[sv]);
    if ((view == 0 && !kong) || view == 1)
        img.ZOrder(0);
    else if (view == 3)
        img.ZOrder(1);
    table::ShowTileImage(c.Table, image, picture);
}

// The speech picture (column of SpeakPicIds) and voice of an operation,
// -1 for an operation that has none.
struct Speech {
    int picture = -1;
    const char* voice = nullptr;
};

Speech SpeechOf(const Context& c, int16_t op, int16_t tile)
{
    switch (op) {
    case protocol::OpChow: return {0, window::kVoiceChow};
    case protocol::OpPong: return {1, window::kVoicePong};
    case protocol::OpExposedKong: return {2, window::kVoiceKong};
    case protocol::OpConcealedKong: return {3, window::kVoiceKong};
    case protocol::OpSpecialKong:
        if ((tile & 0xFF) == table::kRedDragon)
            return {4, window::kVoiceRedDragonKong};
        if ((tile & 0xFF) == c.Table.state.WildTile)
            return {5, window::kVoiceWildKong};
        return {6, window::kVoiceKong};
    case protocol::OpWin: return {7, window::kVoiceWin};
    default: return {};
    }
}

// Another seat's speech picture and voice once the snapshot is complete.
// Only an operation with a picture of its own shows one and holds the table
// for two seconds; a pass or a false win goes by without either.
void Speak(Context& c, int16_t op, int view, int16_t tile)
{
    if (view == 0 || !c.game.TableSnapshotDone)
        return;
    const Speech speech = SpeechOf(c, op, tile);
    if (speech.picture < 0)
        return;
    platform::Image& speak = c.MainForm->Speak[view - 1];
    const QString& id =
        c.game.PicIds.SpeakPicIds[static_cast<std::size_t>(view)][static_cast<std::size_t>(speech.picture)];
    if (!window::LoadGifResource(id, QStringLiteral("GIF"), speak))
        return;
    speak.SetVisible(true);
    speak.ZOrder(0);
    PlayVoice(c, view, QString::fromLatin1(speech.voice));
    core::HoldDispatch(c, kSpeechPause);
    c.MainForm->Speak[view - 1].SetVisible(false);
}

// The discarder of a claimed discard gets its place back.
void TakeBackDiscardPlace(Context& c)
{
    table::TableState& t = c.Table.state;
    PlayerRecord& d = At(c.game.Players, t.LastDiscardView, "discarder's view");
    d.NextDiscardX = t.SideDrawTile;
    d.NextDiscardY = t.SideDrawSlot;
    if (t.LastDiscardView == 3)
        --t.SideTileCount;
}

// What a claim on the last discard needs before anything moves.
void RequireClaimableDiscard(const Context& c)
{
    const table::TableState& t = c.Table.state;
    table::RequireIndex(t.LastDiscardImage, table::kTileImages, "claimed discard image");
    table::RequireIndex(t.LastDiscardView, 4, "discarder's view");
    if (t.LastDiscardView == 3)
        RequireRightRowCount(t, -1);
}

void ChowOrPong(Context& c, int16_t op, int view, const std::array<int16_t, 3>& tiles)
{
    table::TableState& t = c.Table.state;
    PlayerRecord& p = c.game.Players[static_cast<std::size_t>(view)];
    const int M = p.MeldEnd, F = p.HandFirst, H = p.HandCount;
    for (int16_t tile : tiles)
        RequireSeenTile(tile, "meld tile");
    Require(H >= 3, "a chow or pong from a hand of fewer than three tiles");
    RequireSlots(M - 2, M, "meld");
    RequireSlots(F, F + H, "hand");
    RequireClaimableDiscard(c);
    for (int k = F; k < F + 3; ++k)
        ImageOf(SlotAt(p, k));

    TakeBackDiscardPlace(c);
    SlotAt(p, M - 2) = SlotAt(p, F);
    SlotAt(p, M - 1) = SlotAt(p, F + 1);
    SlotAt(p, M).Image = t.LastDiscardImage;
    if (op == protocol::OpPong) {
        for (int i = 0; i < 3; ++i) {
            TileSlot& slot = SlotAt(p, M - 2 + i);
            slot.Kind = 3;
            slot.TileCode = tiles[static_cast<std::size_t>(i)];
        }
    }
    SlotAt(p, F + H) = SlotAt(p, F + 2);
    p.HandCount = static_cast<int16_t>(H - 2);
    p.HandFirst = static_cast<int16_t>(F + 3);
    for (int i = 2; i >= 0; --i)
        LayMeldTile(c, view, M - i, FacePicture(view, tiles[static_cast<std::size_t>(2 - i)]));
    p.MeldEnd = static_cast<int16_t>(M + 3);

    // The hand tile that moved to the end of a side hand goes to its slot's
    // place in the hand row, as a draw into that slot would lay it.
    if (view == 0)
        return;
    const int last = p.HandFirst + p.HandCount - 1;
    platform::Image& moved = Img(c, ImageOf(SlotAt(p, last)));
    const float sx = c.game.ScaleX;
    const float handWidth = table::ScaledX(c.Table, table::kDrawnHandTileSize[static_cast<std::size_t>(view)].w);
    switch (view) {
    case 1: moved.Move(p.HandX - 5.0f * sx * last, p.HandY + handWidth * last / 2.0f); break;
    case 2: moved.Move(p.HandX - handWidth * last, moved.Top); break;
    default: moved.Move(p.HandX - 5.0f * sx * (last + 1), p.HandY - handWidth * (last + 1) / 2.0f); break;
    }
}

void ExposedOrConcealedKong(Context& c, int16_t op, int view, const std::array<int16_t, 3>& tiles)
{
    table::TableState& t = c.Table.state;
    PlayerRecord& p = c.game.Players[static_cast<std::size_t>(view)];
    const int M = p.MeldEnd, F = p.HandFirst, H = p.HandCount;
    const bool exposed = op == protocol::OpExposedKong;
    RequireSeenTile(tiles[2], "kong tile");
    if (exposed)
        for (int16_t tile : tiles)
            RequireSeenTile(tile, "kong tile");
    Require(H >= (exposed ? 3 : 4), "a kong from a hand without its tiles");
    RequireSlots(M - 2, M, "meld");
    RequireSlots(F, F + H - 1, "hand");
    for (int k = F; k < F + 3; ++k)
        ImageOf(SlotAt(p, k));
    if (exposed)
        RequireClaimableDiscard(c);
    else
        ImageOf(SlotAt(p, F + H - 1));

    t.DrawFromHead = 0;
    if (exposed)
        TakeBackDiscardPlace(c);
    SlotAt(p, M) = SlotAt(p, F);
    SlotAt(p, M - 1) = SlotAt(p, F + 1);
    SlotAt(p, M - 2) = SlotAt(p, F + 2);
    if (!exposed)
        t.LastDiscardImage = SlotAt(p, F + H - 1).Image;
    const int fourth = t.LastDiscardImage;
    platform::Image& top = Img(c, fourth);
    top.ZOrder(0);
    p.HandCount = static_cast<int16_t>(H - 3);
    p.HandFirst = static_cast<int16_t>(F + 3);

    const auto sv = static_cast<std::size_t>(view);
    for (int i = 2; i >= 0; --i) {
        const int picture = !exposed   ? FaceDownPicture(view)
                            : view == 0 ? FacePicture(0, tiles[2])
                                        : FacePicture(view, tiles[static_cast<std::size_t>(2 - i)]);
        LayMeldTile(c, view, M - i, picture, true);
    }

    // The fourth tile lies on the middle one.
    const float sy = c.game.ScaleY;
    const platform::Image& middle = Img(c, ImageOf(SlotAt(p, M - 1)));
    const float upper = view == 1 || view == 3 ? middle.Top - 18 * sy : p.HandY - 18 * sy;
    top.Move(middle.Left, upper, t.TileWidth[sv], t.TileHeight[sv]);
    if (view == 1 || view == 3)
        top.ZOrder(0);
    table::ShowTileImage(c.Table, fourth,
                         exposed || view == 0 ? FacePicture(view, tiles[2]) : FaceDownPicture(view));
    if (!exposed)
        p.HandCount = static_cast<int16_t>(p.HandCount - 1);
    p.MeldEnd = static_cast<int16_t>(M + 3);
}

bool IsPongOf(const TileSlot& slot, int16_t tile) { return slot.Kind == 3 && (slot.TileCode & 0xFF) == tile; }

// The image of the middle tile of a seat's pong of `tile`, -1 when the seat
// has none. Play lays a meld on slots MeldEnd - 2 to MeldEnd, so its pongs
// start at every third slot from two before the first meld end (slot 1 for
// the watched seat, 2 for the others, or two before the end the snapshot of
// a running hand left) up to MeldEnd - 5, the latest meld's. The snapshot
// lays its melds from the first meld end on, a pong on three successive
// slots and images of the ring; a meld laid in play after them took their
// last two slots, so only a pong's first slot is sure to be its own.
int MiddleOfPong(Context& c, int view, int16_t tile)
{
    PlayerRecord& p = c.game.Players[static_cast<std::size_t>(view)];
    const int fresh = FreshPlayerRecord(view).MeldEnd;
    const int snapshotEnd = p.SnapshotMeldEnd;
    for (int s = (snapshotEnd > 0 ? snapshotEnd : fresh) - 2; s <= p.MeldEnd - 5; s += 3)
        if (IsPongOf(SlotAt(p, s), tile))
            return ImageOf(SlotAt(p, s + 1));
    for (int s = fresh; s <= snapshotEnd - 3; ++s)
        if (IsPongOf(SlotAt(p, s), tile))
            return (ImageOf(SlotAt(p, s)) + 1) % table::kTileImages;
    return -1;
}

void SingleTileKong(Context& c, int view, const std::array<int16_t, 3>& tiles)
{
    table::TableState& t = c.Table.state;
    GameState& g = c.game;
    const auto sv = static_cast<std::size_t>(view);
    PlayerRecord& p = g.Players[sv];
    const int M = p.MeldEnd, F = p.HandFirst, H = p.HandCount;
    const int16_t tile = static_cast<int16_t>(tiles[2] & 0xFF);
    RequireSeenTile(tile, "single-tile kong tile");
    Require(H >= 1, "a single-tile kong from an empty hand");
    RequireSlots(M - 2, M - 2, "single-tile kong");
    RequireSlots(F, F + H - 1, "hand");
    ImageOf(SlotAt(p, F + H - 1));
    if (const auto column = table::ColumnOf(c.Table, tile)) {
        const int16_t laidBefore =
            *column == table::RedColumn ? p.RedLaid : *column == table::GreenColumn ? p.GreenLaid : p.WildLaid;
        if (laidBefore < 0 || laidBefore >= kRowTiles)
            Fail("a fifth tile for a special-kong column");
    }

    t.DrawFromHead = 0;
    SlotAt(p, M - 2) = SlotAt(p, F + H - 1);
    const int image = SlotAt(p, M - 2).Image;
    // As at a player's table, the laid tile is the last one to have left a
    // hand: a win on a tile added to a pong (the kong robbed) takes this
    // tile off the pong and lays it beside the winner's hand.
    t.LastDiscardImage = static_cast<int16_t>(image);
    t.LastDiscardTile = tile;
    platform::Image& img = Img(c, image);
    img.ZOrder(0);
    img.Move(img.Left, img.Top, t.TileWidth[sv], t.TileHeight[sv]);
    p.HandCount = static_cast<int16_t>(H - 1);

    // Red dragons, green dragons and wild tiles go into their columns of the
    // seat's special-kong row, where the player's table lays them.
    if (table::LayKongSlotTile(c.Table, view, tile))
        return;

    // The fourth tile of a pong goes on top of the pong's middle tile.
    const int middle = MiddleOfPong(c, view, tile);
    if (middle >= 0) {
        const platform::Image& on = Img(c, middle);
        const float sy = g.ScaleY;
        img.Move(on.Left, on.Top - (view == 1 || view == 3 ? 17 : 18) * sy);
        table::ShowTileImage(c.Table, image, FacePicture(view, tile));
        return;
    }
    // No pong of that tile: it is neither moved nor given a picture. It keeps
    // the place and picture it had at the end of the hand, at the meld size
    // and in front, for every view alike; the counters are already updated.
}

void MarkWinner(Context& c, int view)
{
    GameState& g = c.game;
    if (g.WinnerView >= 0)
        return;
    results::ScoreForm& score = *c.Score;
    for (int i = 0; i < 4; ++i)
        score.ID[i].ForeColor = kLoserNameColour;
    g.WinnerView = static_cast<int16_t>(view);
    score.ID[view].ForeColor = kWinnerNameColour;
    for (int i = 0; i < 4; ++i)
        score.ID[i].Refresh();
}

// The side seats' hand tiles overlap: they are laid again in slot order.
void RestackSideHand(Context& c, int view)
{
    if (view != 1 && view != 3)
        return;
    PlayerRecord& p = c.game.Players[static_cast<std::size_t>(view)];
    RequireSlots(p.HandFirst, p.HandFirst + p.HandCount - 1, "hand");
    for (int k = p.HandFirst; k < p.HandFirst + p.HandCount; ++k)
        Img(c, ImageOf(SlotAt(p, k))).SetVisible(false);
    for (int k = p.HandFirst; k < p.HandFirst + p.HandCount; ++k) {
        platform::Image& img = Img(c, ImageOf(SlotAt(p, k)));
        img.SetVisible(true);
        img.ZOrder(view == 1 ? 0 : 1);
    }
}

} // namespace

void WatchOnTilesDrawn(Context& c, uint8_t seat, uint8_t count, std::array<int16_t, 4>& data)
{
    table::RunOrEnd([&] {
        GameState& g = c.game;
        table::TableState& t = c.Table.state;
        const int view = ViewOf(c, seat);
        table::SetTileSizes(c.Table, table::kDrawnHandTileSize);
        PlayerRecord& p = g.Players[static_cast<std::size_t>(view)];
        const bool deal = count != 1;
        const bool fromHead = deal || t.DrawFromHead != 0;
        const int laid = view == 0 && deal ? 4 : fromHead ? count : 1;
        int pos = p.HandFirst + p.HandCount;
        Require(p.HandCount >= 0, "a hand of fewer than no tiles");
        RequireSlots(pos, pos + laid - 1, "drawn tiles");
        p.HandCount = static_cast<int16_t>(p.HandCount + count);

        const float gap = view == 0 ? t.TileWidth[0] / 2.0f : 0.0f;
        if (view == 0 && !deal && t.WildTile > 0) {
            // The hand pulled back into line before the new tile stands apart.
            for (int k = p.HandFirst; k < pos; ++k)
                Img(c, ImageOf(SlotAt(p, k))).Move(p.HandX + t.TileWidth[0] * k, p.HandY);
        }
        for (int i = 0; i < laid; ++i) {
            const int image = fromHead ? t.WallHead : t.WallTail;
            table::RequireIndex(image, table::kTileImages, fromHead ? "wall head" : "wall tail");
            TileSlot& slot = SlotAt(p, pos);
            if (view == 0) {
                int16_t& code = data[static_cast<std::size_t>(deal ? i : 3)];
                code = static_cast<int16_t>(code & 0xFF);
                slot.TileCode = code;
                code = static_cast<int16_t>(9 * table::SuitIndex(code) + table::Rank(code) - 1);
            }
            slot.Kind = 1;
            slot.Image = static_cast<int16_t>(image);
            const float extra = view == 0 && !deal && (!fromHead || t.WildTile > 0) ? gap : 0.0f;
            LayHandTile(c, view, image, pos, fromHead ? pos + 1 : pos, extra);
            if (fromHead) {
                t.WallHead = static_cast<int16_t>((t.WallHead + 1) % table::kTileImages);
            } else {
                t.WallTail = table::NextWallTail(t.WallTail);
                table::ShowPiZiTile(c.Table);
            }
            ++pos;
        }
        // The left seat's hand may reach the watched seat's special-kong
        // row: that row stays in front, as at the player's table.
        if (view == 1)
            table::RaiseOwnSpecialKongRow(c.Table);
        t.DrawFromHead = -1;
    });
}

void WatchOnTileDiscarded(Context& c, uint8_t seat, int16_t tile, int16_t)
{
    table::RunOrEnd([&] {
        GameState& g = c.game;
        table::TableState& t = c.Table.state;
        t.LastDiscardTile = tile;
        const int view = ViewOf(c, seat);
        const auto sv = static_cast<std::size_t>(view);
        PlayerRecord& p = g.Players[sv];
        if (p.HandCount < 1) {
            // The seat holds no tile here to discard: nothing is laid, and
            // there is no discard for a claim to take.
            t.LastDiscardView = static_cast<int16_t>(view);
            t.LastDiscardImage = -1;
            return;
        }
        RequireSeenTile(tile, "discarded tile");
        const int last = p.HandFirst + p.HandCount - 1;
        RequireSlots(p.HandFirst, last, "hand");
        const int image = ImageOf(SlotAt(p, last));
        if (view == 3)
            RequireRightRowCount(t, 1);

        PlayVoice(c, view, window::TileVoiceCode(tile));
        t.LastDiscardView = static_cast<int16_t>(view);
        const int16_t w = table::ScaledX(c.Table, table::kWallTileSize[sv].w);
        const int16_t h = table::ScaledY(c.Table, table::kWallTileSize[sv].h);
        t.TileWidth[sv] = w;
        t.TileHeight[sv] = h;
        t.LastDiscardImage = static_cast<int16_t>(image);
        table::ShowTileImage(c.Table, image, FacePicture(view, tile));
        platform::Image& img = Img(c, image);
        const int order = view == 1 || view == 2 ? 0 : 1;

        if (g.TableSnapshotDone) {
            // The discard in large in the middle of the table for a moment.
            const QSize table = c.MainForm->TableSize();
            const float bigW = w * 1.2f, bigH = h * 1.2f;
            img.Move((table.width() - bigW) / 2, (table.height() - bigH) / 2, bigW, bigH);
            img.ZOrder(order);
            const uint32_t ownTable = c.coreCx.core.TableSerial;
            core::HoldDispatch(c, kDiscardPause);
            if (c.coreCx.core.TableSerial != ownTable)
                return; // the table was left during the pause
        }

        t.SideDrawTile = p.NextDiscardX;
        t.SideDrawSlot = p.NextDiscardY;
        p.HandCount = static_cast<int16_t>(p.HandCount - 1);
        if (table::ColumnOf(c.Table, tile & 0xFF)) {
            // A red dragon, green dragon or wild tile let go is a single-tile
            // kong: it goes into the seat's special-kong row, as the player's
            // table lays it at the next draw, and the discard rows keep their
            // place. It stays the last discard, for a claim or a win on it.
            table::LaySpecialDiscard(c.Table, view, tile, static_cast<int16_t>(image));
        } else {
            img.Move(p.NextDiscardX, p.NextDiscardY, w, h);
            img.ZOrder(order);
            if (view == 3)
                table::RecordRightRowTile(c.Table, image, true);
            table::AdvanceDiscardPlace(c.Table, view, w, h);
        }
        t.TileWidth[sv] = table::ScaledX(c.Table, kAfterDiscardSize[sv].w);
        t.TileHeight[sv] = table::ScaledY(c.Table, kAfterDiscardSize[sv].h);
        if (t.PiZiImage >= 0 && t.PiZiImage < table::kTileImages)
            c.MainForm->MJ_Image[t.PiZiImage].ZOrder(0);
    });
}

void WatchOnOperation(Context& c, int16_t op, uint8_t seat, std::array<int16_t, 3>& tiles)
{
    table::SetTileSizes(c.Table, kWatchMeldSize);
    table::RunOrEnd([&] {
        const int view = ViewOf(c, seat);
        const uint32_t ownTable = c.coreCx.core.TableSerial;
        Speak(c, op, view, tiles[2]);
        if (c.coreCx.core.TableSerial != ownTable)
            return; // the table was left while the speech showed
        switch (op) {
        case protocol::OpChow:
        case protocol::OpPong:
            ChowOrPong(c, op, view, tiles);
            break;
        case protocol::OpExposedKong:
        case protocol::OpConcealedKong:
            ExposedOrConcealedKong(c, op, view, tiles);
            break;
        case protocol::OpSpecialKong:
            SingleTileKong(c, view, tiles);
            break;
        case protocol::OpWin:
            MarkWinner(c, view);
            break;
        default:
            break;
        }
        RestackSideHand(c, view);
        if (op == protocol::OpSpecialKong)
            table::RestackSideRow(c.Table, view);
    });
}

} // namespace autoplay
