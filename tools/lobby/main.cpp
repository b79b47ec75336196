// A small stand-in lobby: owns one or more window titles on the lobby link,
// starts the table client with a command line, prints every message the
// client sends and sends the client the lobby's messages typed on stdin.
//
//   lobby [--title T]... [--client PATH] [--screen WxH] [--seat-again | --keep-client] -- COMMANDLINE
//
// --seat-again: the lobby has another table for the player. When the client
// goes back to the lobby by itself (a 0x400 that answers no question of the
// lobby: the exit window, the notice window, the start button at a table
// whose game cannot go on) the lobby sends it to a table again (0x16)
// instead of closing it. --keep-client: the lobby only listens to such a
// 0x400; the client waits at no table for the commands typed. The client
// answers each question once, so two questions in a row wait for two
// answers.
//
// Printed lines (one per event, flushed at once):
//   listening <title>                 a title is owned
//   started <pid>                     the client runs
//   linked <title>                    the client opened a link to a title
//   message 0x303 <title>             the client posted a message
//   syscommand restore|minimize <title>
//   sent 0x16 to <n> link(s)          a message went to the client
//   closing the client                the client left its table by itself (a
//                                     0x400 that answers no question of the
//                                     lobby: the questions are 0x465, answered
//                                     by 0x465 or 0x400, and 0x303, answered
//                                     by 0x466, 0x465 or 0x400; each answer
//                                     takes the oldest question still waiting
//                                     that it answers): the lobby
//                                     closes its window (0x10), as a lobby
//                                     with no other table for it does
//   seating the client again          the same with --seat-again: 0x16 follows
//   keeping the client                the same with --keep-client: nothing follows
//   vanished                          after "vanish": the titles and links
//                                     are closed
//   exited <code>                     the client ended with this exit code
//                                     and every record it sent was read; the
//                                     lobby ends too, with the same code
//   killed by signal <n>              the same for a client ended by signal
//                                     n (after "quit": 15); the lobby ends
//                                     with 128 + n
//   error cannot start <path>         the client could not be started; the
//                                     lobby ends with exit code 1
//   error cannot listen for <title>: <reason>
//                                     a title could not be owned; the lobby
//                                     ends with exit code 1
//   error unknown command: <line>     a line read from stdin was no command
//   usage: lobby ...                  the options were not understood; the
//                                     lobby ends with exit code 2
// Lines read from stdin:
//   send 0x16 | send 0x303 | send 0x400 | send 0x465
//   send MESSAGE after MS             the message goes MS milliseconds later
//                                     (the next commands are read at once)
//   vanish                            the lobby's windows go away (its titles
//                                     and links close) while the client runs
//                                     on: "exited" follows once it ends
//   quit                              (end of input just stops reading)
#include "platform/local_lobby_link.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <utility>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void Say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString Hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 0, 16); }

struct Link {
    QLocalSocket* socket;
    QString title;
    QByteArray pending;
    // The lobby's questions sent on this link and not yet answered, oldest
    // first. The answers come on the same link, in the order asked.
    std::deque<uint32_t> questions = {};
};

class Lobby : public QObject {
public:
    // Runs after the lobby asked the client's window to close.
    std::function<void()> ClientClosing;
    // The lobby has another table for a player who left its own: an unasked
    // 0x400 is answered with 0x16 instead of the close.
    bool SeatAgain = false;
    // The lobby only listens: an unasked 0x400 is neither closed nor
    // answered, and the client waits for the commands typed.
    bool KeepClient = false;

    bool Listen(const QString& title)
    {
        const QString path = platform::LocalLobbyLink::LobbySocketPath(title);
        QLocalServer::removeServer(path);
        auto* server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server->listen(path)) {
            Say(QStringLiteral("error cannot listen for %1: %2").arg(title, server->errorString()));
            return false;
        }
        connect(server, &QLocalServer::newConnection, this, [this, server, title] {
            while (QLocalSocket* s = server->nextPendingConnection()) {
                links_.push_back({s, title, {}});
                Say(QStringLiteral("linked %1").arg(title));
                connect(s, &QLocalSocket::readyRead, this, [this, s] { Read(s); });
                connect(s, &QLocalSocket::disconnected, this, [this, s] {
                    std::erase_if(links_, [s](const Link& l) { return l.socket == s; });
                    s->deleteLater();
                    EndOnceRead();
                });
            }
        });
        servers_.push_back(server);
        Say(QStringLiteral("listening %1").arg(title));
        return true;
    }

    // Every title and link closes, as when the lobby's windows are gone.
    void Vanish()
    {
        for (QLocalServer* server : servers_)
            server->close();
        for (Link& l : links_) {
            l.socket->disconnect(this);
            l.socket->abort();
            l.socket->deleteLater();
        }
        links_.clear();
        Say(QStringLiteral("vanished"));
    }

    // Runs `end` once every link is read to its end. The client has ended, so
    // each of its links closes once what it wrote has been read; a record
    // written just before the end may still wait there (or on a connection
    // not yet taken) when the lobby learns that the client is gone. A link
    // that some other program holds open keeps the lobby `timeoutMs` at most.
    void EndAfterTheLinks(std::function<void()> end, int timeoutMs)
    {
        for (QLocalServer* server : servers_) {
            // Each round takes one waiting connection; newConnection makes it
            // a link.
            bool timedOut = false;
            for (int round = 0; server->isListening() && !timedOut && round < 64; ++round)
                server->waitForNewConnection(0, &timedOut);
        }
        ending_ = std::move(end);
        QTimer::singleShot(timeoutMs, this, [this] {
            if (ending_)
                std::exchange(ending_, nullptr)();
        });
        EndOnceRead();
    }

    // Sends a message to the table window over every open link.
    void Send(uint32_t message)
    {
        char rec[12] = {};
        qToLittleEndian<quint32>(message, rec);
        for (Link& l : links_) {
            l.socket->write(rec, sizeof rec);
            l.socket->flush();
            // Each question waits for its own answer, also when the last one
            // is still unanswered. A question that reached no client waits
            // for no answer.
            if (message == kInGame || message == kLeave)
                l.questions.push_back(message);
        }
        Say(QStringLiteral("sent %1 to %2 link(s)").arg(Hex(message)).arg(links_.size()));
    }

private:
    void Read(QLocalSocket* s)
    {
        auto it = std::find_if(links_.begin(), links_.end(), [s](const Link& l) { return l.socket == s; });
        if (it == links_.end())
            return;
        it->pending += s->readAll();
        while (it->pending.size() >= 12) {
            const char* p = it->pending.constData();
            const uint32_t msg = qFromLittleEndian<quint32>(p);
            const uint32_t w = qFromLittleEndian<quint32>(p + 4);
            it->pending.remove(0, 12);
            if (msg == platform::LobbyLink::kSysCommand)
                Say(QStringLiteral("syscommand %1 %2")
                        .arg(w == platform::LobbyLink::kScRestore    ? QStringLiteral("restore")
                             : w == platform::LobbyLink::kScMinimize ? QStringLiteral("minimize")
                                                                     : Hex(w),
                             it->title));
            else
                Say(QStringLiteral("message %1 %2").arg(Hex(msg), it->title));
            if (msg == kInGame || msg == kIdle || msg == kBusy) {
                // The answer takes the oldest question waiting that it
                // answers.
                auto& asked = it->questions;
                const auto question =
                    std::find_if(asked.begin(), asked.end(), [msg](uint32_t q) { return Answers(msg, q); });
                const bool answer = question != asked.end();
                if (answer)
                    asked.erase(question);
                // An unasked 0x400: the client went back to the lobby by
                // itself.
                if (msg == kIdle && !answer) {
                    if (SeatAgain)
                        SeatClientAgain();
                    else if (KeepClient)
                        Say(QStringLiteral("keeping the client"));
                    else
                        CloseClient(s);
                }
            }
        }
    }

    // The client sits at no table and this lobby has another one for it: it
    // is told to connect again.
    void SeatClientAgain()
    {
        Say(QStringLiteral("seating the client again"));
        Send(kConnect);
    }

    // The client sits at no table and this lobby has none to send it to:
    // its window is closed, which ends it.
    void CloseClient(QLocalSocket* s)
    {
        char rec[12] = {};
        qToLittleEndian<quint32>(platform::LobbyLink::kClose, rec);
        s->write(rec, sizeof rec);
        s->flush();
        Say(QStringLiteral("closing the client"));
        if (ClientClosing)
            ClientClosing();
    }

    // The client answers "is a hand played?" (0x465) with 0x465 or 0x400,
    // and "leave if you can" (0x303) with 0x466 (busy), 0x465 (in a hand) or
    // 0x400 (it left).
    static bool Answers(uint32_t answer, uint32_t question)
    {
        return answer == kInGame || answer == kIdle || (answer == kBusy && question == kLeave);
    }

    void EndOnceRead()
    {
        if (ending_ && links_.empty())
            std::exchange(ending_, nullptr)();
    }

    static constexpr uint32_t kConnect = 0x16;
    static constexpr uint32_t kLeave = 0x303;
    static constexpr uint32_t kIdle = 0x400;
    static constexpr uint32_t kInGame = 0x465;
    static constexpr uint32_t kBusy = 0x466;
    std::vector<Link> links_;
    std::vector<QLocalServer*> servers_;
    std::function<void()> ending_;
};

} // namespace

int main(int argc, char** argv)
{
    const QString kUsage = QStringLiteral(
        "usage: lobby [--title T]... [--client PATH] [--screen WxH] [--seat-again | --keep-client] -- COMMANDLINE");
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QStringList titles;
    QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/mjclient");
    QString screen;
    QString commandLine;
    bool seatAgain = false;
    bool keepClient = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--title") && i + 1 < args.size())
            titles << args[++i];
        else if (a == QLatin1String("--client") && i + 1 < args.size())
            client = args[++i];
        else if (a == QLatin1String("--screen") && i + 1 < args.size())
            screen = args[++i];
        else if (a == QLatin1String("--seat-again"))
            seatAgain = true;
        else if (a == QLatin1String("--keep-client"))
            keepClient = true;
        else if (a == QLatin1String("--")) {
            commandLine = args.mid(i + 1).join(QLatin1Char(' '));
            break;
        } else {
            Say(kUsage);
            return 2;
        }
    }
    if (seatAgain && keepClient) {
        Say(kUsage);
        return 2;
    }
    if (titles.isEmpty())
        titles << QStringLiteral("Olvenhall");

    Lobby lobby;
    lobby.SeatAgain = seatAgain;
    lobby.KeepClient = keepClient;
    for (const QString& t : titles)
        if (!lobby.Listen(t))
            return 1;

    QProcess proc;
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    // The client goes with the lobby that started it, however the lobby ends.
    proc.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    if (!screen.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MJCLIENT_SCREEN"), screen);
        proc.setProcessEnvironment(env);
    }
    // The lobby ends with the client, once it has read what the client sent.
    // A client ended by a signal says which ("killed by signal 15"), not an
    // exit code it never gave; the lobby then ends as a shell reports such
    // an end, with 128 plus the signal.
    QObject::connect(&proc, &QProcess::finished, &app, [&](int code, QProcess::ExitStatus status) {
        const bool signalled = status == QProcess::CrashExit;
        lobby.EndAfterTheLinks(
            [&app, code, signalled] {
                Say(signalled ? QStringLiteral("killed by signal %1").arg(code)
                              : QStringLiteral("exited %1").arg(code));
                app.exit(signalled ? 128 + code : code);
            },
            10000);
    });
    QObject::connect(&proc, &QProcess::errorOccurred, &app, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            Say(QStringLiteral("error cannot start %1").arg(client));
            // Queued: the failure usually comes while the start is awaited
            // below, before the event loop runs, where exit() alone does
            // nothing.
            QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        }
    });
    proc.start(client, commandLine.isEmpty() ? QStringList() : QStringList{commandLine});
    if (proc.waitForStarted(5000))
        Say(QStringLiteral("started %1").arg(proc.processId()));

    // A client that does not close within a few seconds is ended.
    lobby.ClientClosing = [&proc] {
        QTimer::singleShot(5000, &proc, [&proc] {
            if (proc.state() != QProcess::NotRunning)
                proc.terminate();
        });
    };

    // Commands are read straight from the descriptor and cut into lines
    // here, so that several lines written at once are all taken.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pendingInput;
    const auto runCommand = [&](const QString& line) {
        if (line.trimmed() == QLatin1String("quit")) {
            input.setEnabled(false);
            proc.terminate();
            if (!proc.waitForFinished(3000))
                proc.kill();
            return;
        }
        if (line.trimmed() == QLatin1String("vanish")) {
            lobby.Vanish();
            return;
        }
        // send MESSAGE [after MS]
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        if ((words.size() == 2 || words.size() == 4) && words[0] == QLatin1String("send")) {
            const uint32_t msg = words[1].toUInt(&ok, 0);
            int delayMs = 0;
            if (ok && words.size() == 4)
                delayMs = words[2] == QLatin1String("after") ? words[3].toInt(&ok) : -1;
            ok = ok && delayMs >= 0;
            if (ok && delayMs == 0)
                lobby.Send(msg);
            else if (ok)
                QTimer::singleShot(delayMs, &lobby, [&lobby, msg] { lobby.Send(msg); });
        }
        if (!ok)
            Say(QStringLiteral("error unknown command: %1").arg(line));
    };
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false); // no more commands; the client runs on
            if (!pendingInput.trimmed().isEmpty())
                runCommand(QString::fromUtf8(std::exchange(pendingInput, {})));
            return;
        }
        pendingInput.append(buf, static_cast<qsizetype>(n));
        for (qsizetype end; input.isEnabled() && (end = pendingInput.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pendingInput.left(end));
            pendingInput.remove(0, end + 1);
            runCommand(line);
        }
    });
    return QCoreApplication::exec();
}
