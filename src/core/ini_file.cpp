/*
 * Reads and writes INI keys through the platform profile calls, with every section, key and value
 * encoded as GBK. classIniFile goes to the file on every call, while IniFileSnapshot works from
 * one read of it. Both pass values through FromBuffer, so they come back shaped alike.
 */
#include "core/ini_file.h"

#include "platform/gbk.h"
#include "platform/profile.h"

#include <algorithm>

namespace core {

namespace {
// One byte of the buffer is kept for the closing NUL, so a value read back holds at most 1023
// bytes.
constexpr int kBufferSize = 1024;
} // namespace

bool classIniFile::WriteIniKey(const QString& strSection, const QString& strKey, const QString& strValue)
{
    namespace gbk = platform::gbk;
    return platform::profile::WriteString(gbk::Encode(strSection), gbk::Encode(strKey), gbk::Encode(strValue), path_);
}

namespace {

// The value as it comes back through the buffer: it lands at the start of a
// buffer of spaces, cut to 1023 bytes and closed by a NUL; the whole buffer is
// then trimmed and its NULs removed, so trailing spaces inside quotes stay.
QString FromBuffer(QByteArray buffer)
{
    // Only spaces are trimmed, from both ends. For a value "ab", the buffer "ab", NUL, then 1021
    // spaces becomes "ab" and NUL, and the NUL is then dropped.
    qsizetype b = 0;
    qsizetype e = buffer.size();
    while (b < e && buffer[b] == ' ')
        ++b;
    while (e > b && buffer[e - 1] == ' ')
        --e;
    buffer = buffer.mid(b, e - b);
    buffer.replace('\0', QByteArray());
    return platform::gbk::Decode(buffer);
}

} // namespace

QString classIniFile::GetIniKey(const QString& strSection, const QString& strKey) const
{
    namespace gbk = platform::gbk;
    QByteArray buffer(kBufferSize, ' ');
    // The empty default makes a missing file, section or key read back as an empty text.
    platform::profile::GetString(gbk::Encode(strSection), gbk::Encode(strKey), QByteArray(), buffer.data(),
                                 kBufferSize, path_);
    return FromBuffer(buffer);
}

bool classIniFile::DelIniKey(const QString& SectionName, const QString& KeyWord)
{
    return platform::profile::WriteString(platform::gbk::Encode(SectionName), platform::gbk::Encode(KeyWord), std::nullopt,
                                   path_);
}

bool classIniFile::DelIniSec(const QString& SectionName)
{
    return platform::profile::WriteString(platform::gbk::Encode(SectionName), std::nullopt, QByteArray(), path_);
}

QString classIniFile::JoinPath(const QString& folder, const QString& file)
{
    QString f = folder;
    // Example: folder "C:\games\\" and file "\t.ini" give "C:\games\t.ini", while an empty folder
    // gives "\t.ini".
    while (f.endsWith(QLatin1Char('\\')))
        f.chop(1);
    QString n = file;
    while (n.startsWith(QLatin1Char('\\')))
        n.remove(0, 1);
    return f + QLatin1Char('\\') + n;
}

IniFileSnapshot::IniFileSnapshot(const QString& path, qint64 maxBytes)
    : file_(platform::profile::Snapshot::Read(path, maxBytes))
{
}

QString IniFileSnapshot::GetIniKey(const QString& strSection, const QString& strKey) const
{
    namespace gbk = platform::gbk;
    const QByteArray value = file_.Get(gbk::Encode(strSection), gbk::Encode(strKey), QByteArray());
    QByteArray buffer(kBufferSize, ' ');
    // Cut as the platform call cuts: a 2000-byte value keeps its first 1023 bytes, and
    // buffer[1023] takes the NUL.
    const qsizetype n = std::min<qsizetype>(value.size(), kBufferSize - 1);
    std::copy(value.constData(), value.constData() + n, buffer.data());
    buffer[n] = '\0';
    return FromBuffer(buffer);
}

bool IniFileSnapshot::WriteIniKeys(const QString& strSection, const QList<std::pair<QString, QString>>& keys)
{
    namespace gbk = platform::gbk;
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const auto& [key, value] : keys)
        pairs.append({gbk::Encode(key), gbk::Encode(value)});
    return file_.WriteStrings(gbk::Encode(strSection), pairs);
}

} // namespace core
