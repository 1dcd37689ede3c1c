// Checks the register lists against their mode rows through the independent decoder.
#include "osd/msdos/vga_report.h"

#include <string>

#include "osd/msdos/msdos.h"
#include "osd/pc/display_vga.h"
#include "osd/pc/scanout.h"

namespace {

// Loads each register list into a freshly reset adapter, decodes the timing that results and
// compares it with the mode rows that point at the list. Rows of both mode tables are first
// brought into one common form, so a single set of checks serves them all. In that form an ntsc of
// -1 means the row makes no claim about its frame rate.
struct RowClaim {
    const char *table;
    int row, width, height, clock_select, chained, khz15, ntsc, half;
};

// Rows are matched by the list's address, not its contents, and each table ends at a row of width
// 0. The caller's array must have room for every row that shares the list.
void claims_of(const VgaRegister *list, RowClaim *out, int *count)
{
    *count = 0;
    for (int i = 0; tweaked_modes[i].width; i++)
        if (tweaked_modes[i].registers == list) {
            const VgaTweakedMode &m = tweaked_modes[i];
            out[(*count)++] = {"tweaked", i, m.width, m.height, m.clock_select, !m.unchained, 0, -1, 0};
        }
    for (int i = 0; khz15_modes[i].width; i++)
        if (khz15_modes[i].registers == list) {
            const Khz15Mode &m = khz15_modes[i];
            out[(*count)++] = {"15khz", i, m.width, m.height, m.clock_select, 0, 1, m.ntsc, m.half};
        }
}

}  // namespace

// Answers the number of lists with at least one problem, not the number of problems; 0 means all
// agree. With a null out it counts silently.
int vga_lists_report(std::FILE *out)
{
    int failures = 0;
    for (int k = 0; k < VGA_LIST_COUNT; k++) {
        // Starting each list from a reset adapter in mode 13h keeps values of the previous list
        // from leaking into this one's decoded timing.
        vga_reset(nullptr);
        vga_set_mode13();
        write_vga_registers(vga_lists[k], VGA_REGISTER_COUNT);
        const ScanoutTiming t = scanout_timing(vga_adapter);

        RowClaim claims[8];
        int count;
        claims_of(vga_lists[k], claims, &count);
        std::string problems, rows;
        // A list that no row uses counts as a failure too.
        if (count == 0)
            problems += " no mode row names it;";
        for (int c = 0; c < count; c++) {
            const RowClaim &r = claims[c];
            char buf[160];
            std::snprintf(buf, sizeof buf, " %s %d (%dx%d%s)", r.table, r.row, r.width, r.height, r.half ? " half" : "");
            rows += buf;
            // A half row shows every second bitmap row: the mode has half its lines.
            const int height = r.half ? r.height / 2 : r.height;
            if (t.width != r.width || t.height != height) {
                std::snprintf(buf, sizeof buf, " %s %d wants %dx%d;", r.table, r.row, r.width, height);
                problems += buf;
            }
            if (t.clock_select != r.clock_select) {
                std::snprintf(buf, sizeof buf, " %s %d wants clock %d;", r.table, r.row, r.clock_select);
                problems += buf;
            }
            if (t.chained != r.chained) {
                std::snprintf(buf, sizeof buf, " %s %d wants %s memory;", r.table, r.row, r.chained ? "chained" : "planar");
                problems += buf;
            }
            // 15.75 kHz lines for television and arcade monitors, 31.5 kHz for a PC monitor.
            const bool low_rate = t.horizontal_hz > 14500.0 && t.horizontal_hz < 17000.0;
            const bool pc_rate = t.horizontal_hz > 28000.0 && t.horizontal_hz < 38000.0;
            // The two windows do not overlap, so a list shared by a 15.75 kHz row and a PC row
            // would fail for one of them.
            if (r.khz15 ? !low_rate : !pc_rate) {
                std::snprintf(buf, sizeof buf, " %s %d wants a %s line rate;", r.table, r.row, r.khz15 ? "15.75 kHz" : "31.5 kHz");
                problems += buf;
            }
            // NTSC rows run at 60 Hz; the others have more lines and a lower
            // rate (51-57 Hz with their own totals).
            if (r.ntsc >= 0 && (t.vertical_hz >= 58.5) != (r.ntsc == 1)) {
                std::snprintf(buf, sizeof buf, " %s %d wants a %s frame rate;", r.table, r.row,
                              r.ntsc ? "60 Hz" : "below 58.5 Hz");
                problems += buf;
            }
        }
        failures += !problems.empty();
        if (out)
            std::fprintf(out, "L%-2d %3dx%-3d %-7s clock %d  %7.3f kHz %6.2f Hz  htotal %3d vtotal %3d scans %d |%s | %s\n",
                         k, t.width, t.height, t.chained ? "chained" : "planar", t.clock_select,
                         t.horizontal_hz / 1000.0, t.vertical_hz, t.horizontal_total, t.vertical_total,
                         t.scans_per_row, rows.c_str(), problems.empty() ? "ok" : problems.c_str());
    }
    vga_reset(nullptr);
    if (out)
        std::fprintf(out, "%d of %d lists match their mode rows\n", VGA_LIST_COUNT - failures, VGA_LIST_COUNT);
    return failures;
}
