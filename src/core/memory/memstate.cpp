// Memory state registration. Each CPU's maps are classified from the last row
// to the first, as installation lets the earlier row of a map win; a range is
// saved when either its read or its write half is RAM, so that memory behind
// a handler that keeps a RAM half (a write handler over readable RAM, a RAM
// write row over a read handler) is saved too.
#include "core/memory/memstate.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "base/errorlog.h"
#include "core/memory/memory.h"
#include "core/state.h"

namespace {

constexpr uint32_t kReadHalf = 0x00ff;
constexpr uint32_t kWriteHalf = 0xff00;

// Built-in handler numbers of map rows.
constexpr uint32_t kBankFirst = 1;
constexpr uint32_t kBankLast = 24;
constexpr uint32_t kMapRam = 25;
constexpr uint32_t kMapRom = 26;
constexpr uint32_t kMapRamRom = 27;
constexpr uint32_t kMapNop = 28;

// Splits the range that holds address at so that a range starts there.
void split_at(std::vector<RamRange> &list, uint32_t at)
{
    for (size_t i = 0; i < list.size(); i++) {
        RamRange &r = list[i];
        if (r.start < at && at <= r.end) {
            RamRange upper{at, r.end, r.flags};
            r.end = at - 1;
            list.insert(list.begin() + std::ptrdiff_t(i) + 1, upper);
            return;
        }
    }
}

// The classification flags of one map row; aborts on a number no map may hold.
uint32_t row_flags(const RamMapRow &row, bool write)
{
    const uint32_t h = row.handler;
    bool ram;
    if (h == kMapRam || h == kMapRamRom)
        ram = true;
    else if (h == RAM_ROW_FUNCTION)
        ram = write && row.has_base;  // a write handler with a base pointer has RAM behind it
    else if ((h >= kBankFirst && h <= kBankLast) || h == kMapRom || h == kMapNop)
        ram = false;
    else
        std::abort();  // 0, 29, 30, 31: only a faulty built-in map names them
    if (write)
        return ram ? RAM_WRITE_RAM : RAM_WRITE_OTHER;
    return ram ? RAM_READ_RAM : RAM_READ_OTHER;
}

void classify(std::vector<RamRange> &list, int cpu, const std::vector<RamMapRow> &rows, bool write,
              uint32_t bank_size[25], int bank_cpu[25])
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const RamMapRow &row = *it;
        uint32_t flags = row_flags(row, write);
        if (row.handler >= kBankFirst && row.handler <= kBankLast && row.start <= row.end) {
            uint64_t bytes = uint64_t(row.end) - row.start + 1;
            if (bytes > bank_size[row.handler])
                bank_size[row.handler] = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
            bank_cpu[row.handler] = cpu;
        }
        ram_range_add(list, row.start, row.end, flags);
    }
}

// Registers count units of the data width; false for a width without entries.
bool register_units(const char *module, int instance, const char *name, unsigned data_bits, uint8_t *memory,
                    uint64_t bytes)
{
    const unsigned unit = data_bits / 8;
    if (data_bits != 8 && data_bits != 16 && data_bits != 32)
        return false;
    const uint64_t count = bytes / unit;
    if (count > INT32_MAX) {
        errorlog_write("Save state entry too large (%s, %d, %s)\n", module, instance, name);
        return false;
    }
    switch (data_bits) {
    case 8:
        state_save_register_uint8(module, instance, name, memory, int(count));
        break;
    case 16:
        state_save_register_uint16(module, instance, name, reinterpret_cast<uint16_t *>(memory), int(count));
        break;
    default:
        state_save_register_uint32(module, instance, name, reinterpret_cast<uint32_t *>(memory), int(count));
        break;
    }
    return true;
}

struct BankLatch {
    int bank;
    int *latch;
    bank_base_func base_of;
};

std::vector<BankLatch> bank_latches;

void reapply_bank_latches()
{
    for (const BankLatch &b : bank_latches)
        if (uint8_t *base = b.base_of(*b.latch))
            cpu_setbank(b.bank, base);
}

}  // namespace

void ram_range_add(std::vector<RamRange> &list, uint32_t start, uint32_t end, uint32_t flags)
{
    if (start > end)
        return;
    split_at(list, start);
    if (end != UINT32_MAX)
        split_at(list, end + 1);

    // Walk the ranges inside [start, end], filling the gaps before each; the
    // cursor is 64-bit so that a range ending at 0xffffffff cannot wrap it.
    uint64_t cursor = start;
    size_t i = 0;
    while (i < list.size() && list[i].end < start)
        i++;
    for (; i < list.size() && list[i].start <= end; i++) {
        RamRange &r = list[i];
        if (r.start > cursor) {
            const uint32_t next = r.start;
            list.insert(list.begin() + std::ptrdiff_t(i), RamRange{uint32_t(cursor), next - 1, flags});
            cursor = next;
            continue;  // the same range comes round again at i + 1
        }
        if (flags & kReadHalf)
            r.flags = (r.flags & ~kReadHalf) | (flags & kReadHalf);
        if (flags & kWriteHalf)
            r.flags = (r.flags & ~kWriteHalf) | (flags & kWriteHalf);
        cursor = uint64_t(r.end) + 1;
    }
    if (cursor <= end)
        list.insert(list.begin() + std::ptrdiff_t(i), RamRange{uint32_t(cursor), end, flags});
}

std::vector<RamRange> ram_runs_of_space(int cpu, const RamCpuSpace &space, uint32_t bank_size[25], int bank_cpu[25])
{
    std::vector<RamRange> list;
    // A small address space is RAM wherever the maps do not say otherwise.
    if (space.address_bits <= 20) {
        uint64_t top = std::min<uint64_t>(space.region_length, uint64_t(1) << space.address_bits);
        if (top > 0)
            ram_range_add(list, 0, uint32_t(top - 1), RAM_READ_RAM | RAM_WRITE_RAM);
    }
    classify(list, cpu, space.read, false, bank_size, bank_cpu);
    classify(list, cpu, space.write, true, bank_size, bank_cpu);

    std::vector<RamRange> runs;
    for (const RamRange &r : list) {
        if (!ram_range_is_ram(r))
            continue;
        if (!runs.empty() && uint64_t(runs.back().end) + 1 == r.start)
            runs.back().end = r.end;
        else
            runs.push_back(RamRange{r.start, r.end, RAM_READ_RAM | RAM_WRITE_RAM});
    }
    return runs;
}

void register_ram_range(int cpu, unsigned data_bits, uint32_t start, uint32_t end, uint8_t *memory)
{
    char name[20];
    std::snprintf(name, sizeof name, "%08x-%08x", start, end);
    register_units("memory", cpu, name, data_bits, memory, uint64_t(end) - start + 1);
}

void register_ram_and_banks(const std::vector<RamCpuSpace> &cpus, const RamMemoryInfo &memory)
{
    uint32_t bank_size[25] = {};
    int bank_cpu[25] = {};
    memstate_reset_bank_latches();
    for (size_t n = 0; n < cpus.size(); n++) {
        const int cpu = int(n);
        const RamCpuSpace &space = cpus[n];
        for (const RamRange &run : ram_runs_of_space(cpu, space, bank_size, bank_cpu)) {
            // A run whose rows lie in two blocks (the region and a block
            // beyond it) is registered per block, so that no entry reaches
            // past the memory it points into.
            uint64_t start = run.start;
            while (start <= run.end) {
                uint64_t available = 0;
                uint8_t *host = memory.locate(cpu, uint32_t(start), &available);
                if (!host || available == 0) {
                    errorlog_write("No memory behind save state range (cpu %d, %08x-%08x)\n", cpu,
                                   uint32_t(start), run.end);
                    break;
                }
                const uint64_t end = std::min<uint64_t>(run.end, start + available - 1);
                register_ram_range(cpu, space.data_bits, uint32_t(start), uint32_t(end), host);
                start = end + 1;
            }
        }
    }
    for (int bank = int(kBankFirst); bank <= int(kBankLast); bank++) {
        if (bank_size[bank] == 0)
            continue;
        const unsigned bits = cpus[size_t(bank_cpu[bank])].data_bits;
        uint8_t *host = cpu_bankbase[bank];
        if (!host || memory.extent(host) < bank_size[bank]) {
            errorlog_write("No memory behind save state bank %d\n", bank);
            continue;
        }
        register_units("bank", bank, "ram", bits, host, bank_size[bank]);
    }
}

void memstate_register_bank_latch(int bank, int *latch, bank_base_func base_of)
{
    if (bank < int(kBankFirst) || bank > int(kBankLast) || !latch || !base_of)
        return;
    if (bank_latches.empty())
        state_save_register_func_postload(reapply_bank_latches);
    state_save_register_int(STATE_LATE_MODULE, bank, "bank latch", latch);
    bank_latches.push_back(BankLatch{bank, latch, base_of});
}

void memstate_reset_bank_latches()
{
    bank_latches.clear();
}
