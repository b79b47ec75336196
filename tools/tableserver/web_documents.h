#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QTcpSocket;

namespace tableserver {

// A very small web server on 127.0.0.1 that serves the documents it was
// given: GET of "/<name>" answers 200 with that document's bytes and type,
// any other path 404, any other method 405. One request per connection; the
// connection closes after it.
class WebDocuments : public QObject {
    Q_OBJECT
public:
    explicit WebDocuments(QObject* parent = nullptr);

    // Serves the document under "/<name>" from now on.
    void Add(const QString& name, QByteArray document, QByteArray contentType);

    // How a request for a document may be answered: with the document, with
    // 404 Not Found and a short red page of its own, with the connection
    // reset and no answer, or never (the request is held unanswered while
    // the client keeps its connection).
    enum class Reply { Document, NotFound, Reset, Never };
    // Its word on the command line: page, 404, reset, never.
    static std::optional<Reply> AnswerNamed(const QString& word);
    static const char* NameOf(Reply reply);
    // From now on the requests for the document "/<name>" are answered in
    // turn by `answers`, the last one again once they are used up.
    void AnswerInTurn(const QString& name, std::vector<Reply> answers);
    bool Listen(quint16 port = 0);
    quint16 Port() const { return server_.serverPort(); }
    // The address of the document of that name.
    QString Url(const QString& name) const;

    // Where a line per request goes.
    void SetLog(std::function<void(const QString&)> log) { log_ = std::move(log); }

private:
    struct Document {
        QByteArray body;
        QByteArray type;
    };
    void OnReadyRead(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QByteArray& status, const Document& document);

    // Closes the connection at once, as a reset.
    void Reset(QTcpSocket* socket);
    // Leaves the request unanswered.
    void Hold(QTcpSocket* socket);

    QHash<QByteArray, Document> documents_; // by path
    QHash<QByteArray, std::vector<Reply>> turns_; // by path
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
    std::function<void(const QString&)> log_;
};

// The MD5 of a document as lower-case hex.
QString Md5Hex(const QByteArray& document);

// The ids of the match types a match-info document lists (the id attribute
// of each child of its matchinfo element), in document order.
std::vector<int32_t> MatchTypeIds(const QByteArray& document);

} // namespace tableserver
