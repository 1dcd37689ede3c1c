// The Neo-Geo calendar: BCD carries through seconds, minutes, hours, days,
// months and years one second per 60 frames, and the 48-bit serial read-out.
#include <gtest/gtest.h>

#include "machine/calendar.h"

namespace {

// Year, days, hours, minutes and seconds are BCD, so 0x25 means 25; the month is a plain number
// from 1 to 12 and the weekday runs from 0 to 6. The defaulted comparison covers every field, so
// one EXPECT_EQ checks a whole date.
struct Time {
    int year, month, days, weekday, hours, minutes, seconds;
    bool operator==(const Time &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The BCD
// fields go through %02x so that their digits read as decimal, while the month needs %d.
void PrintTo(const Time &t, std::ostream *os)
{
    char text[64];
    snprintf(text, sizeof text, "%02x-%d-%02x wd%d %02x:%02x:%02x", t.year, t.month, t.days, t.weekday, t.hours,
             t.minutes, t.seconds);
    *os << text;
}

void set_time(const Time &t)
{
    // The initializer is positional and starts with the seconds, the reverse of how Time is laid
    // out. The four zeros clear the remaining state, so nothing carries over from an earlier test
    // through this global.
    neogeo_calendar = CalendarState{t.seconds, t.minutes, t.hours, t.days, t.month, t.year, t.weekday, 0, 0, 0, 0};
}

Time get_time()
{
    const CalendarState &c = neogeo_calendar;
    return {c.year, c.month, c.days, c.weekday, c.hours, c.minutes, c.seconds};
}

struct Rollover {
    const char *label;
    Time before;
    int frames;
    Time after;
};

// Literals are hex because the fields are BCD: in MinuteCarry 0x29 must become 0x30, where a
// binary increment would give 0x2a. ThreeSeconds crosses a minute midway: 58 + 3 seconds gives
// 0x01 with the minute up by one.
const Rollover rollovers[] = {
    {"FiftyNineFramesAreNotASecond",     {0x25, 6, 0x15, 3, 0x10, 0x20, 0x30}, 59, {0x25, 6, 0x15, 3, 0x10, 0x20, 0x30}},
    {"SecondsCarryTheUnitsDigit",        {0x25, 6, 0x15, 3, 0x10, 0x20, 0x09}, 60, {0x25, 6, 0x15, 3, 0x10, 0x20, 0x10}},
    {"MinuteCarry",                      {0x25, 6, 0x15, 3, 0x10, 0x29, 0x59}, 60, {0x25, 6, 0x15, 3, 0x10, 0x30, 0x00}},
    {"HourCarry",                        {0x25, 6, 0x15, 3, 0x19, 0x59, 0x59}, 60, {0x25, 6, 0x15, 3, 0x20, 0x00, 0x00}},
    {"MidnightAdvancesDayAndWeekday",    {0x25, 6, 0x15, 3, 0x23, 0x59, 0x59}, 60, {0x25, 6, 0x16, 4, 0x00, 0x00, 0x00}},
    {"WeekdaySixWrapsToZero",            {0x25, 6, 0x19, 6, 0x23, 0x59, 0x59}, 60, {0x25, 6, 0x20, 0, 0x00, 0x00, 0x00}},
    {"ThirtyOneDayMonthHasItsThirtyFirst", {0x25, 3, 0x30, 1, 0x23, 0x59, 0x59}, 60, {0x25, 3, 0x31, 2, 0x00, 0x00, 0x00}},
    {"ThirtyOneDayMonthEnds",            {0x25, 3, 0x31, 1, 0x23, 0x59, 0x59}, 60, {0x25, 4, 0x01, 2, 0x00, 0x00, 0x00}},
    {"ThirtyDayMonthEnds",               {0x25, 4, 0x30, 1, 0x23, 0x59, 0x59}, 60, {0x25, 5, 0x01, 2, 0x00, 0x00, 0x00}},
    {"LeapYearZeroHasFebruary29",        {0x00, 2, 0x28, 1, 0x23, 0x59, 0x59}, 60, {0x00, 2, 0x29, 2, 0x00, 0x00, 0x00}},
    {"LeapYear96February29Ends",         {0x96, 2, 0x29, 1, 0x23, 0x59, 0x59}, 60, {0x96, 3, 0x01, 2, 0x00, 0x00, 0x00}},
    {"Year99HasNoFebruary29",            {0x99, 2, 0x28, 1, 0x23, 0x59, 0x59}, 60, {0x99, 3, 0x01, 2, 0x00, 0x00, 0x00}},
    {"DecemberEndsTheYearInBcd",         {0x19, 12, 0x31, 1, 0x23, 0x59, 0x59}, 60, {0x20, 1, 0x01, 2, 0x00, 0x00, 0x00}},
    {"Year99WrapsToZero",                {0x99, 12, 0x31, 1, 0x23, 0x59, 0x59}, 60, {0x00, 1, 0x01, 2, 0x00, 0x00, 0x00}},
    {"ThreeSeconds",                     {0x25, 6, 0x15, 3, 0x10, 0x20, 0x58}, 180, {0x25, 6, 0x15, 3, 0x10, 0x21, 0x01}},
};

class CalendarRollover : public ::testing::TestWithParam<Rollover> {};

TEST_P(CalendarRollover, AdvancesOneSecondPerSixtyFrames)
{
    set_time(GetParam().before);
    for (int f = 0; f < GetParam().frames; f++)
        calendar_update();
    EXPECT_EQ(get_time(), GetParam().after);
    // The test bit starts at 0 and flips on every update, so the 59-frame row expects 1 and the
    // rows of 60 and 180 expect 0.
    EXPECT_EQ(calendar_testbit_r(), GetParam().frames & 1);
}

// The labels become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, CalendarRollover, ::testing::ValuesIn(rollovers),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(Calendar, SerialReadOutGivesEachFieldLeastSignificantBitFirst)
{
    set_time({0x97, 11, 0x28, 5, 0x21, 0x43, 0x56});
    uint64_t bits = 0;
    calendar_control_16_w(0, 0xff04, 0);  // only the low byte is the command
    // Each round issues command 0, samples the data line, then issues command 2; bit i of the
    // stream lands in bit i of the result.
    for (int i = 0; i < 48; i++) {
        calendar_serial_control(0);
        bits |= uint64_t(calendar_databit_r()) << i;
        calendar_serial_control(2);
    }
    EXPECT_EQ(bits & 0xff, 0x56u);
    EXPECT_EQ((bits >> 8) & 0xff, 0x43u);
    EXPECT_EQ((bits >> 16) & 0xff, 0x21u);
    EXPECT_EQ((bits >> 24) & 0xff, 0x28u);
    // Weekday and month share one byte, four bits each with the weekday low; month 11 fits its
    // nibble because it is binary.
    EXPECT_EQ((bits >> 32) & 0xf, 5u);
    EXPECT_EQ((bits >> 36) & 0xf, 11u);
    EXPECT_EQ((bits >> 40) & 0xff, 0x97u);

    // Past bit 47 the data line keeps its last value, whatever the time.
    const int last = calendar_databit_r();
    // Inverting the year turns 0x97 into 0x68, so its top bit, the last one sent, goes from 1 to 0
    // and a fresh read of it would show.
    neogeo_calendar.year ^= 0xff;
    calendar_serial_control(0);
    EXPECT_EQ(calendar_databit_r(), last);
    // Commands other than 0, 2 and 4 do nothing.
    calendar_serial_control(1);
    calendar_serial_control(8);
    // The 48 rounds moved the index one step each, and the extra command 0 did not push it
    // further.
    EXPECT_EQ(neogeo_calendar.read_index, 48);
}

}  // namespace
