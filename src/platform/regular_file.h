#pragma once

#include <QFile>
#include <QString>

namespace platform {

// The files the program keeps in its data folder are opened through these:
// only a regular file is taken. A symbolic link in the file's place is not
// followed (it could lead anywhere outside the folder), and a FIFO, device,
// socket or folder is refused without waiting for a FIFO's other end.

// What lies at a path, links not followed: a link is Other.
enum class FileKind { Missing, Regular, Folder, Other };
FileKind KindOf(const QString& path);

// open(2) with `flags` (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, ...) on a
// regular file only; a file it creates gets mode 0666 less the umask.
// Returns a blocking, close-on-exec descriptor, or -1 with errno set:
// ENOENT for a missing file, ELOOP for a link, EINVAL for a file that is
// not a regular one.
int OpenRegularFile(const QString& path, int flags);

// The same into `file`, which then owns the descriptor; false (and file
// closed) when the file is refused or cannot be opened.
bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode);

} // namespace platform
