// The CPU interface table, the per-processor records and the context switch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/scheduling/cpuintrf.h"
#include "support/capture.h"
#include "support/test_cpu.h"

namespace {

// The table's constants, row by row, as the system defines them.
struct RowConstants {
    // The initialisers below fill these members by position, so their order must match the rows.
    // The type serves both as the index into cpuintrf and as the expected cpu_id.
    int type;
    unsigned num_irqs;
    int default_irq_vector;
    int default_irq_line;
    int databus_width;
    unsigned address_bits;
    unsigned endianess;
    unsigned align_unit;
    unsigned max_inst_len;
    unsigned address_mask;
    const char *name, *family, *version, *file;
};

class CpuTableRow : public ::testing::TestWithParam<RowConstants> {};

TEST_P(CpuTableRow, MatchesTheSystemsTable)
{
    const RowConstants &c = GetParam();
    // The table is global and other tests edit its rows, so every test that relies on its contents
    // rebuilds it first.
    cpuintrf_reset_table();
    const CpuInterface &row = cpuintrf[c.type];
    // The row index and its id must agree, because cpuintrf_init() ends the process on a mismatch.
    EXPECT_EQ(row.cpu_id, unsigned(c.type));
    EXPECT_EQ(row.num_irqs, c.num_irqs);
    EXPECT_EQ(row.default_irq_vector, c.default_irq_vector);
    EXPECT_EQ(row.default_irq_line, c.default_irq_line);
    EXPECT_EQ(row.databus_width, c.databus_width);
    EXPECT_EQ(row.address_bits, c.address_bits);
    EXPECT_EQ(row.endianess, c.endianess);
    EXPECT_EQ(row.align_unit, c.align_unit);
    EXPECT_EQ(row.max_inst_len, c.max_inst_len);
    EXPECT_EQ(row.overclock, 1.0);
    EXPECT_EQ(row.pgm_memory_base, 0u);
    EXPECT_EQ(row.address_shift, 0);
    EXPECT_EQ(row.internal_read, nullptr);
    EXPECT_EQ(row.internal_write, nullptr);
    // The mask covers exactly the address bits: 16 bits give 0xffff, 24 give 0xffffff and 32 give
    // 0xffffffff.
    EXPECT_EQ(cputype_address_mask(c.type), c.address_mask);
    EXPECT_STREQ(cputype_name(c.type), c.name);
    EXPECT_STREQ(cputype_core_family(c.type), c.family);
    EXPECT_STREQ(cputype_core_version(c.type), c.version);
    EXPECT_STREQ(cputype_core_file(c.type), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, CpuTableRow,
    ::testing::Values(
        RowConstants{CPU_DUMMY, 1, 0, -1, 8, 16, 0, 1, 1, 0xffff, "Dummy", "no CPU", "0.0", "src/cpuintrf"},
        RowConstants{CPU_Z80, 1, 255, -1000, 8, 16, 0, 1, 4, 0xffff, "Z80", "Zilog Z80", "3.3", "src/cpu/z80/z80"},
        RowConstants{CPU_M68000, 8, -1, -1, 16, 24, 1, 2, 10, 0xffffff, "68000", "Motorola 68K", "0.16",
                     "src/cpu/m68000/asmintf"},
        RowConstants{CPU_M68020, 8, -1, -1, 32, 32, 1, 4, 10, 0xffffffff, "68020", "Motorola 68K", "3.2",
                     "src/cpu/m68000/m68kkizo"}),
    [](const auto &info) { return std::string(info.param.name); });

// Handlers are compared by address. The rows with 16, 24 and 32 address bits each get their own
// family of functions, and the opcode base setter has to come from the same family as the reads
// and writes.
TEST(CpuTable, MemoryFunctionsPerBus)
{
    cpuintrf_reset_table();
    EXPECT_EQ(cpuintrf[CPU_Z80].read_byte, cpu_readmem16);
    EXPECT_EQ(cpuintrf[CPU_Z80].set_op_base, cpu_setopbase16);
    EXPECT_EQ(cpuintrf[CPU_M68000].read_byte, cpu_readmem24bew);
    EXPECT_EQ(cpuintrf[CPU_M68000].write_byte, cpu_writemem24bew);
    EXPECT_EQ(cpuintrf[CPU_M68000].set_op_base, cpu_setopbase24bew);
    EXPECT_EQ(cpuintrf[CPU_M68020].read_byte, cpu_readmem32bedw);
    EXPECT_EQ(cpuintrf[CPU_M68020].set_op_base, cpu_setopbase32bedw);
    EXPECT_EQ(cpuintrf[CPU_DUMMY].burn, nullptr);
}

TEST(CpuType, FlagBitsAreIgnoredAndBadTypesFallBack)
{
    cpuintrf_reset_table();
    // The type is looked up after the high flag bits are dropped: 0x8002 leaves 2, the 68000, and
    // 0xc001 leaves 1, the Z80.
    EXPECT_STREQ(cputype_name(0x8002), "68000");
    EXPECT_STREQ(cputype_name(0xc001), "Z80");
    ErrorLogCapture log;
    // A type that is still out of range after masking is not fatal. Text queries answer with an
    // empty string, numeric ones with 0, and each call logs one line under its own name.
    EXPECT_STREQ(cputype_name(4), "");
    EXPECT_EQ(cputype_address_bits(4), 0u);
    EXPECT_EQ(log.text(),
              "cputype_name() called with invalid cpu type!\n"
              "cputype_address_bits() called with invalid cpu type!\n");
}

TEST(CpuFallbacks, NoActiveCpuAndBadNumbersAreLoggedAndAnswered)
{
    cpuintrf_reset_table();
    // Initialising without creating any processor leaves no active one and makes even number 0
    // invalid, which the calls below depend on.
    cpuintrf_init();
    ErrorLogCapture log;
    char buffer[64];
    // The fallback length is 1 rather than 0, so a caller that steps through memory by the result
    // still moves forward.
    EXPECT_EQ(activecpu_dasm(buffer, 0), 1u);
    EXPECT_STREQ(activecpu_name(), "");
    EXPECT_EQ(activecpu_get_reg(REG_PC), 0u);
    EXPECT_EQ(cpunum_get_reg(0, REG_PC), 0u);
    EXPECT_EQ(cpunum_dasm(3, buffer, 0), 1u);
    EXPECT_STREQ(cpunum_name(-1), "");
    EXPECT_EQ(log.text(),
              "activecpu_dasm() called with no active cpu!\n"
              "activecpu_name() called with no active cpu!\n"
              "activecpu_get_reg() called with no active cpu!\n"
              "cpunum_get_reg() called for invalid cpu num!\n"
              "cpunum_dasm() called for invalid cpu num!\n"
              "cpunum_name() called for invalid cpu num!\n");
}

TEST(CpuCreate, DummyProcessorCannotBeCreated)
{
    cpuintrf_reset_table();
    cpuintrf_init();
    ErrorLogCapture log;
    EXPECT_EQ(cpuintrf_init_cpu(0, CPU_DUMMY), 1);
    EXPECT_EQ(log.text(), "CPU #0 claims to need no context buffer!\n");
    // A failed creation does not count the processor, so there is nothing to release with
    // cpuintrf_exit_cpu().
    EXPECT_EQ(totalcpu, 0);
}

// After a table reset the 68000 row has its constants but no core behind it, so creation fails on
// the context size just as it does for the dummy.
TEST(CpuCreate, UninstalledCoreCannotBeCreated)
{
    cpuintrf_reset_table();
    cpuintrf_init();
    ErrorLogCapture log;
    EXPECT_EQ(cpuintrf_init_cpu(0, CPU_M68000), 1);
    EXPECT_EQ(log.text(), "CPU #0 claims to need no context buffer!\n");
}

TEST(CpuTableDeath, RowWithWrongIdEndsTheProcess)
{
    cpuintrf_reset_table();
    // The statement runs in a child process, so the wrong id never reaches this process's table.
    // The empty pattern accepts whatever is written to stderr.
    EXPECT_EXIT(
        {
            cpuintrf[CPU_M68000].cpu_id = 3;
            cpuintrf_init();
        },
        ::testing::ExitedWithCode(1), "");
    // The message goes to the console; check its exact text in a child.
    testing::internal::CaptureStdout();
    // The child inherits the redirected stdout, so its message lands in the capture that the
    // parent reads.
    pid_t pid = fork();
    if (pid == 0) {
        cpuintrf[CPU_M68000].cpu_id = 3;
        cpuintrf_init();
        // Reached only if the check lets the bad row through. Status 0 then fails the test, and
        // leaving here keeps the child from running the remaining tests.
        _exit(0);
    }
    int status = 0;
    // Waiting first ensures that the child has written everything before the capture is read.
    waitpid(pid, &status, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "CPU #2 [68000] wrong ID 3: check enum CPU_... in src/cpuintrf!\n");
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Both processors have the same type and share one core, so the core's live state can belong to
// only one of them at a time. That one is the owner; the other's state waits in its context
// buffer.
class TwoProcessors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each step of the test core will cost 4 cycles, the figure behind the cycle counts in the
        // tests below.
        test_cpu_reset_world(4);
        cpuintrf_init();
        ASSERT_EQ(cpuintrf_init_cpu(0, CPU_Z80), 0);
        ASSERT_EQ(cpuintrf_init_cpu(1, CPU_Z80), 0);
    }
    void TearDown() override
    {
        cpuintrf_exit_cpu(0);
        cpuintrf_exit_cpu(1);
    }
    // As a member it is constructed before SetUp() and destroyed after TearDown(), so the core is
    // installed before the processors are created and outlasts their release.
    ScopedTestCpu core{CPU_Z80};
};

TEST_F(TwoProcessors, CreationCapturesFreshStateAndLeavesNoOwner)
{
    EXPECT_EQ(totalcpu, 2);
    EXPECT_EQ(activecpu, -1);
    // A non-null pointer means the state is held in the buffer. The owner gets null, because its
    // current state is in the core and the buffer would be stale.
    EXPECT_NE(cpunum_get_context_ptr(0), nullptr);
    EXPECT_NE(cpunum_get_context_ptr(1), nullptr);
}

TEST_F(TwoProcessors, FamilySwitchMovesTheOwner)
{
    cpunum_set_reg(0, REG_PC, 0x100);     // processor 0 becomes the owner
    // Owning the core is not the same as being active: activecpu is back at -1 once the call
    // returns, while processor 0 stays loaded.
    EXPECT_EQ(activecpu, -1);
    EXPECT_EQ(cpunum_get_context_ptr(0), nullptr);

    // Asking processor 1 saves 0's live state and loads 1's buffer.
    EXPECT_EQ(cpunum_get_reg(1, REG_PC), 0u);
    EXPECT_EQ(activecpu, -1);
    EXPECT_EQ(cpunum_get_context_ptr(1), nullptr);
    EXPECT_NE(cpunum_get_context_ptr(0), nullptr);

    // Processor 0's state survived in its buffer; running it switches back.
    EXPECT_EQ(cpunum_get_reg(0, REG_PC), 0x100u);
    EXPECT_EQ(cpunum_get_context_ptr(0), nullptr);
    // 8 cycles at 4 a step make two steps, and each step moves the PC by 1, so processor 1 goes
    // from 0 to 2 without touching processor 0.
    cpunum_execute(1, 8);
    EXPECT_EQ(cpunum_get_reg(1, REG_PC), 2u);
    EXPECT_EQ(cpunum_get_reg(0, REG_PC), 0x100u);
}

// A step starts while the counter is above zero and is not cut short: 10, 6, 2, -2. The result is
// the cycles used, 10 - (-2) = 12.
TEST_F(TwoProcessors, ExecuteHonoursTheCycleCounter)
{
    // 10 cycles of 4-cycle steps run 3 steps: 12 cycles, counter ends at -2.
    EXPECT_EQ(cpunum_execute(0, 10), 12);
    EXPECT_EQ(test_cpu_world.icount, -2);
    EXPECT_EQ(activecpu, -1);
}

TEST_F(TwoProcessors, NestedPushesRestoreTheActiveCpu)
{
    cpuintrf_push_context(0);
    EXPECT_EQ(activecpu, 0);
    // Pushing 1 over 0 remembers 0, so pops must match the pushes and undo them in reverse order.
    cpuintrf_push_context(1);
    EXPECT_EQ(activecpu, 1);
    EXPECT_EQ(activecpu_get_reg(REG_PC), 0u);
    cpuintrf_pop_context();
    EXPECT_EQ(activecpu, 0);
    cpuintrf_pop_context();
    EXPECT_EQ(activecpu, -1);
}

// The callback is a plain function without a user pointer, so it reports through this variable. -1
// shows that it has not run.
int ack_line_seen = -1;
int ack(int line)
{
    ack_line_seen = line;
    return 0x42;
}

TEST_F(TwoProcessors, ResetPassesParamAndInstallsAcknowledgeCallback)
{
    // Static storage keeps the address valid after the reset; the test compares the pointer
    // itself, not the value 7.
    static const int param = 7;
    cpunum_reset(1, &param, ack);
    // The live state belongs to whichever processor is loaded, so processor 1 must be pushed
    // before it is inspected.
    cpuintrf_push_context(1);
    EXPECT_EQ(test_cpu_live().reset_param, &param);
    EXPECT_EQ(test_cpu_accept(3), 0x42);
    cpuintrf_pop_context();
    EXPECT_EQ(ack_line_seen, 3);
}

// The internal states reach the core translated to LINE_ASSERT and LINE_CLEAR. The plain
// LINE_ASSERT in the middle is logged and dropped, so three calls leave two entries.
TEST_F(TwoProcessors, SetIrqLineAcceptsOnlyInternalStates)
{
    ErrorLogCapture log;
    cpuintrf_push_context(0);
    activecpu_set_irq_line(0, LINE_INTERNAL_ASSERT);
    activecpu_set_irq_line(0, LINE_ASSERT);
    activecpu_set_irq_line(0, LINE_INTERNAL_CLEAR);
    cpuintrf_pop_context();
    ASSERT_EQ(test_cpu_world.line_log.size(), 2u);
    EXPECT_EQ(test_cpu_world.line_log[0].state, LINE_ASSERT);
    EXPECT_EQ(test_cpu_world.line_log[1].state, LINE_CLEAR);
    EXPECT_EQ(log.text(), "activecpu_set_irq_line called when cpu_set_irq_line should have been used!\n");
}

TEST_F(TwoProcessors, PcByteFollowsAddressShift)
{
    cpunum_set_reg(0, REG_PC, 0x40);
    cpuintrf_push_context(0);
    // With an address shift of 0 the byte address equals the PC.
    EXPECT_EQ(activecpu_get_pc_byte(), 0x40u);
    cpuintrf_pop_context();
}

TEST_F(TwoProcessors, DumpStateFormat)
{
    cpunum_set_reg(0, REG_PC, 0x1234);
    const std::string dump = cpunum_dump_state(0);
    // Addresses are padded to the processor's width, four digits for 16 bits. The step text shows
    // the same PC in decimal: 0x1234 is 4660.
    EXPECT_EQ(dump, "CPU #0 [Test]\nPC:1234 SP:0000 \nCY:0 \n1234: step 4660\n\n");
}

TEST(CpuM68kReset, NonM68kProcessorEndsTheProcess)
{
    cpuintrf_reset_table();
    ScopedTestCpu core(CPU_Z80);
    cpuintrf_init();
    ASSERT_EQ(cpuintrf_init_cpu(0, CPU_Z80), 0);
    // Only the child process exits, so processor 0 still exists here and has to be released.
    EXPECT_EXIT(cpu_set_m68k_reset(0, nullptr), ::testing::ExitedWithCode(1), "");
    cpuintrf_exit_cpu(0);
}

// A core whose register texts are long enough to force the 79-column wrap.
const char *wide_info(const void *, int query)
{
    // Each entry is the query number of a register text, and 0 ends the list.
    static const signed char layout[] = {1, 2, 3, 0};
    // Static, because the caller receives pointers into these strings. Slot 0 only makes the query
    // number usable as the index.
    static std::string texts[4] = {"", std::string(40, 'a'), std::string(30, 'b'), std::string(10, 'c')};
    if (query == CPU_INFO_REG_LAYOUT)
        return reinterpret_cast<const char *>(layout);
    if (query == CPU_INFO_NAME)
        return "Wide";
    if (query >= 1 && query <= 3)
        return texts[query].c_str();
    return "";
}

TEST(CpuDump, WrapsBeforeTextThatWouldPassColumn79)
{
    cpuintrf_reset_table();
    CpuInterface row = test_cpu_row(CPU_M68000);
    // Only the info function is replaced; the rest of the test row stays, including the context
    // that creation needs.
    row.info = wide_info;
    cpuintrf_install_row(row);
    cpuintrf_init();
    ASSERT_EQ(cpuintrf_init_cpu(0, CPU_M68000), 0);
    const std::string dump = cpunum_dump_state(0);
    // 41 + 31 = 72 columns fit; 72 + 11 = 83 > 79 wraps.
    EXPECT_EQ(dump.substr(0, dump.find("\n\n")),
              "CPU #0 [Wide]\n" + std::string(40, 'a') + " " + std::string(30, 'b') + " \n" +
                  std::string(10, 'c') + " \n000000: step 0");
    cpuintrf_exit_cpu(0);
    // Removes the row that points at wide_info, so later users of the table do not find it.
    cpuintrf_reset_table();
}

}  // namespace
