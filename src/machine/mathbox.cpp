// The math box's functions, computed the way the unit's 16-bit data path does
// them: signed 16-bit registers, 32-bit products split into halves, and a
// restoring division one quotient bit per step.
#include "machine/mathbox.h"

#include "base/errorlog.h"

MathBoxState mathbox;

namespace {

int16_t &R(int n) { return mathbox.reg[n]; }

int16_t s16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

// A register load: the result is the register's new value.
void load(int n, int16_t value)
{
    R(n) = value;
    mathbox.result = uint16_t(value);
}
void load_low(int n, data8_t data) { load(n, s16((uint16_t(R(n)) & 0xff00) | data)); }
void load_high(int n, data8_t data) { load(n, s16((uint16_t(R(n)) & 0x00ff) | (data << 8))); }

// Sums two 32-bit products by halves: the high halves add, and the low halves,
// each halved first, carry one into the result through bit 15 of their sum.
struct SplitSum {
    int16_t high;    // high halves added, plus the carry
    int16_t low_a;   // (a & 0xffff) >> 1
    int16_t low_b;   // (b & 0xffff) >> 1
};

SplitSum split_sum(int32_t a, int32_t b)
{
    SplitSum s;
    s.low_a = s16((uint32_t(a) & 0xffff) >> 1);
    s.low_b = s16((uint32_t(b) & 0xffff) >> 1);
    s.high = s16((a >> 16) + (b >> 16));
    if (uint16_t(s.low_a + s.low_b) & 0x8000)
        s.high = s16(s.high + 1);
    return s;
}

// Signed division of the 32-bit value high:low by register 7, register 6 + 1
// quotient bits.
uint16_t divide(int16_t high, int16_t low)
{
    R(14) = s16(R(7) ^ high);   // the quotient's sign
    R(13) = high;
    int16_t q = low;
    if (high < 0) {
        const uint16_t ulow = uint16_t(low);
        R(13) = (ulow >= 1 && ulow <= 0x7fff) ? s16(-high) : s16(~high);
        q = s16(-low);
    }
    R(12) = s16(R(7) < 0 ? -R(7) : R(7));
    R(15) = R(6);
    do {
        R(13) = s16(R(13) - R(12));
        const int top = (uint16_t(q) >> 15) & 1;
        q = s16(q * 2);
        if (R(13) >= 0)
            q = s16(q + 1);
        else
            R(13) = s16(R(13) + R(12));
        R(13) = s16(R(13) * 2 + top);
        R(15) = s16(R(15) - 1);
    } while (R(15) >= 0);
    return uint16_t(R(14) >= 0 ? q : s16(-q));
}

void stage3()
{
    R(12) = R(9);
    mathbox.result = divide(R(8), R(9));
}

void stage2()
{
    const int32_t p3 = int32_t(R(1)) * R(4);
    const int32_t p4 = int32_t(R(0)) * R(5);
    const SplitSum s = split_sum(p3, p4);
    R(12) = s.low_b;
    R(9) = s16(s.low_a + s.low_b);
    R(8) = s.high;
    R(9) = s16(R(9) * 2);
    mathbox.result = uint16_t(R(8));
    if (R(15) < 0)
        return;
    R(8) = s16(R(8) + R(3));
    R(9) = s16(uint16_t(R(9)) & 0xff00);
    stage3();
}

void stage1()
{
    const int32_t p1 = int32_t(R(0)) * R(4);
    const int32_t p2 = -int32_t(R(1)) * R(5);
    const SplitSum s = split_sum(p1, p2);
    R(14) = s.low_a;
    R(12) = s.low_b;
    R(7) = s.high;
    mathbox.result = uint16_t(R(7));
    if (R(15) < 0)
        return;
    R(7) = s16(R(7) + R(2));
    stage2();
}

void midpoint()
{
    while (R(6) >= 0) {
        const int16_t m = R(14) = s16((R(4) + R(7)) >> 1);
        const int16_t n = R(15) = s16((R(5) + R(8)) >> 1);
        if (R(11) < m && n < m && m + n >= 0) {
            R(7) = m;
            R(8) = n;
        } else {
            R(4) = m;
            R(5) = n;
        }
        R(6) = s16(R(6) - 1);
    }
    mathbox.result = uint16_t(R(8));
}

// An estimate of the length of the vector (register 2, register 3): the
// larger side plus three eighths of the smaller.
void distance()
{
    int16_t larger, smaller;
    if (R(2) > R(3)) {
        larger = R(2);
        smaller = R(3);
    } else {
        larger = R(3);
        smaller = R(2);
    }
    R(12) = s16(smaller >> 3);
    R(13) = s16(larger + (smaller >> 2) + (smaller >> 3));
    mathbox.result = uint16_t(R(13));
}

int16_t abs16(int32_t v) { return s16(v < 0 ? -v : v); }

}  // namespace

void mathbox_go_w(offs_t offset, data8_t data)
{
    switch (offset) {
    case 0x00: load_low(0, data); return;
    case 0x01: load_high(0, data); return;
    case 0x02: load_low(1, data); return;
    case 0x03: load_high(1, data); return;
    case 0x04: load_low(2, data); return;
    case 0x05: load_high(2, data); return;
    case 0x06: load_low(3, data); return;
    case 0x07: load_high(3, data); return;
    case 0x08: load_low(4, data); return;
    case 0x09: load_high(4, data); return;
    case 0x0a: load_low(5, data); return;
    case 0x0b:  // rotation from a point relative to (register 2, register 3), stage 1 only
        load_high(5, data);
        R(15) = -1;
        R(4) = s16(R(4) - R(2));
        R(5) = s16(R(5) - R(3));
        stage1();
        return;
    case 0x0c: load(6, int16_t(data)); return;
    case 0x0d: load_low(10, data); return;
    case 0x0e: load_high(10, data); return;
    case 0x0f: load_low(11, data); return;
    case 0x10: load_high(11, data); return;
    case 0x11:  // the three stages chained
        load_high(5, data);
        R(15) = 0;
        stage1();
        return;
    case 0x12: stage2(); return;
    case 0x13: stage3(); return;
    case 0x14:
        R(12) = R(10);
        mathbox.result = divide(R(11), R(10));
        return;
    case 0x15: load_low(7, data); return;
    case 0x16: load_high(7, data); return;
    case 0x17: mathbox.result = uint16_t(R(7)); return;
    case 0x18: mathbox.result = uint16_t(R(9)); return;
    case 0x19: mathbox.result = uint16_t(R(8)); return;
    case 0x1a: load_low(8, data); return;
    case 0x1b: load_high(8, data); return;
    case 0x1c:
        load_high(5, data);
        midpoint();
        return;
    case 0x1d:
        load_high(3, data);
        R(2) = abs16(R(2) - R(0));
        R(3) = abs16(R(3) - R(1));
        distance();
        return;
    case 0x1e: distance(); return;
    case 0x1f: errorlog_write("math box function 0x1f\n"); return;
    default: return;
    }
}

data8_t mathbox_status_r(offs_t) { return 0; }
data8_t mathbox_result_lo_r(offs_t) { return data8_t(mathbox.result & 0xff); }
data8_t mathbox_result_hi_r(offs_t) { return data8_t(mathbox.result >> 8); }
