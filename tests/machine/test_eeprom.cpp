// The serial EEPROM driven the way the boards drive it: a chip-select (reset)
// line, a clock and a data-in line, with the data-out line read back. Each
// row of the table is a script of line changes and the bits, cells and log
// lines it must give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "core/driver.h"
#include "core/scheduling/cpuintrf.h"
#include "core/state.h"
#include "machine/eeprom.h"
#include "support/capture.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

namespace {

// A device with multiple read on, which no board interface has.
constexpr EEPROMInterface multi_read_interface = {6, 16, "0110", "0101", "0111", nullptr, nullptr, 1};

struct Cell {
    int offset;
    uint8_t value;
};

struct Script {
    const char *label;
    const EEPROMInterface *intf;
    // R / S assert / clear the reset line; 0 / 1 clock that bit in; c clocks
    // with the data line unchanged; q reads the data-out line; blanks are for
    // the reader.
    const char *steps;
    const char *reads;            // the bits q must give, in order
    std::vector<Cell> cells;      // bytes of the memory afterwards
    std::vector<const char *> log;  // lines the error log must hold
    int line_scale = 1;           // the board's raw line values (CPS2: 0x1000, 0x2000, 0x4000)
};

// Cells preset before every script: 8-bit cell 5 is 0xa5, 16-bit cell 3 is 0x1234,
// 16-bit cell 4 is 0xbeef.
void preset_cells()
{
    eeprom.data[5] = 0xa5;
    eeprom.data[6] = 0x12;
    eeprom.data[7] = 0x34;
    eeprom.data[8] = 0xbe;
    eeprom.data[9] = 0xef;
}

std::string run(const char *steps, int scale)
{
    std::string reads;
    auto clock = [&](int bit) {
        EEPROM_write_bit(bit * 0x1000 * (scale > 1) + bit * (scale == 1));
        EEPROM_set_clock_line(LINE_CLEAR);
        EEPROM_set_clock_line(scale > 1 ? 0x2000 : LINE_ASSERT);
    };
    for (const char *s = steps; *s; s++) {
        switch (*s) {
        case 'R': EEPROM_set_reset_line(LINE_ASSERT); break;
        case 'S': EEPROM_set_reset_line(LINE_CLEAR); break;
        case '0': clock(0); break;
        case '1': clock(1); break;
        case 'c':
            EEPROM_set_clock_line(LINE_CLEAR);
            EEPROM_set_clock_line(scale > 1 ? 0x2000 : LINE_ASSERT);
            break;
        case 'q': reads += char('0' + EEPROM_read_bit()); break;
        default: break;
        }
    }
    return reads;
}

const Script scripts[] = {
    {"ResetDelayReadsFiveZerosThenOne", &qsound_eeprom_interface, "R S qqqqqqq", "0000011", {}, {}},
    {"ReadSendsADummyZeroThenTheCellMsbFirstThenOnes", &qsound_eeprom_interface,
     "R S 0110 0000101 q cq cq cq cq cq cq cq cq cq cq", "0" "10100101" "11", {},
     {"EEPROM read 00a5 from address 05\n"}},
    {"Read16BitCellHighByteFirst", &cps1_eeprom_interface,
     "R S 0110 000011 q cqcqcqcq cqcqcqcq cqcqcqcq cqcqcqcq cq", "0" "0001001000110100" "1", {}, {}},
    {"WriteStoresTheHighByteAtTheLowerOffset", &cps1_eeprom_interface,
     "R S 0101 000011 1010101111001101 R", "", {{6, 0xab}, {7, 0xcd}},
     {"EEPROM write abcd to address 03\n"}},
    {"Write8BitCell", &qsound_eeprom_interface, "R S 0101 0000101 01011010 R", "", {{5, 0x5a}, {4, 0xff}}, {}},
    {"EraseClearsTheCell", &cps1_eeprom_interface, "R S 0111 000100 R", "", {{8, 0}, {9, 0}, {6, 0x12}},
     {"EEPROM erase address 04\n"}},
    {"ClocksDuringResetAreIgnored", &qsound_eeprom_interface,
     // Had the 1s been shifted in, the read pattern would not match and the
     // second read would still count the reset delay down.
     "R 1111 S 0110 0000101 q cq", "01", {}, {}},
    {"ResetDropsAHalfCommandAndLogsIt", &qsound_eeprom_interface, "R S 011 R S 0110 0000101 q cq", "01", {},
     {"EEPROM reset, buffer = 011\n"}},
    {"BoardLineValuesAreTakenAsOneBit", &cps1_eeprom_interface, "R S 0101 000011 1111000011110000 R", "",
     {{6, 0xf0}, {7, 0xf0}}, {}, 0x1000},
    {"FortiethBitOverflows", &qsound_eeprom_interface, "R S 1111111111 1111111111 1111111111 1111111111", "", {},
     {"error: EEPROM serial buffer overflow\n"}},
    {"LockedDeviceRefusesWrites", &eeprom_interface_93C46, "R S 1 01 000011 0000000000000001 R", "",
     {{6, 0x12}, {7, 0x34}}, {"EEPROM write 0001 to address 03\n", "Error: EEPROM is locked\n"}},
    {"UnlockThenWriteWithLeadingZerosSkipped", &eeprom_interface_93C46,
     "R S 10011xxxx R S 000 1 01 000011 0000000000000001 R", "", {{6, 0x00}, {7, 0x01}},
     {"EEPROM unlock\n", "EEPROM write 0001 to address 03\n"}},
    {"LockAgainRefusesErase", &eeprom_interface_93C46, "R S 100110000 R S 100000000 R S 1 11 000011 R", "",
     {{6, 0x12}, {7, 0x34}}, {"EEPROM lock\n", "EEPROM erase address 03\n", "Error: EEPROM is locked\n"}},
    {"MultiReadContinuesWithTheNextCell", &multi_read_interface,
     "R S 0110 000011 q cqcqcqcq cqcqcqcq cqcqcqcq cqcqcqcq cqcqcqcq", "0" "0001001000110100" "1011",
     {}, {"EEPROM read beef from address 04\n"}},
};

void PrintTo(const Script &s, std::ostream *os) { *os << s.label; }

class EepromScript : public ::testing::TestWithParam<Script> {};

TEST_P(EepromScript, GivesItsBitsCellsAndLog)
{
    const Script &s = GetParam();
    ErrorLogCapture log;
    EEPROM_init(s.intf);
    preset_cells();
    // 'x' in a script stands for a don't-care bit; clock it as 0.
    std::string steps = s.steps;
    for (char &c : steps)
        if (c == 'x')
            c = '0';
    EXPECT_EQ(run(steps.c_str(), s.line_scale), s.reads);
    for (const Cell &c : s.cells)
        EXPECT_EQ(eeprom.data[c.offset], c.value) << "offset " << c.offset;
    const std::string text = log.text();
    size_t at = 0;
    for (const char *line : s.log) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "in:\n" << text;
        at = found + strlen(line);
    }
    if (std::string(s.label) == "FortiethBitOverflows") {
        EXPECT_EQ(eeprom.serial_count, 39);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, EepromScript, ::testing::ValuesIn(scripts),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(Eeprom, InitFillsWithOnesAndLocksOnlyADeviceWithAnUnlockCommand)
{
    EEPROM_init(&cps2_eeprom_interface);
    EXPECT_EQ(eeprom.data[0], 0xff);
    EXPECT_EQ(eeprom.data[EEPROM_MEMORY_SIZE - 1], 0xff);
    EXPECT_EQ(eeprom.locked, 0);
    EEPROM_init(&eeprom_interface_93C46);
    EXPECT_EQ(eeprom.locked, 1);
}

TEST(Eeprom, OversizedInterfaceIsRefusedAndNoneKept)
{
    static constexpr EEPROMInterface too_big = {10, 16, "0110", "0101", "0111", nullptr, nullptr, 0};
    UiMessageRecorder shown;
    EEPROM_init(&cps1_eeprom_interface);
    EEPROM_init(&too_big);
    ASSERT_EQ(shown.messages().size(), 1u);
    EXPECT_EQ(shown.messages()[0], "EEPROM larger than eeprom allows");
    EXPECT_EQ(eeprom.intf, nullptr);
    // Commands reach no cell: a read of the last address of the big device.
    run("R S 0110 1111111111 q cq", 1);
    EXPECT_EQ(eeprom.sending, 0);
}

TEST(Eeprom, SetDataCopiesAtMostTheCellMemory)
{
    EEPROM_init(&cps1_eeprom_interface);
    std::vector<uint8_t> source(3 * EEPROM_MEMORY_SIZE, 0x5a);
    EEPROM_set_data(source.data(), int(source.size()));
    EXPECT_EQ(eeprom.data[EEPROM_MEMORY_SIZE - 1], 0x5a);
}

// The cells and a half-shifted command survive a state save and load.
TEST(Eeprom, StateKeepsTheCellsAndTheHalfShiftedCommand)
{
    static const GameDriver game = {"src/drivers/cps1", &empty_driver, "pang3", "Game", "1995",
                                    "Capcom", nullptr, nullptr, nullptr, nullptr, 0};
    const GameDriver *saved_game = Machine->gamedrv;
    Machine->gamedrv = &game;
    state_save_reset();
    EEPROM_init(&cps1_eeprom_interface);
    preset_cells();
    run("R S 0110 00", 1);

    MemStateFile f;
    state_save_save_begin(f.handle());
    state_save_set_current_tag(0);
    state_save_save_continue();
    state_save_save_finish();

    run("0011 q", 1);  // finish the read: the device is sending cell 3
    EXPECT_EQ(eeprom.sending, 1);
    eeprom.data[6] = 0;

    f.rewind();
    ASSERT_EQ(state_save_load_begin(f.handle()), 0);
    state_save_set_current_tag(0);
    state_save_load_continue();
    state_save_load_finish();
    EXPECT_EQ(eeprom.data[6], 0x12);
    EXPECT_EQ(eeprom.serial_count, 6);
    EXPECT_STREQ(reinterpret_cast<const char *>(eeprom.serial_buffer), "011000");

    state_save_reset();
    Machine->gamedrv = saved_game;
}

// The EEPROM file is the device's cells as they are stored, 16-bit cells high
// byte first: 128 bytes for every board's device.
TEST(Eeprom, FileHoldsTheCellsAndLoadsBack)
{
    for (const EEPROMInterface *intf : {&qsound_eeprom_interface, &cps1_eeprom_interface}) {
        FakeFileHandle file{};
        file.file = tmpfile();
        file.type = PLAIN_FILE;
        ASSERT_NE(file.file, nullptr);
        EEPROM_init(intf);
        preset_cells();
        EEPROM_save(&file);
        ASSERT_EQ(ftell(file.file), 128);
        uint8_t bytes[128];
        rewind(file.file);
        ASSERT_EQ(fread(bytes, 1, 128, file.file), 128u);
        EXPECT_EQ(bytes[6], 0x12);
        EXPECT_EQ(bytes[7], 0x34);

        EEPROM_init(intf);
        EXPECT_EQ(eeprom.data[5], 0xff);
        rewind(file.file);
        EEPROM_load(&file);
        EXPECT_EQ(eeprom.data[5], 0xa5);
        EXPECT_EQ(eeprom.data[127], 0xff);
        fclose(file.file);
    }
}

// A state file with a count or address the device cannot hold: the load
// keeps each inside the device, so the next clocked bit lands in the serial
// buffer (or is refused as an overflow), the buffer reads as text that ends
// by its count (as the reset's log line shows it) and no cell changes;
// values the device can hold load as they are.
struct LoadedCount {
    const char *label;
    const char *entry;
    uint32_t value;
    bool fill_buffer;  // every byte of the saved serial buffer a '1', no terminating zero
    int serial_count, clock_count, address;  // after the load
};

class EepromLoadedCount : public ::testing::TestWithParam<LoadedCount> {};

TEST_P(EepromLoadedCount, StaysInsideTheDevice)
{
    static const GameDriver game = {"src/drivers/cps1", &empty_driver, "pang3", "Game", "1995",
                                    "Capcom", nullptr, nullptr, nullptr, nullptr, 0};
    const LoadedCount &row = GetParam();
    const GameDriver *saved_game = Machine->gamedrv;
    Machine->gamedrv = &game;
    state_save_reset();
    EEPROM_init(&cps1_eeprom_interface);
    preset_cells();
    run("R S 0110 00", 1);  // a half-shifted read command
    eeprom.clock_count = 5;
    eeprom.read_address = 3;
    const std::vector<uint8_t> cells(eeprom.data, eeprom.data + EEPROM_MEMORY_SIZE);

    MemStateFile f;
    f.save();
    ASSERT_TRUE(state_put_value(f.data, "eeprom", 0, row.entry, 0, row.value));
    for (int i = 0; row.fill_buffer && i < EEPROM_SERIAL_BUFFER_LENGTH; i++)
        ASSERT_TRUE(state_put_value(f.data, "eeprom", 0, "serial buffer", i, '1'));
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(eeprom.serial_count, row.serial_count);
    EXPECT_EQ(eeprom.clock_count, row.clock_count);
    EXPECT_EQ(eeprom.read_address, row.address);

    ErrorLogCapture log;
    run("1", 1);
    const std::string text(reinterpret_cast<const char *>(eeprom.serial_buffer));
    EXPECT_LE(int(text.size()), eeprom.serial_count) << "the buffer reads as text, ending by its count";
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), eeprom.data)) << "no cell changed";
    run("R", 1);
    EXPECT_NE(log.text().find("EEPROM reset, buffer = " + text + "\n"), std::string::npos) << log.text();

    state_save_reset();
    Machine->gamedrv = saved_game;
}

// clang-format off
const LoadedCount loaded_counts[] = {
    {"SerialCountAsSaved",          "serial count", 6,          false, 6,  5,  3},
    {"SerialCountBelowZero",        "serial count", uint32_t(-40), false, 0, 5, 3},
    {"SerialCountFarBelowZero",     "serial count", 0x80000000, false, 0,  5,  3},
    {"SerialCountPastTheBuffer",    "serial count", 1000,       false, 39, 5,  3},
    {"FullBufferEndsAtItsCount",    "serial count", 39,         true,  39, 5,  3},
    {"ClockCountAsSaved",           "clock count",  17,         false, 6,  17, 3},
    {"ClockCountFarPastTheCell",    "clock count",  0x7fffffff, false, 6,  17, 3},
    {"ClockCountBelowZero",         "clock count",  0xffffffff, false, 6,  0,  3},
    {"AddressAsSaved",              "address",      63,         false, 6,  5,  63},
    {"AddressPastTheCells",         "address",      0x7fffffff, false, 6,  5,  63},
    {"AddressBelowZero",            "address",      0xfffffffe, false, 6,  5,  62},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(State, EepromLoadedCount, ::testing::ValuesIn(loaded_counts),
                         [](const auto &info) { return std::string(info.param.label); });

// After a reset the device answers busy for five reads; a state file may
// hold any number of reads still to wait: the load keeps it to those five,
// so that no game waits for the device for ever.
struct LoadedDelay {
    const char *label;
    uint32_t value;
    std::string reads;  // the data-out line on the reads after the load
};

class EepromLoadedDelay : public ::testing::TestWithParam<LoadedDelay> {};

TEST_P(EepromLoadedDelay, KeepsTheDeviceBusyNoLongerThanAReset)
{
    static const GameDriver game = {"src/drivers/cps1", &empty_driver, "pang3", "Game", "1995",
                                    "Capcom", nullptr, nullptr, nullptr, nullptr, 0};
    const LoadedDelay &row = GetParam();
    const GameDriver *saved_game = Machine->gamedrv;
    Machine->gamedrv = &game;
    state_save_reset();
    EEPROM_init(&cps1_eeprom_interface);
    run("R S", 1);
    MemStateFile f;
    f.save();
    ASSERT_TRUE(state_put_value(f.data, "eeprom", 0, "reset delay", 0, row.value));
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(run("qqqqqqqq", 1), row.reads);
    state_save_reset();
    Machine->gamedrv = saved_game;
}

INSTANTIATE_TEST_SUITE_P(State, EepromLoadedDelay,
                         ::testing::Values(LoadedDelay{"AsSaved", 5, "00000111"}, LoadedDelay{"Two", 2, "00111111"},
                                           LoadedDelay{"FarPastAReset", 0x7fffffff, "00000111"},
                                           LoadedDelay{"BelowZero", 0x80000000, "11111111"}),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
