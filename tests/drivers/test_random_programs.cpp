// The boards on program ROMs of random bytes, as a bad dump or a wrong set
// gives them: the CPS1, CPS2 and Neo-Geo machines run a few frames of
// whatever the bytes make of their 68000 and Z80 programs. The game may do
// anything but crash; under the sanitizers no access of any processor
// reaches outside the memory behind its map.
#include <gtest/gtest.h>

#include <random>

#include "core/scheduling/cpuexec.h"
#include "cpu/m68000/m68000.h"
#include "drivers/cps1_rig.h"
#include "drivers/cps2.h"
#include "drivers/neogeo/neogeo_machine.h"

namespace {

std::vector<uint8_t> random_bytes(std::mt19937 &rng, size_t n)
{
    std::vector<uint8_t> v(n);
    for (uint8_t &b : v)
        b = uint8_t(rng());
    return v;
}

// Random bytes in place; with even_vectors, the 68000's vector table is made
// even, so that exceptions go on into more random code rather than halting
// the processor on a double fault.
void fill_random(std::mt19937 &rng, int region, bool even_vectors = false)
{
    uint8_t *p = memory_region(region);
    const uint32_t n = memory_region_length(region);
    ASSERT_NE(p, nullptr);
    const std::vector<uint8_t> bytes = random_bytes(rng, n);
    std::copy(bytes.begin(), bytes.end(), p);
    if (even_vectors)
        for (uint32_t a = 0; a < 0x400 && a < n; a += 4)
            p[a + 2] &= 0xfe;  // the low byte of the vector's low word, host order
}

// Both processors spent the frames' time on the bytes.
void expect_both_processors_ran()
{
    EXPECT_GT(cpuexec_state(0).totalcycles, 0) << "the 68000";
    EXPECT_GT(cpuexec_state(1).totalcycles, 0) << "the Z80";
}

struct RandomCase {
    unsigned seed;
    bool even_vectors;
};

std::string case_name(const ::testing::TestParamInfo<RandomCase> &info)
{
    return "seed" + std::to_string(info.param.seed) + (info.param.even_vectors ? "_even_vectors" : "");
}

constexpr RandomCase random_cases[] = {
    {1, false}, {2, false}, {3, false}, {4, false}, {5, true}, {6, true}, {7, true}, {8, true},
};

class RandomProgram : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomProgram, Cps1BoardRunsWithoutCrashing)
{
    std::mt19937 rng(GetParam().seed);
    Cps1Rig rig(machine_driver_cps1, 0x18000, 44100);
    ASSERT_NO_FATAL_FAILURE(fill_random(rng, REGION_CPU1, GetParam().even_vectors));
    ASSERT_NO_FATAL_FAILURE(fill_random(rng, REGION_CPU2));
    ASSERT_NO_FATAL_FAILURE(rig.build());
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(4));
    expect_both_processors_ran();
}

TEST_P(RandomProgram, Cps2BoardRunsWithoutCrashing)
{
    // A reset without a parameter keeps the board's PC-relative reads behind
    // the 68000: the boards that run after this one get the bus's own back.
    struct BusReadsBack {
        ~BusReadsBack() { m68000_memory = interface_a24_d16; }
    } reads_back;
    std::mt19937 rng(GetParam().seed);
    Cps1Rig rig(machine_driver_cps2, 0x50000, 44100, 0x400000);
    ASSERT_EQ(new_memory_region(REGION_USER1, 0x400000, 0), 0);
    ASSERT_NO_FATAL_FAILURE(fill_random(rng, REGION_CPU1, GetParam().even_vectors));
    ASSERT_NO_FATAL_FAILURE(fill_random(rng, REGION_USER1));
    ASSERT_NO_FATAL_FAILURE(fill_random(rng, REGION_CPU2));
    ASSERT_NO_FATAL_FAILURE(rig.build(init_cps2));
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(4));
    expect_both_processors_ran();
}

TEST_P(RandomProgram, NeoGeoBoardRunsWithoutCrashing)
{
    std::mt19937 rng(GetParam().seed);
    NeoGeoMachine m(machine_driver_neogeo, 44100);
    m.write_set(random_bytes(rng, 0x80000));
    const std::string set = m.game.name;
    m.roms.write(set, "neo-geo.rom", random_bytes(rng, 0x20000));
    m.roms.write(set, "ng-sm1.rom", random_bytes(rng, 0x20000));
    m.roms.write(set, "nam_m1.rom", random_bytes(rng, 0x10000));
    ASSERT_TRUE(m.start());
    NeoGeoMachine::run_frames(4);
    expect_both_processors_ran();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomProgram, ::testing::ValuesIn(random_cases), case_name);

}  // namespace
