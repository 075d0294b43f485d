#pragma once

#include <cerrno>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a check where file permissions hold: directly for an ordinary user, in a
// child process as the user "nobody" when the tests run as root, whom
// permissions stop nothing. The files it uses must be reachable for that user
// (a test folder of mode 0755). Returns what the function returns (0 to 255),
// -1 when the child could not run or died.
template <typename Function> int runUnprivileged(Function check)
{
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(254);
        ::_exit(check() & 0xff);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
