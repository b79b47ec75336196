/*
 * Serves one fixed byte document over HTTP on the loopback address only, and pulls the match-type
 * ids out of such a document. The constructor wires each incoming connection to OnReadyRead, which
 * gathers that socket's bytes in pending_ until a blank line ends the request head. It then picks
 * a status by method and path and hands it to Answer. Answer drops the socket's buffer, detaches
 * this object's handlers, writes a Connection: close reply and closes the socket, so each
 * connection carries one request.
 */
#include "match_info_web.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

namespace tableserver {

namespace {

// A request head longer than this is not one of ours.
constexpr int kMaxHead = 8192;

} // namespace

MatchInfoWeb::MatchInfoWeb(QString name, QByteArray document, QObject* parent)
    : QObject(parent), name_(std::move(name)), document_(std::move(document))
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several queued connections, so the loop drains
        // them all.
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                // The buffer is keyed by the socket pointer, so it must go before the socket is
                // deleted.
                pending_.remove(s);
                s->deleteLater();
            });
        }
    });
}

bool MatchInfoWeb::Listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

QString MatchInfoWeb::Url() const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(Port()).arg(name_); }

QString MatchInfoWeb::Md5() const
{
    return QString::fromLatin1(QCryptographicHash::hash(document_, QCryptographicHash::Md5).toHex());
}

void MatchInfoWeb::OnReadyRead(QTcpSocket* socket)
{
    // operator[] creates an empty buffer on a socket's first data.
    QByteArray& head = pending_[socket];
    head += socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // A head still unterminated past kMaxHead bytes gets 400; a shorter one waits for more
        // data.
        if (head.size() > kMaxHead)
            Answer(socket, "400 Bad Request", QByteArray());
        return;
    }
    // Only the request line is split: "GET /name HTTP/1.1" gives method "GET" and path "/name".
    // value() yields an empty array for a missing part, so a short line ends in 405 or 404.
    const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray method = request.value(0);
    const QByteArray path = request.value(1);
    if (log_)
        log_(QStringLiteral("http %1 %2").arg(QString::fromLatin1(method), QString::fromLatin1(path.left(200))));
    if (method != "GET")
        Answer(socket, "405 Method Not Allowed", QByteArray());
    else if (path != "/" + name_.toUtf8())
        Answer(socket, "404 Not Found", QByteArray());
    else
        Answer(socket, "200 OK", document_);
}

void MatchInfoWeb::Answer(QTcpSocket* socket, const QByteArray& status, const QByteArray& body)
{
    pending_.remove(socket);
    // Removing this object's connections stops later readyRead data from being answered again and
    // disarms the disconnected handler above. The next line therefore takes over the socket's
    // deletion.
    socket->disconnect(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    socket->write(reply);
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
    // Matches tags named m plus digits, such as <m3 x="1" id="205">, which yields 205. Nine digits
    // at most keep toInt within int32.
    static const QRegularExpression kType(QStringLiteral("<m\\d+\\s[^>]*?\\bid=\"(\\d{1,9})\""));
    std::vector<int32_t> ids;
    // Only the span between the first <matchinfo and its closing tag is searched.
    QRegularExpressionMatchIterator it = kType.globalMatch(text.mid(from, to - from));
    while (it.hasNext())
        ids.push_back(it.next().captured(1).toInt());
    return ids;
}

} // namespace tableserver
