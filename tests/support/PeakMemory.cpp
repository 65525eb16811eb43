// drivetally-peak-memory OUT PROGRAM [ARGUMENTS...]: runs the program and writes into OUT the
// most memory its process ever held, its maximum resident set in kilobytes; exits as it did.
//
// A test cannot read that of a program it starts itself: a process starts as a copy of the
// one that starts it, and the system counts the starter's memory as the copy's until it runs
// the program. This one is small and links nothing but the C library, so that the figure it
// passes on is the program's own.
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: drivetally-peak-memory OUT PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror(argv[2]);
        return 127;
    }
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 126;
    FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 126;
    std::fprintf(out, "%ld\n", usage.ru_maxrss);
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
