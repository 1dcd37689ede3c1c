// romkit: lays the CPS1 demo's assembled programs and its home-made graphics
// and samples out into ROM files by the board's loading rules, writes them as
// a folder set and as two zip sets (stored and deflated), and writes a header
// of the files' CRC-32s for the records that name them. A second pair of
// programs makes the QSound board's set "cps1qdem" (folder only).
//   romkit <rom folder> <crc header> <68000 program> <z80 program> <qsound 68000> <qsound z80>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/zip_builder.h"
#include "kit/cps1_demo_layout.h"
#include "kit/rom_layout.h"
#include "sound/adpcm_fixture.h"

namespace fs = std::filesystem;
using romkit::Bytes;

namespace {

Bytes read_file(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// The OKIM6295 sample ROM: phrase 1, a sine tone at the board's sample rate.
Bytes demo_samples()
{
    adpcm_fixture::PhraseRom rom;
    rom.add(1, adpcm_fixture::encode(adpcm_fixture::sine(CPS1DEMO_OKI_TONE_HZ, 7576, 7576 / 2, 1500)));
    return romkit::slice(rom.bytes, 0, CPS1DEMO_SOUND_BYTES);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: romkit <rom folder> <crc header> <68000 program> <z80 program> "
                             "<qsound 68000> <qsound z80>\n");
        return 2;
    }
    const Bytes program = read_file(argv[3]), sound = read_file(argv[4]);
    const Bytes qprogram = read_file(argv[5]), qsound = read_file(argv[6]);
    if (program.size() < 8 || program.size() > 0x20000 || sound.empty() || sound.size() > 0x10000 ||
        qprogram.size() < 8 || qprogram.size() > 0x20000 || qsound.empty() || qsound.size() > 0x20000) {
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

    const fs::path dir = argv[1];
    fs::create_directories(dir / "cps1demo");
    fs::create_directories(dir / "cps1qdem");
    std::vector<zipfix::Member> stored, deflated;
    FILE *header = std::fopen(argv[2], "w");
    if (!header)
        return 1;
    std::fprintf(header, "// Made by romkit: the CRC-32s of the CPS1 demo set's files.\n#pragma once\n"
                         "#include <cstdint>\n\n");
    bool ok = true;
    auto crc_line = [&](const char *name, const Bytes &data) {
        std::string macro = std::string("CRC_") + name;
        for (char &c : macro)
            c = c == '.' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
        std::fprintf(header, "inline constexpr uint32_t %s = 0x%08x;\n", macro.c_str(), zipfix::crc_of(data));
    };
    for (const auto &[name, data] : qsound_files) {
        ok = ok && zipfix::write_file((dir / "cps1qdem" / name).string(), data);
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
