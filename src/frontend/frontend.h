// The front end's commands: game lists in several forms, checks of the game
// list's data, ROM set verification and the identification of ROM files by
// their CRC-32, answered on the console before any game runs.
#pragma once

// Runs the command the command line gives and returns the process exit
// status, or 1234 when it gives none and a game is to be run. Rewrites a
// leading '/' of an argument that is no path into '-', in place.
int frontend_command(int argc, char **argv);

// The game argument: the first argument from index 1 on that is neither an
// option nor an option's value; null when there is none.
const char *frontend_game_argument(int argc, char **argv);

// 0 when the name matches the pattern of up to 8 characters with '*' and '?'.
int wildcard_compare(const char *pattern, const char *name);

// ---- identification -------------------------------------------------------------------
// 0 none yet, 1 every file known, 2 no file known, 3 partly known.
extern int ident_status;
// Set for "-isknown": no per-file lines.
extern int ident_quiet;

void identify_rom(const char *path, unsigned crc, int length);
void identify_file(const char *path);
// A file, every member of a ".zip" archive, or (with enter_dirs) every entry
// of a directory.
void romident(const char *path, int enter_dirs);
void identify_zip_members(const char *path);
void identify_directory(const char *path);
