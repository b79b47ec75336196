#include "support/full_file_system.h"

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

extern char** environ;

namespace testing_support {
namespace {

const QString kFiller = QStringLiteral("filler");
// Set for the test program started again in the child: the way its disk is
// full ("tmpfs" or "limit"), a space and the folder.
constexpr char kChildVariable[] = "MJ_TEST_FULL_DISK_CHILD";
// The child's exit status when the test program could not be started again.
constexpr int kNotStarted = 127;
// The child's exit status once it ran the check and the check passed: a
// child that ends with 0 ran no check (its filter matched no test).
constexpr int kCheckPassed = 42;

// Everything the child does between fork and exec, made before the fork:
// the test process may have threads (Qt paints with a pool of them), so the
// child may make system calls only, and allocate nothing (data() of the
// arrays here, each of its own, does not copy).
struct ChildPlan {
    QByteArray folder;
    QByteArray uidMap;
    QByteArray gidMap;
    bool mount = true;
    pid_t parent = 0;
    // The test program again, running only this test, with the parent's
    // environment less its test runner settings (its report file, its
    // shards) and with the child's variable in the last place.
    QByteArray program;
    std::vector<QByteArray> args;
    std::vector<QByteArray> env;
    QByteArray onSmallFileSystem;
    QByteArray onFileSizeLimit;
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::size_t wayAt = 0; // where the child's variable goes in envp
};

ChildPlan PlanChild(const QString& folder)
{
    ChildPlan p;
    p.folder = QFile::encodeName(folder);
    p.uidMap = "0 " + QByteArray::number(::geteuid()) + " 1";
    p.gidMap = "0 " + QByteArray::number(::getegid()) + " 1";
    p.mount = qEnvironmentVariableIsEmpty("MJ_TEST_NO_MOUNT");
    p.parent = ::getpid();
    p.program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    p.args = {p.program, "--gtest_brief=1",
              "--gtest_filter=" + QByteArray(test->test_suite_name()) + '.' + test->name()};
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("GTEST_") && !entry.startsWith(kChildVariable))
            p.env.push_back(entry);
    }
    p.onSmallFileSystem = QByteArray(kChildVariable) + "=tmpfs " + p.folder;
    p.onFileSizeLimit = QByteArray(kChildVariable) + "=limit " + p.folder;
    for (QByteArray& a : p.args)
        p.argv.push_back(a.data());
    p.argv.push_back(nullptr);
    for (QByteArray& e : p.env)
        p.envp.push_back(e.data());
    p.wayAt = p.envp.size();
    p.envp.resize(p.envp.size() + 2, nullptr);
    return p;
}

bool WriteProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Moves the calling process into a mount namespace of its own, inside a new
// user namespace where this user is root when asked, and mounts the small
// file system on the folder there.
bool MountInOwnNamespace(const ChildPlan& p, bool inUserNamespace)
{
    if (::unshare(CLONE_NEWNS | (inUserNamespace ? CLONE_NEWUSER : 0)) != 0)
        return false;
    if (inUserNamespace &&
        !(WriteProcFile("/proc/self/setgroups", "deny") && WriteProcFile("/proc/self/uid_map", p.uidMap) &&
          WriteProcFile("/proc/self/gid_map", p.gidMap)))
        return false;
    // Where / is a shared mount, a new mount would show in the namespace the
    // child came from too: make every mount private first.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", p.folder.constData(), "tmpfs", 0, "size=64k") == 0;
}

// The child between fork and exec: makes the full disk, tells the parent how
// through `report` (closed by the exec) and starts the test program again.
[[noreturn]] void StartChild(ChildPlan& p, int report)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the test
    if (::getppid() != p.parent)
        ::_exit(kNotStarted);
    const char* how = "a file size limit of nothing (RLIMIT_FSIZE)";
    char* way = p.onFileSizeLimit.data();
    if (p.mount && MountInOwnNamespace(p, false)) {
        how = "a 64 KiB tmpfs in a mount namespace of its own";
        way = p.onSmallFileSystem.data();
    } else if (p.mount && MountInOwnNamespace(p, true)) {
        how = "a 64 KiB tmpfs in a user and mount namespace of its own";
        way = p.onSmallFileSystem.data();
    }
    p.envp[p.wayAt] = way;
    [[maybe_unused]] const ssize_t told = ::write(report, how, std::strlen(how));
    ::execve(p.program.constData(), p.argv.data(), p.envp.data());
    ::_exit(kNotStarted);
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
    const QByteArray given = qgetenv(kChildVariable);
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
    ChildPlan plan = PlanChild(folder.path());
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        GTEST_SKIP() << "no full disk can be made: no pipe to a child process: " << std::strerror(errno);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0)
        StartChild(plan, report[1]);
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        GTEST_SKIP() << "no full disk can be made: no child process: " << std::strerror(errno);
    }
    std::string how;
    char buffer[128];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            how.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(report[0]);
    if (how.empty())
        how = "not made";
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNotStarted)
        GTEST_SKIP() << "no full disk can be made: the test program cannot be started again in a child process";
    ::testing::Test::RecordProperty("full_disk", how);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCheckPassed)
        return;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        ADD_FAILURE() << "the child process (" << how << ") ran no check: its test filter matched no test";
        return;
    }
    ADD_FAILURE() << "the check on a full disk (" << how << ") failed in its child process, "
                  << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                          : "exit status " + std::to_string(WEXITSTATUS(status)))
                  << "; its failures are printed above";
}

} // namespace testing_support
