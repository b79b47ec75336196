#include "platform/http_get.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString RedirectRefusal(const QUrl& from, const QUrl& to)
{
    if (!IsWebAddress(to))
        return QStringLiteral("redirected away from http and https: %1").arg(to.toString());
    if (to.host().compare(from.host(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("redirected to another host: %1").arg(to.toString());
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("redirected from https to http: %1").arg(to.toString());
    return QString();
}

QtHttpGet::QtHttpGet(qint64 maxBytes, int timeoutMs) : maxBytes_(maxBytes), timeoutMs_(timeoutMs)
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        HttpReply r;
        r.outcome = HttpReply::Outcome::TimedOut;
        r.error = QStringLiteral("no answer within %1 ms").arg(timeoutMs_);
        Finish(std::move(r));
    });
}

QtHttpGet::~QtHttpGet() { Cancel(); }

void QtHttpGet::Cancel()
{
    ++generation_;
    finishing_ = false;
    done_ = nullptr;
    timer_.stop();
    body_.clear();
    DropReply();
}

void QtHttpGet::Get(const QUrl& url, Done done)
{
    Cancel();
    done_ = std::move(done);
    if (!IsWebAddress(url)) {
        HttpReply r;
        r.outcome = HttpReply::Outcome::Refused;
        r.error = QStringLiteral("not an http or https address");
        Finish(std::move(r));
        return;
    }
    redirects_ = 0;
    timer_.start(timeoutMs_);
    Request(url);
}

void QtHttpGet::DropReply()
{
    if (QNetworkReply* reply = reply_.data()) {
        reply_.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void QtHttpGet::Request(const QUrl& url)
{
    if (!manager_)
        manager_ = new QNetworkAccessManager(this);
    current_ = url;
    body_.clear();
    QNetworkRequest request(url);
    // Redirects are followed here, one request each (OnFinished), not by
    // Qt: its own following asks for the same target again and again on a
    // kept-alive connection from the third redirect on, and then ends with
    // no error and a status of 100.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The body as it is: a packed body would be unpacked behind the cap's
    // back, so that a small body could hold the transfer with gigabytes.
    // A server that packs it anyway sends bytes that fail the caller's check.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = manager_->get(request);
    // Qt's transfer reads no further ahead than this of what readyRead has
    // handed over: without the bound a fast body piles up in memory behind
    // readyRead, which then comes only once the sender pauses.
    reply->setReadBufferSize(kReadAheadBytes);
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && OverCap(length.toLongLong()))
            Refuse(HttpReply::Outcome::TooLarge, QStringLiteral("announced %1 bytes").arg(length.toLongLong()));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        body_ += reply->read(maxBytes_ + 1 - body_.size());
        if (OverCap(body_.size()))
            Refuse(HttpReply::Outcome::TooLarge, QStringLiteral("more than %1 bytes").arg(maxBytes_));
    });
    QObject::connect(reply, &QNetworkReply::finished, this, &QtHttpGet::OnFinished);
}

void QtHttpGet::Refuse(HttpReply::Outcome outcome, const QString& why)
{
    HttpReply r;
    r.outcome = outcome;
    r.error = why;
    Finish(std::move(r));
}

bool QtHttpGet::FollowRedirect(QNetworkReply* reply, int status)
{
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!redirect || !target.isValid())
        return false;
    const QUrl to = current_.resolved(target.toUrl());
    if (const QString why = RedirectRefusal(current_, to); !why.isEmpty()) {
        Refuse(HttpReply::Outcome::Refused, why);
    } else if (redirects_ >= kMaxRedirects) {
        Refuse(HttpReply::Outcome::Refused,
               QStringLiteral("a loop of redirects: more than %1, the last to %2").arg(kMaxRedirects).arg(to.toString()));
    } else {
        ++redirects_;
        DropReply();
        Request(to);
    }
    return true;
}

void QtHttpGet::OnFinished()
{
    QNetworkReply* reply = reply_.data();
    if (!reply)
        return;
    HttpReply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    body_ += reply->read(maxBytes_ + 1 - body_.size());
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError && !OverCap(body_.size()) && FollowRedirect(reply, r.status))
        return;
    // Errors below 200 are the connection's and the proxy's: no answer came
    // from where the transfer went (perhaps where a redirect led).
    const bool unreached = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (OverCap(body_.size())) {
        r.outcome = HttpReply::Outcome::TooLarge;
        r.error = QStringLiteral("more than %1 bytes").arg(maxBytes_);
    } else if (unreached) {
        r.outcome = HttpReply::Outcome::Failed;
        r.error = QStringLiteral("cannot fetch %1: %2").arg(current_.toString(), reply->errorString());
    } else if (r.status != 0 && r.status != 200) {
        r.outcome = HttpReply::Outcome::BadStatus;
        r.error = QStringLiteral("HTTP status %1 from %2").arg(r.status).arg(current_.toString());
    } else if (error != QNetworkReply::NoError || r.status != 200) {
        r.outcome = HttpReply::Outcome::Failed;
        r.error = QStringLiteral("cannot fetch %1: %2").arg(current_.toString(), reply->errorString());
    } else {
        r.outcome = HttpReply::Outcome::Ok;
        r.body = body_;
    }
    Finish(std::move(r));
}

void QtHttpGet::Finish(HttpReply result)
{
    if (finishing_)
        return;
    timer_.stop();
    DropReply();
    body_.clear();
    finishing_ = true;
    // The answer always comes from the event loop, never from inside Get.
    const unsigned generation = generation_;
    QTimer::singleShot(0, this, [this, generation, result = std::move(result)] {
        if (generation != generation_ || !finishing_)
            return;
        finishing_ = false;
        Done done = std::move(done_);
        done_ = nullptr;
        if (done)
            done(result);
    });
}

} // namespace platform
