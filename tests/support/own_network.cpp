#include "support/own_network.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {
namespace {

// Set for the test program started again in the child.
constexpr char kChildVariable[] = "MJ_TEST_OWN_NETWORK_CHILD";
// The child's exit status when the test program could not be started again,
// when no network of its own could be made, and once the body ran: passed
// or skipped. A child that ends with 0 ran no body (its filter matched no
// test).
constexpr int kNotStarted = 127;
constexpr int kNoNetwork = 126;
constexpr int kBodyPassed = 42;
constexpr int kBodySkipped = 43;

// Everything the child does between fork and exec, made before the fork: the
// test process has threads, so the child may make system calls only and
// allocate nothing.
struct ChildPlan {
    QByteArray uidMap;
    QByteArray gidMap;
    pid_t parent = 0;
    QByteArray program;
    std::vector<QByteArray> args;
    std::vector<QByteArray> env;
    std::vector<char*> argv;
    std::vector<char*> envp;
    ifreq loopback{};
};

ChildPlan PlanChild()
{
    ChildPlan p;
    p.uidMap = "0 " + QByteArray::number(::geteuid()) + " 1";
    p.gidMap = "0 " + QByteArray::number(::getegid()) + " 1";
    p.parent = ::getpid();
    p.program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    p.args = {p.program, "--gtest_filter=" + QByteArray(test->test_suite_name()) + '.' + test->name()};
    // The parent's environment less its test runner settings (its report
    // file, its shards), and the child's variable.
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("GTEST_") && !entry.startsWith(kChildVariable))
            p.env.push_back(entry);
    }
    p.env.push_back(QByteArray(kChildVariable) + "=1");
    for (QByteArray& a : p.args)
        p.argv.push_back(a.data());
    p.argv.push_back(nullptr);
    for (QByteArray& e : p.env)
        p.envp.push_back(e.data());
    p.envp.push_back(nullptr);
    std::strncpy(p.loopback.ifr_name, "lo", IFNAMSIZ - 1);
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

// Moves the calling process into a network namespace of its own, inside a
// new user namespace where this user is root when asked.
bool EnterOwnNetwork(const ChildPlan& p, bool inUserNamespace)
{
    if (::unshare(CLONE_NEWNET | (inUserNamespace ? CLONE_NEWUSER : 0)) != 0)
        return false;
    return !inUserNamespace ||
           (WriteProcFile("/proc/self/setgroups", "deny") && WriteProcFile("/proc/self/uid_map", p.uidMap) &&
            WriteProcFile("/proc/self/gid_map", p.gidMap));
}

// A new network namespace holds the loopback interface, down.
bool LoopbackUp(ChildPlan& p)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &p.loopback) == 0;
    if (up) {
        p.loopback.ifr_flags = static_cast<short>(p.loopback.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ::ioctl(fd, SIOCSIFFLAGS, &p.loopback) == 0;
    }
    ::close(fd);
    return up;
}

void Tell(int report, const char* text)
{
    [[maybe_unused]] const ssize_t told = ::write(report, text, std::strlen(text));
}

// The child between fork and exec: makes the network, tells the parent how
// (or why not) through `report` (closed by the exec) and starts the test
// program again.
[[noreturn]] void StartChild(ChildPlan& p, int report)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the test
    if (::getppid() != p.parent)
        ::_exit(kNotStarted);
    const char* how = "a network namespace of its own";
    if (!EnterOwnNetwork(p, false)) {
        how = "a user and network namespace of its own";
        if (!EnterOwnNetwork(p, true)) {
            Tell(report, "this user may not make a network namespace, and no user namespace to make one in is allowed");
            ::_exit(kNoNetwork);
        }
    }
    if (!LoopbackUp(p)) {
        Tell(report, "the loopback interface of a new network namespace cannot be brought up");
        ::_exit(kNoNetwork);
    }
    Tell(report, how);
    ::execve(p.program.constData(), p.argv.data(), p.envp.data());
    ::_exit(kNotStarted);
}

} // namespace

void RunInOwnNetwork(const std::function<void()>& body)
{
    if (!qgetenv(kChildVariable).isEmpty()) { // the child, in its own network
        body();
        // The parent learns from the status that the body ran, and how.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure()  ? 1
                : ::testing::Test::IsSkipped() ? kBodySkipped
                                               : kBodyPassed);
    }

    ChildPlan plan = PlanChild();
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        GTEST_SKIP() << "no network of its own can be made: no pipe to a child process: " << std::strerror(errno);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0)
        StartChild(plan, report[1]);
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        GTEST_SKIP() << "no network of its own can be made: no child process: " << std::strerror(errno);
    }
    std::string how;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            how.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kNotStarted)
        GTEST_SKIP() << "no network of its own can be made: the test program cannot be started again in a child process";
    if (code == kNoNetwork)
        GTEST_SKIP() << "no network of its own can be made: " << how;
    ::testing::Test::RecordProperty("own_network", how);
    if (code == kBodyPassed)
        return;
    if (code == kBodySkipped)
        GTEST_SKIP() << "the test skipped itself in " << how << "; its reason is printed above";
    if (code == 0) {
        ADD_FAILURE() << "the child process (" << how << ") ran no test: its test filter matched none";
        return;
    }
    ADD_FAILURE() << "the test failed in its child process (" << how << "), "
                  << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                          : "exit status " + std::to_string(code))
                  << "; its failures are printed above";
}

} // namespace testing_support
