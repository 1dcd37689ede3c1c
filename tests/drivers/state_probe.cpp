// One run of a board in a process of its own, for the tests that load a save
// state in a new process as a user's next session does: the machine is
// built, a state file loaded before the first frame when asked, frames run,
// and what the run shows written to files. The run is this program's one
// test, its steps read from the environment:
//   KIZO_PROBE_SET      cps1demo, cps1qdem, cps2demo, cps2busy, neobusy (the kit's sets), or
//                       cps1latches, qsoundbank (programs that set the board's latches and read them)
//   KIZO_PROBE_FRAMES   frames to run
//   KIZO_PROBE_LOAD     a state file (plain or gzipped) loaded before the first frame
//   KIZO_PROBE_RESAVE   the state saved at once after that load, into this file
//   KIZO_PROBE_SAVE_AT  "N:file": the state saved after frame N
//   KIZO_PROBE_PICTURE  the last frame drawn (the latches' sets: the bytes their programs read)
//   KIZO_PROBE_AUDIO    every frame's mixed samples
//   KIZO_PROBE_MESSAGES the messages shown over the game, one a line
//   KIZO_PROBE_LAYOUT   the registry's entries, one a line: offset, bytes, module, instance, name
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "cps1_rig.h"
#include "cps1_run.h"
#include "kit/cps1_demo_games.h"
#include "kit/cps2_demo_games.h"
#include "kit/neogeo_busy_games.h"
#include "neogeo/neogeo_machine.h"
#include "support/capture.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

namespace {

std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

void write_file(const std::string &path, const void *data, size_t bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(static_cast<const char *>(data), std::streamsize(bytes));
    ASSERT_TRUE(f.good()) << "cannot write " << path;
}

std::vector<uint8_t> read_file(const std::string &path)
{
    std::vector<uint8_t> bytes;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    uint8_t chunk[16384];
    for (int n; (n = gzread(f, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    gzclose(f);
    return bytes;
}

// The board as the probe drives it.
struct ProbeBoard {
    std::function<void(int)> run_frames;
    std::function<std::vector<uint8_t>()> picture;
    std::function<std::vector<int16_t>()> audio;
    // Forgets what the programs read so far, so that what is read after the
    // load shows the loaded machine (nothing for the kit's sets).
    std::function<void()> clear_reads = [] {};
};

// The Neo-Geo run's sound, frame by frame as the mixer hands it over.
std::vector<int16_t> neogeo_audio;

int neogeo_frame_with_sound()
{
    sound_update();
    const int channels = null_platform.audio_stereo ? 2 : 1;
    neogeo_audio.insert(neogeo_audio.end(), null_platform.audio_last,
                        null_platform.audio_last + channels * null_platform.audio_request);
    return 0;
}

// The latches' sets: a sound program that selects bank 1 once and then
// copies what it reads into its RAM over and over (bank 0 starts with 0xb0,
// bank 1 with 0xb1), and a 68000 that waits or (cps1_latches.s) sets the
// fade byte and dial 0's latch and then copies what the dial moved.
struct LatchSet {
    const BoardSpec *board;
    uint32_t region_length;
    const char *m68000_program;  // null: the 68000 waits
    const char *z80_program;
    std::vector<offs_t> z80_reads;     // where the sound program stores what it reads
    std::vector<offs_t> m68000_reads;  // and the 68000 (bytes)
};

void probe(const ProbeBoard &board)
{
    MemStateFile state;
    UiMessageRecorder shown;
    if (const std::string load = env("KIZO_PROBE_LOAD"); !load.empty()) {
        state.data = read_file(load);
        ASSERT_FALSE(state.data.empty()) << "cannot read " << load;
        state_save_handle_loadsave(2, 'a');
        if (const std::string resave = env("KIZO_PROBE_RESAVE"); !resave.empty()) {
            state.data.clear();
            state_save_handle_loadsave(1, 'a');
            ASSERT_NO_FATAL_FAILURE(write_file(resave, state.data.data(), state.data.size()));
        }
    }
    board.clear_reads();
    int frames = std::atoi(env("KIZO_PROBE_FRAMES").c_str());
    if (const std::string save_at = env("KIZO_PROBE_SAVE_AT"); !save_at.empty()) {
        const size_t colon = save_at.find(':');
        ASSERT_NE(colon, std::string::npos) << "KIZO_PROBE_SAVE_AT is N:file";
        const int at = std::atoi(save_at.substr(0, colon).c_str());
        ASSERT_LE(at, frames);
        board.run_frames(at);
        frames -= at;
        state.data.clear();
        state_save_handle_loadsave(1, 'a');
        ASSERT_NO_FATAL_FAILURE(write_file(save_at.substr(colon + 1), state.data.data(), state.data.size()));
    }
    board.run_frames(frames);
    if (const std::string path = env("KIZO_PROBE_PICTURE"); !path.empty()) {
        const std::vector<uint8_t> picture = board.picture();
        ASSERT_NO_FATAL_FAILURE(write_file(path, picture.data(), picture.size()));
    }
    if (const std::string path = env("KIZO_PROBE_AUDIO"); !path.empty()) {
        const std::vector<int16_t> audio = board.audio();
        ASSERT_NO_FATAL_FAILURE(write_file(path, audio.data(), audio.size() * sizeof(int16_t)));
    }
    if (const std::string path = env("KIZO_PROBE_LAYOUT"); !path.empty()) {
        std::string text;
        for (const StateRegistryEntry &e : state_registry_entries())
            text += std::to_string(e.offset) + "\t" + std::to_string(e.bytes()) + "\t" + e.module + "\t" +
                    std::to_string(e.instance) + "\t" + e.name + "\n";
        ASSERT_NO_FATAL_FAILURE(write_file(path, text.data(), text.size()));
    }
    if (const std::string path = env("KIZO_PROBE_MESSAGES"); !path.empty()) {
        std::string text;
        for (const std::string &m : shown.messages())
            text += m + "\n";
        ASSERT_NO_FATAL_FAILURE(write_file(path, text.data(), text.size()));
    }
}

Cps1Run *cps_run;

void probe_cps(const GameDriver &game)
{
    Cps1Run run(game, 44100);
    state_save_connect();  // the processors' state goes to the registry, as a run wires it
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    cps_run = &run;
    const ProbeBoard board{[](int n) { ASSERT_TRUE(cps_run->run_frames(n)); }, [] { return cps_run->picture(); },
                           [] { return cps_run->audio; }};
    probe(board);
    cps_run = nullptr;
}

void probe_neogeo()
{
    NeoGeoMachine m(driver_neobusy, KIZO_KIT_ROMS, 44100);
    m.depth = 32;  // the raster board's direct colours
    ASSERT_TRUE(m.start());
    scheduler_services.frame_update = neogeo_frame_with_sound;
    const ProbeBoard board{NeoGeoMachine::run_frames, neogeo_test::plain_picture, [] { return neogeo_audio; }};
    probe(board);
}

Cps1Rig *latch_rig;
const LatchSet *latch_set;

uint8_t *z80_ram(offs_t a) { return memory_find_base(1, a); }
uint8_t *m68000_ram(offs_t a) { return memory_find_base(0, a & ~1u) + ((a & 1) ^ 1); }

void probe_latches(const LatchSet &set)
{
    Cps1Rig rig(*set.board, set.region_length, 44100);
    if (set.m68000_program) {
        rig.load_68000(board_program(set.m68000_program));
    } else {
        rig.load_68000({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00});  // stack 0x1000000, start 0x400
        memory_region(REGION_CPU1)[0x400] = 0xfe;  // bra.s to itself, in host-order words
        memory_region(REGION_CPU1)[0x401] = 0x60;
    }
    rig.load_z80(board_program(set.z80_program));
    rig.z80_rom()[0x10000] = 0xb0;
    rig.z80_rom()[0x14000] = 0xb1;
    input_port_value[5] = 0x1234;  // dial 0
    state_save_connect();
    ASSERT_NO_FATAL_FAILURE(rig.build(init_cps1));
    latch_rig = &rig;
    latch_set = &set;
    const ProbeBoard board{[](int n) { latch_rig->run_frames(n); },
                           [] {
                               std::vector<uint8_t> reads;
                               for (offs_t a : latch_set->z80_reads)
                                   reads.push_back(*z80_ram(a));
                               for (offs_t a : latch_set->m68000_reads)
                                   reads.push_back(*m68000_ram(a));
                               return reads;
                           },
                           [] { return std::vector<int16_t>{}; },
                           [] {
                               for (offs_t a : latch_set->z80_reads)
                                   *z80_ram(a) = 0;
                               for (offs_t a : latch_set->m68000_reads)
                                   *m68000_ram(a) = 0;
                           }};
    probe(board);
    latch_rig = nullptr;
}

TEST(StateProbe, Run)
{
    const std::string set = env("KIZO_PROBE_SET");
    if (set == "cps1demo")
        probe_cps(driver_cps1demo);
    else if (set == "cps1qdem")
        probe_cps(driver_cps1qdem);
    else if (set == "cps2demo")
        probe_cps(driver_cps2demo);
    else if (set == "cps2busy")
        probe_cps(driver_cps2busy);
    else if (set == "neobusy")
        probe_neogeo();
    else if (set == "cps1latches")
        probe_latches({&machine_driver_cps1, 0x18000, "cps1_latches.68k", "cps1_latches.z80", {0xd010, 0xd011},
                       {0xff0001, 0xff0003}});
    else if (set == "qsoundbank")
        probe_latches({&machine_driver_qsound, 0x28000, nullptr, "qsound_bank_keep.z80", {0xc010}, {}});
    else
        FAIL() << "KIZO_PROBE_SET names no set: \"" << set << "\"";
}

}  // namespace
