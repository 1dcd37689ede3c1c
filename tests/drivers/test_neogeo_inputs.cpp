// The Neo-Geo input-port lists as the game reads them: the bits each port
// declares and the value it reads with nothing pressed. irrmaze's button port
// holds only its four buttons and its coin port has no bit 5.
#include <gtest/gtest.h>

#include "core/input_machine.h"
#include "drivers/neogeo.h"

namespace {

struct PortCase {
    const char *list;
    const InputPortRow *rows;
    int port;
    uint16_t declared;  // the bits the port's rows claim
    uint16_t idle;      // what the port reads with nothing pressed
};

void PrintTo(const PortCase &c, std::ostream *os) { *os << c.list << " port " << c.port; }

class NeoGeoInputList : public InputMachine, public ::testing::WithParamInterface<PortCase> {};

TEST_P(NeoGeoInputList, PortDeclaresItsBitsAndReadsThemIdle)
{
    const PortCase &c = GetParam();
    load(c.rows);
    uint16_t declared = 0;
    int port = -1;
    for (const InputPort *in = Machine->input_ports; in->type != IPT_END; in++) {
        if (IP_GET_KIND(in->type) == IPT_PORT)
            port++;
        else if (port == c.port && IP_GET_KIND(in->type) != IPT_EXTENSION)
            declared |= in->mask;
    }
    EXPECT_EQ(declared, c.declared);
    frame();
    EXPECT_EQ(readinputport(c.port), c.idle);
}

INSTANTIATE_TEST_SUITE_P(Lists, NeoGeoInputList, ::testing::Values(
    PortCase{"neogeo", input_ports_neogeo, 1, 0xff, 0xff},
    PortCase{"neogeo", input_ports_neogeo, 4, 0x27, 0x27},        // bits 6-7: the calendar, not the port
    PortCase{"irrmaze", input_ports_irrmaze, 1, 0xf0, 0xf0},      // the four buttons only
    PortCase{"irrmaze", input_ports_irrmaze, 4, 0x07, 0x07}       // coins and service, no bit 5
), [](const auto &info) { return std::string(info.param.list) + "_port" + std::to_string(info.param.port); });

}  // namespace
