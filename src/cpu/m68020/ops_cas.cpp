// Compare and swap of the 68020 model: CAS on one operand over the memory
// alterable modes, and CAS2 on two operands whose addresses are registers.
// No bus lock is modelled: the read and the write are two ordinary accesses,
// and nothing else runs between them.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

// CAS: the extension word names Dc (bits 0-2) and Du (bits 6-8) and comes
// before the mode's own words. Equal: Du written at 3 more cycles; unequal:
// Dc takes the operand.
template <int S, int M>
void op_cas()
{
    M68kContext &c = m68k_cpu;
    if (!is_68020())
        return lacking_model();
    const uint32_t ext = m68k_read_imm_16();
    Ea<M, S> ea(c.ir & 7);
    const uint32_t dst = ea.read();
    uint32_t &dc = c.dar[ext & 7];
    cmp_flags<S>(dc & MASK<S>, dst);
    if (c.not_z_flag == 0) {
        m68k_icount -= 3;  // the write cycles of a swap
        ea.write(c.dar[(ext >> 6) & 7]);
    } else {
        set_low<S>(dc, dst);
    }
}

// Loads a failed CAS2's compare register: a word into the low word, or the
// whole register sign-extended when bit 15 of its extension word is set.
template <int S>
void load_compare(uint32_t ext, uint32_t operand)
{
    uint32_t &dc = m68k_cpu.dar[ext & 7];
    if (S == 4 || (ext & 0x8000)) dc = sext<S>(operand);
    else set_low<S>(dc, operand);
}

// CAS2: both addresses are taken and both operands read before anything
// compares; the second compare is made only when the first is equal.
template <int S>
void op_cas2()
{
    M68kContext &c = m68k_cpu;
    if (!is_68020())
        return lacking_model();
    const uint32_t ext = m68k_read_imm_32();
    const uint32_t ext1 = ext >> 16, ext2 = ext & 0xffff;
    const uint32_t a1 = c.dar[ext1 >> 12], a2 = c.dar[ext2 >> 12];
    const uint32_t op1 = read<S>(a1), op2 = read<S>(a2);
    cmp_flags<S>(c.dar[ext1 & 7] & MASK<S>, op1);
    if (c.not_z_flag == 0) {
        cmp_flags<S>(c.dar[ext2 & 7] & MASK<S>, op2);
        if (c.not_z_flag == 0) {
            m68k_icount -= 3;  // the write cycles of a swap
            write<S>(a1, c.dar[(ext1 >> 6) & 7]);
            write<S>(a2, c.dar[(ext2 >> 6) & 7]);
            return;
        }
    }
    load_compare<S>(ext1, op1);
    load_compare<S>(ext2, op2);
}

constexpr Mode cas_modes[9] = {AI, PI, PI7, PD, PD7, DI, IX, AW, AL};

// Form: size; mode; op 1 for CAS2 (mode unused).
constexpr auto collect()
{
    FormList<23 + 2> l;
    for (int size : {1, 2, 4})
        for (Mode m : cas_modes)
            if (mode_fits(m, size))
                l.add(0, size, m);
    l.add(1, 2, I);
    l.add(1, 4, I);
    return l;
}

constexpr auto list = collect();
// The opcode map's census: CAS 9 byte, 7 word and 7 long forms; CAS2 2.
static_assert(list.n == list.forms.size());

struct Cas {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        const uint32_t size_code = f.size == 1 ? 0x0a00 : f.size == 2 ? 0x0c00 : 0x0e00;
        if (f.op == 1)
            return entry(0xffff, size_code | 0xfc, cycles(0, 0, 12));
        const int m = f.mode;
        const int c020 = m == IX ? 19 : m == PD || m == PD7 || m == DI ? 17 : 16;
        return entry(mode_mask(0xfff8, m), size_code | 0xc0 | mode_field(m), cycles(0, 0, c020));
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.op == 1) return &op_cas2<F.size>;
        else return &op_cas<F.size, F.mode>;
    }
};

constexpr auto rows = family_rows<Cas>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_cas()
{
    return rows;
}
