// ROM loading: every interleave form, fills and copies, file lookup through
// the parent chain and the CRC name, missing and bad files with the exact
// report, sound-only regions, post-processing, definition errors, the
// walkers and the ROM list print.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "base/termination.h"
#include "base/unzip.h"
#include "base/zip_builder.h"
#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/romload.h"
#include "core/scheduling/cpuintrf.h"
#include "support/rom_folder.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using Bytes = std::vector<uint8_t>;

// A parent set "parent" and its clone "clone"; the clone is the game loaded.
class RomLoad : public testing::Test {
protected:
    // The folder stands in for the file layer and records what the loader did: files opened,
    // progress calls and waits at the prompt. Most tests check those records as well as the bytes.
    ScopedRomFolder folder;
    BoardSpec board{};
    GameDriver parent{}, clone{};
    // The definition under construction. The helpers append to it in order, and that order counts:
    // file, fill and copy rows belong to the region header before them.
    std::vector<RomModule> rows;

    RomLoad()
    {
        cpuintrf_reset_table();
        parent = GameDriver{};
        parent.name = "parent";
        // empty_driver ends the parent chain, so the lookup goes from clone to parent and no
        // further.
        parent.clone_of = &empty_driver;
        parent.drv = &board;
        // The clone starts as a copy of the parent and shares its board; name and clone_of are
        // replaced afterwards, so the copy has to come first.
        clone = parent;
        clone.name = "clone";
        clone.clone_of = &parent;
        Machine->gamedrv = &clone;
        Machine->drv = &board;
        // A nonzero rate makes sound-only regions exist; a test that wants sound off sets it to 0
        // before load().
        Machine->sample_rate = 44100;
        startup_failed = 0;
        run_options.skip_rom_prompt = 0;
    }
    ~RomLoad() override
    {
        // Here the index is a slot number, not a region type, so the loop empties the whole table
        // even if a test failed halfway and left regions behind.
        for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
            free_memory_region(i);
        Machine->gamedrv = nullptr;
        Machine->drv = nullptr;
        Machine->sample_rate = 0;
    }

    void region(uint32_t length, uint32_t type, uint32_t flags = 0)
    {
        // A region header reuses the fields of a file row: the flags travel in offset, the length
        // is stored unpacked, and the region type takes the place of the CRC.
        rows.push_back({ROMENTRY_REGION, nullptr, flags, length, type});
    }
    void file(const char *name, uint32_t offset, uint32_t length, uint32_t crc, uint32_t flags = 0)
    {
        // Length and flags share one word, so the length is packed before the flags are added.
        rows.push_back({ROMENTRY_FILE, name, offset, rom_pack_length(length) | flags, crc});
    }
    // For rows without a name. Unlike file(), it takes a length word that is already packed and
    // combined with its flags, and the meaning of crc depends on the kind: a fill value or a
    // source offset, for instance.
    void row(uint32_t kind, uint32_t offset, uint32_t length_word, uint32_t crc = 0)
    {
        rows.push_back({kind, nullptr, offset, length_word, crc});
    }
    int load()
    {
        // The end marker is appended here, so a test calls load() once, after its last row.
        rows.push_back({ROMENTRY_END, nullptr, 0, 0, 0});
        CaptureStdout();
        const int result = rom_load(rows.data());
        // The captured report goes to out for the test to compare; the loader's result is
        // returned, 0 for a start that may go on and 1 for one that failed.
        out = GetCapturedStdout();
        return result;
    }
    Bytes region_bytes(int number)
    {
        const uint8_t *base = memory_region(number);
        // An absent region gives an empty vector, so a comparison with expected bytes fails
        // cleanly instead of reading through null.
        return base ? Bytes(base, base + memory_region_length(number)) : Bytes{};
    }
    bool no_regions()
    {
        // The table is searched directly, which also finds a region under a type or number the
        // test did not think of.
        for (const MemoryRegion &r : Machine->memory_region)
            if (r.base)
                return false;
        return true;
    }
    std::string out;
};

// ---- interleave forms ---------------------------------------------------------------------

struct InterleaveCase {
    const char *name;
    uint32_t region_length;
    // With ROMREGION_ERASEVAL the region starts filled with a value, which shows the bits a nibble
    // load leaves alone. In high_nibble the low four bits of 0x21 are shifted up to 0x10 and join
    // the kept 0x0f as 0x1f; in low_nibble the same 1 joins 0xf0 as 0xf1.
    uint32_t region_flags;
    Bytes file;
    std::vector<RomModule> chunks;   // the file row (name filled in) and its continue rows
    Bytes expected;
};

// Googletest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const InterleaveCase &c, std::ostream *os) { *os << c.name; }

class Interleave : public RomLoad, public testing::WithParamInterface<InterleaveCase> {};

TEST_P(Interleave, PlacesEveryByteWhereTheRowSays)
{
    const InterleaveCase &c = GetParam();
    // The folder returns the CRC of what it wrote. The case tables cannot know it, so the loop
    // below puts it into a copy of each file row and leaves the shared parameter as it is.
    const uint32_t crc = folder.write("clone", "a.bin", c.file);
    region(c.region_length, REGION_GFX1, c.region_flags);
    for (RomModule chunk : c.chunks) {
        if (chunk.kind == ROMENTRY_FILE) {
            chunk.name = "a.bin";
            chunk.crc = crc;
        }
        rows.push_back(chunk);
    }
    ASSERT_EQ(load(), 0) << out;
    // An empty report means that length and CRC matched as well, not just that the load went on.
    EXPECT_EQ(out, "");
    EXPECT_EQ(region_bytes(REGION_GFX1), c.expected);
}

constexpr RomModule chunk(uint32_t offset, uint32_t length, uint32_t flags)
{
    return {ROMENTRY_FILE, nullptr, offset, rom_pack_length(length) | flags, 0};
}
// A continue row reads on in the same file where the row before it stopped. With ROM_INHERITFLAGS
// it keeps that row's layout: bytes 5 to 8 go to 9, 11, 13 and 15. With flags of its own it starts
// afresh, so the same bytes lie together from offset 8.
constexpr RomModule cont(uint32_t offset, uint32_t length, uint32_t flags)
{
    return {ROMENTRY_CONTINUE, nullptr, offset, rom_pack_length(length) | flags, 0};
}

// The values are distinct and nonzero, so in an expected region a zero marks a place that no byte
// was written to.
const Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};

// A skip counts the bytes left alone after each group. For group2_skip6 the groups start at 0, 8,
// 16 and 24, and the last one needs no gap behind it, so a region of 26 bytes is enough.
// ROM_REVERSE turns the bytes around inside a group, which is why it changes nothing when the
// group is a single byte.
INSTANTIATE_TEST_SUITE_P(
    Forms, Interleave,
    testing::Values(
        InterleaveCase{"plain", 12, 0, eight, {chunk(2, 8, 0)}, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},
        InterleaveCase{"even_bytes", 16, 0, eight, {chunk(0, 8, ROM_SKIP(1))},
                       {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0}},
        InterleaveCase{"odd_bytes", 16, 0, eight, {chunk(1, 8, ROM_SKIP(1))},
                       {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}},
        InterleaveCase{"word_swap", 8, 0, eight, {chunk(0, 8, ROM_GROUPWORD | ROM_REVERSE)}, {2, 1, 4, 3, 6, 5, 8, 7}},
        InterleaveCase{"group2_skip6", 26, 0, eight, {chunk(0, 8, ROM_GROUPWORD | ROM_SKIP(6))},
                       {1, 2, 0, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 5, 6, 0, 0, 0, 0, 0, 0, 7, 8}},
        InterleaveCase{"group4_reverse", 8, 0, eight, {chunk(0, 8, ROM_GROUPSIZE(4) | ROM_REVERSE)},
                       {4, 3, 2, 1, 8, 7, 6, 5}},
        InterleaveCase{"group2_in_order", 8, 0, eight, {chunk(0, 8, ROM_GROUPWORD)}, {1, 2, 3, 4, 5, 6, 7, 8}},
        InterleaveCase{"group1_reverse_is_plain", 8, 0, eight, {chunk(0, 8, ROM_REVERSE)}, {1, 2, 3, 4, 5, 6, 7, 8}},
        InterleaveCase{"skip7", 16, 0, {0xa1, 0xa2}, {chunk(3, 2, ROM_SKIP(7))},
                       {0, 0, 0, 0xa1, 0, 0, 0, 0, 0, 0, 0, 0xa2, 0, 0, 0, 0}},
        InterleaveCase{"high_nibble", 2, ROMREGION_ERASEVAL(0x0f), {0x21, 0x43},
                       {chunk(0, 2, ROM_BITWIDTH(4) | ROM_BITSHIFT(4))}, {0x1f, 0x3f}},
        InterleaveCase{"low_nibble", 2, ROMREGION_ERASEVAL(0xf0), {0x21, 0x43}, {chunk(0, 2, ROM_BITWIDTH(4))},
                       {0xf1, 0xf3}},
        InterleaveCase{"continue_inherits",
                       16,
                       0,
                       eight,
                       {chunk(0, 4, ROM_SKIP(1)), cont(9, 4, ROM_INHERITFLAGS)},
                       {1, 0, 2, 0, 3, 0, 4, 0, 0, 5, 0, 6, 0, 7, 0, 8}},
        InterleaveCase{"continue_own_flags", 12, 0, eight, {chunk(0, 4, ROM_SKIP(1)), cont(8, 4, 0)},
                       {1, 0, 2, 0, 3, 0, 4, 0, 5, 6, 7, 8}}),
    [](const testing::TestParamInfo<InterleaveCase> &info) { return std::string(info.param.name); });

TEST_F(RomLoad, LargeInterleavedFileGoesThroughTheBufferInBatches)
{
    const Bytes data = seeded_rom_bytes(0x30000, 7);
    const uint32_t crc = folder.write("clone", "big.bin", data);
    // Twice the file's length: with a skip of 1 and a start at 1, file byte i lands at 2 * i + 1,
    // and the last one fills the region's last byte.
    region(0x60000, REGION_GFX2);
    file("big.bin", 1, 0x30000, crc, ROM_SKIP(1));
    ASSERT_EQ(load(), 0) << out;
    const Bytes r = region_bytes(REGION_GFX2);
    // The odd step gives 48 samples, each at another offset within its 4 KiB block, so a slip at a
    // batch boundary would shift the samples behind it.
    for (size_t i = 0; i < data.size(); i += 0x1001) {
        ASSERT_EQ(r[2 * i + 1], data[i]) << i;
        // The skipped bytes must still hold the zeros the region started with.
        ASSERT_EQ(r[2 * i], 0) << i;
    }
}

TEST_F(RomLoad, ReloadReadsTheFileAgainAndFillCopyPlaceBytes)
{
    const uint32_t crc = folder.write("clone", "a.bin", {1, 2, 3, 4});
    region(16, REGION_CPU2);
    file("a.bin", 0, 4, crc);
    // The reload starts at the beginning of the file again, so bytes 1 to 4 appear a second time;
    // a continue row would find nothing left to read.
    row(ROMENTRY_RELOAD, 8, ROM_LENGTH(4) | ROM_INHERITFLAGS);
    row(ROMENTRY_FILL, 4, ROM_LENGTH(2), 0x1ee);  // only the low byte fills
    // A copy keeps its source region in the top byte of the length word and the source offset in
    // the CRC field. Source and target may be the same region, as here: bytes 0 to 3 go to 12 to
    // 15.
    row(ROMENTRY_COPY, 12, ROM_LENGTH(4) | (REGION_CPU2 << 24), 0);
    ASSERT_EQ(load(), 0) << out;
    EXPECT_EQ(region_bytes(REGION_CPU2), (Bytes{1, 2, 3, 4, 0xee, 0xee, 0, 0, 1, 2, 3, 4, 1, 2, 3, 4}));
}

// ---- finding files ------------------------------------------------------------------------------

TEST_F(RomLoad, FilesAreFoundInTheParentSetAndUnderTheirCrc)
{
    const Bytes a = seeded_rom_bytes(16, 1), b = seeded_rom_bytes(16, 2);
    const uint32_t crc_a = folder.write("parent", "a.bin", a);
    char crcname[16];
    // A file stored under its CRC is named with eight lower case hex digits, padded with zeros and
    // without an extension.
    std::snprintf(crcname, sizeof crcname, "%08x", rom_crc32(b));
    const uint32_t crc_b = folder.write("clone", crcname, b);
    region(32, REGION_USER1);
    file("a.bin", 0, 16, crc_a);
    // No file called b.bin exists in either set, so this row can be satisfied through the CRC name
    // alone.
    file("b.bin", 16, 16, crc_b);
    ASSERT_EQ(load(), 0) << out;
    EXPECT_EQ(folder.state().opened, (std::vector<std::string>{"parent/a.bin", std::string("clone/") + crcname}));
    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(region_bytes(REGION_USER1), expected);
    // Progress is reported under the row's name even where the file was found under another one,
    // and a last call marks the end.
    EXPECT_EQ(folder.state().progress, (std::vector<std::string>{"a.bin", "b.bin", "<done>"}));
}

// ---- the report -------------------------------------------------------------------------------------

TEST_F(RomLoad, WarningsAreReportedExactlyAndLoadingGoesOn)
{
    const Bytes good = seeded_rom_bytes(16, 3), bad = seeded_rom_bytes(16, 4), redump = seeded_rom_bytes(16, 5);
    const Bytes shortf = seeded_rom_bytes(8, 6), nodump = seeded_rom_bytes(16, 8);
    // Each row below leads to a different verdict, and only the good file stays out of the report.
    // The CRCs of bad.bin and nodump.bin are not kept, because their rows state another one or
    // none.
    const uint32_t crc_good = folder.write("clone", "good.bin", good);
    folder.write("clone", "bad.bin", bad);
    const uint32_t crc_redump = folder.write("clone", "redump.bin", redump);
    const uint32_t crc_short = folder.write("clone", "short.bin", shortf);
    folder.write("clone", "nodump.bin", nodump);
    region(0x60, REGION_CPU2);
    file("good.bin", 0x00, 16, crc_good);
    file("opt.bin", 0x10, 16, 0x12345678, ROM_OPTIONAL);
    // A CRC of 0 says that no good dump is known, so the missing file is a warning here and does
    // not fail the start.
    file("gone.bin", 0x20, 16, 0);
    file("bad.bin", 0x30, 16, 0xdeadbeef);
    // A row that holds the complement of the real CRC marks a dump known to be bad; finding that
    // very file gives the redump message and not a wrong CRC.
    file("redump.bin", 0x40, 16, ~crc_redump);
    // The CRC is that of the short file itself, so the length is the one thing to complain about.
    file("short.bin", 0x50, 16, crc_short);
    // This row shares offset 0x50 with the one before it; the report is what counts for both, and
    // their bytes are not checked.
    file("nodump.bin", 0x50, 16, 0);
    EXPECT_EQ(load(), 0);
    char expected[1024];
    std::snprintf(expected, sizeof expected,
                  "OPTIONAL opt.bin      NOT FOUND\n"
                  "gone.bin     NOT FOUND (NO GOOD DUMP KNOWN)\n"
                  "bad.bin      WRONG CRC (expected: deadbeef found: %08x)\n"
                  "redump.bin   ROM NEEDS REDUMP\n"
                  "short.bin    WRONG LENGTH (expected: 00000010 found: 00000008)\n"
                  "nodump.bin   NO GOOD DUMP KNOWN\n"
                  "WARNING: the game might not run correctly.\n"
                  "Press any key to continue\n",
                  rom_crc32(bad));
    // The whole text is compared, so the order of the rows, the padding of the names and the
    // closing lines are all fixed by this test.
    EXPECT_EQ(out, expected);
    // However many warnings there are, the player is asked once, after the full list.
    EXPECT_EQ(folder.state().wait_calls, 1);
    EXPECT_EQ(startup_failed, 0);
    const Bytes r = region_bytes(REGION_CPU2);
    ASSERT_EQ(r.size(), 0x60u);
    EXPECT_TRUE(std::equal(good.begin(), good.end(), r.begin()));
    // The missing optional file leaves pseudo-random bytes, not zeros.
    EXPECT_FALSE(std::all_of(r.begin() + 0x10, r.begin() + 0x20, [](uint8_t b) { return b == 0; }));
}

TEST_F(RomLoad, EmptyFileIsReportedAsShort)
{
    folder.write("clone", "empty.bin", {});
    region(16, REGION_CPU1);
    file("empty.bin", 0, 16, 0x12345678);
    // An empty file still counts as found: it brings a warning and the start goes on, whereas a
    // missing file with this CRC would fail it.
    EXPECT_EQ(load(), 0);
    EXPECT_NE(out.find("empty.bin    WRONG LENGTH (expected: 00000010 found: 00000000)\n"), std::string::npos) << out;
}

// ---- through the file layer and its zip reader ------------------------------------

// The loader over the real file layer, with the sets in a temporary ROM path.
class RomLoadFromArchives : public RomLoad {
protected:
    RomLoadFromArchives()
    {
        // This body runs after the RomLoad constructor, so it replaces the file functions the
        // folder had put in place. The ROM path is the temporary directory alone and the sample
        // path is empty.
        decompose_rom_sample_path(dir.path().c_str(), "");
        rom_file_access = RomFileAccess{osd_fopen, osd_fread, osd_fseek, osd_fsize, osd_fcrc,
                                        osd_fclose, nullptr, nullptr, osd_fopen_rom, osd_fsize64};
    }
    // The body of a destructor runs before the members are destroyed, so the cache lets go of its
    // archives while the directory still exists.
    ~RomLoadFromArchives() override { zip_cache_clear(); }
    zipfix::TempDir dir;
};

TEST_F(RomLoadFromArchives, AMemberClaimingAnotherLengthIsReportedWithoutUnpacking)
{
    // The directory claims 4 GiB for a member whose packed data is big enough
    // to pass the deflate-ratio check: it must never be unpacked.
    const zipfix::Bytes packed = zipfix::noise(4200000);
    const zipfix::Bytes good = seeded_rom_bytes(16, 3);
    // Deflate expands by at most about 1032 to 1, and 4200000 * 1032 is just above the claimed
    // 0xffffffff, so the ratio by itself does not give the member away. The packed bytes are noise
    // and not a deflate stream. The second member is stored, and shows that the rest of the
    // archive stays usable.
    ASSERT_TRUE(zipfix::write_file(dir / "clone.zip",
                                   zipfix::build({{.name = "huge.bin", .data = {}, .method = 8, .crc = 0x1234abcd,
                                                   .uncompressed_size = 0xffffffffu, .packed = packed},
                                                  {.name = "good.bin", .data = good, .method = 0}})));
    region(0x20, REGION_CPU1);
    file("huge.bin", 0x00, 16, 0x1234abcd);
    file("good.bin", 0x10, 16, rom_crc32(good));
    EXPECT_EQ(load(), 0);
    // The claimed length does not fit a signed 32 bit size, so the report shows the largest one,
    // 7fffffff.
    EXPECT_NE(out.find("huge.bin     WRONG LENGTH (expected: 00000010 found: 7fffffff)\n"), std::string::npos)
        << out;
    // No failed allocation may be reported: the length is judged before memory for the claimed
    // size is asked for.
    EXPECT_EQ(out.find("Unable to allocate"), std::string::npos) << out;
    const Bytes r = region_bytes(REGION_CPU1);
    EXPECT_TRUE(std::equal(good.begin(), good.end(), r.begin() + 0x10));

    // A caller that does not say what length it wants gets no such member either.
    EXPECT_EQ(osd_fopen("clone", "huge.bin", OSD_FILETYPE_ROM, 0), nullptr);
}

// A loose file is judged by its length on disk (64 bits) and held only as
// far as its row reads; only a regular file is a ROM file (a FIFO would make
// the lookup wait for ever: the test's timeout catches that).
TEST_F(RomLoadFromArchives, LooseFilesAreHeldOnlyAsFarAsTheRowReads)
{
    const std::string set = dir / "clone";
    // A set may also be a directory of loose files in the ROM path, looked up through the same
    // functions as an archive.
    std::filesystem::create_directories(set);
    const Bytes good = seeded_rom_bytes(16, 4);
    // The cast comes before the shift, since shifting a 32 bit value by 32 is undefined.
    const uint64_t four_gib = uint64_t(1) << 32;
    ASSERT_TRUE(zipfix::write_file(set + "/good.bin", good));
    ASSERT_TRUE(zipfix::write_file(set + "/huge.bin", good));
    // Growing the file keeps its first 16 bytes, so the row can still be filled with the right
    // data although length and CRC are wrong. Sparse, it takes next to no disk space.
    std::filesystem::resize_file(set + "/huge.bin", four_gib + 16);   // sparse
    Bytes longer = good;
    // One MiB plus 16 bytes, the 00100010 of the report. The added bytes are zeros, so the CRC
    // over the whole file differs from that of its first 16 bytes.
    longer.resize((1u << 20) + 16);
    ASSERT_TRUE(zipfix::write_file(set + "/long.bin", longer));
    const Bytes shorter(good.begin(), good.begin() + 8);
    ASSERT_TRUE(zipfix::write_file(set + "/short.bin", shorter));
    std::filesystem::create_directories(set + "/dir.bin");
    ASSERT_EQ(mkfifo((set + "/fifo.bin").c_str(), 0600), 0);

    region(0x60, REGION_CPU1);
    file("good.bin", 0x00, 16, rom_crc32(good));
    // The rows of the three files with a wrong length state the CRC of the 16 good bytes. It is
    // compared with the CRC of the whole file, so each of them gets a length line and a CRC line.
    file("huge.bin", 0x10, 16, rom_crc32(good));
    file("long.bin", 0x20, 16, rom_crc32(good));
    file("short.bin", 0x30, 16, rom_crc32(good));
    // The last two rows are optional, so that names which exist but are no regular files show up
    // as NOT FOUND without failing the start.
    file("dir.bin", 0x40, 16, 0x11111111, ROM_OPTIONAL);
    file("fifo.bin", 0x50, 16, 0x22222222, ROM_OPTIONAL);
    EXPECT_EQ(load(), 0);
    // The huge file's CRC is streamed over all of it; its value is not
    // worked out here.
    char huge[160];
    // The length 4 GiB + 16 is printed with nine digits, 100000010; a size cut to 32 bits would
    // read 00000010 and look right. The text stops before the CRC that was found.
    std::snprintf(huge, sizeof huge,
                  "huge.bin     WRONG LENGTH (expected: 00000010 found: 100000010)\n"
                  "huge.bin     WRONG CRC (expected: %08x found: ", rom_crc32(good));
    ASSERT_EQ(out.compare(0, std::strlen(huge), huge), 0) << out;
    char lines[640];
    std::snprintf(lines, sizeof lines,
                  "long.bin     WRONG LENGTH (expected: 00000010 found: 00100010)\n"
                  "long.bin     WRONG CRC (expected: %08x found: %08x)\n"
                  "short.bin    WRONG LENGTH (expected: 00000010 found: 00000008)\n"
                  "short.bin    WRONG CRC (expected: %08x found: %08x)\n"
                  "OPTIONAL dir.bin      NOT FOUND\n"
                  "OPTIONAL fifo.bin     NOT FOUND\n"
                  "WARNING: the game might not run correctly.\n"
                  "Press any key to continue\n",
                  rom_crc32(good), rom_crc32(longer), rom_crc32(good), rom_crc32(shorter));
    // The rest of the report starts behind the first newline after the known prefix, which steps
    // over the unknown CRC.
    EXPECT_EQ(out.substr(out.find('\n', std::strlen(huge)) + 1), lines);
    const Bytes r = region_bytes(REGION_CPU1);
    // These three files begin with the same 16 bytes, and each row takes just those, whatever
    // follows in the file.
    for (int at : {0x00, 0x10, 0x20})
        EXPECT_TRUE(std::equal(good.begin(), good.end(), r.begin() + at)) << "the row's bytes at " << at;
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), r.begin() + 0x30));

    // The handle of the huge file holds the row's bytes alone.
    FakeFileHandle *f = osd_fopen_rom("clone", "huge.bin", 16);
    // The last argument is the number of bytes the caller will read, which bounds what the handle
    // keeps in memory.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->data.size(), 16u);
    // The true length stays available in 64 bits, while the 32 bit call returns its largest value
    // instead of a wrapped 16.
    EXPECT_EQ(osd_fsize64(f), int64_t(four_gib + 16));
    EXPECT_EQ(osd_fsize(f), INT32_MAX);
    osd_fclose(f);
}

TEST_F(RomLoadFromArchives, AnArchivesErrorIsPrintedOncePerLoad)
{
    // A file with the archive's name but none of its structure, so that opening it fails for each
    // of the three rows.
    ASSERT_TRUE(zipfix::write_file(dir / "clone.zip", zipfix::text("not an archive at all")));
    region(0x30, REGION_CPU1);
    file("a.bin", 0x00, 16, 0x11111111);
    file("b.bin", 0x10, 16, 0x22222222);
    file("c.bin", 0x20, 16, 0x33333333);
    // The three files are required and their rows state a CRC, so the start fails as for any
    // missing file.
    EXPECT_EQ(load(), 1);
    size_t count = 0;
    // The search goes on one character after each hit, so a repeated message would be counted.
    for (size_t at = out.find("Error in zipfile"); at != std::string::npos; at = out.find("Error in zipfile", at + 1))
        count++;
    EXPECT_EQ(count, 1u) << out;
}

TEST_F(RomLoad, MissingRequiredFileFailsTheStartAndFreesEveryRegion)
{
    const uint32_t crc = folder.write("clone", "a.bin", seeded_rom_bytes(16, 9));
    region(16, REGION_CPU1);
    file("a.bin", 0, 16, crc);
    region(16, REGION_GFX1);
    file("missing.bin", 0, 16, 0x11111111);
    // This row comes after the missing file and is still reported: the loader goes through the
    // whole list before it gives up, so one run names everything that is absent.
    file("opt.bin", 0, 16, 0x22222222, ROM_OPTIONAL);
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(out, "missing.bin  NOT FOUND\n"
                   "OPTIONAL opt.bin      NOT FOUND\n"
                   "ERROR: required files are missing, the game cannot be run.\n");
    EXPECT_EQ(folder.state().wait_calls, 0);   // no prompt: the start has failed
    EXPECT_EQ(startup_failed, 1);
    // The first region was loaded without fault and has to be freed as well.
    EXPECT_TRUE(no_regions());
}

TEST_F(RomLoad, CancelAtThePromptFailsTheStart)
{
    // A nonzero answer from the wait function stands for a cancel. The CRC of 0 below makes the
    // missing file a mere warning, since the prompt is not reached once a required file is
    // missing.
    folder.state().wait_answer = 1;
    region(16, REGION_CPU2);
    file("gone.bin", 0, 16, 0);
    EXPECT_EQ(load(), 1);
    EXPECT_TRUE(no_regions());
}

TEST_F(RomLoad, NoPromptWhenTheOptionSaysSo)
{
    run_options.skip_rom_prompt = 1;
    region(16, REGION_CPU2);
    file("gone.bin", 0, 16, 0);
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(folder.state().wait_calls, 0);
    EXPECT_EQ(out.find("Press any key"), std::string::npos);
}

TEST_F(RomLoad, AbortDuringProgressCountsTheFileAsMissing)
{
    const uint32_t crc = folder.write("clone", "a.bin", seeded_rom_bytes(16, 10));
    // The first progress call asks for an abort. The file exists and its CRC is right, so the NOT
    // FOUND line can come from the abort alone.
    folder.state().abort_at = 1;
    region(16, REGION_CPU2);
    file("a.bin", 0, 16, crc);
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(out, "a.bin        NOT FOUND\nERROR: required files are missing, the game cannot be run.\n");
}

// The folder's open, after which a signal asks the program to end.
FakeFileHandle *(*folder_open)(const char *, const char *, int, int);
// The loader takes plain function pointers, which cannot carry captured state, so the wrapped
// function is kept in folder_open. The open succeeds first and the request follows, so it arrives
// while a.bin is being handled.
FakeFileHandle *open_then_signal(const char *game, const char *name, int type, int write)
{
    FakeFileHandle *f = folder_open(game, name, type, write);
    termination_request(SIGTERM);
    return f;
}

TEST_F(RomLoad, ARequestToEndTheProgramEndsTheLoadBeforeTheNextFile)
{
    const uint32_t a = folder.write("clone", "a.bin", seeded_rom_bytes(16, 11));
    const uint32_t b = folder.write("clone", "b.bin", seeded_rom_bytes(16, 12));
    // The old pointer must be saved before the new one is set; the other way round,
    // open_then_signal would call itself without end.
    folder_open = rom_file_access.open;
    rom_file_access.open = open_then_signal;
    // The request is a global flag, so one left over from elsewhere would end the load before its
    // first file.
    termination_clear();
    region(16, REGION_CPU1);
    file("a.bin", 0, 16, a);
    region(16, REGION_GFX1);
    file("b.bin", 0, 16, b);
    EXPECT_EQ(load(), 1);
    // Cleared before the checks, so that no later load in this process sees the request.
    termination_clear();
    // The request is noticed between files: a.bin was opened and b.bin was not. The empty report
    // and the freed regions below show that this path skips the summary and the prompt but not the
    // cleanup.
    EXPECT_EQ(folder.state().opened, std::vector<std::string>{"clone/a.bin"});
    EXPECT_EQ(out, "") << "no report of a load that was cut short";
    EXPECT_EQ(folder.state().wait_calls, 0);
    EXPECT_TRUE(no_regions());
}

// ---- regions ------------------------------------------------------------------------------------------

TEST_F(RomLoad, SoundOnlyRegionsDoNotExistWithSoundOff)
{
    Machine->sample_rate = 0;
    region(16, REGION_SOUND1, ROMREGION_SOUNDONLY);
    file("v1.bin", 0, 16, 0x33333333);        // would fail the start if it were tried
    region(16, REGION_CPU2);
    EXPECT_EQ(load(), 0) << out;
    EXPECT_EQ(memory_region(REGION_SOUND1), nullptr);
    EXPECT_EQ(memory_region_length(REGION_SOUND1), 0u);
    EXPECT_NE(memory_region(REGION_CPU2), nullptr);
    // Rows of a region that does not exist are passed over without a progress call; only the
    // closing one remains.
    EXPECT_TRUE(folder.state().progress == std::vector<std::string>{"<done>"});
}

TEST_F(RomLoad, SoundOnlyRegionsExistWithSound)
{
    const uint32_t crc = folder.write("clone", "v1.bin", seeded_rom_bytes(16, 11));
    region(16, REGION_SOUND1, ROMREGION_SOUNDONLY);
    file("v1.bin", 0, 16, crc);
    EXPECT_EQ(load(), 0) << out;
    EXPECT_EQ(memory_region_length(REGION_SOUND1), 16u);
}

TEST_F(RomLoad, PostProcessingFollowsCpuAndRegionFlags)
{
    // CPU1 gets its byte order from the processor type, with no flag on the region: the big-endian
    // 16 bit program is swapped to the host's order, 11 22 becoming 22 11. The 8 bit processor's
    // region stays as it is.
    board.cpu[0].cpu_type = CPU_M68000;   // 16-bit big-endian program
    board.cpu[1].cpu_type = CPU_Z80;
    const Bytes data = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    const uint32_t crc = folder.write("clone", "a.bin", data);
    region(8, REGION_CPU1);
    file("a.bin", 0, 8, crc);
    region(8, REGION_CPU2);
    file("a.bin", 0, 8, crc);
    // The flags do the same for regions without a processor: 32 bits big-endian turns 11 22 33 44
    // into 44 33 22 11. The expected bytes are those of a little-endian host, so the little-endian
    // region further down is unchanged.
    region(8, REGION_USER1, ROMREGION_32BIT | ROMREGION_BE);
    file("a.bin", 0, 8, crc);
    region(8, REGION_GFX1, ROMREGION_INVERT);
    file("a.bin", 0, 8, crc);
    region(8, REGION_GFX2);
    row(ROMENTRY_COPY, 0, ROM_LENGTH(8) | (REGION_GFX1 << 24), 0);  // before inversion
    region(8, 5, ROMREGION_16BIT);                                  // a numbered slot, little-endian
    file("a.bin", 0, 8, crc);
    ASSERT_EQ(load(), 0) << out;
    EXPECT_EQ(region_bytes(REGION_CPU1), (Bytes{0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77}));
    EXPECT_EQ(region_bytes(REGION_CPU2), data);
    EXPECT_EQ(region_bytes(REGION_USER1), (Bytes{0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
    EXPECT_EQ(region_bytes(REGION_GFX1), (Bytes{0xee, 0xdd, 0xcc, 0xbb, 0xaa, 0x99, 0x88, 0x77}));
    // The copy holds the bytes as they were in the file although its source ends up inverted, so
    // post-processing has to wait until the rows of all regions are done.
    EXPECT_EQ(region_bytes(REGION_GFX2), data);
    EXPECT_EQ(region_bytes(5), data);
    EXPECT_EQ(memory_region(5), Machine->memory_region[5].base);
}

TEST_F(RomLoad, RegionsAboveFourMegabytesStartZeroedOrErased)
{
    const uint32_t crc = folder.write("clone", "a.bin", {9, 9});
    // Five MiB, with two bytes loaded at the start; the check further down covers all the rest.
    region(0x500000, REGION_GFX1);
    file("a.bin", 0, 2, crc);
    // No file row follows, so the erase value has to fill the region by itself.
    region(0x10, REGION_GFX2, ROMREGION_ERASEVAL(0xff));
    ASSERT_EQ(load(), 0) << out;
    const Bytes r = region_bytes(REGION_GFX1);
    EXPECT_EQ(r[1], 9);
    EXPECT_TRUE(std::all_of(r.begin() + 2, r.end(), [](uint8_t b) { return b == 0; }));
    const Bytes e = region_bytes(REGION_GFX2);
    EXPECT_TRUE(std::all_of(e.begin(), e.end(), [](uint8_t b) { return b == 0xff; }));
}

TEST(MemoryRegion, SlotsByNumberOrType)
{
    // This test works without the fixture, so it needs an empty table at the start and frees both
    // regions itself. A small number names a slot; 0 is success.
    ASSERT_EQ(new_memory_region(5, 100, 0), 0);
    ASSERT_EQ(new_memory_region(REGION_GFX3, 200, ROMREGION_INVERT), 0);
    EXPECT_EQ(memory_region(5), Machine->memory_region[5].base);
    EXPECT_EQ(memory_region_length(5), 100u);
    EXPECT_EQ(memory_region_length(REGION_GFX3), 200u);
    // A type has no slot of its own: it goes to the first free one, and later calls find it by
    // comparing types. Slot 5 was taken by number, so slot 0 was still free.
    EXPECT_EQ(Machine->memory_region[0].type, uint32_t(REGION_GFX3));  // the first free slot
    EXPECT_EQ(Machine->memory_region[0].flags, ROMREGION_INVERT);
    EXPECT_EQ(memory_region(REGION_CPU1), nullptr);
    EXPECT_EQ(memory_region_length(REGION_CPU1), 0u);
    free_memory_region(REGION_GFX3);
    free_memory_region(REGION_CPU1);   // absent: ignored
    EXPECT_EQ(memory_region(REGION_GFX3), nullptr);
    free_memory_region(5);
    EXPECT_EQ(memory_region(5), nullptr);
}

// ---- definition errors ---------------------------------------------------------------------------------

struct DefinitionCase {
    const char *name;
    std::vector<RomModule> rows;   // after a 16-byte REGION_GFX1 that holds "a.bin"
    // The complete output expected, so neither a warning nor a summary may come with it.
    const char *message;
};

void PrintTo(const DefinitionCase &c, std::ostream *os) { *os << c.name; }

class DefinitionErrors : public RomLoad, public testing::WithParamInterface<DefinitionCase> {};

TEST_P(DefinitionErrors, StopTheLoadWithTheirMessageAndFreeTheRegions)
{
    const DefinitionCase &c = GetParam();
    folder.write("clone", "a.bin", eight);
    region(16, REGION_GFX1);
    // As in the interleave test, the rows are copied so that the file name can be filled in; the
    // CRC stays 0, since these loads stop at the definition.
    for (RomModule r : c.rows) {
        if (r.kind == ROMENTRY_FILE)
            r.name = "a.bin";
        rows.push_back(r);
    }
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(out, c.message);
    // The region header before the faulty row was valid and its region had been allocated, so this
    // checks the cleanup on the error path.
    EXPECT_TRUE(no_regions());
}

// Unlike chunk(), it takes the length word as given, which allows an empty length and, in copy
// rows, the source region in the top byte.
constexpr RomModule bare(uint32_t kind, uint32_t offset, uint32_t length_word, uint32_t crc = 0)
{
    return {kind, nullptr, offset, length_word, crc};
}

// The region has 16 bytes, and each case breaks one rule. fill_outside ends at 8 + 16 = 24.
// copy_past_source reads from 14 to 18. group_remainder leaves one byte over from groups of two.
// chunk_outside has 16 bytes with a gap after each, so the last would lie at offset 30.
// copy_from_later_region names a region that has not been created when the row is reached.
INSTANTIATE_TEST_SUITE_P(
    Rows, DefinitionErrors,
    testing::Values(
        DefinitionCase{"continue_alone", {bare(ROMENTRY_CONTINUE, 0, ROM_LENGTH(4))},
                       "Error in RomModule definition: ROM_CONTINUE not preceded by ROM_LOAD\n"},
        DefinitionCase{"reload_alone", {bare(ROMENTRY_RELOAD, 0, ROM_LENGTH(4))},
                       "Error in RomModule definition: ROM_RELOAD not preceded by ROM_LOAD\n"},
        DefinitionCase{"fill_outside", {bare(ROMENTRY_FILL, 8, ROM_LENGTH(16))},
                       "Error in RomModule definition: FILL out of memory region space\n"},
        DefinitionCase{"fill_empty", {bare(ROMENTRY_FILL, 0, ROM_NOLENGTH)},
                       "Error in RomModule definition: FILL has an invalid length\n"},
        DefinitionCase{"copy_outside", {bare(ROMENTRY_COPY, 8, ROM_LENGTH(16) | (REGION_GFX1 << 24))},
                       "Error in RomModule definition: COPY out of target memory region space\n"},
        DefinitionCase{"copy_empty", {bare(ROMENTRY_COPY, 0, ROM_NOLENGTH | (REGION_GFX1 << 24))},
                       "Error in RomModule definition: COPY has an invalid length\n"},
        DefinitionCase{"copy_from_later_region", {bare(ROMENTRY_COPY, 0, ROM_LENGTH(4) | (REGION_GFX2 << 24))},
                       "Error in RomModule definition: COPY from an invalid region\n"},
        DefinitionCase{"copy_past_source", {bare(ROMENTRY_COPY, 0, ROM_LENGTH(4) | (REGION_GFX1 << 24), 14)},
                       "Error in RomModule definition: COPY out of source memory region space\n"},
        DefinitionCase{"group_remainder", {chunk(0, 3, ROM_GROUPWORD)},
                       "Error in RomModule definition: a.bin length not an even multiple of group size\n"},
        DefinitionCase{"chunk_outside", {chunk(0, 16, ROM_SKIP(1))},
                       "Error in RomModule definition: a.bin out of memory region space\n"},
        DefinitionCase{"chunk_empty", {bare(ROMENTRY_FILE, 0, ROM_NOLENGTH)},
                       "Error in RomModule definition: a.bin has an invalid length\n"},
        DefinitionCase{"kind_zero", {bare(0, 0, 0)}, "Error in RomModule definition: unknown entry type 0\n"}),
    [](const testing::TestParamInfo<DefinitionCase> &info) { return std::string(info.param.name); });

TEST_F(RomLoad, ListWithoutARegionHeaderFails)
{
    // A file row has nowhere to go before the first region header; the list is refused before
    // a.bin is looked for.
    file("a.bin", 0, 4, 1);
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(out, "Error: missing ROM_REGION header\n");
}

// ---- walkers and the list print -------------------------------------------------------------------------

ROM_START(sample)
    ROM_REGION(0x20000, REGION_CPU1, 0)
    ROM_LOAD16_BYTE("p1.bin", 0x00000, 0x8000, 0x11111111)
    ROM_LOAD16_BYTE("p2.bin", 0x00001, 0x8000, 0x22222222)
    ROM_CONTINUE(0x10001, 0x8000)
    ROM_RELOAD(0x18001, 0x4000)
    ROM_REGION(0x10000, REGION_CPU2, 0)
    ROM_FILL(0, 0x100, 0)
    ROM_LOAD("nodump.bin", 0x0000, 0x4000, 0)
    ROM_REGION(0x100, REGION_GFX1, 0)
ROM_END

TEST(RomList, WalkersVisitRegionsFilesAndChunks)
{
    GameDriver game{};
    game.rom = rom_sample;
    // The walkers return pointers into the list itself, so the checks can compare them with the
    // addresses of its rows. Null means that there is no further one.
    const RomModule *r1 = rom_first_region(&game);
    ASSERT_EQ(r1, &rom_sample[0]);
    const RomModule *f1 = rom_first_file(r1);
    ASSERT_NE(f1, nullptr);
    EXPECT_STREQ(f1->name, "p1.bin");
    // A file row is its own first chunk, and p1.bin has no continue row, so the walk ends after
    // one.
    EXPECT_EQ(rom_next_chunk(rom_first_chunk(f1)), nullptr);
    const RomModule *f2 = rom_next_file(f1);
    EXPECT_STREQ(f2->name, "p2.bin");
    EXPECT_EQ(rom_next_chunk(f2), &rom_sample[3]);
    EXPECT_EQ(rom_next_chunk(&rom_sample[3]), nullptr);   // a reload is no chunk
    // The search stops at the next region header and does not run on into the files of the second
    // region.
    EXPECT_EQ(rom_next_file(f2), nullptr);
    const RomModule *r2 = rom_next_region(r1);
    ASSERT_EQ(r2, &rom_sample[5]);
    EXPECT_STREQ(rom_first_file(r2)->name, "nodump.bin");   // the fill row is skipped
    // Row 6 is the fill, and chunks belong to file rows only.
    EXPECT_EQ(rom_first_chunk(&rom_sample[6]), nullptr);
    const RomModule *r3 = rom_next_region(r2);
    ASSERT_EQ(r3, &rom_sample[8]);
    // A region may have no files at all; the walk then gives null, and the region after it is
    // still looked for from the header.
    EXPECT_EQ(rom_first_file(r3), nullptr);
    EXPECT_EQ(rom_next_region(r3), nullptr);
    // Three file rows count; the continue, reload and fill rows do not, and a null list has none.
    EXPECT_EQ(count_roms(rom_sample), 3);
    EXPECT_EQ(count_roms(nullptr), 0);
    // A length that has a packed form comes back unchanged; rows store it in that form to leave
    // room for the flags in the same word.
    EXPECT_EQ(rom_unpack_length(ROM_LENGTH(0x18000)), 0x18000u);
    EXPECT_EQ(ROM_LENGTH(0x400000), 0x440u);
    // 0x18001 needs more than 8 mantissa bits at every scale.
    EXPECT_EQ(rom_pack_length(0x18001), ROM_NO_PACKED_FORM);
}

TEST(RomList, PrintShowsEachFileWithItsTotalLength)
{
    CaptureStdout();
    print_rom_list(rom_sample, "sample");
    // A driver without a list prints nothing, not even the heading, so the expected text ends with
    // the first driver's files.
    print_rom_list(nullptr, "none");
    // The size adds up a file's chunks: p2.bin has 0x8000 from its own row and 0x8000 from the
    // continue row, 65536 in all. The 0x4000 of the reload are left out, since it reads bytes that
    // were counted before. A CRC of 0 is printed as words.
    EXPECT_EQ(GetCapturedStdout(), "This is the list of the ROMs required for driver \"sample\".\n"
                                   "Name              Size       Checksum\n"
                                   "p1.bin          32768 bytes  11111111\n"
                                   "p2.bin          65536 bytes  22222222\n"
                                   "nodump.bin      16384 bytes  NO GOOD DUMP KNOWN\n");
}

}  // namespace
