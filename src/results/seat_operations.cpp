/*
 * Applies one seat's meld, kong, win or false-win operation to the table view. ApplySeatOperation
 * turns the frame's seat bit into a view (0 is the local player, 1-3 the others) and voices and
 * pictures the move through SpeakOperation. Inside table::RunOrEnd it then moves the tiles:
 * ChowPongOther, KongOf and SpecialKong for melds, and Win and FalseWin for wins. Each seat's
 * PlayerRecord keeps its melds in slots below MeldEnd and its hand as HandCount slots from
 * HandFirst, and each meld branch advances these three together. Every operation ends with the
 * side hand restacked.
 */
#include "results/seat_operations.h"

#include "results/context.h"
#include "protocol/operations.h"
#include "protocol/tile_code.h"
#include "results/result_forms.h"
#include "table/claims.h"
#include "table/failure.h"
#include "table/geometry.h"
#include "table/melds.h"
#include "table/special_kongs.h"
#include "table/tiles.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/pictures.h"
#include "window/sound.h"

#include <stdexcept>

namespace results {

using table::At;
using table::PlayerRecord;
using table::SlotAt;

namespace {

// Name colours of the score window once a seat has won (0x00BBGGRR).
constexpr int32_t kWinnerNameColour = 255;  // red
constexpr int32_t kLoserNameColour = 65280; // green
// The local player's tile size once it has won, in base pixels.
constexpr table::TileSize kWinningTileSize{48, 78};

// The speech picture (SpeakPicIds column) and voice of an operation.
struct Speech {
    // -1 means no picture; loadPicture skips a negative index.
    int picture = -1;
    const char* voice = nullptr;
    bool ownVoice = false; // the local player hears it too
};

// Chooses the picture column and voice from the operation code. A special kong is told apart by
// its third tile and by the table's WildTile. Any other code gets the default Speech: no picture
// and no voice.
Speech SpeechOf(const Context& c, int16_t op, const std::array<int16_t, 3>& tiles)
{
    switch (op) {
    case protocol::OpChow:
        return {0, window::kVoiceChow, false};
    case protocol::OpPong:
        return {1, window::kVoicePong, false};
    case protocol::OpExposedKong:
        return {2, window::kVoiceKong, true};
    case protocol::OpConcealedKong:
        return {3, window::kVoiceKong, true};
    case protocol::OpSpecialKong: {
        // The low nibble is the rank and the next nibble the suit. For example, a tile value of
        // 0x15 gives rank 5 and suit 1, which takes the first branch.
        const int rank = tiles[2] & 15;
        const int suit = (tiles[2] / 16) & 15;
        if (rank == 5 && suit == 1)
            return {4, window::kVoiceRedDragonKong, true};
        if (rank == 6 && suit == 1)
            return {8, window::kVoiceKong, true};
        // This is tested after the two fixed tiles, so those keep their own picture even when
        // WildTile equals one of them.
        if (tiles[2] == c.Table.state.WildTile)
            return {5, window::kVoiceWildKong, true};
        return {6, window::kVoiceKong, true};
    }
    case protocol::OpWin:
        return {7, window::kVoiceWin, false};
    default:
        return {};
    }
}

// Runs a step whose failure only leaves it out.
template <typename Step>
void TryStep(Step&& step)
{
    // Only std::exception is caught; any other exception passes on to the caller.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// For another view this sets up that seat's speech control, the tile-laid sound, and the picture
// and voice. A kong heard by the local player takes the second block only. The final play is not
// wrapped in TryStep, so its failure leaves ApplySeatOperation before any tile moves.
void SpeakOperation(Context& c, int16_t op, int v, const std::array<int16_t, 3>& tiles)
{
    const Speech speech = SpeechOf(c, op, tiles);
    window::MainForm& f = *c.MainForm;
    window::SoundState& sound = c.window.Sound;
    auto voiceName = [&]() -> QString {
        if (!speech.voice)
            return QString();
        // The voice settings come from the UserInfos entry of the acting view, not of the local
        // player.
        const state::UserInfo& u = c.game.UserInfos[static_cast<std::size_t>(v)];
        return window::VoiceFileName(c, {u.Voice1, u.Voice2, u.Sex, u.VoiceKind}, QString::fromLatin1(speech.voice));
    };
    auto loadPicture = [&] {
        if (speech.picture >= 0)
            window::LoadGifResource(c.game.PicIds.SpeakPicIds[static_cast<std::size_t>(v)]
                                                              [static_cast<std::size_t>(speech.picture)],
                                    QStringLiteral("GIF"), f.Speak[v - 1]);
    };
    auto play = [&](const QString& name) {
        // A SoundOn of 0 silences every voice and sets no volume.
        if (sound.SoundOn == 0)
            return;
        window::PlayWave(c, name, 0);
        window::SetWaveVolume(c, 3000);
    };

    QString name;
    if (v >= 1) {
        if (op == protocol::OpFalseWin) {
            // A false win has no picture of its own: the control would show
            // the seat's last claim again.
            f.Speak[v - 1].SetVisible(false);
        } else if (op > 1) {
            f.Speak[v - 1].SetVisible(true);
            f.Speak[v - 1].ZOrder(0);
        }
        TryStep([&] {
            // Only a SoundOn of -1 also plays the tile-laid sound, before the voice.
            if (sound.SoundOn == -1)
                window::PlayWave(c, sound.SoundFiles[window::SoundTileLaid], 0);
        });
        // Chow and pong choose their picture and voice here. Kongs and wins choose theirs in the
        // block below, so at this point they play with an empty name.
        if (op == protocol::OpChow || op == protocol::OpPong) {
            TryStep(loadPicture);
            if (sound.SoundOn != 0)
                name = voiceName();
        }
        TryStep([&] { play(name); });
    }
    if (op > protocol::OpPong) {
        if (op == protocol::OpExposedKong || op == protocol::OpConcealedKong || op == protocol::OpSpecialKong ||
            op == protocol::OpWin) {
            if (v >= 1)
                TryStep(loadPicture);
            // The local view (v == 0) hears only operations whose Speech sets ownVoice, which are
            // the kongs.
            if (sound.SoundOn != 0 && (v >= 1 || speech.ownVoice))
                name = voiceName();
        }
        play(name);
    }
    if (v >= 1) {
        // Records which speech control is now shown and zeroes its tick count.
        c.game.SpeakShown = -1;
        c.game.SpeakTicks = 0;
        c.game.SpeakIndex = static_cast<int16_t>(v - 1);
        // Only the acting seat's control stays visible.
        for (int i = 1; i <= 3; ++i)
            if (i != v)
                f.Speak[i - 1].SetVisible(false);
    }
}

// Where another seat's meld tile in slot s lies, with the view's drawing order.
void PlaceOtherMeldTile(Context& c, int v, int s, platform::Image& img)
{
    // View 2 lays meld tiles leftward in a row one tile width apart. Views 1 and 3 step 5*sx left
    // per slot and (h - 17*sy) down for view 1 or up for view 3. For example, with view 2 and s =
    // 0 the tile goes at HandX - w.
    const PlayerRecord& p = c.game.Players[static_cast<std::size_t>(v)];
    const float sx = c.game.ScaleX;
    const float sy = c.game.ScaleY;
    const float w = c.Table.state.TileWidth[static_cast<std::size_t>(v)];
    const float h = c.Table.state.TileHeight[static_cast<std::size_t>(v)];
    switch (v) {
    case 1:
        img.Move(p.HandX - 5 * sx * (s + 1), p.HandY + (s + 1) * (h - 17 * sy), w, h);
        img.ZOrder(0);
        break;
    case 2:
        img.Move(p.HandX - w * (s + 1), p.HandY, w, h);
        break;
    default:
        img.Move(p.HandX - 10 * sx - 5 * sx * (s + 1), p.HandY - (s + 1) * (h - 17 * sy), w, h);
        img.ZOrder(1);
        break;
    }
}

// Moves two hand tiles and the last discard into a new meld for another view. For example, with
// MeldEnd 2, HandFirst 3 and HandCount 13, slots 3 and 4 go to 0 and 1. The discard image goes to
// slot 2 and slot 5 is copied to slot 16. The hand becomes 11 tiles in slots 6-16, and MeldEnd
// becomes 5.
void ChowPongOther(Context& c, int v, int16_t op, const std::array<int16_t, 3>& tiles)
{
    PlayerRecord& p = c.game.Players[static_cast<std::size_t>(v)];
    auto& images = c.MainForm->MJ_Image;
    const int m = p.MeldEnd;
    const int h = p.HandFirst;
    const int n = p.HandCount;
    // Whole slots are copied, so each meld slot carries its tile's image index.
    SlotAt(p, m - 2) = SlotAt(p, h);
    SlotAt(p, m - 1) = SlotAt(p, h + 1);
    SlotAt(p, m).Image = c.Table.state.LastDiscardImage;
    // Only a pong gives its slots Kind 3 and their tile codes. SpecialKong later searches for
    // exactly these.
    if (op == protocol::OpPong)
        for (int j = 0; j < 3; ++j) {
            SlotAt(p, m - 2 + j).Kind = 3;
            SlotAt(p, m - 2 + j).TileCode = tiles[static_cast<std::size_t>(j)];
        }
    // The third hand tile fills slot h + n, just past the hand's end, so the hand stays contiguous
    // once HandFirst moves up by 3.
    SlotAt(p, h + n) = SlotAt(p, h + 2);
    p.HandCount = static_cast<int16_t>(n - 2);
    p.HandFirst = static_cast<int16_t>(h + 3);
    for (int j = 0; j < 3; ++j) {
        const int s = m - 2 + j;
        const int16_t image = SlotAt(p, s).Image;
        table::ShowTileImage(c.Table, image, table::TilePicIndex(v, tiles[static_cast<std::size_t>(j)]));
        PlaceOtherMeldTile(c, v, s, images[image]);
    }
    p.MeldEnd = static_cast<int16_t>(m + 3);

    // The hand's last tile closes up to the rest of the hand.
    const int k = p.HandFirst + p.HandCount - 1;
    platform::Image& lastTile = images[SlotAt(p, k).Image];
    const float sx = c.game.ScaleX;
    if (v == 2) {
        // View 2 places the tile 1.3 tile widths beyond slot k. The other views place it 5*sx left
        // of the tile before it, offset by 0.65 tile width: down for view 1, up for view 3.
        lastTile.Move(p.HandX - c.Table.state.TileWidth[2] * (k + 1.3f), lastTile.Top);
    } else {
        const platform::Image& before = images[SlotAt(p, k - 1).Image];
        const float dy = 0.65f * c.Table.state.TileWidth[static_cast<std::size_t>(v)];
        lastTile.Move(before.Left - 5 * sx, v == 1 ? before.Top + dy : before.Top - dy);
    }
}

// Another view's hand gives three tiles to meld slots m, m-1, m-2, in that reverse order. An
// exposed kong's fourth tile is the last discard. A concealed kong takes its fourth tile from the
// hand's last slot and records it in the ConcealedKong arrays. The local view leaves the slot work
// to table::ApplyExposedKong or ApplyConcealedKong.
void KongOf(Context& c, int v, int16_t op, std::array<int16_t, 3>& tiles)
{
    table::TableState& t = c.Table.state;
    GameState& g = c.game;
    PlayerRecord& p = g.Players[static_cast<std::size_t>(v)];
    auto& images = c.MainForm->MJ_Image;
    const bool concealed = op == protocol::OpConcealedKong;
    // Both draw flags are set before the local view's early return, so every kong sets them.
    t.DrawFromHead = 0;
    t.DrawSkipsDiscardRow = -1;
    const int m = p.MeldEnd;
    if (v != 0) {
        const int h = p.HandFirst;
        const int n = p.HandCount;
        SlotAt(p, m) = SlotAt(p, h);
        SlotAt(p, m - 1) = SlotAt(p, h + 1);
        SlotAt(p, m - 2) = SlotAt(p, h + 2);
        if (concealed) {
            t.LastDiscardImage = SlotAt(p, h + n - 1).Image;
            // The kong is recorded at index ConcealedKongCount, and the count grows only after all
            // three entries are written.
            const int k = g.ConcealedKongCount;
            At(g.ConcealedKongImages, k, "concealed kong") = t.LastDiscardImage;
            At(g.ConcealedKongTiles, k, "concealed kong") = tiles[2];
            At(g.ConcealedKongViews, k, "concealed kong") = static_cast<uint8_t>(v);
            ++g.ConcealedKongCount;
        }
        images[t.LastDiscardImage].ZOrder(0);
        p.HandCount = static_cast<int16_t>(n - 3);
        p.HandFirst = static_cast<int16_t>(h + 3);
    }
    const float w = t.TileWidth[static_cast<std::size_t>(v)];
    const float h = t.TileHeight[static_cast<std::size_t>(v)];
    // Each of the three meld images takes this view's tile size and keeps its position.
    for (int s = m - 2; s <= m; ++s) {
        platform::Image& img = images[SlotAt(p, s).Image];
        img.Move(img.Left, img.Top, w, h);
    }
    if (v == 0) {
        const int slot = t.KongCandidates[0];
        if (concealed)
            table::ApplyConcealedKong(c.Table, slot, tiles);
        else
            table::ApplyExposedKong(c.Table, slot, tiles);
        // A concealed kong takes four tiles from the local hand, an exposed one three. Other views
        // take the fourth concealed tile further down.
        p.HandCount = static_cast<int16_t>(p.HandCount - (concealed ? 4 : 3));
        p.HandFirst = static_cast<int16_t>(p.HandFirst + 3);
        p.MeldEnd = static_cast<int16_t>(p.MeldEnd + 3);
        return;
    }
    platform::Image& fourth = images[t.LastDiscardImage];
    fourth.Move(fourth.Left, fourth.Top, w, h);
    // This is the view's back picture, used for all four tiles of a concealed kong. Exposed kongs
    // show their faces.
    const int back = 36 * v + table::kFaceDownBack;
    for (int j = 0; j < 3; ++j) {
        const int s = m - 2 + j;
        const int16_t image = SlotAt(p, s).Image;
        PlaceOtherMeldTile(c, v, s, images[image]);
        table::ShowTileImage(c.Table, image, concealed ? back : table::TilePicIndex(v, tiles[static_cast<std::size_t>(j)]));
    }
    const platform::Image& middle = images[SlotAt(p, m - 1).Image];
    const float sy = c.game.ScaleY;
    // The fourth tile sits 18*sy above the middle meld tile. For view 2 it is measured from HandY.
    fourth.Move(middle.Left, v == 2 ? p.HandY - 18 * sy : middle.Top - 18 * sy);
    if (v != 2)
        fourth.ZOrder(0);
    table::ShowTileImage(c.Table, t.LastDiscardImage, concealed ? back : table::TilePicIndex(v, tiles[2]));
    // A concealed kong's fourth tile came from the hand, so the hand loses a fourth tile.
    if (concealed)
        --p.HandCount;
    p.MeldEnd = static_cast<int16_t>(m + 3);
}

// Another view moves its last hand tile into slot MeldEnd - 2, hidden, and records it as the last
// discard. The local view leaves this to table::ApplySpecialKong. MeldEnd is not advanced for
// either. When table::LayKongSlotTile does not lay the tile, it is placed over the middle of a
// pong of the same tile.
void SpecialKong(Context& c, int v, const std::array<int16_t, 3>& tiles)
{
    table::TableState& t = c.Table.state;
    PlayerRecord& p = c.game.Players[static_cast<std::size_t>(v)];
    auto& images = c.MainForm->MJ_Image;
    const int16_t tile = tiles[2];
    t.DrawFromHead = 0;
    t.DrawSkipsDiscardRow = -1;
    const int kongSlot = p.MeldEnd - 2;
    if (v > 0) {
        SlotAt(p, kongSlot) = SlotAt(p, p.HandFirst + p.HandCount - 1);
        const int16_t image = SlotAt(p, kongSlot).Image;
        images[image].SetVisible(false);
        t.LastDiscardImage = image;
        t.LastDiscardTile = tile;
        --p.HandCount;
    }
    platform::Image& kong = images[SlotAt(p, kongSlot).Image];
    kong.ZOrder(0);
    kong.Move(kong.Left, kong.Top, t.TileWidth[static_cast<std::size_t>(v)], t.TileHeight[static_cast<std::size_t>(v)]);
    if (v == 0) {
        table::ApplySpecialKong(c.Table, t.KongCandidates[0]);
        --p.HandCount;
    }
    // When table::LayKongSlotTile reports the tile laid, nothing below runs. For another view this
    // also leaves the image hidden.
    if (table::LayKongSlotTile(c.Table, v, tile))
        return;
    const int16_t image = SlotAt(p, kongSlot).Image;
    // The fourth tile of one of the seat's pongs.
    const float sx = c.game.ScaleX;
    const float sy = c.game.ScaleY;
    const float h = t.TileHeight[static_cast<std::size_t>(v)];
    platform::Image& img = images[image];
    // Melds start at slot 1 for the local view and slot 2 for the others, in steps of 3. i is the
    // first slot of each meld, and the first match wins.
    for (int i = v == 0 ? 1 : 2; i <= p.MeldEnd - 5; i += 3) {
        const table::TileSlot& meld = SlotAt(p, i);
        if (meld.TileCode != tile || meld.Kind != 3)
            continue;
        switch (v) {
        case 0:
            img.Move(images[SlotAt(p, i + 1).Image].Left, p.HandY - 18 * sy);
            break;
        case 1:
            img.Move(p.HandX - 5 * (i + 2) * sx, p.HandY + (i + 2) * (h - 17 * sy) - 17 * sy);
            break;
        case 2:
            img.Move(p.HandX - (i + 2) * t.TileWidth[2], p.HandY - 18 * sy);
            break;
        default:
            img.Move(images[SlotAt(p, i + 1).Image].Left, p.HandY - (i + 2) * (h - 17 * sy) - 17 * sy);
            break;
        }
        table::ShowTileImage(c.Table, image, table::TilePicIndex(v, tile));
        break;
    }
    // The image hidden at the start is shown again for another view, whether or not a pong
    // matched.
    if (v >= 1)
        img.SetVisible(true);
}

// The first win of the hand: the winner's name stands out on the score
// window, and a local win on a discard lays that discard at the end of the
// local hand. Later wins of the same hand change nothing.
void Win(Context& c, int v)
{
    GameState& g = c.game;
    // WinnerView stays at or above 0 once a hand has a winner, so only the first win gets through.
    if (g.WinnerView >= 0)
        return;
    ScoreForm& score = *c.Score;
    // Every name first takes the loser colour, then the winner's name is recoloured, and all four
    // are redrawn.
    for (int i = 0; i < 4; ++i)
        score.ID[i].ForeColor = kLoserNameColour;
    g.WinnerView = static_cast<int16_t>(v);
    score.ID[v].ForeColor = kWinnerNameColour;
    for (int i = 0; i < 4; ++i)
        score.ID[i].Refresh();
    if (v != 0)
        return;

    table::TableState& t = c.Table.state;
    // The local tiles take the winning size even when no discard needs placing below.
    t.TileWidth[0] = table::ScaledX(c.Table, kWinningTileSize.w);
    t.TileHeight[0] = table::ScaledY(c.Table, kWinningTileSize.h);
    PlayerRecord& p = g.Players[0];
    // A full hand counts 2 more than a multiple of 3. With 14 tiles, 12 % 3 is 0, so the winning
    // tile was drawn. With 13 tiles the remainder is 2, so the discard is laid after the hand.
    if ((p.HandCount - 2) % 3 == 0)
        return; // the winning tile was drawn and is in the hand
    auto& images = c.MainForm->MJ_Image;
    const int16_t lastImage = SlotAt(p, p.HandFirst + p.HandCount - 1).Image;
    // Both image indices and the discard's tile code are checked before indexing. A failure throws
    // out of this step before anything moves.
    table::RequireIndex(lastImage, table::kTileImages, "last hand tile image");
    table::RequireIndex(t.LastDiscardImage, table::kTileImages, "last discard image");
    if (!protocol::IsTileCode(t.LastDiscardTile & 0xFF))
        throw std::invalid_argument("the last discard is no tile");
    platform::Image& discard = images[t.LastDiscardImage];
    // The discard lands one winning-size tile width right of the last hand tile, at the hand's
    // height.
    discard.Move(images[lastImage].Left + t.TileWidth[0], p.HandY, t.TileWidth[0], t.TileHeight[0]);
    table::ShowTileImage(c.Table, t.LastDiscardImage, table::TilePicIndex(0, t.LastDiscardTile & 0xFF));
}

// The local player's false win: the notice, while the table window is in
// its normal state.
void FalseWin(Context& c, int v)
{
    // Only the local view shows the notice, and only while the window is neither minimized nor
    // maximized.
    if (v != 0 || (c.MainForm->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return;
    c.game.ZhahuShown = -1;
    c.frmZhahu->Show();
    c.frmZhahu->SetVisible(true);
}

} // namespace

void ApplySeatOperation(Context& c, int16_t op, uint8_t seat, std::array<int16_t, 3>& tiles)
{
    // Every operation starts from the meld tile size. Win later overrides the local view's size.
    table::SetTileSizes(c.Table, table::kMeldTileSize);
    const int v = table::SeatView(c.game.Players[0].SeatBit, seat);
    SpeakOperation(c, op, v, tiles);

    table::RunOrEnd([&] {
        PlayerRecord& p = c.game.Players[static_cast<std::size_t>(v)];
        // The local seat's move is laid ready as its sender lays it, whoever
        // made it: the meld procedures below read what the sender leaves.
        if (v == 0)
            table::TakeOwnMove(c.Table, op, tiles);
        switch (op) {
        case protocol::OpChow:
        case protocol::OpPong:
            if (v != 0) {
                ChowPongOther(c, v, op, tiles);
                break;
            }
            if (op == protocol::OpChow)
                table::ApplyChiMeld(c.Table, c.Table.state.ChiChoices[0], c.Table.state.ChiChoices[1], tiles);
            else
                table::ApplyPongMeld(c.Table, tiles);
            // After the table procedure, the local hand and meld bounds move just as ChowPongOther
            // moves them for another view.
            p.HandCount = static_cast<int16_t>(p.HandCount - 2);
            p.HandFirst = static_cast<int16_t>(p.HandFirst + 3);
            p.MeldEnd = static_cast<int16_t>(p.MeldEnd + 3);
            break;
        case protocol::OpExposedKong:
        case protocol::OpConcealedKong:
            KongOf(c, v, op, tiles);
            break;
        case protocol::OpSpecialKong:
            SpecialKong(c, v, tiles);
            break;
        case protocol::OpWin:
            Win(c, v);
            break;
        case protocol::OpFalseWin:
            FalseWin(c, v);
            break;
        default:
            break;
        }
        // This runs after every operation, false wins and unknown codes included.
        table::StackSideHand(c.Table, v);
        if (op == protocol::OpSpecialKong)
            table::RestackSideRow(c.Table, v);
    });
}

} // namespace results
