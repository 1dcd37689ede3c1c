// Prints the 25 VGA register lists as the scanout decoder sees them, with
// geometry and rates; exits 0 only when every list matches its mode rows.
#include <cstdio>

#include "osd/msdos/vga_report.h"

int main() { return vga_lists_report(stdout) == 0 ? 0 : 1; }
