#pragma once

#include "state/user_info.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace results {

// The results subsystem's state of one table: the score sheet of the hand's
// end and the running figures since the players sat down. Made new as a
// whole when the lobby sends the client to another table.
struct ResultsAtTable {
    // Results of the hand, by view.
    std::array<int16_t, 4> FanValues{};
    QString HandResultText;

    // The score sheet's running figures since the players were seated.
    int16_t WildStreakCount = 0;
    std::array<double, 4> CumulativeAmounts{}; // by view, since the players were seated

    // The hand's end.
    QString WinText;          // text of a special win
    int16_t CurrencyFlag = 0; // 1: amounts in coins, else gold bars
    struct SeatNamePic {
        QString Name;
        QString PicIndex; // avatar picture number 0-19, as text
        bool operator==(const SeatNamePic&) const = default;
    };
    std::array<SeatNamePic, 4> SeatNamePics; // by view
    int16_t ScorePending = 0;
    uint32_t HandEndTick = 0;
    // The last hand's score window, open or still due after the reward
    // displays, stays through the next hand's start and deal and gives way
    // at the player's first own turn prompt of that hand.
    bool ScoreGivesWayAtOwnTurn = false;

    // The end-of-hand layout of the turned-up hands has run for this hand;
    // cleared at the hand's start.
    bool RevealLaidOut = false;

    // A hand's end as its score sheet reads it, by view.
    struct HandAtEnd {
        int16_t RoundNo = 0;
        bool Drawn = false; // no amounts: the drawn hand's sheet
        // The seats' records before the hand is booked, and who sat where:
        // the hand is booked into a seat's record only while its player
        // still sits there.
        std::array<state::UserInfo, 4> Users;
        std::array<QByteArray, 4> SeatNames;
        std::array<int32_t, 4> SeatAmounts{}; // the seat results' amounts
        std::array<std::array<int16_t, 17>, 4> Result{};
        std::array<double, 4> Amounts{};
        std::array<double, 4> Subtotals{};
        std::array<int16_t, 4> Caps{};
        int16_t WinnerView = -1;
        int32_t WealthMultiplier = 0;
        int16_t ImpeachDone = 0;
        int16_t ImpeachSeat = -1;
        bool operator==(const HandAtEnd&) const = default;
    };
    // The hand's end kept while its sheet waits on the prop plug-in (its
    // score frame and its treasure boxes): what comes meanwhile (the other
    // seats ready, which clears the table for the next hand; a status that
    // empties seats; the game's end; the next hand's deal) changes the
    // table, not the sheet of the hand that ended. Taken when the sheet is
    // built, which every end of the plug-in's round does first.
    std::optional<HandAtEnd> KeptHand;
    // The score and history windows that a status opened by itself while
    // the kept hand's sheet waited: they open with the sheet, not empty
    // over the boxes.
    bool ScoreOpensWithSheet = false;
    bool HistoryOpensWithSheet = false;

    bool operator==(const ResultsAtTable&) const = default;
};

// The results subsystem's own state: the table's, and the hook it is given.
struct ResultsState : ResultsAtTable {
    // Fills the score window with the archived sheet of a hand (0: none);
    // the history window's double click goes through it.
    std::function<void(int16_t hand)> LoadHandSheet;
};

} // namespace results
