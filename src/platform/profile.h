#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// INI files read and written like the classic profile functions: sections in
// square brackets, key=value lines, names compared without regard to ASCII
// case, text handled as raw bytes (the callers pass GBK). Every call of the
// functions goes to the file; a Snapshot keeps what one read of it gave.
//
// Only a regular file is read or written: a symbolic link in the file's
// place is not followed, and a FIFO, device or folder is not opened (no call
// waits on a FIFO). Such a file reads as missing, and writes to it fail and
// leave it as it is.
namespace platform::profile {

// Looks up key in section of the file at path and copies the value (or
// `def` when the file, section or key is missing) into buffer, at most
// size - 1 bytes followed by a NUL. Bytes of buffer past the NUL are left
// as they were. A value enclosed in matching quotes loses the quotes.
// Returns the number of bytes copied, not counting the NUL.
int GetString(const QByteArray& section, const QByteArray& key, const QByteArray& def, char* buffer, int size,
              const QString& path);

// Writes key=value into section, creating file, section and key as needed.
// No key: the whole section is removed. No value: the key is removed.
// The file is replaced as a whole, so a failed write (a full disk too)
// leaves the old file as it was. Returns false when the file could not be
// written.
bool WriteString(const QByteArray& section, const std::optional<QByteArray>& key,
                 const std::optional<QByteArray>& value, const QString& path);

// Writes several key=value pairs into section, in order, with one read of
// the file and one replacement of it: the file ends exactly as after one
// WriteString call per pair, without rewriting it for every key. No pairs:
// the file is not touched. Returns false when the file could not be written.
bool WriteStrings(const QByteArray& section, const QList<std::pair<QByteArray, QByteArray>>& pairs,
                  const QString& path);

// An INI file read once for many lookups: Get answers as GetString would
// while the file stays as it was read, without reading it again.
class Snapshot {
public:
    enum class State {
        Missing, // no file: reads as empty, a write creates it
        Read,
        Refused, // not a regular file (a link, a FIFO, ...), larger than the
                 // cap, or unreadable: reads as empty and is never written
    };

    // Reads the file at path. A file larger than maxBytes is refused
    // without reading a byte of it.
    static Snapshot Read(const QString& path, qint64 maxBytes);

    State state() const { return state_; }
    // The value of key in section as GetString gives it (before its cut to
    // the caller's buffer), or def when the file, section or key is missing.
    QByteArray Get(const QByteArray& section, const QByteArray& key, const QByteArray& def) const;
    // WriteStrings on the lines read, without reading the file again; the
    // snapshot then holds what was written. A refused file is not written:
    // false, as for a failed write.
    bool WriteStrings(const QByteArray& section, const QList<std::pair<QByteArray, QByteArray>>& pairs);

private:
    void Index();

    QString path_;
    State state_ = State::Missing;
    QList<QByteArray> lines_;
    // The first section of each name (ASCII lower case), its first key of
    // each name, and that key's value.
    QHash<QByteArray, QHash<QByteArray, QByteArray>> index_;
};

// Removes what a killed save of one of the named files of the folder left
// behind: its whole new text under the temporary name "<name>.XXXXXX" (six
// letters or digits), which a save gives it until it takes the file's
// place. Only regular files of exactly that form go; nothing else of the
// folder is touched. Meant for start-up, before anything of the folder is
// saved.
void RemoveLeftoverSaves(const QString& folder, const QStringList& names);

} // namespace platform::profile
