// The PC's I/O port bus: devices claim port ranges, the platform reads and
// writes bytes and words through it, and a trace records every access in
// order when a test asks for it.
#pragma once
#include <cstdint>
#include <vector>

struct PortDevice {
    uint8_t (*read)(void *context, uint32_t port);
    void (*write)(void *context, uint32_t port, uint8_t value);
    void *context;
};

struct PortTraceEntry {
    bool write;
    uint32_t port;
    uint8_t value;
    bool operator==(const PortTraceEntry &) const = default;
};

// Claims [first, last] for a device; a later claim of the same ports wins.
void port_bus_attach(uint32_t first, uint32_t last, const PortDevice &device);
// Releases every claim whose context is this one.
void port_bus_detach(const void *context);

uint8_t inportb(uint32_t port);
void outportb(uint32_t port, uint8_t value);
// A word write: the low byte to the port, the high byte to the next port.
void outportw(uint32_t port, uint16_t value);

// The access trace: on, every access is appended (reads with the value read).
void port_trace_start();
void port_trace_stop();
const std::vector<PortTraceEntry> &port_trace();
