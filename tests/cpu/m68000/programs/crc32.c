/* CRC-32 (the reflected 0xEDB88320 polynomial) over generated buffers, table
   driven and bit by bit. */
#include "m68k_runtime.h"

static uint32_t table[256];
static uint8_t buffer[3000];

static void make_table(void)
{
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        /* Entry 0x80 shifts down to 1 in seven rounds, and the eighth turns it into 0xedb88320. */
        for (int k = 0; k < 8; k++)
            c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
}

static uint32_t crc_table(const uint8_t *p, uint32_t len)
{
    uint32_t c = 0xffffffffu;
    while (len--)
        c = table[(c ^ *p++) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

static uint32_t crc_bitwise(const uint8_t *p, uint32_t len)
{
    uint32_t c = 0xffffffffu;
    while (len--) {
        c ^= *p++;
        /* The negated low bit is a mask of all ones or zero, so the polynomial is applied without
           a branch. */
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

void crc32_run(uint32_t *out)
{
    uint32_t seed = 12345;
    /* crc_table reads the table, so it must be filled before the first checksum. */
    make_table();
    for (uint32_t i = 0; i < sizeof buffer; i++)
        buffer[i] = (uint8_t)lcg_next(&seed);
    const uint8_t check[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    out[0] = crc_table(check, 9);  /* 0xCBF43926 */
    out[1] = crc_bitwise(check, 9);
    uint32_t n = 2;
    /* Lengths 1, 4, 13, 40, 121, 364 and 1093; the next, 3280, would pass the end of the buffer. */
    for (uint32_t len = 1; len <= sizeof buffer; len = len * 3 + 1)
        out[n++] = crc_table(buffer, len);
    out[n++] = crc_bitwise(buffer, sizeof buffer);
    out[n++] = table[255];
}

PROGRAM(crc32_run)
