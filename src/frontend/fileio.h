// The file layer: every file other than the configuration file and the error
// log is opened by type and name through it, from folders or zip archives
// along the search paths.
#pragma once
#include <cstdint>

// An open file: a plain file, a loose file read whole, or an archive member
// unpacked into memory. The layout is the file layer's own.
struct FakeFileHandle;

enum {
    OSD_FILETYPE_ROM = 1,
    OSD_FILETYPE_SAMPLE = 2,
    OSD_FILETYPE_NVRAM = 3,
    OSD_FILETYPE_HIGHSCORE = 4,
    OSD_FILETYPE_HIGHSCORE_DB = 5,
    OSD_FILETYPE_CONFIG = 6,
    OSD_FILETYPE_INPUTLOG = 7,
    OSD_FILETYPE_STATE = 8,
    OSD_FILETYPE_ARTWORK = 9,
    OSD_FILETYPE_MEMCARD = 10,
    OSD_FILETYPE_SCREENSHOT = 11,
    OSD_FILETYPE_HISTORY = 12,
    OSD_FILETYPE_CHEAT = 13,
    OSD_FILETYPE_LANGUAGE = 14,
};

FakeFileHandle *osd_fopen(const char *gamename, const char *filename, int filetype, int write);
int osd_faccess(const char *filename, int filetype);
int osd_fread(FakeFileHandle *file, void *buffer, int length);
int osd_fwrite(FakeFileHandle *file, const void *buffer, int length);
int osd_fseek(FakeFileHandle *file, int offset, int whence);
int osd_fsize(FakeFileHandle *file);
unsigned osd_fcrc(FakeFileHandle *file);
void osd_fclose(FakeFileHandle *file);

// Prints the ROM-loading progress line; 1 while LCTRL and C are both held.
int osd_display_loading_rom_message(const char *name, int current, int total);
