// The program's start-up sequence and its signal handler, and the choice of
// the game from the command line or a recording's header.
#include "frontend/startup.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>
#include <utility>

#include "core/scheduling/cpuintrf.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/lifecycle.h"
#include "frontend/config.h"
#include "frontend/config_file.h"
#include "frontend/frontend.h"
#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/options.h"
#include "base/termination.h"
#include "frontend/standins.h"
#include "base/ticker.h"
#include "osd/osdepend.h"

StartupPlatform startup_platform;

// ---- the game choice ----------------------------------------------------------------------

int fuzzy_name_distance(const char *name, const char *description)
{
    // Only the 26 letters match across case; other characters must be equal.
    const auto match = [](char a, char b) {
        if (a == b)
            return true;
        if (a >= 'a' && a <= 'z')
            return b == a - 'a' + 'A';
        if (b >= 'a' && b <= 'z')
            return a == b - 'a' + 'A';
        return false;
    };
    int distance = 0;
    bool last = true;
    for (; *description && *name; description++) {
        const bool matched = match(*description, *name);
        if (matched)
            name++;
        if (matched != last) {
            last = matched;
            if (!matched)
                distance++;
        }
    }
    distance += int(std::strlen(name));
    return distance;
}

GameArgument split_game_argument(const char *argument)
{
    GameArgument g;
    const std::string a = argument ? argument : "";
    const size_t sep = a.find_last_of("\\/");
    if (sep != std::string::npos) {
        g.path = a.substr(0, sep);
        g.name = a.substr(sep + 1);
    } else {
        g.name = a;
    }
    const size_t dot = g.name.find('.');
    if (dot != std::string::npos)
        g.name.erase(dot);
    if (g.path.size() > 255)
        g.path.resize(255);
    if (g.name.size() > 255)
        g.name.resize(255);
    return g;
}

const GameDriver *const *startup_known_records = nullptr;

int choose_game(const char *name, bool *fuzzy)
{
    *fuzzy = false;
    for (int i = 0; drivers[i]; i++)
        if (strcasecmp(drivers[i]->name, name) == 0)
            return i;
    // A record that exists but is not listed is named on purpose: no command
    // selects it, and no other game is run in its place.
    for (int i = 0; startup_known_records && startup_known_records[i]; i++)
        for (const GameDriver *g = startup_known_records[i]; g; g = g->clone_of)
            if (g->name && *g->name && strcasecmp(g->name, name) == 0)
                return -1;
    int best = 9999, chosen = -1;
    for (int i = 0; drivers[i]; i++) {
        const GameDriver *g = drivers[i];
        const int d = fuzzy_name_distance(name, g->description);
        // On a tie a working clone of a listed game wins over the earlier choice.
        const bool working_clone = gamedrv_is_listed(g->clone_of) && !(g->flags & GAMEFLAG_NOT_WORKING);
        if (d < best || (d == best && working_clone)) {
            best = d;
            chosen = i;
        }
    }
    *fuzzy = chosen >= 0;
    return chosen;
}

int game_of_recording_header(const unsigned char header[32])
{
    char name[33];
    std::memcpy(name, header, 32);
    name[32] = 0;
    for (int i = 0; drivers[i]; i++)
        if (std::strcmp(drivers[i]->name, name) == 0)
            return i;
    return -1;
}

// ---- signals ----------------------------------------------------------------------------------

namespace {

// From just before the run until its saves are done, the signals that ask the
// program to end wait for a safe point (a frame's end, a screen waiting for
// the user), where the run ends as the user's quit ends it.
volatile std::sig_atomic_t session_open;
// The interrupt's CPU dump, printed at the safe point while the CPUs exist;
// never after the machine has stopped, when their memory is gone.
bool cpu_dump_printed;

bool ending_signal(int sig) { return sig == SIGINT || sig == SIGTERM || sig == SIGQUIT || sig == SIGHUP; }

void clear_text_screen()
{
    if (isatty(STDOUT_FILENO))
        std::fputs("\033[2J\033[H", stdout);
}

// The clean-up of a signal after the run's saves, then its default action.
[[noreturn]] void end_by_signal(int sig)
{
    errorlog_flush();
    osd_exit();
    // Stopping the library writes kizo.cfg.
    config_system_stop();
    // The screen is cleared before a dump, never after it.
    if (!cpu_dump_printed)
        clear_text_screen();
    std::fflush(stdout);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}

// During the run an ending signal is noted and acted on at the next safe
// point, where the standard library may be used. A second one while the first
// waits or the saves are made, any that arrives outside the run, and the
// faults of the program itself take only async-signal-safe steps before the
// default action ends the process, without saves.
void signal_handler(int sig)
{
    // A hang-up (the terminal closed) ends the program as termination does.
    if (sig == SIGHUP)
        sig = SIGTERM;
    if (ending_signal(sig) && session_open && termination_request(sig) == 0)
        return;
    if (isatty(STDOUT_FILENO)) {
        static const char clear[] = "\033[2J\033[H";
        [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, clear, sizeof clear - 1);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void startup_install_signals()
{
    struct sigaction action {};
    action.sa_handler = signal_handler;
    // The ending signals are held while the handler runs, so that two of them
    // never race for the pending request; interrupted system calls resume.
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGQUIT, SIGHUP})
        sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESTART;
    // The kill signal cannot be caught on this platform.
    for (int sig : {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM, SIGINT, SIGQUIT, SIGHUP})
        sigaction(sig, &action, nullptr);
    // A write past a file-size limit then fails with EFBIG, as on a full
    // disk: the save keeps the old file and says so, where the signal's
    // default action would end the program in the middle of its saves.
    std::signal(SIGXFSZ, SIG_IGN);
}

int startup_check_signals()
{
    const int sig = termination_pending();
    if (!sig)
        return 0;
    if (sig == SIGINT && !cpu_dump_printed) {
        clear_text_screen();
        cpu_dump_states();
        cpu_dump_printed = true;
    }
    return 1;
}

// ---- the start-up sequence ----------------------------------------------------------------------

namespace {

// The file a recording's name stands for, as the console names it.
std::string recording_path(const char *name)
{
    std::string dir = inpdir ? inpdir : ".";
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + name + ".inp";
}

// Opens the recording named by -playback and reads its header; a header that
// names a game of the list chooses it. One that cannot be opened is told (the
// user asked for it by name), and the game runs without it.
int open_playback(const char *name)
{
    errno = 0;
    run_options.playback = osd_fopen(name, nullptr, OSD_FILETYPE_INPUTLOG, 0);
    if (!run_options.playback) {
        const int error = errno ? errno : ENOENT;
        std::printf("Cannot play back %s: %s\n", recording_path(name).c_str(), std::strerror(error));
        std::fflush(stdout);
        return -1;
    }
    unsigned char header[32] = {};
    const int got = osd_fread(run_options.playback, header, 32);
    if (got < 1 || !std::isalnum(header[0])) {
        // No header: all of it is input data.
        osd_fseek(run_options.playback, 0, 0);
        return -1;
    }
    const int game = game_of_recording_header(header);
    if (game < 0)
        return -1;
    std::printf("Playing back previously recorded game %s (%s) [press return]\n", drivers[game]->name,
                drivers[game]->description);
    std::fflush(stdout);
    // Nobody can press return when standard input is not a terminal.
    if (isatty(STDIN_FILENO)) {
        int c;
        while ((c = std::getchar()) != '\n' && c != EOF) {
        }
    }
    return game;
}

// The name of the last "-record" that has one, or null.
const char *record_name(int argc, char **argv)
{
    const char *name = nullptr;
    for (int i = 1; i < argc; i++)
        if (strcasecmp(argv[i], "-record") == 0 && i + 1 < argc)
            name = argv[++i];
    return name;
}

// The recording the run is to make: the last "-record" (so that an earlier
// one leaves neither an open handle nor an empty file behind) and its game.
const char *record_request;
int record_game = -1;

}  // namespace

FakeFileHandle *startup_open_record()
{
    if (!record_request || record_game < 0)
        return nullptr;
    errno = 0;
    FakeFileHandle *f = osd_fopen(record_request, nullptr, OSD_FILETYPE_INPUTLOG, 1);
    if (!f) {
        // The user asked for the recording by name: the run goes on without
        // it, and the console says why.
        const int error = errno ? errno : ENOENT;
        std::printf("Cannot record to %s: %s\n", recording_path(record_request).c_str(), std::strerror(error));
        std::fflush(stdout);
        return nullptr;
    }
    unsigned char header[32] = {};
    std::snprintf(reinterpret_cast<char *>(header), sizeof header, "%s", drivers[record_game]->name);
    // A recording that cannot be written stays open, unwritten, to the
    // run's end: high scores stay off as while it records.
    inputport_record_start(f, recording_path(record_request).c_str(), header, sizeof header);
    return f;
}

int kizo_start(int argc, char **argv)
{
    run_options = RunOptions{};
    ignore_config = 0;
    errorlog_close();
    int game = -1;

    const char *playback = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcasecmp(argv[i], "-ignorecfg") == 0) {
            ignore_config = 1;
        } else if (strcasecmp(argv[i], "-log") == 0) {
            // One that cannot be opened is told; the run goes on without it.
            if (errorlog_open() != 0) {
                std::printf("Cannot write the error log error.log: %s\n", std::strerror(errno));
                std::fflush(stdout);
            }
        } else if (strcasecmp(argv[i], "-playback") == 0 && i + 1 < argc) {
            playback = argv[++i];
        }
    }

    // Recording over the recording being played back would destroy it. Names
    // match in any case, as the file layer finds files.
    const char *record = record_name(argc, argv);
    if (playback && record && strcasecmp(playback, record) == 0) {
        std::printf("Cannot record to \"%s\" while playing it back\n", record);
        return 1;
    }

    config_system_start(startup_platform.want_display);
    startup_install_signals();
    // Selected with -ignorecfg too: the option readers then leave it alone.
    config_select_file("kizo.cfg");

    const int command = frontend_command(argc, argv);
    if (command != 1234)
        return command;

    if (startup_platform.audio_library_start && startup_platform.audio_library_start()) {
        std::printf("Unable to initialize SEAL\n");
        return 1;
    }
    init_ticker();
    get_inp_dir();

    if (playback)
        game = open_playback(playback);

    // An option's value is never the game.
    const char *argument = frontend_game_argument(argc, argv);
    GameArgument split;
    if (game < 0) {
        split = split_game_argument(argument);
        bool fuzzy = false;
        game = split.name.empty() ? -1 : choose_game(split.name.c_str(), &fuzzy);
        if (fuzzy)
            std::printf("fuzzy name compare, running %s\n", drivers[game]->name);
        if (game < 0) {
            std::printf("Game \"%s\" not supported\n", argument ? argument : "");
            return 1;
        }
    } else if (argument) {
        // The game on the command line that the recording's header names
        // keeps the way it was given, so that the command line that recorded
        // plays back: its folder stays the ROM path.
        GameArgument given = split_game_argument(argument);
        if (strcasecmp(given.name.c_str(), drivers[game]->name) == 0)
            split = std::move(given);
    }

    read_options(argc, argv, game, split.path.c_str());
    if (cfg_soundcard == 0) {
        Machine->sample_rate = 0;
        run_options.samplerate = 0;
    }
    termination_clear();
    cpu_dump_printed = false;
    session_open = 1;
    // Opened by the run once the game has started.
    record_request = record;
    record_game = game;

    const int result = run_game(game);

    if (run_options.playback)
        osd_fclose(run_options.playback);
    if (run_options.record)
        inputport_record_close(run_options.record);
    record_request = nullptr;
    record_game = -1;
    if (run_options.language_file)
        osd_fclose(run_options.language_file);
    run_options.playback = run_options.record = run_options.language_file = nullptr;
    // A signal that asked the program to end ends it now, its saves made.
    if (const int sig = termination_pending())
        end_by_signal(sig);
    session_open = 0;
    errorlog_close();
    return result;
}
