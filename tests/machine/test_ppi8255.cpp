// The 8255 PPI in mode 0: inputs through the callbacks, outputs from the
// latches, input lines seen as 1 by the output callbacks, the port C bit
// commands and the refused modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/ppi8255.h"
#include "support/capture.h"

namespace {

struct Write {
    char port;
    int value;
    bool operator==(const Write &) const = default;
};
std::vector<Write> writes;

data8_t read_a(offs_t) { return 0x11; }
data8_t read_b(offs_t) { return 0x22; }
data8_t read_c(offs_t) { return 0x3c; }
void write_a(offs_t, data8_t d) { writes.push_back({'A', d}); }
void write_b(offs_t, data8_t d) { writes.push_back({'B', d}); }
void write_c(offs_t, data8_t d) { writes.push_back({'C', d}); }

const PpiInterface intf = {1, {read_a}, {read_b}, {read_c}, {write_a}, {write_b}, {write_c}};

class Ppi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ppi8255_init(&intf);
        writes.clear();
    }
    ErrorLogCapture log;
};

TEST_F(Ppi, AfterInitEveryPortReadsThroughItsCallback)
{
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(ppi8255_0_r(0), 0x11);
    EXPECT_EQ(ppi8255_0_r(1), 0x22);
    EXPECT_EQ(ppi8255_0_r(2), 0x3c);
    EXPECT_EQ(ppi8255_0_r(3), 0xff);
}

TEST_F(Ppi, ControlWord0x80MakesAllOutputsAndWritesZeros)
{
    ppi8255_0_w(3, 0x80);
    EXPECT_EQ(writes, (std::vector<Write>{{'A', 0}, {'B', 0}, {'C', 0}}));
    ppi8255_0_w(1, 0x5a);
    EXPECT_EQ(ppi8255_0_r(1), 0x5a);  // the latch, not the callback
}

struct ModeCase {
    int control;
    int write_port, write_value;
    Write sent;
    int read_port, read_value;
};

TEST_F(Ppi, InputLinesReadAsOneOnTheWayOut)
{
    const ModeCase cases[] = {
        // A input, others out: a write to A sends all ones.
        {0x90, 0, 0x55, {'A', 0xff}, 0, 0x11},
        // Upper C input: the upper nibble comes from the callback, the lower from the latch.
        {0x88, 2, 0x05, {'C', 0xf5}, 2, 0x35},
        // Lower C input.
        {0x81, 2, 0x50, {'C', 0x5f}, 2, 0x5c},
    };
    for (const ModeCase &c : cases) {
        ppi8255_write(0, 3, c.control);
        writes.clear();
        ppi8255_write(0, c.write_port, c.write_value);
        EXPECT_EQ(writes, std::vector<Write>{c.sent}) << "control " << c.control;
        EXPECT_EQ(ppi8255_read(0, c.read_port), c.read_value) << "control " << c.control;
    }
}

TEST_F(Ppi, BitSetResetChangesOneBitOfPortC)
{
    ppi8255_0_w(3, 0x88);  // upper C input
    writes.clear();
    ppi8255_0_w(3, 0x0f);  // set bit 7
    ppi8255_0_w(3, 0x03);  // set bit 1
    ppi8255_0_w(3, 0x02);  // clear bit 1
    EXPECT_EQ(writes, (std::vector<Write>{{'C', 0xf0}, {'C', 0xf2}, {'C', 0xf0}}));
    EXPECT_EQ(ppi8255[0].latch[2], 0x80);
}

TEST_F(Ppi, UnsupportedModeIsLoggedAndChangesNothing)
{
    ppi8255_0_w(3, 0x80);
    ppi8255_0_w(0, 0x42);
    writes.clear();
    ppi8255_0_w(3, 0xa0);
    EXPECT_NE(log.text().find("8255 chip 0: Setting an unsupported mode 20."), std::string::npos);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(ppi8255_0_r(0), 0x42);
}

TEST_F(Ppi, BadChipOrRegisterIsLoggedAndReadsAllOnes)
{
    EXPECT_EQ(ppi8255_1_r(0), 0xff);
    ppi8255_1_w(0, 0x12);
    EXPECT_NE(log.text().find("Attempting to access an unmapped 8255 chip."), std::string::npos);
    EXPECT_EQ(ppi8255_0_r(4), 0xff);
    EXPECT_NE(log.text().find("Attempting to access an invalid 8255 register."), std::string::npos);
    EXPECT_TRUE(writes.empty());
    ppi8255_set_portAread(0, nullptr);
    EXPECT_EQ(ppi8255_0_r(0), 0xff);
    EXPECT_NE(log.text().find("8255 chip 0: Port A is being read but has no handler."), std::string::npos);
}

}  // namespace
