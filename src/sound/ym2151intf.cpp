// The YM2151 chip row of the sound interface and its memory-map handlers.
#include "sound/ym2151intf.h"

#include <cstdio>

#include "core/driver.h"
#include "base/errorlog.h"
#include "sound/sndchips.h"
#include "sound/streams.h"
#include "sound/ym2151.h"

namespace {

// Which core the start selected.
enum Core { CORE_NONE, CORE_FM };

// Borrowed from the board's sound description: set by the start, nulled by the stop and not freed
// here. A failed start can leave it set or null, so core is what tells whether chips run.
const YM2151Interface *intf;
Core core = CORE_NONE;
int stream[MAX_YM2151] = {-1, -1};
// One entry more than MAX_YM2151, because the chip 2 ports latch a number too.
int latched_register[3];

// Guards the status, data and update paths. Index 2 fails whatever the board asks for, since
// MAX_YM2151 is 2.
bool chip_there(int n) { return core == CORE_FM && intf && n < intf->num && n < MAX_YM2151; }

int status_r(int n) { return chip_there(n) ? YM2151_read_status(n) & 0xff : 0; }

void register_w(int n, int data) { latched_register[n] = data & 0xff; }

void data_w(int n, int data)
{
    if (!chip_there(n))
        return;
    // Samples up to the present are rendered with the old register values first; without this the
    // write would also change sound that should precede it.
    stream_update(stream[n], 0);
    YM2151_write_reg(n, latched_register[n], data & 0xff);
}

// An access that writes the low byte leaves bits 0-7 of mem_mask clear.
bool writes_low_byte(data16_t mem_mask) { return (mem_mask & 0x00ff) == 0; }

}  // namespace

// ---- the chip row ---------------------------------------------------------------------------

int YM2151_chip_start(const BoardSound *msound) { return YM2151_chip_start_common(msound, 1); }

int YM2151_chip_start_common(const BoardSound *msound, int mode)
{
    // A sample rate of 0 becomes 1000 for the streams only; YM2151_init below gets the setting as
    // it stands.
    const int rate = Machine->sample_rate ? Machine->sample_rate : 1000;
    intf = static_cast<const YM2151Interface *>(msound->sound_interface);
    if (mode != 1) {
        core = CORE_NONE;
        return 1;
    }
    // Set before the checks, so each failure path below puts it back to CORE_NONE; otherwise the
    // stop and the port handlers would act on chips that were not created.
    core = CORE_FM;
    if (!intf || intf->num < 1 || intf->num > MAX_YM2151) {
        errorlog_write("YM2151: %d chips asked for, 1 or 2 exist\n", intf ? intf->num : 0);
        core = CORE_NONE;
        return 1;
    }

    for (int i = 0; i < intf->num; i++) {
        char names[2][40];
        const char *name[2] = {names[0], names[1]};
        for (int j = 0; j < 2; j++)
            std::snprintf(names[j], sizeof names[j], "%s #%d Ch%d", sound_name(msound), i, j + 1);
        // For example, 0x00640032 gives 50 on the left and 100 on the right.
        const int levels[2] = {intf->mixing_level[i] & 0xffff, intf->mixing_level[i] >> 16};
        // The index i goes in with the callback, whose first parameter is the chip number.
        stream[i] = stream_init_multi(2, name, levels, rate, i, YM2151_update_one);
        // Without its buffers the chip could never be heard: the start fails.
        if (stream[i] < 0) {
            errorlog_write("YM2151 #%d: no memory for its stream\n", i);
            core = CORE_NONE;
            return 1;
        }
    }
    // Both failure codes, -1 and 1, become 1 for the caller.
    if (YM2151_init(intf->num, intf->clock, Machine->sample_rate) != 0) {
        core = CORE_NONE;
        return 1;
    }
    // The handlers come last because the chips they are attached to exist only after YM2151_init
    // succeeds.
    for (int i = 0; i < intf->num; i++) {
        YM2151_set_irq_handler(i, intf->irq_handler[i]);
        YM2151_set_port_write_handler(i, intf->port_write_handler[i]);
    }
    return 0;
}

void YM2151_chip_stop()
{
    // A second stop, or one after a failed start, skips the shutdown.
    if (core == CORE_FM)
        YM2151_shutdown();
    core = CORE_NONE;
    intf = nullptr;
}

void YM2151_chip_reset()
{
    // Also protects the loop from a null intf.
    if (core != CORE_FM)
        return;
    for (int i = 0; i < intf->num; i++)
        YM2151_reset_chip(i);
}

void YM2151_update_request(int chip)
{
    if (chip_there(chip))
        stream_update(stream[chip], 0);
}

// ---- memory-map handlers ----------------------------------------------------------------------

data8_t YM2151_status_port_0_r(offs_t) { return data8_t(status_r(0)); }
data8_t YM2151_status_port_1_r(offs_t) { return data8_t(status_r(1)); }
data8_t YM2151_status_port_2_r(offs_t) { return data8_t(status_r(2)); }
void YM2151_register_port_0_w(offs_t, data8_t data) { register_w(0, data); }
void YM2151_register_port_1_w(offs_t, data8_t data) { register_w(1, data); }
void YM2151_register_port_2_w(offs_t, data8_t data) { register_w(2, data); }
// The latch survives a data write, so repeated writes here reach the same register.
void YM2151_data_port_0_w(offs_t, data8_t data) { data_w(0, data); }
void YM2151_data_port_1_w(offs_t, data8_t data) { data_w(1, data); }
void YM2151_data_port_2_w(offs_t, data8_t data) { data_w(2, data); }

data16_t YM2151_status_port_0_lsb_r(offs_t, data16_t) { return data16_t(status_r(0)); }
data16_t YM2151_status_port_1_lsb_r(offs_t, data16_t) { return data16_t(status_r(1)); }
data16_t YM2151_status_port_2_lsb_r(offs_t, data16_t) { return data16_t(status_r(2)); }
void YM2151_register_port_0_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    // A mask of 0xff00 lets the write through and 0x00ff drops it, leaving the earlier latch in
    // place.
    if (writes_low_byte(mem_mask))
        register_w(0, data);
}
void YM2151_register_port_1_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (writes_low_byte(mem_mask))
        register_w(1, data);
}
void YM2151_register_port_2_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (writes_low_byte(mem_mask))
        register_w(2, data);
}
void YM2151_data_port_0_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    // The whole word is passed on and data_w keeps its low byte: 0x1234 writes 0x34.
    if (writes_low_byte(mem_mask))
        data_w(0, data);
}
void YM2151_data_port_1_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (writes_low_byte(mem_mask))
        data_w(1, data);
}
void YM2151_data_port_2_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (writes_low_byte(mem_mask))
        data_w(2, data);
}
