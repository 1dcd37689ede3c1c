// The presenter's per-frame cost: the scanout decoder turning the stand-in
// adapter's memory into an RGB picture, for the VESA mode the CPS games get
// (800 x 600, 16 bits) and a planar tweaked mode (320 x 240, 8 bits).
#include <benchmark/benchmark.h>

#include "osd/pc/display_library.h"
#include "osd/pc/display_ports.h"
#include "osd/pc/display_vga.h"
#include "osd/pc/scanout.h"

namespace {

void BM_ScanoutVesa16(benchmark::State &state)
{
    vga_reset(nullptr);
    gfxlib_set_color_depth(16);
    gfxlib_set_gfx_mode(PCGFX_VBE3, 800, 600, 0, 0);
    for (size_t i = 0; i < vga_adapter.lfb_size; i++)
        vga_adapter.lfb[i] = uint8_t(i * 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(scanout_picture(vga_adapter).rgb.data());
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_ScanoutVesa16)->Unit(benchmark::kMillisecond);

void BM_ScanoutPlanar8(benchmark::State &state)
{
    vga_reset(nullptr);
    vga_set_mode13();
    outportw(0x3c4, 0x0604);   // planar
    outportw(0x3d4, 0x0014);   // byte addressing
    outportw(0x3d4, 0xe317);
    outportw(0x3d4, 0x0d06);   // 240 lines
    outportw(0x3d4, 0x3e07);
    outportw(0x3d4, 0xdf12);
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < VGA_PLANE_SIZE; i++)
            vga_adapter.planes[p][i] = uint8_t(i + p);
    for (auto _ : state)
        benchmark::DoNotOptimize(scanout_picture(vga_adapter).rgb.data());
    state.SetItemsProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(BM_ScanoutPlanar8)->Unit(benchmark::kMillisecond);

}  // namespace
