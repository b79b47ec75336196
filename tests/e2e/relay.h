#pragma once

// A relay of the end-to-end tests between the client and a server on this
// machine: the client connects to the relay as to the server, and each of
// its connections is joined to one of the relay's own to the server.
// Connections are numbered from 0 as they come. What the server sends on
// the held one waits in the relay until Release(), and so does, once
// HoldFromKind() is asked, what it sends from its next frame of a kind on;
// Cut() ends every connection through the relay at once, as a lost link does;
// RepeatToClient() sends the client a frame of the server once more, as if
// the server had sent it again; DropKind() keeps the server's frames of a
// kind from the client, as if they had gone out while its link was down;
// Refuse() closes every connection that comes at once, until Accept(), as
// while the link stays down; StallAccepts() makes a connection to the relay
// wait, as to a server under load, until OpenAccepts(); DelayToClient()
// makes the server's bytes reach the client later, as over a slow network;
// ReleaseAndHangUp() lets what waits go to the client and then ends every
// connection, as a link that drops right behind a burst of frames.
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>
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

    // What the server sent on the held connection, or from the frame that
    // HoldFromKind() waited for, goes to the client, and from now on at once.
    void Release()
    {
        held_ = -1;
        holdKind_ = -1;
        holdAfter_ = -1;
        for (auto& p : pairs_) {
            p->holding = false;
            const QByteArray bytes = std::exchange(p->incoming, QByteArray()) + std::exchange(p->waiting, QByteArray());
            // A connection cut meanwhile takes nothing more.
            if (p->client->state() == QAbstractSocket::ConnectedState)
                ToClient(*p, bytes);
        }
    }

    // A whole frame of kind `kind` waits in the relay.
    bool Holds(int kind) const
    {
        for (const auto& p : pairs_)
            for (qsizetype at = 0; at + kFrameBytes <= p->waiting.size(); at += kFrameBytes)
                if (static_cast<uint8_t>(p->waiting[at + kKindByte]) == kind)
                    return true;
        return false;
    }

    // What waits in the relay goes to the client, and then every connection
    // ends: the client's once those bytes are written (the client reads
    // them, then finds its link closed), the server's at once.
    void ReleaseAndHangUp()
    {
        Release();
        for (auto& p : pairs_) {
            p->server.disconnect();
            p->server.abort();
            p->client->disconnectFromHost();
        }
    }

    // From the next frame of kind `kind` the server sends on (with `after`,
    // the next one that comes after a frame of that kind), its frames wait
    // in the relay until Release(); those before it go on.
    void HoldFromKind(int kind, int after = -1)
    {
        holdKind_ = kind;
        holdAfter_ = after;
        for (auto& p : pairs_)
            p->afterSeen = after < 0;
    }

    // From now on the server's frames of kind `kind` never reach the client.
    void DropKind(int kind) { dropKind_ = kind; }

    // From now on what the server sends reaches the relay's handling (and
    // so the client) `ms` later, in the order sent.
    void DelayToClient(int ms) { delayMs_ = ms; }

    // The last frame of kind `kind` that the server sent on the newest
    // connection goes to the client once more, at the next boundary between
    // two of the server's frames (the server's frames are 272 bytes each).
    // False when the server has sent none.
    bool RepeatToClient(int kind)
    {
        if (pairs_.empty() || !pairs_.back()->lastOfKind.contains(kind))
            return false;
        Pair& p = *pairs_.back();
        p.repeats += p.lastOfKind.value(kind);
        ToClient(p, QByteArray());
        return true;
    }

    // Connections that come from now on are joined to the server at this
    // port; those already joined stay with theirs.
    void JoinLaterTo(quint16 serverPort) { serverPort_ = serverPort; }

    // From now on the relay takes no connection until OpenAccepts(): it
    // listens anew, at another port, with its accept queue full, so that a
    // client's connection attempt waits in the system's retries (a second,
    // then more). False when the queue could not be filled.
    bool StallAccepts()
    {
        listener_.close();
        listener_.setListenBacklogSize(0);
        listening_ = listener_.listen(QHostAddress::LocalHost, 0);
        listener_.pauseAccepting();
        stall_ = std::make_unique<QTcpSocket>();
        stall_->connectToHost(QHostAddress::LocalHost, Port());
        return listening_ && stall_->waitForConnected(5000);
    }
    // Connections are taken again: the one that filled the queue is let go,
    // and the client's next attempt is taken.
    void OpenAccepts()
    {
        dropStall_ = stall_ != nullptr;
        listener_.resumeAccepting();
    }

    // The client's side of connection `n` has closed.
    bool ClientClosed(int n) const
    {
        return n < Connections() &&
               pairs_[static_cast<std::size_t>(n)]->client->state() == QAbstractSocket::UnconnectedState;
    }

    void Cut()
    {
        for (auto& p : pairs_) {
            p->client->abort();
            p->server.abort();
        }
    }

    // From now on every connection that comes is closed as it comes, and
    // never reaches the server (nor gets a number), until Accept().
    void Refuse() { refusing_ = true; }
    void Accept() { refusing_ = false; }

private:
    static constexpr qsizetype kFrameBytes = 272;
    static constexpr int kKindByte = 3;

    struct Pair {
        QTcpSocket* client = nullptr; // the listener's
        QTcpSocket server;
        QByteArray waiting;
        qint64 forwarded = 0;             // the server's bytes written to the client
        QByteArray frame;                 // the server's frame being forwarded, so far
        QHash<int, QByteArray> lastOfKind; // the last whole frame of each kind forwarded
        QByteArray repeats;               // frames to repeat at the next boundary
        QByteArray incoming;              // the server's bytes not yet looked at for HoldFromKind
        bool holding = false;             // the frame of HoldFromKind came: all waits
        bool afterSeen = true;            // the frame HoldFromKind waits for first has passed
    };

    // The server's bytes: to the client, or to wait when held.
    void FromServer(Pair& p, int n, QByteArray bytes)
    {
        if (n == held_ || p.holding) {
            p.waiting += bytes;
            return;
        }
        if (holdKind_ < 0 && dropKind_ < 0 && p.incoming.isEmpty()) {
            ToClient(p, bytes);
            return;
        }
        p.incoming += bytes;
        while (!p.incoming.isEmpty() && (holdKind_ >= 0 || dropKind_ >= 0)) {
            const qsizetype into = p.forwarded % kFrameBytes;
            if (into == 0) {
                // A frame starts: its kind decides once it has come.
                if (p.incoming.size() <= kKindByte)
                    return;
                const int kind = static_cast<uint8_t>(p.incoming[kKindByte]);
                if (kind == dropKind_) {
                    // A frame dropped goes once it has come whole.
                    if (p.incoming.size() < kFrameBytes)
                        return;
                    p.incoming.remove(0, kFrameBytes);
                    continue;
                }
                if (kind == holdKind_ && p.afterSeen) {
                    p.holding = true;
                    p.waiting += std::exchange(p.incoming, QByteArray());
                    return;
                }
                if (kind == holdAfter_)
                    p.afterSeen = true;
            }
            const QByteArray part = p.incoming.left(kFrameBytes - into);
            p.incoming.remove(0, part.size());
            ToClient(p, part);
        }
        ToClient(p, std::exchange(p.incoming, QByteArray()));
    }

    // The server's bytes to the client, with the frames to repeat put in
    // between two of the server's frames.
    static void ToClient(Pair& p, QByteArray bytes)
    {
        for (;;) {
            if (p.forwarded % kFrameBytes == 0 && !p.repeats.isEmpty())
                p.client->write(std::exchange(p.repeats, QByteArray()));
            if (bytes.isEmpty())
                return;
            const QByteArray part = bytes.left(kFrameBytes - p.forwarded % kFrameBytes);
            bytes.remove(0, part.size());
            p.client->write(part);
            p.forwarded += part.size();
            p.frame += part;
            if (p.frame.size() == kFrameBytes) {
                p.lastOfKind.insert(static_cast<uint8_t>(p.frame[kKindByte]), p.frame);
                p.frame.clear();
            }
        }
    }

    void Join()
    {
        while (QTcpSocket* c = listener_.nextPendingConnection()) {
            // The queue's first connection is the one that filled it.
            if (std::exchange(dropStall_, false)) {
                c->abort();
                c->deleteLater();
                stall_.reset();
                continue;
            }
            if (refusing_) {
                c->abort();
                c->deleteLater();
                continue;
            }
            const int n = Connections();
            auto pair = std::make_unique<Pair>();
            Pair* p = pair.get();
            p->afterSeen = holdAfter_ < 0;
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
                QByteArray bytes = p->server.readAll();
                if (delayMs_ <= 0) {
                    FromServer(*p, n, std::move(bytes));
                    return;
                }
                // Precise timers of one length fire in the order started.
                QTimer::singleShot(delayMs_, Qt::PreciseTimer, p->client,
                                   [this, p, n, bytes] { FromServer(*p, n, bytes); });
            });
            QObject::connect(c, &QTcpSocket::disconnected, c, [p] { p->server.disconnectFromHost(); });
            QObject::connect(&p->server, &QTcpSocket::disconnected, c, [this, p] {
                // A delayed link closes after what came before its close.
                if (delayMs_ <= 0)
                    p->client->disconnectFromHost();
                else
                    QTimer::singleShot(delayMs_, Qt::PreciseTimer, p->client, [p] { p->client->disconnectFromHost(); });
            });
            p->server.connectToHost(QHostAddress::LocalHost, serverPort_);
        }
    }

    QTcpServer listener_;
    quint16 serverPort_;
    int held_;
    int holdKind_ = -1;
    int dropKind_ = -1;
    int holdAfter_ = -1;
    int delayMs_ = 0;
    bool refusing_ = false;
    std::vector<std::unique_ptr<Pair>> pairs_;
    bool listening_ = false;
    std::unique_ptr<QTcpSocket> stall_; // fills the accept queue while accepts are stalled
    bool dropStall_ = false;
};

} // namespace testing_support
