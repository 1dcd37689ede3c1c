// The Neo-Geo calendar chip: a BCD clock advanced once per frame, shifted out
// bit by bit through a data line, and a test output that toggles every frame.
#pragma once
#include "core/memory/memory.h"

struct CalendarState {
    int seconds;        // BCD 0x00-0x59
    int minutes;        // BCD 0x00-0x59
    int hours;          // BCD 0x00-0x23
    int days;           // BCD from 0x01
    int month;          // plain 1-12
    int year;           // BCD 0x00-0x99
    int weekday;        // plain 0-6
    int frame_count;    // 0-59: a second is 60 frames
    int testbit;
    int databit;
    int read_index;     // 0-47 into the 48-bit read-out
};

// The machine's reset sets the fields from the local time.
extern CalendarState neogeo_calendar;

// Once per frame.
void calendar_update();
void calendar_increment_day();
void calendar_increment_month();
// 0 puts the read-out bit at the index on the data line, 2 moves the index
// on, 4 sets it back to 0; other commands do nothing.
void calendar_serial_control(int command);
void calendar_control_16_w(offs_t offset, data16_t data, data16_t mem_mask);
int calendar_testbit_r();
int calendar_databit_r();
