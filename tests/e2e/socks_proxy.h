#pragma once

// A real SOCKS5 proxy for the end-to-end tests: microsocks, which
// scripts/setup installs.
#include "support/listening_port.h"
#include "support/processes.h"

#include <QStandardPaths>
#include <QTcpSocket>
#include <memory>

namespace testing_support {

// microsocks on loopback wanting the user puser/ppass; `port` is where it
// listens once it answers: `at`, or else a port the system picks as
// microsocks binds it (port 0), which no other process can take first.
// Null when microsocks is not installed or did not come up.
inline std::unique_ptr<Program> StartProxy(int& port, int at = 0)
{
    const QString microsocks = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
    if (microsocks.isEmpty())
        return nullptr;
    auto proxy = std::make_unique<Program>(
        microsocks,
        QStringList{QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(at),
                    QStringLiteral("-u"), QStringLiteral("puser"), QStringLiteral("-P"), QStringLiteral("ppass")},
        QProcessEnvironment::systemEnvironment());
    port = at != 0 ? at : WaitForListeningPort(proxy->Process().processId(), 30000);
    if (port == 0)
        return nullptr;
    const bool up = WaitFor(
        [&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
            return probe.waitForConnected(100);
        },
        30000);
    return up ? std::move(proxy) : nullptr;
}

} // namespace testing_support
