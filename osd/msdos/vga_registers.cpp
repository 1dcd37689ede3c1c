// Writing register lists to the VGA, and the list transformations the set-up
// applies before it writes one: centring from the totals, the planar form and
// the single-scan form that leaves dark lines between the picture's lines.
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/pc/display_ports.h"

VgaRegister scanline_register_list[32];

namespace {

constexpr uint32_t ATTRIBUTE = 0x3c0, INPUT_STATUS = 0x3da, CRTC_INDEX = 0x3d4, CRTC_DATA = 0x3d5;

void write_entry(uint32_t port, uint8_t index, uint8_t value)
{
    switch (port) {
    case ATTRIBUTE:
        inportb(INPUT_STATUS);   // resets the attribute flip-flop to "index"
        outportb(ATTRIBUTE, uint8_t(index | 0x20));
        outportb(ATTRIBUTE, value);
        break;
    case 0x3c2:
    case 0x3c3:
        outportb(port, value);
        break;
    default:
        outportb(port, index);
        outportb(port + 1, value);
        break;
    }
}

int bit(int value, int n) { return (value >> n) & 1; }

// Vertical values spread over a register and the overflow byte.
struct Vertical {
    int total, display_end, retrace_start;
};
Vertical decode_vertical(const VgaRegister *e)
{
    const int o = e[8].value;
    return {e[7].value | bit(o, 0) << 8 | bit(o, 5) << 9, e[13].value | bit(o, 1) << 8 | bit(o, 6) << 9,
            e[11].value | bit(o, 2) << 8 | bit(o, 7) << 9};
}

}  // namespace

void unlock_crtc()
{
    outportb(CRTC_INDEX, 0x11);
    const uint8_t value = inportb(CRTC_DATA);
    outportb(CRTC_DATA, uint8_t(value & 0x7f));
}

void write_vga_registers(const VgaRegister *list, int count)
{
    unlock_crtc();
    for (int i = 0; i < count; i++)
        write_entry(list[i].port, list[i].index, list[i].value);
}

void write_vga_register(uint32_t port, int index_value)
{
    write_entry(port, uint8_t(index_value), uint8_t(index_value >> 8));
}

void center_mode(VgaRegister *e)
{
    if (!e)
        return;
    // Horizontal.
    int width = e[0].value == 0xe7 ? 11 : 10;
    int shift = cfg_centerx;
    if (e[1].value > 150) {
        shift *= 2;
        width *= 2;
    }
    int hrs = e[5].value + shift;
    if (hrs < e[2].value + 1)
        hrs = e[2].value + 1;
    e[5].value = uint8_t(hrs);
    int hre = hrs + width;
    if (hre > e[1].value)
        hre = e[1].value;
    e[3].value = uint8_t(e[2].value + 1 < hrs ? e[2].value + 1 : hrs);
    int hbe = hre + 2;
    if (hbe > e[1].value)
        hbe = e[1].value;
    e[4].value = uint8_t((hbe & 0x1f) | 0x80);
    e[6].value = uint8_t(((hbe & 0x20) << 2) | (hre & 0x1f));

    // Vertical.
    int o = e[8].value;
    const Vertical v = decode_vertical(e);
    int vrs = v.retrace_start + cfg_centery;
    if (vrs < v.display_end + 1)
        vrs = v.display_end + 1;
    e[11].value = uint8_t(vrs);
    o = (o & ~0x84) | bit(vrs, 8) << 2 | bit(vrs, 9) << 7;
    const int vre = vrs + 2 < v.total ? vrs + 2 : v.total;
    e[12].value = uint8_t((vre & 0x0f) | 0xa0);
    const int vbs = v.display_end + 2 < vrs ? v.display_end + 2 : vrs;
    e[16].value = uint8_t(vbs);
    o = (o & ~0x08) | bit(vbs, 8) << 3;
    e[10].value = uint8_t((e[10].value & ~0x20) | bit(vbs, 9) << 5);
    const int vbe = vre + 2 < v.total ? vre + 2 : v.total;
    e[17].value = uint8_t(vbe);
    e[8].value = uint8_t(o);
}

void make_unchained(VgaRegister *e)
{
    e[15].value = 0x00;   // underline location
    e[18].value = 0xe3;   // mode control
    e[20].value = 0x06;   // memory mode
    unchained = 1;
}

VgaRegister *make_scanline_mode(VgaRegister *list, int count)
{
    if (!(list[10].value & 0x01))
        return list;
    if (count > 32)
        count = 32;
    VgaRegister *e = scanline_register_list;
    for (int i = 0; i < count; i++)
        e[i] = list[i];
    const Vertical v = decode_vertical(list);
    int t = v.total / 2;
    const int end = (v.display_end + 1) / 2 - 1;
    int r;
    if (v.total - (v.display_end + 1) <= 39 && cfg_centery == 0) {
        r = end;
        t += 2;
    } else {
        r = v.retrace_start / 2;
    }
    if (r < end)
        r = end;
    if (r + 2 > t - 9)
        t = r + 11;
    const int b = end + 1 < r + 2 ? end + 1 : r + 2;
    if (r + 3 > t - 9)
        t = r + 12;
    e[13].value = uint8_t(end);
    e[11].value = uint8_t(r);
    e[12].value = uint8_t((e[12].value & 0xf0) | ((r + 2) & 0x0f));
    e[16].value = uint8_t(b);
    e[17].value = uint8_t(r + 3);
    e[7].value = uint8_t(t);
    e[8].value = uint8_t(bit(t, 8) | bit(end, 8) << 1 | bit(r, 8) << 2 | bit(b, 8) << 3 | bit(t, 9) << 5 |
                         bit(r, 9) << 7);
    e[10].value = uint8_t(0x40 | bit(b, 9) << 5);
    return e;
}

void reset_page_counter() { unchained_page = -1; }
