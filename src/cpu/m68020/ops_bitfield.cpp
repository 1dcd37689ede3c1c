// Bit fields of the 68020 model: BFTST, BFEXTU, BFCHG, BFEXTS, BFCLR, BFFFO,
// BFSET and BFINS on a data register, where a field may wrap around bit 0,
// and in memory, where it starts at a signed bit offset from a byte and is
// reached as the long at its first byte plus, when it runs past that long,
// the byte after it.
#include <bit>

#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

enum Op : uint8_t { TST, EXTU, CHG, EXTS, CLR, FFO, SET, INS };

// The offset (an immediate 0-31 or a whole signed register) and the width
// (1-32, 0 meaning 32) of an extension word.
struct Field {
    uint32_t offset, width;
};

Field field_of(uint32_t ext)
{
    const uint32_t *d = m68k_cpu.dar;
    const uint32_t offset = ext & 0x800 ? d[(ext >> 6) & 7] : (ext >> 6) & 31;
    const uint32_t width = (((ext & 0x20 ? d[ext & 7] : ext) - 1) & 31) + 1;
    return {offset, width};
}

inline void set_field_flags(uint32_t n, uint32_t z)
{
    M68kContext &c = m68k_cpu;
    c.n_flag = n;
    c.not_z_flag = z;
    c.v_flag = c.c_flag = 0;
}

// The field shifted to the bottom, zero- or sign-extended, and what BFFFO
// makes of it: the offset plus its leading zeros, or plus the width.
template <int O>
uint32_t extracted(uint32_t top_aligned, Field f, uint32_t offset)
{
    set_field_flags(top_aligned >> 24, 0);
    const uint32_t shift = 32 - f.width;
    const uint32_t v = O == EXTS ? uint32_t(int32_t(top_aligned) >> shift) : top_aligned >> shift;
    m68k_cpu.not_z_flag = v;
    if constexpr (O == FFO) {
        uint32_t bit = 1u << (f.width - 1);
        while (bit && !(v & bit)) {
            offset++;
            bit >>= 1;
        }
        return offset;
    }
    return v;
}

template <int O>
void op_bf_register()
{
    M68kContext &c = m68k_cpu;
    if (!is_68020())
        return lacking_model();
    const uint32_t ext = m68k_read_imm_16();
    const Field f = field_of(ext);
    uint32_t &r = c.dar[c.ir & 7];
    const uint32_t offset = f.offset & 31;
    const uint32_t mask = std::rotr(0xffffffffu << (32 - f.width), int(offset));
    if constexpr (O == EXTU || O == EXTS || O == FFO) {
        c.dar[(ext >> 12) & 7] = extracted<O>(std::rotl(r, int(offset)), f, offset);
    } else if constexpr (O == INS) {
        const uint32_t s = c.dar[(ext >> 12) & 7] << (32 - f.width);
        set_field_flags(s >> 24, s);
        r = (r & ~mask) | std::rotr(s, int(offset));
    } else {
        set_field_flags((r << offset) >> 24, r & mask);
        if constexpr (O == CHG) r ^= mask;
        else if constexpr (O == CLR) r &= ~mask;
        else if constexpr (O == SET) r |= mask;
    }
}

// Memory forms: the PC-relative ones read their field as ordinary data.
template <int O, int M>
void op_bf_memory()
{
    M68kContext &c = m68k_cpu;
    if (!is_68020())
        return lacking_model();
    const uint32_t ext = m68k_read_imm_16();
    const uint32_t ea = Ea<M, 4>(c.ir & 7).addr;
    const Field f = field_of(ext);
    const uint32_t a = ea + uint32_t(int32_t(f.offset) >> 3);  // the byte of the field's first bit
    const uint32_t b = f.offset & 7;
    const uint32_t w = 0xffffffffu << (32 - f.width);
    const uint32_t long_mask = w >> b;
    const uint32_t byte_mask = (w << (8 - b)) & 0xff;  // the fifth byte's part, when b + width > 32
    const bool fifth = b + f.width > 32;
    if constexpr (O == EXTU || O == EXTS || O == FFO) {
        uint32_t top = read32(a) << b;
        if (fifth)
            top |= (read8(a + 4) << b) >> 8;
        const uint32_t v = extracted<O>(top, f, f.offset);
        c.dar[(ext >> 12) & 7] = v;
    } else if constexpr (O == INS) {
        const uint32_t s = c.dar[(ext >> 12) & 7] << (32 - f.width);
        set_field_flags(s >> 24, s);
        write32(a, (read32(a) & ~long_mask) | (s >> b));
        if (fifth)
            write8(a + 4, (read8(a + 4) & ~byte_mask) | ((s << (8 - b)) & 0xff));
    } else {
        const uint32_t l = read32(a);
        set_field_flags((l << b) >> 24, l & long_mask);
        auto changed = [](uint32_t v, uint32_t mask) {
            if constexpr (O == CHG) return v ^ mask;
            else if constexpr (O == CLR) return v & ~mask;
            else return v | mask;
        };
        if constexpr (O != TST)
            write32(a, changed(l, long_mask));
        if (fifth) {
            const uint32_t byte = read8(a + 4);
            c.not_z_flag |= byte & byte_mask;
            if constexpr (O != TST)
                write8(a + 4, changed(byte, byte_mask));
        }
    }
}

constexpr Mode field_modes[8] = {D, AI, DI, IX, AW, AL, PCDI, PCIX};

// Form: op; mode. The writing instructions have no PC-relative forms.
constexpr auto collect()
{
    FormList<4 * 8 + 4 * 6> l;
    for (int op = TST; op <= INS; op++)
        for (Mode m : field_modes)
            if ((m != PCDI && m != PCIX) || op == TST || op == EXTU || op == EXTS || op == FFO)
                l.add(op, 4, m);
    return l;
}

constexpr auto list = collect();
// The opcode map's census: BFTST, BFEXTU, BFEXTS and BFFFO 8 each, BFCHG,
// BFCLR, BFSET and BFINS 6 each.
static_assert(list.n == list.forms.size());

struct BitFields {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        //                                 TST EXTU CHG EXTS CLR FFO SET INS
        constexpr uint8_t register_c[8] = {6,  8,   12, 8,   12, 18, 12, 10};
        constexpr uint8_t memory_c[8]   = {17, 19,  24, 19,  24, 32, 24, 21};
        const int m = f.mode;
        const int extra = m == DI || m == PCDI ? 1 : m == IX || m == PCIX ? 3 : 0;
        const int c020 = m == D ? register_c[f.op] : memory_c[f.op] + extra;
        return entry(mode_mask(0xfff8, m), 0xe8c0 | uint32_t(f.op) << 8 | mode_field(m), cycles(0, 0, c020));
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.mode == D) return &op_bf_register<F.op>;
        else return &op_bf_memory<F.op, F.mode>;
    }
};

constexpr auto rows = family_rows<BitFields>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_bitfield()
{
    return rows;
}
