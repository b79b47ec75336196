// The real UDP socket of the table window, over loopback.
#include "platform/udp_link.h"

#include "support/processes.h"

#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// How long a socket event may take to arrive over loopback.
constexpr int kUdpWaitMs = 30000;

// Binds the link to a free port and aims it at `service` by host name.
void AimAtService(platform::QtUdpLink& link, const QUdpSocket& service)
{
    ASSERT_TRUE(link.Bind(0));
    link.SetRemote(QStringLiteral("localhost"), service.localPort());
}

} // namespace

TEST(QtUdpLink, EachDatagramArrivesAsOneEventWithItsBytes)
{
    platform::QtUdpLink link;
    ASSERT_TRUE(link.Bind(0));
    ASSERT_GT(link.LocalPort(), 0);
    QList<QByteArray> got;
    QList<qint64> sizes;
    QObject::connect(&link, &platform::UdpLink::DataArrival, [&](qint64 n) {
        sizes << n;
        got << link.GetData();
        EXPECT_TRUE(link.GetData().isEmpty()) << "taken once";
    });

    QUdpSocket sender;
    const QByteArray first("\xFF\x7F\x10\x00", 4);
    const QByteArray second(300, 'x');
    sender.writeDatagram(first, QHostAddress::LocalHost, static_cast<quint16>(link.LocalPort()));
    sender.writeDatagram(second, QHostAddress::LocalHost, static_cast<quint16>(link.LocalPort()));
    ASSERT_TRUE(testing_support::WaitFor([&] { return got.size() == 2; }, kUdpWaitMs));
    EXPECT_EQ(got, (QList<QByteArray>{first, second}));
    EXPECT_EQ(sizes, (QList<qint64>{4, 300}));
}

TEST(QtUdpLink, ADatagramTheHandlerLeavesIsDropped)
{
    platform::QtUdpLink link;
    ASSERT_TRUE(link.Bind(0));
    int events = 0;
    QObject::connect(&link, &platform::UdpLink::DataArrival, [&](qint64) { ++events; });
    QUdpSocket sender;
    sender.writeDatagram(QByteArray("a"), QHostAddress::LocalHost, static_cast<quint16>(link.LocalPort()));
    ASSERT_TRUE(testing_support::WaitFor([&] { return events == 1; }, kUdpWaitMs));
    EXPECT_TRUE(link.GetData().isEmpty());
}

TEST(QtUdpLink, APortInUseCannotBeBound)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    platform::QtUdpLink link;
    EXPECT_FALSE(link.Bind(holder.localPort()));
}

// A host name is looked up only when asked, or when the first datagram goes
// to it; that datagram waits for the address and then leaves.
TEST(QtUdpLink, ADatagramToAHostNameLeavesOnceTheNameIsLookedUp)
{
    QUdpSocket service;
    ASSERT_TRUE(service.bind(QHostAddress::LocalHost, 0));
    platform::QtUdpLink link;
    ASSERT_NO_FATAL_FAILURE(AimAtService(link, service));
    EXPECT_TRUE(link.SendData("first"));
    EXPECT_TRUE(link.SendData("second"));
    QList<QByteArray> got;
    ASSERT_TRUE(testing_support::WaitFor(
        [&] {
            while (service.hasPendingDatagrams()) {
                QByteArray d(static_cast<int>(service.pendingDatagramSize()), '\0');
                service.readDatagram(d.data(), d.size());
                got << d;
            }
            return got.size() == 2;
        },
        kUdpWaitMs));
    EXPECT_EQ(got, (QList<QByteArray>{"first", "second"}));
}

// Until the name is looked up nothing counts as coming from it; after
// LookUpRemote a datagram from its address and port does.
TEST(QtUdpLink, TheRemoteIsKnownByItsNameOnlyAfterTheLookUp)
{
    QUdpSocket service;
    ASSERT_TRUE(service.bind(QHostAddress::LocalHost, 0));
    platform::QtUdpLink link;
    ASSERT_NO_FATAL_FAILURE(AimAtService(link, service));
    std::vector<bool> fromRemote;
    QObject::connect(&link, &platform::UdpLink::DataArrival, [&](qint64) {
        fromRemote.push_back(link.FromRemote());
        link.GetData();
    });
    service.writeDatagram("before", QHostAddress::LocalHost, static_cast<quint16>(link.LocalPort()));
    ASSERT_TRUE(testing_support::WaitFor([&] { return fromRemote.size() == 1; }, kUdpWaitMs));
    link.LookUpRemote();
    // The lookup is done when a datagram sent now leaves (it waits for it).
    ASSERT_TRUE(link.SendData("ping"));
    ASSERT_TRUE(testing_support::WaitFor([&] { return service.hasPendingDatagrams(); }, kUdpWaitMs));
    service.writeDatagram("after", QHostAddress::LocalHost, static_cast<quint16>(link.LocalPort()));
    ASSERT_TRUE(testing_support::WaitFor([&] { return fromRemote.size() == 2; }, kUdpWaitMs));
    EXPECT_EQ(fromRemote, (std::vector<bool>{false, true}));
}

// A link that goes while its lookup is still out leaves nothing behind (the
// sanitizer build's leak check at the test's end shows it), and a link made
// after it still gets its answer.
TEST(QtUdpLink, ALinkGoneBeforeItsLookUpsAnswerLeavesNothingBehind)
{
    QUdpSocket service;
    ASSERT_TRUE(service.bind(QHostAddress::LocalHost, 0));
    {
        platform::QtUdpLink gone;
        ASSERT_NO_FATAL_FAILURE(AimAtService(gone, service));
        gone.LookUpRemote();
    }
    platform::QtUdpLink link;
    ASSERT_NO_FATAL_FAILURE(AimAtService(link, service));
    ASSERT_TRUE(link.SendData("ping"));
    ASSERT_TRUE(testing_support::WaitFor([&] { return service.hasPendingDatagrams(); }, kUdpWaitMs));
}
