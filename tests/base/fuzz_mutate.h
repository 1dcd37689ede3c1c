// Mutations shared by the fuzz drivers that run where libFuzzer is not
// available: a fixed-seed generator and a few edits that hit the edges of
// length and offset fields in either byte order.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fuzzmut {

using Bytes = std::vector<uint8_t>;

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

// Values that sit on the edges of the reader's checks.
constexpr uint32_t EDGES[] = {0, 1, 2, 20, 21, 22, 30, 46, 0x7f, 0x80, 0xff, 0x100, 0x7fff,
                              0x8000, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xfffffff0, 0xffffffff};

inline void mutate(Bytes &b, Rng &rng)
{
    const int steps = 1 + int(rng.below(4));
    for (int k = 0; k < steps; k++) {
        const size_t pos = b.empty() ? 0 : rng.below(uint32_t(b.size()));
        switch (rng.below(8)) {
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
        case 7:  // an edge value as a big-endian 32-bit field
            if (pos + 4 <= b.size()) {
                const uint32_t v = EDGES[rng.below(sizeof EDGES / sizeof EDGES[0])];
                for (int i = 0; i < 4; i++)
                    b[pos + size_t(i)] = uint8_t(v >> (24 - 8 * i));
            }
            break;
        case 6:  // insert bytes
            b.insert(b.begin() + ptrdiff_t(pos), size_t(1 + rng.below(32)), uint8_t(rng.next()));
            break;
        }
    }
}

// Replays the files named on the command line (a corpus or a crash input)
// through the target, when the first argument is not a run count; true
// when it did.
inline bool replay_files(int argc, char **argv, int (*target)(const uint8_t *, size_t))
{
    if (argc < 2 || std::strspn(argv[1], "0123456789") == std::strlen(argv[1]))
        return false;
    for (int i = 1; i < argc; i++) {
        FILE *f = std::fopen(argv[i], "rb");
        if (!f)
            continue;
        Bytes b;
        for (int c; (c = std::fgetc(f)) != EOF;)
            b.push_back(uint8_t(c));
        std::fclose(f);
        target(b.data(), b.size());
    }
    return true;
}

}  // namespace fuzzmut
