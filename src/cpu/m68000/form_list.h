// The list of every form the decoder yields, collected at compile time.
// Only the translation units that instantiate handlers include this header
// (the handler families, and forms.cpp for the run-time copy): evaluating the
// decoder over all 65,536 opcodes is the costly part of compiling the core.
#pragma once
#include <bit>
#include <utility>

#include "cpu/m68000/forms.h"

namespace m68k {

namespace collect_detail {

// A dense index over the fields of a form, ordered as Form::key() orders
// forms: op (6 bits), x (4), size code (2), m1 (4), m2 (4).
inline constexpr unsigned FORM_SPACE = 1u << 20;

constexpr unsigned size_code(unsigned size) { return size == 4 ? 3 : size; }

constexpr unsigned dense_index(const Form &f)
{
    return unsigned(f.op) << 14 | unsigned(f.x) << 10 | size_code(f.size) << 8 | unsigned(f.m1) << 4 | f.m2;
}

constexpr Form form_at(unsigned i)
{
    const unsigned code = (i >> 8) & 3;
    return Form{uint8_t(i >> 14), uint8_t((i >> 10) & 15), uint8_t(code == 3 ? 4 : code), uint8_t((i >> 4) & 15),
                uint8_t(i & 15)};
}

}  // namespace collect_detail

// Every form the decoder yields, in ascending key order: the decoder marks
// the forms it meets in a bit set over the dense index, and the set is read
// out in order. (Inserting into a sorted list instead costs the compiler
// several times as long.)
constexpr FormList m68000_collect_forms()
{
    using namespace collect_detail;
    std::array<uint64_t, FORM_SPACE / 64> seen{};
    for (unsigned op = 0; op < 0x10000; op++) {
        const Form f = m68000_decode(op);
        const unsigned i = dense_index(f);
        seen[i / 64] |= uint64_t(1) << (i % 64);
    }
    FormList list;
    for (unsigned w = 0; w < seen.size(); w++)
        for (uint64_t bits = seen[w]; bits; bits &= bits - 1)
            list.form[list.count++] = form_at(w * 64 + unsigned(std::countr_zero(bits)));
    return list;
}

inline constexpr FormList m68000_form_list = m68000_collect_forms();

// The fields of a form fit the dense index, so reading the set out gives the
// forms back unchanged.
static_assert(collect_detail::form_at(collect_detail::dense_index(Form{LINE_F, 15, 4, NO_MODE, PD7})) ==
              Form{LINE_F, 15, 4, NO_MODE, PD7});
static_assert(LINE_F < 64, "the op field has 6 bits in the dense index");

template <Family Fam>
constexpr int family_count()
{
    int n = 0;
    for (int i = 0; i < m68000_form_list.count; i++)
        n += family_of(m68000_form_list.form[i].op) == Fam;
    return n;
}

template <Family Fam>
constexpr auto family_forms()
{
    std::array<Form, family_count<Fam>()> out{};
    int n = 0;
    for (int i = 0; i < m68000_form_list.count; i++)
        if (family_of(m68000_form_list.form[i].op) == Fam)
            out[n++] = m68000_form_list.form[i];
    return out;
}

}  // namespace m68k

// Builds a family's handler list from its forms and its handler template.
#define M68000_FAMILY_TABLE(name, fam, handler)                                            \
    namespace {                                                                            \
    constexpr auto family_forms_list = m68k::family_forms<fam>();                          \
    template <std::size_t... I>                                                            \
    constexpr std::array<m68k::HandlerEntry, sizeof...(I)> make_family(std::index_sequence<I...>) \
    {                                                                                      \
        return {{{family_forms_list[I], &handler<family_forms_list[I]>}...}};              \
    }                                                                                      \
    constexpr auto family_table = make_family(std::make_index_sequence<family_forms_list.size()>{}); \
    }                                                                                      \
    std::span<const m68k::HandlerEntry> m68k::name() { return family_table; }
