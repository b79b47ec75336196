/*
 * Animates the VIP badges on the four seat panels: each visible badge counts its own ticks in
 * PropAniTicks, and on reaching kBadgeTicks it advances its step in PropAniState and reloads its
 * GIF from the seat's VipLevel, or hides when the level is outside 1-6.
 */
#include "rewards/vip_badges.h"

#include "rewards/context.h"
#include "window/main_form.h"
#include "window/pictures.h"

namespace rewards {

namespace {
constexpr int kBadgeTicks = 10;
constexpr int kVipBadgeGif = 896;
} // namespace

void SchedVipBadges(Context& c)
{
    GameState& g = c.game;
    auto& badges = c.MainForm->img_vip;
    for (int i = 0; i < 4; ++i) {
        const auto si = static_cast<std::size_t>(i);
        platform::Image& badge = badges[i];
        if (!badge.Visible)
            continue;
        // The counter only advances for a visible badge, and it is reset once the badge's picture
        // has been changed.
        if (++c.rewards.PropAniTicks[si] < kBadgeTicks)
            continue;
        // Worked values: step 0 becomes 2, 2 becomes 4 and 4 becomes 2 again, so the result always
        // lies in 1-4.
        c.rewards.PropAniState[si] = static_cast<int16_t>(((c.rewards.PropAniState[si] + 1) & 3) + 1);
        const int level = g.UserInfos[si].VipLevel;
        if (level < 1 || level > 6) {
            badge.SetVisible(false);
        } else {
            // Example: VipLevel 3 at step 2 loads resource 896 + 12 + 2 = 910.
            window::LoadGifResource(kVipBadgeGif + 4 * level + c.rewards.PropAniState[si], QStringLiteral("GIF"), badge);
            badge.ZOrder(0);
        }
        c.rewards.PropAniTicks[si] = 0;
    }
}

} // namespace rewards
