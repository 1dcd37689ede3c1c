// The program's start-up: the command line turned into one chosen game and a
// filled options record, the run, and the clean-up; the signal handler; the
// game choice with its fuzzy comparison of a typed name with descriptions.
#pragma once
#include <string>

struct FakeFileHandle;
struct GameDriver;

// ---- the start-up sequence --------------------------------------------------------------
// What the program's main runs once it has wired the floors together: the
// process exit status.
int kizo_start(int argc, char **argv);

// The recording that "-record" asks for, opened and with its header written,
// or null; the run calls it once the game has started (the machine's
// open_record), so that a start that fails leaves an older recording as it was.
FakeFileHandle *startup_open_record();

// What the start-up asks of the platform layer beyond the osd_ calls.
struct StartupPlatform {
    int want_display;              // the library's system driver: 1 autodetect, 0 the null driver
    int (*audio_library_start)();  // 0 on success, else "Unable to initialize SEAL"
};
extern StartupPlatform startup_platform;

// ---- the game choice --------------------------------------------------------------------
// The distance of a typed name from a description: 0 when the name is found
// in it letter by letter with no gap, one more for every run of skipped
// description characters and for every name character left over.
int fuzzy_name_distance(const char *name, const char *description);

// The game argument split into its directory part and the name, cut at the
// first '.'; '\' and '/' both separate. Each part at most 255 characters.
struct GameArgument {
    std::string path;
    std::string name;
};
GameArgument split_game_argument(const char *argument);

// Every record the program has, listed or not, ended by a null pointer; set by
// the composition root (null: only the listed games are known).
extern const GameDriver *const *startup_known_records;

// The index in drivers of the game a name chooses: an exact short name
// without regard to case, else, unless the name is the short name of a record
// that is not listed (or of a parent up its chain), the best fuzzy match
// (*fuzzy set); -1: none.
int choose_game(const char *name, bool *fuzzy);

// The index of the game whose short name the recording header holds, -1 when none.
int game_of_recording_header(const unsigned char header[32]);

// ---- signals -----------------------------------------------------------------------------
// Installs the handler for the signals the platform lets it catch.
void startup_install_signals();
// Called at the end of every frame and by the start-up screens while they
// wait: 1 when a signal asked the program to end, so that the run ends here
// as the user's quit ends it (the interrupt signal prints the CPU states
// first, while the machine exists); the process then ends by that signal
// once the saves are made.
int startup_check_signals();
