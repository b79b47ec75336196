/*
 * Handles sign-up, sign-off, sign-up counts, prize bases and the list of the player's current
 * sign-ups, with helpers that keep the match panel in step. Each handler finds the instance by id,
 * changes its sign-up fields and prizes, rebuilds MatchList from MatchInstances and redraws the
 * detail panel. The panel's selection is held in controls: the page in Pic_matchDetail's Tag, the
 * row in LblMathStart[0]'s Tag, and the name and start in captions. After a rebuild, the shown row
 * is therefore found again by name and start text. MsgMatchStates first shows the match buttons,
 * once the match info has loaded.
 */
#include "match/context.h"
#include "chat/chat.h"
#include "core/numeric.h"
#include "match/match.h"
#include "match/match_frames.h"
#include "match/match_handlers.h"
#include "match/match_list_page.h"
#include "match/match_panel_text.h"
#include "window/pictures.h"
#include "match/time_texts.h"
#include "platform/clock.h"
#include "window/main_form.h"

#include <algorithm>
#include <cmath>

namespace match {

namespace {

// Null when no instance has this id. The pointer lasts only until MatchInstances is reassigned, as
// MsgMatchList does.
MatchInstance* Instance(Context& c, int32_t id)
{
    const int16_t i = FindMatchInstance(c.match.MatchInstances, id);
    return i == 0 ? nullptr : &c.match.MatchInstances[static_cast<std::size_t>(i)];
}

// The tick a sign-up or sign-off is noted at. 0 means "none" to the
// automatic sign-up, so a tick of 0 is noted as 1: a sign-off must not let
// the match clock sign the player up again and spend the fee.
uint32_t SignTickNow(Context& c) { return std::max<uint32_t>(1, c.plat.clock.timeGetTime()); }

int ListCount(Context& c) { return CountOf(c.match.MatchList); }

// The detail area for a row; a row that names no session row (0 for an
// empty Tag) leaves the area cleared.
void ShowRow(Context& c, int row)
{
    ShowMatchDetail(c, static_cast<int16_t>(std::clamp(row, -32768, 32767)));
}

// A page of the match list; the page number is clamped to what a Tag can name.
bool ShowListPage(Context& c, int page)
{
    int16_t p = static_cast<int16_t>(std::clamp(page, -32768, 32767));
    return InitCurMatchShow(c, p);
}

} // namespace

// Moments use mode 1: "hh:mm:ss" in room match mode 1, else "MM-DD hh:mm:ss". Handlers compare
// these texts to tie frames to sessions.
QString MomentText(Context& c, int32_t seconds) { return TimeNumToStr(seconds, 1, c.match.RoomMatchMode); }

void RebuildMatchList(Context& c) { c.match.MatchList = SplitMatchInfo(c.match.MatchInstances); }

// Clears all three readiness flags, so the handlers guarded by them ignore frames until those
// flags are set again.
void HideMatchButtons(Context& c)
{
    MatchState& m = c.match;
    m.MatchDataReady = m.MatchPanelReady = m.MatchInfoDownloading = 0;
    window::MainForm& f = *c.MainForm;
    f.ImgShowMatch.SetVisible(false);
    f.ImgShowSort.SetVisible(false);
    f.ImgShowMatch.Enabled = false;
    f.ImgShowSort.Enabled = false;
    f.ImgOpenMatchBtn.SetVisible(false);
    f.ImgOpenMatchBtn.Enabled = false;
}

// Scans rows from 1 and returns the first whose prefixed type name and start text equal the given
// pair and whose champion is not known, or 0 if none does. A TypeIndex outside MatchTypes gives an
// empty type name.
int FindShownMatchRow(Context& c, const QString& name, const QString& startText)
{
    const MatchState& m = c.match;
    for (int r = 1; r <= ListCount(c); ++r) {
        const MatchInstance& row = m.MatchList[static_cast<std::size_t>(r)];
        const int t = row.TypeIndex;
        const QString typeName =
            t >= 1 && t < static_cast<int>(m.tables.MatchTypes.size()) ? m.tables.MatchTypes[static_cast<std::size_t>(t)].na : QString();
        if (QStringLiteral("Kavelin") + typeName == name && row.StartText == startText && row.ChampionKnown != -1)
            return r;
    }
    return 0;
}

// Redraws only while the panel is open, names a match, and the row found for it still belongs to
// instanceId. A change to another session leaves the shown detail alone.
void RefreshShownMatch(Context& c, int32_t instanceId)
{
    window::MainForm& f = *c.MainForm;
    if (!f.Pic_matchDetail->Visible() || c.MainForm->LblShowName.Caption.isEmpty() || ListCount(c) <= 0)
        return;
    const int r = FindShownMatchRow(c, c.MainForm->LblShowName.Caption, c.MainForm->LblMathStart[0].Caption);
    if (r > 0 && c.match.MatchList[static_cast<std::size_t>(r)].Id == instanceId)
        ShowMatchDetail(c, static_cast<int16_t>(r));
}

void RefreshMatchPanel(Context& c, int32_t instanceId)
{
    window::MainForm& f = *c.MainForm;
    if (ListCount(c) <= 0 || !f.Pic_matchDetail->Visible())
        return;
    // The captions are saved before the page is redrawn, so the earlier selection can be looked up
    // afterwards.
    const QString name = c.MainForm->LblShowName.Caption;
    const QString start = c.MainForm->LblMathStart[0].Caption;
    ShowListPage(c, TagNumber(f.Pic_matchDetail->Tag));
    if (TagNumber(c.MainForm->LblShowName.Tag) > 0 && !name.isEmpty() && !start.isEmpty()) {
        const int r = FindShownMatchRow(c, name, start);
        // A found row of another instance is left as the page drew it.
        if (r > 0) {
            if (c.match.MatchList[static_cast<std::size_t>(r)].Id == instanceId)
                ShowRow(c, r);
            return;
        }
    }
    // With no named selection, or none found, the row number kept in the Tag is shown again.
    ShowRow(c, TagNumber(c.MainForm->LblMathStart[0].Tag));
}

void MsgMatchSign(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    // Sign-ups need both data and panel ready; otherwise the match feature is switched off.
    if (!m.MatchDataReady || !m.MatchPanelReady) {
        HideMatchButtons(c);
        return;
    }
    const MatchSignFrame s = DecodeMatchSign(f);
    const QString tt = MomentText(c, s.time);
    MatchInstance* in = Instance(c, s.id);
    if (!in)
        return;
    // Only a confirmed sign-up changes state; the server's text is printed either way.
    if (s.confirmed) {
        if (tt == in->StartText) {
            in->SignCount = s.count;
            in->SignedUp = 1;
            in->SignTick = SignTickNow(c);
            BuildInstancePrizes(m.MatchInstances, m.tables.MatchTypes, s.id, s.base, tt);
            RebuildMatchList(c);
            RefreshShownMatch(c, s.id);
        } else if (tt == in->NextStartText ||
                   (!in->StartText.isEmpty() && TimeTextLater(tt, in->StartText, m.ServerClock))) {
            // The player signed up for a later session: it becomes the
            // current one. Taken from the next-session fields, it leaves
            // them, so that the end of this session cannot bring it back.
            if (tt == in->NextStartText) {
                in->Duration = in->NextDuration;
                in->DurationText = in->NextDurationText;
                in->NextStartText.clear();
                in->NextDuration = 0;
                in->NextDurationText.clear();
            }
            // E.g. StartText "10-01 20:00:00" and a sign-up for "10-02 20:00:00" that is not
            // NextStartText: the later text becomes current and the duration stays as it was.
            in->StartText = tt;
            in->SignedUp = 1;
            in->SignCount = s.count;
            in->SessionState = 0;
            in->SignTick = SignTickNow(c);
            BuildInstancePrizes(m.MatchInstances, m.tables.MatchTypes, s.id, s.base, tt);
        }
    }
    chat::AddSystemLine(c, QStringLiteral("报名(") + tt + QStringLiteral(")：") + s.text);
}

void MsgMatchSignOff(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    if (!m.MatchDataReady || !m.MatchPanelReady) {
        HideMatchButtons(c);
        return;
    }
    const MatchSignOffFrame s = DecodeMatchSignOff(f);
    MatchInstance* in = Instance(c, s.id);
    if (!in)
        return;
    // Only a confirmed sign-off clears SignedUp. StartText stays, so the session stays in the
    // list.
    if (s.signedOff) {
        in->SignedUp = 0;
        in->SignTick = SignTickNow(c);
        RebuildMatchList(c);
        RefreshShownMatch(c, s.id);
    }
    chat::AddSystemLine(c, s.text);
}

void MsgMatchStates(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    if (!m.MatchInfoDownloading && !m.MatchDataReady)
        return;
    if (m.MatchInfoMd5.isEmpty() || m.MatchInfoUrl.isEmpty()) {
        HideMatchButtons(c);
        return;
    }
    const std::vector<MatchStateEntry> entries = DecodeMatchStates(f);
    // -1 marks the player's sign-up list as received.
    m.MatchListReceived = -1;
    window::MainForm& form = *c.MainForm;
    for (const MatchStateEntry& e : entries) {
        MatchInstance* in = Instance(c, e.id);
        if (!in)
            continue;
        // Each entry is a session the player is signed up for; a running one counts as started.
        in->SignedUp = 1;
        in->SignTick = SignTickNow(c);
        in->SessionState = e.running ? 1 : 0;
        const QString vt = MomentText(c, e.time);
        if (in->StartText.isEmpty())
            in->StartText = vt;
        // Of two different texts, the earlier becomes current and the other next, both with the
        // current duration. E.g. at noon in mode 1, current "20:00:00" and vt "19:00:00": 20:00 is
        // later, so 19:00 becomes current and 20:00 next.
        if (vt != in->StartText) {
            if (TimeTextLater(in->StartText, vt, m.ServerClock)) {
                in->NextStartText = in->StartText;
                in->StartText = vt;
            } else {
                in->NextStartText = vt;
            }
            in->NextDuration = in->Duration;
            in->NextDurationText = in->DurationText;
        }
        // Only the first running session sets the button and its Tag, because the check reads the
        // button's visibility.
        if (in->SessionState == 1 && !form.ImgShowSort.Visible) {
            form.ImgShowSort.SetVisible(true);
            form.ImgShowSort.Enabled = true;
            form.ImgShowSort.ZOrder(0);
            form.ListSort->Tag = QString::number(e.id);
        }
    }
    // The panel is built only when the info has loaded and is no longer downloading.
    if (m.MatchInfoDownloading || !m.MatchInfoLoaded)
        return;
    RebuildMatchList(c);
    // If page 1 can be shown, the panel is marked ready and the buttons appear; otherwise data and
    // panel readiness are both cleared.
    if (ShowListPage(c, 1)) {
        m.MatchPanelReady = -1;
        form.ImgShowMatch.SetVisible(true);
        form.ImgShowMatch.Enabled = true;
        form.ImgShowMatch.ZOrder(0);
        form.ImgOpenMatchBtn.Tag = QStringLiteral("0");
        form.ImgOpenMatchBtn.SetVisible(true);
        form.ImgOpenMatchBtn.Enabled = true;
        form.ImgOpenMatchBtn.ZOrder(0);
        window::LoadGifResource(564, QStringLiteral("GIF"), form.ImgOpenMatchBtn);
    } else {
        m.MatchDataReady = m.MatchPanelReady = 0;
    }
}

void MsgMatchSignCount(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    const MatchSignCountFrame s = DecodeMatchSignCount(f);
    const QString tt = MomentText(c, s.time);
    MatchInstance* in = Instance(c, s.id);
    // Counts for any session other than the current one are ignored, but the list and panel are
    // redrawn anyway.
    if (in && tt == in->StartText) {
        in->SignCount = s.count;
        BuildInstancePrizes(m.MatchInstances, m.tables.MatchTypes, s.id, s.base, tt);
    }
    RebuildMatchList(c);
    window::MainForm& form = *c.MainForm;
    if (ListCount(c) > 0 && form.Pic_matchDetail->Visible()) {
        // The row Tag is read before the page is redrawn, and the row is shown again if it is
        // positive.
        const int r = TagNumber(c.MainForm->LblMathStart[0].Tag);
        ShowListPage(c, TagNumber(form.Pic_matchDetail->Tag));
        if (r > 0)
            ShowRow(c, r);
    }
}

void MsgMatchPrizeBase(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    const MatchPrizeBaseFrame s = DecodeMatchPrizeBase(f);
    // When BuildInstancePrizes returns false, nothing is rebuilt or redrawn.
    if (!BuildInstancePrizes(m.MatchInstances, m.tables.MatchTypes, s.id, s.base, MomentText(c, s.time)))
        return;
    RebuildMatchList(c);
    if (ListCount(c) > 0 && c.MainForm->Pic_matchDetail->Visible())
        ShowRow(c, TagNumber(c.MainForm->LblMathStart[0].Tag));
}

} // namespace match
