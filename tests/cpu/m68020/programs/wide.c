/* What the 68020 adds for compiled code: bit fields packed across byte
   boundaries (BFEXTU, BFEXTS, BFINS), 32-bit multiply and divide with
   quotient and remainder (MULS.L, DIVSL.L, DIVUL.L), 64-bit products
   (MULU.L into a register pair), and indexed addresses with scaled indices
   and word displacements beyond the brief format's byte. */
#include "m68k_runtime.h"

struct packed {
    unsigned a : 3;
    signed b : 7;
    unsigned c : 13;
    signed d : 9;
    unsigned e : 17;
    unsigned f : 15;
} __attribute__((packed));

struct record {
    uint32_t pad[40];  /* pushes the table past a byte displacement */
    int32_t table[64];
};

static struct packed fields[24];
static int32_t big[400];
static struct record records[3];

static uint32_t mix(uint32_t h, uint32_t v)
{
    h ^= v;
    h *= 16777619u;
    return h;
}

void wide_run(uint32_t *out);
void wide_run(uint32_t *out)
{
    uint32_t seed = 0x1234567u;
    uint32_t h = 2166136261u;
    int i, j;

    /* bit fields: store, read back signed and unsigned, update in place */
    for (i = 0; i < 24; i++) {
        fields[i].a = lcg_next(&seed);
        fields[i].b = (int)lcg_next(&seed) - 0x400000;
        fields[i].c = lcg_next(&seed);
        fields[i].d = (int)lcg_next(&seed) - 0x400000;
        fields[i].e = lcg_next(&seed);
        fields[i].f = lcg_next(&seed);
    }
    for (i = 0; i < 24; i++) {
        fields[i].c += fields[i].b;
        fields[i].d ^= fields[i].a;
        h = mix(h, fields[i].a);
        h = mix(h, (uint32_t)fields[i].b);
        h = mix(h, fields[i].c);
        h = mix(h, (uint32_t)fields[i].d);
        h = mix(h, fields[i].e);
        h = mix(h, fields[i].f);
    }
    out[0] = h;

    /* 32-bit multiply and divide, signed and unsigned, with remainders */
    h = 2166136261u;
    for (i = 0; i < 200; i++) {
        int32_t x = (int32_t)(lcg_next(&seed) << 9 ^ lcg_next(&seed));
        int32_t y = (int32_t)(lcg_next(&seed) >> (i % 23)) - 0x2000;
        uint32_t ux = (uint32_t)x, uy = (uint32_t)y | 1u;
        if (y == 0 || y == -1)
            y = 7;  /* no zero divisor, no quotient out of range */
        h = mix(h, (uint32_t)x * (uint32_t)y);
        h = mix(h, (uint32_t)(x / y));
        h = mix(h, (uint32_t)(x % y));
        h = mix(h, ux / uy);
        h = mix(h, ux % uy);
    }
    out[1] = h;

    /* 64-bit products of 32-bit values */
    h = 2166136261u;
    for (i = 0; i < 100; i++) {
        uint32_t x = lcg_next(&seed) << 8 | (lcg_next(&seed) & 0xff);
        uint32_t y = lcg_next(&seed) << 8 | (lcg_next(&seed) & 0xff);
        uint64_t p = (uint64_t)x * y;
        int64_t q = (int64_t)(int32_t)x * (int32_t)y;
        h = mix(h, (uint32_t)(p >> 32));
        h = mix(h, (uint32_t)p);
        h = mix(h, (uint32_t)((uint64_t)q >> 32));
        h = mix(h, (uint32_t)q);
    }
    out[2] = h;

    /* scaled indices and word displacements */
    for (j = 0; j < 3; j++)
        for (i = 0; i < 64; i++)
            records[j].table[i] = (int32_t)lcg_next(&seed) - 0x400000;
    h = 2166136261u;
    for (i = 0; i < 500; i++) {
        int r = (int)(lcg_next(&seed) % 3), k = (int)(lcg_next(&seed) % 64);
        int32_t v = records[r].table[k];
        records[r].table[(k * 7) & 63] += v >> 3;
        h = mix(h, (uint32_t)v);
    }
    out[3] = h;
    for (i = 0; i < 64; i++)
        out[4 + i] = (uint32_t)records[i % 3].table[i];

    /* a scaled index from an absolute base: the full extension format */
    for (i = 0; i < 400; i++)
        big[i] = (int32_t)(i * 2654435761u);
    h = 2166136261u;
    for (i = 0; i < 300; i++) {
        int k = (int)(lcg_next(&seed) % 100);
        big[k + 250] ^= big[k + 40];
        h = mix(h, (uint32_t)big[k + 300]);
    }
    out[68] = h;
}

PROGRAM(wide_run)
