// The opcode table builder: gathers the handler families into one handler
// list in form order, packs the decoder's map of all 65,536 opcodes into runs
// of handler references, and expands the packed table at every reset. The
// builder checks itself against the known totals of the 68000's opcode map.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cpu/m68000/core.h"

M68000Handler m68000_dispatch[0x10000];

namespace {

using namespace m68k;

// The known shape of the opcode map.
constexpr int ILLEGAL_OPCODES = 8812;
constexpr int LINE_A_OPCODES = 4096;
constexpr int LINE_F_OPCODES = 4096;

struct Table {
    std::vector<M68000Handler> handlers;   // in the order of m68000_forms
    // The packed table as 16-bit items: the base (two items, low first),
    // then per run a 32-bit record (low item first: handler reference in
    // bits 0-23, run length in bits 24-31) and, for a run length of 0, a
    // 16-bit long-run count; a long-run count of 0 ends the table.
    std::vector<uint16_t> packed;
    M68000TableStats stats{};
};

[[noreturn]] void table_fault(const char *what, int found, int expected)
{
    std::fprintf(stderr, "m68000 opcode table: %s is %d, expected %d\n", what, found, expected);
    std::exit(1);
}

int form_index(const Form &f)
{
    const auto *begin = m68000_forms.form.data(), *end = begin + m68000_forms.count;
    const auto *it = std::lower_bound(begin, end, f, [](const Form &a, const Form &b) { return a.key() < b.key(); });
    return it != end && *it == f ? int(it - begin) : -1;
}

void add_record(std::vector<uint16_t> &p, uint32_t ref, unsigned run)
{
    const uint32_t rec = ref | (run <= 255 ? run << 24 : 0);
    p.push_back(uint16_t(rec));
    p.push_back(uint16_t(rec >> 16));
    if (run > 255)
        p.push_back(uint16_t(run));
}

Table build()
{
    Table t;
    const int n = m68000_forms.count;
    t.handlers.assign(n, nullptr);
    int filled = 0;
    for (auto family : {m68000_family_move(), m68000_family_arith(), m68000_family_shiftbit(), m68000_family_flow()}) {
        for (const HandlerEntry &e : family) {
            const int i = form_index(e.form);
            if (i < 0 || t.handlers[i])
                table_fault("a family handler without a unique form, index", i, 0);
            t.handlers[i] = e.fn;
            filled++;
        }
    }
    if (filled != n)
        table_fault("the number of handlers", filled, n);

    const int illegal = form_index(Form{ILLEGAL}), line_a = form_index(Form{LINE_A}), line_f = form_index(Form{LINE_F});
    t.packed = {0, 0};  // base 0: handler references are indices into the handler list
    int prev = -1;
    unsigned run = 0;
    for (unsigned op = 0; op < 0x10000; op++) {
        const int i = form_index(m68000_decode(op));
        t.stats.illegal += i == illegal;
        t.stats.line_a += i == line_a;
        t.stats.line_f += i == line_f;
        if (i == prev && run < 0xffff) {
            run++;
            continue;
        }
        if (run) {
            add_record(t.packed, uint32_t(prev), run);
            t.stats.records++;
        }
        prev = i;
        run = 1;
    }
    add_record(t.packed, uint32_t(prev), run);
    t.stats.records++;
    t.packed.push_back(0);  // end: a record of run length 0 with a long-run count of 0
    t.packed.push_back(0);
    t.packed.push_back(0);
    t.stats.handlers = n;

    if (t.stats.illegal != ILLEGAL_OPCODES) table_fault("the count of illegal opcodes", t.stats.illegal, ILLEGAL_OPCODES);
    if (t.stats.line_a != LINE_A_OPCODES) table_fault("the count of line-1010 opcodes", t.stats.line_a, LINE_A_OPCODES);
    if (t.stats.line_f != LINE_F_OPCODES) table_fault("the count of line-1111 opcodes", t.stats.line_f, LINE_F_OPCODES);
    return t;
}

const Table &table()
{
    static const Table t = build();
    return t;
}

}  // namespace

void m68000_build_dispatch_table()
{
    const Table &t = table();
    const uint16_t *p = t.packed.data();
    const uint32_t base = p[0] | uint32_t(p[1]) << 16;
    p += 2;
    unsigned op = 0;
    for (;;) {
        const uint32_t rec = p[0] | uint32_t(p[1]) << 16;
        p += 2;
        unsigned run = rec >> 24;
        if (run == 0) {
            run = *p++;
            if (run == 0)
                break;
        }
        const M68000Handler h = t.handlers[base + (rec & 0xffffff)];
        for (unsigned end = op + run; op < end && op < 0x10000; op++)
            m68000_dispatch[op] = h;
    }
    if (op != 0x10000)
        table_fault("the number of expanded opcodes", int(op), 0x10000);
}

M68000TableStats m68000_table_stats()
{
    return table().stats;
}
