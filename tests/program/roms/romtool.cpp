// Makes the ROM sets of the test games from the assembled programs: the
// 68000 program split into its even and odd bytes, the Z80 program, two tile
// ROMs, each in its set's folder; and a header with their CRC-32s, so that
// the test records name exactly the files the build made.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

Bytes read_file(const char *path, size_t pad_to)
{
    std::ifstream in(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() > pad_to)
        b.clear();
    b.resize(pad_to, 0);
    return b;
}

bool write_rom(const fs::path &dir, const char *set, const char *name, const Bytes &data, FILE *header,
               const char *macro)
{
    fs::create_directories(dir / set);
    std::ofstream out(dir / set / name, std::ios::binary);
    out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
    const unsigned long crc = crc32(0, data.data(), unsigned(data.size()));
    std::fprintf(header, "inline constexpr uint32_t %s = 0x%08lx;\n", macro, crc);
    return bool(out);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: romtool <rom folder> <header> <68000 program> <z80 program>\n");
        return 2;
    }
    const fs::path dir = argv[1];
    const Bytes program = read_file(argv[3], 0x10000);
    const Bytes sound = read_file(argv[4], 0x1000);
    if (program[4] == 0 && program[5] == 0 && program[6] == 0 && program[7] == 0) {
        std::fprintf(stderr, "romtool: the 68000 program has no start vector\n");
        return 1;
    }
    Bytes even, odd;
    for (size_t i = 0; i < program.size(); i += 2) {
        even.push_back(program[i]);
        odd.push_back(program[i + 1]);
    }
    Bytes tiles(0x800), clone_tiles(0x800);
    for (size_t i = 0; i < tiles.size(); i++) {
        tiles[i] = (unsigned char)(i * 37 + 5);
        clone_tiles[i] = (unsigned char)(~i);
    }

    FILE *header = std::fopen(argv[2], "w");
    if (!header)
        return 1;
    std::fprintf(header, "// Made by romtool: the CRC-32s of the test games' ROM files.\n#pragma once\n"
                         "#include <cstdint>\n\n");
    bool ok = write_rom(dir, "tparent", "tp_p.u1", even, header, "CRC_TP_P_U1") &&
              write_rom(dir, "tparent", "tp_p.u2", odd, header, "CRC_TP_P_U2") &&
              write_rom(dir, "tparent", "tp_gfx.u3", tiles, header, "CRC_TP_GFX_U3") &&
              write_rom(dir, "tclone", "tc_gfx.u3", clone_tiles, header, "CRC_TC_GFX_U3") &&
              write_rom(dir, "taudio", "ta_snd.u4", sound, header, "CRC_TA_SND_U4");
    // The optional ROM of tnoopt is named but never made.
    std::fprintf(header, "inline constexpr uint32_t CRC_TN_OPT_U6 = 0x1badcafe;\n");
    return std::fclose(header) == 0 && ok ? 0 : 1;
}
