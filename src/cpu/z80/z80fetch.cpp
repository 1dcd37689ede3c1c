// Where the Z80's opcode and operand fetches land: the host blocks of memory
// behind the two bases, found when a base is set and kept across slices while
// the memory system's stamp holds, and the way to a byte outside them.
#include "cpu/z80/z80core.h"

uint64_t z80_outside_fetches;

namespace z80core {

namespace {

// The blocks found lately: code that calls between two memories (a program
// region and the RAM a routine was copied to) finds both again without a
// search of the memory system.
FetchBlock recent[2];

// The block that holds base + address (a masked address), or an empty one.
FetchBlock block_holding(const uint8_t *base, uint32_t address)
{
    const uintptr_t p = uintptr_t(base) + address;
    for (const FetchBlock &b : recent)
        if (p - b.lo < b.size)
            return b;
    uintptr_t lo, hi;
    if (!memory_fetch_block(base, address, &lo, &hi))
        return FetchBlock{};
    recent[1] = recent[0];
    recent[0] = FetchBlock{lo, hi - lo};
    return recent[0];
}

uint8_t fetch_outside(FetchBlock &block, const uint8_t *base, uint32_t address)
{
    z80_outside_fetches++;
    if (memory_fetch_stamp != found_stamp)
        find_fetch_blocks();
    const uint32_t a = address & mem_amask;
    const FetchBlock b = block_holding(base, a);
    if (!b.size)
        return z80_bus.read(a);
    // A narrower space keeps no block: its fetches all come this way, masked.
    if (mem_amask == 0xffff)
        block = b;
    return base[a];
}

}  // namespace

void forget_fetch_blocks()
{
    op_block = arg_block = recent[0] = recent[1] = FetchBlock{};
    whole_base = unbacked_window;
    found_op_base = found_arg_base = nullptr;
    found_stamp = memory_fetch_stamp;
}

void find_fetch_blocks()
{
    if (found_stamp != memory_fetch_stamp)
        recent[0] = recent[1] = FetchBlock{};
    found_stamp = memory_fetch_stamp;
    found_op_base = opcode_base;
    found_arg_base = opcode_arg_base;
    op_block = arg_block = FetchBlock{};
    whole_base = unbacked_window;
    if (mem_amask != 0xffff)
        return;
    const uint32_t pc = Z.pc & 0xffff;
    op_block = block_holding(opcode_base, pc);
    arg_block = opcode_arg_base == opcode_base ? op_block : block_holding(opcode_arg_base, pc);
    constexpr uintptr_t WINDOW = 0x10000;
    if (opcode_arg_base == opcode_base && op_block.size >= WINDOW &&
        uintptr_t(opcode_base) - op_block.lo <= op_block.size - WINDOW)
        whole_base = opcode_base;
}

void repoint_opcode_base()
{
    z80_bus.set_op_base(Z.pc);
    if (!fetch_blocks_current())
        find_fetch_blocks();
}

uint8_t op_byte_outside(uint32_t address) { return fetch_outside(op_block, opcode_base, address); }
uint8_t arg_byte_outside(uint32_t address) { return fetch_outside(arg_block, opcode_arg_base, address); }

}  // namespace z80core
