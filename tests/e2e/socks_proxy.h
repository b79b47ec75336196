#pragma once

// A real SOCKS5 proxy for the end-to-end tests: microsocks, which
// scripts/setup installs.
#include "support/processes.h"

#include <QStandardPaths>
#include <QTcpSocket>
#include <memory>

namespace testing_support {

// microsocks on loopback wanting the user puser/ppass; `port` is where it
// listens once it answers (`at`, or a free one). Null when microsocks is not
// installed or did not come up.
inline std::unique_ptr<Program> StartProxy(int& port, int at = 0)
{
    const QString microsocks = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
    if (microsocks.isEmpty())
        return nullptr;
    port = at != 0 ? at : FreePort();
    auto proxy = std::make_unique<Program>(
        microsocks,
        QStringList{QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                    QStringLiteral("-u"), QStringLiteral("puser"), QStringLiteral("-P"), QStringLiteral("ppass")},
        QProcessEnvironment::systemEnvironment());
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
