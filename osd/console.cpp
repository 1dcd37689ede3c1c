// The console side of the platform: the ROM-loading progress line and the
// key chord that stops loading (read through the input codes, so it is the
// same left Control and C the rest of the program means), and the "press
// any key" prompt on the terminal.
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "base/termination.h"
#include "core/input/input.h"
#include "osd/osdepend.h"

int osd_display_loading_rom_message(const char *name, int current, int total)
{
    (void)current;
    (void)total;
    if (name)
        std::printf("loading %-12s\r", name);
    else
        std::printf("                    \r");
    std::fflush(stdout);

    return code_pressed(KEYCODE_LCONTROL) && code_pressed(KEYCODE_C);
}

int osd_wait_for_key()
{
    // Nobody can answer a prompt on a pipe, a file or a closed input: an
    // unattended run goes on at once.
    if (!isatty(STDIN_FILENO))
        return 0;
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return 0;
    termios raw = saved;
    // Key by key, and Ctrl+C as a byte rather than a signal, so that it can
    // cancel the start the way the prompt promises.
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    // The wait looks at the pending request to end every tenth of a second:
    // a signal that asks the program to end cancels the start.
    unsigned char key = 0;
    ssize_t n = 0;
    while (!termination_pending()) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&in, 1, 100);
        if (ready > 0) {
            n = read(STDIN_FILENO, &key, 1);
            break;
        }
        if (ready < 0 && errno != EINTR)
            break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return termination_pending() || (n == 1 && key == 0x03);
}
