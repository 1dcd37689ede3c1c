// A flat 64 KB test machine behind the Z80 core's bus: memory, a port space
// with a queue of values for reads and a log of writes, and a count of the
// opcode-base changes the core asks for.
#pragma once
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "cpu/z80/z80.h"

struct PortWrite {
    uint16_t port;
    uint8_t value;
    bool operator==(const PortWrite &) const = default;
};

struct Z80Machine {
    static inline uint8_t mem[0x10000];
    static inline uint8_t page_entries[0x1000];      // first-level lookup, one per 16 bytes
    static inline std::deque<uint8_t> port_reads;    // returned in order; 0xff when empty
    static inline std::vector<uint16_t> ports_read;
    static inline std::vector<PortWrite> port_writes;
    static inline std::vector<uint32_t> opbase_calls;
    // Optional hooks for harnesses that trap ports (CP/M BDOS and the like).
    static inline void (*out_hook)(uint16_t port, uint8_t value) = nullptr;
    static inline uint8_t (*in_hook)(uint16_t port) = nullptr;
    // The cycle counter and R as they stood at the last write to `probe`,
    // so a test sees how much time a program had used when it got there.
    static inline uint16_t probe = 0xfff0;
    static inline int probe_icount = 0;
    static inline unsigned probe_r = 0;
    static inline int probe_hits = 0;

    static data8_t read(offs_t a) { return mem[a & 0xffff]; }
    static void write(offs_t a, data8_t v)
    {
        mem[a & 0xffff] = v;
        if ((a & 0xffff) == probe) {
            probe_icount = z80_icount;
            probe_r = z80_get_reg(Z80_R);
            probe_hits++;
        }
    }
    static data8_t in(offs_t p)
    {
        if (in_hook)
            return in_hook(uint16_t(p));
        ports_read.push_back(uint16_t(p));
        if (port_reads.empty())
            return 0xff;
        uint8_t v = port_reads.front();
        port_reads.pop_front();
        return v;
    }
    static void out(offs_t p, data8_t v)
    {
        if (out_hook) {
            out_hook(uint16_t(p), v);
            return;
        }
        port_writes.push_back({uint16_t(p), v});
    }
    static void set_op_base(offs_t pc)
    {
        opbase_calls.push_back(pc);
        opcode_entry = page_entries[(pc & 0xffff) >> 4];
    }

    // Memory cleared, the bus and the opcode pointers aimed at the flat
    // array, the core reset.
    static void setup(const void *reset_param = nullptr)
    {
        std::memset(mem, 0, sizeof(mem));
        std::memset(page_entries, 0, sizeof(page_entries));
        port_reads.clear();
        ports_read.clear();
        port_writes.clear();
        opbase_calls.clear();
        probe_hits = 0;
        out_hook = nullptr;
        in_hook = nullptr;
        opcode_base = opcode_arg_base = mem;
        mem_amask = 0xffff;
        opcode_entry = 0;
        cur_mrhard = page_entries;
        z80_bus = {read, write, in, out, set_op_base};
        z80_reset(reset_param);
        opbase_calls.clear();
    }

    static void load(uint16_t at, const std::vector<uint8_t> &bytes)
    {
        for (size_t n = 0; n < bytes.size(); n++)
            mem[(at + n) & 0xffff] = bytes[n];
    }
};
