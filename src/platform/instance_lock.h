#pragma once

#include <QString>

namespace platform {

// Tells whether another instance of the program runs: the first instance
// holds an exclusive lock on a file in the runtime folder, and one on a file
// in its data folder, for as long as it lives; the locks go with the
// process, however it ends. The second lock keeps two clients of one user
// with different runtime folders (two desktop sessions) from sharing the
// files of one data folder.
class InstanceLock {
public:
    explicit InstanceLock(QString name = QStringLiteral("mjclient"));
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of the runtime folder and, when dataFolder is given,
    // the lock of that folder; false, holding neither, when another process
    // holds one of them.
    bool TryAcquire(const QString& dataFolder = QString());

    // The lock file kept in the data folder.
    static constexpr const char* kDataLockName = "instance.lock";

private:
    QString path_;
    int fd_ = -1;
    int dataFd_ = -1;
};

} // namespace platform
