// Driver for the PNG fuzz target where libFuzzer is not available: runs the
// files named on the command line, or a count of inputs mutated from a few
// images built here, with a fixed seed so that a run can be repeated.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "base/png.h"
#include "fuzz_mutate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

using fuzzmut::Bytes;

namespace {

void chunk(Bytes &f, const char *type, const Bytes &data)
{
    const uint32_t n = uint32_t(data.size());
    const size_t at = f.size();
    f.insert(f.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    f.insert(f.end(), type, type + 4);
    f.insert(f.end(), data.begin(), data.end());
    const uint32_t crc = uint32_t(crc32(0, f.data() + at + 4, uInt(n + 4)));
    f.insert(f.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
}

// An image whose rows cycle through the five filters over random bytes.
Bytes image(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, fuzzmut::Rng &rng, int palette, int trans)
{
    PngInfo info{};
    info.width = w;
    info.height = h;
    const uint32_t rowbytes = (w * depth * png_samples_per_pixel(type) + 7) / 8;
    for (uint32_t y = 0; y < h; y++) {
        info.filtered_rows.push_back(uint8_t(y % 5));
        for (uint32_t i = 0; i < rowbytes; i++)
            info.filtered_rows.push_back(uint8_t(rng.next()));
    }
    png_pack_idat(&info);
    Bytes f(PNG_SIGNATURE, PNG_SIGNATURE + 8);
    chunk(f, "IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24), uint8_t(h >> 16),
                      uint8_t(h >> 8), uint8_t(h), depth, type, 0, 0, 0});
    if (palette)
        chunk(f, "PLTE", Bytes(size_t(palette) * 3, 0x55));
    if (trans)
        chunk(f, "tRNS", Bytes(size_t(trans), 0x80));
    chunk(f, "gAMA", {0, 0, 0xb1, 0x8f});
    chunk(f, "pHYs", {0, 0, 0x0b, 0x13, 0, 0, 0x0b, 0x13, 1});
    chunk(f, "IDAT", Bytes(info.zlib_data.begin(), info.zlib_data.end()));
    const char screen[] = "Screen\0" "10 20 300 200";
    chunk(f, "tEXt", Bytes(screen, screen + sizeof screen - 1));
    chunk(f, "IEND", {});
    return f;
}

// Recomputes every chunk's CRC after a mutation, so that the input gets past
// the CRC check into the chunk handling and the decoder.
void fix_crcs(Bytes &f)
{
    for (size_t at = 8; at + 12 <= f.size();) {
        const uint32_t n = uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
        if (n > f.size() - at - 12)
            break;
        const uint32_t crc = uint32_t(crc32(0, f.data() + at + 4, uInt(n + 4)));
        for (int i = 0; i < 4; i++)
            f[at + 8 + n + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        at += 12 + n;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (fuzzmut::replay_files(argc, argv, LLVMFuzzerTestOneInput))
        return 0;

    const long count = argc > 1 ? std::atol(argv[1]) : 1000;
    fuzzmut::Rng rng{argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0x504e4721ULL};
    const std::vector<Bytes> base = {
        image(7, 5, 8, 2, rng, 0, 0),     // RGB
        image(9, 4, 4, 3, rng, 16, 3),    // 4-bit palette with transparency
        image(17, 3, 1, 3, rng, 2, 0),    // 1-bit palette
        image(3, 4, 16, 4, rng, 0, 0),    // 16-bit grey with alpha
        image(5, 2, 8, 3, rng, 256, 256), // full palette
    };
    for (const Bytes &b : base)
        LLVMFuzzerTestOneInput(b.data(), b.size());
    for (long i = 0; i < count; i++) {
        Bytes b = base[rng.below(uint32_t(base.size()))];
        fuzzmut::mutate(b, rng);
        if (rng.below(4) != 0)
            fix_crcs(b);
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("fuzz_png: %ld inputs, no crash\n", count);
    return 0;
}
