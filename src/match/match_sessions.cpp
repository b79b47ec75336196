/*
 * Handles the server frames that announce match sessions: the full instance list, a session's new
 * schedule, its start or end, and its champion. Each handler decodes the frame and finds the
 * instance by id in MatchInstances, where slot 0 is a placeholder and a found index of 0 means no
 * match. It then updates the current-session and next-session fields, rebuilds MatchList and
 * redraws the detail panel. An announced later session waits in the Next fields until
 * PromoteNextSession moves it over. LastStartEndState carries the last start/end state from
 * MsgMatchStartEnd to the following MsgMatchUpdate.
 */
#include "match/context.h"
#include "chat/chat.h"
#include "core/numeric.h"
#include "match/match.h"
#include "match/match_frames.h"
#include "match/match_handlers.h"
#include "match/match_list_page.h"
#include "match/match_panel_text.h"
#include "match/time_texts.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <cmath>

namespace match {

namespace {

// A signed start field: none when negative.
QString StartTextOf(Context& c, int32_t start) { return start < 0 ? QString() : MomentText(c, start); }

// The next session of instance i becomes its current one.
void PromoteNextSession(Context& c, MatchInstance& in)
{
    in.StartText = in.NextStartText;
    in.Duration = in.NextDuration;
    in.DurationText = in.NextDurationText;
    in.NextStartText.clear();
    in.NextDuration = 0;
    in.NextDurationText.clear();
    // Sign-up, session state and sign tick start from zero, because nothing about the promoted
    // session has been recorded yet.
    in.SessionState = 0;
    in.SignedUp = 0;
    in.SignTick = 0;
    // Prizes are rebuilt with base 0 and no start text until a later frame (sign count, sign-up or
    // prize base) passes them.
    BuildInstancePrizes(c.match.MatchInstances, c.match.tables.MatchTypes, in.Id, 0, QString());
}

// Makes the ranking button visible and clickable, and raises it with ZOrder(0).
void ShowSortButton(window::MainForm& f)
{
    f.ImgShowSort.SetVisible(true);
    f.ImgShowSort.Enabled = true;
    f.ImgShowSort.ZOrder(0);
}

// A session the player plays in has started: the ranking starts afresh.
void ResetRanking(Context& c, MatchInstance& in)
{
    window::MainForm& f = *c.MainForm;
    in.SessionState = 1;
    ShowSortButton(f);
    in.LastStartText.clear();
    // The results of the earlier session are dropped: one default prize table and a single empty
    // sort entry.
    in.LastPrizes = PrizeTable(1);
    f.ListSort->Tag = QString::number(in.Id);
    in.SortEntries.assign(1, SortEntry{});
    // Only when the ranking detail is open is it closed and replaced by the refresh control and
    // the new session's start time; the sort request tick and printed ranking are cleared with it.
    if (f.Pic_sortDetail->Visible()) {
        f.ImgRefresh.Tag = QStringLiteral("0");
        window::LoadGifResource(552, QStringLiteral("GIF"), f.ImgRefresh);
        f.ImgRefresh.SetVisible(true);
        f.ImgRefresh.Enabled = true;
        c.match.SortRequestTick = 0;
        c.match.SortPrint.Cls();
        f.LblSortTime.SetCaption(in.StartText);
        f.LblSortTime.SetVisible(true);
        f.LblSortTime.ZOrder(0);
        f.Pic_sortDetail->SetVisible(false);
    }
}

// Closed forgets the session's results and hides the ranking. Any other end keeps the start text,
// sign count and prizes as the last session, so the ranking button can still show them, and
// announces the end in chat.
void EndSession(Context& c, MatchInstance& in, uint8_t state, const QString& tt)
{
    namespace se = protocol::match_start_end_byte;
    window::MainForm& f = *c.MainForm;
    in.SignedUp = 0;
    in.SessionState = 0;
    c.match.SortRequestTick = 0;
    f.ImgRefresh.SetVisible(false);
    f.ImgRefresh.Enabled = false;
    in.ChampionKnown = 0;
    if (state == se::Closed) {
        in.SignCount = 0;
        f.ImgShowSort.SetVisible(false);
        f.ImgShowSort.Enabled = false;
        if (f.Pic_sortDetail->Visible())
            f.Pic_sortDetail->SetVisible(false);
        in.LastStartText.clear();
        in.SortEntries.assign(1, SortEntry{});
    } else {
        chat::AddSystemLine(c, tt + QStringLiteral("比赛结束了！"));
        ShowSortButton(f);
        f.ListSort->Tag = QString::number(in.Id);
        in.LastStartText = in.StartText;
        in.LastSignCount = in.SignCount;
        in.SignCount = 0;
        in.StartText.clear();
        in.LastPrizes = in.Prizes;
    }
    // An already announced next session becomes current. Without one, an Ended session leaves
    // StartText empty, while a Closed one keeps its old start text.
    if (!in.NextStartText.isEmpty())
        PromoteNextSession(c, in);
    // Count() is checked first, so the fourth label is only touched when it exists.
    if (f.Pic_sortDetail->Visible() && f.LblSortInfo.Count() > 3 && f.LblSortInfo[3].Visible)
        f.LblSortInfo[3].SetVisible(false);
}

} // namespace

void MsgMatchList(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    const int n = f[protocol::match_list_byte::Count];
    // A frame is ignored, and the match feature switched off, when it lists no sessions, when the
    // match-info hash or address is missing, or when the data is neither ready nor downloading.
    if (n == 0 || m.MatchInfoMd5.isEmpty() || m.MatchInfoUrl.isEmpty() || (!m.MatchDataReady && !m.MatchInfoDownloading)) {
        HideMatchButtons(c);
        return;
    }
    const std::vector<MatchListEntry> entries = DecodeMatchList(f);
    // Slot 0 stays a default placeholder, so entries sit at 1..n and an index of 0 can mean none.
    std::vector<MatchInstance> instances(1);
    for (const MatchListEntry& e : entries) {
        MatchInstance in;
        in.Id = e.id;
        // A negative start, e.g. -1, leaves the instance with no current session.
        in.StartText = StartTextOf(c, e.start);
        in.Duration = e.duration;
        in.DurationText = TimeNumToStr(e.duration, 0, m.RoomMatchMode);
        in.PrizeBase = e.base;
        in.SortEntries.assign(1, SortEntry{});
        instances.push_back(std::move(in));
    }
    // The whole list is replaced, so earlier sign-up and next-session fields are lost.
    m.MatchInstances = std::move(instances);
}

void MsgMatchUpdate(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    if (!m.MatchDataReady && !m.MatchInfoDownloading) {
        HideMatchButtons(c);
        return;
    }
    const MatchUpdateFrame u = DecodeMatchUpdate(f);
    const int16_t i = FindMatchInstance(m.MatchInstances, u.id);
    if (i == 0)
        return;
    MatchInstance& in = m.MatchInstances[static_cast<std::size_t>(i)];
    // The announced session is stored as next. It takes over at once unless the last start/end
    // frame said Started; in that case it waits for EndSession to promote it.
    in.NextStartText = StartTextOf(c, u.start);
    in.NextDuration = u.duration;
    in.NextDurationText = TimeNumToStr(u.duration, 0, m.RoomMatchMode);
    if (m.LastStartEndState != protocol::match_start_end_byte::Started) {
        in.SignCount = 0;
        PromoteNextSession(c, in);
    }
    // Cleared after every update, so only the one update right after a start is held back.
    m.LastStartEndState = 0;
    RebuildMatchList(c);
    RefreshMatchPanel(c, u.id);
}

void MsgMatchStartEnd(Context& c, const protocol::GameFrame& f)
{
    namespace se = protocol::match_start_end_byte;
    MatchState& m = c.match;
    if (!m.MatchInfoDownloading && !m.MatchDataReady)
        return;
    const MatchStartEndFrame s = DecodeMatchStartEnd(f);
    const QString tt = MomentText(c, s.time);
    const int16_t i = FindMatchInstance(m.MatchInstances, s.id);
    // The frame applies only when its time, written like the start text, equals the instance's
    // current StartText. Otherwise only its text is printed and the list redrawn.
    if (i != 0 && m.MatchInstances[static_cast<std::size_t>(i)].StartText == tt) {
        MatchInstance& in = m.MatchInstances[static_cast<std::size_t>(i)];
        in.SessionState = s.state;
        m.LastStartEndState = s.state;
        if (s.state == se::Started) {
            chat::AddSystemLine(c, tt + QStringLiteral("比赛开始了！"));
            in.ChampionKnown = 0;
            in.ChampionPrize.clear();
            in.ChampionName.clear();
            in.ChampionStartText.clear();
            // A player who is signed up gets a fresh ranking. Otherwise the session is dropped
            // from the list and LastStartEndState cleared, so the next update takes over at once.
            if (in.SignedUp != 0) {
                ResetRanking(c, in);
            } else {
                // The session runs without the player: it leaves the list.
                in.StartText.clear();
                in.SignTick = 0;
                m.LastStartEndState = 0;
            }
        } else if (s.state == se::Ended || s.state == se::Closed) {
            EndSession(c, in, s.state, tt);
        }
    }
    chat::AddSystemLine(c, s.text);
    RebuildMatchList(c);
    RefreshMatchPanel(c, s.id);
}

void MsgMatchChampion(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    const MatchChampionFrame s = DecodeMatchChampion(f);
    const int16_t i = FindMatchInstance(m.MatchInstances, s.id);
    if (i == 0)
        return;
    MatchInstance& in = m.MatchInstances[static_cast<std::size_t>(i)];
    const QString tt = MomentText(c, s.time);
    in.ChampionStartText = tt;
    in.ChampionName = s.name;
    in.ChampionPrize = s.prize;
    // -1 marks the champion as known; FindShownMatchRow skips such rows.
    in.ChampionKnown = -1;
    chat::AddSystemLine(c, QStringLiteral("冠军(") + tt + QStringLiteral(")：") + s.name);
    chat::AddSystemLine(c, QStringLiteral("冠军奖励：") + s.prize);
    chat::AddSystemLine(c, QStringLiteral("下一场比赛开始接受报名!"));
    AddNotice(c, tt + QStringLiteral("的比赛已经结束，玩家") + s.name + QStringLiteral("夺得了冠军，获得了") + s.prize +
                     QStringLiteral("奖励！"));
    // Announces sign-up for the current session only when the champion belongs to the session kept
    // as last.
    if (in.LastStartText == in.ChampionStartText && !in.StartText.isEmpty())
        AddNotice(c, in.StartText + QStringLiteral("的比赛开始接受报名，请大家点击左上按钮参与报名！"));
    RebuildMatchList(c);
    window::MainForm& form = *c.MainForm;
    if (form.Pic_matchDetail->Visible() && CountOf(m.MatchList) > 0) {
        // The page in the panel's Tag is clamped to int16_t, e.g. 40000 becomes 32767.
        int16_t page = static_cast<int16_t>(std::clamp(TagNumber(form.Pic_matchDetail->Tag), -32768, 32767));
        InitCurMatchShow(c, page);
        // The selected row number, kept in the first start label's Tag, is shown again only while
        // it is within 1..list count.
        const int r = TagNumber(form.LblMathStart[0].Tag);
        if (r >= 1 && r <= CountOf(m.MatchList))
            ShowMatchDetail(c, static_cast<int16_t>(r));
    }
}

// Appends the text to the form's moveWord1 control.
void AddNotice(Context& c, const QString& text) { c.MainForm->moveWord1->Add(text); }

} // namespace match
