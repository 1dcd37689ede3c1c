// Save-state entries of the Z80 core, registered under the module "z80" with
// the processor's number as instance, and the post-load step that keeps a
// damaged or foreign state file from pointing the daisy chain outside itself.
#include "cpu/z80/z80core.h"

#include "core/state.h"

using namespace z80core;

namespace {

// The registry stores the 16-bit pairs; the context keeps them in 32-bit
// words, so they travel through this copy before a save and after a load.
constexpr int PAIRS = 12;
uint16_t saved_pairs[8][PAIRS];

uint32_t *const live_pairs[PAIRS] = {&Z.af, &Z.bc, &Z.de, &Z.hl, &Z.ix, &Z.iy,
                                     &Z.pc, &Z.sp, &Z.af2, &Z.bc2, &Z.de2, &Z.hl2};

int slot() { return activecpu >= 0 && activecpu < 8 ? activecpu : 0; }

[[maybe_unused]] void z80_state_presave()
{
    for (int n = 0; n < PAIRS; n++)
        saved_pairs[slot()][n] = uint16_t(*live_pairs[n]);
}

}  // namespace

void z80_state_postload()
{
    for (int n = 0; n < PAIRS; n++)
        *live_pairs[n] = saved_pairs[slot()][n];
    // The daisy-chain entries are not saved: whatever the file says, only
    // the devices installed at reset exist, and request and service must
    // name one of them or none.
    int installed = 0;
    while (installed < Z80_MAX_DAISY &&
           (Z.irq[installed].device_reset || Z.irq[installed].interrupt_entry ||
            Z.irq[installed].interrupt_reti))
        installed++;
    if (Z.irq_max > installed)
        Z.irq_max = uint8_t(installed);
    if (Z.request_irq < -1 || Z.request_irq >= Z.irq_max)
        Z.request_irq = -1;
    if (Z.service_irq < -1 || Z.service_irq >= Z.irq_max)
        Z.service_irq = -1;
    opbase_check();
}

void z80_state_register(int cpunum)
{
    if (cpunum < 0 || cpunum >= 8)
        return;
    static const char *const pair_names[PAIRS] = {"AF", "BC", "DE", "HL", "IX", "IY",
                                                  "PC", "SP", "AF2", "BC2", "DE2", "HL2"};
    const char *m = "z80";
    for (int n = 0; n < PAIRS; n++)
        state_save_register_uint16(m, cpunum, pair_names[n], &saved_pairs[cpunum][n], 1);
    state_save_register_uint8(m, cpunum, "R", &Z.r, 1);
    state_save_register_uint8(m, cpunum, "R2", &Z.r2, 1);
    state_save_register_uint8(m, cpunum, "IFF1", &Z.iff1, 1);
    state_save_register_uint8(m, cpunum, "IFF2", &Z.iff2, 1);
    state_save_register_uint8(m, cpunum, "HALT", &Z.halt, 1);
    state_save_register_uint8(m, cpunum, "IM", &Z.im, 1);
    state_save_register_uint8(m, cpunum, "I", &Z.i, 1);
    state_save_register_uint8(m, cpunum, "irq_max", &Z.irq_max, 1);
    state_save_register_int8(m, cpunum, "request_irq", &Z.request_irq, 1);
    state_save_register_int8(m, cpunum, "service_irq", &Z.service_irq, 1);
    state_save_register_uint8(m, cpunum, "int_state", Z.int_state, 4);
    state_save_register_uint8(m, cpunum, "nmi_state", &Z.nmi_state, 1);
    state_save_register_uint8(m, cpunum, "irq_state", &Z.irq_state, 1);
    state_save_register_func_presave(z80_state_presave);
    state_save_register_func_postload(z80_state_postload);
}
