// The ROM loader's reach into the file layer and the terminal.
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "base/fileio.h"
#include "core/romload.h"
#include "osd/osdepend.h"

RomFileAccess rom_file_access_default()
{
    return RomFileAccess{
        .open = osd_fopen,
        .read = osd_fread,
        .seek = osd_fseek,
        .size = osd_fsize,
        .crc = osd_fcrc,
        .close = osd_fclose,
        .progress = osd_display_loading_rom_message,
        .wait_for_key = rom_wait_for_key_terminal,
        .open_sized = osd_fopen_rom,
    };
}

RomFileAccess rom_file_access = rom_file_access_default();

int rom_wait_for_key_terminal()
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
    unsigned char key = 0;
    const ssize_t n = read(STDIN_FILENO, &key, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return n == 1 && key == 0x03;
}
