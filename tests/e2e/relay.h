#pragma once

// A relay of the end-to-end tests between the client and a server on this
// machine: the client connects to the relay as to the server, and each of
// its connections is joined to one of the relay's own to the server.
// Connections are numbered from 0 as they come. What the server sends on
// the held one waits in the relay until Release(); Cut() ends every
// connection through the relay at once, as a lost link does.
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

namespace testing_support {

class Relay {
public:
    // `heldConnection`: the number of the connection whose answers wait;
    // -1 holds none.
    explicit Relay(quint16 serverPort, int heldConnection = -1) : serverPort_(serverPort), held_(heldConnection)
    {
        listening_ = listener_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] { Join(); });
    }

    ~Relay()
    {
        // The sockets go: none reports to a pair any more.
        for (auto& p : pairs_) {
            p->client->disconnect();
            p->server.disconnect();
        }
    }

    bool Listening() const { return listening_; }
    quint16 Port() const { return listener_.serverPort(); }
    int Connections() const { return static_cast<int>(pairs_.size()); }

    // What the server sent on the held connection goes to the client, and
    // from now on at once.
    void Release()
    {
        held_ = -1;
        for (auto& p : pairs_) {
            p->client->write(p->waiting);
            p->waiting.clear();
        }
    }

    // Connections that come from now on are joined to the server at this
    // port; those already joined stay with theirs.
    void JoinLaterTo(quint16 serverPort) { serverPort_ = serverPort; }

    void Cut()
    {
        for (auto& p : pairs_) {
            p->client->abort();
            p->server.abort();
        }
    }

private:
    struct Pair {
        QTcpSocket* client = nullptr; // the listener's
        QTcpSocket server;
        QByteArray waiting;
    };

    void Join()
    {
        while (QTcpSocket* c = listener_.nextPendingConnection()) {
            const int n = Connections();
            auto pair = std::make_unique<Pair>();
            Pair* p = pair.get();
            p->client = c;
            pairs_.push_back(std::move(pair));
            // What the client sends before the server's connection stands
            // waits in the client's socket until it does.
            const auto toServer = [p] {
                if (p->server.state() == QAbstractSocket::ConnectedState)
                    p->server.write(p->client->readAll());
            };
            QObject::connect(c, &QTcpSocket::readyRead, c, toServer);
            QObject::connect(&p->server, &QTcpSocket::connected, c, toServer);
            QObject::connect(&p->server, &QTcpSocket::readyRead, c, [this, p, n] {
                if (n == held_)
                    p->waiting += p->server.readAll();
                else
                    p->client->write(p->server.readAll());
            });
            QObject::connect(c, &QTcpSocket::disconnected, c, [p] { p->server.disconnectFromHost(); });
            QObject::connect(&p->server, &QTcpSocket::disconnected, c, [p] { p->client->disconnectFromHost(); });
            p->server.connectToHost(QHostAddress::LocalHost, serverPort_);
        }
    }

    QTcpServer listener_;
    quint16 serverPort_;
    int held_;
    std::vector<std::unique_ptr<Pair>> pairs_;
    bool listening_ = false;
};

} // namespace testing_support
