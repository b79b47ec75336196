#include "match/match_download.h"

#include "match/context.h"
#include "core/md5.h"
#include "match/match.h"
#include "match/match_list_page.h"
#include "match/match_panel.h"
#include "platform/gbk.h"
#include "platform/http_get.h"
#include "platform/regular_file.h"
#include "protocol/kinds.h"
#include "window/main_form.h"
#include "platform/log_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace match {

namespace {

namespace mib = protocol::match_info_byte;

// The bytes of a GBK text from `start` through `last` at most: a NUL where a
// character would start ends it, and a lead byte takes the byte after it even
// past `last`. `next` gets the byte right after the text.
QByteArray ReadText(const protocol::GameFrame& f, int start, int last, int& next)
{
    QByteArray bytes;
    int pos = start;
    while (pos <= last) {
        const uint8_t b = f[static_cast<std::size_t>(pos)];
        if (b == 0)
            break;
        if (b >= 0x80 && pos + 1 < protocol::kFrameSize) {
            bytes.append(static_cast<char>(b));
            bytes.append(static_cast<char>(f[static_cast<std::size_t>(pos + 1)]));
            pos += 2;
        } else {
            bytes.append(static_cast<char>(b));
            ++pos;
        }
    }
    next = pos;
    return bytes;
}

void ClearMatchFlags(MatchState& m) { m.MatchInfoDownloading = m.MatchDataReady = m.MatchPanelReady = 0; }

// The match buttons go off; the panel and download flags keep their values.
void SwitchMatchButtonsOff(Context& c)
{
    c.match.MatchDataReady = 0;
    window::MainForm& f = *c.MainForm;
    for (platform::Image* img : {static_cast<platform::Image*>(&f.ImgShowMatch),
                                 static_cast<platform::Image*>(&f.ImgShowSort), &f.ImgOpenMatchBtn}) {
        img->SetVisible(false);
        img->Enabled = false;
    }
}

QString TmpPath(const QString& folder) { return folder + QStringLiteral("/tmp.xml"); }

// Stops a transfer or a read of an earlier announcement: its document would
// be checked against this one's MD5.
void DropRunningDownload(Context& c)
{
    if (c.plat.http && c.plat.http->Busy()) {
        c.plat.http->Cancel();
        c.match.MatchInfoDownloading = 0;
    }
    if (MatchDocumentReading(c)) {
        DropMatchDocumentRead(c);
        c.match.MatchInfoDownloading = 0;
        if (const QString folder = MatchFolder(c); !folder.isEmpty())
            QFile::remove(TmpPath(folder));
    }
}

void Refused(Context& c, const char* why, const QString& what)
{
    qWarning("match-info document refused: %s: %s", why, platform::LogText(what.left(80)).constData());
    ClearMatchFlags(c.match);
}

// The end of a read of the document, from the stored copy or a download:
// the tables take what the document gave, the flags say whether the
// matches are on. A download (`tmp` not empty) replaces the stored copy at
// `path` only when its match types read; otherwise it is deleted and the
// stored copy stays as it was.
void DocumentReadDone(Context& c, const MatchDocumentReader& reader, const QString& tmp, const QString& path)
{
    MatchState& m = c.match;
    if (!tmp.isEmpty() && m.AppClosing) {
        QFile::remove(tmp);
        ClearMatchFlags(m);
        return;
    }
    MatchTables read = m.tables;
    const DocumentResult result = reader.Finish(read);
    if (!tmp.isEmpty()) {
        if (result != DocumentResult::Loaded) {
            QFile::remove(tmp);
        } else if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
            // rename() replaces the stored copy in one step: a reader sees
            // the old document or the new one, never a part.
            QFile::remove(tmp);
            Refused(c, "cannot replace", path);
            return;
        }
    }
    m.tables = std::move(read);
    if (result != DocumentResult::Loaded) {
        Refused(c, "unreadable document", path);
        return;
    }
    const bool listReceived = m.MatchListReceived != 0;
    m.MatchDataReady = m.MatchInfoLoaded = -1;
    m.MatchInfoDownloading = 0;
    // Instance states that came before the document: the list and the
    // match buttons follow.
    if (listReceived)
        CompleteMatchPanel(c);
}

} // namespace

MatchInfoAnnouncement DecodeMatchInfoUrl(const protocol::GameFrame& frame)
{
    MatchInfoAnnouncement a;
    int next = 0;
    a.md5 = platform::gbk::Decode(ReadText(frame, mib::Md5, mib::Md5Last, next));
    a.url = platform::gbk::Decode(ReadText(frame, mib::Url, mib::UrlLast, next));
    a.afterUrl = next;
    // The settings follow the address's NUL; the last of them ends at byte
    // 264 at most (an address through byte 255 whose last byte is a lead).
    a.hasSettings = frame[static_cast<std::size_t>(next)] == 0;
    if (a.hasSettings) {
        a.region = frame[static_cast<std::size_t>(next + mib::RegionAfterUrl)];
        const int r = next + mib::ReserveAfterUrl;
        for (int i = 0; i < 4; ++i)
            a.reserve |= static_cast<uint32_t>(frame[static_cast<std::size_t>(r + i)]) << (8 * i);
    }
    return a;
}

QString MatchFolder(Context& c)
{
    if (c.core.DataPath.isEmpty())
        return QString();
    const QString folder = c.core.DataPath + QStringLiteral("/matches");
    // A link in the folder's place would take the documents out of the
    // data folder.
    if (!QDir().mkpath(folder) || platform::KindOf(folder) != platform::FileKind::Folder)
        return QString();
    return folder;
}

bool IsPlainMatchFileName(const QString& name)
{
    static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$"));
    if (!kPlain.match(name).hasMatch())
        return false;
    // The download target and the files the program keeps itself.
    static const QStringList kOwn = {
        QStringLiteral("tmp.xml"),      QStringLiteral("info.zq"),    QStringLiteral("chat.ini"),
        QStringLiteral("rule.ini"),     QStringLiteral("userinfo.ini"), QStringLiteral("jadetask.xml"),
        QStringLiteral("gm.log.txt"),   QStringLiteral("tamsel.so"),
    };
    return !kOwn.contains(name.toLower());
}

bool GetMatchFileName(Context& c)
{
    MatchState& m = c.match;
    if (m.MatchInfoMd5.isEmpty() || m.MatchInfoUrl.isEmpty()) {
        m.MatchDataReady = m.MatchPanelReady = 0;
        m.MatchInfoFile.clear();
        return false;
    }
    const QString name = m.MatchInfoUrl.section(QLatin1Char('/'), -1).trimmed();
    if (name.isEmpty()) {
        m.MatchInfoFile.clear();
        m.MatchPanelReady = 0;
        return false;
    }
    // The name comes from the server: only a plain name of our own folder,
    // and only from a web address; otherwise the matches stay off.
    if (!IsPlainMatchFileName(name) || !platform::IsWebAddress(QUrl(m.MatchInfoUrl))) {
        qWarning("match-info address refused: %s", platform::LogText(m.MatchInfoUrl.left(80)).constData());
        m.MatchInfoFile.clear();
        m.MatchPanelReady = 0;
        SwitchMatchButtonsOff(c);
        return false;
    }
    m.MatchInfoFile = name;
    return true;
}

bool checkMd5(Context& c)
{
    MatchState& m = c.match;
    const QString folder = MatchFolder(c);
    if (m.MatchInfoMd5.isEmpty() || m.MatchInfoFile.isEmpty() || folder.isEmpty()) {
        m.MatchPanelReady = 0;
        return false;
    }
    const QString path = folder + QLatin1Char('/') + m.MatchInfoFile;
    // Only a regular file is a stored copy: a link or a FIFO in its place is
    // not read, and the document is fetched anew.
    if (platform::KindOf(path) != platform::FileKind::Regular) {
        m.MatchPanelReady = 0;
        return false;
    }
    // A copy past the cap is never read; it is fetched anew.
    if (QFileInfo(path).size() > kMaxDocumentBytes)
        return false;
    return core::FileMD5(path).compare(m.MatchInfoMd5, Qt::CaseInsensitive) == 0;
}

void MsgMatchInfoUrl(Context& c, const protocol::GameFrame& frame)
{
    MatchState& m = c.match;
    m.MatchListReceived = 0;
    m.MatchInstances.assign(1, MatchInstance{});
    DropRunningDownload(c);

    const MatchInfoAnnouncement a = DecodeMatchInfoUrl(frame);
    m.MatchInfoUrl = a.url;
    if (a.hasSettings) {
        m.MatchPanelMode = a.region == 0 ? 2 : a.region;
        m.ReservedMoney = a.reserve == 0 ? 200.0 : static_cast<double>(a.reserve);
    }
    m.MatchInfoUrl = m.MatchInfoUrl.trimmed();
    if (m.MatchInfoUrl.isEmpty()) {
        SwitchMatchButtonsOff(c);
        return;
    }
    m.MatchInfoMd5 = a.md5.trimmed();
    if (m.MatchInfoMd5.isEmpty()) {
        SwitchMatchButtonsOff(c);
        return;
    }
    if (!GetMatchFileName(c))
        return;
    if (checkMd5(c)) {
        BuildMatchPanel(c);
        const QString path = MatchFolder(c) + QLatin1Char('/') + m.MatchInfoFile;
        QFile file;
        if (!platform::OpenRegularFile(file, path, QIODevice::ReadOnly)) {
            m.tables.MatchTypes.assign(1, MatchType{});
            Refused(c, "cannot read", path);
            return;
        }
        // Read like a download: the match frames keep acting meanwhile.
        m.MatchDataReady = 0;
        m.MatchInfoDownloading = -1;
        GetAllMatch(c, file.read(kMaxDocumentBytes + 1), [path](Context& c, const MatchDocumentReader& reader) {
            DocumentReadDone(c, reader, QString(), path);
        });
        return;
    }
    m.MatchInfoDownloading = -1;
    if (!c.plat.http) {
        Refused(c, "no transfer", m.MatchInfoUrl);
        return;
    }
    c.plat.http->Get(QUrl(m.MatchInfoUrl), [&c](const platform::HttpReply& reply) { OnMatchInfoFetched(c, reply); });
}

void OnMatchInfoFetched(Context& c, const platform::HttpReply& reply)
{
    MatchState& m = c.match;
    if (reply.outcome != platform::HttpReply::Outcome::Ok) {
        Refused(c, "transfer failed", reply.error);
        return;
    }
    if (m.AppClosing) {
        ClearMatchFlags(m);
        return;
    }
    const QString folder = MatchFolder(c);
    if (folder.isEmpty() || m.MatchInfoFile.isEmpty()) {
        Refused(c, "no folder to keep it in", folder);
        return;
    }
    if (reply.body.size() > kMaxDocumentBytes) {
        Refused(c, "larger than a match-info document may be", m.MatchInfoUrl);
        return;
    }
    const QString tmp = TmpPath(folder);
    const QString path = folder + QLatin1Char('/') + m.MatchInfoFile;
    QFile::remove(tmp);
    {
        QFile out;
        if (!platform::OpenRegularFile(out, tmp, QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(reply.body) != reply.body.size() || !out.flush()) {
            QFile::remove(tmp);
            Refused(c, "cannot write", tmp);
            return;
        }
    }
    if (core::FileMD5(tmp).compare(m.MatchInfoMd5, Qt::CaseInsensitive) != 0) {
        QFile::remove(tmp);
        Refused(c, "MD5 differs from the announced one", m.MatchInfoUrl);
        return;
    }
    // The download is read before it replaces anything: a document that
    // does not read leaves the stored copy as it was.
    BuildMatchPanel(c);
    GetAllMatch(c, reply.body, [tmp, path](Context& c, const MatchDocumentReader& reader) {
        DocumentReadDone(c, reader, tmp, path);
    });
}

} // namespace match
