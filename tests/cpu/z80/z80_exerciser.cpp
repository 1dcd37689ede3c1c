// Runs the CP/M instruction exercisers on the flat test machine: the program
// at 0x0100, the BDOS entry at 5 trapped through an output port (functions 2
// and 9), and a HALT at 0 where the program ends. Every group must print OK
// for the documented-flags exerciser; the full-flags one may fail only the
// groups where the core defines bits 5 and 3 its own way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "z80_machine.h"

namespace {

constexpr uint16_t BDOS_TRAP = 0xf000;
constexpr uint8_t BDOS_PORT = 0xff;
std::string console;

void bdos(uint16_t port, uint8_t)
{
    if ((port & 0xff) != BDOS_PORT)
        return;
    uint8_t fn = uint8_t(z80_get_reg(Z80_BC));
    uint16_t de = uint16_t(z80_get_reg(Z80_DE));
    if (fn == 2) {
        console += char(de & 0xff);
    } else if (fn == 9) {
        for (uint16_t a = de; Z80Machine::mem[a] != '$' && console.size() < (1u << 20); a++)
            console += char(Z80Machine::mem[a]);
    }
}

struct ExerciserRun {
    std::string output;
    bool found = false;
    bool finished = false;
};

// Loads the program, optionally keeps only some of its groups (the table of
// group pointers starts at 0x013a and ends with 0), and runs it to the end.
ExerciserRun exercise(const std::string &file, const std::vector<int> &only_groups)
{
    ExerciserRun run;
    std::ifstream f(std::string(KIZO_TESTDATA) + "/z80-exerciser/" + file, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (image.empty())
        return run;
    run.found = true;

    Z80Machine::setup();
    Z80Machine::load(0x0100, image);
    Z80Machine::out_hook = bdos;
    Z80Machine::load(0x0000, {0x76});                                   // warm boot: HALT
    Z80Machine::load(0x0005, {0xc3, BDOS_TRAP & 0xff, BDOS_TRAP >> 8}); // JP to the trap
    Z80Machine::load(BDOS_TRAP, {0xd3, BDOS_PORT, 0xc9});               // OUT (n),A; RET
    if (!only_groups.empty()) {
        std::vector<uint8_t> table;
        for (int g : only_groups) {
            table.push_back(Z80Machine::mem[0x013a + 2 * g]);
            table.push_back(Z80Machine::mem[0x013b + 2 * g]);
        }
        table.push_back(0);
        table.push_back(0);
        Z80Machine::load(0x013a, table);
    }
    console.clear();
    z80_set_reg(Z80_PC, 0x0100);
    z80_set_reg(Z80_SP, BDOS_TRAP);
    // A bound far beyond the whole run (about 46 billion cycles), for a core that loops.
    for (uint64_t slices = 0; slices < 2000000; slices++) {
        z80_execute(1000000);
        if (z80_get_reg(Z80_HALT) && z80_get_reg(Z80_PC) == 0) {
            run.finished = true;
            break;
        }
    }
    run.output = console;
    return run;
}

std::vector<std::string> group_lines(const std::string &out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && (l.back() == '\r' || l.back() == ' '))
            l.pop_back();
        if (l.find("..") != std::string::npos)
            lines.push_back(l);
    }
    return lines;
}

// Under the sanitizers the core runs many times slower: there only a few
// groups run, one of every kind of instruction family.
std::vector<int> groups_for_this_build()
{
#ifdef KIZO_Z80_REDUCED_EXERCISER
    return {0, 8, 10, 12, 20, 30, 44, 52, 56, 57, 58, 62};
#else
    return {};
#endif
}

TEST(Exerciser, DocumentedFlagsAllGroupsOk)
{
    ExerciserRun run = exercise("zexdoc.com", groups_for_this_build());
    if (!run.found)
        GTEST_SKIP() << "no exerciser in " << KIZO_TESTDATA;
    ASSERT_TRUE(run.finished) << run.output;
    std::vector<std::string> lines = group_lines(run.output);
    const size_t groups = groups_for_this_build().empty() ? 67 : groups_for_this_build().size();
    EXPECT_EQ(lines.size(), groups);
    for (const std::string &l : lines)
        EXPECT_NE(l.find("OK"), std::string::npos) << l;
    EXPECT_NE(run.output.find("Tests complete"), std::string::npos) << run.output;
    std::printf("%s\n", run.output.c_str());
}

TEST(Exerciser, AllFlagsDifferOnlyInUndocumentedBits)
{
    ExerciserRun run = exercise("zexall.com", groups_for_this_build());
    if (!run.found)
        GTEST_SKIP() << "no exerciser in " << KIZO_TESTDATA;
    ASSERT_TRUE(run.finished) << run.output;
    std::printf("%s\n", run.output.c_str());
    EXPECT_NE(run.output.find("Tests complete"), std::string::npos);
    EXPECT_EQ(group_lines(run.output).size(),
              groups_for_this_build().empty() ? 67 : groups_for_this_build().size());
    // The one group where the core's bits 5 and 3 follow their own rule:
    // BIT n,r and BIT n,(HL) take them from the tested bit.
    static const char *const allowed[] = {"bit n,"};
    for (const std::string &l : group_lines(run.output)) {
        if (l.find("OK") != std::string::npos)
            continue;
        bool ok = false;
        for (const char *a : allowed)
            ok |= l.find(a) != std::string::npos;
        EXPECT_TRUE(ok) << "unexpected failure: " << l;
    }
}

}  // namespace
