// The stand-in lobby's questions to the client and the client's answers.
// The lobby asks "leave if you can" (0x303, answered with 0x466 busy, 0x465
// in a hand or 0x400 left) and "is a hand played?" (0x465, answered with
// 0x465 or 0x400). A 0x400 that answers none of its questions is the client
// going back to the lobby by itself: the lobby seats it again (0x16, with
// --seat-again), only listens (--keep-client) or closes it (0x10). Every
// answer is matched with one question, however many are asked in a row.
//
// The built lobby runs with a program that only waits in place of the
// client; the test is the client on the client's own lobby link, answers as
// each row says and keeps every message the lobby sends it. A client program
// the lobby cannot start ends the lobby with a failure code; the lobby's
// last line says how the client it started ended.
#include "support/case_name.h"
#include "support/processes.h"

#include "platform/local_lobby_link.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace testing_support;

namespace {

constexpr uint32_t kConnect = 0x16;
constexpr uint32_t kClose = 0x10;
constexpr uint32_t kLeave = 0x303;
constexpr uint32_t kIdle = 0x400;
constexpr uint32_t kInGame = 0x465;
constexpr uint32_t kBusy = 0x466;

const QString kTitle = QStringLiteral("Questions Lobby");

QString Hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 0, 16); }

// The messages in order, as "0x303 0x16".
std::string Messages(const std::vector<uint32_t>& messages)
{
    QStringList words;
    for (uint32_t m : messages)
        words << Hex(m);
    return words.join(QLatin1Char(' ')).toStdString();
}

struct Step {
    bool lobbySends; // the lobby sends `message` (typed on its input), else the client posts it
    uint32_t message;
};

Step Lobby(uint32_t message) { return {true, message}; }
Step Client(uint32_t message) { return {false, message}; }

struct QuestionCase {
    const char* name;
    const char* option; // what the lobby does with a client that left by itself: "" closes it
    std::vector<Step> steps;
    // Every message the client got from the lobby, in order: the questions
    // asked and what the lobby did of its own.
    std::vector<uint32_t> received;
};

void PrintTo(const QuestionCase& k, std::ostream* os) { *os << k.name; }

// The test's own runtime folder, where the lobby's socket is found, for the
// test's time.
class RuntimeFolder {
public:
    RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit()); }
    ~RuntimeFolder()
    {
        if (old_.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", old_);
    }
    QTemporaryDir dir;

private:
    QByteArray old_ = qgetenv("XDG_RUNTIME_DIR");
};

class LobbyQuestions : public ::testing::TestWithParam<QuestionCase> {};

} // namespace

TEST_P(LobbyQuestions, EachAnswerIsMatchedWithOneQuestion)
{
    const QuestionCase& k = GetParam();
    RuntimeFolder runtime;
    ASSERT_TRUE(runtime.dir.isValid());
    QStringList args{QStringLiteral("--title"), kTitle, QStringLiteral("--client"), QStringLiteral("sleep")};
    if (*k.option)
        args << QString::fromLatin1(k.option);
    args << QStringLiteral("--") << QStringLiteral("600");
    Program lobby(QStringLiteral(MJ_LOBBY_PROGRAM), args, IsolatedEnvironment(runtime.dir));
    ASSERT_TRUE(lobby.WaitForLine(QStringLiteral("started "), 30000)) << LastLines(lobby);

    platform::LocalLobbyLink link;
    std::vector<uint32_t> received;
    link.SetMessageHandler([&](uint32_t message, uint32_t, uint32_t) { received.push_back(message); });
    ASSERT_TRUE(link.FindWindow(kTitle)) << LastLines(lobby);
    ASSERT_TRUE(lobby.WaitForLine(QStringLiteral("linked ") + kTitle, 30000)) << LastLines(lobby);

    // Waits until the client got `message` after what it has already
    // taken.
    size_t taken = 0;
    const auto clientGets = [&](uint32_t message) {
        const bool got = WaitFor(
            [&] { return std::find(received.begin() + taken, received.end(), message) != received.end(); }, 30000);
        if (got)
            taken = std::find(received.begin() + taken, received.end(), message) - received.begin() + 1;
        return got;
    };
    for (const Step& step : k.steps) {
        if (step.lobbySends) {
            lobby.Write(QStringLiteral("send %1\n").arg(Hex(step.message)).toUtf8());
            ASSERT_TRUE(clientGets(step.message)) << Hex(step.message).toStdString() << "\n" << LastLines(lobby);
        } else {
            // The lobby acts on a message as soon as it has printed it. The
            // lines end with the one being written.
            const int from = lobby.Lines().size() - 1;
            const QRegularExpression read(QStringLiteral("^message %1 ").arg(Hex(step.message)));
            ASSERT_TRUE(link.PostMessage(kTitle, step.message));
            ASSERT_TRUE(WaitFor([&] { return LineIndex(lobby.Lines(), read, from) >= 0; }, 30000))
                << Hex(step.message).toStdString() << "\n" << LastLines(lobby);
        }
    }
    // A last message of the lobby's, not a question: whatever the lobby sent
    // of its own on the client's answers came before it.
    lobby.Write("send 0x400\n");
    ASSERT_TRUE(clientGets(kIdle)) << LastLines(lobby);
    received.pop_back();

    EXPECT_EQ(Messages(received), Messages(k.received)) << LastLines(lobby);
}

INSTANTIATE_TEST_SUITE_P(
    QuestionsAndAnswers, LobbyQuestions,
    ::testing::Values(
        QuestionCase{"the client's own 0x400 closes it",
                     "",
                     {Client(kIdle)},
                     {kClose}},
        QuestionCase{"the client's own 0x400 keeps it at no table with --keep-client",
                     "--keep-client",
                     {Client(kIdle)},
                     {}},
        QuestionCase{"two 0x303 in a row answered by two 0x400 keep the client",
                     "",
                     {Lobby(kLeave), Lobby(kLeave), Client(kIdle), Client(kIdle)},
                     {kLeave, kLeave}},
        QuestionCase{"two 0x303 in a row answered by two 0x400 seat no client again",
                     "--seat-again",
                     {Lobby(kLeave), Lobby(kLeave), Client(kIdle), Client(kIdle)},
                     {kLeave, kLeave}},
        QuestionCase{"two 0x303 in a row answered by two 0x400 then the client's own 0x400",
                     "--seat-again",
                     {Lobby(kLeave), Lobby(kLeave), Client(kIdle), Client(kIdle), Client(kIdle)},
                     {kLeave, kLeave, kConnect}},
        QuestionCase{"0x303 answered by 0x465 in a hand then the client's own 0x400",
                     "--seat-again",
                     {Lobby(kLeave), Client(kInGame), Client(kIdle)},
                     {kLeave, kConnect}},
        QuestionCase{"0x303 answered by 0x466 busy then the client's own 0x400",
                     "--seat-again",
                     {Lobby(kLeave), Client(kBusy), Client(kIdle)},
                     {kLeave, kConnect}},
        QuestionCase{"two 0x465 in a row answered by two 0x400",
                     "--seat-again",
                     {Lobby(kInGame), Lobby(kInGame), Client(kIdle), Client(kIdle)},
                     {kInGame, kInGame}},
        QuestionCase{"0x465 then 0x303 answered by 0x400 and 0x466 then the client's own 0x400",
                     "--seat-again",
                     {Lobby(kInGame), Lobby(kLeave), Client(kIdle), Client(kBusy), Client(kIdle)},
                     {kInGame, kLeave, kConnect}}),
    CaseName{});

// A client program the lobby cannot start: missing, a folder, a file that may
// not be run. The lobby says so and ends with a failure code instead of
// waiting for a client that never comes.
TEST(LobbyStart, AClientThatCannotStartEndsTheLobbyWithAFailureCode)
{
    RuntimeFolder runtime;
    ASSERT_TRUE(runtime.dir.isValid());
    const QString notRunnable = runtime.dir.filePath(QStringLiteral("not-runnable"));
    {
        QFile f(notRunnable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    for (const QString& client : {QStringLiteral("/nonexistent"), runtime.dir.path(), notRunnable}) {
        SCOPED_TRACE(client.toStdString());
        Program lobby(QStringLiteral(MJ_LOBBY_PROGRAM),
                      {QStringLiteral("--title"), kTitle, QStringLiteral("--client"), client, QStringLiteral("--"),
                       QStringLiteral("a$b$")},
                      IsolatedEnvironment(runtime.dir));
        ASSERT_TRUE(lobby.WaitForExit(30000)) << LastLines(lobby);
        EXPECT_EQ(lobby.ExitCode(), 1) << LastLines(lobby);
        EXPECT_TRUE(lobby.Lines().contains(QStringLiteral("error cannot start ") + client)) << LastLines(lobby);
        EXPECT_TRUE(lobby.Lines().filter(QStringLiteral("started ")).isEmpty()) << LastLines(lobby);
    }
}

// How the client ended, in the lobby's last line and its exit code: an exit
// code as "exited <code>", passed on; a signal as "killed by signal <n>"
// (typed "quit" ends the client with SIGTERM), never as an exit code, and
// the lobby ends with 128 + n as a shell reports it.
TEST(LobbyStart, TheLastLineSaysHowTheClientEnded)
{
    RuntimeFolder runtime;
    ASSERT_TRUE(runtime.dir.isValid());
    const auto script = [&](const char* name, const QByteArray& body) {
        const QString path = runtime.dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        return path;
    };
    const struct {
        const char* name;
        QString client;
        QString commandLine;
        const char* typed; // written to the lobby once it started the client
        QString lastLine;
        int lobbyExit;
    } cases[] = {
        {"an exit code", QStringLiteral("/bin/sh"), script("exit3.sh", "exit 3\n"), "", QStringLiteral("exited 3"), 3},
        {"exit code 0", QStringLiteral("/bin/sh"), script("exit0.sh", "exit 0\n"), "", QStringLiteral("exited 0"), 0},
        {"quit", QStringLiteral("sleep"), QStringLiteral("600"), "quit\n", QStringLiteral("killed by signal 15"),
         128 + 15},
        {"a signal of its own", QStringLiteral("/bin/sh"), script("killed.sh", "kill -KILL $$\n"), "",
         QStringLiteral("killed by signal 9"), 128 + 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Program lobby(QStringLiteral(MJ_LOBBY_PROGRAM),
                      {QStringLiteral("--title"), kTitle, QStringLiteral("--client"), k.client, QStringLiteral("--"),
                       k.commandLine},
                      IsolatedEnvironment(runtime.dir));
        ASSERT_TRUE(lobby.WaitForLine(QStringLiteral("started "), 30000)) << LastLines(lobby);
        if (*k.typed)
            lobby.Write(k.typed);
        ASSERT_TRUE(lobby.WaitForExit(30000)) << LastLines(lobby);
        QStringList lines = lobby.Lines();
        lines.removeAll(QString());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last().toStdString(), k.lastLine.toStdString());
        EXPECT_EQ(lines.filter(ClientEndLine()).size(), 1) << LastLines(lobby);
        EXPECT_EQ(lobby.ExitCode(), k.lobbyExit) << LastLines(lobby);
    }
}
