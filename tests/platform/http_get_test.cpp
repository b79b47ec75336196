// The HTTP transfer: only web addresses are fetched, the answer always comes
// from the event loop, and a cancelled or replaced transfer never answers.
#include "platform/http_get.h"

#include "support/endless_web.h"
#include "support/processes.h"

#include <QNetworkReply>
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
                    heads << QString::fromLatin1(in.left(in.indexOf("\r\n\r\n")));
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
    QStringList heads; // each request's line and header lines

private:
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

QByteArray Redirect(const QString& to)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + to.toLatin1() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// A 200 answer with these header lines (each ended by CR LF) and body.
QByteArray Answer(const QByteArray& headers, const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n" + body;
}
QByteArray Sized(const QByteArray& body) { return "Content-Length: " + QByteArray::number(body.size()) + "\r\n"; }

// CRC-32 as gzip's trailer has it.
uint32_t Crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char b : bytes) {
        crc ^= static_cast<uint8_t>(b);
        for (int i = 0; i < 8; ++i)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutLittle32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// `plain` packed as the "deflate" content coding has it (a zlib stream) and
// as "gzip" has it.
QByteArray Deflated(const QByteArray& plain) { return qCompress(plain, 9).mid(4); }
QByteArray Gzipped(const QByteArray& plain)
{
    const QByteArray zlib = Deflated(plain);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += zlib.mid(2, zlib.size() - 6); // the raw deflate data
    PutLittle32(out, Crc32(plain));
    PutLittle32(out, static_cast<uint32_t>(plain.size()));
    return out;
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
    web.answers["/loop"] = Redirect(local + QStringLiteral("/loop"));
    // A chain of redirects: /hop<n> leads to /hop<n-1>, /hop0 to the document.
    for (int n = 0; n <= 5; ++n)
        web.answers["/hop" + QByteArray::number(n)] =
            Redirect(local + (n == 0 ? QStringLiteral("/doc") : QStringLiteral("/hop%1").arg(n - 1)));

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
        {"/loop", HttpReply::Outcome::Refused, QByteArray(), QStringLiteral("a loop of redirects")},
        {"/hop4", HttpReply::Outcome::Ok, "ok", QString()}, // five redirects
        {"/hop5", HttpReply::Outcome::Refused, QByteArray(), QStringLiteral("a loop of redirects")}, // six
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

// Where a redirect may lead: the same host only, and from https only to
// https.
TEST(HttpGet, RedirectsStayOnTheHostAndNeverLeaveHttps)
{
    const struct {
        const char* from;
        const char* to;
        const char* refusal; // what the refusal says; empty: followed
    } cases[] = {
        {"http://h.example/a", "http://h.example/b", ""},
        {"http://h.example/a", "https://h.example/b", ""},
        {"https://h.example/a", "https://H.EXAMPLE:8443/b", ""},
        {"http://h.example/a", "http://other.example/b", "redirected to another host"},
        {"https://h.example/a", "http://h.example/b", "redirected from https to http"},
        {"HTTPS://h.example/a", "HTTP://h.example/b", "redirected from https to http"},
        {"http://h.example/a", "ftp://h.example/b", "redirected away from http and https"},
        {"http://h.example/a", "file:///etc/passwd", "redirected away from http and https"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.from) + " -> " + k.to);
        const QString why = platform::RedirectRefusal(QUrl(QString::fromLatin1(k.from)), QUrl(QString::fromLatin1(k.to)));
        if (*k.refusal == 0) {
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        } else {
            EXPECT_TRUE(why.startsWith(QString::fromLatin1(k.refusal))) << why.toStdString();
        }
    }
}

// The cap counts the body's bytes as they arrive: a body of exactly the cap
// arrives whole, with or without an announced length; one byte more is
// refused.
TEST(HttpGet, ABodyOfExactlyTheCapArrivesAndOneByteMoreDoesNot)
{
    constexpr int kCap = 4096;
    const QByteArray exact(kCap, 'e');
    const QByteArray over(kCap + 1, 'o');
    CannedWeb web;
    web.answers["/exact"] = Answer(Sized(exact), exact);
    web.answers["/exact-unannounced"] = Answer(QByteArray(), exact);
    web.answers["/over"] = Answer(Sized(over), over);
    web.answers["/over-unannounced"] = Answer(QByteArray(), over);
    const struct {
        const char* path;
        HttpReply::Outcome outcome;
        QByteArray body;
    } cases[] = {
        {"/exact", HttpReply::Outcome::Ok, exact},
        {"/exact-unannounced", HttpReply::Outcome::Ok, exact},
        {"/over", HttpReply::Outcome::TooLarge, QByteArray()},
        {"/over-unannounced", HttpReply::Outcome::TooLarge, QByteArray()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        QtHttpGet http(kCap, 30000);
        bool answered = false;
        HttpReply got;
        http.Get(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(web.Port()).arg(QString::fromLatin1(k.path))),
                 [&](const HttpReply& r) {
                     answered = true;
                     got = r;
                 });
        ASSERT_TRUE(testing_support::WaitFor([&] { return answered; }, 30000));
        EXPECT_EQ(got.outcome, k.outcome) << got.error.toStdString();
        EXPECT_EQ(got.body, k.body);
    }
}

// A packed body is never unpacked: the request asks for the body as it is,
// and a server that packs it anyway delivers its packed bytes, which the
// cap counts. Unpacked, the few bytes here would be a mebibyte, far past
// the cap.
TEST(HttpGet, APackedBodyArrivesAsItsOwnBytes)
{
    constexpr int kCap = 64 * 1024;
    const QByteArray plain(1024 * 1024, '\0');
    const QByteArray gzip = Gzipped(plain);
    const QByteArray deflate = Deflated(plain);
    ASSERT_LT(gzip.size(), kCap);
    ASSERT_EQ(qUncompress(QByteArray("\x00\x10\x00\x00", 4) + deflate), plain) << "the test's own packing";
    CannedWeb web;
    web.answers["/gzip"] = Answer("Content-Encoding: gzip\r\n" + Sized(gzip), gzip);
    web.answers["/deflate"] = Answer("Content-Encoding: deflate\r\n", deflate);
    const std::pair<const char*, QByteArray> cases[] = {{"/gzip", gzip}, {"/deflate", deflate}};
    for (const auto& [path, packed] : cases) {
        SCOPED_TRACE(path);
        QtHttpGet http(kCap, 30000);
        bool answered = false;
        HttpReply got;
        http.Get(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(web.Port()).arg(QString::fromLatin1(path))),
                 [&](const HttpReply& r) {
                     answered = true;
                     got = r;
                 });
        ASSERT_TRUE(testing_support::WaitFor([&] { return answered; }, 30000));
        EXPECT_EQ(got.outcome, HttpReply::Outcome::Ok) << got.error.toStdString();
        EXPECT_EQ(got.body, packed);
        ASSERT_FALSE(web.heads.isEmpty());
        const QStringList asked = web.heads.last().split(QStringLiteral("\r\n")).filter(QStringLiteral("Accept-Encoding"), Qt::CaseInsensitive);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Accept-Encoding: identity")});
    }
}

// The transfer reads no further ahead of its reader than 64 KiB, however
// much the server has sent: the rest waits in the system, which pushes back
// on the server. With the transfer's own reader kept from the body, what
// waits for it fills up (in Qt's blocks, at least half way) to 64 KiB and
// no further; each time the reader takes what waits, it fills up again, and
// every byte comes in whole and in order.
TEST(HttpGet, ReadsNoFurtherAheadThan64KiB)
{
    constexpr qint64 kReadAhead = 64 * 1024;
    const QByteArray head = "the first bytes of the body";
    testing_support::EndlessWeb web(head);
    QtHttpGet http(qint64(64) << 20, 120000);
    bool answered = false;
    http.Get(web.Url(), [&](const HttpReply&) { answered = true; });
    const QList<QNetworkReply*> replies = http.findChildren<QNetworkReply*>();
    ASSERT_EQ(replies.size(), 1);
    QNetworkReply* reply = replies.front();
    QObject::disconnect(reply, &QNetworkReply::readyRead, &http, nullptr);

    QByteArray taken;
    while (taken.size() < 16 * kReadAhead) {
        qint64 waiting = 0;
        ASSERT_TRUE(testing_support::WaitFor(
            [&] {
                waiting = reply->bytesAvailable();
                return waiting >= kReadAhead / 2;
            },
            60000))
            << taken.size() << " bytes taken, " << waiting << " waiting";
        ASSERT_LE(waiting, kReadAhead) << "after " << taken.size() << " bytes taken";
        taken += reply->read(waiting);
    }
    EXPECT_EQ(taken, head + QByteArray(taken.size() - head.size(), 'x'));
    EXPECT_FALSE(answered);
}
