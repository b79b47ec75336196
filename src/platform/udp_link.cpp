#include "platform/udp_link.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>
#include <algorithm>

namespace platform {

namespace {

// Datagrams held while their host name is looked up; more are dropped.
constexpr int kMaxHeld = 8;

// The same address, an IPv4 address mapped into IPv6 included.
bool SameAddress(const QHostAddress& a, const QHostAddress& b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

QtUdpLink::QtUdpLink(QObject* parent) : UdpLink(parent), socket_(new QUdpSocket(this))
{
    // A plain local socket: no proxy the application or the system names.
    socket_->setProxy(QNetworkProxy::NoProxy);
    connect(socket_, &QUdpSocket::readyRead, this, &QtUdpLink::ReadDatagrams);
}

bool QtUdpLink::Bind(int localPort)
{
    socket_->abort();
    // Not shared: a port another socket holds is refused, as the port search
    // expects.
    return socket_->bind(QHostAddress::AnyIPv4, static_cast<quint16>(localPort), QAbstractSocket::DontShareAddress);
}

int QtUdpLink::LocalPort() const { return socket_->localPort(); }

bool QtUdpLink::IsBound() const { return socket_->state() == QAbstractSocket::BoundState; }

void QtUdpLink::Close()
{
    socket_->abort();
    current_.clear();
}

QByteArray QtUdpLink::GetData()
{
    QByteArray d = current_;
    current_.clear();
    return d;
}

void QtUdpLink::SetRemote(const QString& host, int port)
{
    remoteHost_ = host.trimmed();
    remotePort_ = port;
}

void QtUdpLink::LookUpRemote()
{
    if (!remoteHost_.isEmpty() && QHostAddress(remoteHost_).isNull())
        LookUp(remoteHost_);
}

void QtUdpLink::LookUp(const QString& host)
{
    if (addresses_.contains(host) || lookingUp_.contains(host))
        return;
    lookingUp_.insert(host);
    // The answer comes to a slot of this link over a connection that goes
    // with it. (Qt's lookup to a function keeps that function until its
    // answer is delivered, and loses it when the program ends first.)
    QHostInfo::lookupHost(host, this, SLOT(OnLookedUp(QHostInfo)));
}

void QtUdpLink::OnLookedUp(const QHostInfo& info)
{
    // The answer names the host as it was asked for.
    const QString host = info.hostName();
    if (!lookingUp_.remove(host))
        return;
    addresses_.insert(host, info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{});
    FlushHeld();
}

void QtUdpLink::FlushHeld()
{
    const QList<QByteArray> held = std::exchange(held_, {});
    for (const QByteArray& d : held)
        SendData(d);
}

bool QtUdpLink::SendData(const QByteArray& datagram)
{
    if (!IsBound() || remoteHost_.isEmpty() || remotePort_ <= 0 || remotePort_ > 65535)
        return false;
    QHostAddress to(remoteHost_);
    if (to.isNull()) {
        const auto known = addresses_.constFind(remoteHost_);
        if (known == addresses_.constEnd()) {
            if (held_.size() >= kMaxHeld)
                return false;
            held_ << datagram;
            LookUp(remoteHost_);
            return true;
        }
        // The socket is bound to an IPv4 address: the name's first IPv4
        // address (a name may list ::1 or another IPv6 address first).
        const auto v4 = std::find_if(known->cbegin(), known->cend(), [](const QHostAddress& a) {
            return a.protocol() == QAbstractSocket::IPv4Protocol;
        });
        if (v4 == known->cend())
            return false;
        to = *v4;
    }
    return socket_->writeDatagram(datagram, to, static_cast<quint16>(remotePort_)) == datagram.size();
}

bool QtUdpLink::FromRemote() const
{
    if (senderPort_ != remotePort_ || sender_.isNull())
        return false;
    const QHostAddress literal(remoteHost_);
    if (!literal.isNull())
        return SameAddress(literal, sender_);
    for (const QHostAddress& a : addresses_.value(remoteHost_))
        if (SameAddress(a, sender_))
            return true;
    return false;
}

bool QtUdpLink::ProbePortInUse(int localPort)
{
    QUdpSocket probe;
    probe.setProxy(QNetworkProxy::NoProxy);
    if (probe.bind(QHostAddress::AnyIPv4, static_cast<quint16>(localPort), QAbstractSocket::DontShareAddress)) {
        probe.close();
        return false;
    }
    return probe.error() == QAbstractSocket::AddressInUseError;
}

void QtUdpLink::ReadDatagrams()
{
    // One event per datagram; a datagram the handler leaves is dropped.
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram();
        current_ = d.data();
        sender_ = d.senderAddress();
        senderPort_ = d.senderPort();
        emit DataArrival(current_.size());
    }
    current_.clear();
    sender_.clear();
    senderPort_ = 0;
}

} // namespace platform
