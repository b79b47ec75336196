/*
 * Sends restore and minimise commands, and private messages, to the lobby window found by
 * LobbyTitle. Commands are skipped while the title is blank, and a command that fails ends the
 * process at once; messages go out without either check.
 */
#include "core/lobby.h"

#include "core/context.h"
#include "platform/lobby_link.h"
#include "platform/process.h"

namespace core {
namespace {

void SendLobbyCommand(Context& c, uint32_t command)
{
    const QString& title = c.core.LobbyTitle;
    if (title.trimmed().isEmpty())
        return;
    if (!c.plat.lobby.SendSysCommand(title, command))
        c.plat.process.endNow();
}

} // namespace

void RestoreLobbyWindow(Context& c) { SendLobbyCommand(c, platform::LobbyLink::kScRestore); }

void MinimizeLobbyWindow(Context& c) { SendLobbyCommand(c, platform::LobbyLink::kScMinimize); }

void PostLobbyMessage(Context& c, uint32_t message) { c.plat.lobby.PostMessage(c.core.LobbyTitle, message); }

} // namespace core
