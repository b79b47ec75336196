/*
 * Looks at paths without following links and opens only regular files, either as a raw descriptor
 * or inside a QFile; the QFile form turns the Qt open mode into open(2) flags and calls the
 * descriptor form.
 */
#include "platform/regular_file.h"

#include "platform/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileKind KindOf(const QString& path)
{
    struct stat st {};
    // lstat describes the entry itself, so a link comes out as Other; ENOENT or ENOTDIR means
    // nothing lies at the path.
    if (::lstat(QFile::encodeName(NativePath(path)).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
    if (S_ISREG(st.st_mode))
        return FileKind::Regular;
    return S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
}

int OpenRegularFile(const QString& path, int flags)
{
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for its
    // other end; it is then refused below, and a regular file is switched
    // back to blocking reads and writes.
    const QByteArray p = QFile::encodeName(NativePath(path));
    const int fd = ::open(p.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    const int status = ::fcntl(fd, F_GETFL);
    // The kind is read from the opened descriptor, so it describes the very file that is returned;
    // every refusal closes the descriptor and reports EINVAL.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    int flags = O_RDONLY;
    if (mode & QIODevice::WriteOnly) {
        flags = (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
        flags |= O_CREAT;
        // WriteOnly alone truncates, while ReadWrite keeps the contents unless Truncate is asked;
        // for example WriteOnly|Append gives O_WRONLY|O_CREAT|O_APPEND.
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if (!(mode & QIODevice::ReadOnly) || (mode & QIODevice::Truncate))
            flags |= O_TRUNC;
        if (mode & QIODevice::NewOnly)
            flags |= O_EXCL;
    }
    const int fd = OpenRegularFile(path, flags);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace platform
