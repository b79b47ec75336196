#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

// The answer to one HTTP GET.
struct HttpReply {
    enum class Outcome {
        Ok,        // status 200, the whole body in `body`
        BadStatus, // the server answered with another status (in `status`)
        TooLarge,  // the body was going to exceed the size cap
        TimedOut,  // no complete answer within the time limit
        Refused,   // the address is not http or https
        Failed,    // the connection or the transfer failed
    };
    Outcome outcome = Outcome::Failed;
    int status = 0; // the HTTP status, 0 when none arrived
    QByteArray body;
    QString error; // what went wrong, for the log
};

// Fetches one document over HTTP in the background. At most one transfer
// runs: a new Get cancels the running one, whose callback then never runs.
// The callback runs later, on the thread that called Get, never inside Get.
class HttpGet {
public:
    using Done = std::function<void(const HttpReply&)>;
    virtual ~HttpGet() = default;
    virtual void Get(const QUrl& url, Done done) = 0;
    // Drops the running transfer, if any; its callback never runs.
    virtual void Cancel() = 0;
    virtual bool Busy() const = 0;
};

// The real transfer over QNetworkAccessManager: only http and https, status
// 200 required, the body capped at `maxBytes` and the whole transfer at
// `timeoutMs`. The body is counted as it arrives, whatever length the answer
// announces (a chunked body announces none), and the transfer reads no
// further ahead of that count than kReadAheadBytes, so a body that never
// ends is cut at the cap. The request asks for the body as it is
// (`Accept-Encoding: identity`) and a body is never unpacked, so the cap
// counts the bytes that arrive. Redirects (301, 302, 303, 307, 308) are
// followed only as RedirectRefusal allows, at most kMaxRedirects of them in
// one transfer; the time limit covers them all. A refusal or a time-out
// aborts the transfer at once.
class QtHttpGet : public QObject, public HttpGet {
public:
    static constexpr qint64 kDefaultMaxBytes = 4 * 1024 * 1024;
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr qint64 kReadAheadBytes = 64 * 1024;
    static constexpr int kMaxRedirects = 5;

    explicit QtHttpGet(qint64 maxBytes = kDefaultMaxBytes, int timeoutMs = kDefaultTimeoutMs);
    ~QtHttpGet() override;

    void Get(const QUrl& url, Done done) override;
    void Cancel() override;
    bool Busy() const override { return !reply_.isNull() || finishing_; }

private:
    void Finish(HttpReply reply);
    void Refuse(HttpReply::Outcome outcome, const QString& why);
    // Asks for `url` as this transfer's next request.
    void Request(const QUrl& url);
    // The running request's reply dropped, unanswered.
    void DropReply();
    // A finished redirect: followed (true, with the next request asked for)
    // or refused (true, the transfer answered); false when the answer is no
    // redirect to follow.
    bool FollowRedirect(QNetworkReply* reply, int status);
    void OnFinished();
    bool OverCap(qint64 size) const { return size > maxBytes_; }

    qint64 maxBytes_;
    int timeoutMs_;
    QNetworkAccessManager* manager_ = nullptr; // made with the first Get
    QPointer<QNetworkReply> reply_;
    QUrl current_; // the address being fetched: the one asked for, or where a redirect led
    int redirects_ = 0; // redirects followed in this transfer
    QTimer timer_;
    Done done_;
    QByteArray body_;
    bool finishing_ = false;
    unsigned generation_ = 0; // tells a finished transfer's queued answer from a newer one's
};

// True for an http or https address with a host.
bool IsWebAddress(const QUrl& url);

// Why a redirect from `from` to `to` is not followed, or an empty text when
// it is: only to a web address on the same host, and never from https to
// http.
QString RedirectRefusal(const QUrl& from, const QUrl& to);

} // namespace platform
