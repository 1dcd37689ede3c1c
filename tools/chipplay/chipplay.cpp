// The chip table, the script reader, the player and the WAV writer of chipplay.
#include "chipplay/chipplay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/scheduling/cpuintrf.h"
#include "core/driver.h"
#include "core/state.h"
#include "core/scheduling/timer.h"
#include "base/options.h"
#include "osd/headless/null_platform.h"
#include "sound/mixer.h"

namespace {

std::vector<const ChipplayChip *> &table()
{
    // A function-local static is built on first use, so a chip file whose static initializer
    // registers its row before this file's own statics are set up still finds a working table.
    static std::vector<const ChipplayChip *> rows;
    return rows;
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole number in hex (0x prefix) or decimal.
bool parse_int(const std::string &word, long &value)
{
    if (word.empty())
        return false;
    // strtol sets errno only on failure, so an error left by an earlier call would otherwise make
    // a good number look out of range.
    errno = 0;
    char *end = nullptr;
    value = std::strtol(word.c_str(), &end, 0);
    // The end check refuses words with a tail: "0x1C" gives 28, while "12x" stops at the x and
    // fails.
    return errno == 0 && end && *end == 0;
}

bool parse_ms(const std::string &word, double &ms)
{
    if (word.empty())
        return false;
    char *end = nullptr;
    ms = std::strtod(word.c_str(), &end);
    // strtod also accepts "inf" and "nan"; a wait must be finite and not negative, as it is added
    // to the play's running time.
    return end && *end == 0 && std::isfinite(ms) && ms >= 0;
}

// The board the chip is played on: no processor, one sound entry, 60 frames
// a second. Static, as the machine record points at it while playing.
BoardSpec board;
GameDriver game;
// Where frame_end appends its samples; set only while chipplay_render has the machine up, and null
// again afterwards.
ChipplayOutput *collecting;

// The frame end: the sound system mixes the frame and hands it to the
// headless platform, from which it is copied to the output.
void frame_end(int32_t)
{
    const int n = mixer_samples_this_frame();
    sound_update();
    // Counts values, not sample frames: 735 stereo frames (44100 Hz at 60 frames a second) are
    // 1470 values. The limit keeps the copy inside the platform's buffer.
    const int values = std::min(n * collecting->channels, int(std::size(null_platform.audio_last)));
    collecting->samples.insert(collecting->samples.end(), null_platform.audio_last, null_platform.audio_last + values);
}

// Set by the one-shot timer in advance. It lives at file scope because a lambda passed as a plain
// function pointer cannot capture a local.
bool reached;

// Moves emulated time on by the given seconds, firing every timer due on the
// way (frame ends, the chip's own timers).
bool advance(double seconds, std::string &error)
{
    if (seconds <= 0)
        return true;
    reached = false;
    if (!timer_set(seconds, 0, [](int32_t) { reached = true; })) {
        error = "out of emulated timers";
        return false;
    }
    // With no processor to run, the slice the scheduler picks goes unused; the call is made for
    // the time it moves on and the timers it fires, until the one set above has fired.
    while (!reached) {
        if (timer_pool_exhausted()) {
            error = "out of emulated timers";
            return false;
        }
        int cpu, cycles;
        scheduler_pick_slice(&cpu, &cycles);
    }
    return true;
}

// The machine record set up for the play and put back afterwards.
class PlayMachine {
public:
    // Must run before sound_start, which works from the machine record filled here. The board and
    // game are rebuilt from empty values, so nothing of an earlier play carries over.
    PlayMachine(const ChipplayChip &chip, const BoardSound &entry, int rate)
    {
        null_platform_reset();
        board = BoardSpec{};
        board.frames_per_second = float(CHIPPLAY_FRAMES_PER_SECOND);
        board.cpu_slices_per_frame = 1;
        board.sound_attributes = chip.stereo ? SOUND_SUPPORTS_STEREO : 0;
        board.sound[0] = entry;
        game = GameDriver{};
        game.name = "chipplay";
        game.drv = &board;
        Machine->drv = &board;
        Machine->gamedrv = &game;
        Machine->sample_rate = rate;
        run_options.use_filter = 0;
        totalcpu = 0;
        state_save_reset();
        timer_init();
    }
    ~PlayMachine()
    {
        // The sound system stops first, while the driver pointers cleared below still lead to the
        // board.
        if (started)
            sound_stop();
        state_save_reset();
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
        Machine->sample_rate = 0;
        null_platform_reset();
    }
    PlayMachine(const PlayMachine &) = delete;
    PlayMachine &operator=(const PlayMachine &) = delete;

    bool started = false;
};

// Low byte first, as WAV needs, whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t> &b, unsigned v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t> &b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

}  // namespace

bool chipplay_register(const ChipplayChip &chip)
{
    // Only the address is kept, so a row must live as long as the program. The constant result
    // lets a static initializer make the call.
    table().push_back(&chip);
    return true;
}

std::vector<const ChipplayChip *> chipplay_chips()
{
    // Sorts a copy, because the order in which the chip files register is not fixed.
    std::vector<const ChipplayChip *> rows = table();
    std::sort(rows.begin(), rows.end(),
              [](const ChipplayChip *a, const ChipplayChip *b) { return lower(a->name) < lower(b->name); });
    return rows;
}

const ChipplayChip *chipplay_find(const std::string &name)
{
    for (const ChipplayChip *row : table())
        if (lower(row->name) == lower(name))
            return row;
    return nullptr;
}

bool chipplay_parse_script(const std::string &text, std::vector<ChipplayStep> &steps, std::string &error)
{
    steps.clear();
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // script text.
    for (int number = 1; std::getline(in, line); number++) {
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string kind, a, b, extra;
        // Words that are missing stay empty, which both number parsers refuse, so "w 0" fails on
        // its value; a fourth word lands in extra.
        words >> kind >> a >> b >> extra;
        if (kind.empty())
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        ChipplayStep step{};
        if (kind == "w") {
            long port, value;
            if (!parse_int(a, port) || !parse_int(b, value) || !extra.empty()) {
                error = where + "expected \"w PORT VALUE\"";
                return false;
            }
            // chipplay_render indexes the chip's port table with this number and narrows the value
            // to a byte without checking either again.
            if (port < 0 || port >= CHIPPLAY_MAX_PORTS || value < 0 || value > 0xFF) {
                error = where + "port or value out of range";
                return false;
            }
            step.port = int(port);
            step.value = int(value);
        } else if (kind == "t") {
            if (!parse_ms(a, step.ms) || !b.empty()) {
                error = where + "expected \"t MS\"";
                return false;
            }
            step.wait = true;
        } else {
            error = where + "unknown command \"" + kind + "\"";
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

double chipplay_script_ms(const std::vector<ChipplayStep> &steps)
{
    double ms = 0;
    for (const ChipplayStep &s : steps)
        if (s.wait)
            ms += s.ms;
    return ms;
}

bool chipplay_render(const ChipplayChip &chip, const ChipplaySetup &setup, const std::vector<ChipplayStep> &steps,
                     double seconds, ChipplayOutput &out, std::string &error)
{
    out = ChipplayOutput{};
    out.channels = chip.stereo ? 2 : 1;
    out.rate = setup.rate;
    if (setup.rate < 1000 || setup.rate > 192000) {
        error = "the rate must lie between 1000 and 192000 Hz";
        return false;
    }
    // Checked before build, so this return leaves nothing to release.
    for (const ChipplayStep &s : steps) {
        if (!s.wait && !chip.ports[s.port]) {
            error = std::string(chip.name) + " has no port " + std::to_string(s.port);
            return false;
        }
    }
    if (seconds < 0)
        seconds = chipplay_script_ms(steps) / 1000.0;

    ChipplaySetup chip_setup = setup;
    if (chip_setup.clock == 0)
        chip_setup.clock = chip.default_clock;
    BoardSound entry{};
    if (const char *why = chip.build(chip_setup, entry)) {
        error = why;
        return false;
    }
    bool ok = true;
    {
        // The inner scope makes the machine's destructor stop the sound system before release
        // below frees the sample memory that the chip plays from.
        PlayMachine machine(chip, entry, setup.rate);
        collecting = &out;
        // Set ahead of the call, so that sound_stop also runs after a start that failed partway.
        machine.started = true;
        if (sound_start() != 0) {
            error = std::string(chip.name) + " did not start";
            ok = false;
        } else {
            sound_reset();
            timer_pulse(1.0 / CHIPPLAY_FRAMES_PER_SECOND, 0, frame_end);
            double now = 0;
            for (const ChipplayStep &s : steps) {
                // Writes take no emulated time, and those placed at or after the end are dropped.
                // With the script's own length as the limit, that includes any write after the
                // last wait.
                if (!ok || now >= seconds)
                    break;
                if (s.wait) {
                    // The last wait is cut at the end: with 0.5 seconds asked for, a second "t
                    // 400" moves on by only 0.1.
                    const double step = std::min(s.ms / 1000.0, seconds - now);
                    ok = advance(step, error);
                    now += step;
                } else {
                    chip.ports[s.port](0, uint8_t(s.value));
                }
            }
            const size_t wanted = size_t(std::llround(seconds * setup.rate)) * size_t(out.channels);
            // Samples arrive a whole video frame at a time, so after the script up to a frame can
            // still be owing. Time runs on until there are enough, and the resize cuts the
            // surplus: 0.5 seconds of stereo at 44100 Hz is exactly 44100 values.
            while (ok && out.samples.size() < wanted)
                ok = advance(1.0 / CHIPPLAY_FRAMES_PER_SECOND, error);
            out.samples.resize(wanted);
        }
        collecting = nullptr;
    }
    if (chip.release)
        chip.release();
    return ok;
}

bool chipplay_play(const std::string &chip, const std::string &script, const ChipplaySetup &setup, double seconds,
                   ChipplayOutput &out, std::string &error)
{
    const ChipplayChip *row = chipplay_find(chip);
    if (!row) {
        error = "unknown chip " + chip;
        return false;
    }
    std::vector<ChipplayStep> steps;
    // A script that fails to parse never reaches the chip, and error keeps the parser's message.
    return chipplay_parse_script(script, steps, error) && chipplay_render(*row, setup, steps, seconds, out, error);
}

bool chipplay_write_wav(const std::string &path, const ChipplayOutput &out, std::string &error)
{
    const uint32_t data_bytes = uint32_t(out.samples.size() * 2);
    const unsigned channels = unsigned(out.channels);
    std::vector<uint8_t> b;
    b.reserve(44 + data_bytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 of the 44 header bytes. One second of stereo at 44100 Hz has
    // 176400 data bytes, so 176436 is stored here.
    put32(b, 36 + data_bytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, channels);
    put32(b, uint32_t(out.rate));
    put32(b, uint32_t(out.rate) * channels * 2);
    put16(b, channels * 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, data_bytes);
    for (int16_t s : out.samples)
        put16(b, uint16_t(s));

    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Closed even after a short write, and checked as well, since buffered data may only reach the
    // disk, and fail, at this point.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
