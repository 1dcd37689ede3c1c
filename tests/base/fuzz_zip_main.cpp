// Driver for the zip fuzz target where libFuzzer is not available: runs the
// files named on the command line, or a count of inputs mutated from a few
// archives built here, with a fixed seed so that a run can be repeated.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zip_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

using namespace zipfix;

namespace {

struct Rng {
    uint64_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    uint32_t below(uint32_t n) { return n ? next() % n : 0; }
};

std::vector<Bytes> seeds()
{
    Bytes repeat;
    for (int i = 0; i < 3000; i++)
        repeat.push_back(uint8_t("kizo"[i % 4]));
    return {
        build({{.name = "a", .data = text("hello"), .method = 0}}),
        build({{.name = "roms/b.bin", .data = repeat}, {.name = "c", .data = noise(300), .method = 0}}),
        build({{.name = "d", .data = noise(20000)}}, {.comment = std::string(1500, 'z')}),
        build({{.name = "e", .data = {}}, {.name = "f", .data = {}, .method = 0}, {.name = "g", .data = repeat}}),
    };
}

// Values that sit on the edges of the reader's checks.
constexpr uint32_t EDGES[] = {0, 1, 2, 20, 21, 22, 30, 46, 0x7f, 0x80, 0xff, 0x100, 0x7fff,
                              0x8000, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xfffffff0, 0xffffffff};

void mutate(Bytes &b, Rng &rng)
{
    const int steps = 1 + int(rng.below(4));
    for (int k = 0; k < steps; k++) {
        const size_t pos = b.empty() ? 0 : rng.below(uint32_t(b.size()));
        switch (rng.below(7)) {
        case 0:  // flip a bit
            if (!b.empty())
                b[pos] ^= uint8_t(1u << rng.below(8));
            break;
        case 1:  // a random byte
            if (!b.empty())
                b[pos] = uint8_t(rng.next());
            break;
        case 2:  // an edge value as a 16-bit field
            if (pos + 2 <= b.size()) {
                const uint32_t v = EDGES[rng.below(sizeof EDGES / sizeof EDGES[0])];
                b[pos] = uint8_t(v);
                b[pos + 1] = uint8_t(v >> 8);
            }
            break;
        case 3:  // an edge value as a 32-bit field
            if (pos + 4 <= b.size()) {
                const uint32_t v = EDGES[rng.below(sizeof EDGES / sizeof EDGES[0])];
                for (int i = 0; i < 4; i++)
                    b[pos + size_t(i)] = uint8_t(v >> (8 * i));
            }
            break;
        case 4:  // cut the end off
            b.resize(pos);
            break;
        case 5:  // cut a piece out of the middle
            if (!b.empty())
                b.erase(b.begin() + ptrdiff_t(pos), b.begin() + ptrdiff_t(std::min(b.size(), pos + 1 + rng.below(64))));
            break;
        case 6:  // insert bytes
            b.insert(b.begin() + ptrdiff_t(pos), size_t(1 + rng.below(32)), uint8_t(rng.next()));
            break;
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strspn(argv[1], "0123456789") != std::strlen(argv[1])) {
        for (int i = 1; i < argc; i++) {
            FILE *f = std::fopen(argv[i], "rb");
            if (!f)
                continue;
            Bytes b;
            for (int c; (c = std::fgetc(f)) != EOF;)
                b.push_back(uint8_t(c));
            std::fclose(f);
            LLVMFuzzerTestOneInput(b.data(), b.size());
        }
        return 0;
    }

    const long count = argc > 1 ? std::atol(argv[1]) : 1000;
    Rng rng{argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0x4b495a4fULL};
    const std::vector<Bytes> base = seeds();
    for (const Bytes &b : base)
        LLVMFuzzerTestOneInput(b.data(), b.size());
    for (long i = 0; i < count; i++) {
        Bytes b = base[rng.below(uint32_t(base.size()))];
        mutate(b, rng);
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("fuzz_zip: %ld inputs, no crash\n", count);
    return 0;
}
