// The built client and the customer-service host on the loopback of a
// network of their own: the player opens the customer-service window, types
// a message and sends it; the service's echo is written to the conversation
// log; the window opened again fetches the service's answer, shows and logs
// it and acknowledges it. A datagram from another port pretending to be a
// reply is ignored.
#include "support/mouse.h"
#include "support/own_network.h"
#include "support/processes.h"
#include "screen_client.h"
#include "support/rfb_client.h"
#include "support/table_fixture.h"

#include "session/startup.h"
#include "platform/gbk.h"
#include "services/gm_channel.h"
#include "services/gm_form.h"
#include "services/gm_packet.h"
#include "window/layout.h"
#include "window/main_form.h"

#include <QFile>
#include <QRegularExpression>
#include <QUdpSocket>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Where the player clicks on a 1024 x 768 screen, from the client's own
// layout: the table window lies at the screen's corner, the service window
// near its lower right corner.
struct ServiceSpots {
    QPoint icon, text, send, reply;
};

ServiceSpots SpotsOnTheScreen()
{
    TableClient probe;
    LayOutForScreen(probe);
    const auto onTable = [&](const platform::GraphicControl& b) { return probe.f.pic1->pos() + CentreOf(b); };
    ServiceSpots s;
    s.icon = onTable(probe.f.ImgGm);
    services::GmForm& gm = services::GmWindow(probe.c);
    const QPoint form(probe.f.width() - gm.width() * 3 / 2 + 3, probe.f.height() - gm.height() * 3 / 2);
    s.text = form + gm.TxtInfo->geometry().center();
    s.send = form + CentreOf(gm.ImgSend);
    s.reply = form + CentreOf(gm.ImgHf);
    return s;
}

QString LogOf(const QString& dataDir)
{
    QFile log(dataDir + QStringLiteral("/Gm.log.txt"));
    return log.open(QIODevice::ReadOnly) ? platform::gbk::Decode(log.readAll()) : QString();
}

// The customer-service host started with `serviceArgs`, a table server
// with slow robots and long countdowns, and the client the lobby started
// for it on a VNC screen, with the service's host on the loopback; the
// player's mouse and keys on that screen. Start() fails the test unless
// every one is up and the client has its own user-info frame, which
// switches the service on and shows its icon.
struct ServiceRun {
    std::unique_ptr<Program> service;
    std::unique_ptr<Program> server;
    QTemporaryDir runtime;
    QString dataDir;
    std::unique_ptr<Program> lobby;
    RfbInput input;

    void Start(const QStringList& serviceArgs)
    {
        service = std::make_unique<Program>(QStringLiteral(MJ_SERVICEHOST_PROGRAM), serviceArgs,
                                            QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(service->WaitForLine(QStringLiteral("servicehost listening on"), 30000))
            << service->Lines().join('\n').toStdString();

        server = std::make_unique<Program>(
            QStringLiteral(MJ_TABLESERVER_PROGRAM),
            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--robot-wait"),
                        QStringLiteral("0"), QStringLiteral("--robot-delay"), QStringLiteral("5000"),
                        QStringLiteral("--countdown"), QStringLiteral("99"), QStringLiteral("--trace")},
            QProcessEnvironment::systemEnvironment());
        const QString port = TableServerPort(*server, 30000);
        ASSERT_FALSE(port.isEmpty()) << server->Lines().join('\n').toStdString();

        QProcessEnvironment env = IsolatedEnvironment(runtime);
        env.insert(QStringLiteral("MJCLIENT_SERVICE_HOST"), QStringLiteral("127.0.0.1"));
        dataDir = env.value(QStringLiteral("MJCLIENT_DATA_DIR"));
        lobby = LobbyWithClientOnVnc(port, env);
        ASSERT_TRUE(ConnectToTheClientsScreen(input, *lobby)) << lobby->Lines().join('\n').toStdString();
        ASSERT_TRUE(server->WaitForLine(QStringLiteral("OUT seat=0 kind=20"), 30000))
            << server->Lines().join('\n').toStdString();
    }
};

} // namespace

// The customer-service port is fixed (4001); the test runs in a network of
// its own, so it runs whatever else holds that port on the machine.
TEST(ServiceEndToEnd, AMessageIsEchoedAndItsAnswerFetchedWhileStrayDatagramsAreIgnored)
{
    const ServiceSpots spots = SpotsOnTheScreen();
    RunInOwnNetwork([&] {
        ServiceRun run;
        ASSERT_NO_FATAL_FAILURE(run.Start({QStringLiteral("--welcome"), QString()}));
        Program& service = *run.service;
        RfbInput& input = run.input;
        const QString& dataDir = run.dataDir;
        const auto serviceSaw = [&](const QString& text) { return service.Lines().join('\n').contains(text); };

        // The icon opens the window, which asks for a waiting reply.
        ASSERT_TRUE(WaitFor(
            [&] {
                input.Click(spots.icon);
                return WaitFor([&] { return serviceSaw(QStringLiteral("fetch from alice")); }, 1500);
            },
            30000))
            << service.Lines().join('\n').toStdString();

        // The client's port, from the service's lines.
        static const QRegularExpression kFrom(QStringLiteral("from port (\\d+): fetch from alice"));
        const int clientPort = kFrom.match(service.Lines().join('\n')).captured(1).toInt();
        ASSERT_GE(clientPort, 3000) << service.Lines().join('\n').toStdString();

        // A reply from another port while the window is open. It reaches the
        // client's socket before the echo below, so once the echo is logged
        // the client has read it.
        QUdpSocket stray;
        QByteArray fake("\x09\x00\x00\x00", 4);
        fake += platform::gbk::Encode(QStringLiteral("伪造的回复")) + QByteArray(2, '\0');
        services::GmPacket p;
        p.Magic = services::GmPacket::kMagic;
        p.Command = services::GmReply;
        p.Flag = 1;
        std::copy(fake.begin(), fake.end(), reinterpret_cast<char*>(p.Payload.data()));
        p.Length = static_cast<int16_t>(12 + fake.size());
        const QByteArray strayBytes = services::GmPacketBytes(p);
        ASSERT_EQ(stray.writeDatagram(strayBytes, QHostAddress::LocalHost, static_cast<quint16>(clientPort)),
                  strayBytes.size());

        // The player types a message and sends it; the echo is logged, the
        // stray reply is not.
        input.Click(spots.text);
        input.Type("hello desk");
        input.Click(spots.send);
        ASSERT_TRUE(WaitFor([&] { return serviceSaw(QStringLiteral("message from alice (alice): hello desk")); }, 30000))
            << service.Lines().join('\n').toStdString();
        ASSERT_TRUE(WaitFor([&] { return LogOf(dataDir).contains(QStringLiteral("留言如下:\r\n    hello desk\r\n")); },
                            15000))
            << LogOf(dataDir).toStdString();
        EXPECT_FALSE(LogOf(dataDir).contains(QStringLiteral("伪造")));

        // The window closes about two seconds after the send; opened again
        // (the icon takes no click while it is open), it fetches the answer,
        // shows and logs it and acknowledges it.
        ASSERT_TRUE(WaitFor(
            [&] {
                input.Click(spots.icon);
                return WaitFor([&] { return serviceSaw(QStringLiteral("ack 1 from alice")); }, 1500);
            },
            30000))
            << service.Lines().join('\n').toStdString();
        const QString answer = QStringLiteral("您好，您的留言“hello desk”我们已记下，会尽快处理。");
        ASSERT_TRUE(WaitFor([&] { return LogOf(dataDir).contains(answer); }, 30000)) << LogOf(dataDir).toStdString();
        EXPECT_FALSE(LogOf(dataDir).contains(QStringLiteral("伪造")));
        EXPECT_FALSE(serviceSaw(QStringLiteral("ack 9"))) << "no acknowledgement for the stray reply";
    });
}

// The service echoes 1.5 s late (--echo-delay 1500): after the second the
// client waits for the echo, while the window still shows that the send
// failed (it closes a second later). The late echo answers no waiting
// message: the log keeps no message as received, and the player, told that
// the send failed, sends again at once.
TEST(ServiceEndToEnd, ALateEchoIsNotTakenForTheMessageTheWindowSaidFailed)
{
    const ServiceSpots spots = SpotsOnTheScreen();
    RunInOwnNetwork([&] {
        ServiceRun run;
        ASSERT_NO_FATAL_FAILURE(
            run.Start({QStringLiteral("--welcome"), QString(), QStringLiteral("--echo-delay"), QStringLiteral("1500")}));
        Program& service = *run.service;
        Program& lobby = *run.lobby;
        RfbInput& input = run.input;
        const QString& dataDir = run.dataDir;
        const auto serviceSaid = [&](const QString& text) {
            return static_cast<int>(service.Lines().filter(text).size());
        };
        const auto tail = [&] {
            return service.Lines().join('\n').toStdString() + "\n--- log:\n" + LogOf(dataDir).toStdString();
        };
        // The icon opens the window (it takes no click while the window is
        // open); the window asks for a waiting reply, which the service
        // notes as `line`.
        const auto openWindow = [&](const QString& line) {
            return WaitFor(
                [&] {
                    input.Click(spots.icon);
                    return WaitFor([&] { return serviceSaid(line) >= 1; }, 1500);
                },
                30000);
        };

        ASSERT_TRUE(openWindow(QStringLiteral("fetch from alice: nothing waiting"))) << tail();
        input.Click(spots.text);
        input.Type("hello desk");
        input.Click(spots.send);
        ASSERT_TRUE(WaitFor([&] { return serviceSaid(QStringLiteral("message from alice (alice): hello desk")) == 1; },
                            30000))
            << tail();
        ASSERT_TRUE(WaitFor([&] { return serviceSaid(QStringLiteral("echo sent 1500 ms late")) == 1; }, 30000))
            << tail();

        // Opened again once it has closed, the window fetches the answer to
        // the message, which the client shows, logs and acknowledges: it has
        // read the late echo, which the service sent before.
        ASSERT_TRUE(openWindow(QStringLiteral("reply 1 to alice"))) << tail();
        const QString answer = QStringLiteral("您好，您的留言“hello desk”我们已记下，会尽快处理。");
        ASSERT_TRUE(WaitFor([&] { return serviceSaid(QStringLiteral("ack 1 from alice")) == 1; }, 30000)) << tail();
        ASSERT_TRUE(WaitFor([&] { return LogOf(dataDir).contains(answer); }, 30000)) << tail();
        EXPECT_FALSE(LogOf(dataDir).contains(QStringLiteral("留言如下"))) << "the late echo was logged as received\n"
                                                                           << tail();

        // The player writes again at once: the message goes out.
        input.Click(spots.reply);
        input.Click(spots.text);
        input.Type("hello again");
        input.Click(spots.send);
        EXPECT_TRUE(
            WaitFor([&] { return serviceSaid(QStringLiteral("message from alice (alice): hello again")) == 1; }, 30000))
            << tail();
        EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0);
    });
}
