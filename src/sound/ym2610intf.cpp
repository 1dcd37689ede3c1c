// The YM2610's sound-interface glue: start, stop and reset slots of the
// YM2610 and YM2610B rows, the timer bridge and the port handlers.
#include "sound/ym2610intf.h"

#include <cstdio>

#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/scheduling/timer.h"
#include "base/errorlog.h"
#include "sound/sndchips.h"
#include "sound/streams.h"
#include "sound/ym2610.h"

namespace {

// Connects the sound system to the chip emulation. Starting sets up the SSG, a two-channel stream
// and the sample ROMs for each chip, then passes the timer and interrupt handlers to YM2610_init
// as callbacks. Port handlers forward accesses to the chip; its timer requests become scheduler
// timers, whose expiry comes back through YM2610_timer_callback to YM2610_timer_over. The board
// record, stream numbers and timer handles are shared by these paths, and a start must have filled
// them first.
const YM2610Interface *intf;
int stream_channel_of[MAX_2610];
TimerEntry *timers[MAX_2610][2];  // running timer A and B of each chip, or null

void remove_timers()
{
    for (auto &chip : timers)
        for (TimerEntry *&t : chip) {
            if (t)
                timer_remove(t);
            // A cleared handle lets a second call pass over this slot.
            t = nullptr;
        }
}

int start(const BoardSound *msound, bool six_channels)
{
    intf = static_cast<const YM2610Interface *>(msound->sound_interface);
    const int rate = Machine->sample_rate;
    const int num = intf->ssg.num;
    // The per-chip arrays hold MAX_2610 entries, so a larger count would index past them.
    if (num < 0 || num > MAX_2610)
        return 1;
    if ((six_channels ? AY8910_chip_start_ym(msound) : AY8910_chip_start(msound)) != 0)
        return 1;
    // Handles of an earlier run belong to a timer pool rebuilt since.
    for (auto &chip : timers)
        chip[0] = chip[1] = nullptr;

    void *adpcma_rom[MAX_2610] = {}, *deltat_rom[MAX_2610] = {};
    int adpcma_size[MAX_2610] = {}, deltat_size[MAX_2610] = {};
    for (int i = 0; i < num; i++) {
        char names[2][40];
        const char *name_ptrs[2] = {names[0], names[1]};
        for (int o = 0; o < 2; o++)
            std::snprintf(names[o], sizeof names[o], "%s #%d Ch%d", sound_name(msound), i, o + 1);
        // Splits the packed level into one per stream channel: 0x00640032 gives 0x32 for the left
        // and 0x64 for the right.
        const int levels[2] = {intf->fm_mixing_level[i] & 0xFFFF, (intf->fm_mixing_level[i] >> 16) & 0xFFFF};
        const int ch = stream_init_multi(2, name_ptrs, levels, rate, i,
                                         six_channels ? YM2610B_update_one : YM2610_update_one);
        if (ch < 0)
            return 1;
        stream_channel_of[i] = ch;
        adpcma_rom[i] = memory_region(intf->adpcma_region[i]);
        // A missing region yields a null ROM with size 0.
        adpcma_size[i] = adpcma_rom[i] ? int(memory_region_length(intf->adpcma_region[i])) : 0;
        deltat_rom[i] = memory_region(intf->deltat_region[i]);
        deltat_size[i] = deltat_rom[i] ? int(memory_region_length(intf->deltat_region[i])) : 0;
    }
    if (YM2610_init(num, intf->ssg.clock, rate, adpcma_rom, adpcma_size, deltat_rom, deltat_size,
                    YM2610_timer_handler, YM2610_irq_handler) != 0)
        return 1;
    return 0;
}

}  // namespace

int YM2610_chip_start(const BoardSound *msound) { return start(msound, false); }
int YM2610B_chip_start(const BoardSound *msound) { return start(msound, true); }

void YM2610_chip_stop()
{
    // Timers left running would call a chip that no longer exists.
    remove_timers();
    YM2610_shutdown();
    AY8910_chip_stop_ym();
}

void YM2610_chip_reset()
{
    // intf keeps its value after a stop, so the chip pointer is tested as well.
    if (!intf || !ym2610_chips)
        return;
    for (int i = 0; i < intf->ssg.num; i++)
        YM2610_reset_chip(i);
}

void YM2610_update_request(int chip) { stream_update(stream_channel_of[chip], 100); }

// A count of 0 cancels the timer. Any other count starts one only if the slot is empty, so a
// request during a running period leaves that period unchanged.
void YM2610_timer_handler(int chip, int timer, int count, double seconds_per_count)
{
    TimerEntry *&t = timers[chip][timer];
    if (count == 0) {
        if (t) {
            timer_remove(t);
            t = nullptr;
        }
    } else if (!t) {
        // Chip and timer share one parameter: chip 1, timer 1 packs to 129, which the callback
        // splits into 129 & 0x7F = 1 and 129 >> 7 = 1.
        t = timer_set(count * seconds_per_count, chip | (timer << 7), YM2610_timer_callback);
    }
}

void YM2610_timer_callback(int param)
{
    const int chip = param & 0x7F, timer = param >> 7;
    // Must come before YM2610_timer_over: a reload requested during that call would be ignored
    // while the slot still held the old handle.
    timers[chip][timer] = nullptr;  // it has fired
    if (ym2610_chips)
        YM2610_timer_over(chip, timer);
}

void YM2610_irq_handler(int chip, int state)
{
    if (intf && intf->ssg.irq_handler[chip])
        intf->ssg.irq_handler[chip](state);
}

template <int Chip, int Port> data8_t YM2610_port_r(offs_t) { return data8_t(YM2610_read(Chip, Port) & 0xFF); }
template <int Chip, int Port> data16_t YM2610_port_lsb_r(offs_t, data16_t)
{
    return data16_t(YM2610_read(Chip, Port) & 0xFF);
}
template <int Chip, int Port> void YM2610_port_w(offs_t, data8_t data) { YM2610_write(Chip, Port, data); }
template <int Chip, int Port> void YM2610_port_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    // Set mask bits mark bytes left unwritten: 0xFF00 passes the low byte on, 0x00FF does nothing.
    if (!(mem_mask & 0x00FF))
        YM2610_write(Chip, Port, data & 0xFF);
}

// The header only declares the templates, so each chip and port pair it names has to be
// instantiated here to link.
#define YM2610_INSTANTIATE_PORT(C, P)                                                     \
    template data8_t YM2610_port_r<C, P>(offs_t);                                         \
    template data16_t YM2610_port_lsb_r<C, P>(offs_t, data16_t);                          \
    template void YM2610_port_w<C, P>(offs_t, data8_t);                                   \
    template void YM2610_port_lsb_w<C, P>(offs_t, data16_t, data16_t);
YM2610_INSTANTIATE_PORT(0, 0)
YM2610_INSTANTIATE_PORT(0, 1)
YM2610_INSTANTIATE_PORT(0, 2)
YM2610_INSTANTIATE_PORT(0, 3)
YM2610_INSTANTIATE_PORT(1, 0)
YM2610_INSTANTIATE_PORT(1, 1)
YM2610_INSTANTIATE_PORT(1, 2)
YM2610_INSTANTIATE_PORT(1, 3)
#undef YM2610_INSTANTIATE_PORT
