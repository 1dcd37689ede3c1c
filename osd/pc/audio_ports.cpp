// The I/O port log behind pc_port_write and pc_port_read; reads answer 0xff,
// as an empty ISA bus does.
#include "osd/pc/audio_ports.h"

#include <vector>

namespace {
std::vector<PortAccess> port_log;

void record(uint16_t port, uint8_t value, bool write)
{
    if (port_log.size() < PORT_LOG_SIZE)
        port_log.push_back({port, value, write});
}
}  // namespace

void pc_port_write(uint16_t port, uint8_t value) { record(port, value, true); }

uint8_t pc_port_read(uint16_t port)
{
    record(port, 0xff, false);
    return 0xff;
}

size_t pc_port_log_count() { return port_log.size(); }
const PortAccess *pc_port_log() { return port_log.data(); }
void pc_port_log_clear() { port_log.clear(); }
