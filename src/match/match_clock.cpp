/*
 * Runs the match clock from a timer: the local copy of the server's clock advances by whole
 * elapsed seconds, and the instances and list rows then drive automatic sign-ups, the table's
 * countdown labels, the match button's turning captions and whichever of the ranking or list
 * panels is open. MatchTimerTick does nothing until the match panel is ready, the clock has been
 * synced and input is enabled. It shares ServerClock, ClockStepTick and the request ticks with the
 * rest of the match state. GrowPicture opens a panel by growing it in ten steps of 20 ms, handling
 * events between the steps.
 */
#include "match/match_clock.h"

#include "match/context.h"
#include "core/numeric.h"
#include "match/match.h"
#include "match/match_panel_text.h"
#include "match/time_texts.h"
#include "platform/wait.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace match {

namespace {

using window::MainForm;

// Seconds from a session's start text to the server clock; nullopt when the
// text is no time text.
std::optional<int64_t> SecondsSince(const MatchState& m, const QString& startText)
{
    const std::optional<int64_t> start = TimeTextMoment(startText, m.ServerClock);
    if (!start)
        return std::nullopt;
    // Positive when the start lies in the past; negative gives the seconds still to wait.
    return static_cast<int64_t>(m.ServerClock) - *start;
}

// Keeps huge differences from wrapping: 3000000000 becomes 2147483647.
int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The countdown of a session a seconds after its start.
int32_t ClockStageOf(uint8_t state, int64_t a, int32_t duration)
{
    // Before the start this is the wait (a = -90 gives 90); from one second after the start on it
    // is 3, and exactly at the start it is 0.
    if (state == 0)
        return Clamp32(a < 0 ? -a : (a > duration ? 3 : (a > 0 ? 3 : 0)));
    // During a session this is the time left (duration 1800, a = 600 gives 1200); outside the
    // session it is 3.
    if (state == 1)
        return Clamp32(a < 0 || a > duration ? 3 : duration - a);
    // Any other state counts down to the start, then to the end, then up past the end (duration
    // 600, a = 900 gives 300).
    return Clamp32(a < 0 ? -a : (a <= duration ? duration - a : a - duration));
}

// Whole minutes of a number of seconds, a started minute counting whole.
int64_t MinutesUp(int64_t seconds) { return (std::max<int64_t>(seconds, 1) + 59) / 60; }

// The button's captions all begin with the same first entry. A signed-up instance in session state
// 1 comes first, with points, place and minutes left. Failing that, any signed-up instance with a
// start text shows its sign-up count and minutes to the start. Otherwise the captions advertise
// the first match type's first prize.
QStringList CaptionsFor(Context& c)
{
    const MatchState& m = c.match;
    const QString first = QStringLiteral("Kavelin..");
    for (int16_t i = 1; i <= CountOf(m.MatchInstances); ++i) {
        const MatchInstance& inst = m.MatchInstances[static_cast<std::size_t>(i)];
        if (inst.SignedUp == 1 && inst.SessionState == 1 && !inst.StartText.isEmpty()) {
            // A start text that cannot be read counts as starting now, so the whole Duration shows
            // as left.
            const int64_t since = SecondsSince(m, inst.StartText).value_or(0);
            return {first, QString::number(inst.Points, 'g', 15) + QStringLiteral("积分"),
                    inst.Place == 0 ? QStringLiteral("无排名")
                                    : QStringLiteral("第") + QString::number(inst.Place) + QStringLiteral("名"),
                    QStringLiteral("剩") + QString::number(MinutesUp(inst.Duration - since)) + QStringLiteral("分结束"),
                    QStringLiteral("点击查看排名")};
        }
    }
    for (int16_t i = 1; i <= CountOf(m.MatchInstances); ++i) {
        const MatchInstance& inst = m.MatchInstances[static_cast<std::size_t>(i)];
        if (inst.SignedUp == 1 && !inst.StartText.isEmpty()) {
            // Seconds until the start; an unreadable text gives 0, which MinutesUp shows as 1
            // minute.
            const int64_t until = -SecondsSince(m, inst.StartText).value_or(0);
            return {first, QString::number(inst.SignCount) + QStringLiteral("人已报名"),
                    QStringLiteral("剩") + QString::number(MinutesUp(until)) + QStringLiteral("分开始"),
                    QStringLiteral("点击查看详细")};
        }
    }
    // Only this fallback yields three captions, so the prize caption is built once and reused
    // until InitMatch resets the list to one entry.
    if (m.ShowMatchCaptions.size() == 3)
        return m.ShowMatchCaptions;
    QString prize;
    if (CountOf(m.tables.MatchTypes) >= 1 && !m.tables.MatchTypes[1].PrizeRows.empty())
        prize = m.tables.MatchTypes[1].PrizeRows.front().prize;
    // A blank prize shows a fixed caption; otherwise the first seven characters are followed by
    // "...".
    return {first, prize.trimmed().isEmpty() ? QStringLiteral("奖励丰富") : prize.left(7) + QStringLiteral("..."),
            QStringLiteral("点击报名")};
}

// A change in the number of captions restarts the rotation at once; otherwise it turns only every
// 14.5 s. The signed difference keeps working when the tick counter wraps.
void RotateCaptions(Context& c, uint32_t now)
{
    MatchState& m = c.match;
    widgets::InodePic& button = c.MainForm->ImgShowMatch;
    if (!button.Enabled)
        return;
    const QStringList captions = CaptionsFor(c);
    const bool changed = captions.size() != m.ShowMatchCaptions.size();
    m.ShowMatchCaptions = captions;
    if (changed)
        button.Tag = QStringLiteral("0");
    else if (static_cast<int32_t>(now - m.CaptionTick) <= 14499)
        return;
    m.CaptionTick = now;
    const int n = static_cast<int>(captions.size());
    // One or two captions never rotate, including the single empty caption InitMatch sets.
    if (n <= 2)
        return;
    // A tag someone else wrote starts the rotation over.
    int next = TagNumber(button.Tag);
    if (next < 0 || next >= n)
        next = 0;
    button.SetiCaption(captions[next]);
    button.refresh();
    // The Tag holds the next index: with 5 captions and Tag "4", caption 4 shows and the Tag
    // becomes "0".
    button.Tag = QString::number((next + 1) % n);
}

// Recomputes ClockStage for each list row that has a start text and no known champion, and puts
// signed-up rows on the table's match labels. A later signed-up row overwrites the labels an
// earlier one set.
void RowCountdowns(Context& c)
{
    MatchState& m = c.match;
    MainForm& f = *c.MainForm;
    for (int16_t r = 1; r <= CountOf(m.MatchList); ++r) {
        MatchInstance& row = m.MatchList[static_cast<std::size_t>(r)];
        if (row.StartText.isEmpty() || row.ChampionKnown != 0)
            continue;
        const std::optional<int64_t> a = SecondsSince(m, row.StartText);
        if (!a)
            continue;
        row.ClockStage = ClockStageOf(row.SessionState, *a, row.Duration);
        if (row.SignedUp != 1)
            continue;
        if (row.SessionState == 0 || row.SessionState == 2) {
            f.lbl_matchtime.SetVisible(true);
            f.lbl_matchinfo[0].SetCaption(QString());
            f.lbl_matchinfo[1].SetCaption(row.SessionState == 0 ? QString::number(row.SignCount) : QString());
        } else if (row.SessionState == 1) {
            f.lbl_matchtime.SetCaption(QString());
            f.lbl_matchtime.SetVisible(false);
            f.lbl_matchinfo[0].SetCaption(StrDuration(row.ClockStage));
            f.lbl_matchinfo[1].SetCaption(QString::number(row.SignCount));
        }
    }
}

// A zero or negative lead turns automatic sign-up off.
void AutoSignUp(Context& c, uint32_t now)
{
    MatchState& m = c.match;
    if (m.AutoSignLead <= 0)
        return;
    for (int16_t i = 1; i <= CountOf(m.MatchInstances); ++i) {
        MatchInstance& inst = m.MatchInstances[static_cast<std::size_t>(i)];
        // SignTick marks a sign-up already sent, so later ticks do not repeat it.
        if (inst.SignedUp != 0 || inst.SessionState != 0 || inst.SignTick != 0 || inst.StartText.isEmpty())
            continue;
        const std::optional<int64_t> a = SecondsSince(m, inst.StartText);
        if (!a)
            continue;
        const int64_t d = -*a;
        // With a lead of 60, an instance starting in 45 s is signed up; one starting now or
        // already started is not.
        if (d > 0 && d <= m.AutoSignLead && inst.Id >= 0) {
            SendMatchSign(c, inst.Id);
            // 0 means nothing was sent, so a tick of 0 is noted as 1.
            inst.SignTick = now == 0 ? 1 : now;
        }
    }
}

void RankingPanelTexts(Context& c)
{
    MatchState& m = c.match;
    MainForm& f = *c.MainForm;
    // The ranking panel's Tag holds the id of the instance it shows.
    const int32_t id = TagNumber(f.ListSort->Tag);
    const int16_t i = id > 0 ? FindMatchInstance(m.MatchInstances, id) : 0;
    if (i <= 0)
        return;
    MatchInstance& inst = m.MatchInstances[static_cast<std::size_t>(i)];
    platform::Label& left = f.LblSortInfo[3];
    // A finished session (no start text, a previous one and a known champion) hides the time-left
    // label.
    if (inst.StartText.isEmpty() && !inst.LastStartText.isEmpty() && inst.ChampionKnown != 0) {
        left.SetCaption(QString());
        left.SetVisible(false);
    }
    if (!inst.StartText.isEmpty() && inst.SessionState == 1) {
        const std::optional<int64_t> a = SecondsSince(m, inst.StartText);
        if (a && *a >= 0 && *a <= inst.Duration) {
            // The last second shows as 1, never 0.
            inst.ClockStage = std::max<int32_t>(1, Clamp32(inst.Duration - *a));
            left.SetCaption(QStringLiteral("还有") + TimeNumToStr(inst.ClockStage, 0, m.RoomMatchMode));
            left.SetVisible(true);
        } else {
            left.SetCaption(QString());
            left.SetVisible(false);
        }
    }
}

void ListPageTexts(Context& c, uint32_t now)
{
    MatchState& m = c.match;
    MainForm& f = *c.MainForm;
    // The list panel's Tag holds its page of five rows: page 2 covers rows 6 to 10.
    const int page = TagNumber(f.Pic_matchDetail->Tag);
    if (page < 1)
        return;
    const int count = CountOf(m.MatchList);
    const int64_t first = (static_cast<int64_t>(page) - 1) * 5 + 1;
    if (first > count)
        return;
    for (int l = 0; l < 5 && first + l <= count; ++l) {
        MatchInstance& row = m.MatchList[static_cast<std::size_t>(first + l)];
        platform::Label& left = f.LblMathLeft[l];
        // The sign-up label sizes itself to its text, as when the row was drawn.
        platform::Label& num = f.LblMathNum[l];
        // A hidden or unscheduled row shows as ended. Its labels are rewritten only when the
        // caption differs.
        if (!(f.ImgMatch[l].Visible && !row.StartText.isEmpty())) {
            if (left.Caption != QStringLiteral("已结束")) {
                left.SetCaption(QStringLiteral("已结束"));
                SetAutoCaption(num, QString());
            }
            continue;
        }
        if (row.ChampionKnown != 0) {
            left.SetCaption(QStringLiteral("已结束"));
            SetAutoCaption(num, QString());
            continue;
        }
        // An unreadable start text keeps the row's previous stage.
        if (const std::optional<int64_t> a = SecondsSince(m, row.StartText))
            row.ClockStage = ClockStageOf(row.SessionState, *a, row.Duration);
        const QString stage = TimeNumToStr(row.ClockStage, 0, m.RoomMatchMode);
        const QString signs = QString::number(row.SignCount) + QStringLiteral("人已报名");
        if (row.SessionState == 0 || row.SessionState == 2) {
            left.SetCaption(QStringLiteral("距离开赛时间：") + stage);
            SetAutoCaption(num, row.SessionState == 0 ? signs : QString());
        } else if (row.SessionState == 1) {
            left.SetCaption(QStringLiteral("距离结束时间：") + stage);
            SetAutoCaption(num, signs);
        } else {
            left.SetCaption(QString());
            SetAutoCaption(num, QString());
        }
        const int16_t t = row.TypeIndex;
        // The large time label is filled only when the detail panel shows this very row, matched
        // by type name and start text.
        if (row.SessionState == 1 && t >= 1 && t <= CountOf(m.tables.MatchTypes) &&
            f.LblShowName.Caption == QStringLiteral("Kavelin") + m.tables.MatchTypes[static_cast<std::size_t>(t)].na &&
            f.LblShowInfo[0].Caption == row.StartText) {
            platform::Label& big = f.LblShowLeftTime;
            big.SetVisible(true);
            if (big.FontSize != 18) {
                big.FontSize = 18;
                big.ForeColor = 0xFFFFFF;
            }
            big.SetCaption(QStringLiteral("剩余时间：") + stage);
        }
    }
    // After 180 s without a sync, time is requested from the server, but only while no request is
    // pending. SendMatchTimeRequest sets TimeRequestTick.
    if (static_cast<int32_t>(now - m.ClockSyncTick) > 180000 && m.TimeRequestTick == 0)
        SendMatchTimeRequest(c);
}

} // namespace

void MatchTimerTick(Context& c)
{
    MatchState& m = c.match;
    MainForm& f = *c.MainForm;
    if (!m.MatchPanelReady || m.ServerClock == 0 || m.ClockSyncTick == 0 || !c.game.InputEnabled)
        return;
    const uint32_t now = c.plat.clock.timeGetTime();
    const int32_t sinceStep = static_cast<int32_t>(now - m.ClockStepTick);
    // Right after a sync the step tick still equals the sync tick, so the clock steps at once;
    // otherwise it steps at most once a second.
    if (m.ClockStepTick != m.ClockSyncTick && sinceStep < 1000)
        return;
    // Only whole seconds are added: 2300 ms adds 2, and the next step counts from now.
    if (sinceStep > 0)
        m.ServerClock += static_cast<uint32_t>(sinceStep / 1000);
    m.ClockStepTick = now;
    f.LblServerTime.SetCaption(UtcClockText(m.ServerClock));

    // A ranking request unanswered for 15.5 s is forgotten. A disabled refresh picture on the open
    // ranking panel is enabled again.
    if (m.SortRequestTick > 0 && static_cast<int32_t>(now - m.SortRequestTick) >= 15500) {
        m.SortRequestTick = 0;
        if (!f.Pic_sortDetail->isHidden() && f.ImgRefresh.Visible && !f.ImgRefresh.Enabled) {
            f.ImgRefresh.Tag = QStringLiteral("0");
            window::LoadGifResource(552, QStringLiteral("GIF"), f.ImgRefresh);
            f.ImgRefresh.Enabled = true;
            f.ImgRefresh.Refresh();
        }
    }
    AutoSignUp(c, now);
    RowCountdowns(c);
    RotateCaptions(c, now);
    // While the ranking panel is open, the list page is not updated.
    if (!f.Pic_sortDetail->isHidden()) {
        RankingPanelTexts(c);
        return;
    }
    if (!f.Pic_matchDetail->isHidden())
        ListPageTexts(c, now);
}

// Grows the panel from a tenth of its size at (x0, y0) to full size at (x1, y1). Returns true only
// when all ten steps ran.
bool GrowPicture(Context& c, platform::PictureBox* pic, float w, float h, float x1, float y1, float x0, float y0)
{
    if (!pic)
        return false;
    platform::Clock& clock = c.plat.clock;
    // Becomes null if the panel is deleted during a wait.
    const QPointer<platform::PictureBox> panel(pic);
    const int16_t& closing = c.match.AppClosing;
    // A different serial later means the table was left.
    const uint32_t ownTable = c.core.TableSerial;
    panel->hide();
    panel->raise();
    // A panel's first opening makes it ready at its full size before its
    // first frame, so that its growth on the table draws only what is made
    // already, as every later opening does.
    panel->resize(qRound(w), qRound(h));
    panel->PrepareFirstShow();
    panel->setGeometry(qRound(x0), qRound(y0), qRound(w * 0.1f), qRound(h * 0.1f));
    for (int k = 1; k <= 10; ++k) {
        // Another handler may close the panel, the table be left, or the
        // program end, while events run: then the growth stops and leaves
        // the panel as they left it (the table's leave, in the first step
        // too, before the panel showed).
        const bool shown = k > 1;
        const auto tableLeft = [&] { return c.core.TableSerial != ownTable; };
        platform::WaitUntil(clock, platform::Deadline::InMs(clock, 20),
                            [&] { return !panel || closing || tableLeft() || (shown && panel->isHidden()); });
        if (!panel)
            return false;
        if (closing) {
            panel->hide();
            return false;
        }
        if (tableLeft() || (shown && panel->isHidden()))
            return false;
        const float f = static_cast<float>(k) / 10.0f;
        // The last step lands exactly on x1 and y1. With x0 = 100 and x1 = 300, step 3 puts the
        // panel at 160.
        const float x = k < 10 ? x0 + static_cast<float>(k) * (x1 - x0) / 10.0f : x1;
        const float y = k < 10 ? y0 + static_cast<float>(k) * (y1 - y0) / 10.0f : y1;
        panel->setGeometry(qRound(x), qRound(y), qRound(w * f), qRound(h * f));
        panel->show();
        panel->update();
    }
    return true;
}

} // namespace match
