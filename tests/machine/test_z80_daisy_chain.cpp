// A Z80 program on a small board takes the interrupts of a CTC and a PIO
// through the daisy chain: the board wires both chips' interrupt outputs to
// the Z80's line with the chain's device number in the vector, maps their
// registers into the port space, and runs through the scheduler. Another
// reads a CTC timer back in the middle of its slice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/irq.h"
#include "core/scheduling/timer.h"
#include "core/state.h"
#include "cpu/program_image.h"
#include "cpu/z80/z80.h"
#include "machine/z80ctc.h"
#include "machine/z80pio.h"
#include "support/capture.h"

namespace {

constexpr int CLOCK = 4000000;

void ctc_irq(int state) { cpu_set_irq_line_and_vector(0, 0, LINE_HOLD, Z80_DAISY_VECTOR(0, state)); }
void pio_irq(int state) { cpu_set_irq_line_and_vector(0, 0, LINE_HOLD, Z80_DAISY_VECTOR(1, state)); }

const Z80CtcInterface ctc_intf = {1, {CLOCK}, {0}, {ctc_irq}, {nullptr}, {nullptr}, {nullptr}};
const Z80PioInterface pio_intf = {1, {pio_irq}, {nullptr}, {nullptr}};

const Z80DaisyChain daisy_chain[] = {
    {z80ctc_reset, z80ctc_interrupt, z80ctc_reti, 0},
    {z80pio_reset, z80pio_interrupt, z80pio_reti, 0},
    {nullptr, nullptr, nullptr, -1},
};

MEMORY_READ_START(readmem)
    {0x0000, 0x7fff, MAP_ROM},  // the program
    {0x8000, 0xffff, MAP_RAM},
MEMORY_END
MEMORY_WRITE_START(writemem)
    {0x0000, 0x7fff, MAP_ROM},
    {0x8000, 0xffff, MAP_RAM},
MEMORY_END
PORT_READ_START(readport)
    {0x00, 0x03, z80ctc_0_r},
    {0x10, 0x13, z80pio_0_r},
PORT_END
PORT_WRITE_START(writeport)
    {0x00, 0x03, z80ctc_0_w},
    {0x10, 0x13, z80pio_0_w},
PORT_END

void init_machine()
{
    z80ctc_init(&ctc_intf);
    z80pio_init(&pio_intf);
}

class DaisyBoard {
public:
    DaisyBoard()
    {
        state_save_reset();
        saved_row_ = cpuintrf[CPU_Z80];
        cpuintrf_install_row(z80_cpu_row);
        board.cpu[0].cpu_type = CPU_Z80;
        board.cpu[0].cpu_clock = CLOCK;
        board.cpu[0].memory_read = readmem;
        board.cpu[0].memory_write = writemem;
        board.cpu[0].port_read = readport;
        board.cpu[0].port_write = writeport;
        board.cpu[0].reset_param = daisy_chain;
        board.frames_per_second = 60.0f;
        board.cpu_slices_per_frame = 1;
        board.init_machine = init_machine;
        game.name = "daisy";
        game.clone_of = &empty_driver;
        game.drv = &board;
        Machine->drv = &board;
        Machine->gamedrv = &game;
        scheduler_services = SchedulerServices{};
    }
    ~DaisyBoard()
    {
        cpu_exit();
        memory_shutdown();
        free_memory_region(REGION_CPU1);
        cpuintrf_install_row(saved_row_);
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
        state_save_reset();
    }
    DaisyBoard(const DaisyBoard &) = delete;
    DaisyBoard &operator=(const DaisyBoard &) = delete;

    void start(const std::vector<uint8_t> &program)
    {
        ASSERT_EQ(new_memory_region(REGION_CPU1, 0x10000, 0), 0);
        std::memcpy(memory_region(REGION_CPU1), program.data(), program.size());
        ASSERT_EQ(cpu_init(), 0);
        ASSERT_EQ(memory_init(), 1) << log.text();  // 1: built
        scheduler_reset();
    }

    // Runs the machine until emulated time reaches t.
    static void run_until(double t)
    {
        for (int guard = 0; timer_get_time() < t && guard < 1000000; guard++)
            scheduler_turn();
    }

    static uint8_t ram(offs_t a) { return memory_region(REGION_CPU1)[a]; }

    BoardSpec board{};
    GameDriver game{};
    ErrorLogCapture log;

private:
    CpuInterface saved_row_;
};

TEST(Z80DaisyChain, VectorsAreTakenInChainAndChannelOrder)
{
    const std::vector<uint8_t> &program = program_image(Z80_FIXTURES, "daisy_chain").image;
    ASSERT_FALSE(program.empty());
    DaisyBoard machine;
    machine.start(program);
    DaisyBoard::run_until(0.01);

    // All three requests are pending when the program enables interrupts.
    // The chain serves the PIO (the later device) first; within the CTC the
    // lower channel goes first, though channel 2's timer fired first.
    ASSERT_EQ(DaisyBoard::ram(0x8000), 3);
    EXPECT_EQ(DaisyBoard::ram(0x8100), 0xa0);
    EXPECT_EQ(DaisyBoard::ram(0x8101), 0xc1);
    EXPECT_EQ(DaisyBoard::ram(0x8102), 0xc2);
    EXPECT_EQ(z80_get_reg(Z80_HALT), 1u);
    // Every RETI reached its device: nothing is left in service.
    for (const Z80CtcChannel &ch : z80ctc[0].ch)
        EXPECT_EQ(ch.int_state & Z80_DAISY_IN_SERVICE, 0);
    EXPECT_EQ(z80pio[0].port[0].int_state, 0);
    EXPECT_EQ(machine.log.text().find("non IRQ"), std::string::npos);
}

// The time left on CTC channel 0's timer when the program reads the
// channel, in the Z80's cycles.
double ctc0_left = -1;
data8_t ctc0_read_watched(offs_t offset)
{
    ctc0_left = timer_timeleft(z80ctc[0].ch[0].timer) * CLOCK;
    return z80ctc_0_r(offset);
}

// The program starts a CTC timer at the start of a 1,000-cycle slice and
// reads it back 500 cycles later: what is left is measured from that moment
// of the slice, whether the timer is due inside the slice (which it cuts
// short) or after its end, and the count read is the whole prescaler
// periods left plus one.
TEST(Z80CtcReadBack, TheTimeLeftIsMeasuredFromTheMomentInTheSlice)
{
    const std::vector<uint8_t> &program = program_image(Z80_FIXTURES, "ctc_readback").image;
    ASSERT_FALSE(program.empty());
    const struct {
        uint8_t constant;  // x 16 cycles
        double left;       // cycles left at the read, 542 cycles into the slice
        int count;
    } cases[] = {
        {50, 300, 19},    // 800 cycles from cycle 42: due inside the slice
        {100, 1100, 69},  // 1,600 cycles: due after its end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("time constant " + std::to_string(c.constant));
        DaisyBoard machine;
        machine.start(program);
        memory_region(REGION_CPU1)[0x100] = c.constant;
        install_port_read_handler(0, 0x00, 0x00, ctc0_read_watched);
        ctc0_left = -1;
        timer_set(1000.0 / CLOCK, 0, nullptr);  // the slice: 1,000 cycles
        scheduler_turn();
        EXPECT_EQ(int(DaisyBoard::ram(0x8000)), c.count);
        // The Z80 spends a cut in whole NOPs: up to 3 cycles more than cut,
        // which count as cycles it ran.
        EXPECT_NEAR(ctc0_left, c.left, 3);
    }
}

}  // namespace
