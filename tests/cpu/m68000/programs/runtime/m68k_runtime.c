/* The helpers gcc calls on a 68000 for what the chip cannot do in one
   instruction (32-bit multiply, divide and modulo), and the block moves it
   may emit for structure copies. The packaged libgcc targets a later CPU. */
#include <stddef.h>
#include <stdint.h>

/* Multiplies by shift and add, and divides by long division one bit at a time. The signed
   divisions take magnitudes, call the same udivmod as the unsigned ones and put the sign back
   afterwards. The block routines work byte by byte, so odd addresses need no special case. */
uint32_t __mulsi3(uint32_t a, uint32_t b);
uint32_t __udivsi3(uint32_t n, uint32_t d);
uint32_t __umodsi3(uint32_t n, uint32_t d);
int32_t __divsi3(int32_t n, int32_t d);
int32_t __modsi3(int32_t n, int32_t d);
void *memcpy(void *dst, const void *src, size_t n);
void *memset(void *dst, int c, size_t n);
void *memmove(void *dst, const void *src, size_t n);

uint32_t __mulsi3(uint32_t a, uint32_t b)
{
    uint32_t r = 0;
    /* Each set bit of b adds a shifted copy of a: b = 5 adds a and 4a. The sum is modulo 2^32, so
       signed operands work too. */
    while (b) {
        if (b & 1)
            r += a;
        a <<= 1;
        b >>= 1;
    }
    return r;
}

static uint32_t udivmod(uint32_t n, uint32_t d, uint32_t *rem)
{
    uint32_t q = 0, r = 0;
    int i;
    /* A zero divisor does not trap: the quotient is all ones and the remainder is n. */
    if (d == 0) {
        *rem = n;
        return 0xffffffffu;
    }
    for (i = 31; i >= 0; i--) {
        /* r never exceeds n >> i, so the shift cannot lose its top bit. */
        r = (r << 1) | ((n >> i) & 1);
        if (r >= d) {
            r -= d;
            q |= 1u << i;
        }
    }
    *rem = r;
    return q;
}

uint32_t __udivsi3(uint32_t n, uint32_t d)
{
    uint32_t r;
    return udivmod(n, d, &r);
}

uint32_t __umodsi3(uint32_t n, uint32_t d)
{
    uint32_t r;
    udivmod(n, d, &r);
    return r;
}

int32_t __divsi3(int32_t n, int32_t d)
{
    uint32_t r;
    const int neg = (n < 0) != (d < 0);
    /* Negating as unsigned keeps 0x80000000 defined; its magnitude is itself. */
    const uint32_t un = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
    const uint32_t ud = d < 0 ? 0u - (uint32_t)d : (uint32_t)d;
    const uint32_t q = udivmod(un, ud, &r);
    return (int32_t)(neg ? 0u - q : q);
}

int32_t __modsi3(int32_t n, int32_t d)
{
    uint32_t r;
    const uint32_t un = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
    const uint32_t ud = d < 0 ? 0u - (uint32_t)d : (uint32_t)d;
    udivmod(un, ud, &r);
    /* The remainder takes the sign of the dividend: -7 % 2 gives -1. */
    return (int32_t)(n < 0 ? 0u - r : r);
}

void *memcpy(void *dst, const void *src, size_t n)
{
    uint8_t *d = dst;
    const uint8_t *s = src;
    while (n--)
        *d++ = *s++;
    return dst;
}

void *memmove(void *dst, const void *src, size_t n)
{
    uint8_t *d = dst;
    const uint8_t *s = src;
    if (d < s) {
        while (n--)
            *d++ = *s++;
    } else {
        /* With dst above src, copying from the end reads overlapping bytes before they are
           overwritten. */
        while (n--)
            d[n] = s[n];
    }
    return dst;
}

void *memset(void *dst, int c, size_t n)
{
    uint8_t *d = dst;
    while (n--)
        *d++ = (uint8_t)c;
    return dst;
}
