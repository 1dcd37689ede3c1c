/* Integer arithmetic: multi-precision add, subtract and multiply with
   explicit carries over 16-bit limbs, 32-bit multiply, divide and modulo on
   edge values, and bit fields packed and unpacked. */
#include "m68k_runtime.h"

/* Runs four rounds of random limb arrays, a table of signed edge values and a bit-field loop,
   writing each result to the next word of out, so one wrong carry or sign shows up there. Limbs
   are stored least significant first. A single seed runs through the rounds and on into the
   bit-field loop, so adding or dropping an lcg_next call changes all later inputs. */
#define LIMBS 12

static void mp_add(uint16_t *r, const uint16_t *a, const uint16_t *b, uint32_t *carry_out)
{
    uint32_t carry = 0;
    for (int i = 0; i < LIMBS; i++) {
        uint32_t s = (uint32_t)a[i] + b[i] + carry;
        r[i] = (uint16_t)s;
        carry = s >> 16;
    }
    *carry_out = carry;
}

static void mp_sub(uint16_t *r, const uint16_t *a, const uint16_t *b, uint32_t *borrow_out)
{
    uint32_t borrow = 0;
    for (int i = 0; i < LIMBS; i++) {
        /* The unsigned difference wraps when it goes below zero, so bit 16 is the borrow: 0 -
           0xffff - 1 gives 0xffff0000. */
        uint32_t d = (uint32_t)a[i] - b[i] - borrow;
        r[i] = (uint16_t)d;
        borrow = (d >> 16) & 1;
    }
    *borrow_out = borrow;
}

static void mp_mul(uint16_t *r, const uint16_t *a, const uint16_t *b)
{
    /* The rows below add into r, so it must start at zero, and it must not overlap a or b. */
    for (int i = 0; i < 2 * LIMBS; i++)
        r[i] = 0;
    for (int i = 0; i < LIMBS; i++) {
        uint32_t carry = 0;
        for (int j = 0; j < LIMBS; j++) {
            /* Cannot overflow: 0xffff * 0xffff + 0xffff + 0xffff is exactly 0xffffffff. */
            uint32_t t = (uint32_t)a[i] * b[j] + r[i + j] + carry;
            r[i + j] = (uint16_t)t;
            carry = t >> 16;
        }
        /* Earlier rows reach only r[i + LIMBS - 1], so this limb is still zero and can be
           assigned. */
        r[i + LIMBS] = (uint16_t)carry;
    }
}

struct packed {
    uint32_t a : 3;
    uint32_t b : 7;
    int32_t c : 9;
    uint32_t d : 13;
};

static uint32_t fold(const uint16_t *v, int n)
{
    uint32_t h = 0x811c9dc5u;
    for (int i = 0; i < n; i++)
        h = (h ^ v[i]) * 0x01000193u;
    return h;
}

void math_run(uint32_t *out)
{
    uint16_t a[LIMBS], b[LIMBS], r[2 * LIMBS];
    uint32_t seed = 2024, c;
    int n = 0;
    for (int round = 0; round < 4; round++) {
        for (int i = 0; i < LIMBS; i++) {
            a[i] = (uint16_t)lcg_next(&seed);
            /* The last round sets b to all ones and draws no numbers for it. */
            b[i] = round == 3 ? 0xffff : (uint16_t)lcg_next(&seed);
        }
        mp_add(r, a, b, &c);
        out[n++] = fold(r, LIMBS) ^ c;
        mp_sub(r, a, b, &c);
        out[n++] = fold(r, LIMBS) ^ c;
        mp_mul(r, a, b);
        out[n++] = fold(r, 2 * LIMBS);
    }

    static const int32_t sv[] = {0, 1, -1, 7, -7, 0x7fffffff, -0x7fffffff - 1, 12345678, -9999, 65536, -65536};
    const int count = sizeof sv / sizeof sv[0];
    for (int i = 0; i < count; i++) {
        for (int j = 0; j < count; j++) {
            const int32_t x = sv[i], y = sv[j];
            out[n] = (uint32_t)x * (uint32_t)y;
            /* Division by zero and INT_MIN / -1 are undefined in C, so those pairs keep the
               product alone. */
            if (y != 0 && !(x == -0x7fffffff - 1 && y == -1)) {
                out[n] ^= (uint32_t)(x / y) << 1;
                out[n] ^= (uint32_t)(x % y) << 3;
                out[n] ^= ((uint32_t)x / (uint32_t)y) << 5;
                out[n] ^= ((uint32_t)x % (uint32_t)y) << 7;
            }
            if (n < 200)
                n++;
        }
    }

    struct packed p = {0, 0, 0, 0};
    uint32_t acc = 0;
    for (int i = 0; i < 300; i++) {
        const uint32_t v = lcg_next(&seed);
        p.a = v;
        p.b = v >> 3;
        /* Nine signed bits keep the value modulo 512: v >> 10 of 0 gives -256, 511 gives 255. */
        p.c = (int32_t)(v >> 10) - 256;
        p.d = v >> 19;
        acc = (acc << 5 | acc >> 27) + p.a + p.b * 3u + (uint32_t)p.c * 5u + p.d * 7u;
    }
    out[n++] = acc;
}

PROGRAM(math_run)
