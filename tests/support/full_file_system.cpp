#include "support/full_file_system.h"
#include "support/test_in_child.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_support {
namespace {

const QString kFiller = QStringLiteral("filler");
// Set for the test program started again in the child: the way its disk is
// full ("tmpfs" or "limit"), a space and the folder.
constexpr char kDiskChildVariable[] = "MJ_TEST_FULL_DISK_CHILD";
// The child's exit status once it ran the check and the check passed: a
// child that ends with 0 ran no check (its filter matched no test).
constexpr int kCheckPassed = 42;

// Moves the calling process into a mount namespace of its own, inside a new
// user namespace where this user is root when asked, and mounts the small
// file system on the folder there.
bool MountInOwnNamespace(const ChildProgram& p, const QByteArray& folder, bool inUserNamespace)
{
    if (::unshare(CLONE_NEWNS | (inUserNamespace ? CLONE_NEWUSER : 0)) != 0)
        return false;
    if (inUserNamespace && !MapToRootInNewUserNamespace(p))
        return false;
    // Where / is a shared mount, a new mount would show in the namespace the
    // child came from too: make every mount private first.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") == 0;
}

// The child's variable either way: the way its disk is full and the folder.
struct Ways {
    QByteArray folder;
    QByteArray onSmallFileSystem;
    QByteArray onFileSizeLimit;
    bool mount = true;
};

// The child between fork and exec: makes the full disk, tells the parent how
// through `report` and starts the test program again.
[[noreturn]] void StartChild(ChildProgram& p, Ways& w, int report)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the test
    if (::getppid() != p.parent)
        ::_exit(kChildNotStarted);
    const char* how = "a file size limit of nothing (RLIMIT_FSIZE)";
    char* way = w.onFileSizeLimit.data();
    if (w.mount && MountInOwnNamespace(p, w.folder, false)) {
        how = "a 64 KiB tmpfs in a mount namespace of its own";
        way = w.onSmallFileSystem.data();
    } else if (w.mount && MountInOwnNamespace(p, w.folder, true)) {
        how = "a 64 KiB tmpfs in a user and mount namespace of its own";
        way = w.onSmallFileSystem.data();
    }
    p.SetVariable(way);
    TellParent(report, how);
    p.Exec();
}

} // namespace

FullDisk::FullDisk(QString path, Way way) : path_(std::move(path)), way_(way) {}

QString FullDisk::FilePath(const QString& name) const
{
    return QDir(path_).filePath(name);
}

void FullDisk::Fill()
{
    if (way_ == Way::FileSizeLimit) {
        // Ignored, SIGXFSZ would end the process; the write fails instead.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit none = saved_;
        none.rlim_cur = 0;
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
            ADD_FAILURE() << "cannot set the file size limit: " << std::strerror(errno);
        return;
    }
    QFile filler(FilePath(kFiller));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        ADD_FAILURE() << "cannot make the filler: " << filler.errorString().toStdString();
        return;
    }
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
    const QByteArray one(1, 'x');
    while (filler.write(one) == 1) {
    }
}

void FullDisk::Free()
{
    if (way_ == Way::FileSizeLimit)
        ::setrlimit(RLIMIT_FSIZE, &saved_);
    else
        QFile::remove(FilePath(kFiller));
}

QStringList FullDisk::Files() const
{
    QStringList names = QDir(path_).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(kFiller);
    return names;
}

void RunOnFullDisk(const std::function<void(FullDisk&)>& check)
{
    const QByteArray given = qgetenv(kDiskChildVariable);
    if (!given.isEmpty()) { // the child, on the disk its parent made
        const qsizetype space = given.indexOf(' ');
        FullDisk disk(QFile::decodeName(given.mid(space + 1)),
                      given.left(space) == "tmpfs" ? FullDisk::Way::SmallFileSystem : FullDisk::Way::FileSizeLimit);
        check(disk);
        // The parent learns from the status that the check ran, and how.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : kCheckPassed);
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
    ChildProgram child(kDiskChildVariable, {"--gtest_brief=1"});
    Ways ways;
    ways.folder = QFile::encodeName(folder.path());
    ways.onSmallFileSystem = QByteArray(kDiskChildVariable) + "=tmpfs " + ways.folder;
    ways.onFileSizeLimit = QByteArray(kDiskChildVariable) + "=limit " + ways.folder;
    ways.mount = qEnvironmentVariableIsEmpty("MJ_TEST_NO_MOUNT");
    const ChildEnd end = RunChild([&](int report) { StartChild(child, ways, report); });
    if (!end.error.empty())
        GTEST_SKIP() << "no full disk can be made: " << end.error;
    if (end.Exited(kChildNotStarted))
        GTEST_SKIP() << "no full disk can be made: the test program cannot be started again in a child process";
    const std::string how = end.how.empty() ? std::string("not made") : end.how;
    ::testing::Test::RecordProperty("full_disk", how);
    if (end.Exited(kCheckPassed))
        return;
    if (end.Exited(0)) {
        ADD_FAILURE() << "the child process (" << how << ") ran no check: its test filter matched no test";
        return;
    }
    ADD_FAILURE() << "the check on a full disk (" << how << ") failed in its child process, " << end.Said()
                  << "; its failures are printed above";
}

} // namespace testing_support
