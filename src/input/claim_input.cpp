/*
 * Turns the local player's clicks on the claim buttons (chow, pong, kong, win, pass), on the chow
 * and kong choice buttons and on hand tiles into messages to the server. Operation_Click answers
 * an offer and may open the chow or kong choices; Chi_Click and Gang_Click then send the chosen
 * claim. DiscardHandTile sends a discard and moves the tile pictures at once. g.TurnPhase is 2
 * while a click is handled and 1 after an answer; Operation_Click and the right-click pass act
 * only at 0. WireClaimInput binds the buttons and wraps each handler in RunInputHandler.
 */
#include "input/claim_input.h"

#include "input/context.h"
#include "chat/huifu_form.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "core/messages.h"
#include "platform/process.h"
#include "protocol/kinds.h"
#include "protocol/operations.h"
#include "table/claims.h"
#include "table/failure.h"
#include "table/geometry.h"
#include "table/tiles.h"
#include "results/result_forms.h"
#include "input/input.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/pictures.h"
#include "window/sound.h"
#include "platform/log_text.h"

#include <algorithm>

namespace input {

namespace {

using table::SlotAt;

void HideButtons(Context& c, std::initializer_list<int> buttons)
{
    for (int k : buttons)
        c.MainForm->Operation[k].SetVisible(false);
}

void HideZhahu(Context& c)
{
    if (!c.game.ZhahuShown)
        return;
    c.frmZhahu.HideIfMade();
    c.game.ZhahuShown = 0;
}

// The false-win notice, shown only while the table window is in its normal
// state.
void ShowZhahu(Context& c)
{
    // A minimised or maximised window shows nothing and leaves ZhahuShown as it was.
    if (c.MainForm->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    c.game.ZhahuShown = -1;
    c.frmZhahu->Show();
}

// The local player's claim voice.
void PlayOwnVoice(Context& c, const char* code)
{
    // Only a SoundOn of -1 plays. The file name is built from view 0's voice fields, with code
    // naming the claim, and the volume is set after the wave is started.
    if (c.window.Sound.SoundOn != -1)
        return;
    const state::UserInfo& u = c.game.UserInfos[0];
    window::PlayWave(c, window::VoiceFileName(c, {u.Voice1, u.Voice2, u.Sex, u.VoiceKind}, QString::fromLatin1(code)), 0);
    window::SetWaveVolume(c, 3000);
}

void SetOwnTileSize(Context& c, table::TileSize size)
{
    c.Table.state.TileWidth[0] = table::ScaledX(c.Table, size.w);
    c.Table.state.TileHeight[0] = table::ScaledY(c.Table, size.h);
}

// A hand of 3k+2 tiles owes a discard. For example, 14 gives (14-2)%3 == 0, which is true, and 13
// gives 11%3 == 2, which is false.
bool DiscardDueByCount(const Context& c) { return (c.game.Players[0].HandCount - 2) % 3 == 0; }

bool IsTileImage(int image) { return image >= 0 && image < table::kTileImages; }

// One past the local hand's last slot, kept inside the slot table.
int HandEnd(const table::PlayerRecord& p)
{
    // For example, HandFirst 10 and HandCount 14 with 20 slots gives 20, not 24, so loops over the
    // hand never index past the slot table.
    return std::clamp<int>(p.HandFirst + p.HandCount, 0, static_cast<int>(p.Slots.size()));
}

// Stops the countdown and hides the buttons as a pass answers the prompt:
// the countdown keeps running while a discard is still due.
void AnswerWithPass(Context& c)
{
    // TurnPhase 2 during the reply keeps a second click out; it ends at 1.
    c.game.TurnPhase = 2;
    HideButtons(c, {0, 1, 2, 3, 4});
    if (!DiscardDueByCount(c))
        table::StopDecisionCountdown(c.Table);
    table::SendPassReply(c.Table);
    for (int b = 0; b < 5; ++b)
        SetClaimButtonIdle(c, b);
    c.game.TurnPhase = 1;
}

} // namespace

void SetClaimButtonIdle(Context& c, int button)
{
    if (button < 0 || button >= c.MainForm->Operation.Count())
        return;
    platform::Image& b = c.MainForm->Operation[button];
    // Each button has three picture ids in OperationPicIds; this loads the one at 3·button (button
    // 2 takes index 6) and disables the button.
    window::LoadGifResource(c.game.PicIds.OperationPicIds[static_cast<std::size_t>(3 * button)], QStringLiteral("GIF"), b);
    b.Enabled = false;
}

void DiscardHandTile(Context& c, int16_t index)
{
    GameState& g = c.game;
    table::TableState& t = c.Table.state;
    window::MainForm& f = *c.MainForm;
    table::PlayerRecord& p = g.Players[0];
    // index is a picture number. FindHandTile gives its slot, and a picture that is not in the
    // hand sends nothing.
    int s = table::FindHandTile(c.Table, index);
    if (s < 0)
        return;
    // The wall size is set first, so the leaving tile's width and height below are taken at that
    // size.
    SetOwnTileSize(c, table::kWallTileSize[0]);
    const int16_t code = SlotAt(p, s).TileCode;
    // ArrangeHand can move tiles between slots, so the slot is found again by code. The first hand
    // slot with that code becomes the discard, which may be another picture of the same tile.
    table::ArrangeHand(c.Table, 0, p.HandCount);
    const int end = HandEnd(p);
    s = -1;
    for (int i = std::max<int>(p.HandFirst, 0); i < end; ++i)
        if (SlotAt(p, i).TileCode == code) {
            s = i;
            break;
        }
    if (s < 0)
        return;
    t.LastDiscardImage = SlotAt(p, s).Image;

    protocol::GameCmd cmd;
    cmd.Kind = protocol::CmdDiscard;
    cmd.Seat = p.SeatBit;
    // Data[1] is 0 when the clicked picture is the tile just drawn and 1 otherwise; Data[3]
    // carries the tile code in the protocol's form.
    cmd.Data = {0, static_cast<int16_t>(index == t.LastDrawnImage ? 0 : 1), 0, protocol::DiscardTile(code)};
    core::SendMsg(c, cmd);
    t.DiscardDue = 0;
    t.LastDiscardView = 0;

    table::ShowTileImage(c.Table, t.LastDiscardImage, table::TilePicIndex(0, code));
    if (IsTileImage(t.LastDiscardImage)) {
        platform::Image& leaving = f.MJ_Image[t.LastDiscardImage];
        leaving.Tag = QString::number(s);
        const float w = t.TileWidth[0];
        const float h = t.TileHeight[0];
        // The leaving tile is centred on pic1 at wall size, and its slot is kept in its Tag.
        leaving.Move((f.pic1->width() - w) / 2, (f.pic1->height() - h) / 2, w, h);
        leaving.ZOrder(1);
    }
    // The hand size comes back before the later tiles move, so they shift by hand-tile widths. For
    // example, with s at 4, slot 5 moves to HandX + 4·width.
    SetOwnTileSize(c, table::kHandTileSize[0]);
    // The tiles after it close the gap; the slots change when the server
    // reports the discard.
    for (int i = s + 1; i < end; ++i)
        if (const int image = SlotAt(p, i).Image; IsTileImage(image))
            f.MJ_Image[image].Move(p.HandX + (i - 1) * static_cast<float>(t.TileWidth[0]), p.HandY);
}

void Operation_Click(Context& c, int16_t index)
{
    GameState& g = c.game;
    table::TableState& t = c.Table.state;
    if (index < 0 || index > 4)
        return;
    const int k = index;
    // An offer counts only at a value of 2 or more in OfferedOps, with input enabled and TurnPhase
    // at 0.
    if (g.OfferedOps[static_cast<std::size_t>(k)] < 2 || !g.InputEnabled || g.TurnPhase > 0)
        return;
    g.TurnPhase = 2;
    SetClaimButtonIdle(c, k);
    // The countdown stops at once for chow, pong, kong and a plain win; the pass and the win
    // button's other states decide below.
    if (k < 3 || (k == 3 && g.ChoiceState < 2))
        table::StopDecisionCountdown(c.Table);
    SetOwnTileSize(c, table::kHandTileSize[0]);
    g.TimeoutCount = 0;

    switch (k) {
    case 0:
        HideZhahu(c);
        t.DiscardDue = 0;
        // Button 0 stays visible while the chow choices are open; Chi_Click hides it.
        HideButtons(c, {1, 2, 3, 4});
        PlayOwnVoice(c, window::kVoiceChow);
        table::OfferChiChoices(c.Table, t.LastDiscardTile);
        break;
    case 1:
        HideZhahu(c);
        t.DiscardDue = 0;
        HideButtons(c, {0, 1, 2, 3, 4});
        PlayOwnVoice(c, window::kVoicePong);
        table::SendPong(c.Table, t.LastDiscardTile);
        break;
    case 2:
        HideZhahu(c);
        t.DiscardDue = 0;
        // The kong button stays visible while its choices are offered. With concealed kongs
        // allowed, the hand is arranged first, since Gang_Click compares the tiles in the slots
        // after a candidate.
        HideButtons(c, {0, 1, 3, 4});
        if (g.AllowedOps & protocol::OpConcealedKong)
            table::ArrangeHand(c.Table, 0, g.Players[0].HandCount);
        table::OfferKongChoices(c.Table);
        break;
    case 3:
        t.DiscardDue = 0;
        // ChoiceState sets what the win button does: 1 sends a win, 2 passes and shows the
        // false-win notice, and 3 withdraws the false win. Any other value only clears DiscardDue.
        if (g.ChoiceState == 1) {
            table::SendHu(c.Table);
            PlayOwnVoice(c, window::kVoiceWin);
            HideButtons(c, {0, 1, 2, 3, 4});
        } else if (g.ChoiceState == 2) {
            HideButtons(c, {0, 1, 2, 3, 4});
            if (!DiscardDueByCount(c))
                table::StopDecisionCountdown(c.Table);
            table::SendPassReply(c.Table);
            if (DiscardDueByCount(c))
                t.DiscardDue = -1;
            ShowZhahu(c);
        } else if (g.ChoiceState == 3) {
            // The false win is withdrawn; the other offers stay open.
            g.OfferedOps[3] = 0;
            // The case returns before the shared reset, so the other offers stay clickable with
            // TurnPhase back at 0 and the countdown still running.
            SetClaimButtonIdle(c, 3);
            if (DiscardDueByCount(c))
                t.DiscardDue = -1;
            g.TurnPhase = 0;
            ShowZhahu(c);
            return;
        }
        break;
    default:
        HideZhahu(c);
        HideButtons(c, {0, 1, 2, 3, 4});
        if (!DiscardDueByCount(c))
            table::StopDecisionCountdown(c.Table);
        table::SendPassReply(c.Table);
        break;
    }
    // Every other path ends here, with all offers cleared, all five buttons idle and TurnPhase at
    // 1.
    g.OfferedOps.fill(0);
    for (int b = 0; b < 5; ++b)
        SetClaimButtonIdle(c, b);
    g.TurnPhase = 1;
}

void Chi_Click(Context& c, int16_t index)
{
    GameState& g = c.game;
    table::TableState& t = c.Table.state;
    if (index < 0 || index > 5 || g.TurnPhase == 3 || !g.InputEnabled)
        return;
    table::StopDecisionCountdown(c.Table);
    // Choice buttons come in pairs: 2k and 2k+1 both take ChiChoices[2k] and [2k+1]. For example,
    // index 3 copies entries 2 and 3 into entries 0 and 1.
    const int first = index % 2 == 1 ? index - 1 : index;
    t.ChiChoices[0] = t.ChiChoices[static_cast<std::size_t>(first)];
    t.ChiChoices[1] = t.ChiChoices[static_cast<std::size_t>(first + 1)];
    const table::PlayerRecord& p = g.Players[0];
    auto inHand = [&](int slot) { return slot >= p.HandFirst && slot < HandEnd(p); };
    // The chow is sent only when both chosen slots are inside the hand; the buttons are hidden
    // either way.
    if (inHand(t.ChiChoices[0]) && inHand(t.ChiChoices[1]))
        table::SendChi(c.Table, t.ChiChoices[0], t.ChiChoices[1]);
    for (int i = 0; i < 6; ++i) {
        c.MainForm->Chi[i].Enabled = false;
        c.MainForm->Chi[i].SetVisible(false);
    }
    c.MainForm->Operation[0].SetVisible(false);
}

void Gang_Click(Context& c, int16_t index)
{
    GameState& g = c.game;
    table::TableState& t = c.Table.state;
    if (index < 0 || index > 4 || g.TurnPhase == 3 || !g.InputEnabled)
        return;
    table::StopDecisionCountdown(c.Table);
    for (int i = 0; i < 5; ++i) {
        c.MainForm->Gang[i].Enabled = false;
        c.MainForm->Gang[i].SetVisible(false);
    }
    HideButtons(c, {0, 1, 2, 3, 4});

    table::PlayerRecord& p = g.Players[0];
    const int s = t.KongCandidates[static_cast<std::size_t>(index)];
    const int end = HandEnd(p);
    // A candidate outside the hand sends nothing.
    if (s < p.HandFirst || s >= end)
        return;
    const int16_t code = SlotAt(p, s).TileCode;
    auto take = [&](void (*send)(table::TableModel&, int)) {
        // The chosen slot is also kept in KongCandidates[0] before the send.
        t.KongCandidates[0] = static_cast<int16_t>(s);
        send(c.Table, s);
    };
    // With special kongs allowed, a red or green dragon or the wild tile is sent as a special
    // kong, and so is a tile whose neighbour has another code. Only a tile that matches its
    // neighbour goes on to the checks below.
    if (g.AllowedOps & protocol::OpSpecialKong) {
        if (code == table::kRedDragon || code == table::kGreenDragon || code == t.WildTile)
            return take(table::SendSpecialKong);
        // The last hand tile is compared with the one before it.
        const int other = s + 1 < end ? s + 1 : s - 1;
        if (other < 0 || SlotAt(p, other).TileCode != code)
            return take(table::SendSpecialKong);
    }
    // Concealed is tried before exposed. Equal codes at s and s+3 send a concealed kong; otherwise
    // equal codes at s and s+2 send an exposed one; otherwise nothing is sent.
    if (s + 3 < end && (g.AllowedOps & protocol::OpConcealedKong) && SlotAt(p, s + 3).TileCode == code)
        return take(table::SendConcealedKong);
    if (s + 2 < end && (g.AllowedOps & protocol::OpExposedKong) && SlotAt(p, s + 2).TileCode == code)
        return take(table::SendExposedKong);
}

void pic1_MouseUp(Context& c, int16_t button, int16_t, float, float)
{
    const GameState& g = c.game;
    // Only a release of button 2, the right button, passes, and only while the pass button is
    // visible and no answer is in progress.
    if (!g.InputEnabled || button != 2 || !c.MainForm->Operation[4].Visible || g.TurnPhase > 0)
        return;
    AnswerWithPass(c);
}

void RunInputHandler(Context& c, const std::function<void()>& handler)
{
    // Any std::exception from a handler is logged, the lobby window is restored and the program
    // ends; other exceptions are not caught here.
    try {
        handler();
    } catch (const std::exception& e) {
        qWarning("input handler failed: %s", platform::LogText(e.what()).constData());
        core::RestoreLobbyWindow(c);
        c.plat.process.endNow();
    }
}

void WireClaimInput(Context& c)
{
    window::MainForm& f = *c.MainForm;
    Context* client = &c;
    // Each lambda keeps a pointer to c and its element's index, so c must outlive the form's
    // controls.
    WireTileInput(c);
    for (int i = 0; i < f.Operation.Count(); ++i)
        f.Operation[i].Click = [client, i] {
            RunInputHandler(*client, [&] { Operation_Click(*client, static_cast<int16_t>(i)); });
        };
    for (int i = 0; i < f.Chi.Count(); ++i)
        f.Chi[i].Click = [client, i] {
            RunInputHandler(*client, [&] { Chi_Click(*client, static_cast<int16_t>(i)); });
        };
    for (int i = 0; i < f.Gang.Count(); ++i)
        f.Gang[i].Click = [client, i] {
            RunInputHandler(*client, [&] { Gang_Click(*client, static_cast<int16_t>(i)); });
        };
}

} // namespace input
