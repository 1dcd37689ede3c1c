// Stand-in until the CPS1 board lands: its serial EEPROM port, which the CPS
// register block answers under the EEPROM-port quirk. The board's own file
// replaces this one.
#include "machine/eeprom.h"
#include "core/scheduling/cpuintrf.h"
#include "video/cps1.h"

data16_t cps1_eeprom_port_r(offs_t, data16_t) { return data16_t(EEPROM_read_bit()); }

void cps1_eeprom_port_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (mem_mask & 0x00ff)
        return;  // only a write of the low byte reaches the port
    EEPROM_write_bit(data & 0x01);
    EEPROM_set_reset_line(data & 0x80 ? LINE_CLEAR : LINE_ASSERT);
    EEPROM_set_clock_line(data & 0x40 ? LINE_ASSERT : LINE_CLEAR);
}
