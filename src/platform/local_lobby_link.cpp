#include "platform/local_lobby_link.h"

#include "platform/runtime_dir.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QtEndian>

#include <sys/socket.h>

namespace platform {

namespace {
constexpr int kRecordSize = 12;
constexpr int kConnectWaitMs = 500;
} // namespace

LocalLobbyLink::LocalLobbyLink(QObject* parent) : QObject(parent) {}

QString LocalLobbyLink::LobbySocketPath(const QString& title)
{
    const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Md5).toHex();
    return RuntimeDir() + QStringLiteral("/mjlobby-") + QString::fromLatin1(digest);
}

bool LocalLobbyLink::Ensure(const QString& title)
{
    if (socket_ && title_ == title && socket_->state() == QLocalSocket::ConnectedState)
        return true;
    if (socket_) {
        // What the lobby sent on the old link and was not handed on yet was
        // sent to the table window: it waits on with the new link (the
        // start-up's title gives way to the main lobby's).
        pending_ += socket_->readAll() + TakeUnread();
        pending_.truncate(pending_.size() - pending_.size() % kRecordSize);
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
    title_ = title;
    auto* s = new QLocalSocket(this);
    s->connectToServer(LobbySocketPath(title));
    if (!s->waitForConnected(kConnectWaitMs)) {
        s->deleteLater();
        return false;
    }
    socket_ = s;
    connect(s, &QLocalSocket::readyRead, this, &LocalLobbyLink::ReadRecords);
    return true;
}

bool LocalLobbyLink::Write(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    char rec[kRecordSize];
    qToLittleEndian<quint32>(message, rec);
    qToLittleEndian<quint32>(wParam, rec + 4);
    qToLittleEndian<quint32>(lParam, rec + 8);
    if (socket_->write(rec, kRecordSize) != kRecordSize)
        return false;
    socket_->flush();
    return true;
}

void LocalLobbyLink::ReadRecords()
{
    // A handler may let events run (a leave waits for its frame to go out).
    // The socket does not signal again for what arrives meanwhile, so what
    // has come is read after every record, until none is left.
    for (;;) {
        if (socket_)
            pending_ += socket_->readAll();
        // Without a handler the records wait for one.
        if (pending_.size() < kRecordSize || !handler_)
            return;
        const char* p = pending_.constData();
        const uint32_t msg = qFromLittleEndian<quint32>(p);
        const uint32_t w = qFromLittleEndian<quint32>(p + 4);
        const uint32_t l = qFromLittleEndian<quint32>(p + 8);
        pending_.remove(0, kRecordSize);
        handler_(msg, w, l);
    }
}

QByteArray LocalLobbyLink::Unread() const
{
    if (!socket_ || socket_->socketDescriptor() < 0)
        return QByteArray();
    char bytes[kRecordSize * 32];
    const ssize_t n = ::recv(static_cast<int>(socket_->socketDescriptor()), bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 ? QByteArray(bytes, static_cast<qsizetype>(n)) : QByteArray();
}

QByteArray LocalLobbyLink::TakeUnread()
{
    QByteArray taken;
    if (!socket_ || socket_->socketDescriptor() < 0)
        return taken;
    char bytes[kRecordSize * 32];
    ssize_t n;
    while ((n = ::recv(static_cast<int>(socket_->socketDescriptor()), bytes, sizeof bytes, MSG_DONTWAIT)) > 0)
        taken.append(bytes, static_cast<qsizetype>(n));
    return taken;
}

bool LocalLobbyLink::Waiting(uint32_t message)
{
    // The records not handed on yet, in the order they came: those read
    // already, those in the socket's buffer, those the system still holds.
    QByteArray waiting = pending_;
    if (socket_)
        waiting += socket_->peek(socket_->bytesAvailable()) + Unread();
    for (qsizetype at = 0; at + kRecordSize <= waiting.size(); at += kRecordSize)
        if (qFromLittleEndian<quint32>(waiting.constData() + at) == message)
            return true;
    return false;
}

void LocalLobbyLink::ReadArrived()
{
    // The socket takes what the system holds without waiting (outside a
    // handler it hands that on at once), then what is left is handed on.
    if (socket_ && !Unread().isEmpty())
        socket_->waitForReadyRead(0);
    ReadRecords();
}

bool LocalLobbyLink::FindWindow(const QString& title) { return Ensure(title); }

bool LocalLobbyLink::SendSysCommand(const QString& title, uint32_t command)
{
    if (!Ensure(title) || !Write(kSysCommand, command, 0))
        return false;
    socket_->waitForBytesWritten(kConnectWaitMs);
    return true;
}

bool LocalLobbyLink::PostMessage(const QString& title, uint32_t message)
{
    return Ensure(title) && Write(message, 0, 0);
}

} // namespace platform
