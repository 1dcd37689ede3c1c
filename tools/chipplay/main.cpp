// chipplay --chip NAME --script FILE --out FILE.wav [--clock HZ] [--rate HZ]
//          [--rom FILE] [--seconds S] [--bench]
// Plays a register script on one sound chip and writes the mixed output as a
// 16-bit WAV file; --bench renders 60 s with every channel busy and prints
// how many times faster than real time that ran.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "chipplay/chipplay.h"
#include "base/errorlog.h"

namespace {

// Turns the command line into a ChipplaySetup and a list of steps, has chipplay_render play them
// into memory, and writes the result if an output path was given. main checks the options and the
// chip before it opens a file, then reads the ROM, takes the script from the file or from the
// chip's own bench_script, parses it and renders. Errors with a message leave through fail, whose
// return value becomes the exit status.
void usage()
{
    std::fprintf(stderr,
                 "usage: chipplay --chip NAME --script FILE --out FILE.wav [--clock HZ] [--rate HZ] [--rom FILE]"
                 " [--seconds S]\n"
                 "       chipplay --chip NAME --bench [--clock HZ] [--rate HZ] [--rom FILE] [--out FILE.wav]\n"
                 "chips:");
    for (const ChipplayChip *row : chipplay_chips())
        std::fprintf(stderr, " %s", row->name);
    std::fprintf(stderr, "\n");
}

bool read_file(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool positive_int(const char *s, int &v)
{
    char *end = nullptr;
    // Base 0 takes 0x as hex and a leading 0 as octal, so 010 means 8. An empty string gives 0 and
    // fails the range test, trailing text fails on *end, and v keeps its old value on failure. The
    // upper limit also makes the cast to int fit.
    const long n = std::strtol(s, &end, 0);
    if (!end || *end || n <= 0 || n > 1000000000)
        return false;
    v = int(n);
    return true;
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "chipplay: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string chip_name, script_path, out_path, rom_path;
    // positive_int never yields 0, so a clock of 0 reaches the setup only when --clock was not
    // given.
    int clock = 0, rate = 44100;
    // Lies outside the range --seconds accepts, so a play without the option passes -1 to the
    // renderer.
    double seconds = -1;
    bool bench = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--bench") {
            bench = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!has_value) {
            // Reached by an option in last place that still needs a value; the flags are tested
            // earlier so that they may stand last.
            usage();
            return 1;
        } else if (arg == "--chip") {
            chip_name = argv[++i];
        } else if (arg == "--script") {
            script_path = argv[++i];
        } else if (arg == "--out") {
            out_path = argv[++i];
        } else if (arg == "--rom") {
            rom_path = argv[++i];
        } else if (arg == "--clock") {
            if (!positive_int(argv[++i], clock))
                return fail("bad --clock value");
        } else if (arg == "--rate") {
            if (!positive_int(argv[++i], rate))
                return fail("bad --rate value");
        } else if (arg == "--seconds") {
            char *end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            // Written as a negated range so that NaN, which strtod accepts and which fails both
            // comparisons, is refused too.
            if (!end || *end || !(seconds >= 0 && seconds <= 3600))
                return fail("bad --seconds value (0 to 3600)");
        } else {
            usage();
            return 1;
        }
    }
    const ChipplayChip *chip = chipplay_find(chip_name);
    if (!chip_name.empty() && !chip) {
        usage();
        return fail("unknown chip " + chip_name);
    }
    if (!chip || (!bench && (script_path.empty() || out_path.empty()))) {
        usage();
        return 1;
    }

    // The chips' log lines (start failures, odd register writes) go to stderr.
    errorlog = stderr;

    ChipplaySetup setup;
    setup.clock = clock;
    setup.rate = rate;
    if (!rom_path.empty()) {
        std::string bytes;
        if (!read_file(rom_path, bytes))
            return fail("cannot read " + rom_path);
        setup.rom.assign(bytes.begin(), bytes.end());
    }

    std::string script, error;
    if (bench) {
        script = chip->bench_script ? chip->bench_script : "";
        // Replaces a --seconds value given along with --bench.
        seconds = 60;
    } else if (!read_file(script_path, script)) {
        return fail("cannot read " + script_path);
    }
    std::vector<ChipplayStep> steps;
    if (!chipplay_parse_script(script, steps, error))
        return fail((bench ? std::string("bench script") : script_path) + ": " + error);

    ChipplayOutput out;
    // Only the render is timed; reading, parsing and the WAV file stay out of the figure.
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = chipplay_render(*chip, setup, steps, seconds, out, error);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Cleared before ok is tested, so that a failed render leaves it null too.
    errorlog = nullptr;
    if (!ok)
        return fail(error);
    // 60 s rendered in 0.5 s prints realtime=120.0.
    if (bench)
        std::printf("realtime=%.1f\n", elapsed > 0 ? seconds / elapsed : 0.0);
    if (!out_path.empty() && !chipplay_write_wav(out_path, out, error))
        return fail(error);
    return 0;
}
