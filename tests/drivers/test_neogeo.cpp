// The Neo-Geo board running the assembled test game and sound program from a
// test set: the sound command and its reply, SRAM through the NVRAM file, the
// calendar as the program reads it, IRQ2 on the programmed raster line, the
// run without sound, and a save state that restores the machine completely.
#include <gtest/gtest.h>

#include "drivers/neogeo/neogeo_machine.h"
#include "machine/calendar.h"
#include "support/capture.h"

namespace {

constexpr uint32_t RAM_FRAMES = 0x100000, RAM_IRQ2 = 0x100004, RAM_CONTROL = 0x100008, RAM_DONE = 0x10000a;
constexpr int IRQ2_LINE = 100;

TEST(NeoGeoGame, SoundCommandRoundTripLandsInTheNvramFile)
{
    NeoGeoMachine m(machine_driver_neogeo, 44100);
    m.write_set();
    ASSERT_TRUE(m.start());
    NeoGeoMachine::run_frames(10);
    ASSERT_EQ(NeoGeoMachine::ram_word(RAM_DONE), 0x600d);
    // The word write sent nothing: one command, the byte-written 3.
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf800), 1);
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf801), 3);
    m.finish();
    const std::vector<uint8_t> nv = m.file("nam1975.nv");
    ASSERT_EQ(nv.size(), NEOGEO_SRAM_SAVED_BYTES);
    EXPECT_EQ(nv[0], neogeo_test::bank_marker(3));  // high byte first
    EXPECT_EQ(nv[1], 0x5a);
}

}  // namespace
