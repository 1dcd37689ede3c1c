// The adapter model behind the port bus: register files, the DAC's
// index-and-component protocol, the attribute controller's flip-flop (reset by
// reading input status 1), the CRTC write protect, planar memory, the VESA
// modes of the chosen card and the simulated retrace.
#include "osd/pc/display_vga.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <thread>

#include "base/ticker.h"
#include "osd/pc/display_library.h"
#include "osd/pc/display_pcio.h"
#include "osd/pc/display_ports.h"
#include "osd/pc/scanout.h"

VgaAdapter vga_adapter;

namespace {

// Every common size at every depth.
constexpr AdapterMode all_modes[] = {
    {320, 200, 8},  {320, 240, 8},  {400, 300, 8},  {512, 384, 8},  {640, 480, 8},  {800, 600, 8},  {1024, 768, 8},
    {320, 200, 15}, {320, 240, 15}, {400, 300, 15}, {512, 384, 15}, {640, 480, 15}, {800, 600, 15}, {1024, 768, 15},
    {320, 200, 16}, {320, 240, 16}, {400, 300, 16}, {512, 384, 16}, {640, 480, 16}, {800, 600, 16}, {1024, 768, 16},
    {320, 200, 32}, {320, 240, 32}, {400, 300, 32}, {512, 384, 32}, {640, 480, 32}, {800, 600, 32}, {1024, 768, 32},
    {0, 0, 0},
};
// An older card: only the standard VESA sizes from 640 x 480 up, no 32-bit modes.
constexpr AdapterMode standard_modes[] = {
    {640, 480, 8},  {800, 600, 8},  {1024, 768, 8},  {640, 480, 15}, {800, 600, 15},
    {1024, 768, 15}, {640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {0, 0, 0},
};

}  // namespace

const AdapterProfile adapter_profiles[] = {
    // name        VBE     memory  virtual  refresh  modes
    {"vbe3",       0x300,  8192,   4096,    60.0,    all_modes},       // the default: a modern card
    {"vbe2",       0x200,  4096,   4096,    60.0,    all_modes},
    {"vbe12",      0x102,  2048,   2048,    60.0,    standard_modes},  // VESA 1.2 only, banked
    {"narrow",     0x300,  8192,   2048,    60.0,    all_modes},       // logical lines up to 2,048 pixels
    {"monitor120", 0x300,  8192,   4096,    120.0,   all_modes},
    {"monitor50",  0x300,  8192,   4096,    50.0,    all_modes},
    {nullptr,      0,      0,      0,       0.0,     nullptr},
};

const AdapterProfile *adapter_profile_find(const char *name)
{
    for (const AdapterProfile *p = adapter_profiles; p->name; p++)
        if (strcasecmp(p->name, name) == 0)
            return p;
    return nullptr;
}

namespace {

uint8_t port_read(void *, uint32_t port)
{
    VgaAdapter &a = vga_adapter;
    switch (port) {
    case 0x3c0: return a.attr_index;
    case 0x3c1: return a.attr[a.attr_index & 0x1f];
    case 0x3c4: return a.seq_index;
    case 0x3c5: return a.seq[a.seq_index & 7];
    case 0x3c6: return a.dac_mask;
    case 0x3c9: {
        const uint8_t v = a.dac[a.dac_read_index][a.dac_component];
        if (++a.dac_component == 3) {
            a.dac_component = 0;
            a.dac_read_index++;
        }
        return v;
    }
    case 0x3cc: return a.misc;
    case 0x3ce: return a.gc_index;
    case 0x3cf: return a.gc[a.gc_index & 15];
    case 0x3d4: return a.crtc_index;
    case 0x3d5: return a.crtc[a.crtc_index & 0x1f];
    case 0x3da:
    {
        // Reading input status 1 resets the attribute flip-flop to "index".
        a.attr_flipflop = false;
        const uint8_t status = uint8_t(vga_in_retrace() ? 0x09 : 0x00);
        // On the simulated clock the beam moves one line per poll, so that a
        // loop waiting for the retrace ends as it would in real time.
        if (a.simulated_time) {
            const ScanoutTiming t = scanout_timing(a);
            a.sim_seconds += vga_frame_period() / (t.vertical_total > 0 && !a.vesa_mode ? t.vertical_total : 525);
        }
        return status;
    }
    default: return 0xff;
    }
}

void port_write(void *, uint32_t port, uint8_t value)
{
    VgaAdapter &a = vga_adapter;
    switch (port) {
    case 0x3c0:
        if (!a.attr_flipflop)
            a.attr_index = value;
        else
            a.attr[a.attr_index & 0x1f] = value;
        a.attr_flipflop = !a.attr_flipflop;
        break;
    case 0x3c2: a.misc = value; break;
    case 0x3c4: a.seq_index = value; break;
    case 0x3c5: a.seq[a.seq_index & 7] = value; break;
    case 0x3c6: a.dac_mask = value; break;
    case 0x3c7: a.dac_read_index = value, a.dac_component = 0; break;
    case 0x3c8: a.dac_write_index = value, a.dac_component = 0; break;
    case 0x3c9:
        a.dac[a.dac_write_index][a.dac_component] = value & 0x3f;
        if (++a.dac_component == 3) {
            a.dac_component = 0;
            a.dac_write_index++;
        }
        break;
    case 0x3ce: a.gc_index = value; break;
    case 0x3cf: a.gc[a.gc_index & 15] = value; break;
    case 0x3d4: a.crtc_index = value; break;
    case 0x3d5: {
        const int index = a.crtc_index & 0x1f;
        // Protect bit (CRTC 0x11 bit 7): registers 0-7 are read-only, except
        // the line-compare bit 8 of the overflow register.
        if ((a.crtc[0x11] & 0x80) && index <= 7) {
            if (index == 7)
                a.crtc[7] = uint8_t((a.crtc[7] & ~0x10) | (value & 0x10));
            break;
        }
        if (index <= 0x18)
            a.crtc[index] = value;
        break;
    }
    default: break;   // 0x3c3 video enable, 0x3da feature control
    }
}

double monotonic_seconds()
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count()) * 1e-9;
}

// Fraction of the frame at which the vertical retrace starts and its length.
void retrace_window(double *start, double *length)
{
    const ScanoutTiming t = scanout_timing(vga_adapter);
    if (vga_adapter.vesa_mode || t.vertical_total <= 0) {
        *start = 0.95;
        *length = 0.02;
        return;
    }
    *start = double(t.vertical_retrace_start) / t.vertical_total;
    *length = double(t.vertical_retrace_lines > 0 ? t.vertical_retrace_lines : 2) / t.vertical_total;
}

// A VESA mode programs the card's VGA timing registers too, as VGA-compatible
// cards do: 640 x 480 with the standard 25 MHz timing, other sizes with their
// display ends; the row offset follows the logical scan line (in units of 8
// bytes, as far as the register holds it).
void set_vesa_crtc()
{
    VgaAdapter &a = vga_adapter;
    static constexpr uint8_t crtc640[25] = {0x5f, 0x4f, 0x50, 0x82, 0x54, 0x80, 0x0b, 0x3e, 0x00, 0x40, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x00, 0xea, 0x8c, 0xdf, 0x50, 0x00, 0xe7, 0x04, 0xe3, 0xff};
    std::memcpy(a.crtc, crtc640, sizeof crtc640);
    a.misc = 0xe3;
    a.seq[1] = 0x01;
    a.attr[0x10] = 0x41;
    if (a.vesa_width != 640 || a.vesa_height != 480) {
        const int chars = a.vesa_width / 8 > 256 ? 256 : a.vesa_width / 8;
        const int lines = a.vesa_height - 1;
        a.crtc[0x01] = uint8_t(chars - 1);
        a.crtc[0x12] = uint8_t(lines);
        a.crtc[0x07] = uint8_t((a.crtc[0x07] & ~0x42) | ((lines >> 8) & 1) << 1 | ((lines >> 9) & 1) << 6);
    }
    a.crtc[0x13] = uint8_t(a.vesa_pitch / 8 > 255 ? 255 : a.vesa_pitch / 8);
}

}  // namespace

void vga_reset(const AdapterProfile *card)
{
    port_bus_detach(&vga_adapter);
    const bool simulated = vga_adapter.simulated_time;
    const double sim = vga_adapter.sim_seconds;
    vga_adapter.lfb.clear();
    vga_adapter.lfb.shrink_to_fit();
    VgaAdapter &a = vga_adapter;
    a.misc = a.seq_index = a.crtc_index = a.gc_index = a.attr_index = 0;
    std::memset(a.seq, 0, sizeof a.seq);
    std::memset(a.crtc, 0, sizeof a.crtc);
    std::memset(a.gc, 0, sizeof a.gc);
    std::memset(a.attr, 0, sizeof a.attr);
    std::memset(a.dac, 0, sizeof a.dac);
    std::memset(a.planes, 0, sizeof a.planes);
    a.attr_flipflop = false;
    a.dac_mask = 0xff;
    a.dac_write_index = a.dac_read_index = a.dac_component = 0;
    a.card = card ? card : &adapter_profiles[0];
    a.vesa_mode = false;
    a.vesa_width = a.vesa_height = a.vesa_depth = a.vesa_virtual_width = a.vesa_pitch = 0;
    a.vesa_start_x = a.vesa_start_y = 0;
    a.lfb_size = 0;
    a.simulated_time = simulated;
    a.sim_seconds = sim;
    a.origin_seconds = monotonic_seconds();
    port_bus_attach(0x3c0, 0x3df, PortDevice{port_read, port_write, &vga_adapter});
    gfxlib_set_color_depth(8);   // the library's default depth
    pc_io = &display_pc_io;
}

void vga_set_mode13()
{
    // The register values of BIOS mode 0x13 as VGA references publish them.
    static constexpr uint8_t seq13[5] = {0x03, 0x01, 0x0f, 0x00, 0x0e};
    static constexpr uint8_t crtc13[25] = {0x5f, 0x4f, 0x50, 0x82, 0x54, 0x80, 0xbf, 0x1f, 0x00, 0x41, 0x00, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x9c, 0x0e, 0x8f, 0x28, 0x40, 0x96, 0xb9, 0xa3, 0xff};
    static constexpr uint8_t gc13[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0f, 0xff};
    VgaAdapter &a = vga_adapter;
    a.vesa_mode = false;
    a.misc = 0x63;
    std::memcpy(a.seq, seq13, sizeof seq13);
    std::memcpy(a.crtc, crtc13, sizeof crtc13);
    std::memcpy(a.gc, gc13, sizeof gc13);
    for (int i = 0; i < 16; i++)
        a.attr[i] = uint8_t(i);
    a.attr[0x10] = 0x41, a.attr[0x11] = 0x00, a.attr[0x12] = 0x0f, a.attr[0x13] = 0x00, a.attr[0x14] = 0x00;
    a.attr_flipflop = false;
    std::memset(a.planes, 0, sizeof a.planes);
}

void vga_set_text_mode()
{
    VgaAdapter &a = vga_adapter;
    a.vesa_mode = false;
    a.attr[0x10] = 0x0c;     // alphanumeric: nothing of ours is shown
    a.lfb.clear();
    a.lfb_size = 0;
}

void vga_window_write(uint32_t offset, uint8_t value)
{
    VgaAdapter &a = vga_adapter;
    offset &= 0xffff;
    if (a.seq[4] & 0x08) {
        // Chain-4: the two low address bits pick the plane.
        a.planes[offset & 3][offset & ~3u] = value;
        return;
    }
    const uint8_t mask = a.seq[2];
    for (int p = 0; p < 4; p++)
        if (mask & (1 << p))
            a.planes[p][offset] = value;
}

uint8_t vga_window_read(uint32_t offset)
{
    VgaAdapter &a = vga_adapter;
    offset &= 0xffff;
    if (a.seq[4] & 0x08)
        return a.planes[offset & 3][offset & ~3u];
    return a.planes[a.gc[4] & 3][offset];
}

double vga_frame_period()
{
    if (vga_adapter.vesa_mode)
        return 1.0 / vga_adapter.card->refresh_hz;
    const ScanoutTiming t = scanout_timing(vga_adapter);
    return t.vertical_hz > 0 ? 1.0 / t.vertical_hz : 1.0 / 60.0;
}

double vga_now()
{
    return vga_adapter.simulated_time ? vga_adapter.sim_seconds : monotonic_seconds() - vga_adapter.origin_seconds;
}

int vga_in_retrace()
{
    double start, length;
    retrace_window(&start, &length);
    const double period = vga_frame_period();
    const double phase = std::fmod(vga_now(), period) / period;
    // A retrace wait lands exactly on the start, give or take rounding.
    return phase >= start - 1e-9 && phase < start + length;
}

void vga_wait_retrace()
{
    double start, length;
    retrace_window(&start, &length);
    const double period = vga_frame_period();
    const double now = vga_now();
    double next = (std::floor(now / period) + start) * period;
    if (next <= now)
        next += period;
    if (vga_adapter.simulated_time) {
        vga_adapter.sim_seconds = next;
        return;
    }
    const double ahead = next - now;
    if (ahead > 0.002)
        std::this_thread::sleep_for(std::chrono::duration<double>(ahead - 0.002));
    while (vga_now() < next) {
    }
}

int64_t vga_ticker()
{
    if (!vga_adapter.simulated_time)
        return ticker();
    const double tps = ticks_per_sec > 0 ? double(ticks_per_sec) : 1193180.0;
    return int64_t(std::llround(vga_adapter.sim_seconds * tps));
}

const char *vesa_set_mode(int width, int height, int depth, int virtual_width)
{
    VgaAdapter &a = vga_adapter;
    bool offered = false;
    for (const AdapterMode *m = a.card->modes; m->width; m++)
        offered |= m->width == width && m->height == height && m->depth == depth;
    if (!offered)
        return "The requested resolution is not supported by this card";
    const int vw = virtual_width > width ? virtual_width : width;
    if (vw > a.card->max_virtual_width)
        return "Virtual screen size too large";
    const int bytes = depth == 8 ? 1 : depth == 32 ? 4 : 2;
    const size_t size = size_t(vw) * bytes * size_t(height);
    if (size > size_t(a.card->memory_kb) * 1024)
        return "Not enough video memory";
    a.vesa_mode = true;
    a.vesa_width = width;
    a.vesa_height = height;
    a.vesa_depth = depth;
    a.vesa_virtual_width = vw;
    a.vesa_pitch = vw * bytes;
    a.vesa_start_x = a.vesa_start_y = 0;
    a.lfb_size = size;
    a.lfb.assign(size + LFB_SLACK, 0);
    set_vesa_crtc();
    return nullptr;
}

void vesa_set_scan_line(int pixels)
{
    VgaAdapter &a = vga_adapter;
    if (!a.vesa_mode || pixels < a.vesa_width || pixels > a.card->max_virtual_width)
        return;
    const int bytes = a.vesa_depth == 8 ? 1 : a.vesa_depth == 32 ? 4 : 2;
    const size_t size = size_t(pixels) * bytes * size_t(a.vesa_height);
    if (size > size_t(a.card->memory_kb) * 1024)
        return;
    a.vesa_virtual_width = pixels;
    a.vesa_pitch = pixels * bytes;
    // Display memory keeps what it holds: a longer line takes more of it, a
    // shorter one gives none back.
    if (size > a.lfb_size) {
        a.lfb.resize(size + LFB_SLACK);
        std::fill(a.lfb.begin() + std::ptrdiff_t(a.lfb_size), a.lfb.end(), uint8_t(0));
        a.lfb_size = size;
    }
    // The BIOS sets the CRTC's row offset to the new line, as far as the
    // register holds it (the card's extension bits hold the rest).
    a.crtc[0x13] = uint8_t(a.vesa_pitch / 8 > 255 ? 255 : a.vesa_pitch / 8);
}

void vesa_set_display_start(int x, int y)
{
    vga_adapter.vesa_start_x = x;
    vga_adapter.vesa_start_y = y;
}
