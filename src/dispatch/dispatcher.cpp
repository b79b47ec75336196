/*
 * Takes effect of one decoded frame whose raw bytes sit in core RecvFrame. First it records the
 * server's echo token when the kind carries one. Then it routes the frame by RouteOf to a
 * table-play arm, another arm, the prop plug-in, or the match and rewards handlers. Every
 * exception from routing is caught here: a table::TableFailure restores the lobby window and ends
 * the process at once. Any other std::exception shows a box with the kind and FailDetail through
 * core::EndAfterBox. FailDetail is emptied before routing, so a detail left by an earlier frame
 * never shows.
 */
#include "dispatch/dispatcher.h"

#include "dispatch/context.h"
#include "core/lobby.h"
#include "core/client_end.h"
#include "dispatch/arms.h"
#include "dispatch/frame_checks.h"
#include "dispatch/frame_fault.h"
#include "dispatch/play_arms.h"
#include "dispatch/snapshot_arms.h"
#include "match/match.h"
#include "rewards/bets.h"
#include "platform/process.h"
#include "platform/prop_plugin.h"
#include "protocol/echo_token.h"
#include "protocol/kinds.h"
#include "table/failure.h"
#include "platform/log_text.h"

namespace dispatch {

namespace {

// This passes the whole raw RecvFrame to the plug-in, not the decoded header. It does nothing
// while PropPluginState is zero or below.
void HandToPlugin(Context& c)
{
    if (c.rewards.PropPluginState <= 0)
        return;
    // A failure inside the plug-in takes the dispatcher's failure path.
    if (!c.rewards.Call([&c](platform::PropPlugin& plugin) { plugin.Rec_MSG(c.core.RecvFrame); }, kInFrame))
        throw FrameFault("the prop plug-in runs without its object");
}

// These five cases must match RouteOf's TablePlay list; a kind routed here without a case falls to
// default and is dropped without a sign.
void RunTablePlayArm(Context& c, const protocol::GameCmd& msg)
{
    switch (msg.Kind) {
    case protocol::MsgDeal:
        MsgDeal(c, msg);
        break;
    case protocol::MsgDiscard:
        MsgDiscard(c, msg);
        break;
    case protocol::MsgDraw:
        MsgDraw(c, msg);
        break;
    case protocol::MsgTurnPrompt:
        MsgTurnPrompt(c, msg);
        break;
    case protocol::MsgOperation:
        MsgOperation(c, msg);
        break;
    default:
        break;
    }
}

// These eighteen cases mirror RouteOf's OtherArm list; a kind in one and not the other is dropped
// at default.
void RunOtherArm(Context& c, const protocol::GameCmd& msg)
{
    switch (msg.Kind) {
    case protocol::MsgSeatName: OnSeatName(c, msg); break;
    case protocol::MsgHandStart: OnHandStart(c, msg); break;
    case protocol::MsgSeatResult: OnSeatResult(c, msg); break;
    case protocol::MsgAnimation: OnAnimation(c, msg); break;
    case protocol::MsgWildTile: OnWildTile(c, msg); break;
    case protocol::MsgWallReveal: OnWallReveal(c, msg); break;
    case protocol::MsgTableStatus: OnTableStatus(c, msg); break;
    case protocol::MsgSettlement: OnSettlement(c, msg); break;
    case protocol::MsgLoginReply: OnLoginReply(c, msg); break;
    case protocol::MsgChat: OnChat(c, msg); break;
    case protocol::MsgUserInfo: OnUserInfo(c, msg); break;
    case protocol::MsgServerNotice: OnServerNotice(c, msg); break;
    case protocol::MsgPlayerReady: OnPlayerReady(c, msg); break;
    case protocol::MsgReconnectReply: OnReconnectReply(c, msg); break;
    case protocol::MsgImpeach: OnImpeach(c, msg); break;
    case protocol::MsgUserLeft: OnUserLeft(c, msg); break;
    case protocol::MsgSeatSnapshot: OnSeatSnapshot(c, msg); break;
    case protocol::MsgRoundSnapshot: OnRoundSnapshot(c, msg); break;
    default: break;
    }
}

void RouteFrame(Context& c, const protocol::GameCmd& msg)
{
    switch (RouteOf(msg.Kind)) {
    case Route::TablePlay:
        RunTablePlayArm(c, msg);
        break;
    case Route::OtherArm:
        RunOtherArm(c, msg);
        break;
    case Route::Plugin:
        HandToPlugin(c);
        break;
    case Route::PluginScore:
        // With the plug-in off, a score frame is dropped and PropScoreInfoDue is left unchanged.
        // With it on, the flag is set to -1 before the hand-over.
        if (c.rewards.PropPluginState > 0) {
            c.rewards.PropScoreInfoDue = -1;
            HandToPlugin(c);
        }
        break;
    case Route::Match47:
        // Kind 47 and the match kinds are decoded from the raw frame, not from msg.
        match::MsgDecode_47(c, c.core.RecvFrame);
        break;
    case Route::Match:
        // The goods and prize frames among the match kinds are the rewards'.
        switch (msg.Kind) {
        case protocol::MsgMyGoods:
        case protocol::MsgGoodsChange:
        case protocol::MsgPrizeLists:
        case protocol::MsgPrizeNotice:
            rewards::OnRewardsFrame(c, c.core.RecvFrame);
            break;
        default:
            match::HandleMatchFrame(c, c.core.RecvFrame);
            break;
        }
        break;
    }
}

} // namespace

void DispatchServerMsg(Context& c, const protocol::GameCmd& msg)
{
    core::CoreState& s = c.core;
    // The token is copied before routing, so it is kept even when the arm then fails.
    if (protocol::CarriesEchoToken(s.RecvFrame[protocol::frame_byte::Kind])) {
        s.EchoToken[0] = s.RecvFrame[protocol::frame_byte::EchoToken];
        s.EchoToken[1] = s.RecvFrame[protocol::frame_byte::EchoToken + 1];
    }
    // The kind is copied first so that both log lines and the box can name it.
    const int16_t kind = msg.Kind;
    c.dispatch.FailDetail.clear();
    try {
        RouteFrame(c, msg);
    } catch (const table::TableFailure& e) {
        // The table procedure's own failure handling: no message.
        qWarning("table failure in frame kind %d: %s", kind, platform::LogText(e.what()).constData());
        // The lobby window is restored before endNow, which ends the process.
        core::RestoreLobbyWindow(c);
        c.plat.process.endNow();
    } catch (const std::exception& e) {
        qWarning("frame kind %d failed: %s", kind, platform::LogText(e.what()).constData());
        // A frame kept from before a lost link can fail while the reconnect
        // runs: the box's end of the client ends it too.
        core::EndAfterBox(c, core::BoxEnds::Table,
                          QStringLiteral("fail control") + QString::number(kind) + QLatin1Char(' ') +
                              c.dispatch.FailDetail);
    }
}

} // namespace dispatch
