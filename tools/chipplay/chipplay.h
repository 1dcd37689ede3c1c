// chipplay: plays a register script on one sound chip through its real
// interface, stream and mixer, with emulated time moved on by the scheduler's
// timers (no processor), and gives the mixed output as 16-bit samples.
//
// Each chip adds one file chip_<name>.cpp that fills a ChipplayChip row and
// registers it with CHIPPLAY_REGISTER; nothing else needs to change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "sound/sndintrf.h"

inline constexpr int CHIPPLAY_MAX_PORTS = 8;
inline constexpr int CHIPPLAY_FRAMES_PER_SECOND = 60;

// What the command line gives a chip row to build its record from.
struct ChipplaySetup {
    int clock = 0;                  // --clock; 0 gives the row's default clock
    int rate = 44100;               // --rate: the mixer's output rate
    std::vector<uint8_t> rom;       // --rom file contents; empty without one
};

struct ChipplayChip {
    const char *name;               // --chip NAME, matched without regard to case
    int default_clock;              // Hz
    bool stereo;                    // mixed and written as two channels
    // Fills the board's sound entry (type and a record the chip file keeps)
    // from the setup; null on success, else a message saying what is wrong.
    const char *(*build)(const ChipplaySetup &setup, BoardSound &entry);
    // After the sound system stopped: frees what build set up (may be null).
    void (*release)();
    // The handler a script's "w PORT VALUE" calls, by port number, with
    // offset 0; null where the chip has no such port.
    write8_handler ports[CHIPPLAY_MAX_PORTS];
    // A script that keeps every channel of the chip busy, for --bench.
    const char *bench_script;
};

// Adds a row; the table is filled before main runs.
bool chipplay_register(const ChipplayChip &chip);
#define CHIPPLAY_REGISTER(row) \
    namespace { [[maybe_unused]] const bool chipplay_registered_ = chipplay_register(row); }

// The registered rows, in name order.
std::vector<const ChipplayChip *> chipplay_chips();
// The row named so (without regard to case), or null.
const ChipplayChip *chipplay_find(const std::string &name);

// One script line: a write to a port or a wait in emulated time.
struct ChipplayStep {
    bool wait;                      // "t MS" when true, else "w PORT VALUE"
    int port;
    int value;
    double ms;
};

// Reads a script: "w PORT VALUE" (hex with 0x or decimal), "t MS", "#"
// comments and empty lines. False with a message naming the line on error.
bool chipplay_parse_script(const std::string &text, std::vector<ChipplayStep> &steps, std::string &error);
// Emulated milliseconds the script's waits add up to.
double chipplay_script_ms(const std::vector<ChipplayStep> &steps);

// The mixed output: interleaved left, right for a stereo chip.
struct ChipplayOutput {
    int channels = 1;
    int rate = 0;
    std::vector<int16_t> samples;
    int frames() const { return channels ? int(samples.size()) / channels : 0; }
};

// Runs the script on the chip and then on for the rest of the time given
// (seconds below 0: the script's own length); the output holds exactly
// seconds x rate sample frames. False with a message when the chip does not
// start, a port does not exist or a value does not fit.
bool chipplay_render(const ChipplayChip &chip, const ChipplaySetup &setup, const std::vector<ChipplayStep> &steps,
                     double seconds, ChipplayOutput &out, std::string &error);

// chipplay_render of the named chip and a script text, for tests and tools.
bool chipplay_play(const std::string &chip, const std::string &script, const ChipplaySetup &setup, double seconds,
                   ChipplayOutput &out, std::string &error);

// A 16-bit PCM WAV file of the output.
bool chipplay_write_wav(const std::string &path, const ChipplayOutput &out, std::string &error);
