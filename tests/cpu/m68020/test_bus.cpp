// The 68000-family core on the memory system's 32-bit bus: unaligned words
// and longs split into what the bus accepts, and an opcode fetch from a
// region without memory behind it (a program that ran into I/O without a
// change of flow) goes through the bus instead of past the end of the RAM.
#include <gtest/gtest.h>

#include "core/memory_machine.h"
#include "core/state.h"
#include "cpu/m68020/m68020.h"
#include "support/capture.h"

namespace {

struct Call {
    offs_t offset;
    data32_t mask;
    bool write;
};
std::vector<Call> calls;

data32_t io_read(offs_t offset, data32_t mask)
{
    calls.push_back({offset, mask, false});
    return 0x4e714e71;  // NOP, NOP
}

void io_write(offs_t offset, data32_t, data32_t mask)
{
    calls.push_back({offset, mask, true});
}

// RAM at 0-0xFFFF, a handler at 0x10000-0x1FFFF; the 68020 core's live state
// on it, with the bus interface the glue installs.
class M68020Bus : public ::testing::Test {
protected:
    M68020Bus() : reads(mem_read_flags(32)), writes(mem_write_flags(32))
    {
        calls.clear();
        m.configure_bus({32, 1, cpu_readmem32bedw, cpu_writemem32bedw, cpu_setopbase32bedw});
        reads.add({0x00000, 0x0ffff, MAP_RAM}).add({0x10000, 0x1ffff, io_read});
        writes.add({0x00000, 0x0ffff, MAP_RAM}).add({0x10000, 0x1ffff, io_write});
        m.add_cpu(CPU_M68020, 0x10000, reads.done(), writes.done());
        EXPECT_EQ(m.build(), 1);
        m.activate(0, 0x1000);
        state_save_reset();
        m68k_cpu = M68kContext{};
        m68020_init();
        state_save_reset();
    }
    MemoryMachine m;
    MapBuilder<MemReadRow> reads;
    MapBuilder<MemWriteRow> writes;
};

TEST_F(M68020Bus, UnalignedAccessesBecomeWhatTheBusAccepts)
{
    struct Row {
        const char *what;
        void (*access)();
        std::vector<data32_t> masks;  // the lane masks the handler sees, in order
    };
    // A byte lane mask keeps the lanes that are not accessed.
    const Row rows[] = {
        {"word at 1 mod 4", [] { readword_a32_d32(0x10001); }, {0xff00ffff, 0xffff00ff}},
        {"word at 2 mod 4", [] { readword_a32_d32(0x10002); }, {0xffff0000}},
        {"long at 0 mod 4", [] { readlong_a32_d32(0x10004); }, {0x00000000}},
        {"long at 2 mod 4", [] { readlong_a32_d32(0x10002); }, {0xffff0000, 0x0000ffff}},
        {"long at 1 mod 4", [] { readlong_a32_d32(0x10001); }, {0xff00ffff, 0xffff0000, 0x00ffffff}},
        {"long write at 3 mod 4", [] { writelong_a32_d32(0x10003, 0x11223344); },
         {0xffffff00, 0x0000ffff, 0xffff00ff}},
    };
    for (const Row &r : rows) {
        calls.clear();
        r.access();
        ASSERT_EQ(calls.size(), r.masks.size()) << r.what;
        for (size_t i = 0; i < calls.size(); i++)
            EXPECT_EQ(calls[i].mask, r.masks[i]) << r.what << ", call " << i;
    }
}

TEST_F(M68020Bus, OpcodesFromARegionWithoutMemoryComeThroughTheBus)
{
    ErrorLogCapture log;
    m68k_cpu.pc = 0x10000;  // reached without a change of flow: the opcode base is the RAM's
    m68k_execute(1);
    EXPECT_FALSE(calls.empty()) << "the words were read through the handler";
    EXPECT_EQ(m68k_cpu.pc, 0x10002u) << "a NOP from the handler ran";
    EXPECT_NE(log.text().find("op-code execute on mapped I/O"), std::string::npos);
}

TEST_F(M68020Bus, ALongerRunLeavesTheRegionOfItsBase)
{
    // A program that runs off the end of the RAM into the handler region.
    uint8_t *ram = m.region(0);
    for (uint32_t a = 0xfff0; a < 0x10000; a += 2) {
        ram[a ^ 2] = 0x71;  // NOP as the 32-bit bus stores it
        ram[(a ^ 2) + 1] = 0x4e;
    }
    m68k_set_reg(M68K_REG_PC, 0xfff0);
    for (int i = 0; i < 10; i++)
        m68k_execute(1);
    EXPECT_EQ(m68k_cpu.pc, 0x10004u);
    EXPECT_FALSE(calls.empty());
}

}  // namespace
