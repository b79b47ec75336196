/*
 * Handles the frames that carry the play of a hand: the deal, discard, draw, turn prompt and
 * operation. Each handler except the deal first calls TurnReset. In watch mode, each handler
 * except the turn prompt passes the frame to the autoplay spectator functions without checks.
 * Otherwise the Require helpers refuse bad tile codes or hand slots before anything changes, and
 * then the table or results code applies the frame. Discards and operations count their tiles
 * through Seen into SeenTileCounts, which is indexed by suit and rank.
 */
#include "dispatch/play_arms.h"
#include "dispatch/frame_fault.h"

#include "dispatch/context.h"
#include "dispatch/arm_helpers.h"
#include "autoplay/spectator.h"
#include "dispatch/frame_checks.h"
#include "protocol/frame.h"
#include "protocol/operations.h"
#include "results/result_forms.h"
#include "results/seat_operations.h"
#include "rewards/prop_round.h"
#include "table/claims.h"
#include "table/discards.h"
#include "table/melds.h"
#include "table/tiles.h"
#include "table/wall.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/pictures.h"
#include "window/sound.h"

#include <cmath>

namespace dispatch {

namespace {

// Byte of the received frame that holds the prompt's countdown seconds.
constexpr int kCountdownByte = protocol::turn_prompt_byte::Countdown;
constexpr int kDealBytes = protocol::deal_byte::Tiles; // rank and suit bit of each dealt tile from here

// Enables the button, loads picture 3*button+1 and marks the button offered with 2. The win case
// of MsgTurnPrompt reads that 2 on buttons 0 to 2.
void Offer(Context& c, int button)
{
    c.MainForm->Operation[button].Enabled = true;
    SetOperationPicture(c, button, 3 * button + 1);
    c.game.OfferedOps[static_cast<std::size_t>(button)] = 2;
}

// The seat's hand slots from HandFirst on must leave room for `more` tiles.
void RequireHandRoom(const table::PlayerRecord& p, int more, const char* what)
{
    // A hand has 18 slots: HandFirst 2, HandCount 13 and more 4 give 19, which is refused.
    Require(p.HandFirst >= 0 && p.HandCount >= 0 && p.HandFirst + p.HandCount + more <= 18, what);
}

// SeatView turns the frame's seat bit into a view index relative to the local seat, so view 0 is
// always Players[0].
table::PlayerRecord& RecordOf(Context& c, uint8_t seat)
{
    return c.game.Players[static_cast<std::size_t>(table::SeatView(c.game.Players[0].SeatBit, seat))];
}

// What a kind-7 frame needs of the table before it is applied.
void CheckOperation(Context& c, int16_t op, uint8_t seat, const std::array<int16_t, 3>& tiles)
{
    const int taken = table::TilesTaken(op);
    // TilesTaken returning 0 ends the check before any tile code is looked at.
    if (taken == 0)
        return; // pass, win, false win and unknown operations move no tile
    // Only the declared tile of a special kong is checked; the other two entries are not required
    // to be tiles.
    if (op == protocol::OpSpecialKong) {
        RequireTile(tiles[2], "declared tile");
    } else {
        for (int16_t tile : tiles)
            RequireTile(tile, "operation tile");
    }

    table::TableState& t = c.Table.state;
    const int v = table::SeatView(c.game.Players[0].SeatBit, seat);
    const table::PlayerRecord& p = c.game.Players[static_cast<std::size_t>(v)];
    const int f = p.HandFirst;
    const int n = p.HandCount;
    // The seat must hold at least as many tiles as the operation takes, inside its 18 slots.
    Require(f >= 0 && n >= taken && f + n <= 18, "the seat's hand does not hold the operation's tiles");
    Require(p.MeldEnd >= 2 && p.MeldEnd <= 17, "the seat has no room for another meld");
    if (op == protocol::OpChow || op == protocol::OpPong || op == protocol::OpExposedKong)
        Require(t.LastDiscardImage >= 0, "a claim with no discard to take");
    // After a chow or pong the hand still has to fit below the last slot, so its end may reach at
    // most 17.
    if (op == protocol::OpChow || op == protocol::OpPong)
        Require(f + n <= 17, "the seat's hand has no room to move on");
    if (op == protocol::OpSpecialKong) {
        const int tile = tiles[2];
        // Only red dragon, green dragon and wild rows are counted; any other tile gives 0 and
        // passes the four-tile limit.
        const int laid = tile == table::kRedDragon ? p.RedLaid
                         : tile == table::kGreenDragon ? p.GreenLaid
                         : tile == t.WildTile ? p.WildLaid
                                              : 0;
        Require(laid >= 0 && laid < 4, "a fifth tile for a single-tile kong row");
    }
    // The local seat's move is found in its hand, whoever made it.
    if (v == 0)
        Require(table::HoldsOwnMove(c.Table, op, tiles), "a move of the seat's tiles its hand does not hold");
}

// Returns a reference so that callers can add to the count in place.
int16_t& Seen(Context& c, int tile)
{
    return c.game.SeenTileCounts[static_cast<std::size_t>(table::SuitIndex(tile))]
                                [static_cast<std::size_t>(table::Rank(tile))];
}

} // namespace

void MsgDeal(Context& c, const protocol::GameCmd& msg)
{
    GameState& g = c.game;
    const protocol::GameFrame& frame = c.core.RecvFrame;
    // The last hand's sheet that still waits on the plug-in's round comes
    // before this hand's tiles.
    if (g.Players[0].HandCount == 0)
        rewards::ResetPropRound(c, kInFrame);

    const int dealt = msg.Data[1];
    RequireRange(dealt, 0, 13, "tiles dealt to each seat");
    // A frame of 13 tiles gives 3.25, rounded to 3 passes. Because dealt is at most 13, passes is
    // at most 3, and the 12 codes are enough.
    const int passes = static_cast<int>(std::nearbyint(dealt / 4.0));
    std::array<int16_t, 12> codes{};
    // Each code takes two bytes, the second times 16 plus the first. For example, bytes 3 then 1
    // give 1*16+3 = 19.
    for (int i = 0; i < 12; ++i)
        codes[static_cast<std::size_t>(i)] =
            static_cast<int16_t>(frame[static_cast<std::size_t>(kDealBytes + 2 * i + 1)] * 16 +
                                 frame[static_cast<std::size_t>(kDealBytes + 2 * i)]);
    // With no pass (dealt 0 to 2) nothing is drawn, so nothing is checked.
    if (!g.WatchMode && passes > 0) {
        for (int i = 0; i < 4 * passes; ++i)
            RequireTile(codes[static_cast<std::size_t>(i)], "dealt tile");
        for (const table::PlayerRecord& p : g.Players)
            RequireHandRoom(p, 4 * passes, "no room in a hand for the deal");
    }

    c.Table.state.DrawSkipsDiscardRow = 0;
    const int own = table::BitIndex(g.Players[0].SeatBit);
    std::array<int16_t, 4> data{};
    for (int pass = 0; pass < passes; ++pass) {
        for (int s = 0; s < 4; ++s)
            data[static_cast<std::size_t>(s)] = codes[static_cast<std::size_t>(4 * pass + s)];
        for (int s = 0; s < 4; ++s) {
            // Seats are dealt starting from the local seat. For example, own 2 gives bit indices
            // 2, 3, 0, 1 for s = 0 to 3.
            const auto seat = static_cast<uint8_t>(table::BitOf(static_cast<int16_t>((own + s) & 3)));
            window::PlayEffect(c, window::SoundTileDrawn);
            if (g.WatchMode)
                autoplay::WatchOnTilesDrawn(c, seat, 4, data);
            else
                table::OnTilesDrawn(c.Table, seat, 4, data);
        }
    }
}

void MsgDiscard(Context& c, const protocol::GameCmd& msg)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    TurnReset(c);
    // The impeach button appears at the first discard after the hand start has offered it.
    if (!f.cmdImpeach.Visible && g.ImpeachOffered) {
        f.cmdImpeach.SetVisible(true);
        f.cmdImpeach.Enabled = true;
    }
    window::PlayEffect(c, window::SoundTileLaid);
    if (g.ZhahuShown) {
        c.frmZhahu.HideIfMade();
        g.ZhahuShown = 0;
    }
    // Only the low nibble of Seat names the seat.
    const uint8_t seat = msg.Seat & 0x0F;
    if (g.WatchMode) {
        autoplay::WatchOnTileDiscarded(c, seat, msg.Data[3], c.Table.state.LastDiscardImage);
        return;
    }
    const int16_t tile = msg.Data[3];
    // The checks below run only outside watch mode, because the spectator path has already
    // returned.
    RequireTile(tile, "discarded tile");
    const table::PlayerRecord& p = RecordOf(c, seat);
    RequireHandRoom(p, 0, "a discard from a seat whose hand lies outside its slots");
    // The address comparison picks out the local record; only other seats must still hold a tile
    // to discard.
    if (&p != &g.Players[0])
        Require(p.HandCount >= 1, "a discard from a seat with an empty hand");

    table::OnTileDiscarded(c.Table, seat, tile, c.Table.state.LastDiscardImage, msg.Data[1]);
    // The discarded tile is counted as seen only after the table has taken it.
    ++Seen(c, tile);
}

void MsgDraw(Context& c, const protocol::GameCmd& msg)
{
    TurnReset(c);
    c.Table.state.LastDrawnImage = -1;
    // The data is copied because the table call takes a mutable array while msg is const.
    std::array<int16_t, 4> data = msg.Data;
    if (c.game.WatchMode) {
        autoplay::WatchOnTilesDrawn(c, msg.Seat, 1, data);
        return;
    }
    const table::PlayerRecord& p = RecordOf(c, msg.Seat);
    RequireHandRoom(p, 1, "no room in the hand for a drawn tile");
    // Only a draw into the local hand must carry a valid tile code.
    if (&p == &c.game.Players[0])
        RequireTile(msg.Data[3], "drawn tile");
    table::OnTilesDrawn(c.Table, msg.Seat, 1, data);
}

void MsgTurnPrompt(Context& c, const protocol::GameCmd& msg)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    TurnReset(c);
    const int seconds = c.core.RecvFrame[kCountdownByte];
    const float sx = g.ScaleX;
    const float sy = g.ScaleY;

    // The prompt is for the local player when the low nibbles of the two seat bits agree.
    if (((msg.Seat ^ g.Players[0].SeatBit) & 0x0F) == 0) {
        // The player's first decision of the hand: the last hand's score
        // window gives way, and a sheet still due is not shown over the hand.
        // The score button opens it again.
        if (c.results.ScoreGivesWayAtOwnTurn) {
            c.results.ScoreGivesWayAtOwnTurn = false;
            c.Score.HideIfMade();
            c.results.ScorePending = 0;
        }
        c.core.TurnStamp = msg.B3;
        // Each set bit of the low byte offers one button: pass is button 4, chow 0, pong 1, any
        // kong 2 and win 3.
        const int mask = msg.Data[0] & 0xFF;
        g.OpSent = 0;
        g.TurnPhase = 0;
        g.OfferedOps.fill(0);
        for (int bit = 0; bit < 8; ++bit) {
            if (!(mask & (1 << bit)))
                continue;
            switch (1 << bit) {
            case protocol::OpPass:
                Offer(c, 4);
                break;
            case protocol::OpChow:
                Offer(c, 0);
                break;
            case protocol::OpPong:
                Offer(c, 1);
                break;
            case protocol::OpExposedKong:
            case protocol::OpConcealedKong:
            case protocol::OpSpecialKong:
                Offer(c, 2);
                // Any kind of kong keeps the whole operation mask in AllowedOps.
                g.AllowedOps = msg.Data[0];
                break;
            case protocol::OpWin:
                Offer(c, 3);
                g.ChoiceState = 0;
                g.ZhahuShown = 0;
                c.frmZhahu.HideIfMade();
                if (msg.Data[1] & 1) {
                    g.ZhahuShown = -1;
                    // The check sees only buttons offered by lower bits earlier in this loop. With
                    // bit 0 of Data[1] set, ChoiceState is 3 if a chow, pong or kong is also
                    // offered and 2 if not; without the bit it is 1.
                    const bool other = g.OfferedOps[0] == 2 || g.OfferedOps[1] == 2 || g.OfferedOps[2] == 2;
                    g.ChoiceState = other ? 3 : 2;
                } else {
                    g.ChoiceState = 1;
                }
                break;
            default:
                break;
            }
        }
        for (int k = 0; k < 5; ++k) {
            f.Operation[k].SetVisible(true);
            f.Operation[k].ZOrder(0);
        }
        // A hand of 14, 11, 8, 5 or 2 tiles must discard next. A hand of 0 gives -2 % 3 = -2, so
        // no discard is marked.
        if ((g.Players[0].HandCount - 2) % 3 == 0)
            c.Table.state.DiscardDue = -1;
        // When F1 is minimized the countdown is 1. Otherwise a prompt of 0 or 1 seconds becomes 8,
        // and 15 stays 15.
        g.Countdown = static_cast<int16_t>(g.F1Minimized ? 1 : (seconds < 2 ? 8 : seconds));
        g.CountdownKindFlag = -1;
        f.Time_Img.Move(f.Imgwealth.Left, f.Imgwealth.Top + 200 * sy);
    } else {
        const int v = table::SeatView(g.Players[0].SeatBit, msg.Seat & 0x0F);
        g.Countdown = static_cast<int16_t>(g.F1Minimized ? 1 : seconds);
        g.CountdownKindFlag = 0;
        // For view 0 the clock image stays where it already is.
        switch (v) {
        case 1:
            f.Time_Img.Move(f.Host.Left, f.Host.Top + f.Host.Height + 20 * sy);
            break;
        case 2:
            f.Time_Img.Move(f.Tou[2].Left - 20 * sx, f.Host.Top - 40 * sy);
            break;
        case 3:
            f.Time_Img.Move(f.Quoxa.Left, f.Quoxa.Top + f.Quoxa.Height);
            break;
        default:
            break;
        }
    }
    // The number is placed relative to the clock image, scaled like the rest of the form.
    f.Number.Move(f.Time_Img.Left + 48 * sx, f.Time_Img.Top + 5 * sy);
    table::ShowClock(f, g.Countdown, table::ClockColour::Green);
    c.core.SchedDecision.Start();
}

void MsgOperation(Context& c, const protocol::GameCmd& msg)
{
    TurnReset(c);
    c.Table.state.LastDrawnImage = -1;
    std::array<int16_t, 3> tiles{msg.Data[1], msg.Data[2], msg.Data[3]};
    const int16_t op = msg.Data[0];
    if (c.game.WatchMode) {
        autoplay::WatchOnOperation(c, op, msg.Seat, tiles);
        return;
    }
    // CheckOperation throws before any count or table change, so a refused frame leaves everything
    // as it was.
    CheckOperation(c, op, msg.Seat, tiles);
    switch (op) {
    case protocol::OpChow:
    // The claimed discard was already counted when it was laid, so only the two tiles from the
    // hand are added.
    case protocol::OpPong:
        ++Seen(c, tiles[0]);
        ++Seen(c, tiles[1]);
        break;
    case protocol::OpExposedKong:
        // An exposed kong adds the three tiles from the hand to the discard counted earlier. A
        // concealed kong adds nothing.
        Seen(c, tiles[2]) = static_cast<int16_t>(Seen(c, tiles[2]) + 3);
        break;
    case protocol::OpSpecialKong:
        ++Seen(c, tiles[2]);
        break;
    default:
        break;
    }
    results::ApplySeatOperation(c, op, msg.Seat, tiles);
}

} // namespace dispatch
