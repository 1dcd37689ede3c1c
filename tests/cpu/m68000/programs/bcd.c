/* Packed decimal: eight-digit additions and subtractions. On the 68000 the
   digits go through ABCD, SBCD and NBCD; the host has a digit-by-digit model
   that gives what decimal arithmetic defines for valid digits. */
#include "m68k_runtime.h"

#ifdef M68K_TARGET
/* r = a + b (+ carry in), four bytes, least significant first in memory order. */
static uint32_t bcd_add(uint32_t a, uint32_t b, uint32_t *carry)
{
    uint32_t x = *carry;
    /* X must hold the incoming carry before the first ABCD: subtracting x from zero borrows
       exactly when x is 1. The pointers start just past the big-endian operands, so predecrement
       takes the least significant byte first, and X links the four bytes. */
    __asm__ volatile(
        "   lea 4(%[a]),%%a0\n"
        "   lea 4(%[b]),%%a1\n"
        "   moveq #0,%%d0\n"
        "   sub.l %[x],%%d0\n"      /* X = carry in */
        "   abcd -(%%a1),-(%%a0)\n"
        "   abcd -(%%a1),-(%%a0)\n"
        "   abcd -(%%a1),-(%%a0)\n"
        "   abcd -(%%a1),-(%%a0)\n"
        "   scs %%d0\n"
        "   and.l #1,%%d0\n"
        "   move.l %%d0,%[x]\n"
        : [x] "+d"(x)
        : [a] "a"(&a), [b] "a"(&b)
        : "d0", "a0", "a1", "cc", "memory");
    *carry = x;
    /* The sum was written through a0 into the parameter's own storage; the memory clobber makes
       the compiler reload it here. */
    return a;
}

static uint32_t bcd_sub(uint32_t a, uint32_t b, uint32_t *borrow)
{
    uint32_t x = *borrow;
    /* SBCD takes the a1 operand and X away from the a0 operand, giving a - b - borrow. */
    __asm__ volatile(
        "   lea 4(%[a]),%%a0\n"
        "   lea 4(%[b]),%%a1\n"
        "   moveq #0,%%d0\n"
        "   sub.l %[x],%%d0\n"
        "   sbcd -(%%a1),-(%%a0)\n"
        "   sbcd -(%%a1),-(%%a0)\n"
        "   sbcd -(%%a1),-(%%a0)\n"
        "   sbcd -(%%a1),-(%%a0)\n"
        "   scs %%d0\n"
        "   and.l #1,%%d0\n"
        "   move.l %%d0,%[x]\n"
        : [x] "+d"(x)
        : [a] "a"(&a), [b] "a"(&b)
        : "d0", "a0", "a1", "cc", "memory");
    *borrow = x;
    return a;
}

static uint32_t bcd_neg_byte(uint32_t v)
{
    uint32_t r = v;
    /* NBCD also subtracts X, so the flags are cleared first; 0x07 then becomes 0x93. */
    __asm__ volatile(
        "   move.w #0,%%ccr\n"
        "   nbcd %[r]\n"
        : [r] "+d"(r)
        :
        : "cc");
    return r & 0xff;
}
#else
static uint32_t bcd_add(uint32_t a, uint32_t b, uint32_t *carry)
{
    uint32_t r = 0, c = *carry;
    for (int i = 0; i < 8; i++) {
        uint32_t d = ((a >> 4 * i) & 15) + ((b >> 4 * i) & 15) + c;
        /* Digits 7 and 5 make 12: digit 2, carry 1. The largest sum, 9 + 9 + 1 = 19, still needs
           only one correction. */
        c = d > 9;
        if (c)
            d -= 10;
        r |= d << 4 * i;
    }
    *carry = c;
    return r;
}

static uint32_t bcd_sub(uint32_t a, uint32_t b, uint32_t *borrow)
{
    uint32_t r = 0, c = *borrow;
    for (int i = 0; i < 8; i++) {
        /* Signed, so that a borrow shows as a negative: 3 - 8 gives -5, stored as 5 with borrow 1. */
        int32_t d = (int32_t)((a >> 4 * i) & 15) - (int32_t)((b >> 4 * i) & 15) - (int32_t)c;
        c = d < 0;
        if (c)
            d += 10;
        r |= (uint32_t)d << 4 * i;
    }
    *borrow = c;
    return r;
}

static uint32_t bcd_neg_byte(uint32_t v)
{
    uint32_t c = 0;
    /* 0 - 7 over eight digits is 99999993; the mask keeps 0x93, as NBCD gives. */
    return bcd_sub(0, v & 0xff, &c) & 0xff;
}
#endif

static uint32_t to_bcd(uint32_t v)
{
    uint32_t r = 0;
    for (int i = 0; i < 8; i++) {
        /* Each remainder fills the next nibble up, so 98 becomes 0x98; digits beyond the eighth
           are dropped. */
        r |= (v % 10) << 4 * i;
        v /= 10;
    }
    return r;
}

void bcd_run(uint32_t *out)
{
    uint32_t seed = 31337;
    int n = 0;
    for (int i = 0; i < 40; i++) {
        const uint32_t a = to_bcd(lcg_next(&seed) % 100000000u);
        const uint32_t b = to_bcd(lcg_next(&seed) % 100000000u);
        /* Bit 0 of i sets the carry in and bit 1 the borrow in, so four successive rounds cover
           every pairing. */
        uint32_t c = i & 1;
        out[n++] = bcd_add(a, b, &c);
        out[n++] = c;
        c = i & 2 ? 1 : 0;
        out[n++] = bcd_sub(a, b, &c);
        out[n++] = c;
    }
    /* Fifteen values, 0 to 98, follow the 160 words above, so out needs room for 175. */
    for (uint32_t v = 0; v < 100; v += 7)
        out[n++] = bcd_neg_byte(to_bcd(v));
}

PROGRAM(bcd_run)
