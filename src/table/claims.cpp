/*
 * Handles the local seat's claims: chow, pong, exposed, concealed and single-tile kongs, win and
 * pass. Each sender first copies the claimed tiles into meld slots MeldEnd - 2 to MeldEnd, then
 * sends the operation through the hooks and sets OpSent to -1. When several chows or kongs are
 * possible, OfferChiChoices and OfferKongChoices show choice pictures on Chi and Gang and restart
 * the countdown at half length instead of sending. HoldsOwnMove and TakeOwnMove check the server's
 * confirmation against what the sender left and, when it differs, find the tiles in the hand by
 * value and lay the meld slots again.
 */
#include "table/claims.h"

#include "protocol/operations.h"
#include "table/failure.h"
#include "table/geometry.h"
#include "table/model.h"
#include "table/melds.h"
#include "table/tiles.h"

#include <algorithm>

namespace table {

namespace {

// Kong candidates past the fifth are still listed in KongCandidates but get no picture.
constexpr int kChoicePictures = 5; // Gang(0) to Gang(4)
constexpr int32_t kGreen = 0x00FF00;

// Picks which sender SendKong calls for a candidate.
enum class KongKind { Special, Exposed, Concealed };

struct KongSearch {
    int count = 0;
    // kinds[i] belongs to KongCandidates[i]; count is how many of both are set.
    std::array<KongKind, 10> kinds{};
};

void SendOperation(TableModel& m, int16_t op, int16_t t1, int16_t t2, int16_t t3)
{
    m.hooks.SendOperation(op, t1, t2, t3);
}

// Puts the large upright face of a tile on a choice picture.
void LoadFace(TableModel& m, platform::Image& control, int code)
{
    // A face index outside the tile pictures leaves the control's picture unchanged.
    const int picture = TilePicIndex(kLargeFaceGroup, code);
    if (picture >= 0 && picture < kTilePictures)
        m.hooks.LoadTilePicture(picture, control);
}

// The decision countdown again, at half length, while choice pictures are up.
void RestartCountdownAtHalf(TableModel& m)
{
    Decision& d = m.decision;
    TableBoard& f = m.board;
    // Integer halving: a CountdownStart of 15 restarts at 7.
    d.Countdown = static_cast<int16_t>(d.CountdownStart / 2);
    m.hooks.RunDecisionCountdown(true);
    ShowClock(f, d.Countdown, ClockColour::Green);
}

// The first local hand slot holding `code`, -1 when none does.
int FirstHandSlot(TableModel& m, int code)
{
    PlayerRecord& p = m.players[0];
    // Compares the whole TileCode, unlike the low-byte searches further down.
    for (int i = p.HandFirst; i < p.HandFirst + p.HandCount; ++i)
        if (SlotAt(p, i).TileCode == code)
            return i;
    return -1;
}

// Lists the kongs the local hand allows in KongCandidates, in the order the
// choice pictures show them; with `pictures` each of the first five gets its
// picture on Gang(k).
KongSearch SearchKongs(TableModel& m, bool pictures)
{
    // Order: red dragon, green dragon, pong upgrades, one exposed kong, concealed kongs, then the
    // wild tile last; a caller sending candidate 0 therefore sends the first of these.
    TableState& t = m.state;
    const int16_t allowed = m.decision.AllowedOps;
    PlayerRecord& p = m.players[0];
    KongSearch found;
    auto add = [&](int slot, KongKind kind, int faceCode) {
        // Once KongCandidates is full further finds are dropped, so count never passes its size.
        if (found.count >= static_cast<int>(t.KongCandidates.size()))
            return;
        if (pictures && found.count < kChoicePictures)
            LoadFace(m, m.board.Gang[found.count], faceCode);
        t.KongCandidates[static_cast<std::size_t>(found.count)] = static_cast<int16_t>(slot);
        found.kinds[static_cast<std::size_t>(found.count)] = kind;
        ++found.count;
    };
    const int last = p.HandFirst + p.HandCount - 1;

    if (allowed & protocol::OpSpecialKong) {
        if (const int red = FirstHandSlot(m, kRedDragon); red >= 0)
            add(red, KongKind::Special, kRedDragon);
        if (const int green = FirstHandSlot(m, kGreenDragon); green >= 0)
            add(green, KongKind::Special, kGreenDragon);
        // Reads meld groups at slots 1, 4, 7 up to MeldEnd - 5; a group of kind 3 (a pong) whose
        // tile is still in the hand allows a single-tile kong.
        for (int k = 1; k <= p.MeldEnd - 5; k += 3) {
            const TileSlot& meld = SlotAt(p, k);
            if (meld.Kind != 3)
                continue;
            if (const int s = FirstHandSlot(m, meld.TileCode); s >= 0)
                add(s, KongKind::Special, meld.TileCode);
        }
    }
    if (allowed & protocol::OpExposedKong)
        for (int i = p.HandFirst; i <= last - 2; ++i) {
            const int16_t code = SlotAt(p, i).TileCode;
            if (code == SlotAt(p, i + 2).TileCode && code == t.LastDiscardTile) {
                add(i, KongKind::Exposed, code);
                break;
            }
        }
    if (allowed & protocol::OpConcealedKong)
        for (int i = p.HandFirst; i <= last - 3; ++i) {
            const int16_t code = SlotAt(p, i).TileCode;
            // Wilds and the two dragons are matched on the low byte and never form a four-tile
            // concealed kong; they are offered as single-tile kongs instead.
            const int low = code & 0xFF;
            if (code == SlotAt(p, i + 3).TileCode && low != t.WildTile && low != kRedDragon && low != kGreenDragon)
                add(i, KongKind::Concealed, code);
        }
    if (allowed & protocol::OpSpecialKong)
        if (const int wild = FirstHandSlot(m, t.WildTile); wild >= 0)
            add(wild, KongKind::Special, t.WildTile);
    return found;
}

void SendKong(TableModel& m, KongKind kind, int slot)
{
    // Each kind goes to its sender, which also copies the meld slots and sends the frame.
    switch (kind) {
    case KongKind::Special:
        SendSpecialKong(m, slot);
        break;
    case KongKind::Exposed:
        SendExposedKong(m, slot);
        break;
    case KongKind::Concealed:
        SendConcealedKong(m, slot);
        break;
    }
}

// What each sender leaves in the meld slots MeldEnd - 2 to MeldEnd for the
// server's confirmation, the frame aside. The confirmation of a move the
// client did not send leaves the same (TakeOwnMove).

// Meld kinds of the slots a sender fills.
constexpr int16_t kChowKind = 2;
constexpr int16_t kPongKind = 3;
constexpr int16_t kExposedKind = 4;
constexpr int16_t kConcealedKind = 5;
constexpr int16_t kSingleKind = 6;

// Three hand slots from `slot` on, copied with the meld's kind (the kongs).
void CopyMeld(TableModel& m, int slot, int16_t kind)
{
    PlayerRecord& p = m.players[0];
    // Copies hand slots slot to slot + 2 into MeldEnd - 2 to MeldEnd; a concealed kong's fourth
    // tile is not copied.
    const int end = p.MeldEnd;
    for (int i = 0; i < 3; ++i) {
        TileSlot& to = SlotAt(p, end - 2 + i);
        to = SlotAt(p, slot + i);
        to.Kind = kind;
    }
}

// Two hand slots and the last discard (the chow and the pong).
void CopyClaim(TableModel& m, int slotA, int slotB, int16_t kind, int16_t discardCode)
{
    PlayerRecord& p = m.players[0];
    const int end = p.MeldEnd;
    TileSlot& a = SlotAt(p, end - 2);
    a = SlotAt(p, slotA);
    a.Kind = kind;
    TileSlot& b = SlotAt(p, end - 1);
    b = SlotAt(p, slotB);
    b.Kind = kind;
    // The last meld slot is built from the discard's code and LastDiscardImage, not from a hand
    // slot.
    SlotAt(p, end) = {kind, discardCode, m.state.LastDiscardImage};
}

// The declared tile of a single-tile kong.
void CopySingle(TableModel& m, int slot)
{
    PlayerRecord& p = m.players[0];
    // Only MeldEnd - 2 is written; the other two meld slots keep what they held.
    TileSlot& kong = SlotAt(p, p.MeldEnd - 2);
    kong = SlotAt(p, slot);
    kong.Kind = kSingleKind;
}

// ---- the seat's own moves as the server confirms them ----------------------

int Low(int code) { return code & 0xFF; }

// Half-open: HandFirst + HandCount is already outside the hand.
bool InHand(const PlayerRecord& p, int slot) { return slot >= p.HandFirst && slot < p.HandFirst + p.HandCount; }

// Whether meld slot `meld` is the sender's copy of hand slot `hand`.
bool CopyOf(PlayerRecord& p, int meld, int hand, int16_t kind)
{
    const TileSlot& m = SlotAt(p, meld);
    const TileSlot& h = SlotAt(p, hand);
    // The image must match as well as the code, so a hand rearranged since sending no longer
    // counts as the sender's copy.
    return m.Kind == kind && m.TileCode == h.TileCode && m.Image == h.Image;
}

// The first hand slot from which `run` slots hold `code`, -1 when none does.
int FirstRun(PlayerRecord& p, int code, int run)
{
    // Compares low bytes; the last start tried is HandFirst + HandCount - run, so a run must fit
    // wholly in the hand.
    for (int i = p.HandFirst; i + run <= p.HandFirst + p.HandCount; ++i) {
        int k = 0;
        while (k < run && Low(SlotAt(p, i + k).TileCode) == code)
            ++k;
        if (k == run)
            return i;
    }
    return -1;
}

// The last hand slot holding `code`, -1 when none does.
int LastInHand(PlayerRecord& p, int code)
{
    // Scans from the high end, so in an arranged hand it finds the last copy of the tile.
    for (int i = p.HandFirst + p.HandCount - 1; i >= p.HandFirst; --i)
        if (Low(SlotAt(p, i).TileCode) == code)
            return i;
    return -1;
}

int CountInHand(PlayerRecord& p, int code)
{
    int n = 0;
    for (int i = p.HandFirst; i < p.HandFirst + p.HandCount; ++i)
        n += Low(SlotAt(p, i).TileCode) == code ? 1 : 0;
    return n;
}

// The code of the tile a kong, pong or single-tile kong confirmation names.
int MoveTile(int16_t op, const std::array<int16_t, 3>& tiles)
{
    // A single-tile kong carries its tile third, as SendSpecialKong sends 0, 0, tile; the others
    // carry it first.
    return Low(op == protocol::OpSpecialKong ? tiles[2] : tiles[0]);
}

// Whether the sender's copies and choice stand for this confirmation: the
// client sent this very move, and its hand is as the sender left it.
bool SenderLeft(TableModel& m, int16_t op, const std::array<int16_t, 3>& tiles)
{
    TableState& t = m.state;
    PlayerRecord& p = m.players[0];
    const int end = p.MeldEnd;
    // Outside 2-17 the meld slots are not checked, and the confirmation is treated as not the
    // sender's.
    if (end < 2 || end > 17)
        return false;
    switch (op) {
    case protocol::OpChow: {
        // Expects the two hand slots of the chow in ChiChoices 0 and 1, lower slot first.
        const int a = t.ChiChoices[0];
        const int b = t.ChiChoices[1];
        if (!InHand(p, a) || !InHand(p, b) || a >= b)
            return false;
        const int codeA = Low(SlotAt(p, a).TileCode);
        const int codeB = Low(SlotAt(p, b).TileCode);
        // The frame may name the two hand tiles in either order.
        const bool sameTiles = (codeA == Low(tiles[0]) && codeB == Low(tiles[1])) ||
                               (codeA == Low(tiles[1]) && codeB == Low(tiles[0]));
        const TileSlot discard{kChowKind, t.LastDiscardTile, t.LastDiscardImage};
        return sameTiles && CopyOf(p, end - 2, a, kChowKind) && CopyOf(p, end - 1, b, kChowKind) &&
               SlotAt(p, end) == discard;
    }
    case protocol::OpPong: {
        const int pair = FindHandPair(m, MoveTile(op, tiles));
        const TileSlot discard{kPongKind, static_cast<int16_t>(MoveTile(op, tiles)), t.LastDiscardImage};
        return pair >= 0 && CopyOf(p, end - 2, pair, kPongKind) && CopyOf(p, end - 1, pair + 1, kPongKind) &&
               SlotAt(p, end) == discard;
    }
    case protocol::OpExposedKong:
    case protocol::OpConcealedKong: {
        // KongCandidates[0] must be the kong's first hand slot, with run equal tiles from there;
        // only the three copied meld slots are compared, even for a four-tile kong.
        const int k = t.KongCandidates[0];
        const int run = TilesTaken(op);
        const int16_t kind = op == protocol::OpExposedKong ? kExposedKind : kConcealedKind;
        if (!InHand(p, k) || !InHand(p, k + run - 1))
            return false;
        for (int i = 0; i < run; ++i)
            if (Low(SlotAt(p, k + i).TileCode) != MoveTile(op, tiles))
                return false;
        for (int i = 0; i < 3; ++i)
            if (!CopyOf(p, end - 2 + i, k + i, kind))
                return false;
        return true;
    }
    case protocol::OpSpecialKong: {
        const int k = t.KongCandidates[0];
        return InHand(p, k) && Low(SlotAt(p, k).TileCode) == MoveTile(op, tiles) &&
               CopyOf(p, end - 2, k, kSingleKind);
    }
    default:
        // Ops that take no tile match by definition.
        return true; // a pass, a win or a false win takes no tile
    }
}

} // namespace

// How many hand tiles a move uses up; 0 for every op that claims no tile, which callers use to
// skip the slot work.
int TilesTaken(int16_t op)
{
    switch (op) {
    case protocol::OpChow:
    case protocol::OpPong:
        return 2;
    case protocol::OpExposedKong:
        return 3;
    case protocol::OpConcealedKong:
        return 4;
    case protocol::OpSpecialKong:
        return 1;
    default:
        return 0;
    }
}

void PutAwayChoices(TableBoard& b)
{
    // Disables as well as hides, so a hidden choice cannot be clicked.
    for (int k = 0; k < b.Chi.Count(); ++k) {
        b.Chi[k].Enabled = false;
        b.Chi[k].SetVisible(false);
    }
    for (int k = 0; k < b.Gang.Count(); ++k) {
        b.Gang[k].Enabled = false;
        b.Gang[k].SetVisible(false);
    }
}

void StopDecisionCountdown(TableModel& m)
{
    m.hooks.RunDecisionCountdown(false);
    // The countdown value goes back to its full length for the next decision.
    m.decision.Countdown = m.decision.CountdownStart;
    m.board.Number.SetVisible(false);
    m.board.Time_Img.SetVisible(false);
}

void ShowClock(TableBoard& b, int seconds, ClockColour colour)
{
    b.Number.SetCaption(QString::number(seconds));
    // Only green sets a colour; any other colour leaves ForeColor as it was.
    if (colour == ClockColour::Green)
        b.Number.ForeColor = kGreen;
    b.Number.SetVisible(true);
    b.Time_Img.SetVisible(true);
    // The number is raised after the clock image, so it stays on top.
    b.Time_Img.ZOrder(0);
    b.Number.ZOrder(0);
}

void SendChi(TableModel& m, int slotA, int slotB)
{
    PlayerRecord& p = m.players[0];
    const int end = p.MeldEnd;
    // The tiles sent are read back from the meld slots just filled, so the frame and the slots
    // always agree.
    CopyClaim(m, slotA, slotB, kChowKind, m.state.LastDiscardTile);
    SendOperation(m, protocol::OpChow, protocol::ClaimTile(SlotAt(p, end - 2).TileCode),
                  protocol::ClaimTile(SlotAt(p, end - 1).TileCode), protocol::ClaimTile(SlotAt(p, end).TileCode));
    // -1 marks the decision answered, so SendPassReply sends nothing more for it.
    m.decision.OpSent = -1;
}

void SendPong(TableModel& m, int tile)
{
    PlayerRecord& p = m.players[0];
    // Only the low byte is matched; with no pair in the hand nothing is copied or sent and OpSent
    // is left alone.
    const int16_t code = static_cast<int16_t>(tile & 0xFF);
    const int pair = FindHandPair(m, code);
    if (pair < 0)
        return;
    CopyClaim(m, pair, pair + 1, kPongKind, code);
    const int16_t sent = protocol::ClaimTile(SlotAt(p, p.MeldEnd - 2).TileCode);
    // The pong sends its tile in all three places.
    SendOperation(m, protocol::OpPong, sent, sent, sent);
    m.decision.OpSent = -1;
}

void SendExposedKong(TableModel& m, int slot)
{
    CopyMeld(m, slot, kExposedKind);
    PlayerRecord& p = m.players[0];
    const int16_t sent = protocol::ClaimTile(SlotAt(p, p.MeldEnd - 2).TileCode);
    SendOperation(m, protocol::OpExposedKong, sent, sent, sent);
    m.decision.OpSent = -1;
}

void SendConcealedKong(TableModel& m, int slot)
{
    CopyMeld(m, slot, kConcealedKind);
    PlayerRecord& p = m.players[0];
    // Read from the hand slot; CopyMeld has just copied the same code to the meld slot.
    const int16_t sent = protocol::ClaimTile(SlotAt(p, slot).TileCode);
    SendOperation(m, protocol::OpConcealedKong, sent, sent, sent);
    m.decision.OpSent = -1;
}

void SendSpecialKong(TableModel& m, int slot)
{
    CopySingle(m, slot);
    PlayerRecord& p = m.players[0];
    // The tile goes third, which is where MoveTile reads it back for this op.
    SendOperation(m, protocol::OpSpecialKong, 0, 0, protocol::ClaimTile(SlotAt(p, p.MeldEnd - 2).TileCode));
    m.decision.OpSent = -1;
}

bool HoldsOwnMove(TableModel& m, int16_t op, const std::array<int16_t, 3>& tiles)
{
    // True when the move takes no tile, when the sender's copies stand, or when the hand still
    // holds the tiles by value within bounds (hand ending by slot 18, MeldEnd 2-17).
    PlayerRecord& p = m.players[0];
    const int taken = TilesTaken(op);
    if (taken == 0 || SenderLeft(m, op, tiles))
        return true;
    if (p.HandFirst < 0 || p.HandCount < taken || p.HandFirst + p.HandCount > 18 || p.MeldEnd < 2 || p.MeldEnd > 17)
        return false;
    if (op == protocol::OpChow) {
        const int a = Low(tiles[0]);
        const int b = Low(tiles[1]);
        // A chow needs two different tiles, each present at least once.
        return a != b && CountInHand(p, a) > 0 && CountInHand(p, b) > 0;
    }
    // For example a concealed kong needs four of its tile and a pong two.
    return CountInHand(p, MoveTile(op, tiles)) >= taken;
}

void TakeOwnMove(TableModel& m, int16_t op, std::array<int16_t, 3>& tiles)
{
    // A chow's first two tiles are shown on its slots lower first, each on
    // the slot holding it.
    auto chowInSlotOrder = [&] {
        PlayerRecord& p = m.players[0];
        // Swaps the frame's first two tiles so tiles[0] matches the tile in ChiChoices[0], the
        // lower slot.
        if (op == protocol::OpChow && Low(SlotAt(p, m.state.ChiChoices[0]).TileCode) != Low(tiles[0]))
            std::swap(tiles[0], tiles[1]);
    };
    if (TilesTaken(op) == 0)
        return;
    // The sender's copies already stand; only the frame's tile order is set to the slots.
    if (SenderLeft(m, op, tiles)) {
        chowInSlotOrder();
        return;
    }
    // The server made this move for the seat (its link was down, or its
    // answer came late), or made another than the one sent: the tiles are
    // found in the hand by value, as the client's own answer would have
    // found them, and laid ready as its sender lays them.
    TableState& t = m.state;
    PlayerRecord& p = m.players[0];
    const int code = MoveTile(op, tiles);
    // The kong button arranges the hand first when a concealed kong is on
    // offer; any move whose tiles do not stand together needs it too.
    auto arrangeFor = [&](int run, bool asTheKongButton) {
        if (asTheKongButton || FirstRun(p, code, run) < 0)
            ArrangeHand(m, 0, p.HandCount);
    };
    // With a concealed kong on offer the hand is always arranged for kongs and single-tile kongs,
    // as the kong button would do.
    const bool kongButton = (m.decision.AllowedOps & protocol::OpConcealedKong) != 0;
    switch (op) {
    case protocol::OpChow: {
        // As the chow button's search: the hand arranged, the last of each
        // tile taken. The frame's tiles follow the slots, lower first.
        ArrangeHand(m, 0, p.HandCount);
        // HoldsOwnMove's checks are what ensure both tiles are found here; the lower slot goes
        // first, as the chow sender expects.
        const int a = LastInHand(p, Low(tiles[0]));
        const int b = LastInHand(p, Low(tiles[1]));
        t.ChiChoices[0] = static_cast<int16_t>(std::min(a, b));
        t.ChiChoices[1] = static_cast<int16_t>(std::max(a, b));
        CopyClaim(m, t.ChiChoices[0], t.ChiChoices[1], kChowKind, t.LastDiscardTile);
        chowInSlotOrder();
        break;
    }
    case protocol::OpPong: {
        // Arranges only when no two of the tile stand together already.
        arrangeFor(2, false);
        const int pair = FindHandPair(m, code);
        CopyClaim(m, pair, pair + 1, kPongKind, static_cast<int16_t>(code));
        break;
    }
    case protocol::OpExposedKong:
    case protocol::OpConcealedKong: {
        const int run = TilesTaken(op);
        arrangeFor(run, kongButton);
        t.KongCandidates[0] = static_cast<int16_t>(FirstRun(p, code, run));
        CopyMeld(m, t.KongCandidates[0], op == protocol::OpExposedKong ? kExposedKind : kConcealedKind);
        break;
    }
    default:
        // Only the single-tile kong reaches here, as TilesTaken leaves no other op past the early
        // return.
        arrangeFor(1, kongButton);
        t.KongCandidates[0] = static_cast<int16_t>(FirstRun(p, code, 1));
        CopySingle(m, t.KongCandidates[0]);
        break;
    }
}

// Does not touch OpSent.
void SendHu(TableModel& m) { SendOperation(m, protocol::OpWin, 0, 0, 0); }

void SendPassReply(TableModel& m)
{
    // A pass goes out only while no answer was sent; either way the decision is then marked
    // answered.
    if (m.decision.OpSent == 0)
        SendOperation(m, protocol::OpPass, 0, 0, 0);
    m.decision.OpSent = -1;
}

void OfferChiChoices(TableModel& m, int tile)
{
    // Arranges the hand, counts the wilds standing at its front, finds the run of tiles in the
    // claimed tile's suit, and lists each possible chow as two slots in ChiChoices.
    TableState& t = m.state;
    PlayerRecord& p = m.players[0];
    TableBoard& f = m.board;
    SetTileSizes(m, kHandTileSize);
    ArrangeHand(m, 0, p.HandCount);

    const int last = p.HandFirst + p.HandCount - 1;
    p.WildInHand = 0;
    for (int i = p.HandFirst; i <= last && SlotAt(p, i).TileCode == t.WildTile; ++i)
        ++p.WildInHand;

    // Suit from bits 4-7, rank from bits 0-3: tile 0x23 is suit 2, rank 3.
    const int suit = (tile / 16) & 0x0F;
    const int r = tile & 0x0F;
    int first = -1;
    for (int i = p.HandFirst + p.WildInHand; i <= last; ++i)
        if (SuitBits(SlotAt(p, i).TileCode) == suit) {
            first = i;
            break;
        }
    int runEnd = -1;
    if (first >= 0) {
        runEnd = first;
        while (runEnd + 1 <= last && SuitBits(SlotAt(p, runEnd + 1).TileCode) == suit)
            ++runEnd;
    }
    // Fewer than two tiles of the suit give no chow; with none, first and runEnd are both -1 and
    // the difference is 0.
    if (runEnd - first <= 0)
        return;

    std::array<int, 16> cnt{};
    for (int i = first; i <= runEnd; ++i)
        ++cnt[static_cast<std::size_t>(SlotAt(p, i).TileCode & 0x0F)];
    std::array<int, 16> pos{};
    // pos[k] counts run tiles of rank 1 to k, so first + pos[k] - 1 is the last slot of rank k:
    // ranks 2, 2, 3 from slot 5 give lastOf(2) 6 and lastOf(3) 7.
    for (int k = 1; k <= 9; ++k)
        pos[static_cast<std::size_t>(k)] = pos[static_cast<std::size_t>(k - 1)] + cnt[static_cast<std::size_t>(k)];
    auto lastOf = [&](int rank) { return static_cast<int16_t>(first + pos[static_cast<std::size_t>(rank)] - 1); };
    auto has = [&](int rank) { return cnt[static_cast<std::size_t>(rank)] > 0; };

    int n = 0;
    auto pair = [&](int lowRank, int highRank) {
        t.ChiChoices[static_cast<std::size_t>(n)] = lastOf(lowRank);
        t.ChiChoices[static_cast<std::size_t>(n + 1)] = lastOf(highRank);
        n += 2;
    };
    // Up to three chows, n ending at 2, 4 or 6: rank 5 with 3, 4, 6 and 7 in hand gives (3,4),
    // (4,6) and (6,7).
    if (r > 2 && has(r - 2) && has(r - 1))
        pair(r - 2, r - 1);
    if (r > 1 && r < 9 && has(r - 1) && has(r + 1))
        pair(r - 1, r + 1);
    if (r < 8 && has(r + 1) && has(r + 2))
        pair(r + 1, r + 2);

    // A single possible chow is sent at once with no pictures.
    if (n == 2) {
        f.Operation[0].SetVisible(false);
        SendChi(m, t.ChiChoices[0], t.ChiChoices[1]);
        return;
    }
    // Operation 0 stays up while the others are hidden and disabled.
    for (int k = 1; k <= 4; ++k) {
        f.Operation[k].SetVisible(false);
        f.Operation[k].Enabled = false;
    }
    for (int k = 0; k < n; ++k) {
        platform::Image& pic = f.Chi[k];
        LoadFace(m, pic, SlotAt(p, t.ChiChoices[static_cast<std::size_t>(k)]).TileCode);
        pic.Height = t.TileHeight[0] * 0.8f;
        pic.Width = t.TileWidth[0] * 0.8f;
        // Two pictures per row (k % 2 picks the column), each chow one row stacked upward from
        // Operation[0].
        pic.Move(f.Operation[1].Left + pic.Width * static_cast<float>(k % 2),
                 f.Operation[0].Top - 0.8f * pic.Height * static_cast<float>(k / 2));
        pic.SetVisible(true);
        pic.ZOrder(0);
        pic.Enabled = true;
    }
    RestartCountdownAtHalf(m);
}

void OfferKongChoices(TableModel& m)
{
    try {
        TableBoard& f = m.board;
        const KongSearch found = SearchKongs(m, true);
        const auto& candidates = m.state.KongCandidates;
        // In turn phase 3 the first candidate is sent without asking; with none nothing happens.
        if (m.decision.TurnPhase == 3) {
            if (found.count > 0)
                SendKong(m, found.kinds[0], candidates[0]);
            return;
        }
        // A single candidate is sent at once; only its button is hidden.
        if (found.count == 1) {
            f.Operation[2].SetVisible(false);
            SendKong(m, found.kinds[0], candidates[0]);
            return;
        }
        // Operation 2 stays up while the pictures are shown.
        for (int k : {0, 1, 3, 4})
            f.Operation[k].SetVisible(false);
        for (int k = 0; k < std::min(found.count, kChoicePictures); ++k) {
            platform::Image& pic = f.Gang[k];
            pic.Height = m.state.TileHeight[0] * 0.8f;
            pic.Width = m.state.TileWidth[0] * 0.8f;
            // One column at Operation[3], stacked upward from Operation[0]'s top.
            pic.Move(f.Operation[3].Left, f.Operation[0].Top - 0.8f * pic.Height * static_cast<float>(k));
            pic.SetVisible(true);
            pic.ZOrder(0);
            pic.Enabled = true;
        }
        RestartCountdownAtHalf(m);
    } catch (const std::exception&) {
        m.hooks.EndClient();
    }
}

bool FindKongCandidates(TableModel& m)
{
    // Lists kong candidates like SearchKongs but without pictures or kinds. It returns true only
    // when the wild tile is the first candidate found and the hand holds fewer than two wilds.
    TableState& t = m.state;
    PlayerRecord& p = m.players[0];
    const int16_t allowed = m.decision.AllowedOps;
    const int last = p.HandFirst + p.HandCount - 1;
    int wilds = 0;
    for (int i = p.HandFirst; i <= last; ++i)
        if (SlotAt(p, i).TileCode == t.WildTile)
            ++wilds;
    // With fewer than six hand tiles it returns false before KongCandidates is touched; the wild
    // count above is already done.
    if (p.HandCount < 6)
        return false;

    int count = 0;
    bool wildFirst = false;
    auto add = [&](int slot) {
        if (count < static_cast<int>(t.KongCandidates.size()))
            t.KongCandidates[static_cast<std::size_t>(count++)] = static_cast<int16_t>(slot);
    };
    if (allowed & protocol::OpSpecialKong) {
        if (const int red = FirstHandSlot(m, kRedDragon); red >= 0)
            add(red);
        // Meld groups here are read at slots 2, 5, 8 up to MeldEnd - 5.
        for (int k = 2; k <= p.MeldEnd - 5; k += 3) {
            const TileSlot& meld = SlotAt(p, k);
            if (meld.Kind != 3)
                continue;
            if (const int s = FirstHandSlot(m, meld.TileCode); s >= 0)
                add(s);
        }
    }
    if (allowed & protocol::OpExposedKong)
        for (int i = p.HandFirst; i <= last - 2; ++i) {
            const int16_t code = SlotAt(p, i).TileCode;
            if (code == SlotAt(p, i + 2).TileCode && code == t.LastDiscardTile) {
                add(i);
                break;
            }
        }
    if (allowed & protocol::OpConcealedKong)
        for (int i = p.HandFirst; i <= last - 3; ++i)
            if (SlotAt(p, i).TileCode == SlotAt(p, i + 3).TileCode)
                add(i);
    if (allowed & protocol::OpSpecialKong)
        if (const int wild = FirstHandSlot(m, t.WildTile); wild >= 0) {
            // True only when no candidate was added before the wild.
            wildFirst = count == 0;
            add(wild);
        }
    return wildFirst && wilds < 2;
}

} // namespace table
