// The PC services record (pc_io) over the stand-in adapter: its port bus,
// the 64 KB VGA window, the VESA BIOS calls the platform makes and the
// simulated retrace.
#pragma once
#include "osd/pc/pc_io.h"

// The record; vga_reset points pc_io at it.
extern PcIo display_pc_io;
