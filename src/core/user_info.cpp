/*
 * Seats a watched table from the four buffered user-info frames, shows avatars and seat panels,
 * and empties seats. ShowUserInfo parses all four records first and finds the one carrying view
 * 0's user id. From that record's seat it places each other record on a view and writes Players
 * and UserInfos. It then sets the dealer's wall head and tail and calls ShowSeatPanel, which reads
 * the UserInfos just written. ClearSeat undoes one view's panel, records and prop animation.
 */
#include "core/user_info.h"

#include "core/context.h"
#include "platform/gbk.h"
#include "protocol/frame.h"
#include "protocol/tile_code.h"
#include "table/animations.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <QRegularExpression>

namespace core {
namespace {

// A remainder kept in 0..m-1 even for a negative a: PosMod(-3, 4) is 1, where -3 % 4 alone gives
// -3.
int PosMod(int a, int m) { return ((a % m) + m) % m; }

} // namespace

std::array<bool, 4> ShowUserInfo(Context& c)
{
    GameState& g = c.game;
    std::array<bool, 4> seated{};
    std::array<state::UserInfo, 4> L;
    for (int i = 0; i < 4; ++i) {
        state::ParseUserInfo(L[static_cast<std::size_t>(i)], g.WatchFrames[static_cast<std::size_t>(i)].data());
    }

    // The search stops at the first record whose id matches view 0's user; with no match watched
    // stays -1 and no seat or record changes.
    int watched = -1;
    for (int i = 0; i < 4 && watched < 0; ++i)
        if (L[static_cast<std::size_t>(i)].UserId == g.UserInfos[0].UserId)
            watched = i;
    if (watched >= 0) {
        const int o = g.WatchFrames[static_cast<std::size_t>(watched)][protocol::frame_byte::Seat] & 0x0F;
        g.Players[0].SeatBit = static_cast<uint8_t>(o);
        g.Players[0].Name = L[static_cast<std::size_t>(watched)].Account;
        table::ShowSeatCompass(c.Table);
        g.UserInfos[0] = L[static_cast<std::size_t>(watched)];
        // The watched record seats view 0 only by naming a seat; the views
        // of the others follow from that seat and name seats too.
        seated[0] = protocol::IsSeatBit(o);
        // The watched record itself fits none of the three cases below (for o = 2 and s = 2, none
        // of 4, 8, 2*s or 4*s equals the other), so view 0 keeps what was just set.
        for (int j = 0; j < 4; ++j) {
            uint8_t& seatByte = g.WatchFrames[static_cast<std::size_t>(j)][protocol::frame_byte::Seat];
            // The mask writes back into the buffered frame, so the stored seat byte keeps only its
            // low four bits.
            seatByte &= 0x0F;
            const int s = seatByte;
            int v = -1;
            // Example with o = 2: s = 4 is twice o, so view 3; s = 8 is four times o, so view 2; s
            // = 1 is half of o, so view 1. The cases wrap, with 8 before 1 and 1 after 8.
            if (s == 2 * o || (s == 1 && o == 8))
                v = 3;
            else if (s == 4 * o || o == 4 * s)
                v = 2;
            else if (o == 2 * s || (s == 8 && o == 1))
                v = 1;
            // A record whose seat fits no case leaves its view as it was and is not marked seated.
            if (v < 0)
                continue;
            g.Players[static_cast<std::size_t>(v)].SeatBit = static_cast<uint8_t>(s);
            g.Players[static_cast<std::size_t>(v)].Name = L[static_cast<std::size_t>(j)].Account;
            g.UserInfos[static_cast<std::size_t>(v)] = L[static_cast<std::size_t>(j)];
            seated[static_cast<std::size_t>(v)] = protocol::IsSeatBit(s);
        }
    }

    for (int v = 0; v < 4; ++v) {
        if (g.Players[static_cast<std::size_t>(v)].SeatBit != g.DealerSeat)
            continue;
        // Only the first view whose seat matches the dealer seat gets the mark and sets the wall,
        // because of the break below.
        g.Players[static_cast<std::size_t>(v)].BankerMark = -1;
        const int a = g.RoundHeaderArgs[0];
        const int b = g.RoundHeaderArgs[1];
        // Example with v = 1, a = 3, b = 5: PosMod(11, 4) = 3, then 3*17 + 3 + 5 = 59, doubled to
        // 118, so WallHead is 118. WallTail is (118 + 134) % 136 = 116, two before the head with
        // wrap-around.
        c.Table.state.WallHead = static_cast<int16_t>(PosMod((PosMod(v + 13 - a, 4) * 17 + a + b) * 2, 136));
        c.Table.state.WallTail = static_cast<int16_t>((c.Table.state.WallHead + 134) % 136);
        break;
    }

    // Every view's panel is refilled, including views no record reseated.
    for (int v = 0; v < 4; ++v)
        ShowSeatPanel(c, v);
    return seated;
}

void ShowAvatar(Context& c, const QString& avatarId, platform::HasPicture& control)
{
    const std::optional<int> n = state::AvatarNumber(avatarId);
    if (!n)
        return;
    window::LoadGifResource(c.game.PicIds.AvatarPicIds[static_cast<std::size_t>(*n)], QStringLiteral("GIF"), control);
}

void ShowSeatPanel(Context& c, int v)
{
    const state::UserInfo& u = c.game.UserInfos[static_cast<std::size_t>(v)];
    window::MainForm& f = *c.MainForm;
    ShowAvatar(c, u.AvatarId, f.Tou[v]);
    f.Nid[v].SetCaption(QStringLiteral("[") + u.Title + QStringLiteral("] ") + u.Nickname);
    // The coins are shown with no decimal places, followed by the coin word.
    f.Cash[v].SetCaption(QString::number(u.Coins, 'f', 0) + QStringLiteral("金币"));
    f.Level[v].SetCaption(u.LevelText);
}

void ClearSeat(Context& c, int view)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    const auto v = static_cast<std::size_t>(view);
    f.Tou[view].ClearPicture();
    f.Nid[view].SetCaption(QString());
    f.Cash[view].SetCaption(QString());
    f.Level[view].SetCaption(QString());
    g.Players[v].Name.clear();
    g.UserInfos[v].ClearSeatFields();
    f.img_vip[view].SetVisible(false);
    // Zeroing both the ticks and the state stops the seat's prop animation.
    c.prop.PropAniTicks[v] = 0;
    c.prop.PropAniState[v] = 0;
}

} // namespace core
