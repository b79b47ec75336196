#pragma once

// Runs the current test again in a child process that the parent sets up
// between fork and exec (a namespace of its own, a limit): the pieces that
// the full-disk and own-network runners share.

#include <QByteArray>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// The child's exit status when the test program could not be started again.
constexpr int kChildNotStarted = 127;

// The test program again, running only the current test, with the parent's
// environment less its test runner settings (its report file, its shards)
// and, in the last place, the child's variable, which the child sets
// between fork and exec (SetVariable). Everything is made before the fork:
// the test process has threads (Qt paints with a pool of them), so the
// child may make system calls only and allocate nothing.
struct ChildProgram {
    ChildProgram(const char* variable, const std::vector<QByteArray>& extraArgs);

    // `entry` ("NAME=value") must outlive the exec.
    void SetVariable(char* entry) { envp[variableAt] = entry; }
    [[noreturn]] void Exec();

    pid_t parent = 0;
    QByteArray uidMap; // this user as root in a new user namespace
    QByteArray gidMap;
    QByteArray program;
    std::vector<QByteArray> args;
    std::vector<QByteArray> env;
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::size_t variableAt = 0;
};

// In the child: makes the calling process root of the user namespace it has
// just entered.
bool MapToRootInNewUserNamespace(const ChildProgram& p);

// In the child: `text` to the parent through `report`.
void TellParent(int report, const char* text);

// Forks; the child runs `start`, which tells the parent how it set itself up
// through `report` (closed by the exec) and ends in ChildProgram::Exec. The
// parent waits for the child to end.
struct ChildEnd {
    std::string error; // why no child could be started; empty once one ran
    std::string how;   // what the child told
    int status = 0;    // its wait status
    bool Exited(int code) const;
    std::string Said() const; // "killed by signal N" or "exit status N"
};
ChildEnd RunChild(const std::function<void(int report)>& start);

} // namespace testing_support
