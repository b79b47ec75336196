/*
 * Stops the prop plug-in for good: logs why, marks it failed and sets PropPluginState to -1.
 */
#include "state/prop_link.h"

#include "platform/log_text.h"

namespace state {

void PropLink::StopAfterFailure(const std::string& what)
{
    qWarning("prop plug-in stopped after a failure: %s", platform::LogText(QString::fromStdString(what)).constData());
    failed_ = true;
    PropPluginState = -1;
}

} // namespace state
