// neokit: lays the Neo-Geo busiest scene's assembled programs and its
// home-made sprite tiles and samples out into ROM files by the Neo-Geo
// board's loading rules, writes them as the folder set "neobusy" and writes
// a header of the files' CRC-32s for its record.
//   neokit <rom folder> <crc header> <68000 program> <z80 program>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/zip_builder.h"
#include "kit/neogeo_busy_layout.h"
#include "kit/kit_files.h"
#include "kit/rom_layout.h"

namespace fs = std::filesystem;
using romkit::Bytes;
using romkit::read_file;

namespace {

// Pixel (x, y) of sprite tile t in the ROM's form: bytes 64-127 the left
// halves, 0-63 the right ones, four bytes a row holding planes 0, 2, 1, 3.
void tile_pixel(Bytes &rom, uint32_t t, int x, int y, int pen)
{
    uint8_t *g = rom.data() + size_t(t) * 128 + (x < 8 ? 64 : 0) + 4 * y;
    static constexpr int plane_byte[4] = {0, 2, 1, 3};
    for (int p = 0; p < 4; p++)
        if ((pen >> p) & 1)
            g[plane_byte[p]] |= uint8_t(1 << (x & 7));
}

// Every tile a round blob of stripes in pens 1-15 on pen 0, its size by its number.
Bytes sprite_tiles()
{
    Bytes rom(NEOBUSY_GFX_BYTES, 0);
    for (uint32_t t = 0; t < NEOBUSY_GFX_BYTES / 128; t++) {
        const int r2 = 120 + int(t % 7) * 20;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if ((2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15) < r2)
                    tile_pixel(rom, t, x, y, 1 + int((x + y + t) % 15));
    }
    return rom;
}

// ADPCM-A data: a stream of nibbles stepping up and down, a rough tone.
Bytes samples()
{
    Bytes rom(NEOBUSY_SOUND_BYTES);
    for (size_t i = 0; i < rom.size(); i++)
        rom[i] = (i / 16) % 2 ? 0x22 : 0xaa;
    return rom;
}

// A BIOS placeholder: never run (the program's own vectors are at 0), of
// the right length and with the word that names the first BIOS variant.
Bytes bios()
{
    Bytes b(0x20000, 0);
    b[0x11b00] = 0xba;  // 0x4eba in the file's byte order
    b[0x11b01] = 0x4e;
    return b;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: neokit <rom folder> <crc header> <68000 program> <z80 program>\n");
        return 2;
    }
    const Bytes program = read_file(argv[3]), sound = read_file(argv[4]);
    if (program.size() < 8 || program.size() > NEOBUSY_PROGRAM_BYTES || sound.empty() || sound.size() > 0x8000) {
        std::fprintf(stderr, "neokit: a program is missing or too large\n");
        return 1;
    }
    const Bytes tiles = sprite_tiles();
    const std::vector<std::pair<const char *, Bytes>> files = {
        {"nb_p1.rom", romkit::word_swap(romkit::slice(program, 0, NEOBUSY_PROGRAM_BYTES))},
        {"nb_s1.rom", Bytes(0x20000, 0)},
        {"ng-sfix.rom", Bytes(0x20000, 0)},
        {"neo-geo.rom", bios()},
        {"nb_m1.rom", romkit::slice(sound, 0, 0x20000)},
        {"nb_v1.rom", samples()},
        {"nb_c1.rom", romkit::every_nth(tiles, 0, 2)},
        {"nb_c2.rom", romkit::every_nth(tiles, 1, 2)},
    };
    const fs::path dir = fs::path(argv[1]) / "neobusy";
    fs::create_directories(dir);
    FILE *header = std::fopen(argv[2], "w");
    if (!header)
        return 1;
    std::fprintf(header, "// Made by neokit: the CRC-32s of the Neo-Geo busiest scene's files.\n#pragma once\n"
                         "#include <cstdint>\n\n");
    bool ok = true;
    for (const auto &[name, data] : files) {
        ok = ok && zipfix::write_file((dir / name).string(), data);
        romkit::write_crc_line(header, name, data);
    }
    return std::fclose(header) == 0 && ok ? 0 : 1;
}
