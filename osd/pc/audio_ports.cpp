// The I/O port log behind pc_port_write and pc_port_read. Without a port
// record attached, reads answer 0xff, as an empty ISA bus does.
#include "osd/pc/audio_ports.h"

#include <vector>

#include "osd/pc/pc_io.h"

namespace {
std::vector<PortLogEntry> port_log;

void record(uint16_t port, uint8_t value, bool write)
{
    if (port_log.size() < PORT_LOG_SIZE)
        port_log.push_back({port, value, write});
}
}  // namespace

void pc_port_write(uint16_t port, uint8_t value)
{
    record(port, value, true);
    if (pc_io && pc_io->outportb)
        pc_io->outportb(port, value);
}

uint8_t pc_port_read(uint16_t port)
{
    const uint8_t value = pc_io && pc_io->inportb ? uint8_t(pc_io->inportb(port)) : 0xff;
    record(port, value, false);
    return value;
}

size_t pc_port_log_count() { return port_log.size(); }
const PortLogEntry *pc_port_log() { return port_log.data(); }
void pc_port_log_clear() { port_log.clear(); }
