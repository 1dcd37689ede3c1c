// Runs the state-file fuzz target without libFuzzer: mutations of a valid
// state file (bit flips, cuts, extensions, random runs) from a fixed seed, so
// that every build exercises the reader on damaged input. Argument: the count.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

uint32_t rng_state = 0x2545f491;

uint32_t next()
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 17;
    rng_state ^= rng_state << 5;
    return rng_state;
}

// A file that passes the header checks of the target's registry shape is
// not known here; a plausible one (right magic, version and size) is enough
// for the mutations to reach every check.
std::vector<uint8_t> seed()
{
    std::vector<uint8_t> f(24 + 3 + 17 + 10 + 4 + 4 + 12 + 4 + 16 + 128, 0);
    std::memcpy(f.data(), "KIZOSAVE", 8);
    f[8] = 1;
    std::memcpy(&f[10], "fuzzgame", 8);
    return f;
}

}  // namespace

int main(int argc, char **argv)
{
    long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const std::vector<uint8_t> base = seed();
    for (long n = 0; n < count; n++) {
        std::vector<uint8_t> input = base;
        int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; e++) {
            switch (next() % 5) {
            case 0:  // flip a bit
                if (!input.empty())
                    input[next() % input.size()] ^= uint8_t(1u << (next() % 8));
                break;
            case 1:  // cut
                input.resize(next() % (input.size() + 1));
                break;
            case 2:  // extend
                input.resize(input.size() + next() % 64, uint8_t(next()));
                break;
            case 3:  // a random run
                for (size_t i = next() % (input.size() + 1), k = next() % 32; i < input.size() && k; i++, k--)
                    input[i] = uint8_t(next());
                break;
            default:  // a random input of any length
                input.resize(next() % 512);
                for (uint8_t &b : input)
                    b = uint8_t(next());
                break;
            }
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%ld inputs\n", count);
    return 0;
}
