// Runs the cheat-file fuzz target without libFuzzer: mutations of a valid
// cheat file (bit flips, cuts, repeated and spliced lines, random runs) from
// a fixed seed, so that every build reads damaged files. Argument: the count.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

uint32_t rng_state = 0x6d2b79f5;

uint32_t next()
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 17;
    rng_state ^= rng_state << 5;
    return rng_state;
}

// Lines of every form: plain, continued, value-select, region and map
// types, a CPU and an address outside the machine, a comment and CR ends.
const char seed[] =
    "fz:0:0010:05:000:Lives:Always five\r\n"
    "fz:0:0011:02:502:Lives\n"
    "fz:1:0020:09:063:Level\n"
    "fz:0:02ff:01:100:Region end\n"
    "fz:7:0000:01:100:CPU seven\n"
    "fz:0:0150:01:110:Map without base\n"
    "fz:0:0050:01:112:Map RAM:note\n"
    "; a comment\n"
    "fzz:0:0000:00:000:Another game\n"
    "fz:0:0:0:999:Comment line\n"
    "fz:0:0030:00:998:Watch\n";

}  // namespace

int main(int argc, char **argv)
{
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const std::string base = seed;
    for (long n = 0; n < count; n++) {
        std::string input = base;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; e++) {
            switch (next() % 6) {
            case 0:  // flip a bit
                if (!input.empty())
                    input[next() % input.size()] ^= char(1u << (next() % 8));
                break;
            case 1:  // cut
                input.resize(next() % (input.size() + 1));
                break;
            case 2:  // a field's digits made long
                input.insert(next() % (input.size() + 1), std::string(next() % 40, char('0' + next() % 10)));
                break;
            case 3:  // a piece repeated: long lines and many sub-cheats
                if (!input.empty()) {
                    const size_t at = next() % input.size();
                    const std::string piece = input.substr(at, next() % 64);
                    for (int k = int(next() % 100); k > 0; k--)
                        input += piece;
                }
                break;
            case 4:  // a random run
                for (size_t i = next() % (input.size() + 1), k = next() % 32; i < input.size() && k; i++, k--)
                    input[i] = char(next());
                break;
            default:  // separators and line ends thrown in
                input.insert(next() % (input.size() + 1), 1, ":\n\r;"[next() % 4]);
                break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
    }
    std::printf("%ld inputs\n", count);
    return 0;
}
