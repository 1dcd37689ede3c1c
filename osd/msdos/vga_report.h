// The check of the VGA register lists: each list is written over BIOS mode
// 0x13 on the stand-in adapter and decoded by the scanout decoder; its size,
// clock, memory form and rates must be those of every mode row that names it.
#pragma once
#include <cstdio>

// Prints one line per list (geometry, rates, the rows it serves, "ok" or what
// differs) to out (may be null) and returns the number of lists that differ.
int vga_lists_report(std::FILE *out);
