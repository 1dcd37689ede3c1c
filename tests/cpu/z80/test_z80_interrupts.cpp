// Interrupts of the Z80 core: NMI, the three modes of the maskable line and
// their costs, the EI delay, RETN/RETI, the daisy chain and the post-load
// step that keeps a damaged state from indexing outside the chain.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/z80/z80core.h"
#include "support/capture.h"
#include "z80_machine.h"

using z80core::Z;

namespace {

// Drives the core's interrupt entry by asserting lines and reading the registers back, often
// before anything executes, because acceptance happens inside the line call and leaves its cost in
// Z.extra_cycles. The ack callback supplies next_vector and records each acknowledge, so a test
// sets the vector first and then asserts the line. Where an instruction matters, z80_execute(1)
// runs a single pass and returns its cycles with the owed ones. The daisy tests send device states
// through the same callback, and the last group stops repeating block instructions between steps.
int next_vector = 0xff;
std::vector<int> acks;
int ack(int line)
{
    acks.push_back(line);
    return next_vector;
}

// SP starts at 0x8000, so one push leaves it at 0x7ffe and top() reads the return address just
// pushed. enable() writes the flip-flops directly: there is no EI delay, and a line that already
// waits is not taken by it.
class Z80Irq : public ::testing::Test {
protected:
    void SetUp() override
    {
        Z80Machine::setup();
        z80_set_irq_callback(ack);
        z80_set_reg(Z80_SP, 0x8000);
        acks.clear();
        next_vector = 0xff;
    }
    void TearDown() override { z80_bus_reset(); }
    static unsigned top() { return z80_get_reg(REG_SP_CONTENTS); }
    static void enable() { z80_set_reg(Z80_IFF1, 1); z80_set_reg(Z80_IFF2, 1); }
};

TEST_F(Z80Irq, NmiOnEdgesOnly)
{
    z80_set_reg(Z80_PC, 0x1234);
    enable();
    z80_set_irq_line(LINE_NMI, LINE_ASSERT);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x66u);
    EXPECT_EQ(top(), 0x1234u);
    // NMI clears IFF1 but leaves IFF2, which is what RETN later restores from.
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 0u);
    EXPECT_EQ(z80_get_reg(Z80_IFF2), 1u);
    EXPECT_EQ(Z.extra_cycles, 11);
    z80_set_irq_line(LINE_NMI, LINE_ASSERT);         // no edge: nothing
    EXPECT_EQ(z80_get_reg(Z80_SP), 0x7ffeu);
    z80_set_irq_line(LINE_NMI, LINE_CLEAR);
    // The clear in between makes this a new edge, hence a second push, from 0x7ffe to 0x7ffc.
    z80_set_irq_line(LINE_NMI, LINE_ASSERT);
    EXPECT_EQ(z80_get_reg(Z80_SP), 0x7ffcu);
    EXPECT_EQ(z80_get_reg(REG_PREVIOUSPC), 0xffffu);
}

TEST_F(Z80Irq, NmiWhileHaltedReturnsAfterTheHalt)
{
    Z80Machine::load(0x200, {0x76});
    z80_set_reg(Z80_PC, 0x200);
    z80_execute(100);
    ASSERT_EQ(z80_get_reg(Z80_HALT), 1u);
    z80_set_irq_line(LINE_NMI, LINE_ASSERT);
    EXPECT_EQ(z80_get_reg(Z80_HALT), 0u);
    // The halted PC stays on the HALT at 0x200; the entry steps past it before pushing, or the
    // return would halt again.
    EXPECT_EQ(top(), 0x201u);
}

TEST_F(Z80Irq, LineWaitsWhileDisabled)
{
    z80_set_reg(Z80_IM, 1);
    z80_set_irq_line(0, LINE_ASSERT);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0u);
    // The level is recorded without an acknowledge, so a later enable can still find it.
    EXPECT_EQ(z80_get_reg(Z80_IRQ_STATE), 1u);
    EXPECT_TRUE(acks.empty());
}

// pc is where acceptance lands, pushed tells whether a return address goes on the stack, and cost
// is the number of cycles owed.
struct ModeCase {
    const char *name;
    int im;
    int vector;
    unsigned pc;
    bool pushed;
    int cost;
};

class Z80IrqMode : public Z80Irq, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Z80IrqMode, AcceptsWithItsCost)
{
    const ModeCase &c = GetParam();
    Z80Machine::load(0x1234, {0x78, 0x56});          // the IM 2 table entry
    z80_set_reg(Z80_I, 0x12);
    z80_set_reg(Z80_IM, unsigned(c.im));
    z80_set_reg(Z80_PC, 0x0300);
    enable();
    next_vector = c.vector;
    z80_set_irq_line(0, LINE_ASSERT);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0], 0);
    EXPECT_EQ(z80_get_reg(Z80_PC), c.pc);
    EXPECT_EQ(z80_get_reg(Z80_SP), c.pushed ? 0x7ffeu : 0x8000u);
    if (c.pushed) {
        EXPECT_EQ(top(), 0x0300u);
    }
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 0u);
    EXPECT_EQ(z80_get_reg(Z80_IFF2), 0u);
    // Owed cycles are charged when the next slice runs, not to the counter.
    EXPECT_EQ(Z.extra_cycles, c.cost);
    // A NOP at the target adds a known 4 cycles, so the IM 1 case returns 4 + 13 = 17.
    Z80Machine::load(uint16_t(c.pc), {0x00});
    EXPECT_EQ(z80_execute(1), 4 + c.cost);
    EXPECT_EQ(Z.extra_cycles, 0);
}

// In mode 0 the vector is an instruction: 0xcd4321 is CALL 0x4321 and pushes, 0xc34321 is JP
// 0x4321 and does not, 0xd7 is RST 10. The last row repeats the RST 10 values with mode 7.
INSTANTIATE_TEST_SUITE_P(Z80, Z80IrqMode, ::testing::Values(
    ModeCase{"im1", 1, 0xff, 0x0038, true, 13},
    ModeCase{"im2", 2, 0x34, 0x5678, true, 17},
    ModeCase{"im0_call", 0, 0xcd4321, 0x4321, true, 19},
    ModeCase{"im0_jp", 0, 0xc34321, 0x4321, false, 12},
    ModeCase{"im0_rst10", 0, 0xd7, 0x0010, true, 13},
    ModeCase{"im0_default", 0, 0xff, 0x0038, true, 12},
    ModeCase{"im_other_acts_as_0", 7, 0xd7, 0x0010, true, 13}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Z80Irq, EiChainRunsInsideTheFirstEi)
{
    Z80Machine::load(0, {0xfb, 0xfb, 0xfb, 0x00, 0x00});
    z80_set_reg(Z80_IM, 1);
    z80_set_irq_line(0, LINE_ASSERT);
    // One pass of the run loop: the three EIs and the NOP, then the interrupt.
    EXPECT_EQ(z80_execute(1), 16 + 13);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x38u);
    // The NOP at 3 still runs before acceptance, so the return address is 4.
    EXPECT_EQ(top(), 4u);
    EXPECT_EQ(z80_get_reg(Z80_R), 4u);
}

TEST_F(Z80Irq, EiWhenEnabledDoesNothingMore)
{
    Z80Machine::load(0, {0xfb, 0x00});
    z80_set_reg(Z80_IM, 1);
    z80_set_irq_line(0, LINE_ASSERT);                // waits: disabled
    // With IFF1 already set, EI neither pulls in the next instruction nor looks at the waiting
    // line; it ends after its own 4 cycles with IFF2 set.
    z80_set_reg(Z80_IFF1, 1);
    EXPECT_EQ(z80_execute(1), 4);
    EXPECT_EQ(z80_get_reg(Z80_PC), 1u);
    EXPECT_EQ(z80_get_reg(Z80_IFF2), 1u);
    EXPECT_TRUE(acks.empty());
}

TEST_F(Z80Irq, EiThenHaltTakesTheInterruptAtOnce)
{
    Z80Machine::load(0, {0xfb, 0x76});
    z80_set_reg(Z80_IM, 1);
    z80_set_irq_line(0, LINE_ASSERT);
    EXPECT_EQ(z80_execute(1), 8 + 13);               // no burn in the shadow
    EXPECT_EQ(z80_get_reg(Z80_HALT), 0u);
    EXPECT_EQ(top(), 2u);                            // resumes after the HALT
}

TEST_F(Z80Irq, EiRunEndsInMemoryFullOfEi)
{
    // One lap of the address space at most, then the slice ends.
    std::memset(Z80Machine::mem, 0xfb, sizeof(Z80Machine::mem));
    int ran = z80_execute(100);
    // One lap is 65536 EIs at 4 cycles each, 262144 in all; the upper bound adds the budget of
    // 100.
    EXPECT_GE(ran, 0x10000 * 4);
    EXPECT_LE(ran, 0x10000 * 4 + 100);

    // A cycle table that makes EI free: the scan still ends.
    std::array<uint8_t, 256> free_table{};
    const void *saved = z80_get_cycle_table(Z80_CYCLES_MAIN);
    z80_set_cycle_tbl(Z80_CYCLES_MAIN, free_table.data());
    // IFF1 must be 0 here, or ei() takes its short path and the scan is not exercised.
    z80_set_reg(Z80_IFF1, 0);
    z80core::ei();
    // free_table is local, so the core must get its old table back before the test ends.
    z80_set_cycle_tbl(Z80_CYCLES_MAIN, saved);
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 1u);
}

TEST_F(Z80Irq, RetnAfterNmiRestoresAndTakesPendingLine)
{
    Z80Machine::load(0x66, {0xed, 0x45});
    z80_set_reg(Z80_IM, 1);
    z80_set_reg(Z80_PC, 0x0400);
    enable();
    z80_set_irq_line(LINE_NMI, LINE_ASSERT);
    // The NMI has to come first: with interrupts enabled, the maskable line would be accepted on
    // the spot.
    z80_set_irq_line(0, LINE_ASSERT);                // waits while IFF1 is 0
    EXPECT_TRUE(acks.empty());
    z80_execute(1);
    // RETN copies the saved IFF2 into IFF1 and takes the waiting line in the same pass, so 0x0400
    // is pushed again.
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x38u);
    EXPECT_EQ(top(), 0x0400u);
    EXPECT_EQ(acks.size(), 1u);
}

TEST_F(Z80Irq, RetnAfterMaskableLeavesDisabled)
{
    Z80Machine::load(0x38, {0xed, 0x55});
    z80_set_reg(Z80_IM, 1);
    z80_set_reg(Z80_PC, 0x0400);
    enable();
    z80_set_irq_line(0, LINE_ASSERT);
    z80_execute(1);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0400u);
    // Maskable acceptance cleared both flip-flops, so RETN copies a 0 and the line, still
    // asserted, is not acknowledged twice.
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 0u);
    EXPECT_EQ(z80_get_reg(Z80_IFF2), 0u);
    EXPECT_EQ(acks.size(), 1u);
}

// ---- daisy chain ------------------------------------------------------------

std::vector<std::string> device_log;
void dev_reset(int p) { device_log.push_back("reset " + std::to_string(p)); }
int dev_entry(int p)
{
    device_log.push_back("entry " + std::to_string(p));
    return 0x40 + 2 * p;
}
void dev_reti(int p) { device_log.push_back("reti " + std::to_string(p)); }

// The -1 in the last field ends the list.
const Z80DaisyChain two_devices[] = {
    {dev_reset, dev_entry, dev_reti, 0},
    {dev_reset, dev_entry, dev_reti, 1},
    {nullptr, nullptr, nullptr, -1},
};

class Z80Daisy : public Z80Irq {
protected:
    // Replaces the base SetUp, since the chain goes in through Z80Machine::setup. The log is
    // cleared before that call, so the reset entries it produces remain for the tests.
    void SetUp() override
    {
        device_log.clear();
        Z80Machine::setup(two_devices);
        z80_set_irq_callback(ack);
        z80_set_reg(Z80_SP, 0x8000);
        z80_set_reg(Z80_IM, 2);
        z80_set_reg(Z80_I, 0x20);
        acks.clear();
    }
    static void signal(int device, int state)
    {
        // The core fetches this word through ack while the line is asserted, so it must be in
        // place first.
        next_vector = Z80_DAISY_VECTOR(device, state);
        z80_set_irq_line(0, LINE_ASSERT);
    }
};

TEST_F(Z80Daisy, ResetInstallsTheList)
{
    EXPECT_EQ(Z.irq_max, 2);
    EXPECT_EQ(device_log, (std::vector<std::string>{"reset 0", "reset 1"}));
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_REG + Z80_DC1), "DC1:0");
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_REG + Z80_DC2), "");

    // A first entry with -1 makes an empty chain even though its functions are set; none of them
    // is called.
    const Z80DaisyChain none[] = {{dev_reset, dev_entry, dev_reti, -1}};
    device_log.clear();
    z80_reset(none);
    EXPECT_EQ(Z.irq_max, 0);
    EXPECT_TRUE(device_log.empty());
}

TEST_F(Z80Daisy, InServiceBlocksEarlierRequests)
{
    signal(1, Z80_DAISY_IN_SERVICE);
    signal(0, Z80_DAISY_REQUEST);
    // Device 0 stands before device 1 in the list, so its request is held back while device 1 is
    // in service.
    EXPECT_EQ(Z.request_irq, -1);
    EXPECT_EQ(Z.service_irq, 1);
}

TEST_F(Z80Daisy, LaterDeviceRequestsPastOneInService)
{
    Z80Machine::load(0x2042, {0x00, 0x30});          // vector of device 1
    z80_set_reg(Z80_PC, 0x0500);
    enable();
    signal(0, Z80_DAISY_IN_SERVICE);
    EXPECT_EQ(Z.request_irq, -1);
    signal(1, Z80_DAISY_REQUEST);
    EXPECT_EQ(device_log.back(), "entry 1");
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x3000u);
    EXPECT_EQ(Z.request_irq, -1);
    // Accepting device 1 clears the request but leaves device 0 as the one in service.
    EXPECT_EQ(Z.service_irq, 0);
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 0u);

    // The same state again changes nothing.
    size_t n = device_log.size();
    // Acceptance cleared the flip-flops; without this, the unchanged log would prove only that
    // interrupts were off.
    enable();
    signal(1, Z80_DAISY_REQUEST);
    EXPECT_EQ(device_log.size(), n);
}

TEST_F(Z80Daisy, RetiNotifiesTheDeviceInService)
{
    Z80Machine::load(0x0600, {0xed, 0x4d});
    z80_set_reg(Z80_PC, 0x0600);
    signal(1, Z80_DAISY_IN_SERVICE);
    z80_execute(1);
    EXPECT_EQ(device_log.back(), "reti 1");
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 0u);            // RETI leaves the flip-flops
}

TEST_F(Z80Daisy, RequestWaitsForEi)
{
    Z80Machine::load(0x2040, {0x00, 0x31});
    Z80Machine::load(0, {0xfb, 0x00});
    signal(0, Z80_DAISY_REQUEST);                    // disabled: waits
    EXPECT_EQ(Z.request_irq, 0);
    z80_execute(1);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x3100u);
    // EI at 0 and the NOP at 1 both complete before the request is taken.
    EXPECT_EQ(top(), 2u);
}

TEST_F(Z80Daisy, DeviceNumbersOutsideTheChainAreRefused)
{
    ErrorLogCapture log;
    // The chain holds devices 0 and 1, so 2 is the first number past its end.
    for (int dev : {2, 3, 200, -1}) {
        signal(dev, Z80_DAISY_REQUEST);
        EXPECT_EQ(Z.request_irq, -1) << dev;
    }
    EXPECT_NE(log.text().find("daisy chain"), std::string::npos);
    for (uint8_t s : Z.int_state)
        EXPECT_EQ(s, 0);
}

// A state file that claims 200 devices and a device in service far outside
// the chain: after the post-load step nothing indexes past the two installed.
TEST_F(Z80Daisy, PostLoadClampsDamagedState)
{
    // Writing Z directly stands in for loading a damaged state.
    Z.irq_max = 200;
    Z.request_irq = 100;
    Z.service_irq = -100;
    z80_state_postload();
    EXPECT_EQ(Z.irq_max, 2);
    EXPECT_EQ(Z.request_irq, -1);
    EXPECT_EQ(Z.service_irq, -1);

    Z80Machine::setup();                             // no chain installed
    z80_set_irq_callback(ack);
    Z.irq_max = 200;
    Z.service_irq = 7;
    z80_state_postload();
    EXPECT_EQ(Z.irq_max, 0);
    EXPECT_EQ(Z.service_irq, -1);
    enable();
    z80_set_irq_line(0, LINE_ASSERT);                // plain mode again
    // With the device count back at 0, the line takes the path without a chain and is acknowledged
    // once.
    EXPECT_EQ(acks.size(), 1u);
}

// ---- ED block instructions over several passes ------------------------------

TEST_F(Z80Irq, LdirRunsOnePassPerStep)
{
    Z80Machine::load(0x100, {0xed, 0xb0, 0x32, 0xf0, 0xff});
    Z80Machine::load(0x4000, {1, 2, 3});
    z80_set_reg(Z80_PC, 0x100);
    z80_set_reg(Z80_HL, 0x4000);
    z80_set_reg(Z80_DE, 0x5000);
    z80_set_reg(Z80_BC, 3);
    // A step that repeats costs 21 and puts PC back on the LDIR; the last one costs 16 and moves
    // on. Three steps of two fetches each make R 6.
    EXPECT_EQ(z80_execute(1), 21);
    EXPECT_EQ(z80_execute(1), 21);
    EXPECT_EQ(z80_execute(1), 16);
    EXPECT_EQ(z80_get_reg(Z80_BC), 0u);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x102u);
    EXPECT_EQ(z80_get_reg(Z80_AF) & 0x04, 0u);
    EXPECT_EQ(Z80Machine::mem[0x5002], 3);
    EXPECT_EQ(z80_get_reg(Z80_R), 6u);
}

TEST_F(Z80Irq, LdirWithZeroCountMovesTheWholeSpace)
{
    Z80Machine::load(0x100, {0xed, 0xb0, 0x32, 0xf0, 0xff, 0x76});
    z80_set_reg(Z80_PC, 0x100);
    z80_set_reg(Z80_HL, 0x2000);
    // Source equals destination, so the copy writes each byte onto itself and the program survives
    // it.
    z80_set_reg(Z80_DE, 0x2000);
    z80_set_reg(Z80_BC, 0);
    z80_execute(2000000);
    ASSERT_EQ(Z80Machine::probe_hits, 2);            // the copy passes the probe too
    // A count of 0 wraps to 65536 steps: 65535 repeats at 21, a final 16, then the store's 13.
    EXPECT_EQ(2000000 - Z80Machine::probe_icount, 65535 * 21 + 16 + 13);
    EXPECT_EQ(z80_get_reg(Z80_HL), 0x2000u);
}

TEST_F(Z80Irq, CpirStopsOnMatch)
{
    Z80Machine::load(0x100, {0xed, 0xb1});
    Z80Machine::load(0x4000, {9, 8, 7, 6, 5});
    z80_set_reg(Z80_PC, 0x100);
    z80_set_reg(Z80_HL, 0x4000);
    z80_set_reg(Z80_BC, 5);
    z80_set_reg(Z80_AF, 0x0700);
    EXPECT_EQ(z80_execute(1), 21);
    EXPECT_EQ(z80_execute(1), 21);
    // A is 7, which matches the third byte: the instruction ends at 16 cycles with BC at 5 - 3 = 2
    // and HL one past the match.
    EXPECT_EQ(z80_execute(1), 16);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x102u);
    EXPECT_EQ(z80_get_reg(Z80_BC), 2u);
    EXPECT_EQ(z80_get_reg(Z80_HL), 0x4003u);
    EXPECT_EQ(z80_get_reg(Z80_AF) & 0x46, 0x46u);    // Z, P/V (BC not 0), N
}

TEST_F(Z80Irq, InterruptBetweenRepeatSteps)
{
    Z80Machine::load(0x100, {0xed, 0xb0});
    z80_set_reg(Z80_PC, 0x100);
    z80_set_reg(Z80_BC, 10);
    z80_set_reg(Z80_IM, 1);
    z80_execute(1);
    // Enabling after the first step puts the interrupt between two repeats, when PC is back at
    // 0x100 and BC has dropped from 10 to 9.
    enable();
    z80_set_irq_line(0, LINE_ASSERT);
    EXPECT_EQ(top(), 0x100u);                        // returns into the LDIR
    EXPECT_EQ(z80_get_reg(Z80_BC), 9u);
}

}  // namespace
