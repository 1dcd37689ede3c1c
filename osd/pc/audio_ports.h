// The PC's I/O ports as the sound output reaches them: byte reads and writes
// that go to the PC stand-in's port record when one is attached (pc_io) and
// land in a log in any case, so a run's port traffic can be read back. No FM
// chip sits behind the ports.
#pragma once
#include <cstddef>
#include <cstdint>

// One access in the log (named apart from the port bus's trace entry).
struct PortLogEntry {
    uint16_t port;
    uint8_t value;
    bool write;
};

void pc_port_write(uint16_t port, uint8_t value);
uint8_t pc_port_read(uint16_t port);

// The log keeps the first PORT_LOG_SIZE accesses since it was last cleared.
inline constexpr size_t PORT_LOG_SIZE = 65536;
size_t pc_port_log_count();
const PortLogEntry *pc_port_log();
void pc_port_log_clear();
