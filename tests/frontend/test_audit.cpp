// The ROM set audit over sets written here: each status of a probed file
// with its line and the set's result, a clone whose own files are missing,
// and a set larger than any fixed record buffer.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "base/fileio.h"
#include "core/driver.h"
#include "core/romload.h"
#include "frontend/audit.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Passes 0, zlib's starting value, so the result is the plain CRC-32 of the buffer and can go
// straight into a ROM list entry.
uint32_t crc_of(const Bytes &b) { return uint32_t(crc32(0, b.data(), uInt(b.size()))); }

// The ROM lists are filled by each test: the CRCs follow the bytes written.
RomModule rom_probe[] = {
    {ROMENTRY_REGION, nullptr, 0, 0x2000, REGION_CPU1},
    {ROMENTRY_FILE, "keep.bin", 0x0000, ROM_LENGTH(0x1000), 0},
    {ROMENTRY_FILE, "probe.bin", 0x1000, ROM_LENGTH(0x1000), 0},
    {ROMENTRY_END, nullptr, 0, 0, 0},
};
// keep.bin has the same name, offset and length as in rom_probe, and the clone test gives both
// entries one CRC, which makes it the file shared with the parent. own.bin stands in this list
// alone.
RomModule rom_clone[] = {
    {ROMENTRY_REGION, nullptr, 0, 0x2000, REGION_CPU1},
    {ROMENTRY_FILE, "keep.bin", 0x0000, ROM_LENGTH(0x1000), 0},
    {ROMENTRY_FILE, "own.bin", 0x1000, ROM_LENGTH(0x1000), 0x12345678},
    {ROMENTRY_END, nullptr, 0, 0, 0},
};
constexpr int BIG_SET = 150;
// big.rom points into this vector's buffer, so the list has to be complete before that pointer is
// taken: a later push_back could move the entries.
std::vector<RomModule> rom_big;

GameDriver probe = {"src/drivers/cps1", &empty_driver, "probe", "Probe", "1990", "Maker", nullptr, nullptr,
                    nullptr, rom_probe, 0};
GameDriver probec = {"src/drivers/cps1", &probe, "probec", "Probe (clone)", "1990", "Maker", nullptr, nullptr,
                     nullptr, rom_clone, 0};
GameDriver big = {"src/drivers/cps1", &empty_driver, "big", "Big", "1990", "Maker", nullptr, nullptr,
                  nullptr, nullptr, 0};

// Collects the text of successive print calls. It is never emptied by capture_print, so a test
// that compares it clears it before the audit.
std::string printed;

// Has printf's shape so that verify_rom_set can take it as its output. It returns the full
// formatted length, even for a line cut to the 255 characters that fit.
int capture_print(const char *format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    printed += line;
    return n;
}

// Byte i is (i * 7 + seed) mod 256: seed 1 gives 1, 8, 15 and so on. Two different seeds differ at
// every position, while a shorter pattern is the beginning of a longer one with the same seed.
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = uint8_t(i * 7 + seed);
    return b;
}

// A fresh ROM path of one entry.
class AuditFolder {
public:
    AuditFolder()
    {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable
        // string.
        std::string tmpl = (fs::temp_directory_path() / "kizo-audit-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        path_ = root_.string();
        decompose_rom_sample_path(path_.c_str(), "");
    }
    ~AuditFolder() { fs::remove_all(root_); }
    void write(const std::string &set, const std::string &name, const Bytes &b) const
    {
        fs::create_directories(root_ / set);
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before an audit opens the file.
        std::ofstream(root_ / set / name, std::ios::binary).write(reinterpret_cast<const char *>(b.data()),
                                                                  std::streamsize(b.size()));
    }

private:
    fs::path root_;
    std::string path_;
};

struct ProbeCase {
    // Becomes part of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char *name;
    bool present;
    uint32_t length;                    // the file written
    uint32_t (*expected)(uint32_t crc); // the ROM list's CRC from the file's
    int result;
    const char *line;                   // with %08x for the expected CRC, then the found CRC
};

// The list's CRC selects the case: 0 stands for no known good dump, the complement of the file's
// CRC for a known bad one. The lines print the list's length, so the 0x800-byte file still shows
// 4096 first and 2048 as the length found.
const ProbeCase probe_cases[] = {
    {"Good", true, 0x1000, [](uint32_t c) { return c; }, SET_CORRECT, ""},
    {"NoGoodDumpKnown", true, 0x1000, [](uint32_t) { return 0u; }, SET_BEST_AVAILABLE,
     "probe   : probe.bin       4096 bytes NO GOOD DUMP KNOWN\n"},
    {"KnownBadDump", true, 0x1000, [](uint32_t c) { return ~c; }, SET_BEST_AVAILABLE,
     "probe   : probe.bin       4096 bytes ROM NEEDS REDUMP\n"},
    {"WrongCrc", true, 0x1000, [](uint32_t c) { return c ^ 0x80u; }, SET_INCORRECT,
     "probe   : probe.bin       4096 bytes %08x INCORRECT CHECKSUM: %08x\n"},
    {"WrongLength", true, 0x800, [](uint32_t c) { return c; }, SET_INCORRECT,
     "probe   : probe.bin       4096 bytes %08x INCORRECT LENGTH:     2048\n"},
    {"Missing", false, 0x1000, [](uint32_t) { return 0xcafef00du; }, SET_INCORRECT,
     "probe   : probe.bin       4096 bytes %08x NOT FOUND\n"},
    {"MissingWithoutGoodDump", false, 0x1000, [](uint32_t) { return 0u; }, SET_BEST_AVAILABLE,
     "probe   : probe.bin       4096 bytes NOT FOUND - NO GOOD DUMP KNOWN\n"},
};

class AuditProbe : public ::testing::TestWithParam<ProbeCase> {};

}  // namespace

// The tests pass positions in this table: 0 is probe, 1 its clone and 2 the big set. The null
// pointer ends it.
const GameDriver *const drivers[] = {&probe, &probec, &big, nullptr};

TEST_P(AuditProbe, ReportsTheFileAndCombinesTheSet)
{
    const ProbeCase &c = GetParam();
    AuditFolder folder;
    const Bytes keep = pattern(0x1000, 1), file = pattern(c.length, 2);
    folder.write("probe", "keep.bin", keep);
    if (c.present)
        folder.write("probe", "probe.bin", file);
    rom_probe[1].crc = crc_of(keep);
    rom_probe[2].crc = c.expected(crc_of(file));

    printed.clear();
    EXPECT_EQ(verify_rom_set(0, capture_print), c.result);
    char line[256];
    // Every line gets both CRCs. A format with fewer conversions ignores the surplus arguments, so
    // the empty text of the good case stays empty.
    std::snprintf(line, sizeof line, c.line, rom_probe[2].crc, crc_of(file));
    // Compares the whole output, so a line about the correct keep.bin would fail the test too.
    EXPECT_EQ(printed, line);
}

INSTANTIATE_TEST_SUITE_P(Audit, AuditProbe, ::testing::ValuesIn(probe_cases),
                         [](const ::testing::TestParamInfo<ProbeCase> &info) { return std::string(info.param.name); });

TEST(Audit, ACloneWithoutItsOwnFilesIsNotFoundAndSilent)
{
    AuditFolder folder;
    const Bytes keep = pattern(0x1000, 1);
    folder.write("probe", "keep.bin", keep);
    folder.write("probe", "probe.bin", pattern(0x1000, 2));
    // With keep.bin valid for both sets, own.bin is the one file the clone lacks. Finding the
    // shared file in the parent's folder must not make the clone count as present.
    rom_probe[1].crc = rom_clone[1].crc = crc_of(keep);
    rom_probe[2].crc = crc_of(pattern(0x1000, 2));

    printed.clear();
    EXPECT_EQ(verify_rom_set(1, capture_print), SET_CLONE_NOT_FOUND);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(romset_missing(1), 1);

    // Its own file in its folder: the shared one comes from the parent's.
    // (The file layer remembers what it found: a new path entry.)
    AuditFolder with_own;
    with_own.write("probe", "keep.bin", keep);
    const Bytes own = pattern(0x1000, 3);
    rom_clone[2].crc = crc_of(own);
    with_own.write("probec", "own.bin", own);
    EXPECT_EQ(verify_rom_set(1, capture_print), SET_CORRECT);
    EXPECT_EQ(romset_missing(1), 0);
    // The list is shared by the tests of this process, so the CRC that matches no file of the
    // first half is put back.
    rom_clone[2].crc = 0x12345678;
}

TEST(Audit, ASetOfManyFilesIsAuditedWhole)
{
    AuditFolder folder;
    // Static because the entries of rom_big hold pointers into these strings, and big.rom still
    // leads to them after the test returns.
    static std::vector<std::string> names;
    names.clear();
    rom_big.clear();
    rom_big.push_back({ROMENTRY_REGION, nullptr, 0, BIG_SET * 0x10, REGION_CPU1});
    // All names are stored before any c_str() is taken. Growing the vector moves its strings, and
    // a short string's characters can move with it, which would leave the entries dangling.
    for (int i = 0; i < BIG_SET; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "f%d.bin", i);
        names.emplace_back(name);
    }
    for (int i = 0; i < BIG_SET; i++) {
        const Bytes b = pattern(0x10, uint8_t(i));
        folder.write("big", names[size_t(i)], b);
        // Files lie end to end: the last, number 149, starts at 2384 and ends at 2400, exactly the
        // region's length.
        rom_big.push_back({ROMENTRY_FILE, names[size_t(i)].c_str(), uint32_t(i) * 0x10, ROM_LENGTH(0x10), crc_of(b)});
    }
    rom_big.push_back({ROMENTRY_END, nullptr, 0, 0, 0});
    big.rom = rom_big.data();

    const RomAuditRecord *records = nullptr;
    // The count covers the file entries alone, not the region or end entries. The assertion stops
    // the test before the loop could read past the records.
    ASSERT_EQ(audit_rom_set(2, &records), BIG_SET);
    for (int i = 0; i < BIG_SET; i++)
        EXPECT_EQ(records[i].status, ROM_STATUS_GOOD) << records[i].name;
    printed.clear();
    EXPECT_EQ(verify_rom_set(2, capture_print), SET_CORRECT);
    EXPECT_EQ(printed, "");
}

TEST(Audit, WithoutItsFolderOrArchiveASetIsNotFound)
{
    AuditFolder folder;
    // The ROM path exists and holds a known file name, but under a folder that belongs to no set
    // in the table.
    folder.write("other", "keep.bin", pattern(0x1000, 1));
    const RomAuditRecord *records = nullptr;
    EXPECT_EQ(audit_rom_set(0, &records), 0);
    EXPECT_EQ(verify_rom_set(0, capture_print), SET_NOT_FOUND);
    EXPECT_EQ(romset_missing(0), 1);
}
