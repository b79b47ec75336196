#include "platform/instance_lock.h"

#include "platform/regular_file.h"
#include "platform/runtime_dir.h"

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// An exclusive lock on an open file; false when another process holds it.
bool Lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

} // namespace

InstanceLock::InstanceLock(QString name) : path_(RuntimeDir() + QLatin1Char('/') + name + QStringLiteral(".lock")) {}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (dataFd_ >= 0)
        ::close(dataFd_);
}

bool InstanceLock::TryAcquire(const QString& dataFolder)
{
    if (fd_ < 0) {
        const QByteArray p = QFile::encodeName(path_);
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Without a lock file the runtime folder cannot tell: do not stop the
        // player from playing.
        if (fd >= 0) {
            if (!Lock(fd)) {
                ::close(fd);
                return false;
            }
            fd_ = fd;
        }
    }
    if (dataFolder.isEmpty() || dataFd_ >= 0)
        return true;
    // The same for a data folder that cannot be written (or holds something
    // other than a plain file under the lock's name).
    const int fd = OpenRegularFile(dataFolder + QLatin1Char('/') + QLatin1String(kDataLockName), O_RDWR | O_CREAT);
    if (fd < 0)
        return true;
    if (!Lock(fd)) {
        ::close(fd);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return false;
    }
    dataFd_ = fd;
    return true;
}

} // namespace platform
