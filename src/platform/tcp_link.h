#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace platform {

// The TCP connection to the game server (or to the SOCKS5 proxy in front of
// it). State() reports the socket states the client tests against; events
// come as signals.
class TcpLink : public QObject {
    Q_OBJECT
public:
    enum SocketState {
        Closed = 0,
        Open = 1,
        Listening = 2,
        ConnectionPending = 3,
        ResolvingHost = 4,
        HostResolved = 5,
        Connecting = 6,
        Connected = 7,
        Closing = 8,
        Error = 9,
    };
    // Why the last connection attempt failed, once State() is Error.
    enum Failure {
        NoFailure = 0,
        HostNotFound = 1,  // the address does not resolve, or is no host name
        ConnectFailed = 2, // refused, unreachable, or broken off
    };

    using QObject::QObject;
    ~TcpLink() override = default;

    virtual int State() const = 0;
    virtual Failure LastFailure() const = 0;
    virtual void Connect(const QString& host, int port) = 0;
    virtual void Close() = 0;
    virtual void SendData(const QByteArray& bytes) = 0;
    // Every byte received and not yet taken.
    virtual QByteArray GetData() = 0;
    // How many received bytes wait to be taken.
    virtual qint64 BytesAvailable() const = 0;
    // Takes at most maxBytes of the waiting bytes; the rest keep waiting.
    virtual QByteArray Read(qint64 maxBytes) = 0;

signals:
    void DataArrival(qint64 bytesTotal);
    void ConnectEvent();
    void CloseEvent();
    void ErrorEvent(int number, const QString& description);
};

// The real link over QTcpSocket. It reads from the connection no further
// ahead than kReadAheadBytes of what has been taken: a peer that sends faster
// than the client takes its bytes meets TCP's back-pressure instead of
// filling the client's memory. Bytes left waiting are taken with Read as
// room is made; no new DataArrival comes for them.
class QtTcpLink : public TcpLink {
    Q_OBJECT
public:
    static constexpr qint64 kReadAheadBytes = 64 * 1024;

    explicit QtTcpLink(QObject* parent = nullptr);

    int State() const override;
    Failure LastFailure() const override;
    void Connect(const QString& host, int port) override;
    void Close() override;
    void SendData(const QByteArray& bytes) override;
    QByteArray GetData() override;
    qint64 BytesAvailable() const override;
    QByteArray Read(qint64 maxBytes) override;

private:
    QTcpSocket* socket_;
    Failure failure_ = NoFailure;
};

} // namespace platform
