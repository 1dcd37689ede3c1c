// Small Z80 programs assembled by the build, run from reset to their HALT on
// the flat test machine, and one on a board's memory map; their results and
// timings are known by arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuexec.h"
#include "core/state.h"
#include "cpu/program_image.h"
#include "cpu/z80/z80core.h"
#include "support/capture.h"
#include "z80_machine.h"

namespace {

class Z80Program : public ::testing::Test {
protected:
    void SetUp() override { Z80Machine::setup(); }
    void TearDown() override { z80_bus_reset(); }

    void run(const char *name)
    {
        std::ifstream f(std::string(Z80_FIXTURES) + "/" + name + ".bin", std::ios::binary);
        std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(image.empty()) << name;
        Z80Machine::load(0, image);
        for (int slice = 0; slice < 1000 && !z80_get_reg(Z80_HALT); slice++)
            z80_execute(1000);
        ASSERT_EQ(z80_get_reg(Z80_HALT), 1u) << name << " did not reach its HALT";
    }
    static uint8_t mem(unsigned a) { return Z80Machine::mem[a]; }
};

TEST_F(Z80Program, MultiplyAndBcd)
{
    run("arith");
    uint32_t product = mem(0x8000) | mem(0x8001) << 8 | mem(0x8002) << 16 | uint32_t(mem(0x8003)) << 24;
    EXPECT_EQ(product, 1234u * 5678u);
    EXPECT_EQ(mem(0x8004), 0x17);   // 4711 + 2906 = 7617
    EXPECT_EQ(mem(0x8005), 0x76);
    EXPECT_EQ(mem(0x8006), 0x99);   // 1000 - 0001 = 0999
    EXPECT_EQ(mem(0x8007), 0x09);
}

TEST_F(Z80Program, BlocksStackAndIndexedSort)
{
    run("blocks");
    const char text[] = "HELLO, Z80 WORLD";
    EXPECT_EQ(std::memcmp(&Z80Machine::mem[0x9000], text, 16), 0);
    const uint8_t *at = static_cast<const uint8_t *>(memmem(Z80Machine::mem, 0x100, text, 16));
    ASSERT_NE(at, nullptr);
    const unsigned text_addr = unsigned(at - Z80Machine::mem);
    EXPECT_EQ(mem(0x8010) | mem(0x8011) << 8, 8);                 // bytes left after 'Z'
    EXPECT_EQ(unsigned(mem(0x8012) | mem(0x8013) << 8), text_addr + 8);
    const uint8_t sorted[] = {0x00, 0x01, 0x12, 0x12, 0x55, 0x7f, 0x80, 0xf0};
    EXPECT_EQ(std::memcmp(&Z80Machine::mem[0x8100], sorted, 8), 0);
    EXPECT_EQ(mem(0x8020), 0x69);                                  // byte sum of the list
    EXPECT_EQ(mem(0x8022) | mem(0x8023) << 8, 0x8107);             // IX after the last pass
    EXPECT_EQ(z80_get_reg(Z80_SP), 0xf000u);
}

TEST_F(Z80Program, KnownTiming)
{
    run("timing");
    ASSERT_EQ(Z80Machine::probe_hits, 1);
    // LD SP 10, LD B 7, DJNZ 9 x 13 + 8, LD HL 10, CALL 17, RET 10, EX 4,
    // and the probe store's own 13 charged before it writes.
    EXPECT_EQ(1000 - Z80Machine::probe_icount, 10 + 7 + 9 * 13 + 8 + 10 + 17 + 10 + 4 + 13);
    EXPECT_EQ(z80_get_reg(Z80_DE), 0x1234u);
}

// ---- on a board's memory map ----------------------------------------------------

// What the program's store to the probe saw: the cycles left of its slice,
// the byte stored and whether the loop read the ROM in its Whole mode.
struct Probe {
    int icount = 0;
    int value = -1;
    bool whole = false;
    int hits = 0;
};
Probe probe;
void probe_w(offs_t, data8_t data)
{
    probe = Probe{z80_icount, data, z80core::fetch_whole(), probe.hits + 1};
}

MEMORY_READ_START(board_readmem)
    {0x0000, 0xf7ff, MAP_ROM},    // the program region
    {0xf800, 0xffff, MAP_BANK1},  // the board's own 2 KB of RAM
MEMORY_END
MEMORY_WRITE_START(board_writemem)
    {0xe000, 0xe000, probe_w},
    {0xf800, 0xffff, MAP_BANK1},
MEMORY_END

// A Z80 on a board: a program region of the given length behind
// 0x0000-0xf7ff and a 2 KB block of the board's memory behind bank 1 at
// 0xf800-0xffff. A region of 64 KB backs the opcode base's whole window, so
// the run loop reads the ROM in Whole mode and leaves it at every jump into
// the RAM; a shorter one never takes it.
struct BoardCase {
    uint32_t region_length;
    bool whole;  // the run loop's mode in the ROM
};

class Z80BoardProgram : public ::testing::TestWithParam<BoardCase> {
protected:
    void SetUp() override
    {
        state_save_reset();
        saved_row_ = cpuintrf[CPU_Z80];
        cpuintrf_install_row(z80_cpu_row);
        board_.cpu[0].cpu_type = CPU_Z80;
        board_.cpu[0].cpu_clock = 4000000;
        board_.cpu[0].memory_read = board_readmem;
        board_.cpu[0].memory_write = board_writemem;
        board_.frames_per_second = 60.0f;
        board_.cpu_slices_per_frame = 1;
        game_.name = "z80board";
        game_.clone_of = &empty_driver;
        game_.drv = &board_;
        Machine->drv = &board_;
        Machine->gamedrv = &game_;
        probe = Probe{};
    }
    void TearDown() override
    {
        cpu_exit();
        memory_shutdown();
        free_memory_region(REGION_CPU1);
        cpuintrf_install_row(saved_row_);
        z80_bus_reset();
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
        state_save_reset();
    }

    // Builds the board with the program at the region's start, resets the
    // Z80 and runs it for one long slice.
    void run(const char *name)
    {
        const std::vector<uint8_t> &program = program_image(Z80_FIXTURES, name).image;
        ASSERT_FALSE(program.empty()) << name;
        ASSERT_EQ(new_memory_region(REGION_CPU1, GetParam().region_length, 0), 0);
        std::memcpy(memory_region(REGION_CPU1), program.data(), program.size());
        ASSERT_EQ(cpu_init(), 0);
        ASSERT_EQ(memory_init(), 1) << log_.text();
        uint8_t *ram = memory_alloc_board_block(0x800);
        ASSERT_NE(ram, nullptr);
        cpu_setbank(1, ram);
        cpunum_reset(0, nullptr, nullptr);
        cpunum_execute(0, SLICE);
        ASSERT_EQ(cpunum_get_reg(0, Z80_HALT), 1u) << name << " did not reach its HALT";
    }
    static constexpr int SLICE = 100000;

private:
    BoardSpec board_{};
    GameDriver game_{};
    ErrorLogCapture log_;
    CpuInterface saved_row_{};
};

// The calls between the ROM and the RAM cost their instructions' cycles and
// count their opcode fetches in R, and no more, whether the loop reads the
// ROM in Whole mode (where the first opcode fetch after each call, from no
// memory, is taken back) or not.
TEST_P(Z80BoardProgram, CallsIntoARamBlockCostTheirInstructionsCyclesAndFetches)
{
    ASSERT_NO_FATAL_FAILURE(run("ram_calls"));
    ASSERT_EQ(probe.hits, 1);
    EXPECT_EQ(probe.whole, GetParam().whole) << "the fetch mode back in the ROM";
    EXPECT_EQ(SLICE - probe.icount, 981);
    EXPECT_EQ(probe.value, 91) << "R";
    EXPECT_EQ(cpunum_get_reg(0, Z80_BC) & 0xff, 20u) << "the routine ran for every call";
}

INSTANTIATE_TEST_SUITE_P(Regions, Z80BoardProgram,
                         ::testing::Values(BoardCase{0x10000, true}, BoardCase{0xf800, false}),
                         [](const auto &info) { return info.param.whole ? "Rom64KWhole" : "Rom62KBounded"; });

}  // namespace
