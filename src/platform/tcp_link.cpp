/*
 * Puts a QTcpSocket behind the TcpLink interface: the socket's signals become the link's events,
 * Qt's socket states map to the client's numbers, and failure_ keeps why the last attempt failed,
 * so an unconnected socket can report Error.
 */
#include "platform/tcp_link.h"

#include <QNetworkProxy>
#include <QTcpSocket>

namespace platform {

QtTcpLink::QtTcpLink(QObject* parent) : TcpLink(parent), socket_(new QTcpSocket(this))
{
    // Straight to the address given: a proxy is used only when the lobby
    // names one, and then the client speaks SOCKS5 to it itself. (This also
    // spares the system proxy lookup at every connect.)
    socket_->setProxy(QNetworkProxy::NoProxy);
    // Qt reads no more than this ahead; further bytes wait in the kernel, where TCP holds the peer
    // back.
    socket_->setReadBufferSize(kReadAheadBytes);
    connect(socket_, &QTcpSocket::readyRead, this, [this] { emit DataArrival(socket_->bytesAvailable()); });
    connect(socket_, &QTcpSocket::connected, this, [this] { emit ConnectEvent(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { emit CloseEvent(); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError err) {
        // A peer close does not set failure_.
        if (err == QAbstractSocket::RemoteHostClosedError)
            return; // reported as CloseEvent
        failure_ = err == QAbstractSocket::HostNotFoundError ? HostNotFound : ConnectFailed;
        emit ErrorEvent(static_cast<int>(err), socket_->errorString());
    });
}

int QtTcpLink::State() const
{
    switch (socket_->state()) {
    // An unconnected socket reports Error only after a failed attempt, and Closed otherwise.
    case QAbstractSocket::UnconnectedState: return failure_ != NoFailure ? Error : Closed;
    case QAbstractSocket::HostLookupState: return ResolvingHost;
    case QAbstractSocket::ConnectingState: return Connecting;
    case QAbstractSocket::ConnectedState: return Connected;
    case QAbstractSocket::BoundState: return Open;
    case QAbstractSocket::ListeningState: return Listening;
    case QAbstractSocket::ClosingState: return Closing;
    }
    return Closed;
}

TcpLink::Failure QtTcpLink::LastFailure() const { return failure_; }

void QtTcpLink::Connect(const QString& host, int port)
{
    // Clearing failure_ and aborting the old connection starts each attempt from Closed rather
    // than from a previous Error.
    failure_ = NoFailure;
    socket_->abort();
    socket_->connectToHost(host, static_cast<quint16>(port));
}

void QtTcpLink::Close()
{
    failure_ = NoFailure;
    socket_->abort();
}

void QtTcpLink::SendData(const QByteArray& bytes)
{
    // Bytes sent while the link is not connected are dropped.
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(bytes);
}

QByteArray QtTcpLink::GetData() { return socket_->readAll(); }

qint64 QtTcpLink::BytesAvailable() const { return socket_->bytesAvailable(); }

QByteArray QtTcpLink::Read(qint64 maxBytes) { return socket_->read(maxBytes); }

} // namespace platform
