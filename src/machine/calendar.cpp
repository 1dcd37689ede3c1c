// The Neo-Geo calendar chip: seconds to years in BCD with their carries (the
// month and weekday are plain numbers), and the serial read-out of the time
// register, least significant bit of each field first.
#include "machine/calendar.h"

CalendarState neogeo_calendar;

namespace {

CalendarState &C = neogeo_calendar;

// A BCD register plus one: the units digit past 9 carries into the tens.
int bcd_increment(int v)
{
    v++;
    if ((v & 0x0f) >= 0x0a)
        v = (v & 0xf0) + 0x10;
    return v;
}

// The day that follows the last day of the month, in BCD.
int day_past_month_end()
{
    switch (C.month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 0x32;
    case 4: case 6: case 9: case 11:
        return 0x31;
    case 2: {
        const int year = (C.year >> 4) * 10 + (C.year & 0x0f);
        return year % 4 == 0 ? 0x30 : 0x29;
    }
    default:
        return -1;  // a month out of range never ends
    }
}

// Bit n of the 48-bit read-out.
int readout_bit(int n)
{
    if (n < 8) return (C.seconds >> n) & 1;
    if (n < 16) return (C.minutes >> (n - 8)) & 1;
    if (n < 24) return (C.hours >> (n - 16)) & 1;
    if (n < 32) return (C.days >> (n - 24)) & 1;
    if (n < 36) return (C.weekday >> (n - 32)) & 1;
    if (n < 40) return (C.month >> (n - 36)) & 1;
    return (C.year >> (n - 40)) & 1;
}

}  // namespace

void calendar_increment_month()
{
    C.month++;
    if (C.month == 13) {
        C.month = 1;
        C.year = bcd_increment(C.year);
        if (C.year == 0xa0)
            C.year = 0;
    }
}

void calendar_increment_day()
{
    C.days = bcd_increment(C.days);
    C.weekday++;
    if (C.weekday == 7)
        C.weekday = 0;
    if (C.days == day_past_month_end()) {
        C.days = 1;
        calendar_increment_month();
    }
}

void calendar_update()
{
    C.testbit ^= 1;
    if (++C.frame_count < 60)
        return;
    C.frame_count = 0;
    // Seconds carry into minutes, minutes into hours, hours into the day.
    struct Digit {
        int *value;
        int past;
    };
    const Digit chain[3] = {{&C.seconds, 0x60}, {&C.minutes, 0x60}, {&C.hours, 0x24}};
    for (const Digit &d : chain) {
        *d.value = bcd_increment(*d.value);
        if (*d.value != d.past)
            return;
        *d.value = 0;
    }
    calendar_increment_day();
}

void calendar_serial_control(int command)
{
    switch (command) {
    case 0:  // output the bit at the index
        if (C.read_index >= 0 && C.read_index <= 47)
            C.databit = readout_bit(C.read_index);
        break;
    case 2:  // next bit
        C.read_index++;
        break;
    case 4:  // back to the first bit
        C.read_index = 0;
        break;
    default:
        break;
    }
}

void calendar_control_16_w(offs_t, data16_t data, data16_t) { calendar_serial_control(data & 0xff); }

int calendar_testbit_r() { return C.testbit; }
int calendar_databit_r() { return C.databit; }
