// The customer-service host: answers the table client's customer-service
// datagrams on 127.0.0.1:4001 (or another loopback address), for local play,
// end-to-end tests and benchmarks.
#include "service_desk.h"

#include "services/gm_packet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>

// Runs a UDP responder on a loopback address. It checks the port, echo delay and address options,
// binds one socket exclusively, and hands every received datagram to a ServiceDesk built with the
// welcome text. Each answer the desk returns goes back to that datagram's sender address and port.
// When --echo-delay is above zero, answers that parse as the GmEcho command are held back by a
// single-shot timer and all other answers go at once. The desk's notes for a datagram are printed
// with the sender's port after its answers are sent or scheduled; bad options exit with 2 and a
// failed bind with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("servicehost"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Answers the client's customer-service datagrams."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("port"), QStringLiteral("UDP port on 127.0.0.1 (the client sends to 4001)."),
         QStringLiteral("N"), QStringLiteral("4001")},
        {QStringLiteral("address"),
         QStringLiteral("Loopback address to listen on (127.x.y.z; the client sends to the one named by "
                        "MJCLIENT_SERVICE_HOST)."),
         QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("welcome"), QStringLiteral("The reply every account finds waiting at first (empty: none)."),
         QStringLiteral("TEXT"), QStringLiteral("欢迎来到客服中心！给我们留言，回复会在这里等您。")},
        {QStringLiteral("echo-delay"),
         QStringLiteral("For tests: send the echo of each message that many milliseconds late (default 0: at once)."),
         QStringLiteral("MS"), QStringLiteral("0")},
    });
    p.process(app);
    bool ok = false;
    const int port = p.value(QStringLiteral("port")).toInt(&ok);
    // toInt rejects text that is not a number, and the range check also rejects 0, so there is no
    // any-free-port choice here: the port printed below is the one asked for, which the client
    // must already know.
    if (!ok || port < 1 || port > 65535) {
        std::fprintf(stderr, "servicehost: --port wants a number from 1 to 65535\n");
        return 2;
    }

    const int echoDelay = p.value(QStringLiteral("echo-delay")).toInt(&ok);
    if (!ok || echoDelay < 0) {
        std::fprintf(stderr, "servicehost: --echo-delay wants a number of milliseconds, 0 or more\n");
        return 2;
    }

    const QHostAddress address(p.value(QStringLiteral("address")));
    // A string that does not parse gives a null address, whose protocol is not IPv4, so garbage is
    // refused here too; "::1" is loopback but IPv6 and is refused as well.
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
        std::fprintf(stderr, "servicehost: --address wants a loopback address 127.x.y.z\n");
        return 2;
    }

    QUdpSocket socket;
    // DontShareAddress makes the bind fail when another socket already holds this address and
    // port, so a second host started by mistake reports an error instead of sharing the datagrams.
    if (!socket.bind(address, static_cast<quint16>(port), QAbstractSocket::DontShareAddress)) {
        std::fprintf(stderr, "servicehost: cannot listen on %s:%d: %s\n", qPrintable(address.toString()), port,
                     qPrintable(socket.errorString()));
        return 1;
    }
    // The line is flushed at once because stdout is buffered when it is a pipe; a script waiting
    // for this line would otherwise not see it before datagrams arrive.
    std::printf("servicehost listening on %s:%d\n", qPrintable(address.toString()), port);
    std::fflush(stdout);

    servicehost::ServiceDesk desk(p.value(QStringLiteral("welcome")));
    // The lambda captures socket, desk and echoDelay by reference; they are locals of main and
    // outlive app.exec(). The loop drains every pending datagram in one signal, so datagrams
    // queued together are all answered.
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket.receiveDatagram();
            QStringList notes;
            const QHostAddress to = d.senderAddress();
            // This shadows the listening port: replies go to the port each datagram came from.
            const auto port = static_cast<quint16>(d.senderPort());
            // Handle returns the answers in the order to send them and appends its log lines to
            // notes as it goes.
            for (const QByteArray& answer : desk.Handle(d.data(), notes)) {
                // Because of the short-circuit, the answer is parsed only when a delay is set;
                // with no delay every answer, echo or not, is written immediately.
                if (echoDelay > 0 && services::ParseGmPacket(answer).Command == services::GmEcho) {
                    // answer, to and port are copied into the timer lambda because the loop's
                    // variables are gone when it fires; using &socket as context drops the call if
                    // the socket is destroyed first. Example: with --echo-delay 250, an echo is
                    // written 250 ms later while the other answers to the same datagram go now, so
                    // the echo arrives after them.
                    QTimer::singleShot(echoDelay, &socket, [&socket, answer, to, port, echoDelay] {
                        socket.writeDatagram(answer, to, port);
                        std::printf("to port %d: echo sent %d ms late\n", port, echoDelay);
                        std::fflush(stdout);
                    });
                } else {
                    socket.writeDatagram(answer, to, port);
                }
            }
            // Notes are printed after the answers are handed to the socket, one line each, tagged
            // with the datagram's sender port.
            for (const QString& note : notes)
                std::printf("from port %d: %s\n", d.senderPort(), note.toUtf8().constData());
            std::fflush(stdout);
        }
    });
    return app.exec();
}
