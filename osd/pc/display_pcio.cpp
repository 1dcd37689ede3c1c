// What a real-mode call or a port access of the platform reaches on the
// stand-in: ports through the port bus (32-bit accesses as four bytes, low
// first), conventional memory only in the VGA window (the video BIOS area
// reads as zero: this card's BIOS answers no vendor function), interrupt 0x10
// with the VESA scan-line length (0x4f06) and display start (0x4f07).
#include "osd/pc/display_pcio.h"

#include <cstring>

#include "osd/pc/display_ports.h"
#include "osd/pc/display_vga.h"

namespace {

constexpr uint32_t WINDOW = 0xa0000, WINDOW_END = 0xb0000;

int in8(int port) { return inportb(uint32_t(port)); }
void out8(int port, int value) { outportb(uint32_t(port), uint8_t(value)); }
void out16(int port, int value) { outportw(uint32_t(port), uint16_t(value)); }

uint32_t in32(int port)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        v |= uint32_t(inportb(uint32_t(port + i))) << (8 * i);
    return v;
}

void out32(int port, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        outportb(uint32_t(port + i), uint8_t(value >> (8 * i)));
}

void memory_write(uint32_t address, const uint8_t *bytes, int count)
{
    for (int i = 0; i < count; i++)
        if (address + i >= WINDOW && address + i < WINDOW_END)
            vga_window_write(address + i - WINDOW, bytes[i]);
}

void memory_read(uint32_t address, uint8_t *bytes, int count)
{
    for (int i = 0; i < count; i++)
        bytes[i] = address + i >= WINDOW && address + i < WINDOW_END ? vga_window_read(address + i - WINDOW) : 0;
}

void int10(PcRegisters *r)
{
    VgaAdapter &a = vga_adapter;
    if (r->ax == 0x4f06 && a.vesa_mode) {
        if ((r->bx & 0xff) == 0)
            vesa_set_scan_line(r->cx);
        const int bytes = a.vesa_depth == 8 ? 1 : a.vesa_depth == 32 ? 4 : 2;
        r->ax = 0x004f;
        r->bx = uint16_t(a.vesa_pitch);
        r->cx = uint16_t(a.vesa_pitch / bytes);
        r->dx = uint16_t(a.vesa_pitch ? size_t(a.card->memory_kb) * 1024 / a.vesa_pitch : 0);
        return;
    }
    if (r->ax == 0x4f07 && a.vesa_mode && (r->bx & 0xff) == 0) {
        vesa_set_display_start(r->cx, r->dx);
        r->ax = 0x004f;
        return;
    }
    // Any other function is unknown to this BIOS: the registers come back unchanged.
}

void nothing() {}

}  // namespace

PcIo display_pc_io = {in8, out8, out16, in32, out32, memory_write, memory_read, int10, vga_wait_retrace, nothing, nothing};
