/*
 * Serves in-memory documents over HTTP on the loopback address, one request per connection, and
 * can answer chosen documents with scripted failures instead. The constructor hands each accepted
 * socket to OnReadyRead, which collects its bytes in pending_ until the blank line that ends the
 * request head. It then parses the request line and ends the exchange through Answer, Reset or
 * Hold. Each of the three drops the socket's buffer and cuts the socket's links to this object
 * first. The file also computes MD5 hex digests and pulls match-type ids out of a match-info
 * document.
 */
#include "web_documents.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#include <sys/socket.h>

namespace tableserver {

namespace {

// A request head longer than this is not one of ours.
constexpr int kMaxHead = 8192;

// The page of a NotFound answer: a red page, so that whoever looks at a
// panel that shows it sees it at once.
constexpr char kNotFoundPage[] =
    "<!DOCTYPE html><html><body style=\"margin:0;background:#c00020;color:#fff;font:bold 24px sans-serif\">"
    "404 Not Found</body></html>";

} // namespace

WebDocuments::WebDocuments(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                // The buffer must also go when a client closes before sending a full head, or it
                // would stay in pending_.
                pending_.remove(s);
                s->deleteLater();
            });
        }
    });
}

void WebDocuments::Add(const QString& name, QByteArray document, QByteArray contentType)
{
    // The key keeps the leading "/" so that it equals the request path byte for byte; a path
    // carrying a query string does not match.
    documents_.insert("/" + name.toUtf8(), Document{std::move(document), std::move(contentType)});
}

std::optional<WebDocuments::Reply> WebDocuments::AnswerNamed(const QString& word)
{
    for (Reply a : {Reply::Document, Reply::NotFound, Reply::Reset, Reply::Never})
        if (word == QLatin1String(NameOf(a)))
            return a;
    return std::nullopt;
}

const char* WebDocuments::NameOf(Reply reply)
{
    switch (reply) {
    case Reply::Document: return "page";
    case Reply::NotFound: return "404";
    case Reply::Reset: return "reset";
    case Reply::Never: return "never";
    }
    // Only reached for a value outside the enum.
    return "";
}

void WebDocuments::AnswerInTurn(const QString& name, std::vector<Reply> answers)
{
    turns_.insert("/" + name.toUtf8(), std::move(answers));
}

bool WebDocuments::Listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

QString WebDocuments::Url(const QString& name) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(Port()).arg(name);
}

QString Md5Hex(const QByteArray& document)
{
    return QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Md5).toHex());
}

void WebDocuments::OnReadyRead(QTcpSocket* socket)
{
    QByteArray& head = pending_[socket];
    head += socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // A head that passes kMaxHead without its terminating blank line is refused with 400
        // rather than buffered further.
        if (head.size() > kMaxHead)
            Answer(socket, "400 Bad Request", {});
        return;
    }
    // Splitting "GET /a HTTP/1.1" on spaces gives method "GET" and path "/a"; value() yields an
    // empty array for a missing part, so a malformed line ends up answered 405.
    const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray method = request.value(0);
    const QByteArray path = request.value(1);
    const auto found = documents_.constFind(path);
    // A document answered in turn takes the next answer of its list.
    std::optional<Reply> turn;
    const auto turns = turns_.find(path);
    // Only a GET of a known document consumes a turn, so 404 and 405 requests leave the list as it
    // is.
    if (method == "GET" && found != documents_.cend() && turns != turns_.end() && !turns->empty()) {
        turn = turns->front();
        // The last answer is never erased: with {Reset, Document} the first request is reset and
        // every later one gets the page.
        if (turns->size() > 1)
            turns->erase(turns->begin());
    }
    if (log_)
        log_(QStringLiteral("http %1 %2").arg(QString::fromLatin1(method), QString::fromLatin1(path.left(200))) +
             (turn ? QStringLiteral(" answered %1").arg(QLatin1String(NameOf(*turn))) : QString()));
    // Method is checked before path, and path before turn; a known document with no turn answers
    // 200.
    if (method != "GET")
        Answer(socket, "405 Method Not Allowed", {});
    else if (found == documents_.cend())
        Answer(socket, "404 Not Found", {});
    else if (turn == Reply::NotFound)
        Answer(socket, "404 Not Found", Document{kNotFoundPage, "text/html"});
    else if (turn == Reply::Reset)
        Reset(socket);
    else if (turn == Reply::Never)
        Hold(socket);
    else
        Answer(socket, "200 OK", *found);
}

void WebDocuments::Reset(QTcpSocket* socket)
{
    pending_.remove(socket);
    // Dropping the connections stops further readyRead calls and the disconnected lambda, which
    // would otherwise touch a socket already scheduled for deletion.
    socket->disconnect(this);
    // Nothing lingers once it is closed: the peer reads a reset.
    const linger now{1, 0};
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    // abort() discards unsent data and closes at once, so with zero linger the close goes out as a
    // reset.
    socket->abort();
    socket->deleteLater();
}

void WebDocuments::Hold(QTcpSocket* socket)
{
    pending_.remove(socket);
    socket->disconnect(this);
    // Whatever else the client sends on it is not read; the socket goes
    // when the client closes its end.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void WebDocuments::Answer(QTcpSocket* socket, const QByteArray& status, const Document& document)
{
    pending_.remove(socket);
    socket->disconnect(this);
    // The socket deletes itself once closed, since the lambda that did so was disconnected above.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    const QByteArray type = document.type.isEmpty() ? QByteArray("text/plain") : document.type;
    QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                       QByteArray::number(document.body.size()) + "\r\nConnection: close\r\n\r\n" + document.body;
    socket->write(reply);
    // disconnectFromHost waits until the written reply has been sent before closing.
    socket->disconnectFromHost();
}

std::vector<int32_t> MatchTypeIds(const QByteArray& document)
{
    // The ids are ASCII digits, so the GBK document can be searched as Latin-1.
    const QString text = QString::fromLatin1(document);
    const qsizetype from = text.indexOf(QStringLiteral("<matchinfo"));
    const qsizetype to = text.indexOf(QStringLiteral("</matchinfo>"), from);
    if (from < 0 || to < 0)
        return {};
    // Matches a tag such as <m12 type="x" id="345"> and captures 345; at most nine digits keeps
    // toInt within int32.
    static const QRegularExpression kType(QStringLiteral("<m\\d+\\s[^>]*?\\bid=\"(\\d{1,9})\""));
    std::vector<int32_t> ids;
    // Only the text between the opening matchinfo tag and its closing tag is searched.
    QRegularExpressionMatchIterator it = kType.globalMatch(text.mid(from, to - from));
    while (it.hasNext())
        ids.push_back(it.next().captured(1).toInt());
    return ids;
}

} // namespace tableserver
