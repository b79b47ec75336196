// The HTTP transfer: only web addresses are fetched, the answer always comes
// from the event loop, and a cancelled or replaced transfer never answers.
#include "platform/http_get.h"

#include "support/endless_web.h"
#include "support/processes.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using platform::HttpReply;
using platform::QtHttpGet;

TEST(HttpGet, OnlyHttpAndHttpsAddressesAreFetched)
{
    const char* refused[] = {"ftp://127.0.0.1/m.xml", "file:///etc/hostname", "http:///m.xml", "m.xml",
                             "javascript:alert(1)", ""};
    for (const char* address : refused) {
        QtHttpGet http;
        bool answered = false;
        HttpReply got;
        http.Get(QUrl(QString::fromLatin1(address)), [&](const HttpReply& r) {
            answered = true;
            got = r;
        });
        EXPECT_FALSE(answered) << address << ": never inside Get";
        ASSERT_TRUE(testing_support::WaitFor([&] { return answered; }, 30000)) << address;
        EXPECT_EQ(got.outcome, HttpReply::Outcome::Refused) << address;
        EXPECT_FALSE(http.Busy());
    }
    EXPECT_TRUE(platform::IsWebAddress(QUrl(QStringLiteral("HTTPS://example.org/a"))));
}

TEST(HttpGet, ACancelledOrReplacedTransferNeverAnswers)
{
    // A server that takes connections and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/m.xml").arg(silent.serverPort()));

    QtHttpGet http(1024, 300);
    int first = 0, second = 0;
    http.Get(url, [&](const HttpReply&) { ++first; });
    EXPECT_TRUE(http.Busy());
    http.Cancel();
    EXPECT_FALSE(http.Busy());

    http.Get(url, [&](const HttpReply&) { ++first; });
    HttpReply last;
    http.Get(url, [&](const HttpReply& r) {
        ++second;
        last = r;
    });
    // The replaced transfer was asked first, so its time would have run out
    // first: it would have answered before the second.
    ASSERT_TRUE(testing_support::WaitFor([&] { return second > 0; }, 30000));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(last.outcome, HttpReply::Outcome::TimedOut);
}

// A body with no length that never ends is cut where the cap is reached:
// the answer says so at once, the client hangs up, and what the server got
// out stays near the cap (what the system's socket buffers hold besides).
// The next transfer is asked for and answered.
TEST(HttpGet, AnEndlessBodyIsCutAtTheCap)
{
    constexpr qint64 kCap = 1024 * 1024;
    testing_support::EndlessWeb web;
    QtHttpGet http(kCap, 120000);
    int answers = 0;
    HttpReply got;
    http.Get(web.Url(), [&](const HttpReply& r) {
        ++answers;
        got = r;
    });
    ASSERT_TRUE(testing_support::WaitFor([&] { return answers > 0; }, 60000)) << web.written.load() << " bytes out";
    EXPECT_EQ(got.outcome, HttpReply::Outcome::TooLarge) << got.error.toStdString();
    EXPECT_TRUE(got.body.isEmpty());
    EXPECT_FALSE(http.Busy());
    EXPECT_TRUE(testing_support::WaitFor([&] { return web.hungUp.load() == 1; }, 30000));
    EXPECT_LT(web.written.load(), kCap + (qint64(64) << 20));

    http.Get(web.Url(QStringLiteral("/next.xml")), [&](const HttpReply& r) {
        ++answers;
        got = r;
    });
    ASSERT_TRUE(testing_support::WaitFor([&] { return answers > 1; }, 60000));
    EXPECT_EQ(web.Requests(), (QStringList{QStringLiteral("GET /m.xml HTTP/1.1"), QStringLiteral("GET /next.xml HTTP/1.1")}));
    EXPECT_EQ(got.outcome, HttpReply::Outcome::TooLarge);
}

namespace {

// Answers each request by its path from a table of whole responses, and
// records the request lines.
class CannedWeb {
public:
    CannedWeb()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    QByteArray& in = pending_[s];
                    in += s->readAll();
                    if (!in.contains("\r\n\r\n"))
                        return;
                    const QByteArray line = in.left(in.indexOf("\r\n"));
                    in.clear();
                    requests << QString::fromLatin1(line);
                    s->write(answers.value(line.split(' ').value(1), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
                    s->disconnectFromHost();
                });
            }
        });
    }
    int Port() const { return server_.serverPort(); }
    QHash<QByteArray, QByteArray> answers;
    QStringList requests;

private:
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

QByteArray Redirect(const QString& to)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + to.toLatin1() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace

// A redirect is followed only to the host the address names; the refusal
// of any other says so, and a target that cannot be reached is named with
// what failed, not as the redirect's status.
TEST(HttpGet, RedirectsAreFollowedOnlyToTheAnnouncedHost)
{
    CannedWeb other;
    other.answers["/m.xml"] = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nyes";
    const int closed = testing_support::FreePort(); // nothing listens there
    CannedWeb web;
    const QString local = QStringLiteral("http://127.0.0.1:%1").arg(web.Port());
    web.answers["/same"] = Redirect(local + QStringLiteral("/doc"));
    web.answers["/doc"] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    web.answers["/other"] = Redirect(QStringLiteral("http://localhost:%1/m.xml").arg(other.Port()));
    web.answers["/unreachable"] = Redirect(QStringLiteral("http://127.0.0.1:%1/m.xml").arg(closed));

    const struct {
        const char* path;
        HttpReply::Outcome outcome;
        QByteArray body;
        QString errorHas; // what the error names
    } cases[] = {
        {"/same", HttpReply::Outcome::Ok, "ok", QString()},
        {"/other", HttpReply::Outcome::Refused, QByteArray(),
         QStringLiteral("redirected to another host: http://localhost:%1/m.xml").arg(other.Port())},
        {"/unreachable", HttpReply::Outcome::Failed, QByteArray(), QStringLiteral("http://127.0.0.1:%1/m.xml").arg(closed)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        QtHttpGet http(1024, 30000);
        bool answered = false;
        HttpReply got;
        http.Get(QUrl(local + QString::fromLatin1(k.path)), [&](const HttpReply& r) {
            answered = true;
            got = r;
        });
        ASSERT_TRUE(testing_support::WaitFor([&] { return answered; }, 30000));
        EXPECT_EQ(got.outcome, k.outcome) << got.error.toStdString();
        EXPECT_EQ(got.body, k.body);
        EXPECT_TRUE(got.error.contains(k.errorHas)) << got.error.toStdString();
        EXPECT_FALSE(got.error.contains(QStringLiteral("HTTP status"))) << got.error.toStdString();
    }
    EXPECT_TRUE(other.requests.isEmpty()) << other.requests.join(' ').toStdString();
}
