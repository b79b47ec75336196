// The lobby link over a local socket: the table window's messages arrive
// as 12-byte records from the lobby's socket and go to the handler in order,
// also those that arrive while the handler of an earlier one lets events
// run. The link tells which messages have come and wait, and hands them on
// when asked, without events running.
#include "platform/local_lobby_link.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

bool WaitFor(const std::function<bool()>& done, int limitMs = 5000)
{
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QByteArray Record(uint32_t message)
{
    char rec[12] = {};
    qToLittleEndian<quint32>(message, rec);
    return QByteArray(rec, sizeof rec);
}

// A lobby's end of the link: it listens under its title's socket, in a
// runtime folder of the test's own.
struct LobbyEnd {
    QTemporaryDir runtime;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QLocalServer server;
    QLocalSocket* client = nullptr;

    LobbyEnd()
    {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        server.listen(platform::LocalLobbyLink::LobbySocketPath(QStringLiteral("Olvenhall")));
    }
    ~LobbyEnd()
    {
        if (oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
    bool Accept()
    {
        if (!WaitFor([this] { return server.hasPendingConnections(); }))
            return false;
        client = server.nextPendingConnection();
        return client != nullptr;
    }
    void Send(uint32_t message)
    {
        client->write(Record(message));
        client->flush();
    }
};

// The handler of the first message lets events run (as a leave does while
// its frame goes out), and the second message arrives meanwhile: it is
// handled once the first handler is done, without waiting for a third.
TEST(LocalLobbyLink, AMessageThatArrivesWhileTheLastIsHandledIsHandledNext)
{
    LobbyEnd lobby;
    ASSERT_TRUE(lobby.server.isListening());
    platform::LocalLobbyLink link;
    std::vector<uint32_t> handled;
    bool inFirst = false;
    link.SetMessageHandler([&](uint32_t message, uint32_t, uint32_t) {
        handled.push_back(message);
        if (handled.size() != 1)
            return;
        inFirst = true;
        lobby.Send(0x16);
        // Events run until the second record has reached the link's socket.
        auto* socket = link.findChild<QLocalSocket*>();
        EXPECT_TRUE(WaitFor([socket] { return socket && socket->bytesAvailable() >= 12; }));
        inFirst = false;
    });
    ASSERT_TRUE(link.FindWindow(QStringLiteral("Olvenhall")));
    ASSERT_TRUE(lobby.Accept());

    lobby.Send(0x400);
    EXPECT_TRUE(WaitFor([&] { return handled.size() >= 2; }));
    EXPECT_FALSE(inFirst);
    EXPECT_EQ(handled, (std::vector<uint32_t>{0x400, 0x16}));
}

// How the lobby's messages wait while the handler of the first one runs:
// read together with it, or written while the handler runs (the system
// holds them, unread).
struct WaitingCase {
    const char* name;
    bool writtenWithTheFirst;
};
void PrintTo(const WaitingCase& k, std::ostream* os) { *os << k.name; }

class LocalLobbyLinkWaiting : public ::testing::TestWithParam<WaitingCase> {};

// The handler of a 0x16 looks at what waits behind it: the 0x400 and the
// 0x465 that came are there, a message that did not come and a record
// only half come are not, and looking takes nothing: they are handed on
// next, in order.
TEST_P(LocalLobbyLinkWaiting, TheMessagesThatCameWaitUntilHandedOn)
{
    LobbyEnd lobby;
    ASSERT_TRUE(lobby.server.isListening());
    platform::LocalLobbyLink link;
    std::vector<uint32_t> handled;
    std::vector<bool> seen;
    const QByteArray behind = Record(0x400) + Record(0x465) + Record(0x303).left(6);
    link.SetMessageHandler([&](uint32_t message, uint32_t, uint32_t) {
        handled.push_back(message);
        if (handled.size() != 1)
            return;
        if (!GetParam().writtenWithTheFirst) {
            lobby.client->write(behind);
            lobby.client->flush();
        }
        seen = {link.Waiting(0x400), link.Waiting(0x465), link.Waiting(0x303), link.Waiting(0x16)};
    });
    ASSERT_TRUE(link.FindWindow(QStringLiteral("Olvenhall")));
    ASSERT_TRUE(lobby.Accept());

    lobby.client->write(GetParam().writtenWithTheFirst ? Record(0x16) + behind : Record(0x16));
    lobby.client->flush();
    EXPECT_TRUE(WaitFor([&] { return handled.size() >= 3; }));
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(handled, (std::vector<uint32_t>{0x16, 0x400, 0x465}));
    EXPECT_FALSE(link.Waiting(0x303));
}

INSTANTIATE_TEST_SUITE_P(LocalLobbyLink, LocalLobbyLinkWaiting,
                         ::testing::Values(WaitingCase{"ReadWithTheFirst", true},
                                           WaitingCase{"HeldByTheSystem", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Messages the lobby wrote while no event ran are handed on when asked,
// in order, with no event running; asked again, nothing more is handed on.
TEST(LocalLobbyLink, WhatCameIsHandedOnWhenAsked)
{
    LobbyEnd lobby;
    ASSERT_TRUE(lobby.server.isListening());
    platform::LocalLobbyLink link;
    std::vector<uint32_t> handled;
    link.SetMessageHandler([&](uint32_t message, uint32_t, uint32_t) { handled.push_back(message); });
    ASSERT_TRUE(link.FindWindow(QStringLiteral("Olvenhall")));
    ASSERT_TRUE(lobby.Accept());

    link.ReadArrived();
    EXPECT_TRUE(handled.empty());
    lobby.client->write(Record(0x16) + Record(0x400));
    lobby.client->flush();
    ASSERT_TRUE(link.Waiting(0x400));
    link.ReadArrived();
    EXPECT_EQ(handled, (std::vector<uint32_t>{0x16, 0x400}));
    EXPECT_FALSE(link.Waiting(0x400));
    link.ReadArrived();
    EXPECT_EQ(handled.size(), 2u);
}

// The lobby's messages that come before the table window takes them (the
// start-up sets the handler at its end) on the link of the start-up's title
// wait: read while events run, or still held by the system, and when the
// link moves on to the main lobby's title. Once a handler is set they are
// handed on when asked, in the order they came, before those of the new
// link.
TEST(LocalLobbyLink, MessagesBeforeTheHandlerWaitForIt)
{
    LobbyEnd lobby;
    ASSERT_TRUE(lobby.server.isListening());
    QLocalServer startupLobby;
    ASSERT_TRUE(startupLobby.listen(platform::LocalLobbyLink::LobbySocketPath(QStringLiteral("Startup Lobby"))));
    platform::LocalLobbyLink link;
    ASSERT_TRUE(link.FindWindow(QStringLiteral("Startup Lobby")));
    ASSERT_TRUE(WaitFor([&] { return startupLobby.hasPendingConnections(); }));
    QLocalSocket* startupEnd = startupLobby.nextPendingConnection();
    auto* socket = link.findChild<QLocalSocket*>();
    ASSERT_NE(socket, nullptr);
    int reads = 0;
    QObject::connect(socket, &QLocalSocket::readyRead, [&reads] { ++reads; });

    startupEnd->write(Record(0x465) + Record(0x400));
    startupEnd->flush();
    ASSERT_TRUE(WaitFor([&] { return reads > 0 && socket->bytesAvailable() == 0; })) << "not read";
    startupEnd->write(Record(0x303));
    startupEnd->flush();
    EXPECT_TRUE(link.Waiting(0x400));
    EXPECT_TRUE(link.Waiting(0x303));

    ASSERT_TRUE(link.FindWindow(QStringLiteral("Olvenhall")));
    ASSERT_TRUE(lobby.Accept());
    lobby.Send(0x16);
    std::vector<uint32_t> handled;
    link.SetMessageHandler([&](uint32_t message, uint32_t, uint32_t) { handled.push_back(message); });
    link.ReadArrived();
    EXPECT_EQ(handled, (std::vector<uint32_t>{0x465, 0x400, 0x303, 0x16}));
}

} // namespace
