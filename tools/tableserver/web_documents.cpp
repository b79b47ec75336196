#include "web_documents.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

namespace tableserver {

namespace {

// A request head longer than this is not one of ours.
constexpr int kMaxHead = 8192;

} // namespace

WebDocuments::WebDocuments(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                pending_.remove(s);
                s->deleteLater();
            });
        }
    });
}

void WebDocuments::Add(const QString& name, QByteArray document, QByteArray contentType)
{
    documents_.insert("/" + name.toUtf8(), Document{std::move(document), std::move(contentType)});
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
        if (head.size() > kMaxHead)
            Answer(socket, "400 Bad Request", {});
        return;
    }
    const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray method = request.value(0);
    const QByteArray path = request.value(1);
    if (log_)
        log_(QStringLiteral("http %1 %2").arg(QString::fromLatin1(method), QString::fromLatin1(path.left(200))));
    const auto found = documents_.constFind(path);
    if (method != "GET")
        Answer(socket, "405 Method Not Allowed", {});
    else if (found == documents_.cend())
        Answer(socket, "404 Not Found", {});
    else
        Answer(socket, "200 OK", *found);
}

void WebDocuments::Answer(QTcpSocket* socket, const QByteArray& status, const Document& document)
{
    pending_.remove(socket);
    socket->disconnect(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    const QByteArray type = document.type.isEmpty() ? QByteArray("text/plain") : document.type;
    QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                       QByteArray::number(document.body.size()) + "\r\nConnection: close\r\n\r\n" + document.body;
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
    static const QRegularExpression kType(QStringLiteral("<m\\d+\\s[^>]*?\\bid=\"(\\d{1,9})\""));
    std::vector<int32_t> ids;
    QRegularExpressionMatchIterator it = kType.globalMatch(text.mid(from, to - from));
    while (it.hasNext())
        ids.push_back(it.next().captured(1).toInt());
    return ids;
}

} // namespace tableserver
