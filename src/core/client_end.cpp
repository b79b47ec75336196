/*
 * Ends the client behind a message box: reconnect stopped, the caller's cleanup, the box, the
 * lobby window restored except for a watch, then the process ends.
 */
#include "core/client_end.h"

#include "core/context.h"
#include "core/lobby.h"
#include "core/reconnect.h"
#include "platform/dialogs.h"
#include "platform/process.h"

namespace core {

void EndAfterBox(Context& c, BoxEnds what, const QString& text, const std::function<void()>& beforeBox)
{
    if (what == BoxEnds::Reconnect)
        GiveUpReconnect(c);
    else
        EndRunningReconnect(c);
    if (beforeBox)
        beforeBox();
    c.plat.dialogs.MsgBox(text);
    if (what != BoxEnds::Watch)
        RestoreLobbyWindow(c);
    c.plat.process.endNow();
}

} // namespace core
