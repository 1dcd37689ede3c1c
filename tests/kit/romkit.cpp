// romkit: lays the CPS1 demo's assembled programs and its home-made graphics
// and samples out into ROM files by the board's loading rules, writes them as
// a folder set and as two zip sets (stored and deflated), and writes a header
// of the files' CRC-32s for the records that name them. A second pair of
// programs makes the QSound board's set "cps1qdem" (folder only), a third the
// CPS2 board's set "cps2demo" (folder only), whose program file holds the
// code scrambled and whose opcode file holds the words that undo it. The
// busiest-scene programs of both boards make "cps1busy" and "cps2busy"
// (folders only) with their own graphics and the demos' sound programs.
//   romkit <rom folder> <crc header> <68000 program> <z80 program> <qsound 68000> <qsound z80>
//          <cps2 68000> <cps2 z80> <cps1 busy 68000> <cps2 busy 68000>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "base/zip_builder.h"
#include "kit/busy_scene_layout.h"
#include "kit/cps1_demo_layout.h"
#include "kit/cps2_demo_layout.h"
#include "kit/kit_files.h"
#include "kit/rom_layout.h"
#include "sound/adpcm_fixture.h"

namespace fs = std::filesystem;
using romkit::Bytes;
using romkit::read_file;

namespace {

// 8 x 8 glyphs of the demo's scroll1 text, one byte per row, bit 7 leftmost.
constexpr uint8_t glyphs[4][8] = {
    {0x82, 0x84, 0x88, 0xf0, 0x88, 0x84, 0x82, 0x00},  // K
    {0x7c, 0x10, 0x10, 0x10, 0x10, 0x10, 0x7c, 0x00},  // I
    {0xfe, 0x04, 0x08, 0x10, 0x20, 0x40, 0xfe, 0x00},  // Z
    {0x7c, 0x82, 0x82, 0x82, 0x82, 0x82, 0x7c, 0x00},  // O
};

// REGION_GFX1 in drawing form: every pen 15 (transparent) but the bar
// elements, the glyphs and the ball.
Bytes demo_graphics()
{
    Bytes packed(CPS1DEMO_GFX_BYTES, 0xff);
    for (int bar = 0; bar < 8; bar++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                romkit::cps_paint(packed, 1, CPS1DEMO_BAR_ELEMENT + uint32_t(bar), x, y, bar);
    for (int g = 0; g < 4; g++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if (glyphs[g][y] & (0x80 >> x))
                    romkit::cps_paint(packed, 0, CPS1DEMO_GLYPH_ELEMENT + uint32_t(g), x, y, 1);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const int d = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
            if (d < 120)
                romkit::cps_paint(packed, 1, CPS1DEMO_BALL_ELEMENT, x, y, d < 40 ? 2 : 3);
        }
    return packed;
}

// The busiest scenes' REGION_GFX1 in drawing form: for each kind 16
// elements that differ by pen: scroll3 opaque diagonal blocks, scroll2 rings
// around a hole, scroll1 checks with holes, sprites round blobs; pen 15
// (transparent) elsewhere.
Bytes busy_graphics()
{
    Bytes packed(BUSY_GFX_BYTES, 0xff);
    for (int k = 0; k < BUSY_ELEMENTS; k++) {
        const uint32_t e = uint32_t(k);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                romkit::cps_paint(packed, 2, BUSY_SCROLL3_ELEMENT + e, x, y, (x / 8 + y / 8 + k) % 15);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                const int d = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
                if (d > 60 && d < 200)
                    romkit::cps_paint(packed, 1, BUSY_SCROLL2_ELEMENT + e, x, y, (k + d / 40) % 15);
                if (d < 180)
                    romkit::cps_paint(packed, 1, BUSY_SPRITE_ELEMENT + e, x, y, (k + d / 30) % 15);
            }
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if ((x ^ y ^ k) & 2)
                    romkit::cps_paint(packed, 0, BUSY_SCROLL1_ELEMENT + e, x, y, (k + x) % 15);
    }
    return packed;
}

// The OKIM6295 sample ROM: phrase 1, a sine tone at the board's sample rate.
Bytes demo_samples()
{
    adpcm_fixture::PhraseRom rom;
    rom.add(1, adpcm_fixture::encode(adpcm_fixture::sine(CPS1DEMO_OKI_TONE_HZ, 7576, 7576 / 2, 1500)));
    return romkit::slice(rom.bytes, 0, CPS1DEMO_SOUND_BYTES);
}

// The CPS2 set's program and opcode images, big-endian: the program file is
// the program with its code words scrambled, the opcode file holds the keys
// there and zero elsewhere, so that only both combined by exclusive or run.
std::pair<Bytes, Bytes> cps2_program_images(const Bytes &program)
{
    Bytes data = romkit::slice(program, 0, CPS2DEMO_PROGRAM_BYTES);
    Bytes opcodes(CPS2DEMO_PROGRAM_BYTES, 0);
    for (uint32_t a = CPS2DEMO_CODE_BEGIN; a < CPS2DEMO_CODE_END; a += 2) {
        const uint16_t key = cps2demo_key(a);
        opcodes[a] = uint8_t(key >> 8);
        opcodes[a + 1] = uint8_t(key);
        data[a] ^= opcodes[a];
        data[a + 1] ^= opcodes[a + 1];
    }
    return {data, opcodes};
}

// The QSound sample ROM: one sine cycle at its start.
Bytes cps2_samples()
{
    Bytes rom(CPS2DEMO_SOUND_BYTES, 0);
    for (int i = 0; i < CPS2DEMO_WAVE_BYTES; i++)
        rom[size_t(i)] = uint8_t(int8_t(std::lround(100.0 * std::sin(2 * std::numbers::pi * i / CPS2DEMO_WAVE_BYTES))));
    return rom;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 11) {
        std::fprintf(stderr, "usage: romkit <rom folder> <crc header> <68000 program> <z80 program> "
                             "<qsound 68000> <qsound z80> <cps2 68000> <cps2 z80> <cps1 busy 68000> "
                             "<cps2 busy 68000>\n");
        return 2;
    }
    const Bytes program = read_file(argv[3]), sound = read_file(argv[4]);
    const Bytes qprogram = read_file(argv[5]), qsound = read_file(argv[6]);
    const Bytes program2 = read_file(argv[7]), sound2 = read_file(argv[8]);
    const Bytes busy1 = read_file(argv[9]), busy2 = read_file(argv[10]);
    if (program.size() < 8 || program.size() > 0x20000 || sound.empty() || sound.size() > 0x10000 ||
        qprogram.size() < 8 || qprogram.size() > 0x20000 || qsound.empty() || qsound.size() > 0x20000 ||
        program2.size() < CPS2DEMO_CODE_END || program2.size() > CPS2DEMO_PROGRAM_BYTES || sound2.empty() ||
        sound2.size() > 0x20000 || busy1.size() < 8 || busy1.size() > 0x20000 || busy2.size() < 8 ||
        busy2.size() > CPS2DEMO_PROGRAM_BYTES) {
        std::fprintf(stderr, "romkit: a program is missing or too large\n");
        return 1;
    }
    // The 68000's data table at 0x80000 holds the marker the program copies.
    Bytes table(0x80000, 0);
    for (size_t i = 0; i < sizeof CPS1DEMO_MARKER - 1; i++)
        table[i] = uint8_t(CPS1DEMO_MARKER[i]);
    const Bytes code = romkit::slice(program, 0, 0x20000);
    const Bytes planes = romkit::cps_planes_from_packed(demo_graphics());
    const Bytes samples = demo_samples();

    const std::vector<std::pair<const char *, Bytes>> files = {
        {"cd_p0.11a", romkit::every_nth(code, 0, 2)},  // even bytes
        {"cd_p1.15a", romkit::every_nth(code, 1, 2)},  // odd bytes
        {"cd_p2.07", romkit::word_swap(table)},
        {"cd_g0.02", romkit::cps_gfx_file(planes, 0)},
        {"cd_g1.09", romkit::cps_gfx_file(planes, 1)},
        {"cd_g2.06", romkit::cps_gfx_file(planes, 2)},
        {"cd_g3.13", romkit::cps_gfx_file(planes, 3)},
        {"cd_s0.00", romkit::slice(sound, 0, 0x10000)},
        {"cd_v0.03", romkit::slice(samples, 0, 0x20000)},
        {"cd_v1.04", romkit::slice(samples, 0x20000, 0x20000)},
    };

    const Bytes qcode = romkit::slice(qprogram, 0, 0x20000);
    const std::vector<std::pair<const char *, Bytes>> qsound_files = {
        {"cq_p0.11a", romkit::every_nth(qcode, 0, 2)},
        {"cq_p1.15a", romkit::every_nth(qcode, 1, 2)},
        {"cq_s0.00", romkit::slice(qsound, 0, 0x20000)},  // 32 KB at 0, the banks from 0x10000
        {"cq_q0.03", Bytes(0x20000, 0)},                  // silent QSound samples
    };

    const auto [data2, opcodes2] = cps2_program_images(program2);
    Bytes planes2 = romkit::cps_planes_from_packed(demo_graphics());
    romkit::cps2_gfx_shuffle(planes2.data(), planes2.size() / 8);
    const std::vector<std::pair<const char *, Bytes>> cps2_files = {
        {"c2_p0.03", romkit::word_swap(data2)},
        {"c2_u0.03", romkit::word_swap(opcodes2)},
        {"c2_g0.13", romkit::cps_gfx_file(planes2, 0)},
        {"c2_g1.15", romkit::cps_gfx_file(planes2, 1)},
        {"c2_g2.17", romkit::cps_gfx_file(planes2, 2)},
        {"c2_g3.19", romkit::cps_gfx_file(planes2, 3)},
        {"c2_s0.01", romkit::slice(sound2, 0, 0x20000)},  // 32 KB at 0, the banks from 0x10000
        {"c2_q0.11", cps2_samples()},
    };

    // The busiest scenes: their own programs and graphics, the demos' sound.
    const Bytes busy_code = romkit::slice(busy1, 0, 0x20000);
    const Bytes busy_planes = romkit::cps_planes_from_packed(busy_graphics());
    const std::vector<std::pair<const char *, Bytes>> busy1_files = {
        {"cb_p0.11a", romkit::every_nth(busy_code, 0, 2)},
        {"cb_p1.15a", romkit::every_nth(busy_code, 1, 2)},
        {"cb_g0.02", romkit::cps_gfx_file(busy_planes, 0)},
        {"cb_g1.09", romkit::cps_gfx_file(busy_planes, 1)},
        {"cb_g2.06", romkit::cps_gfx_file(busy_planes, 2)},
        {"cb_g3.13", romkit::cps_gfx_file(busy_planes, 3)},
        {"cb_s0.00", romkit::slice(sound, 0, 0x10000)},
        {"cb_v0.03", romkit::slice(samples, 0, 0x20000)},
        {"cb_v1.04", romkit::slice(samples, 0x20000, 0x20000)},
    };
    Bytes busy_planes2 = busy_planes;
    romkit::cps2_gfx_shuffle(busy_planes2.data(), busy_planes2.size() / 8);
    const std::vector<std::pair<const char *, Bytes>> busy2_files = {
        {"cy_p0.03", romkit::word_swap(romkit::slice(busy2, 0, CPS2DEMO_PROGRAM_BYTES))},
        {"cy_u0.03", Bytes(CPS2DEMO_PROGRAM_BYTES, 0)},  // keys of zero: the program is its own opcode image
        {"cy_g0.13", romkit::cps_gfx_file(busy_planes2, 0)},
        {"cy_g1.15", romkit::cps_gfx_file(busy_planes2, 1)},
        {"cy_g2.17", romkit::cps_gfx_file(busy_planes2, 2)},
        {"cy_g3.19", romkit::cps_gfx_file(busy_planes2, 3)},
        {"cy_s0.01", romkit::slice(sound2, 0, 0x20000)},
        {"cy_q0.11", cps2_samples()},
    };

    const fs::path dir = argv[1];
    fs::create_directories(dir / "cps1demo");
    fs::create_directories(dir / "cps1qdem");
    fs::create_directories(dir / "cps2demo");
    fs::create_directories(dir / "cps1busy");
    fs::create_directories(dir / "cps2busy");
    std::vector<zipfix::Member> stored, deflated;
    FILE *header = std::fopen(argv[2], "w");
    if (!header)
        return 1;
    std::fprintf(header, "// Made by romkit: the CRC-32s of the demo sets' files.\n#pragma once\n"
                         "#include <cstdint>\n\n");
    bool ok = true;
    auto crc_line = [&](const char *name, const Bytes &data) { romkit::write_crc_line(header, name, data); };
    for (const auto &[name, data] : qsound_files) {
        ok = ok && zipfix::write_file((dir / "cps1qdem" / name).string(), data);
        crc_line(name, data);
    }
    for (const auto &[name, data] : cps2_files) {
        ok = ok && zipfix::write_file((dir / "cps2demo" / name).string(), data);
        crc_line(name, data);
    }
    for (const auto &[folder, set] : {std::pair{"cps1busy", &busy1_files}, std::pair{"cps2busy", &busy2_files}})
        for (const auto &[name, data] : *set) {
            ok = ok && zipfix::write_file((dir / folder / name).string(), data);
            crc_line(name, data);
        }
    for (const auto &[name, data] : files) {
        ok = ok && zipfix::write_file((dir / "cps1demo" / name).string(), data);
        stored.push_back({.name = name, .data = data, .method = 0});
        deflated.push_back({.name = name, .data = data, .method = 8});
        crc_line(name, data);
    }
    ok = ok && zipfix::write_file((dir / "cps1dems.zip").string(), zipfix::build(stored));
    ok = ok && zipfix::write_file((dir / "cps1demz.zip").string(), zipfix::build(deflated));
    return std::fclose(header) == 0 && ok ? 0 : 1;
}
