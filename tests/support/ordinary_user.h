// Runs a step of a test as an ordinary user, for the permission cases: the
// tests run as root in CI, where no permission is ever refused.
#pragma once
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The user the permission cases run as when the tests run as root: nobody.
constexpr uid_t ORDINARY_USER = 65534;

// Runs body in a child process as an ordinary user, as setpriv --reuid=65534
// --regid=65534 --clear-groups would (as the tests' own user when that is
// not root), and gives its exit status (0 to 99); -1 when no ordinary user
// can be had, -2 when the child did not end normally.
inline int as_ordinary_user(const std::function<int()> &body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0
            && (setgroups(0, nullptr) != 0 || setresgid(ORDINARY_USER, ORDINARY_USER, ORDINARY_USER) != 0
                || setresuid(ORDINARY_USER, ORDINARY_USER, ORDINARY_USER) != 0))
            _exit(100);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}
