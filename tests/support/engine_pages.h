#pragma once

// What the tests of the real browser engine share: a web server of a few
// pages, and the engine's views alive in the process.

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing_support {

// A web server of a few pages: /page answers a small HTML page, /reload a
// page that loads itself again as soon as it has loaded (a hidden page's
// timers are slowed down, its loads are not), any other path 404 Not Found.
// It counts the requests for each path.
class PageServer {
public:
    PageServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
        });
    }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    // The requests for a path (with its query), answered so far.
    int Requests(const QByteArray& path) const { return requests_.value(path); }

private:
    void Answer(QTcpSocket* s)
    {
        const QByteArray request = s->readAll();
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        if (line.size() > 1)
            ++requests_[line[1]];
        const bool console = request.startsWith("GET /console ");
        const bool reload = request.startsWith("GET /reload");
        const bool found = request.startsWith("GET /page ") || console || reload;
        // The console page writes control characters to the browser's console.
        const QByteArray body =
            console ? "<html><body><script>console.error('red\\u001b[31m\\ttab\\r\\nline');</script></body></html>"
            : reload ? "<html><body><script>addEventListener('load', function () { location.reload(); });</script></body></html>"
            : found  ? "<html><body><p>ad</p></body></html>"
                     : "<html><body>none</body></html>";
        s->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                 QByteArray("Content-Type: text/html\r\nCache-Control: no-store\r\nConnection: close\r\n"
                            "Content-Length: ") +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer server_;
    QHash<QByteArray, int> requests_;
};

// The time a page of the test's own takes at most to load.
constexpr int kLoadLimitMs = 20000;

// Lets events run until the condition holds or the time is up.
inline bool WaitForPanel(const std::function<bool()>& done, int ms = kLoadLimitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// The browser engine's views alive in the process, wherever they are, found
// by their class name: the test programs do not link the engine.
inline int LiveEngineViews()
{
    int views = 0;
    for (const QWidget* w : QApplication::allWidgets())
        views += w->inherits("QWebEngineView");
    return views;
}

} // namespace testing_support
