#include "support/own_network.h"
#include "support/test_in_child.h"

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

namespace testing_support {
namespace {

// Set for the test program started again in the child.
constexpr char kNetworkChildVariable[] = "MJ_TEST_OWN_NETWORK_CHILD";
// The child's exit status when no network of its own could be made, and
// once the body ran: passed or skipped. A child that ends with 0 ran no
// body (its filter matched no test).
constexpr int kNoNetwork = 126;
constexpr int kBodyPassed = 42;
constexpr int kBodySkipped = 43;

// Moves the calling process into a network namespace of its own, inside a
// new user namespace where this user is root when asked.
bool EnterOwnNetwork(const ChildProgram& p, bool inUserNamespace)
{
    if (::unshare(CLONE_NEWNET | (inUserNamespace ? CLONE_NEWUSER : 0)) != 0)
        return false;
    return !inUserNamespace || MapToRootInNewUserNamespace(p);
}

// A new network namespace holds the loopback interface, down.
bool LoopbackUp(ifreq& loopback)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0;
    if (up) {
        loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
    }
    ::close(fd);
    return up;
}

// The child between fork and exec: makes the network, tells the parent how
// (or why not) through `report` and starts the test program again.
[[noreturn]] void StartChild(ChildProgram& p, ifreq& loopback, int report)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the test
    if (::getppid() != p.parent)
        ::_exit(kChildNotStarted);
    const char* how = "a network namespace of its own";
    if (!EnterOwnNetwork(p, false)) {
        how = "a user and network namespace of its own";
        if (!EnterOwnNetwork(p, true)) {
            TellParent(report,
                       "this user may not make a network namespace, and no user namespace to make one in is allowed");
            ::_exit(kNoNetwork);
        }
    }
    if (!LoopbackUp(loopback)) {
        TellParent(report, "the loopback interface of a new network namespace cannot be brought up");
        ::_exit(kNoNetwork);
    }
    TellParent(report, how);
    p.Exec();
}

} // namespace

void RunInOwnNetwork(const std::function<void()>& body)
{
    if (!qgetenv(kNetworkChildVariable).isEmpty()) { // the child, in its own network
        body();
        // The parent learns from the status that the body ran, and how.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure()  ? 1
                : ::testing::Test::IsSkipped() ? kBodySkipped
                                               : kBodyPassed);
    }

    ChildProgram child(kNetworkChildVariable, {});
    QByteArray variable = QByteArray(kNetworkChildVariable) + "=1";
    child.SetVariable(variable.data());
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    const ChildEnd end = RunChild([&](int report) { StartChild(child, loopback, report); });
    if (!end.error.empty())
        GTEST_SKIP() << "no network of its own can be made: " << end.error;
    if (end.Exited(kChildNotStarted))
        GTEST_SKIP() << "no network of its own can be made: the test program cannot be started again in a child process";
    if (end.Exited(kNoNetwork))
        GTEST_SKIP() << "no network of its own can be made: " << end.how;
    ::testing::Test::RecordProperty("own_network", end.how);
    if (end.Exited(kBodyPassed))
        return;
    if (end.Exited(kBodySkipped))
        GTEST_SKIP() << "the test skipped itself in " << end.how << "; its reason is printed above";
    if (end.Exited(0)) {
        ADD_FAILURE() << "the child process (" << end.how << ") ran no test: its test filter matched none";
        return;
    }
    ADD_FAILURE() << "the test failed in its child process (" << end.how << "), " << end.Said()
                  << "; its failures are printed above";
}

} // namespace testing_support
