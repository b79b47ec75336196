#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace testing_support {

// A web server on loopback that answers every GET with 200 and a chunked
// body that never ends: it writes as fast as the client takes the bytes and
// counts what the client took, until the client hangs up. It runs on a
// thread of its own, so that it writes on while the client's thread is
// busy, as a server elsewhere does. So that a client that never stops
// reading cannot hold the test for ever, it stops writing once `limit`
// bytes are out. Each answer's body starts with `head`.
class EndlessWeb {
public:
    explicit EndlessWeb(QByteArray head = QByteArray(), qint64 limit = qint64(512) << 20)
        : head_(std::move(head)), limit_(limit)
    {
        thread_.start();
        QMetaObject::invokeMethod(
            &anchor_,
            [this] {
                server_ = new QTcpServer(&anchor_);
                server_->listen(QHostAddress::LocalHost, 0);
                port_ = server_->serverPort();
                QObject::connect(server_, &QTcpServer::newConnection, server_, [this] { Accept(); });
            },
            Qt::BlockingQueuedConnection);
    }
    ~EndlessWeb()
    {
        QMetaObject::invokeMethod(&anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    QUrl Url(const QString& path = QStringLiteral("/m.xml")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
    }

    // Request lines, one per answered request.
    QStringList Requests() const
    {
        QMutexLocker lock(&mutex_);
        return requests_;
    }
    std::atomic<qint64> written{0}; // bytes the system took from the server, over all answers
    std::atomic<int> hungUp{0};     // connections the client closed

private:
    struct Anchor : QObject {
        explicit Anchor(QThread* t) { moveToThread(t); }
    };

    void Accept()
    {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { OnRequest(s); });
            QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s](qint64 n) {
                written += n;
                Pump(s);
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                pending_.remove(s);
                ++hungUp;
                s->deleteLater();
            });
        }
    }

    void OnRequest(QTcpSocket* s)
    {
        if (!pending_.contains(s) && s->property("answered").toBool())
            return;
        QByteArray& in = pending_[s];
        in += s->readAll();
        if (!in.contains("\r\n\r\n"))
            return;
        {
            QMutexLocker lock(&mutex_);
            requests_ << QString::fromLatin1(in.left(in.indexOf("\r\n")));
        }
        pending_.remove(s);
        s->setProperty("answered", true);
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n");
        if (!head_.isEmpty())
            s->write(QByteArray::number(head_.size(), 16) + "\r\n" + head_ + "\r\n");
        Pump(s);
    }

    // Keeps a little queued in the socket, so the client gets bytes as fast
    // as it reads them and the server itself buffers next to nothing.
    void Pump(QTcpSocket* s)
    {
        static const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 4 * chunk.size() &&
               written + s->bytesToWrite() < limit_)
            s->write(chunk);
    }

    QByteArray head_;
    qint64 limit_;
    QThread thread_;
    Anchor anchor_{&thread_};
    QTcpServer* server_ = nullptr; // lives on thread_
    std::atomic<int> port_{0};
    QHash<QTcpSocket*, QByteArray> pending_; // thread_ only
    mutable QMutex mutex_;
    QStringList requests_;
};

} // namespace testing_support
