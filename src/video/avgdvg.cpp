// The DVG and AVG display-list interpreters: each run turns the program in
// vector RAM into one point list of the vector display, counts the length
// the beam travelled and stays busy for a time in proportion to it.
#include "video/avgdvg.h"

#include <algorithm>
#include <cstdlib>

#include "base/errorlog.h"
#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/scheduling/timer.h"
#include "video/vector.h"

uint8_t *vectorram;
int32_t vectorram_size;
int32_t vector_engine;
uint8_t avg_colorram[16];
void (*avg_backdrop_load)(const char *filename, int start_pen);

namespace {

// Program addresses count words; the two 8 KB banks hold 0x2000 of them.
constexpr uint32_t BANK_BYTES = 0x2000;
constexpr uint32_t PC_MASK = 0x1fff;
// The type-6 second bank's place in CPU 1's region.
constexpr uint32_t MHAVOC_BANK_OFFSET = 0x18000;
// A display list that never halts still ends its run after this many instructions.
constexpr int MAX_INSTRUCTIONS = 1 << 20;
constexpr int STACK_DEPTH = 8;

struct Bank {
    const uint8_t *base;
    uint32_t size;   // bytes of the bank that lie inside its memory
};

struct VectorGenerator {
    Bank bank[2];
    int busy;
    int32_t total_length;
    bool big_endian;
    int32_t min_x, max_x, min_y, max_y;
    int32_t xcenter, ycenter;   // 16.16
};

VectorGenerator gen;

Bank bank_within(const uint8_t *memory, uint32_t memory_size, uint32_t offset)
{
    if (!memory || offset >= memory_size)
        return {nullptr, 0};
    return {memory + offset, std::min(BANK_BYTES, memory_size - offset)};
}

// Selects the type-6 second bank: a 16 KB window of CPU 1's region.
void select_cpu_region_bank(uint32_t offset)
{
    gen.bank[1] = bank_within(memory_region(REGION_CPU1), memory_region_length(REGION_CPU1),
                              MHAVOC_BANK_OFFSET + offset);
}

// The word at a program address, or false when it lies outside the memory
// behind its bank: a display list can never read beyond vector RAM.
bool read_word(uint32_t pc, uint16_t &word)
{
    const uint32_t a = (pc & PC_MASK) * 2;
    const Bank &b = gen.bank[a >> 13];
    const uint32_t offset = a & (BANK_BYTES - 1);
    if (offset + 1 >= b.size)
        return false;
    const uint8_t first = b.base[offset], second = b.base[offset + 1];
    word = gen.big_endian ? uint16_t(first << 8 | second) : uint16_t(second << 8 | first);
    return true;
}

uint32_t color_of_code(int code)
{
    const int c = avg_colorram[code & 15];
    return (c & 1 ? 0x0000ffu : 0) | (c & 2 ? 0x00ff00u : 0) | (c & 4 ? 0xff0000u : 0);
}

int32_t sign_extend(uint32_t value, int bits)
{
    const uint32_t m = 1u << (bits - 1);
    value &= (m << 1) - 1;
    return int32_t(value ^ m) - int32_t(m);
}

int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// One run of either interpreter: the program counter, the return stack and
// the fetch that ends the run at the edge of vector RAM or after too long.
struct Run {
    uint32_t pc = 0;
    uint32_t stack[STACK_DEPTH] = {};
    int sp = 0;
    int instructions = 0;
    bool done = false;

    bool fetch(uint16_t &word)
    {
        if (!read_word(pc, word)) {
            errorlog_write("Vector generator program outside vector RAM\n");
            return false;
        }
        pc = (pc + 1) & PC_MASK;
        return true;
    }
    bool next_instruction()
    {
        if (done)
            return false;
        if (++instructions > MAX_INSTRUCTIONS) {
            errorlog_write("Vector generator program did not halt\n");
            return false;
        }
        return true;
    }
    void call(uint32_t target)
    {
        stack[sp] = pc;
        if (sp == STACK_DEPTH - 1) {
            errorlog_write("\n*** Vector generator stack overflow! ***\n");
            done = true;
            sp = 0;
        } else {
            sp++;
        }
        pc = target;
    }
    void ret()
    {
        if (sp == 0) {
            errorlog_write("\n*** Vector generator stack underflow! ***\n");
            done = true;
            sp = STACK_DEPTH - 1;
        } else {
            sp--;
        }
        pc = stack[sp];
    }
};

int32_t dvg_brightness(int z)
{
    if (vector_translucency)
        return z * 12;
    return z ? (z << 4) | 0x0f : 0;
}

// Scale s of a DVG vector moves the beam by the delta shifted 9 - s places
// right; scales above 9 wrap to -1, a shift of 10.
int32_t dvg_scale(int s)
{
    s &= 15;
    return s > 9 ? -1 : s;
}

}  // namespace

// ---- start and stop ------------------------------------------------------------------

int32_t avgdvg_start(int32_t type)
{
    if (vectorram_size == 0) {
        errorlog_write("Error: vectorram_size not initialized\n");
        return 1;
    }
    const uint32_t ram_size = uint32_t(vectorram_size);
    gen.bank[0] = bank_within(vectorram, ram_size, 0);
    gen.bank[1] = bank_within(vectorram, ram_size, BANK_BYTES);
    if (type == 6)
        select_cpu_region_bank(0);
    vector_engine = type;
    if (type < VECTOR_ENGINE_DVG || type > VECTOR_ENGINE_LAST) {
        errorlog_write("Error: unknown Atari Vector Game Type\n");
        return 1;
    }
    gen.big_endian = type == 7;
    gen.busy = 0;
    const rectangle &va = Machine->visible_area;
    gen.min_x = va.min_x;
    gen.max_x = va.max_x;
    gen.min_y = va.min_y;
    gen.max_y = va.max_y;
    gen.xcenter = ((gen.min_x + gen.max_x) / 2) << 16;
    gen.ycenter = ((gen.min_y + gen.max_y) / 2) << 16;
    vector_set_shift(16);
    return vector_vh_start() ? 1 : 0;
}

int32_t avgdvg_start_type1() { return avgdvg_start(1); }
int32_t avgdvg_start_type2() { return avgdvg_start(2); }
int32_t avgdvg_start_type3() { return avgdvg_start(3); }
int32_t avgdvg_start_type4() { return avgdvg_start(4); }
int32_t avgdvg_start_type5() { return avgdvg_start(5); }
int32_t avgdvg_start_type6() { return avgdvg_start(6); }
int32_t avgdvg_start_type7() { return avgdvg_start(7); }
int32_t avgdvg_start_type8() { return avgdvg_start(8); }

void dvg_stop()
{
    gen.busy = 0;
    vector_clear_list();
    vector_vh_stop();
}

void avg_stop() { dvg_stop(); }

// ---- the processor's side ---------------------------------------------------------------

int32_t avgdvg_done() { return gen.busy ? 0 : 1; }

void avgdvg_clr_busy(int32_t) { gen.busy = 0; }

void avgdvg_go_w(offs_t, data8_t)
{
    if (gen.busy)
        return;
    vector_updates++;
    gen.total_length = 1;
    gen.busy = 1;
    if (vector_engine == VECTOR_ENGINE_DVG) {
        dvg_build_vector_list();
        timer_set(gen.total_length * 4.5e-6, 0, avgdvg_clr_busy);
        return;
    }
    avg_build_vector_list();
    if (gen.total_length > 1) {
        timer_set(gen.total_length * 1.5e-6, 0, avgdvg_clr_busy);
    } else {
        // Nothing was drawn: the run does not count, and the generator is idle at once.
        vector_updates--;
        gen.busy = 0;
    }
}

void avgdvg_go_word_w(offs_t offset, data16_t data, data16_t) { avgdvg_go_w(offset, data8_t(data)); }
void avgdvg_reset_w(offs_t, data8_t) { gen.busy = 0; }
void avgdvg_reset_word_w(offs_t, data16_t, data16_t) { gen.busy = 0; }

// ---- the DVG ----------------------------------------------------------------------------

void dvg_build_vector_list()
{
    vector_clear_list();
    Run run;
    int scale = 0;
    int32_t x = 0, y = 0;
    const uint32_t color = color_of_code(1);
    // Moves the beam by a vector of scale s and adds its point.
    const auto draw = [&](int32_t dx, int32_t dy, int s, int z) {
        x = wrap_add(x, (dx << 16) >> (9 - s));
        y = wrap_add(y, -((dy << 16) >> (9 - s)));
        gen.total_length += s;
        vector_add_point(x, y, color, dvg_brightness(z));
    };
    while (run.next_instruction()) {
        uint16_t w1, w2 = 0;
        if (!run.fetch(w1))
            break;
        const int opcode = w1 >> 12;
        if (opcode <= 10 && !run.fetch(w2))
            break;
        switch (opcode) {
        case 11:  // halt
            run.done = true;
            break;
        case 10: {  // labs: an absolute beam position and the scale
            const int32_t ay = sign_extend(w1, 12), ax = sign_extend(w2, 12);
            scale = w2 >> 12;
            x = (ax - gen.min_x) << 16;
            y = (gen.max_y - ay) << 16;
            break;
        }
        case 12: run.call(w1 & 0xfff); break;  // jsrl
        case 13: run.ret(); break;              // rtsl
        case 14: run.pc = w1 & 0xfff; break;    // jmpl
        case 15: {  // svec: a short vector
            int32_t dy = w1 & 0x300, dx = (w1 & 3) << 8;
            if (w1 & 0x400)
                dy = -dy;
            if (w1 & 0x004)
                dx = -dx;
            const int s = dvg_scale(2 + ((w1 & 0x008) ? 2 : 0) + ((w1 & 0x800) ? 1 : 0) + scale);
            draw(dx, dy, s, (w1 >> 4) & 15);
            break;
        }
        default: {  // vct1-vct9: a long vector; its opcode adds to the scale
            int32_t dy = w1 & 0x3ff, dx = w2 & 0x3ff;
            if (w1 & 0x400)
                dy = -dy;
            if (w2 & 0x400)
                dx = -dx;
            draw(dx, dy, dvg_scale(scale + opcode), w2 >> 12);
            break;
        }
        }
    }
}

// ---- the AVG ----------------------------------------------------------------------------

void avg_build_vector_list()
{
    uint16_t first = 0, second = 0;
    const bool readable = read_word(0, first) && read_word(1, second);
    if (!readable || (first == 0 && second == 0)) {
        errorlog_write("VGO with zeroed vector memory\n");
        return;
    }
    const int type = vector_engine;
    if (type == 6 && first == 0xafe2)
        return;

    int32_t x = gen.xcenter, y = gen.ycenter;
    int32_t scale = 0;
    int stat_intensity = 0;
    int color = 0;
    bool sparkle = false, xflip = false;
    int color_flag = -1;     // type 3
    int clip_toggle = -1;    // type 6
    Run run;
    vector_clear_list();

    const auto full_clip = [&] {
        vector_add_clip(gen.min_x << 16, gen.min_y << 16, gen.max_x << 16, gen.max_y << 16);
    };
    const auto brightness = [&](int z) {
        if (type == 7) {
            const int b = vector_translucency ? z * stat_intensity / 12 : (z * stat_intensity) >> 3;
            return std::min(b, 255);
        }
        if (z == 2)
            z = stat_intensity;
        if (vector_translucency)
            return z * 12;
        return z ? (z << 4) | 0x1f : 0;
    };
    // Moves the beam by a vector and adds its point.
    const auto draw = [&](int32_t dx, int32_t dy, int z, bool long_vector) {
        const int b = brightness(z);
        int32_t DX = int32_t(uint32_t(scale) * uint32_t(dx));
        const int32_t DY = int32_t(uint32_t(scale) * uint32_t(dy));
        if (xflip)
            DX = -DX;
        x = wrap_add(x, DX);
        y = wrap_add(y, -DY);
        gen.total_length += std::max(std::abs(DX), std::abs(DY)) >> 16;
        if (sparkle)
            color = std::rand() & 7;
        if (type == 3 && long_vector && color_flag)
            color = y < 0x500000 ? 4 : 2;
        vector_add_point(x, y, color_of_code(color), b);
    };

    while (run.next_instruction()) {
        uint16_t w1, w2 = 0;
        if (!run.fetch(w1))
            break;
        int opcode = w1 >> 13;
        if (opcode == 0 && !run.fetch(w2))
            break;
        if (opcode == 3 && (w1 & 0x1000))
            opcode = 8;   // scal shares stat's opcode
        switch (opcode) {
        case 0: {  // vctr: a long vector
            const int bits = type == 8 ? 12 : 13;
            draw(sign_extend(w2, bits), sign_extend(w1, bits), (w2 >> 12) & 0xe, true);
            break;
        }
        case 1:  // halt
            run.done = true;
            break;
        case 2:  // svec: a short vector
            draw(2 * sign_extend(w1 & 0x1f, 5), 2 * sign_extend((w1 >> 8) & 0x1f, 5), (w1 >> 4) & 0xe, false);
            break;
        case 3:  // stat: colour and intensity, and the boards' extra bits
            if (type == 7) {
                color = (w1 >> 8) & 7;
                stat_intensity = w1 & 0xff;
                break;
            }
            stat_intensity = (w1 >> 4) & 15;
            color = w1 & 15;
            if (type == 5)
                sparkle = !(w1 & 0x800);
            if (type == 6) {
                sparkle = (w1 & 0x800) != 0;
                xflip = (w1 & 0x400) != 0;
                select_cpu_region_bank((w1 & 0x300) * 32);
            }
            if (type == 3) {
                color_flag = color;
                if (color == 0) {
                    vector_add_clip(gen.min_x << 16, 0x500000, gen.max_x << 16, gen.max_y << 16);
                    color = 2;
                } else {
                    full_clip();
                }
            }
            break;
        case 8:  // scal
            scale = ((~w1 & 0xff) << 16) >> (((w1 >> 8) & 7) + 8);
            if (type == 6 && (w1 & 0x800)) {
                errorlog_write("CLIP %d\n", w1 & 0x800);
                if (clip_toggle == 0) {
                    clip_toggle = 1;
                    vector_add_clip(gen.min_x << 16, 0x480000, gen.max_x << 16, gen.max_y << 16);
                } else {
                    clip_toggle = 0;
                    full_clip();
                }
            }
            break;
        case 4:  // cntr: the beam back to the centre
            x = gen.xcenter;
            y = gen.ycenter;
            vector_add_point(x, y, 0, 0);
            break;
        case 5: {  // jsrl; a call to word 0 ends the run
            const uint32_t target = w1 & 0x1fff;
            if (target == 0)
                run.done = true;
            else
                run.call(target);
            break;
        }
        case 6: run.ret(); break;  // rtsl
        case 7: {  // jmpl; a jump to word 0 ends the run
            const uint32_t target = w1 & 0x1fff;
            if (target == 0)
                run.done = true;
            else
                run.pc = target;
            break;
        }
        default: errorlog_write("internal error\n"); break;
        }
    }
}

// ---- colours ----------------------------------------------------------------------------

void avg_init_palette(int palette_type)
{
    for (int i = 0; i < 16; i++)
        avg_colorram[i] = uint8_t(i & 7);
    const auto backdrop = [](const char *name) {
        if (avg_backdrop_load)
            avg_backdrop_load(name, 256);
    };
    switch (palette_type) {
    case 1: avg_colorram[1] = 7; break;
    case 2: avg_colorram[0] = 3; break;
    case 3: backdrop("bzone.png"); break;
    case 4:
    case 5: errorlog_write("Wrong palette type in avgdvg.c"); break;
    case 6:
        backdrop("astdelux.png");
        avg_colorram[1] = 3;
        break;
    default: break;
    }
}

void avg_init_palette_type1(uint8_t *, uint16_t *, const uint8_t *) { avg_init_palette(1); }
void avg_init_palette_type2(uint8_t *, uint16_t *, const uint8_t *) { avg_init_palette(2); }
void avg_init_palette_type3(uint8_t *, uint16_t *, const uint8_t *) { avg_init_palette(3); }
void avg_init_palette_type4(uint8_t *, uint16_t *, const uint8_t *) { avg_init_palette(4); }
void avg_init_palette_type5(uint8_t *, uint16_t *, const uint8_t *) { avg_init_palette(5); }
void avg_init_palette_type6(uint8_t *, uint16_t *, const uint8_t *) { avg_init_palette(6); }

namespace {

// What each board's colour-RAM wiring makes of the written value.
constexpr uint8_t COLORRAM_CODES[16] = {7, 7, 3, 3, 6, 6, 2, 2, 5, 5, 1, 1, 4, 4, 0, 0};
constexpr uint8_t COLORRAM_LOGGED_CODES[16] = {7, 6, 5, 4, 7, 6, 5, 4, 3, 2, 1, 0, 3, 2, 1, 0};
constexpr uint8_t COLORRAM_WORD_CODES[16] = {7, 0, 3, 1, 2, 5, 6, 4, 7, 0, 3, 1, 2, 5, 6, 4};

}  // namespace

void avg_colorram_w(offs_t offset, data8_t data) { avg_colorram[offset & 15] = COLORRAM_CODES[data & 15]; }

void avg_colorram_logged_w(offs_t offset, data8_t data)
{
    errorlog_write("colorram: %02x: %02x\n", unsigned(offset), unsigned(data));
    avg_colorram[offset & 15] = COLORRAM_LOGGED_CODES[data & 15];
}

void avg_colorram_word_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    if ((mem_mask & 0x00ff) == 0)
        avg_colorram[offset & 15] = COLORRAM_WORD_CODES[data & 15];
}
