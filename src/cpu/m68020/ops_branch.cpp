// Branches of the 68000-family core: Bcc, BRA and BSR with 8-, 16- and
// 32-bit displacements, and DBcc. The 32-bit forms are the 68020's; the
// other models take the illegal-instruction exception for them.
#include <array>
#include <utility>

#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

// An idle loop of one instruction gives up the rest of the time slice.
void end_slice_if_self()
{
    if (m68k_cpu.pc == m68k_cpu.ppc)
        m68k_icount = 0;
}

// Bcc, BRA (cc 0) and BSR (cc 1) with a displacement of Bits bits.
template <int Bits, unsigned Cc>
void m68k_op_bcc()
{
    M68kContext &c = m68k_cpu;
    if constexpr (Bits == 32) {
        if (!(c.cpu_type & CPU_TYPE_020))
            return lacking_model();
    }
    const uint32_t d = c.pc;  // the address of the displacement
    const bool taken = cond<Cc>();
    if (!taken && Cc != 1) {
        if constexpr (Bits == 8) {
            m68k_icount -= c.cyc_bcc_notake_b;
        } else if constexpr (Bits == 16) {
            c.pc = d + 2;
            m68k_icount -= c.cyc_bcc_notake_w;
        } else {
            c.pc = d + 4;
        }
        return;
    }
    uint32_t disp;
    if constexpr (Bits == 8) {
        disp = sext<1>(c.ir);
    } else if constexpr (Bits == 16) {
        disp = sext<2>(m68k_read_imm_16());
    } else {
        disp = m68k_read_imm_32();
    }
    if constexpr (Cc == 1)
        push32(c.pc);  // the address after the displacement
    c.pc = d + disp;
    if constexpr (Bits == 32)
        m68k_memory.changepc(c.pc & c.address_mask);
    if constexpr (Cc == 0)
        end_slice_if_self();
}

template <unsigned Cc>
void m68k_op_dbcc_16()
{
    M68kContext &c = m68k_cpu;
    if (cond<Cc>()) {
        c.pc += 2;
        return;
    }
    uint32_t &dn = c.dar[c.ir & 7];
    const uint32_t r = ((dn & 0xffff) - 1) & 0xffff;
    dn = (dn & 0xffff0000) | r;
    if (r != 0xffff) {
        const uint32_t base = c.pc;
        c.pc = base + sext<2>(m68k_read_imm_16());
        if constexpr (Cc != 1)  // DBF charges its table cycles either way
            m68k_icount -= c.cyc_dbcc_f_noexp;
    } else {
        c.pc += 2;
        if constexpr (Cc != 1)
            m68k_icount -= c.cyc_dbcc_f_exp;
    }
}

constexpr std::array<uint8_t, 3> bcc_cycles(int bits, unsigned cc)
{
    if (bits == 32) return {0, 0, uint8_t(cc == 0 ? 10 : cc == 1 ? 7 : 6)};
    if (cc == 0) return {10, 10, 10};
    if (cc == 1) return {18, 18, 7};
    return {uint8_t(bits == 8 ? 8 : 10), uint8_t(bits == 8 ? 8 : 10), 6};
}

template <int Bits, unsigned Cc>
constexpr M68kOpcodeEntry bcc_row()
{
    const auto c = bcc_cycles(Bits, Cc);
    const uint32_t match = 0x6000 | Cc << 8 | (Bits == 32 ? 0xff : 0);
    return {m68k_op_bcc<Bits, Cc>, Bits == 8 ? 0xff00u : 0xffffu, match, {c[0], c[1], c[2]}};
}

template <unsigned Cc>
constexpr M68kOpcodeEntry dbcc_row()
{
    const uint8_t c = Cc == 1 ? 14 : 12;
    return {m68k_op_dbcc_16<Cc>, 0xfff8, 0x50c8 + Cc * 0x100, {c, c, 6}};
}

template <std::size_t... C>
constexpr auto make_rows(std::index_sequence<C...>)
{
    return std::array<M68kOpcodeEntry, 4 * sizeof...(C)>{
        bcc_row<8, C>()..., bcc_row<16, C>()..., bcc_row<32, C>()..., dbcc_row<C>()...};
}

constexpr auto rows = make_rows(std::make_index_sequence<16>{});
// The opcode map's census: Bcc, BRA and BSR 48, DBcc 16.
static_assert(rows.size() == 48 + 16);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_branch()
{
    return rows;
}
