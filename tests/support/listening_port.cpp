/*
 * Finds the TCP ports a process listens on by matching the socket inodes among its open files in
 * /proc/PID/fd against the LISTEN rows of /proc/PID/net/tcp and tcp6. Reading the tables through
 * the process's own /proc entry gives those of its network namespace. WaitForListeningPort repeats
 * that lookup through WaitFor until exactly one port shows.
 */
#include "support/listening_port.h"

#include "support/processes.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace testing_support {

namespace {

// The socket inodes among the open files of process `pid`.
QSet<QByteArray> SocketInodes(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        // readlink does not end the text with a zero, so one byte is kept free; an error gives n =
        // -1 and an empty link, which is skipped.
        const ssize_t n = ::readlink(fds.filePath(fd).toLocal8Bit().constData(), target, sizeof target - 1);
        const QByteArray link(target, n > 0 ? static_cast<int>(n) : 0);
        // "socket:[12345]"
        if (link.startsWith("socket:[") && link.endsWith(']'))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    return inodes;
}

} // namespace

QList<int> ListeningPorts(qint64 pid)
{
    QList<int> ports;
    const QSet<QByteArray> inodes = SocketInodes(pid);
    if (inodes.isEmpty())
        return ports;
    for (const char* table : {"tcp", "tcp6"}) {
        QFile file(QStringLiteral("/proc/%1/net/%2").arg(pid).arg(QLatin1String(table)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the header
        // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when
        // retrnsmt uid timeout inode ...": the local address is HEX:PORT in
        // hex, state 0A is LISTEN.
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
            const QList<QByteArray> f = line.simplified().split(' ');
            // Field 3 is the state and field 9 the inode; short or non-listening rows, and other
            // processes' sockets, are passed over.
            if (f.size() < 10 || f[3] != "0A" || !inodes.contains(f[9]))
                continue;
            bool ok = false;
            // "0100007F:1F90" gives 0x1F90 = 8080; a port found in both tcp and tcp6 is listed
            // once.
            const int port = f[1].mid(f[1].lastIndexOf(':') + 1).toInt(&ok, 16);
            if (ok && !ports.contains(port))
                ports << port;
        }
    }
    return ports;
}

int WaitForListeningPort(qint64 pid, int timeoutMs)
{
    int port = 0;
    WaitFor(
        [&] {
            const QList<int> ports = ListeningPorts(pid);
            // Two or more ports count as not ready, and port is reset each round, so a timeout
            // returns 0.
            port = ports.size() == 1 ? ports.front() : 0;
            return port != 0;
        },
        timeoutMs);
    return port;
}

} // namespace testing_support
