#include "results/hand_score.h"

#include "results/context.h"
#include "core/countdowns.h"
#include "platform/clock.h"
#include "results/hand_archive.h"
#include "results/result_forms.h"
#include "results/win_types.h"
#include "table/geometry.h"
#include "table/tiles.h"
#include "table/utilities.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace results {
namespace {

QString Number(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qlonglong>(value));
    // At most 15 significant digits; larger or finer values in exponent form
    // with a capital E, as in 1.23456789012346E+17.
    return QString::number(value, 'g', 15).toUpper();
}

QString CurrencyWord(const ResultsState::HandAtEnd& h, int view)
{
    return (h.Result[static_cast<std::size_t>(view)][13] & 0xFF) == 1 ? QStringLiteral("金币")
                                                                      : QStringLiteral("金条");
}

} // namespace

namespace {

constexpr int kAvatars = 20;
constexpr int kMaxColour = 0xFFFFFF;
constexpr int kColourDigits = 8;
const QString kSeparator = QStringLiteral("====================");
const QString kBlockLine = QStringLiteral("--------------------");
const QString kKongIn = QStringLiteral("   杠进");
const QString kKongOut = QStringLiteral("   杠出");
const QString kDrawnHand = QStringLiteral("      黄  庄");

int Low(int16_t row) { return row & 0xFF; }

// The win type of a view's settlement, -1 for no view.
int WinTypeOf(const ResultsState::HandAtEnd& h, int view)
{
    return view >= 0 && view <= 3 ? Low(h.Result[static_cast<std::size_t>(view)][0]) : -1;
}

// The first view that pays this hand, -1 when none does.
int FirstPayer(const ResultsState::HandAtEnd& h)
{
    for (int k = 0; k < 4; ++k)
        if (h.Amounts[static_cast<std::size_t>(k)] < 0)
            return k;
    return -1;
}

// 2 to the power n as the wild-streak line writes it: exact up to 2^63,
// beyond that in the sheet's number form.
QString PowerOfTwo(int n)
{
    if (n <= 0)
        return QStringLiteral("1");
    if (n <= 63)
        return QString::number(uint64_t{1} << n);
    return Number(std::ldexp(1.0, std::min(n, 1023)));
}

QString CapWord(int16_t cap)
{
    switch (cap) {
    case 1: return QStringLiteral("封顶");
    case 2: return QStringLiteral("金顶");
    case 4: return QStringLiteral("光明顶");
    case 8: return QStringLiteral("哈顶");
    case 16: return QStringLiteral("金币封顶");
    default: return QString();
    }
}

// One prop result piece: its text as the sheet shows it, and the list
// colour it names (the last eight characters, or the whole of a shorter
// piece, as a decimal RGB value), when it names one.
struct PropPiece {
    QString text;
    std::optional<int32_t> colour;
};

PropPiece ReadPropPiece(const QString& piece)
{
    PropPiece out;
    const bool long_ = piece.size() >= kColourDigits;
    bool ok = false;
    const double v = (long_ ? piece.right(kColourDigits) : piece).trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && v >= 0 && v <= kMaxColour)
        out.colour = static_cast<int32_t>(std::nearbyint(v));
    out.text = long_ ? piece.left(piece.size() - kColourDigits) : piece;
    return out;
}

// The avatar picture of a seat on a score-window image; an avatar number
// outside 0-19 leaves the picture as it is.
void ShowSeatAvatar(Context& c, const QString& picIndex, platform::Image& image)
{
    bool ok = false;
    const int n = picIndex.toInt(&ok);
    if (ok && n >= 0 && n < kAvatars)
        window::LoadGifResource(c.game.PicIds.AvatarPicIds[static_cast<std::size_t>(n)], QStringLiteral("GIF"),
                                image);
}

} // namespace

void KeepHandForSheet(Context& c) { c.results.KeptHand = TakeHandForSheet(c); }

bool HandSheetDue(const Context& c) { return c.results.KeptHand.has_value(); }

ResultsState::HandAtEnd TakeHandForSheet(Context& c)
{
    if (std::optional<ResultsState::HandAtEnd>& kept = c.results.KeptHand) {
        ResultsState::HandAtEnd h = std::move(*kept);
        kept.reset();
        return h;
    }
    const GameState& g = c.game;
    ResultsState::HandAtEnd h;
    h.RoundNo = g.RoundNo;
    h.Drawn = g.DrawnHandPending != 0;
    h.Users = g.UserInfos;
    for (std::size_t v = 0; v < 4; ++v) {
        h.SeatNames[v] = g.Players[v].Name;
        h.SeatAmounts[v] = g.Players[v].HandAmount;
    }
    h.Result = g.HandResult;
    h.Amounts = g.HandAmounts;
    h.Subtotals = g.HandSubtotals;
    h.Caps = g.CapClass;
    h.WinnerView = g.WinnerView;
    h.WealthMultiplier = g.WealthMultiplier;
    h.ImpeachDone = g.ImpeachDone;
    h.ImpeachSeat = g.ImpeachSeat;
    return h;
}

bool SeatStillHeld(const Context& c, const ResultsState::HandAtEnd& hand, int view)
{
    const auto v = static_cast<std::size_t>(view);
    return view >= 0 && view <= 3 && c.game.Players[v].Name == hand.SeatNames[v];
}

void ShowHandScore(Context& c, AfterSheet after)
{
    ResultsState::HandAtEnd h = TakeHandForSheet(c);
    GameState& g = c.game;
    ResultsState& r = c.results;
    window::MainForm& f = *c.MainForm;
    ScoreForm& score = *c.Score;
    HeroForm& hero = *c.Hero;
    const auto list = [&score](int i) -> platform::ListBox& { return *score.State[static_cast<std::size_t>(i)]; };
    const auto word = [&h](int i) { return CurrencyWord(h, i); };
    // The seats whose players the hand's end found there: the hand is
    // booked into their records.
    std::array<bool, 4> held{};
    for (int i = 0; i < 4; ++i)
        held[static_cast<std::size_t>(i)] = SeatStillHeld(c, h, i);

    r.CurrencyFlag = Low(h.Result[0][13]) == 1 ? 1 : 0;
    hero.Num->AddItem(table::PadRight(QString::number(h.RoundNo), 12));

    // The winner: the declared one, else the last seat that gained; a hand
    // that nobody won keeps -1 and the sheet shows no counterpart block. It
    // becomes the table's too while the table still holds this hand's
    // settlement (not cleared, nor the next hand dealt, while the plug-in's
    // round ran).
    if (h.WinnerView < 0)
        for (int i = 0; i < 4; ++i)
            if (h.Amounts[static_cast<std::size_t>(i)] > 0)
                h.WinnerView = static_cast<int16_t>(i);
    if (after == AfterSheet::NextHandPrompt && g.HandResult == h.Result)
        g.WinnerView = h.WinnerView;
    const int winner = h.WinnerView >= 0 && h.WinnerView <= 3 ? h.WinnerView : -1;
    const int winnerType = WinTypeOf(h, winner);
    bool allZero = true;
    for (double a : h.Amounts)
        allZero = allZero && a == 0;

    // The counterpart whose block heads every other list: the winner, or for
    // a robbed kong the seat that pays.
    int counterpart = -1;
    if (winner >= 0)
        counterpart = winnerType < 64 ? winner : FirstPayer(h);

    const WinTypeInput winTypes{h.Result, r.FanValues, r.WinText, h.WinnerView};

    for (int i = 0; i < 4; ++i) {
        if (h.Drawn)
            list(i).AddItem(kDrawnHand);
        list(i).AddItem(QStringLiteral("初始：") + Number(h.Users[static_cast<std::size_t>(i)].Coins));
    }

    std::array<int, 4> separatorCount{};
    int deepest = -1;
    for (int i = 0; i < 4; ++i) {
        const auto si = static_cast<std::size_t>(i);
        platform::ListBox& own = list(i);
        const state::UserInfo& u = h.Users[si];

        r.CumulativeAmounts[si] += h.Amounts[si];
        own.AddItem(QStringLiteral("   房间底金： ") + QString::number(Low(h.Result[si][11])));
        if (r.WildStreakCount > 0)
            own.AddItem(QStringLiteral("   连赖  ×") + PowerOfTwo(r.WildStreakCount));

        if (counterpart >= 0 && counterpart != i) {
            const state::UserInfo& other = h.Users[static_cast<std::size_t>(counterpart)];
            own.AddItem(kBlockLine);
            own.AddItem(QLatin1Char('[') + other.Title + QLatin1Char(']') + other.Nickname);
            AddWinTypeLines(c, winTypes, i, counterpart);
            own.AddItem(kBlockLine);
            own.AddItem(QLatin1Char('[') + u.Title + QLatin1Char(']') + u.Nickname);
            AddWinTypeLines(c, winTypes, i, i);
        }

        if (Low(h.Result[si][0]) >= 64) {
            own.AddItem(kKongIn);
            if (const int payer = FirstPayer(h); payer >= 0)
                list(payer).AddItem(kKongOut);
        }

        // A drawn hand moves nothing but the props' coins (below): it
        // counts as neither a win nor a loss.
        if (held[si] && !h.Drawn) {
            state::UserInfo& booked = g.UserInfos[si];
            booked.Coins = std::max(0.0, booked.Coins + h.Amounts[si]);
            if (h.Amounts[si] > 0 || (h.Amounts[si] == 0 && h.SeatAmounts[si] > 0))
                ++booked.WinCount;
            else
                ++booked.LossCount;
            booked.Points += h.Amounts[si];
            if (booked.Points < 0)
                booked.Points = 1;
        }

        own.AddItem(kSeparator);
        separatorCount[si] = own.ListCount();
        deepest = std::max(deepest, separatorCount[si]);

        // The subtotal arrives without its sign: a seat that did not gain
        // shows it negative. The stored figure stays as received.
        if (!allZero) {
            const double subtotal = h.SeatAmounts[si] <= 0 ? -h.Subtotals[si] : h.Subtotals[si];
            own.AddItem(QStringLiteral("小计:") + Number(subtotal));
        }
        const int16_t cap = h.Caps[si];
        if (cap > 0) {
            if (const QString w = CapWord(cap); !w.isEmpty())
                own.AddItem(w);
        } else {
            own.AddItem(QString());
        }
        if (g.DiceMultiplier != 0 && !allZero)
            own.AddItem(QStringLiteral("骰子加倍 ×") + f.lblDifen.Caption);
        if (h.WealthMultiplier != 0 && !allZero)
            own.AddItem(QStringLiteral("财富加倍 ×") + g.WealthCaption);
        const bool coins = Low(h.Result[si][13]) == 1;
        own.AddItem((coins ? QStringLiteral("总分：") : QStringLiteral("总分： ")) +
                    QString::number(h.SeatAmounts[si]) + word(i));
        own.AddItem(QString());
    }

    if (winnerType >= 64) {
        list(winner).AddItem(kKongIn);
        if (const int payer = FirstPayer(h); payer >= 0)
            list(payer).AddItem(kKongOut);
    }
    for (int i = 0; i < 4; ++i) {
        if (winnerType != 8)
            list(i).AddItem(i == winner ? r.HandResultText : QString());
        else if (i != winner)
            list(i).AddItem(r.HandResultText);
    }

    for (int i = 0; i < 4; ++i) {
        const auto si = static_cast<std::size_t>(i);
        platform::ListBox& own = list(i);

        own.AddItem(QStringLiteral("最终分：") + Number(h.Amounts[si]) + word(i));
        SetListForeColor(own, 0);

        if (!c.prop.PropSeatNames[si].isEmpty()) {
            own.AddItem(QString());
            for (const QString& piece : c.prop.PropSeatNames[si].split(QLatin1Char('|'))) {
                // An empty piece (a trailing "|") is no result line.
                if (piece.isEmpty())
                    continue;
                const PropPiece read = ReadPropPiece(piece);
                if (read.colour)
                    SetListForeColor(own, *read.colour);
                own.AddItem(read.text);
            }
            own.AddItem(QString());
            h.Amounts[si] += c.prop.PropCoinDelta[si];
            if (held[si])
                g.UserInfos[si].Coins += c.prop.PropCoinDelta[si];
            r.CumulativeAmounts[si] += c.prop.PropCoinDelta[si];
            c.prop.PropCoinDelta[si] = 0;
            c.prop.PropSeatNames[si].clear();
            for (auto& row : c.prop.PropSeatEntries)
                for (QString& s : row)
                    s.clear();
        }

        if (held[si])
            f.Cash[i].SetCaption(Number(g.UserInfos[si].Coins) + word(i));
        list(i + 4).AddItem(QStringLiteral("最终分：") + Number(h.Amounts[si]) + word(i));
        hero.Grade[si]->AddItem(table::PadRight(Number(h.Amounts[si]), 9) + word(i));
        hero.sumScore[i].SetCaption(Number(r.CumulativeAmounts[si]) + word(i));

        // Empty lines before the separator bring it to the same row in all
        // four lists.
        const int at = separatorCount[si] - 1;
        for (int n = deepest - separatorCount[si] + 1; n > 0; --n)
            own.insertItem(at, QString());
    }

    for (int k = 0; k < 4; ++k) {
        const ResultsState::SeatNamePic& pic = r.SeatNamePics[static_cast<std::size_t>(k)];
        ShowSeatAvatar(c, pic.PicIndex, score.Tou[k]);
        score.ID[k].SetCaption(pic.Name);
    }

    if (!f.isMinimized()) {
        if (after == AfterSheet::HandUnderWay) {
            // The next hand runs already: the sheet shows at once, and gives
            // way at the player's first own turn prompt of that hand.
            score.Show();
        } else {
            r.ScorePending = -1;
            r.HandEndTick = c.plat.clock.timeGetTime();
        }
    }

    // The fee of a report of a cheater, charged when the seat can pay it.
    if (h.ImpeachDone == -1 && h.ImpeachSeat >= 0 && h.ImpeachSeat <= 3 &&
        held[static_cast<std::size_t>(h.ImpeachSeat)]) {
        state::UserInfo& u = g.UserInfos[static_cast<std::size_t>(h.ImpeachSeat)];
        if (u.Coins >= g.ImpeachFee) {
            u.Coins -= g.ImpeachFee;
            f.Cash[h.ImpeachSeat].SetCaption(Number(u.Coins) +
                                             (r.CurrencyFlag == 1 ? QStringLiteral("金币") : QStringLiteral("金条")));
        }
    }

    if (after == AfterSheet::HandUnderWay) {
        SaveHandSheet(c, h.RoundNo);
        return;
    }
    g.ImpeachDone = 0;
    g.ImpeachSeat = -1;

    g.InGame = 0;
    g.AnNiuClicked = 0;
    core::ShowReadyPrompt(c);
    c.HideJadeTask();
    c.core.KeepAliveHold = false;

    if (!g.WatchMode) {
        c.HideJadeTask();
        // At a table whose game cannot go on no ready goes out by itself:
        // the start button leads back to the lobby.
        if (!c.core.LeaveAfterHand)
            core::StartReadyCountdown(c, g.AutoPlay ? 3 : 15, table::ClockColour::Green);
    }

    SaveHandSheet(c, h.RoundNo);

    if (g.PropResultDue == -1) {
        if (c.prop.PropPluginState > 0)
            c.ExitPropPlugin(0);
        g.PropRoundState = 0;
    } else {
        g.PropRoundState = 2;
    }
}

void OpenScoreWindowByItself(Context& c)
{
    if (c.MainForm->isMinimized())
        return;
    if (HandSheetDue(c)) {
        c.results.ScoreOpensWithSheet = true;
        return;
    }
    c.Score->Show();
    c.results.ScorePending = -1;
    c.results.HandEndTick = c.plat.clock.timeGetTime();
}

void OpenHistoryWindowByItself(Context& c)
{
    if (HandSheetDue(c)) {
        c.results.HistoryOpensWithSheet = true;
        return;
    }
    c.Hero->Show();
}

void OpenWindowsDueWithSheet(Context& c)
{
    ResultsState& r = c.results;
    if (std::exchange(r.HistoryOpensWithSheet, false))
        OpenHistoryWindowByItself(c);
    if (std::exchange(r.ScoreOpensWithSheet, false))
        OpenScoreWindowByItself(c);
}

} // namespace results
