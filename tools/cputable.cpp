// Prints the CPU interface table of this build: each CPU type with its core's
// texts, bus and address geometry, and whether its core is installed.
#include <cstdio>

#include "core/scheduling/cpuintrf.h"

int main()
{
    cpuintrf_install_cores();
    std::printf("%-4s %-6s %-13s %-7s %-25s %4s %5s %6s %s\n", "type", "name", "family", "version", "file",
                "bus", "addr", "endian", "core");
    for (int type = 0; type < CPU_COUNT; type++) {
        const CpuInterface &row = cpuintrf[type];
        std::printf("%-4d %-6s %-13s %-7s %-25s %4d %5u %6s %s\n", type, cputype_name(type),
                    cputype_core_family(type), cputype_core_version(type), cputype_core_file(type),
                    row.databus_width, row.address_bits, row.endianess ? "big" : "little",
                    row.get_context(nullptr) ? "installed" : "not built");
    }
    return 0;
}
