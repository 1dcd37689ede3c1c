// Writing register lists to the VGA, and the list transformations the set-up
// applies before it writes one: centring from the totals, the planar form and
// the single-scan form that leaves dark lines between the picture's lines.
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/pc/pc_io.h"

VgaRegister scanline_register_list[32];

namespace {

constexpr int ATTRIBUTE = 0x3c0, INPUT_STATUS = 0x3da, CRTC_INDEX = 0x3d4, CRTC_DATA = 0x3d5;

void write_entry(uint32_t port, uint8_t index, uint8_t value)
{
    switch (port) {
    case ATTRIBUTE:
        pc_io->inportb(INPUT_STATUS);   // resets the attribute flip-flop to "index"
        pc_io->outportb(ATTRIBUTE, index | 0x20);
        pc_io->outportb(ATTRIBUTE, value);
        break;
    case 0x3c2:
    case 0x3c3:
        pc_io->outportb(int(port), value);
        break;
    default:
        pc_io->outportb(int(port), index);
        pc_io->outportb(int(port) + 1, value);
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
    pc_io->outportb(CRTC_INDEX, 0x11);
    const int value = pc_io->inportb(CRTC_DATA);
    pc_io->outportb(CRTC_DATA, value & 0x7f);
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

namespace {

// The value of a register in a list, found by port and index: the lists of
// the tweaked and 15.75 kHz modes hold 21 registers, the "Generic" driver's
// 17 in another order, and the centring touches only registers both have.
class ListRegisters {
public:
    ListRegisters(VgaRegister *list, int count) : list_(list), count_(count) {}
    uint8_t &misc() { return find(0x3c2, 0); }
    uint8_t &crtc(int index) { return find(0x3d4, index); }

private:
    uint8_t &find(uint32_t port, int index)
    {
        for (int i = 0; i < count_; i++)
            if (list_[i].port == port && (port == 0x3c2 || list_[i].index == index))
                return list_[i].value;
        spare_ = 0;   // a register the list does not hold: reads 0, writes go nowhere
        return spare_;
    }
    VgaRegister *list_;
    int count_;
    uint8_t spare_ = 0;
};

}  // namespace

void center_mode(VgaRegister *list, int count)
{
    if (!list)
        return;
    ListRegisters r(list, count);
    // Horizontal.
    int width = r.misc() == 0xe7 ? 11 : 10;
    int shift = cfg_centerx;
    const int total = r.crtc(0x00);
    if (total > 150) {
        shift *= 2;
        width *= 2;
    }
    const int display_end = r.crtc(0x01);
    int hrs = r.crtc(0x04) + shift;
    if (hrs < display_end + 1)
        hrs = display_end + 1;
    r.crtc(0x04) = uint8_t(hrs);
    int hre = hrs + width;
    if (hre > total)
        hre = total;
    r.crtc(0x02) = uint8_t(display_end + 1 < hrs ? display_end + 1 : hrs);
    int hbe = hre + 2;
    if (hbe > total)
        hbe = total;
    r.crtc(0x03) = uint8_t((hbe & 0x1f) | 0x80);
    r.crtc(0x05) = uint8_t(((hbe & 0x20) << 2) | (hre & 0x1f));

    // Vertical, with the overflow register's high bits.
    int o = r.crtc(0x07);
    const int vt = r.crtc(0x06) | bit(o, 0) << 8 | bit(o, 5) << 9;
    const int vde = r.crtc(0x12) | bit(o, 1) << 8 | bit(o, 6) << 9;
    int vrs = (r.crtc(0x10) | bit(o, 2) << 8 | bit(o, 7) << 9) + cfg_centery;
    if (vrs < vde + 1)
        vrs = vde + 1;
    r.crtc(0x10) = uint8_t(vrs);
    o = (o & ~0x84) | bit(vrs, 8) << 2 | bit(vrs, 9) << 7;
    const int vre = vrs + 2 < vt ? vrs + 2 : vt;
    r.crtc(0x11) = uint8_t((vre & 0x0f) | 0xa0);
    const int vbs = vde + 2 < vrs ? vde + 2 : vrs;
    r.crtc(0x15) = uint8_t(vbs);
    o = (o & ~0x08) | bit(vbs, 8) << 3;
    r.crtc(0x09) = uint8_t((r.crtc(0x09) & ~0x20) | bit(vbs, 9) << 5);
    const int vbe = vre + 2 < vt ? vre + 2 : vt;
    r.crtc(0x16) = uint8_t(vbe);
    r.crtc(0x07) = uint8_t(o);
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
