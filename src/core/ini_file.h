#pragma once

#include "platform/profile.h"

#include <QList>
#include <QString>
#include <utility>

namespace core {

// Reads, writes and deletes keys and sections of one INI file. Names and
// values are GBK in the file. Nothing is cached: every call goes to the file.
// A failed read gives ""; a write that fails (a full disk) leaves the file as
// it was and returns false, for the caller to tell the player.
class classIniFile {
public:
    bool WriteIniKey(const QString& strSection, const QString& strKey, const QString& strValue);
    // The value, at most 1023 bytes, with spaces trimmed at the start (and at
    // the end, outside quotes); "" when file, section or key is missing.
    QString GetIniKey(const QString& strSection, const QString& strKey) const;
    bool DelIniKey(const QString& SectionName, const QString& KeyWord);
    bool DelIniSec(const QString& SectionName);

    QString INIFileName() const { return path_; }
    void setINIFileName(const QString& New_IniPath) { path_ = New_IniPath; }

    // folder & "\" & file with exactly one backslash between them.
    static QString JoinPath(const QString& folder, const QString& file);
    void SetPath(const QString& folder, const QString& file) { path_ = JoinPath(folder, file); }

private:
    QString path_;
};

// One INI file read once for many keys: GetIniKey answers as classIniFile's
// does, from what was read. For a file that a lookup visits key by key.
class IniFileSnapshot {
public:
    // A file larger than maxBytes is refused unread, like a file that is no
    // regular file (a link, a FIFO): it reads as empty and is not written.
    IniFileSnapshot(const QString& path, qint64 maxBytes);

    QString GetIniKey(const QString& strSection, const QString& strKey) const;
    // Writes the keys in order with one replacement of the file; false when
    // the file is refused or could not be written (it is then unchanged).
    bool WriteIniKeys(const QString& strSection, const QList<std::pair<QString, QString>>& keys);

private:
    platform::profile::Snapshot file_;
};

} // namespace core
