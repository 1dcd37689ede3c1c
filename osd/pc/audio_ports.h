// The PC's I/O ports as the sound output reaches them: byte reads and writes
// that land in a log (no FM chip sits behind them), so a run's port traffic
// can be read back.
// STAND-IN for the display's port bus until it is on main: the OPL writes
// move onto that bus when the two meet.
#pragma once
#include <cstddef>
#include <cstdint>

struct PortAccess {
    uint16_t port;
    uint8_t value;
    bool write;
};

void pc_port_write(uint16_t port, uint8_t value);
uint8_t pc_port_read(uint16_t port);

// The log keeps the first PORT_LOG_SIZE accesses since it was last cleared.
inline constexpr size_t PORT_LOG_SIZE = 65536;
size_t pc_port_log_count();
const PortAccess *pc_port_log();
void pc_port_log_clear();
