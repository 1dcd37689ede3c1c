// Small Z80 programs assembled by the build, run from reset to their HALT on
// the flat test machine; their results and timings are known by arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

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

}  // namespace
