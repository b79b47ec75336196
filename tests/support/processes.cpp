/*
 * Helpers for tests that start real programs. WaitFor polls a condition while turning the Qt event
 * loop. Program wraps a QProcess whose stdout and stderr are merged and kept whole in buffer_.
 * Lines returns all output so far, on which WaitForLine, TableServerPort, LastLines and LineIndex
 * work. IsolatedEnvironment and XServer supply the environment a program is started with:
 * offscreen, or the display of a private Xvfb.
 */
#include "support/processes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>

namespace testing_support {

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so one already true returns true even with a zero
    // timeout.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Letting events run lets QProcess take in output and notice exits while the test waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

int FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick; the port is released when probe is destroyed on return, and a
    // failed listen gives 0.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

Program::Program(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    process_.setProcessEnvironment(env);
    // Merged channels put stderr lines into Lines as well.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, args);
    process_.waitForStarted(30000);
}

Program::~Program()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QStringList Program::Lines()
{
    // buffer_ keeps all output since start, so each call returns every line so far; the last entry
    // is a partial line, or empty after a final line end.
    buffer_ += process_.readAll();
    QStringList lines = QString::fromUtf8(buffer_).split(QLatin1Char('\n'));
    return lines;
}

bool Program::WaitForLine(const QString& text, int timeoutMs)
{
    return WaitFor(
        [&] {
            for (const QString& l : Lines())
                if (l.contains(text))
                    return true;
            return false;
        },
        timeoutMs);
}

void Program::Write(const QByteArray& input)
{
    process_.write(input);
    process_.waitForBytesWritten(1000);
}

bool Program::WaitForExit(int timeoutMs)
{
    return WaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
}

QString TableServerPort(Program& server, int timeoutMs)
{
    if (!server.WaitForLine(QStringLiteral("tableserver listening on"), timeoutMs))
        return {};
    // The regex runs over all output joined, so the port is found even if it follows the
    // waited-for text on a later line; no match gives an empty string.
    static const QRegularExpression kPort(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    return kPort.match(server.Lines().join(QLatin1Char('\n'))).captured(1);
}

std::string LastLines(Program& program, int count)
{
    const QStringList lines = program.Lines();
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n')).toStdString();
}

int LineIndex(const QStringList& lines, const QRegularExpression& re, int from)
{
    // A negative from starts at 0; -1 means no line matches.
    for (int i = std::max(from, 0); i < lines.size(); ++i)
        if (re.match(lines[i]).hasMatch())
            return i;
    return -1;
}

const QRegularExpression& ClientEndLine()
{
    // Anchored to whole lines, it matches "exited -1" or "killed by signal 9", not text that
    // merely contains them.
    static const QRegularExpression end(QStringLiteral("^(exited -?\\d+|killed by signal \\d+)$"));
    return end;
}

bool ClientEnded(const QStringList& lobbyLines, int from) { return LineIndex(lobbyLines, ClientEndLine(), from) >= 0; }

QProcessEnvironment IsolatedEnvironment(const QTemporaryDir& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display; runtime and data directories under the temporary
    // directory keep runs from sharing files.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("MJCLIENT_DATA_DIR"), runtime.path() + QStringLiteral("/data"));
    return env;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

XServer::XServer(const QString& screen)
{
    // -displayfd: the server picks a free display and prints its number.
    process_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!process_.waitForStarted(5000))
        return;
    QByteArray out;
    // Waits up to 30 s for the first line end or the server's exit; without a valid number
    // display_ stays empty.
    WaitFor([&] {
        out += process_.readAllStandardOutput();
        return out.contains('\n') || process_.state() == QProcess::NotRunning;
    }, 30000);
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (ok && number >= 0)
        display_ = QStringLiteral(":%1").arg(number);
}

XServer::~XServer()
{
    if (process_.state() != QProcess::NotRunning) {
        // Terminate lets Xvfb shut down in order; kill follows only if it has not ended within 5
        // s.
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

QProcessEnvironment XServer::OnThisServer(QProcessEnvironment env) const
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display_);
    return env;
}

} // namespace testing_support
