#pragma once

#include "protocol/frame.h"

#include <QString>
#include <cstdint>

// The branches of HandleMatchFrame, one per received kind, and the steps
// they share.

namespace match {

struct Context;

// The match feature goes off: the ready and download flags are cleared and
// the match-list, ranking and open buttons hidden and disabled.
void HideMatchButtons(Context& c);

// The first MatchList row (1 to the count) whose title ("Kavelin" and the
// name of its match type) and start text are these, never a result row;
// 0 when none.
int FindShownMatchRow(Context& c, const QString& name, const QString& startText);

// Redraws the detail area when it shows a row of this instance.
void RefreshShownMatch(Context& c, int32_t instanceId);

// Redraws the open match list page and its detail area.
void RefreshMatchPanel(Context& c, int32_t instanceId);

// MatchList rebuilt from the instances.
void RebuildMatchList(Context& c);

// The time text of a moment field (mode 1) in the room's style.
QString MomentText(Context& c, int32_t seconds);

// Kinds 72, 73, 74, 87, 88: sign-ups and sign-up counts.
void MsgMatchSign(Context& c, const protocol::GameFrame& f);
void MsgMatchSignOff(Context& c, const protocol::GameFrame& f);
void MsgMatchStates(Context& c, const protocol::GameFrame& f);
void MsgMatchSignCount(Context& c, const protocol::GameFrame& f);
void MsgMatchPrizeBase(Context& c, const protocol::GameFrame& f);

// Kinds 82, 83, 75, 89: the sessions of the instances.
void MsgMatchList(Context& c, const protocol::GameFrame& f);
void MsgMatchUpdate(Context& c, const protocol::GameFrame& f);
void MsgMatchStartEnd(Context& c, const protocol::GameFrame& f);
void MsgMatchChampion(Context& c, const protocol::GameFrame& f);

// Kinds 77, 78, 79: the player's place and the ranking.
void MsgMatchSortSummary(Context& c, const protocol::GameFrame& f);
void MsgMatchResult(Context& c, const protocol::GameFrame& f);
void MsgMatchSort(Context& c, const protocol::GameFrame& f);

// Kinds 81, 90, 91, 92, 93: the server clock, the automatic sign-up's lead,
// gold changes and scrolling notices.
void MsgServerTime(Context& c, const protocol::GameFrame& f);
void MsgAutoSignLead(Context& c, const protocol::GameFrame& f);
void MsgGoldChange(Context& c, const protocol::GameFrame& f);
void MsgSeatGoldChange(Context& c, const protocol::GameFrame& f);
void MsgMarquee(Context& c, const protocol::GameFrame& f);

} // namespace match

namespace match {

// Queues a notice on the scrolling strip moveWord1, with its default colours.
void AddNotice(Context& c, const QString& text);

} // namespace match
