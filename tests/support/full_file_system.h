#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/resource.h>

namespace testing_support {

// The folder of one check on a full disk; see RunOnFullDisk.
class FullDisk {
public:
    enum class Way {
        SmallFileSystem, // a 64 KiB tmpfs of its own: writes fail with ENOSPC
        FileSizeLimit,   // the process's file size limit: writes fail with EFBIG
    };
    FullDisk(QString path, Way way);

    const QString& Path() const { return path_; }
    QString FilePath(const QString& name) const;

    // Until Free(), no write of any length to the folder finds room: the
    // small file system is filled to its last byte, or the file size limit
    // is set to nothing.
    void Fill();
    void Free();

    // The names in the folder besides the filler, to see that no temporary
    // file is left behind.
    QStringList Files() const;

private:
    QString path_;
    Way way_;
    rlimit saved_{};
};

// Runs `check` in a child process on an empty folder of its own, whose disk
// it can make full, so that nothing the check sets up outlives it. The child
// makes the disk, then starts this test program again to run only the
// current test, whose RunOnFullDisk then runs the check. The disk is
// - a 64 KiB tmpfs mounted in a mount namespace of the child's own: one it
//   may make as root, else one inside a new user namespace where that is
//   allowed. The mount is seen by no other process and goes with the child,
//   even when the child crashes;
// - else (an unprivileged container) the child's file size limit, which
//   fails every write the way a full disk does for the code under test.
// MJ_TEST_NO_MOUNT=1 in the environment takes the file size limit at once.
// The child prints its failures as they come and tells by its exit status
// that the check ran and passed; the test fails when the check failed, did
// not run or the child died, and skips only when no child can be started.
void RunOnFullDisk(const std::function<void(FullDisk&)>& check);

} // namespace testing_support
