// Data movement of the 68000-family core: MOVE in its three sizes between
// every pair of modes, MOVEA and MOVEQ. The rows are generated from the
// forms, and their cycles from the published per-mode costs.
#include <array>
#include <utility>

#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

struct MoveForm {
    uint8_t size;  // 1, 2, 4; 0 for MOVEA (size in dst)
    uint8_t src, dst;
};

// Per-mode costs: the operand times on the 68000 and 68010 (-(An) as a
// destination costs as (An)); the source's read and the destination's D
// below on the 68EC020 and 68020.
//                                    D  A  AI PI PD DI IX  AW AL  PCDI PCIX I  PI7 PD7
constexpr uint8_t d_020[14]        = {0, 0, 2, 2, 3, 3, 5, 2, 4, 0,    0,   0, 2,  3};

constexpr int t_cost(int mode, int size, bool dest)
{
    if (dest && (mode == PD || mode == PD7))
        mode = AI;
    return ea_time(mode, size);
}

constexpr std::array<uint8_t, 3> move_cycles(int size, int src, int dst)
{
    const int c000 = 4 + t_cost(src, size, false) + t_cost(dst, size, true);
    const int c010 = c000 + (size == 4 && dst == PD ? 2 : 0);
    const int c020 = (src == I && size == 4 ? 6 : read_020[src]) + d_020[dst];
    return {uint8_t(c000), uint8_t(c010), uint8_t(c020)};
}

constexpr std::array<uint8_t, 3> movea_cycles(int size, int src)
{
    const int c = 4 + t_cost(src, size, false);
    return {uint8_t(c), uint8_t(c), uint8_t(src == I && size == 4 ? 6 : read_020[src])};
}

constexpr bool byte_only(int m) { return m == PI7 || m == PD7; }

// Every MOVE form: byte moves have no An source and use the A7 forms, word
// and long moves step A7 like any other register.
constexpr auto collect_moves()
{
    std::array<MoveForm, 322 + 24> out{};
    int n = 0;
    for (int size : {1, 2, 4}) {
        for (int dst = D; dst <= PD7; dst++) {
            if (dst == A || dst == PCDI || dst == PCIX || dst == I || (byte_only(dst) && size != 1))
                continue;
            for (int src = D; src <= PD7; src++) {
                if ((src == A && size == 1) || (byte_only(src) && size != 1))
                    continue;
                out[n++] = MoveForm{uint8_t(size), uint8_t(src), uint8_t(dst)};
            }
        }
    }
    for (int size : {2, 4})
        for (int src = D; src <= I; src++)
            out[n++] = MoveForm{0, uint8_t(src), uint8_t(size)};
    return out;
}

constexpr auto move_forms = collect_moves();
static_assert(move_forms[321].size != 0 && move_forms[322].size == 0, "130 + 96 + 96 MOVE rows, then MOVEA");

template <int S, int Src, int Dst>
void m68k_op_move()
{
    const uint32_t ir = m68k_cpu.ir;
    const uint32_t v = Ea<Src, S>(ir & 7).read();
    Ea<Dst, S>((ir >> 9) & 7).write(v);
    set_logic_flags<S>(v);
}

template <int S, int Src>
void m68k_op_movea()
{
    const uint32_t ir = m68k_cpu.ir;
    const uint32_t v = sext<S>(Ea<Src, S>(ir & 7).read());
    m68k_cpu.dar[8 + ((ir >> 9) & 7)] = v;  // after the source's step
}

void m68k_op_moveq_32()
{
    const uint32_t v = sext<1>(m68k_cpu.ir);
    m68k_cpu.dar[(m68k_cpu.ir >> 9) & 7] = v;
    set_logic_flags<4>(v);
}

// The MOVE opcode: size code 1 byte, 3 word, 2 long; destination mode and
// register swapped into bits 6-11.
constexpr unsigned size_code(int size) { return size == 1 ? 1 : size == 2 ? 3 : 2; }

constexpr M68kOpcodeEntry row_of(MoveForm f, M68kHandler h)
{
    if (f.size == 0) {  // MOVEA: dst holds the size
        const uint32_t match = size_code(f.dst) << 12 | 1u << 6 | mode_field(f.src);
        const uint32_t mask = register_free(f.src) ? 0xf1f8 : 0xf1ff;
        const auto c = movea_cycles(f.dst, f.src);
        return {h, mask, match, {c[0], c[1], c[2]}};
    }
    const unsigned d = mode_field(f.dst);
    const uint32_t match = size_code(f.size) << 12 | (d & 7) << 9 | (d >> 3) << 6 | mode_field(f.src);
    const uint32_t mask = 0xf000 | 0x01c0 | 0x0038 | (register_free(f.src) ? 0 : 7) | (register_free(f.dst) ? 0 : 0xe00);
    const auto c = move_cycles(f.size, f.src, f.dst);
    return {h, mask, match, {c[0], c[1], c[2]}};
}

template <MoveForm F>
constexpr M68kHandler handler_of()
{
    if constexpr (F.size == 0) {
        if constexpr (F.dst == 2) return &m68k_op_movea<2, F.src>;
        else return &m68k_op_movea<4, F.src>;
    } else {
        return &m68k_op_move<F.size, F.src, F.dst>;
    }
}

template <std::size_t... I>
constexpr std::array<M68kOpcodeEntry, sizeof...(I) + 1> make_rows(std::index_sequence<I...>)
{
    return {{row_of(move_forms[I], handler_of<move_forms[I]>())..., {m68k_op_moveq_32, 0xf100, 0x7000, {4, 4, 2}}}};
}

constexpr auto rows = make_rows(std::make_index_sequence<move_forms.size()>{});
// The opcode map's census: MOVE.B 130, MOVE.W 96, MOVE.L 96, MOVEA 24, MOVEQ 1.
static_assert(rows.size() == 130 + 96 + 96 + 24 + 1);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_move()
{
    return rows;
}
