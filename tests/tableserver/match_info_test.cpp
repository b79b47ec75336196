// The server's match-info announcement: the kind-80 frame it builds, sent
// without echo token right after every accepted login; the advertisement an
// accepted login reply names; and the small web server that serves the
// document and the advertisement.
#include "helpers.h"
#include "web_documents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace tableserver;

TEST(MatchInfoAnnouncement, TheFrameCarriesMd5AddressRegionAndReserve)
{
    const std::string md5(32, 'c');
    const std::string url = "http://127.0.0.1:8080/files/matches.xml"; // 39 bytes: NUL at 87
    const protocol::GameFrame f = proto::MatchInfoUrl(md5, url, 2, 10000);
    EXPECT_EQ(f[3], 80);
    EXPECT_EQ(std::string(f.begin() + 16, f.begin() + 48), md5);
    EXPECT_EQ(std::string(f.begin() + 48, f.begin() + 87), url);
    EXPECT_EQ(f[87], 0);
    EXPECT_EQ(f[89], 2);
    EXPECT_EQ(f[91], 0x10);
    EXPECT_EQ(f[92], 0x27);
    EXPECT_EQ(f[260], 0);
    EXPECT_EQ(f[261], 0);
}

TEST(MatchInfoAnnouncement, EveryAcceptedLoginGetsItAfterTheLoginReply)
{
    TableConfig config;
    config.matchInfo.url = "http://127.0.0.1:1/m.xml";
    config.matchInfo.md5 = std::string(32, 'a');
    Table table(config);
    ASSERT_EQ(table.Login("alice", 0).seat, 0);
    const auto out = table.TakeOutgoing();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].frame[3], protocol::MsgLoginReply);
    EXPECT_EQ(out[1].seat, 0);
    // Region 1, and the reserve a purchase keeps back: 200 coins, as the
    // client also takes an announced 0.
    EXPECT_EQ(out[1].frame, proto::MatchInfoUrl(config.matchInfo.md5, config.matchInfo.url, 1, 200));

    Table plain{TableConfig{}};
    plain.Login("alice", 0);
    EXPECT_EQ(plain.TakeOutgoing().size(), 1u);
}

// The advertisement's address is bytes 16-115 of every accepted login reply,
// a player's and a spectator's, up to a zero byte (or only of the first
// accepted ones, when counted); a refusal, and a table without one, name
// none.
TEST(Advertisement, EveryAcceptedLoginReplyNamesIt)
{
    const auto named = [](const protocol::GameFrame& reply) {
        EXPECT_EQ(reply[3], protocol::MsgLoginReply);
        return std::string(reinterpret_cast<const char*>(reply.data()) + 16);
    };
    TableConfig config;
    config.adUrl = "http://127.0.0.1:1/ad.html";
    Table table(config);
    ASSERT_EQ(table.Login("alice", 0).seat, 0);
    const int watcher = table.Watch(0);
    const auto out = table.TakeOutgoing();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(named(out[0].frame), config.adUrl);
    EXPECT_EQ(out[1].seat, watcher);
    EXPECT_EQ(named(out[1].frame), config.adUrl);
    EXPECT_EQ(named(table.Login("", 0).refusal), "");

    Table plain{TableConfig{}};
    plain.Login("alice", 0);
    EXPECT_EQ(named(plain.TakeOutgoing().at(0).frame), "");

    // Only the first accepted logins, when they are counted.
    config.adLogins = 1;
    Table once(config);
    ASSERT_EQ(once.Login("", 0).seat, -1);
    ASSERT_EQ(once.Login("alice", 0).seat, 0);
    ASSERT_EQ(once.Login("bob", 0).seat, 1);
    const auto replies = once.TakeOutgoing();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(named(replies[0].frame), config.adUrl);
    EXPECT_EQ(named(replies[1].frame), "");

    // An address fills at most the 100 bytes.
    const protocol::GameFrame longest = proto::LoginReply(protocol::LoginAccepted, 0, 8, std::string(120, 'a'));
    EXPECT_EQ(std::string(longest.begin() + 16, longest.begin() + 116), std::string(100, 'a'));
    EXPECT_EQ(longest[116], 0);
}

namespace {

// One raw HTTP exchange with the web server.
QByteArray Exchange(quint16 port, const QByteArray& request)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    QByteArray answer;
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { answer += s.readAll(); });
    s.write(request);
    QElapsedTimer t;
    t.start();
    while (s.state() != QAbstractSocket::UnconnectedState && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return answer;
}

} // namespace

TEST(WebDocuments, ServesEachDocumentUnderItsNameAndNothingElse)
{
    WebDocuments web;
    web.Add(QStringLiteral("m.xml"), QByteArray("<doc/>"), "text/xml");
    web.Add(QStringLiteral("ad.html"), QByteArray("<p>ad</p>"), "text/html");
    ASSERT_TRUE(web.Listen());
    EXPECT_EQ(web.Url(QStringLiteral("m.xml")), QStringLiteral("http://127.0.0.1:%1/m.xml").arg(web.Port()));
    EXPECT_EQ(Md5Hex("<doc/>"), QStringLiteral("33ee58754dc14835f973375558d0f58f"));

    struct Served {
        QByteArray path, type, body;
    };
    for (const Served& d : {Served{"/m.xml", "text/xml", "<doc/>"}, Served{"/ad.html", "text/html", "<p>ad</p>"}}) {
        const QByteArray ok = Exchange(web.Port(), "GET " + d.path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_TRUE(ok.startsWith("HTTP/1.1 200 OK\r\n")) << d.path.constData();
        EXPECT_TRUE(ok.contains("\r\nContent-Type: " + d.type + "\r\n")) << d.path.constData();
        EXPECT_TRUE(ok.endsWith("\r\n\r\n" + d.body)) << d.path.constData();
    }
    EXPECT_TRUE(Exchange(web.Port(), "GET /other.xml HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404 "));
    EXPECT_TRUE(Exchange(web.Port(), "GET /../m.xml HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404 "));
    EXPECT_TRUE(Exchange(web.Port(), "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404 "));
    EXPECT_TRUE(Exchange(web.Port(), "POST /m.xml HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 405 "));
}
