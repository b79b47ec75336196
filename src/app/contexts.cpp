/*
 * Builds the eleven per-subsystem Context objects that the conversion operators in client.h hand
 * out. Each Context is filled by designated initialisers with references to the Client's own state
 * members, its windows and the Contexts of lower subsystems that were built before it. A subsystem
 * therefore reaches only what its Context names. The three steps must run in this order, and only
 * after tableModel_ exists, because later Contexts dereference earlier ones and the table model.
 * Calls upward, such as window's InitUdpChannel or rewards' KeyDown, are not bound here; the
 * Client constructor sets them as function hooks on the finished Contexts.
 */
#include "app/client.h"

// The subsystems' views of the client, each made of the state and windows
// its procedures use and the views of the subsystems below it whose
// procedures they call.
void Client::MakeContexts()
{
    // Connection Contexts come first because every later one takes windowCx and coreCx; running a
    // later step before this one would dereference an empty unique_ptr.
    MakeConnectionContexts();
    // Features must come before the drivers, since session, input and dispatch all take features'
    // Contexts.
    MakeFeatureContexts();
    // Session is built before input and dispatch, which both take sessionCx.
    MakeDriverContexts();
}

// The table window, the connection and the services over it.
void Client::MakeConnectionContexts()
{
    // Window takes no other Context. From core, chat and match it gets only single fields (the
    // application path, the seat voice folders, the reserved money and the panel mode), not their
    // whole state.
    windowCx_ = std::make_unique<window::Context>(window::Context{
        .plat = plat,
        .game = game,
        .window = window,
        .prop = rewards,
        .MainForm = MainForm.get(),
        .frmZhahu = frmZhahu,
        .VosSet = VosSet,
        .FrmRule = FrmRule,
        .core = {core.AppPath},
        .chat = {chat.SeatVoiceFolders},
        .match = {match.ReservedMoney, match.MatchPanelMode}});
    // The LazyWindow objects are bound themselves, not the windows they hold, so building the
    // Context makes none of the hidden windows.
    coreCx_ = std::make_unique<core::Context>(core::Context{
        .plat = plat,
        .game = game,
        .Table = *tableModel_,
        .prop = rewards,
        .core = core,
        .window = window,
        .MainForm = MainForm.get(),
        .frmZhahu = frmZhahu,
        .frmReconnect = frmReconnect,
        .frmExit = frmExit,
        .frmOtherExit = frmOtherExit,
        .windowCx = *windowCx_});
    servicesCx_ = std::make_unique<services::Context>(services::Context{
        .plat = plat,
        .game = game,
        .core = core,
        .services = services,
        .windowCx = *windowCx_,
        .coreCx = *coreCx_});
}

// The features: chat, hand results, hosted play, matches and rewards.
void Client::MakeFeatureContexts()
{
    // Chat is built before results and match, which both take chatCx.
    chatCx_ = std::make_unique<chat::Context>(chat::Context{
        .plat = plat,
        .game = game,
        .prop = rewards,
        .core = core,
        .window = window,
        .chat = chat,
        .MainForm = MainForm.get(),
        .Talk = Talk,
        .huifu = huifu,
        .frmBiaoqing = frmBiaoqing,
        .windowCx = *windowCx_,
        .coreCx = *coreCx_});
    // Results takes chatCx, so chat's Context must already exist here.
    resultsCx_ = std::make_unique<results::Context>(results::Context{
        .plat = plat,
        .game = game,
        .Table = *tableModel_,
        .prop = rewards,
        .core = core,
        .window = window,
        .results = results,
        .MainForm = MainForm.get(),
        .frmZhahu = frmZhahu,
        .Score = Score,
        .Hero = Hero,
        .Information = Information,
        .windowCx = *windowCx_,
        .coreCx = *coreCx_,
        .chatCx = *chatCx_});
    autoplayCx_ = std::make_unique<autoplay::Context>(autoplay::Context{
        .plat = plat,
        .game = game,
        .Table = *tableModel_,
        .window = window,
        .MainForm = MainForm.get(),
        .Score = Score,
        .windowCx = *windowCx_,
        .coreCx = *coreCx_});
    // Of the rewards state, match gets only Bets.Pic_prize.
    matchCx_ = std::make_unique<match::Context>(match::Context{
        .plat = plat,
        .game = game,
        .core = core,
        .services = services,
        .match = match,
        .MainForm = MainForm.get(),
        .rewards = {rewards.Bets.Pic_prize},
        .windowCx = *windowCx_,
        .coreCx = *coreCx_,
        .chatCx = *chatCx_});
    // Rewards is the last feature because it takes the Contexts of services, chat, results and
    // match.
    rewardsCx_ = std::make_unique<rewards::Context>(rewards::Context{
        .plat = plat,
        .game = game,
        .core = core,
        .window = window,
        .services = services,
        .results = results,
        .match = match,
        .rewards = rewards,
        .MainForm = MainForm.get(),
        .Score = Score,
        .Hero = Hero,
        .Talk = Talk,
        .frmBiaoqing = frmBiaoqing,
        .windowCx = *windowCx_,
        .coreCx = *coreCx_,
        .servicesCx = *servicesCx_,
        .chatCx = *chatCx_,
        .resultsCx = *resultsCx_,
        .matchCx = *matchCx_});
}

// The session's lifecycle, and the player's input and the dispatcher that
// drive it and the features from events.
void Client::MakeDriverContexts()
{
    // Session takes eight lower Contexts but not input's or dispatch's. Its .prop and .rewards are
    // both built from the same RewardsState.
    sessionCx_ = std::make_unique<session::Context>(session::Context{
        .plat = plat,
        .game = game,
        .Table = *tableModel_,
        .prop = rewards,
        .core = core,
        .window = window,
        .services = services,
        .chat = chat,
        .match = match,
        .rewards = rewards,
        .MainForm = MainForm.get(),
        .frmZhahu = frmZhahu,
        .frmReconnect = frmReconnect,
        .frmExit = frmExit,
        .frmOtherExit = frmOtherExit,
        .Talk = Talk,
        .huifu = huifu,
        .frmBiaoqing = frmBiaoqing,
        .Score = Score,
        .Hero = Hero,
        .Information = Information,
        .windowCx = *windowCx_,
        .coreCx = *coreCx_,
        .servicesCx = *servicesCx_,
        .chatCx = *chatCx_,
        .resultsCx = *resultsCx_,
        .autoplayCx = *autoplayCx_,
        .matchCx = *matchCx_,
        .rewardsCx = *rewardsCx_});
    // Input takes sessionCx, so it has to follow session.
    inputCx_ = std::make_unique<input::Context>(input::Context{
        .plat = plat,
        .game = game,
        .Table = *tableModel_,
        .core = core,
        .window = window,
        .services = services,
        .rewards = rewards,
        .MainForm = MainForm.get(),
        .frmZhahu = frmZhahu,
        .frmExit = frmExit,
        .Talk = Talk,
        .huifu = huifu,
        .frmBiaoqing = frmBiaoqing,
        .Score = Score,
        .Hero = Hero,
        .Information = Information,
        .windowCx = *windowCx_,
        .coreCx = *coreCx_,
        .chatCx = *chatCx_,
        .rewardsCx = *rewardsCx_,
        .sessionCx = *sessionCx_});
    // Dispatch takes sessionCx, so it comes after session. It gets no servicesCx, chatCx or
    // inputCx.
    dispatchCx_ = std::make_unique<dispatch::Context>(dispatch::Context{
        .plat = plat,
        .game = game,
        .Table = *tableModel_,
        .core = core,
        .window = window,
        .services = services,
        .chat = chat,
        .results = results,
        .match = match,
        .rewards = rewards,
        .dispatch = dispatch,
        .MainForm = MainForm.get(),
        .frmZhahu = frmZhahu,
        .frmExit = frmExit,
        .frmOtherExit = frmOtherExit,
        .Score = Score,
        .Hero = Hero,
        .windowCx = *windowCx_,
        .coreCx = *coreCx_,
        .resultsCx = *resultsCx_,
        .autoplayCx = *autoplayCx_,
        .matchCx = *matchCx_,
        .rewardsCx = *rewardsCx_,
        .sessionCx = *sessionCx_});
}
