/*
 * Clears the table between hands and builds a fresh table state. ClearTable runs three resets: the
 * table model's tiles, its display, then the per-player records, and afterwards marks the table as
 * cleared. MakeTableStateNew swaps each subsystem's per-table part for a default value, then calls
 * GiveTableItsStart to copy back what lasts the whole run.
 */
#include "session/table_reset.h"

#include "session/context.h"
#include "session/startup.h"
#include "chat/talk_form.h"
#include "core/lobby.h"
#include "rewards/jade.h"
#include "match/match.h"
#include "results/context.h"
#include "table/reset.h"
#include "window/main_form.h"
#include "window/pictures.h"

namespace session {

void ClearTableTiles(Context& c)
{
    // The spectator switch goes to the table model's clear, so the clear depends on whether the
    // client is watching.
    table::ClearTableTiles(c.Table, c.game.WatchMode);
    c.game.CapClass.fill(0);
    for (QByteArray& name : c.core.SeatNames)
        name.clear();
}

void ResetTableDisplay(Context& c)
{
    GameState& g = c.game;
    table::ResetTableDisplay(c.Table, g.WealthMultiplier);
    c.Talk.HideIfMade();

    g.SeatFlags4.fill(0);
    g.HandSubtotals.fill(0);
    g.PropResultDue = g.PropRoundState = g.DrawnHandPending = g.PropRoundReset = 0;
    g.ImpeachOffered = 0;
    g.ImpeachDone = 0;
    g.ImpeachSeat = -1;
    g.ImpeachAllowed = 0;
    g.F1Minimized = 0;
    g.TimeoutCount = 0;
}

void ResetPlayerState(Context& c)
{
    GameState& g = c.game;
    table::ResetPlayerState(c.Table);
    for (int v = 0; v < 4; ++v) {
        // Row 16 counts the result frames received for each view; zeroing it makes the next hand's
        // count start at 0.
        g.HandResult[static_cast<std::size_t>(v)][16] = 0;
        g.HandAmounts[static_cast<std::size_t>(v)] = 0;
        c.core.SeatNames[static_cast<std::size_t>(v)].clear();
    }
    g.GamePhase = 0;
    for (auto& row : g.RevealedTiles)
        row.fill({});
    g.WinnerView = -1;
    g.ResultFrameCount = 0;
    g.SettlementFrameCount = 0;
    g.InGame = 0;
    rewards::HideJadeTask(c);
}

void ClearTable(Context& c)
{
    ClearTableTiles(c);
    ResetTableDisplay(c);
    ResetPlayerState(c);
    // Flags here use -1 for true.
    c.game.TableCleared = -1;
    c.game.LastHandOnTable = 0;
}

void EndStartButtonWait(Context& c)
{
    window::LoadGifResource(c.game.PicIds.AnNiuPicIds[6], QStringLiteral("GIF"), c.MainForm->AnNiu[2]);
    c.game.AnNiuPressed[2] = -1;
}

void OnDealStarted(Context& c)
{
    // The lobby hears of the deal before the last hand's choices are wiped.
    core::PostLobbyMessage(c, core::LobbyMsgDealStart);
    ForgetLastHandsChoices(c);
}

void ForgetLastHandsChoices(Context& c)
{
    GameState& g = c.game;
    g.ChoiceTileA.fill(0);
    g.ChoiceTileB.fill(0);
    g.ChoiceKind.fill(0);
    g.ChoiceCount = 0;
    g.ShownWallTiles.fill(0);
    g.ShownWallPos.fill(0);
    g.ChoiceState = 0;
    g.ChoiceSel1 = 0;
    // This is the same starting value as the field's default (1, not 0).
    g.ChoiceSel2 = 1;
    g.ShownWallCount = 0;
    // Other seats' concealed kongs of the last hand are forgotten.
    g.ConcealedKongImages.fill(0);
    g.ConcealedKongTiles.fill(0);
    g.ConcealedKongViews.fill(0);
    g.ConcealedKongCount = 0;
}

namespace {

// A part of a state made new: the rest of the state is left as it is.
template <class Part, class State>
void Renew(State& state)
{
    // Only the Part base subobject is assigned, so derived fields stay. For example,
    // Renew<GameAtTable>(c.game) keeps WatchMode, WatchedUserId, PicIds and the scales.
    static_cast<Part&>(state) = Part{};
}

} // namespace

void MakeTableStateNew(Context& c)
{
    Renew<GameAtTable>(c.game);
    Renew<core::CoreAtTable>(c.core);
    Renew<chat::ChatAtTable>(c.chat);
    Renew<match::MatchAtTable>(c.match);
    Renew<results::ResultsAtTable>(static_cast<results::Context&>(c).results);
    Renew<state::PropAtTable>(c.rewards);
    Renew<rewards::RewardsAtTable>(c.rewards);
    Renew<rewards::BetsAtTable>(c.rewards.Bets);
    Renew<services::ServicesAtTable>(c.services);
    Renew<window::WindowAtTable>(c.window);
    c.Table.state = table::TableState{};
    // This must come after the renews, which reset Players and the other parts; anything written
    // earlier would be wiped.
    GiveTableItsStart(c);
}

void GiveTableItsStart(Context& c)
{
    GameState& g = c.game;
    core::CoreState& s = c.core;
    // This can throw StartupFailure when the stored name or key does not fit the frame.
    BuildLoginFrame(c);
    g.Players[0].Name = s.UserName;
    if (g.WatchMode)
        g.UserInfos[0].UserId = g.WatchedUserId;
    // Hosted play turns autoplay on and shortens the countdown from 8 to 2.
    g.AutoPlay = s.HostedMode ? -1 : 0;
    g.CountdownStart = s.HostedMode ? 2 : 8;
    g.RoundNo = g.WatchMode ? 0 : -1;
    g.HoverEnabled = -1;
    g.GameRunning = -1;
    c.chat.ChatAllowed = -1;
    c.match.RoomMatchMode = match::GetMatchMode(c, s.MatchId);
    // A plug-in stopped by a failure stays stopped on the new table.
    if (c.rewards.Failed())
        c.rewards.PropPluginState = -1;
}

} // namespace session
