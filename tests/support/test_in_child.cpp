/*
 * Runs the current test again in a forked child. ChildProgram builds the argv and envp arrays in
 * the parent. RunChild forks, and the child's start function sets the child up, reports through
 * the pipe with TellParent, and ends in Exec. The parent reads the pipe until end-of-file, which
 * comes once the child's write end closes at exec or exit, and then reaps the child. ChildEnd
 * holds any start failure, the text the child sent and its wait status.
 */
#include "support/test_in_child.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {
namespace {

// Uses only open, write and close, so it can run in the child between fork and exec. A short write
// counts as a failure.
bool WriteProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::close(fd);
    return written;
}

} // namespace

ChildProgram::ChildProgram(const char* variable, const std::vector<QByteArray>& extraArgs)
{
    parent = ::getpid();
    // Each map line reads "inside outside count": uid 0 inside the new namespace maps to this
    // effective uid, for one id only.
    uidMap = "0 " + QByteArray::number(::geteuid()) + " 1";
    gidMap = "0 " + QByteArray::number(::getegid()) + " 1";
    program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    args = {program};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back("--gtest_filter=" + QByteArray(test->test_suite_name()) + '.' + test->name());
    // Drops the GTEST_ entries and the child's own variable. That variable returns only through
    // the reserved slot.
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("GTEST_") && !entry.startsWith(variable))
            env.push_back(entry);
    }
    // The pointers point into args and env, so those vectors must stay unchanged until the exec.
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : env)
        envp.push_back(e.data());
    variableAt = envp.size();
    // Reserves two null slots: one for SetVariable and one that still ends envp if SetVariable is
    // never called.
    envp.resize(envp.size() + 2, nullptr);
}

void ChildProgram::Exec()
{
    ::execve(program.constData(), argv.data(), envp.data());
    ::_exit(kChildNotStarted);
}

bool MapToRootInNewUserNamespace(const ChildProgram& p)
{
    // On Linux, setgroups must be denied before an unprivileged process may write gid_map, so the
    // order of these writes matters.
    return WriteProcFile("/proc/self/setgroups", "deny") && WriteProcFile("/proc/self/uid_map", p.uidMap) &&
           WriteProcFile("/proc/self/gid_map", p.gidMap);
}

void TellParent(int report, const char* text)
{
    [[maybe_unused]] const ssize_t told = ::write(report, text, std::strlen(text));
}

bool ChildEnd::Exited(int code) const
{
    // Returns false whenever no child ran, so a start error never passes for an exit code.
    return error.empty() && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

std::string ChildEnd::Said() const
{
    return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                               : "exit status " + std::to_string(WEXITSTATUS(status));
}

ChildEnd RunChild(const std::function<void(int report)>& start)
{
    ChildEnd end;
    int report[2];
    // O_CLOEXEC lets the exec close the child's write end, which gives the parent's read loop its
    // end-of-file.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        end.error = std::string("no pipe to a child process: ") + std::strerror(errno);
        return end;
    }
    // Flushing before the fork keeps buffered output from being written by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        start(report[1]);
        ::_exit(kChildNotStarted); // start ends in an exec
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        end.error = std::string("no child process: ") + std::strerror(errno);
        return end;
    }
    char buffer[256];
    // A read of 0 means every write end is closed. EINTR retries the read; any other error stops
    // reading.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            end.how.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(report[0]);
    // waitpid is retried on EINTR so that status ends up holding the child's real end.
    while (::waitpid(child, &end.status, 0) < 0 && errno == EINTR) {
    }
    return end;
}

} // namespace testing_support
