/*
 * Handles the frames for the server clock, the auto sign-up lead, coin changes and marquee text.
 * MsgServerTime stores the server's seconds together with the local millisecond tick at which they
 * arrived, and clears the pending time request. AddCoins applies each coin change, keeping a
 * seat's coins at 0 or more and writing them into that seat's Cash caption.
 */
#include "match/context.h"
#include "chat/chat.h"
#include "match/match.h"
#include "match/match_frames.h"
#include "match/match_handlers.h"
#include "platform/clock.h"
#include "window/main_form.h"

#include <cmath>

namespace match {

namespace {

QString CoinsText(double coins)
{
    // Whole amounts below 1e15 in size print without a decimal point, e.g. 1500.0 as "1500"; other
    // amounts use up to 15 significant digits.
    const QString number = coins == std::trunc(coins) && std::fabs(coins) < 1e15
                               ? QString::number(static_cast<qlonglong>(coins))
                               : QString::number(coins, 'g', 15);
    return number + QStringLiteral("金币");
}

// Adds a signed amount to a seat's coins, never below 0, and shows them.
void AddCoins(Context& c, int view, double amount)
{
    // view indexes both UserInfos and Cash: 0 for the player's own change, 1 to 3 for seats
    // matched by account.
    double& coins = c.game.UserInfos[static_cast<std::size_t>(view)].Coins;
    coins += amount;
    // E.g. 100 coins and an amount of -250 show 0.
    if (coins < 0)
        coins = 0;
    c.MainForm->Cash[view].SetCaption(CoinsText(coins));
}

} // namespace

void MsgServerTime(Context& c, const protocol::GameFrame& f)
{
    MatchState& m = c.match;
    if (!m.MatchDataReady && !m.MatchInfoDownloading)
        return; // the pending request stays pending
    // The 32-bit field is stored as unsigned seconds.
    m.ServerClock = static_cast<uint32_t>(ReadField32(f, protocol::server_time_byte::Time, "server time"));
    m.TimeRequestTick = 0;
    m.ClockSyncTick = m.ClockStepTick = c.plat.clock.timeGetTime();
}

void MsgAutoSignLead(Context& c, const protocol::GameFrame& f)
{
    c.match.AutoSignLead = ReadField32(f, protocol::auto_sign_byte::Lead, "sign-up lead");
}

void MsgGoldChange(Context& c, const protocol::GameFrame& f)
{
    const GoldFrame g = DecodeGoldChange(f);
    AddCoins(c, 0, g.amount);
    QString text = g.text;
    // Each "%d", in any case, becomes the magnitude with no decimals.
    text.replace(QStringLiteral("%d"), QString::number(g.magnitude, 'f', 0), Qt::CaseInsensitive);
    chat::AddSystemLine(c, text);
}

void MsgSeatGoldChange(Context& c, const protocol::GameFrame& f)
{
    const GoldFrame g = DecodeSeatGoldChange(f);
    // Only the first seat whose account matches is changed; if none matches, the frame has no
    // effect.
    for (int v = 1; v <= 3; ++v) {
        if (c.game.UserInfos[static_cast<std::size_t>(v)].Account == g.account) {
            AddCoins(c, v, g.amount);
            return;
        }
    }
}

void MsgMarquee(Context& c, const protocol::GameFrame& f)
{
    AddNotice(c, ReadText(f, protocol::marquee_byte::Text, protocol::match_frame_byte::TextLast));
}

} // namespace match
