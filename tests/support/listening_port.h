#pragma once

// Ports that a program binds itself. A port the test picks (FreePort) and
// hands to a program is free only when picked: on a busy machine another
// process can take it before the program binds it. A program that can be
// told port 0 binds a port the system picks at that moment, which nobody
// can take first; the test then reads that port from /proc.
#include <QList>
#include <QtGlobal>

namespace testing_support {

// The TCP ports process `pid` listens on, IPv4 and IPv6 (its sockets in
// LISTEN state, from /proc/PID/fd and the tables of its network
// namespace), in no particular order; none when it listens on none or is
// gone.
QList<int> ListeningPorts(qint64 pid);

// Waits until process `pid` listens on exactly one TCP port and returns
// it; 0 when it does not within the time.
int WaitForListeningPort(qint64 pid, int timeoutMs);

} // namespace testing_support
