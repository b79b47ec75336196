#pragma once

// The prop plug-in's treasure round as a hand's end starts it, for the tests
// of the round itself and of what comes while it waits.
#include "app/client.h"
#include "results/hand_score.h"
#include "rewards/treasure.h"

#include <QString>
#include <cstdint>

namespace testing_support {

// Where the plug-in opens a picked box: the centre of the table.
inline constexpr int kTreasureOpenX = 512;
inline constexpr int kTreasureOpenY = 384;

// The plug-in runs with treasure boxes and has just handed over the local
// seat's prop result, a gain of 30 coins and one item: fifteen boxes laid,
// the result in `steps` steps of `intervalMs`, and the hand's end kept for
// its sheet, which waits on the round.
inline void HandOverPropResult(Client& c, int16_t intervalMs, int16_t steps)
{
    c.rewards.PropPluginState = 2;
    c.rewards.PropPluginReady = -1;
    for (int k = 0; k < 15; ++k)
        rewards::LoadBox(c, k);
    platform::PropPlugin::BaoInfo& bao = c.rewards.PropBaoInfo;
    for (int k = 0; k < 15; ++k)
        bao.BoxPositions[static_cast<std::size_t>(k)] = {200 + 80 * (k % 5), 420 + 60 * (k / 5)};
    bao.BoxOpenPoint = {kTreasureOpenX, kTreasureOpenY};
    bao.SeatPrizePoints = {{{480, 600}, {850, 350}, {480, 100}, {100, 350}}};
    bao.PropNoticePoint = {512, 160};
    bao.PropTimerSettings = {intervalMs, steps};
    bao.ClosedBoxSize = {60, 50};
    bao.OpenBoxSize = {70, 60};
    c.rewards.PropSeatEntries[0][0] = QStringLiteral("我：");
    c.rewards.PropSeatEntries[1][0] = QStringLiteral("钻石×1");
    c.rewards.PropCoinDelta[0] = 30;
    c.rewards.PropSeatNames[0] = QStringLiteral("使用道具");
    results::KeepHandForSheet(c);
}

} // namespace testing_support
