// Inside of the memory system: the context of the active CPU and the one
// accessor template from which every cpu_readmem* /
// cpu_writemem* / cpu_readport* / cpu_setopbase* member is made. A core that
// wants its accesses inlined may call MemBus<...> directly.
#pragma once
#include <cstring>

#include "core/memory/memhandlers.h"
#include "core/memory/memory.h"

// What the built-in handlers need to know of the active CPU beyond the
// context globals: its number, its program-space width, and the length of
// its program region, which bounds every access that treats an address as
// region RAM.
struct MemContextInfo {
    int cpu;              // -1 before any context is set
    int abits;
    int dbits;
    uint32_t ramlength;
    bool built;           // false while no memory system stands behind it
};
extern MemContextInfo mem_context;

// ---- the accessor template ------------------------------------------------------------
template <int DBITS> struct BusTypes;
template <> struct BusTypes<8> {
    using data = data8_t;
    using rfn = read8_handler;
    using wfn = write8_handler;
};
template <> struct BusTypes<16> {
    using data = data16_t;
    using rfn = read16_handler;
    using wfn = write16_handler;
};
template <> struct BusTypes<32> {
    using data = data32_t;
    using rfn = read32_handler;
    using wfn = write32_handler;
};

template <bool PORT, int DBITS>
inline HandlerEntry<typename BusTypes<DBITS>::rfn> *read_handler_table()
{
    if constexpr (DBITS == 8) return PORT ? rporthandler8 : rmemhandler8;
    else if constexpr (DBITS == 16) return PORT ? rporthandler16 : rmemhandler16;
    else return PORT ? rporthandler32 : rmemhandler32;
}
template <bool PORT, int DBITS>
inline HandlerEntry<typename BusTypes<DBITS>::wfn> *write_handler_table()
{
    if constexpr (DBITS == 8) return PORT ? wporthandler8 : wmemhandler8;
    else if constexpr (DBITS == 16) return PORT ? wporthandler16 : wmemhandler16;
    else return PORT ? wporthandler32 : wmemhandler32;
}

// One member of the accessor family: a space (program or port), its address
// bits, its data-bus width and, for wide buses, its byte order. Host memory
// holds bus words in host (little-endian) order, so on a big-endian bus a
// byte lives at a^1 (16-bit) or a^3 (32-bit) and a word at a^2 (32-bit).
template <bool PORT, int ABITS, int DBITS, bool BE>
struct MemBus {
    static_assert(DBITS == 8 || DBITS == 16 || DBITS == 32, "bus width");
    static_assert(DBITS != 8 || !BE, "an 8-bit bus has no byte order");
    static constexpr MemGeometry geo = mem_geometry(ABITS, DBITS);
    static constexpr offs_t l2mask = (offs_t(1) << geo.l2bits) - 1;
    static constexpr offs_t l1size = offs_t(1) << geo.l1bits;
    static constexpr offs_t byte_xor = BE ? (DBITS == 32 ? 3 : DBITS == 16 ? 1 : 0) : 0;
    static constexpr offs_t word_xor = (BE && DBITS == 32) ? 2 : 0;

    static offs_t amask() { return PORT ? port_amask : mem_amask; }

    static uint8_t lookup(const uint8_t *table, offs_t a)
    {
        uint8_t e = table[a >> geo.l1shift];
        if (e >= SUBTABLE_BASE)
            e = table[l1size + (offs_t(e - SUBTABLE_BASE) << geo.l2bits) + ((a >> geo.shift) & l2mask)];
        return e;
    }

    // Entry 25 of a port space treats the port number as a region address;
    // nothing bounds a port row, so the region length does.
    static bool port_ram_ok(offs_t off, offs_t bytes) { return off < mem_context.ramlength && mem_context.ramlength - off >= bytes; }

    // Lane shift of a partial access inside the handler's bus word.
    static int byte_shift(offs_t off)
    {
        if constexpr (DBITS == 16) return BE ? ((off & 1) ? 0 : 8) : ((off & 1) ? 8 : 0);
        else return BE ? int(8 * (3 - (off & 3))) : int(8 * (off & 3));
    }
    static int word_shift(offs_t off) { return BE ? ((off & 2) ? 0 : 16) : int(8 * (off & 2)); }

    template <class T>
    static T host_load(const uint8_t *p)
    {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    template <class T>
    static void host_store(uint8_t *p, T v) { std::memcpy(p, &v, sizeof v); }

    static data8_t read8(offs_t address)
    {
        const offs_t a = address & amask();
        const uint8_t e = lookup(PORT ? cur_prhard : cur_mrhard, a);
        const auto &h = read_handler_table<PORT, DBITS>()[e];
        if constexpr (DBITS == 8) {
            if (e == MAP_RAM) {
                if (PORT && !port_ram_ok(a, 1)) return 0;
                return cpu_bankbase[MAP_RAM][a];
            }
            return h.handler(a - h.offset);
        } else {
            const offs_t off = a - h.offset;
            if (e <= MAP_RAM) {
                if (PORT && e == MAP_RAM && !port_ram_ok(off ^ byte_xor, 1)) return 0;
                return cpu_bankbase[e][off ^ byte_xor];
            }
            const int shift = byte_shift(off);
            const typename BusTypes<DBITS>::data lane = typename BusTypes<DBITS>::data(~(0xffu << shift));
            return data8_t(h.handler(off >> geo.shift, lane) >> shift);
        }
    }

    static data16_t read16(offs_t address) requires(DBITS >= 16)
    {
        const offs_t a = address & amask();
        const uint8_t e = lookup(PORT ? cur_prhard : cur_mrhard, a);
        const auto &h = read_handler_table<PORT, DBITS>()[e];
        const offs_t off = a - h.offset;
        if (e <= MAP_RAM) {
            if (PORT && e == MAP_RAM && !port_ram_ok(off ^ word_xor, 2)) return 0;
            return host_load<data16_t>(cpu_bankbase[e] + (off ^ word_xor));
        }
        if constexpr (DBITS == 16) {
            return data16_t(h.handler(off >> 1, 0));
        } else {
            const int shift = word_shift(off);
            return data16_t(h.handler(off >> 2, ~(0xffffu << shift)) >> shift);
        }
    }

    static data32_t read32(offs_t address) requires(DBITS == 32)
    {
        const offs_t a = address & amask();
        const uint8_t e = lookup(PORT ? cur_prhard : cur_mrhard, a);
        const auto &h = read_handler_table<PORT, DBITS>()[e];
        const offs_t off = a - h.offset;
        if (e <= MAP_RAM) {
            if (PORT && e == MAP_RAM && !port_ram_ok(off, 4)) return 0;
            return host_load<data32_t>(cpu_bankbase[e] + off);
        }
        return h.handler(off >> 2, 0);
    }

    static void write8(offs_t address, data8_t data)
    {
        const offs_t a = address & amask();
        const uint8_t e = lookup(PORT ? cur_pwhard : cur_mwhard, a);
        const auto &h = write_handler_table<PORT, DBITS>()[e];
        if constexpr (DBITS == 8) {
            if (e == MAP_RAM) {
                if (PORT && !port_ram_ok(a, 1)) return;
                cpu_bankbase[MAP_RAM][a] = data;
                return;
            }
            h.handler(a - h.offset, data);
        } else {
            const offs_t off = a - h.offset;
            if (e <= MAP_RAM) {
                if (PORT && e == MAP_RAM && !port_ram_ok(off ^ byte_xor, 1)) return;
                cpu_bankbase[e][off ^ byte_xor] = data;
                return;
            }
            using D = typename BusTypes<DBITS>::data;
            const int shift = byte_shift(off);
            h.handler(off >> geo.shift, D(D(data) << shift), D(~(0xffu << shift)));
        }
    }

    static void write16(offs_t address, data16_t data) requires(DBITS >= 16)
    {
        const offs_t a = address & amask();
        const uint8_t e = lookup(PORT ? cur_pwhard : cur_mwhard, a);
        const auto &h = write_handler_table<PORT, DBITS>()[e];
        const offs_t off = a - h.offset;
        if (e <= MAP_RAM) {
            if (PORT && e == MAP_RAM && !port_ram_ok(off ^ word_xor, 2)) return;
            host_store<data16_t>(cpu_bankbase[e] + (off ^ word_xor), data);
            return;
        }
        if constexpr (DBITS == 16) {
            h.handler(off >> 1, data, 0);
        } else {
            const int shift = word_shift(off);
            h.handler(off >> 2, data32_t(data) << shift, ~(0xffffu << shift));
        }
    }

    static void write32(offs_t address, data32_t data) requires(DBITS == 32)
    {
        const offs_t a = address & amask();
        const uint8_t e = lookup(PORT ? cur_pwhard : cur_mwhard, a);
        const auto &h = write_handler_table<PORT, DBITS>()[e];
        const offs_t off = a - h.offset;
        if (e <= MAP_RAM) {
            if (PORT && e == MAP_RAM && !port_ram_ok(off, 4)) return;
            host_store<data32_t>(cpu_bankbase[e] + off, data);
            return;
        }
        h.handler(off >> 2, data, 0);
    }

    // Moves the opcode bases when the program counter enters another region.
    static void setopbase(offs_t pc) requires(!PORT)
    {
        if (!mem_context.built)
            return;
        if (opbasefunc) {
            pc = opbasefunc(pc);
            if (pc == OPBASE_HANDLED) {
                if (opcode_bases_moved)
                    opcode_bases_moved();
                return;
            }
        }
        const uint8_t e = lookup(cur_mrhard, pc & mem_amask);
        opcode_entry = e;
        uint8_t *base;
        if (e >= MAP_RAM && e <= MAP_RAMROM)
            base = cpu_bankbase[MAP_RAM];
        else if (e >= MAP_BANK1 && e <= MAP_BANK24)
            base = cpu_bankbase[e];
        else {
            memory_log_opcode_on_io();
            return;
        }
        // Integer arithmetic: the bases point below their allocations by the
        // range start, and the opcode image may be a separate allocation.
        const offs_t start = e >= MAP_RAM ? 0 : read_handler_table<false, DBITS>()[e].offset;
        const uintptr_t arg = uintptr_t(base) - start;
        opcode_base = reinterpret_cast<uint8_t *>(uintptr_t(opcode_base) - uintptr_t(opcode_arg_base) + arg);
        opcode_arg_base = reinterpret_cast<uint8_t *>(arg);
        if (opcode_bases_moved)
            opcode_bases_moved();
    }
};
