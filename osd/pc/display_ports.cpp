// The port bus: a short list of claimed ranges, searched newest first; an
// unclaimed port reads 0xff and ignores writes, as an open PC bus does.
#include "osd/pc/display_ports.h"

#include <algorithm>

namespace {

// Routes byte accesses to whichever device claims the port. Reads and writes share one lookup, and
// each handler gets back the context it was attached with. A missing handler acts like an
// unclaimed port for that direction.
struct Claim {
    uint32_t first, last;
    PortDevice device;
};

std::vector<Claim> claims;
std::vector<PortTraceEntry> trace;
bool tracing;

// The result points into claims, so an attach or detach can invalidate it.
const Claim *find(uint32_t port)
{
    for (auto it = claims.rbegin(); it != claims.rend(); ++it)
        if (port >= it->first && port <= it->last)
            return &*it;
    return nullptr;
}

}  // namespace

void port_bus_attach(uint32_t first, uint32_t last, const PortDevice &device)
{
    claims.push_back({first, last, device});
}

void port_bus_detach(const void *context)
{
    std::erase_if(claims, [context](const Claim &c) { return c.device.context == context; });
}

uint8_t inportb(uint32_t port)
{
    const Claim *c = find(port);
    const uint8_t value = c && c->device.read ? c->device.read(c->device.context, port) : 0xff;
    if (tracing)
        trace.push_back({false, port, value});
    return value;
}

void outportb(uint32_t port, uint8_t value)
{
    // Recorded before the handler runs, so accesses the handler makes itself come later in the
    // trace.
    if (tracing)
        trace.push_back({true, port, value});
    if (const Claim *c = find(port); c && c->device.write)
        c->device.write(c->device.context, port, value);
}

void outportw(uint32_t port, uint16_t value)
{
    // Low byte first suits index and data pairs: 0x0f02 to 0x3c4 selects register 2, then writes
    // 0x0f to 0x3c5.
    outportb(port, uint8_t(value));
    outportb(port + 1, uint8_t(value >> 8));
}

void port_trace_start()
{
    trace.clear();
    tracing = true;
}

void port_trace_stop() { tracing = false; }

const std::vector<PortTraceEntry> &port_trace() { return trace; }
