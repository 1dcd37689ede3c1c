// Driver for the zip fuzz target where libFuzzer is not available: runs the
// files named on the command line, or a count of inputs mutated from a few
// archives built here, with a fixed seed so that a run can be repeated.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_mutate.h"
#include "zip_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

using namespace zipfix;
using fuzzmut::Rng;
using fuzzmut::mutate;

namespace {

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

}  // namespace

int main(int argc, char **argv)
{
    if (fuzzmut::replay_files(argc, argv, LLVMFuzzerTestOneInput))
        return 0;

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
