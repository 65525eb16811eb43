#pragma once

#include <QTest>
#include <csignal>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `work` (returning an exit code) in a child process and waits for it, to test what a
// crash or a kill at a chosen moment leaves behind. With `killAfterMs`, the child is killed
// that long after it starts, if it is still running. Returns the child's exit code, or minus
// the signal that ended it. The child never returns into the test runner: an exception that
// `work` lets out ends it with 125.
template <typename Work> int runInChild(Work work, int killAfterMs = 0)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 125;
        try {
            code = work();
        } catch (...) { }
        _exit(code);
    }
    if (killAfterMs > 0) {
        QTest::qSleep(killAfterMs);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// Makes the calling process an ordinary user's (nobody's), for whom the permissions of files
// hold: root may write anything. True when it runs as one.
inline bool becomeOrdinaryUser()
{
    return ::geteuid() != 0
        || (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
}

// Ends the calling process at once, as a crash or a power cut would end the program.
inline void killThisProcess()
{
    ::kill(::getpid(), SIGKILL);
}
