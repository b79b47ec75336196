/*
 * Turns a click on another seat's avatar into a whisper prefix in the chat box, putting the typed
 * text after it and moving focus to the box.
 */
#include "chat/seat_handlers.h"

#include "chat/context.h"
#include "window/main_form.h"

namespace chat {

void Tou_Click(Context& c, int16_t view)
{
    GameState& g = c.game;
    // View 0 is the player's own seat and cannot be addressed.
    if (g.InputEnabled != -1 || view < 1 || view > 3)
        return;
    const state::UserInfo& u = g.UserInfos[static_cast<std::size_t>(view)];
    if (u.Nickname.isEmpty())
        return;
    const QString prefix = QStringLiteral("你对") + u.Nickname + QStringLiteral("说: ");
    platform::TextBox& box = *c.MainForm->Chat;
    QString text = box.Text();
    c.chat.WhisperSeat = g.Players[static_cast<std::size_t>(view)].SeatBit;
    // An earlier prefix is cut from the front by its length, so clicking a second avatar replaces
    // the target instead of stacking prefixes.
    if (!text.isEmpty() && !c.chat.WhisperPrefix.isEmpty() && text.contains(c.chat.WhisperPrefix))
        text = text.mid(c.chat.WhisperPrefix.size());
    c.chat.WhisperPrefix = prefix;
    box.SetText(prefix + text);
    box.setCursorPosition(static_cast<int>(box.text().size()));
    box.setFocus();
}

} // namespace chat
