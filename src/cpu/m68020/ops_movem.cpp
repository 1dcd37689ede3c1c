// Multiple and peripheral moves of the 68000-family core: MOVEM of any set of
// the sixteen registers to and from memory, MOVEP of a word or long through
// every second byte, and the 68010's supervisor MOVES. This core models no
// address spaces, so MOVES reaches the same memory as any other access and
// SFC and DFC take no part in it.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

enum Op : uint8_t { MOVEM_STORE, MOVEM_LOAD, MOVEP, MOVES };

// MOVEM: the mask word comes before the mode's extension words. The address
// is a working value of its own, so loading the base or an index register
// never moves a later transfer; -(An) stores A7..A0, D7..D0 downwards with
// An's value from before the instruction, and only (An)+ and -(An) write
// the final address back.
template <bool Load, int S, int M>
void op_movem()
{
    M68kContext &c = m68k_cpu;
    const uint32_t list = m68k_read_imm_16();
    uint32_t &an = c.dar[8 + (c.ir & 7)];
    uint32_t addr = M == PI || M == PD ? an : Ea<M, S>(c.ir & 7).addr;
    int count = 0;
    for (uint32_t bits = list; bits; bits &= bits - 1) {
        const int i = __builtin_ctz(bits);
        if constexpr (M == PD) {
            addr -= S;
            write<S>(addr, c.dar[15 - i]);
        } else if constexpr (Load) {
            const uint32_t v = M == PCDI || M == PCIX ? read_pcrel<S>(addr) : read<S>(addr);
            c.dar[i] = sext<S>(v);
            addr += S;
        } else {
            write<S>(addr, c.dar[i]);
            addr += S;
        }
        count++;
    }
    if constexpr (M == PI || M == PD)
        an = addr;
    m68k_icount -= count << (S == 2 ? c.cyc_movem_w : c.cyc_movem_l);
}

// MOVEP: bytes at the address and every second one above it, most
// significant first; the bytes between are left alone.
template <bool ToMemory, int S>
void op_movep()
{
    M68kContext &c = m68k_cpu;
    const uint32_t addr = c.dar[8 + (c.ir & 7)] + sext<2>(m68k_read_imm_16());
    uint32_t &dx = reg_x();
    if constexpr (ToMemory) {
        for (int i = 0; i < S; i++)
            write8(addr + 2 * i, dx >> (8 * (S - 1 - i)));
    } else {
        uint32_t v = 0;
        for (int i = 0; i < S; i++)
            v = v << 8 | read8(addr + 2 * i);
        set_low<S>(dx, v);
    }
}

// MOVES: the 68010 on, supervisor only; its extension word names the
// register and the direction and comes before the mode's own. A register
// stored is read after the mode has stepped its address register.
template <int S, int M>
void op_moves()
{
    M68kContext &c = m68k_cpu;
    if (is_68000())
        return lacking_model();
    if (!c.s_flag)
        return privilege_violation();
    const uint32_t ext = m68k_read_imm_16();
    Ea<M, S> ea(c.ir & 7);
    if (ext & 0x800) {
        ea.write(c.dar[ext >> 12]);
        return;
    }
    const uint32_t v = ea.read();
    if (ext & 0x8000) c.dar[ext >> 12] = sext<S>(v);
    else set_low<S>(c.dar[(ext >> 12) & 7], v);
    if (c.cpu_type & (CPU_TYPE_EC020 | CPU_TYPE_020))
        m68k_icount -= 2;  // the 68020's extra cost of a load
}

constexpr Mode movem_store_modes[6] = {AI, PD, DI, IX, AW, AL};
constexpr Mode movem_load_modes[8] = {AI, PI, DI, IX, AW, AL, PCDI, PCIX};
constexpr Mode moves_modes[9] = {AI, PI, PI7, PD, PD7, DI, IX, AW, AL};

// Form: op; size; mode; arg the direction of MOVEP (1 to memory).
constexpr auto collect()
{
    FormList<12 + 16 + 4 + 23> l;
    for (int size : {2, 4}) {
        for (Mode m : movem_store_modes)
            l.add(MOVEM_STORE, size, m);
        for (Mode m : movem_load_modes)
            l.add(MOVEM_LOAD, size, m);
        for (int to_memory : {0, 1})
            l.add(MOVEP, size, 0, to_memory);
    }
    for (int size : {1, 2, 4})
        for (Mode m : moves_modes)
            if (mode_fits(m, size))
                l.add(MOVES, size, m);
    return l;
}

constexpr auto list = collect();
// The opcode map's census: MOVEM registers to memory 6 per size, memory to
// registers 8 per size; MOVEP 4; MOVES 9 byte, 7 word, 7 long.
static_assert(list.n == list.forms.size());

// The times before the per-register cost, by mode (68000 and 68010 alike,
// then the 68EC020 and 68020).
//                                       AI          PD         DI           IX           AW           AL
constexpr Cycles movem_store_w[6] = {{{12, 12, 8}}, {{8, 8, 4}}, {{16, 16, 9}}, {{18, 18, 11}}, {{16, 16, 8}}, {{20, 20, 8}}};
constexpr Cycles movem_store_l[6] = {{{16, 16, 8}}, {{8, 8, 4}}, {{20, 20, 9}}, {{22, 22, 11}}, {{20, 20, 8}}, {{24, 24, 8}}};
//                                       AI            PI            DI            IX            AW            AL            PCDI          PCIX
constexpr Cycles movem_load_w[8] = {{{16, 16, 12}}, {{12, 12, 8}}, {{20, 20, 13}}, {{22, 22, 15}}, {{20, 20, 12}}, {{24, 24, 12}}, {{16, 16, 9}}, {{18, 18, 11}}};
constexpr Cycles movem_load_l[8] = {{{20, 20, 12}}, {{12, 12, 8}}, {{24, 24, 13}}, {{26, 26, 15}}, {{24, 24, 12}}, {{28, 28, 12}}, {{20, 20, 9}}, {{22, 22, 11}}};
// MOVES by mode; the A7 byte forms cost as (An)+ and -(An).
//                                 AI           PI           PI7          PD           PD7          DI           IX           AW           AL
constexpr Cycles moves_bw[9] = {{{0, 18, 9}}, {{0, 18, 9}}, {{0, 18, 9}}, {{0, 20, 10}}, {{0, 20, 10}}, {{0, 26, 10}}, {{0, 30, 12}}, {{0, 26, 9}}, {{0, 30, 9}}};
constexpr Cycles moves_l[9]  = {{{0, 22, 9}}, {{0, 22, 9}}, {{0, 22, 9}}, {{0, 28, 10}}, {{0, 28, 10}}, {{0, 32, 10}}, {{0, 36, 12}}, {{0, 32, 9}}, {{0, 36, 9}}};

struct Moves {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        const int s = f.size, m = f.mode;
        const bool l = s == 4;
        switch (f.op) {
        case MOVEM_STORE:
            return entry(mode_mask(0xfff8, m), 0x4880 | (l ? 0x40 : 0) | mode_field(m),
                         (l ? movem_store_l : movem_store_w)[index_in(movem_store_modes, m)]);
        case MOVEM_LOAD:
            return entry(mode_mask(0xfff8, m), 0x4c80 | (l ? 0x40 : 0) | mode_field(m),
                         (l ? movem_load_l : movem_load_w)[index_in(movem_load_modes, m)]);
        case MOVEP: {
            const bool to_memory = f.arg;
            const Cycles c = l ? cycles(24, 24, to_memory ? 17 : 18) : cycles(16, 16, to_memory ? 11 : 12);
            return entry(0xf1f8, 0x0108 | (to_memory ? 0x80 : 0) | (l ? 0x40 : 0), c);
        }
        default:
            return entry(mode_mask(0xfff8, m), 0x0e00 | size_bits(s) | mode_field(m),
                         (l ? moves_l : moves_bw)[index_in(moves_modes, m)]);
        }
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.op == MOVEM_STORE) return &op_movem<false, F.size, F.mode>;
        else if constexpr (F.op == MOVEM_LOAD) return &op_movem<true, F.size, F.mode>;
        else if constexpr (F.op == MOVEP) return &op_movep<F.arg != 0, F.size>;
        else return &op_moves<F.size, F.mode>;
    }
};

constexpr auto rows = family_rows<Moves>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_movem()
{
    return rows;
}
