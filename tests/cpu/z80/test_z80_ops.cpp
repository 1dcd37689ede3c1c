// Single instructions with the edge cases that matter: each row is the code,
// the registers before, the cycles of one instruction and what must hold
// after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/capture.h"
#include "z80_machine.h"

namespace {

// Drives the core one z80_execute(1) call at a time over the flat memory and port queues that
// Z80Machine holds as shared static state. A table row passes through the parameterized test in a
// fixed order: machine setup, code load, default PC and SP, the row's registers, its setup hook,
// the run, then the register and memory checks. Two separate tests cover what a single row does
// not compare: the text logged for undefined opcodes and a value carried from one instruction to
// the next. Because the machine is static, z80_bus_reset() has to close each test.
struct Reg {
    int id;
    // Pairs are given whole, high byte first: AF = 0x0040 means A = 0 with only Z set in F.
    // Comparing AF therefore checks the undocumented bits 5 and 3 as well.
    unsigned value;
};

struct OpCase {
    const char *name;
    // Expected PCs depend on the load address: jr_backwards_wraps ends at 0x0102 - 0x80 = 0x0082.
    std::vector<uint8_t> code;        // at 0x0100
    // Registers left out keep what Z80Machine::setup() gave them, and some rows rely on that:
    // ld_a_ix_minus1_wraps expects F = 0x40 although LD changes no flags and the row sets no AF.
    std::vector<Reg> before;
    // A repeating block instruction counts as one step here, so ldir_step_repeats expects 21 with
    // BC going from 3 to 2 and PC back on the opcode. A chain of prefixes is still one step:
    // fd_fd_prefix_chain costs 4 + 14.
    int cycles;                       // of the one instruction
    std::vector<Reg> after;
    // Seeds memory or queues port input after the code and registers are in place. A row that only
    // needs check passes {} here, which leaves the function empty.
    std::function<void()> setup = {};
    // Looks at effects that no register shows, such as stack bytes, memory written back and the
    // port address used.
    std::function<void()> check = {};
};

// Lets GoogleTest print a failing row by its name; without it the parameter would be shown as a
// dump of its raw bytes.
std::ostream &operator<<(std::ostream &os, const OpCase &c) { return os << c.name; }

class Z80Op : public ::testing::TestWithParam<OpCase> {
protected:
    void SetUp() override { Z80Machine::setup(); }
    // Runs after a failed check too, so one row's bus state does not carry over to the next test.
    void TearDown() override { z80_bus_reset(); }
};

TEST_P(Z80Op, Executes)
{
    const OpCase &c = GetParam();
    Z80Machine::load(0x0100, c.code);
    z80_set_reg(Z80_PC, 0x0100);
    // Pushes land at 0x7ffe and 0x7fff, and the return rows put their address at 0x8000. This must
    // come before the loop below, so that ex_sp_hl_wraps can replace it with 0xffff.
    z80_set_reg(Z80_SP, 0x8000);
    for (const Reg &r : c.before)
        z80_set_reg(r.id, r.value);
    // Calling an empty std::function throws, hence the test before the call.
    if (c.setup)
        c.setup();
    // Must exist before the instruction runs, since rows such as ed_undefined_is_nop write to the
    // error log. The text is not compared here.
    ErrorLogCapture log;
    // A budget of one cycle is used up by the first instruction, so the return value is that
    // instruction's full cost, overshoot included. EXPECT lets the register checks still run when
    // the count is wrong.
    EXPECT_EQ(z80_execute(1), c.cycles);
    // Only the listed registers are compared; a change to another one goes unnoticed unless the
    // row names it.
    for (const Reg &r : c.after)
        EXPECT_EQ(z80_get_reg(r.id), r.value) << "register " << r.id;
    if (c.check)
        c.check();
}

// The mask wraps addresses at 64 KB, so mem(0x10000) reads address 0.
uint8_t mem(unsigned a) { return Z80Machine::mem[a & 0xffff]; }

// Pins which B the block-I/O P/V rule uses: for INI with B = 0x01, C = 0x00
// and a value of 0x00, parity((0 + 1) & 7 ^ 0x00) is odd, so P/V is clear;
// indexing the B table after the decrement would set it.
const std::vector<OpCase> cases = {
    {"jp_cc_false", {0xca, 0x34, 0x12}, {{Z80_AF, 0x0000}}, 10, {{Z80_PC, 0x0103}}},
    {"jp_cc_true", {0xca, 0x34, 0x12}, {{Z80_AF, 0x0040}}, 10, {{Z80_PC, 0x1234}}},
    {"call_nz_taken", {0xc4, 0x34, 0x12}, {{Z80_AF, 0x0000}}, 17, {{Z80_PC, 0x1234}, {Z80_SP, 0x7ffe}},
     {}, [] { EXPECT_EQ(mem(0x7ffe), 0x03); EXPECT_EQ(mem(0x7fff), 0x01); }},
    {"call_nz_not_taken", {0xc4, 0x34, 0x12}, {{Z80_AF, 0x0040}}, 10, {{Z80_PC, 0x0103}, {Z80_SP, 0x8000}}},
    {"ret_z_taken", {0xc8}, {{Z80_AF, 0x0040}}, 11, {{Z80_PC, 0x5678}, {Z80_SP, 0x8002}},
     [] { Z80Machine::load(0x8000, {0x78, 0x56}); }},
    {"ret_z_not_taken", {0xc8}, {{Z80_AF, 0x0000}}, 5, {{Z80_PC, 0x0101}}},
    {"djnz_falls_through", {0x10, 0xfe}, {{Z80_BC, 0x0100}}, 8, {{Z80_BC, 0x0000}, {Z80_PC, 0x0102}}},
    {"djnz_jumps", {0x10, 0xfe}, {{Z80_BC, 0x0200}}, 13, {{Z80_BC, 0x0100}, {Z80_PC, 0x0100}}},
    {"jr_backwards_wraps", {0x18, 0x80}, {}, 12, {{Z80_PC, 0x0082}}},
    {"out_n_a", {0xd3, 0x34}, {{Z80_AF, 0x1200}}, 11, {},
     {}, [] { ASSERT_EQ(Z80Machine::port_writes.size(), 1u);
              // A supplies the upper half of the port address as well as the data: A = 0x12 and
              // operand 0x34 give port 0x1234. The size assertion before this keeps the index in
              // range.
              EXPECT_EQ(Z80Machine::port_writes[0], (PortWrite{0x1234, 0x12})); }},
    {"in_a_n_keeps_flags", {0xdb, 0x34}, {{Z80_AF, 0x12ff}}, 11, {{Z80_AF, 0x00ff}},
     [] { Z80Machine::port_reads.push_back(0x00); },
     [] { EXPECT_EQ(Z80Machine::ports_read.at(0), 0x1234); }},
    {"pop_af", {0xf1}, {}, 10, {{Z80_AF, 0x00ff}}, [] { Z80Machine::load(0x8000, {0xff, 0x00}); }},
    {"push_bc_low_at_sp", {0xc5}, {{Z80_BC, 0x1234}}, 11, {{Z80_SP, 0x7ffe}},
     {}, [] { EXPECT_EQ(mem(0x7ffe), 0x34); EXPECT_EQ(mem(0x7fff), 0x12); }},
    {"sll_b", {0xcb, 0x30}, {{Z80_BC, 0x8000}}, 8, {{Z80_BC, 0x0100}, {Z80_AF, 0x0001}}},
    {"bit3_hl_set", {0xcb, 0x5e}, {{Z80_HL, 0x4000}, {Z80_AF, 0x0000}}, 12, {{Z80_AF, 0x0018}},
     [] { Z80Machine::mem[0x4000] = 0x08; }},
    {"bit3_hl_clear", {0xcb, 0x5e}, {{Z80_HL, 0x4000}, {Z80_AF, 0x0001}}, 12, {{Z80_AF, 0x0055}}},
    {"bit5_b_set", {0xcb, 0x68}, {{Z80_BC, 0x2000}, {Z80_AF, 0x0001}}, 8, {{Z80_AF, 0x0031}}},
    {"bit5_b_clear", {0xcb, 0x68}, {{Z80_BC, 0x0000}, {Z80_AF, 0x0000}}, 8, {{Z80_AF, 0x0054}}},
    {"bit7_set_sign", {0xcb, 0x7f}, {{Z80_AF, 0x8000}}, 8, {{Z80_AF, 0x8090}}},
    {"rlc_hl_writes_back", {0xcb, 0x06}, {{Z80_HL, 0x4000}}, 15, {{Z80_AF, 0x0001}},
     [] { Z80Machine::mem[0x4000] = 0x80; }, [] { EXPECT_EQ(mem(0x4000), 0x01); }},
    {"ex_sp_hl_wraps", {0xe3}, {{Z80_SP, 0xffff}, {Z80_HL, 0x1234}}, 19, {{Z80_HL, 0xbbaa}},
     [] { Z80Machine::mem[0xffff] = 0xaa; Z80Machine::mem[0x0000] = 0xbb; },
     [] { EXPECT_EQ(mem(0xffff), 0x34); EXPECT_EQ(mem(0x0000), 0x12); }},
    {"cp_bits_from_operand", {0xfe, 0x28}, {{Z80_AF, 0x0000}}, 7, {{Z80_AF, 0x00bb}}},
    {"inc_7f", {0x3c}, {{Z80_AF, 0x7f01}}, 4, {{Z80_AF, 0x8095}}},
    {"dec_00", {0x3d}, {{Z80_AF, 0x0000}}, 4, {{Z80_AF, 0xffba}}},
    {"ccf_with_carry", {0x3f}, {{Z80_AF, 0x0003}}, 4, {{Z80_AF, 0x0010}}},
    {"add_overflow", {0xc6, 0x01}, {{Z80_AF, 0x7f00}}, 7, {{Z80_AF, 0x8094}}},
    {"sub_borrow", {0xd6, 0x01}, {{Z80_AF, 0x0000}}, 7, {{Z80_AF, 0xffbb}}},
    {"sbc_with_carry", {0xde, 0x00}, {{Z80_AF, 0x0001}}, 7, {{Z80_AF, 0xffbb}}},
    {"adc_half_carry", {0xce, 0x0f}, {{Z80_AF, 0x0001}}, 7, {{Z80_AF, 0x1010}}},
    {"and_sets_h", {0xe6, 0x0f}, {{Z80_AF, 0xf000}}, 7, {{Z80_AF, 0x0054}}},
    {"add_hl_carry", {0x09}, {{Z80_HL, 0xffff}, {Z80_BC, 0x0001}, {Z80_AF, 0x00c4}}, 11,
     {{Z80_HL, 0x0000}, {Z80_AF, 0x00d5}}},
    {"ld_nn_hl_sets_both", {0x22, 0xff, 0xff}, {{Z80_HL, 0xbeef}}, 16, {},
     {}, [] { EXPECT_EQ(mem(0xffff), 0xef); EXPECT_EQ(mem(0x0000), 0xbe); }},
    {"ex_af", {0x08}, {{Z80_AF, 0x1234}, {Z80_AF2, 0x5678}}, 4, {{Z80_AF, 0x5678}, {Z80_AF2, 0x1234}}},
    {"exx", {0xd9}, {{Z80_BC, 1}, {Z80_DE, 2}, {Z80_HL, 3}, {Z80_BC2, 4}, {Z80_DE2, 5}, {Z80_HL2, 6}}, 4,
     {{Z80_BC, 4}, {Z80_DE, 5}, {Z80_HL, 6}, {Z80_BC2, 1}, {Z80_DE2, 2}, {Z80_HL2, 3}}},
    {"rst_28", {0xef}, {}, 11, {{Z80_PC, 0x0028}, {Z80_SP, 0x7ffe}}},
    {"daa_after_add", {0x27}, {{Z80_AF, 0x9a00}}, 4, {{Z80_AF, 0x0055}}},
    {"rla_through_carry", {0x17}, {{Z80_AF, 0x80c5}}, 4, {{Z80_AF, 0x01c5}}},
    // ED and the index prefixes.
    {"ini_b1", {0xed, 0xa2}, {{Z80_BC, 0x0100}, {Z80_HL, 0x4000}}, 16, {{Z80_BC, 0x0000}, {Z80_AF, 0x0040}},
     [] { Z80Machine::port_reads.push_back(0x00); },
     [] { EXPECT_EQ(Z80Machine::ports_read.at(0), 0x0100); }},
    {"otir_b1_port_after_dec", {0xed, 0xb3}, {{Z80_BC, 0x0134}, {Z80_HL, 0x4000}}, 16,
     {{Z80_BC, 0x0034}, {Z80_PC, 0x0102}, {Z80_HL, 0x4001}},
     [] { Z80Machine::mem[0x4000] = 0x99; },
     [] { ASSERT_EQ(Z80Machine::port_writes.size(), 1u);
          // The output uses B after its decrement, so BC = 0x0134 gives port 0x0034. The input
          // rows are the opposite: ini_b1 expects 0x0100, with B not yet decremented.
          EXPECT_EQ(Z80Machine::port_writes[0], (PortWrite{0x0034, 0x99})); }},
    {"inir_b1_no_repeat", {0xed, 0xb2}, {{Z80_BC, 0x0110}, {Z80_HL, 0x4000}}, 16,
     {{Z80_BC, 0x0010}, {Z80_PC, 0x0102}},
     [] { Z80Machine::port_reads.push_back(0x5a); },
     [] { EXPECT_EQ(Z80Machine::ports_read.at(0), 0x0110); EXPECT_EQ(mem(0x4000), 0x5a); }},
    {"ldir_step_repeats", {0xed, 0xb0}, {{Z80_BC, 0x0003}, {Z80_HL, 0x4000}, {Z80_DE, 0x5000}}, 21,
     {{Z80_BC, 0x0002}, {Z80_PC, 0x0100}, {Z80_HL, 0x4001}, {Z80_DE, 0x5001}}},
    {"in_f_c_flags_only", {0xed, 0x70}, {{Z80_AF, 0x1201}, {Z80_BC, 0x1234}}, 12, {{Z80_AF, 0x1245}, {Z80_BC, 0x1234}},
     [] { Z80Machine::port_reads.push_back(0x00); }},
    {"ed_undefined_is_nop", {0xed, 0x00}, {{Z80_AF, 0x1234}}, 8, {{Z80_PC, 0x0102}, {Z80_AF, 0x1234}, {Z80_R, 2}}},
    {"neg", {0xed, 0x44}, {{Z80_AF, 0x0100}}, 8, {{Z80_AF, 0xffbb}}},
    {"sbc_hl_zero", {0xed, 0x42}, {{Z80_HL, 0x1000}, {Z80_BC, 0x0fff}, {Z80_AF, 0x0001}}, 15,
     {{Z80_HL, 0x0000}, {Z80_AF, 0x0052}}},
    {"adc_hl_overflow", {0xed, 0x4a}, {{Z80_HL, 0x7fff}, {Z80_BC, 0x0000}, {Z80_AF, 0x0001}}, 15,
     {{Z80_HL, 0x8000}, {Z80_AF, 0x0094}}},
    {"ld_a_i_copies_iff2", {0xed, 0x57}, {{Z80_I, 0x00}, {Z80_IFF2, 1}, {Z80_AF, 0x0001}}, 9, {{Z80_AF, 0x0045}}},
    {"rld", {0xed, 0x6f}, {{Z80_AF, 0x1200}, {Z80_HL, 0x4000}}, 18, {{Z80_AF, 0x1300}},
     [] { Z80Machine::mem[0x4000] = 0x34; }, [] { EXPECT_EQ(mem(0x4000), 0x42); }},
    {"rrd", {0xed, 0x67}, {{Z80_AF, 0x1200}, {Z80_HL, 0x4000}}, 18, {{Z80_AF, 0x1404}},
     [] { Z80Machine::mem[0x4000] = 0x34; }, [] { EXPECT_EQ(mem(0x4000), 0x23); }},
    {"im2", {0xed, 0x5e}, {}, 8, {{Z80_IM, 2}}},
    {"ld_ix_nn_r3", {0xdd, 0x21, 0x34, 0x12}, {}, 14, {{Z80_IX, 0x1234}, {Z80_R, 3}}},
    {"ld_a_ix_minus1_wraps", {0xdd, 0x7e, 0xff}, {{Z80_IX, 0x0000}}, 19, {{Z80_AF, 0x7740}},
     [] { Z80Machine::mem[0xffff] = 0x77; }},
    {"dd_nop_logs", {0xdd, 0x00, 0x99}, {}, 4, {{Z80_PC, 0x0102}, {Z80_R, 2}}},
    {"dd_ld_bc_nn", {0xdd, 0x01, 0x34, 0x12}, {}, 4, {{Z80_BC, 0x1234}, {Z80_PC, 0x0104}}},
    {"ddcb_rlc_to_memory", {0xdd, 0xcb, 0x05, 0x06}, {{Z80_IX, 0x1000}}, 23, {{Z80_R, 3}, {Z80_BC, 0x0000}},
     [] { Z80Machine::mem[0x1005] = 0x81; }, [] { EXPECT_EQ(mem(0x1005), 0x03); }},
    {"ddcb_rlc_also_to_b", {0xdd, 0xcb, 0x05, 0x00}, {{Z80_IX, 0x1000}}, 23, {{Z80_BC, 0x0300}},
     [] { Z80Machine::mem[0x1005] = 0x81; }, [] { EXPECT_EQ(mem(0x1005), 0x03); }},
    {"ddcb_bit_flags_from_address", {0xdd, 0xcb, 0x80, 0x46}, {{Z80_IX, 0x2080}, {Z80_AF, 0x0000}}, 20,
     {{Z80_AF, 0x0074}}},
    {"fdcb_set_h_real", {0xfd, 0xcb, 0x01, 0xfc}, {{Z80_IY, 0x3000}, {Z80_HL, 0x0000}}, 23,
     {{Z80_HL, 0x8000}, {Z80_IY, 0x3000}}, {}, [] { EXPECT_EQ(mem(0x3001), 0x80); }},
    {"ex_sp_ix_high_half_zero", {0xdd, 0xe3}, {{Z80_IX, 0x1234}}, 23, {{Z80_IX, 0xbbaa}},
     [] { Z80Machine::load(0x8000, {0xaa, 0xbb}); }},
    {"ld_ixh_n", {0xfd, 0x26, 0x55}, {{Z80_IY, 0x1234}}, 9, {{Z80_IY, 0x5534}}},
    {"ld_h_iy_d_real_h", {0xfd, 0x66, 0x02}, {{Z80_IY, 0x3000}, {Z80_HL, 0x0000}}, 19, {{Z80_HL, 0x9900}},
     [] { Z80Machine::mem[0x3002] = 0x99; }},
    {"add_a_ixl", {0xdd, 0x85}, {{Z80_IX, 0x0001}, {Z80_AF, 0x0100}}, 9, {{Z80_AF, 0x0200}}},
    {"fd_fd_prefix_chain", {0xfd, 0xfd, 0x21, 0x22, 0x11}, {}, 4 + 14, {{Z80_IY, 0x1122}, {Z80_R, 4}}},
};

// The row names become test names, so they must be unique and contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Z80, Z80Op, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Z80OpLog, UndefinedOpcodesAreLogged)
{
    Z80Machine::setup();
    ErrorLogCapture log;
    int saved = activecpu;
    // The logged "#1" comes from this index. It is restored before the check so that later tests
    // see the previous value.
    activecpu = 1;
    // No PC is set, so the test relies on setup() leaving it at 0. The first run takes ED 00 and
    // the second starts at the DD.
    Z80Machine::load(0, {0xed, 0x00, 0xdd, 0x00, 0x99});
    z80_execute(1);
    z80_execute(1);
    activecpu = saved;
    // The two messages show different bytes: the ED one prints the prefix and its opcode, the DD
    // one prints the opcode after the prefix and the byte following it, $00 $99.
    EXPECT_EQ(log.text(), "Z80 #1 ill. opcode $ed $00\nZ80 #1 ill. opcode $00 $99\n");
    z80_bus_reset();
}

// Checks that R is loaded from A with bit 7 intact and that the two opcode fetches of the
// following ED instruction are counted before R is read.
TEST(Z80OpLog, LdRAThenLdAR)
{
    Z80Machine::setup();
    Z80Machine::load(0, {0xed, 0x4f, 0xed, 0x5f});
    // Bit 7 is set on purpose: refresh counting changes only the low seven bits, so it has to
    // survive.
    z80_set_reg(Z80_AF, 0x8000);
    z80_execute(1);
    z80_execute(1);
    // R becomes 0x80, the second instruction's two fetches make it 0x82, and the shift drops F,
    // which LD A,R changes.
    EXPECT_EQ(z80_get_reg(Z80_AF) >> 8, 0x82u);
    z80_bus_reset();
}

}  // namespace
