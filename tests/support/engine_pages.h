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
#include <QPointer>
#include <QStringList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <sys/socket.h>
#include <utility>

namespace testing_support {

// A web server of a few pages: /page answers a small HTML page, /reload a
// page that loads itself again as soon as it has loaded (a hidden page's
// timers are slowed down, its loads are not), a page a test added its own
// answer (or answers in turn), any other path 404 Not Found. It counts the
// requests for each path.
class PageServer {
public:
    // How a request is answered: whole (the head, the length and the
    // body), with the connection reset and no answer, never (the request
    // is held while the server lives), or with the head and the start of the
    // body only, the rest never coming (the page shows what came and never
    // finishes loading).
    enum class Way { Whole, Reset, Never, Unfinished };
    struct Reply {
        Way way = Way::Whole;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
        QByteArray body;
    };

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
    // Answers `path` with an HTML page, or with the whole head of another
    // answer (the status line and the headers but the length).
    void Add(const QByteArray& path, const QByteArray& html,
             const QByteArray& head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")
    {
        AddInTurn(path, {{Way::Whole, head, html}});
    }
    // Answers the requests for `path` in turn, the last answer again once
    // they are used up.
    void AddInTurn(const QByteArray& path, const QList<Reply>& answers) { added_[path] = answers; }

private:
    void Answer(QTcpSocket* s)
    {
        const QByteArray request = s->readAll();
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        if (line.size() > 1)
            ++requests_[line[1]];
        if (line.size() > 1 && added_.contains(line[1])) {
            QList<Reply>& answers = added_[line[1]];
            const Reply page = answers.size() > 1 ? answers.takeFirst() : answers.value(0);
            Give(s, page);
            return;
        }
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
    static void Give(QTcpSocket* s, const Reply& page)
    {
        switch (page.way) {
        case Way::Reset: {
            // Closed at once with nothing lingering: the peer reads a reset.
            const linger now{1, 0};
            ::setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            s->abort();
            return;
        }
        case Way::Never: return;
        case Way::Unfinished:
            s->write(page.head + "Cache-Control: no-store\r\nContent-Length: " +
                     QByteArray::number(page.body.size() + 100000) + "\r\n\r\n" + page.body);
            return;
        case Way::Whole:
            s->write(page.head + "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                     QByteArray::number(page.body.size()) + "\r\n\r\n" + page.body);
            s->disconnectFromHost();
            return;
        }
    }
    QTcpServer server_;
    QHash<QByteArray, int> requests_;
    QHash<QByteArray, QList<Reply>> added_;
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

// The browser engine's view inside a panel, found by its class name: the
// test programs do not link the engine.
inline QWidget* EngineViewOf(const QWidget& panel)
{
    for (QWidget* w : panel.findChildren<QWidget*>())
        if (w->inherits("QWebEngineView"))
            return w;
    return nullptr;
}

// Collects the warnings logged while it lives.
class WarningLog {
public:
    WarningLog()
    {
        current_ = this;
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                current_->lines << text;
        });
    }
    ~WarningLog()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    QStringList lines;

private:
    static inline WarningLog* current_ = nullptr;
    QtMessageHandler previous_;
};

// Every window that opens beside those already shown while it lives: each
// is noted (its class and title) as it is shown, on the screen or modal (a
// window shown off the screen and modal to nothing holds nothing), and
// closed at once after, a box that waits for an answer answered no, so that
// a page that opens one does not hold the test. `whileOpen` runs when one
// has opened, before it is closed.
class WindowWatch : public QObject {
public:
    explicit WindowWatch(std::function<void()> whileOpen = {}) : whileOpen_(std::move(whileOpen))
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                known_ << w;
        qApp->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] { CloseOpened(); });
        timer_.start(5);
    }
    // What opened so far.
    QStringList Opened()
    {
        CloseOpened();
        return opened_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !known_.contains(QPointer<QWidget>(w)) &&
                (!w->testAttribute(Qt::WA_DontShowOnScreen) || w->windowModality() != Qt::NonModal)) {
                known_ << w;
                toClose_ << w;
                opened_ << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                                           w->windowTitle());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void CloseOpened()
    {
        const QList<QPointer<QWidget>> opened = std::exchange(toClose_, {});
        for (const QPointer<QWidget>& w : opened) {
            if (!w)
                continue;
            if (whileOpen_)
                whileOpen_();
            if (!w)
                continue;
            if (w->inherits("QDialog"))
                QMetaObject::invokeMethod(w, "reject");
            else
                w->close();
        }
    }

    std::function<void()> whileOpen_;
    // Held weakly: a window made later at the place of one that went is new.
    QList<QPointer<QWidget>> known_;
    QList<QPointer<QWidget>> toClose_;
    QStringList opened_;
    QTimer timer_;
};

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
