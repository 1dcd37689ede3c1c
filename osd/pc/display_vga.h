// The stand-in display adapter: a VGA register model (miscellaneous output,
// sequencer, CRTC with its write protect, graphics controller, attribute
// controller with its address flip-flop, DAC) on the port bus, 256 KB of
// planar video memory reached through the 64 KB window in chain-4 or planar
// form, the VESA functions of a card profile with a linear framebuffer, and a
// retrace simulated from the programmed timing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// What a card offers through its VESA BIOS.
struct AdapterMode {
    int width, height, depth;
};
struct AdapterProfile {
    const char *name;            // KIZO_CARD value
    int vbe_version;             // 0x102, 0x200, 0x300 ...
    int memory_kb;
    int max_virtual_width;       // widest logical scan line in pixels
    double refresh_hz;           // refresh of every VESA mode
    const AdapterMode *modes;       // ends with a zero row
};
extern const AdapterProfile adapter_profiles[];
// The profile of that name, or null.
const AdapterProfile *adapter_profile_find(const char *name);

inline constexpr int VGA_PLANE_SIZE = 65536;
inline constexpr int LFB_SLACK = 65536;    // bytes after the framebuffer that a stray write may hit

struct VgaAdapter {
    // Registers.
    uint8_t misc;
    uint8_t seq_index, seq[8];
    uint8_t crtc_index, crtc[0x20];
    uint8_t gc_index, gc[16];
    uint8_t attr_index, attr[0x20];
    bool attr_flipflop;          // false: next 0x3c0 write is an index
    uint8_t dac_mask;
    uint8_t dac_write_index, dac_read_index, dac_component;
    uint8_t dac[256][3];         // 6-bit guns
    uint8_t planes[4][VGA_PLANE_SIZE];
    // VESA state: active when vesa_mode is set (the VGA registers then do
    // not drive the picture).
    const AdapterProfile *card;
    bool vesa_mode;
    int vesa_width, vesa_height, vesa_depth;
    int vesa_virtual_width;      // logical scan line in pixels
    int vesa_pitch;              // bytes
    int vesa_start_x, vesa_start_y;
    std::vector<uint8_t> lfb;    // framebuffer plus LFB_SLACK bytes
    size_t lfb_size;             // the framebuffer proper
    // Time: seconds since power-on, real or simulated.
    bool simulated_time;
    double sim_seconds;
    double origin_seconds;
};

extern VgaAdapter vga_adapter;

// Power-on: registers zero, memory clear, card chosen, ports claimed.
void vga_reset(const AdapterProfile *card);
// Writes the published register values of BIOS mode 0x13 (320 x 200, 256 colours).
void vga_set_mode13();
// Text mode: the display shows nothing the platform draws.
void vga_set_text_mode();

// A CPU write into the 64 KB window at 0xa0000, through the sequencer's map
// mask and memory mode (chain-4 or planar).
void vga_window_write(uint32_t offset, uint8_t value);
uint8_t vga_window_read(uint32_t offset);

// Timing decoded from the registers (or the VESA mode).
double vga_frame_period();
// Seconds since power-on: the simulated clock when it is on.
double vga_now();
// Waits until the next retrace starts (the simulated clock jumps to it).
void vga_wait_retrace();
// 1 while the beam is in the vertical retrace.
int vga_in_retrace();
// The simulated clock in ticker units (ticks_per_sec a second).
int64_t vga_ticker();

// VESA functions.
// Sets a mode of the card; 0 on success, else the reason as text.
const char *vesa_set_mode(int width, int height, int depth, int virtual_width);
void vesa_set_scan_line(int pixels);
void vesa_set_display_start(int x, int y);
