// The zip archive reader against archives built here: the record search,
// the directory and entry checks, unpacking, member lookup and the cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unzip.h"
#include "support/capture.h"
#include "zip_builder.h"

using namespace zipfix;

namespace {

class ZipTest : public ::testing::Test {
protected:
    // The cache outlives a single test. It is emptied here, while the fixture's members still
    // exist, so that no archive of this test answers in the next one.
    void TearDown() override { zip_cache_clear(); }

    // Writing again under a name replaces that archive. The loops below reuse one name this way,
    // and the cache tests change a file behind a cached directory.
    std::string put(const std::string &name, const Bytes &bytes)
    {
        const std::string path = dir / name;
        EXPECT_TRUE(write_file(path, bytes));
        return path;
    }

    // Opens, unpacks every entry and returns the data by entry, failing the
    // test on any error.
    std::vector<Bytes> read_all(const std::string &path)
    {
        std::vector<Bytes> out;
        ZipFile *zip = zip_open(path.c_str());
        EXPECT_NE(zip, nullptr);
        if (!zip)
            return out;
        while (ZipEntry *ent = zip_next_entry(zip)) {
            // The spare byte gives even an empty member a real buffer to point to. It is cut off
            // again before the CRC is taken.
            Bytes data(ent->uncompressed_size + 1);
            EXPECT_EQ(zip_read_entry(zip, ent, data.data()), 0) << ent->name;
            data.resize(ent->uncompressed_size);
            EXPECT_EQ(crc_of(data), ent->crc32) << ent->name;
            out.push_back(data);
        }
        zip_close(zip);
        return out;
    }

    TempDir dir;
    ErrorLogCapture log;
};

// The lines name the enlarged windows only. The first read, of 1024 bytes, logs nothing, so an
// archive whose record is found at once expects an empty string.
std::string retry_lines(const std::vector<int> &windows)
{
    std::string s;
    for (int w : windows)
        s += "Retry reading of zip ecd for " + std::to_string(w) + " bytes\n";
    return s;
}

// ---- unpacking ----------------------------------------------------------------

TEST_F(ZipTest, UnpacksStoredAndDeflatedMembersOfEverySize)
{
    Bytes big_text;
    // The 16 characters repeat, which packs well, and the XOR changes them every 1024 bytes, up to
    // i >> 10 = 19, so a block written to the wrong place shows up in the comparison.
    for (int i = 0; i < 20000; i++)
        big_text.push_back(uint8_t("0123456789abcdef"[i % 16] ^ (i >> 10)));
    const std::vector<Member> members = {
        {.name = "empty_stored", .data = {}, .method = 0},
        {.name = "empty_deflated", .data = {}, .method = 8},
        {.name = "one", .data = text("x"), .method = 8},
        {.name = "stored", .data = noise(1000), .method = 0},
        {.name = "text", .data = big_text, .method = 8},
        // More than one 16 KB input block of compressed data.
        {.name = "noise", .data = noise(70000), .method = 8},
    };
    const std::vector<Bytes> got = read_all(put("a.zip", build(members)));
    ASSERT_EQ(got.size(), members.size());
    for (size_t i = 0; i < members.size(); i++)
        EXPECT_EQ(got[i], members[i].data) << members[i].name;
    // Neither the empty members nor the ones larger than a block may leave a message behind.
    EXPECT_EQ(log.text(), "");
}

TEST_F(ZipTest, MembersWhoseLocalHeaderHasAnExtraFieldAreReadAfterIt)
{
    // Info-ZIP writes a 28-byte extra field (time stamp and owner) into each
    // local header and a shorter one into the directory: the data starts
    // after the local header's own field.
    Bytes extra(28, 0xee);
    // The tag and its length, low byte first, are followed by 9 data bytes, 13 in all; the rest of
    // the 28 stays filler. A reader that skipped just the 30-byte header and the name would hand
    // out these bytes as the start of the member.
    extra[0] = 0x55;   // "UT": extended time stamp, 9 bytes
    extra[1] = 0x54;
    extra[2] = 0x09;
    extra[3] = 0x00;
    const std::vector<Member> members = {
        {.name = "stored", .data = noise(300), .method = 0, .local_extra = extra},
        {.name = "deflated", .data = text("deflated member after an extra field"), .method = 8, .local_extra = extra},
        {.name = "plain", .data = noise(50, 7), .method = 0},
    };
    const std::vector<Bytes> got = read_all(put("x.zip", build(members)));
    ASSERT_EQ(got.size(), members.size());
    for (size_t i = 0; i < members.size(); i++)
        EXPECT_EQ(got[i], members[i].data) << members[i].name;
    EXPECT_EQ(log.text(), "");
}

// Follows one archive through a whole walk: entries come in directory order, null marks the end,
// and a rewind starts again with the first.
TEST_F(ZipTest, EntriesDecodeTheirDirectoryFields)
{
    const std::string path = put("a.zip", build({
        {.name = "roms/first.bin", .data = noise(300), .method = 8},
        {.name = "second", .data = text("abc"), .method = 0},
    }));
    ZipFile *zip = zip_open(path.c_str());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->total_entries_cent_dir, 2);

    ZipEntry *e = zip_next_entry(zip);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "roms/first.bin");
    EXPECT_EQ(e->method, 8);
    EXPECT_EQ(e->uncompressed_size, 300u);
    EXPECT_EQ(e->crc32, crc_of(noise(300)));
    EXPECT_EQ(e->local_header_offset, 0u);

    e = zip_next_entry(zip);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "second");
    // For a stored member the compressed size is the plain length, here the 3 bytes of "abc".
    EXPECT_EQ(e->compressed_size, 3u);
    EXPECT_EQ(zip_next_entry(zip), nullptr);

    zip_rewind(zip);
    e = zip_next_entry(zip);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "roms/first.bin");

    // A suspended archive reopens its stream for the next read.
    zip_suspend(zip);
    EXPECT_EQ(zip->fp, nullptr);
    // The entry was fetched before the suspension and still serves for the read after it.
    Bytes data(300);
    EXPECT_EQ(zip_read_entry(zip, e, data.data()), 0);
    EXPECT_EQ(data, noise(300));
    zip_close(zip);
}

// ---- the end-of-central-directory search ----------------------------------------

struct EcdCase {
    const char *label;
    // The record is 22 bytes plus this comment, so the comment's length decides how far back from
    // the end the search has to go.
    size_t comment;
    size_t member;              // stored member size, to make the archive long
    bool last_is_length;        // the last window is the whole archive
    std::vector<int> windows;   // the retry lines expected (the last one may be the archive length)
};

class EcdWindow : public ZipTest, public ::testing::WithParamInterface<EcdCase> {};

// The log shows the path of the search, one line for each larger window, and the checks after it
// show that the record found is the right one: its length and comment match, and the directory it
// points to can be walked.
TEST_P(EcdWindow, GrowsTheWindowByDoubling)
{
    const EcdCase &c = GetParam();
    Layout layout;
    layout.comment.assign(c.comment, 'c');
    const Bytes bytes = build({{.name = "m", .data = noise(c.member), .method = 0}}, layout);
    const std::string path = put("a.zip", bytes);

    std::vector<int> windows = c.windows;
    // The archive's length is known only after the build, so this last window cannot stand in the
    // table.
    if (c.last_is_length)
        windows.push_back(int(bytes.size()));

    ZipFile *zip = zip_open(path.c_str());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(log.text(), retry_lines(windows));
    EXPECT_EQ(zip->zipfile_comment_length, c.comment);
    EXPECT_EQ(zip->ecd.size(), 22 + c.comment);
    ASSERT_NE(zip_next_entry(zip), nullptr);
    zip_close(zip);
}

// A comment of 1002 makes a record of 1024 bytes, just the first window; 1003 makes 1025 and needs
// 2048. With 2100 the record takes 2122, and as doubling to 4096 would pass the start of the file,
// the window becomes the file's length. The longest comment gives 65,557 bytes, 21 more than
// 65,536, so one more doubling is needed; the 70,000-byte member keeps that archive longer than
// 131,072 so the full window appears.
INSTANTIATE_TEST_SUITE_P(
    Zip, EcdWindow,
    ::testing::Values(
        EcdCase{"NoComment", 0, 10, false, {}},
        EcdCase{"FitsTheFirstWindow", 1002, 2000, false, {}},
        EcdCase{"OneByteTooLong", 1003, 2000, false, {2048}},
        EcdCase{"LastWindowIsTheArchive", 2100, 10, true, {2048}},
        EcdCase{"ShortArchiveWindowIsTheArchive", 0, 0, false, {}},
        EcdCase{"FortyThousandByteComment", 40000, 70000, false, {2048, 4096, 8192, 16384, 32768, 65536}},
        EcdCase{"LongestComment", 65535, 70000, false,
                {2048, 4096, 8192, 16384, 32768, 65536, 131072}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ZipTest, EcdSearchOfAnArchiveWithoutRecordEndsAtTheArchiveOrTheLongestComment)
{
    // Ten bytes fit the first window, so there is no retry. For 5000 the step after 4096 is cut to
    // the file's length. For 300,000 the search goes on past 65,536, which is 21 bytes short of
    // the longest record, and ends with 131,072, which covers it.
    struct { size_t size; std::vector<int> windows; } cases[] = {
        {10, {}},
        {5000, {2048, 4096, 5000}},
        // No record can lie further back than 22 + 65,535 bytes: the search
        // stops there instead of reading the whole file.
        {300000, {2048, 4096, 8192, 16384, 32768, 65536, 131072}},
    };
    for (const auto &c : cases) {
        log.clear();
        const std::string path = put("junk.zip", Bytes(c.size, 0x55));
        // A refusal speaks twice: the technical reason goes to the log and the advice for the user
        // to standard output. The capture is closed right after the call so that it holds nothing
        // else.
        testing::internal::CaptureStdout();
        EXPECT_EQ(zip_open(path.c_str()), nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.text(), retry_lines(c.windows) + "Error in zipfile " + path
                                  + ": Reading ECD (end of central directory)\n")
            << c.size;
        EXPECT_EQ(out, "Error in zipfile " + path + "\nThe zipfile seems to be corrupt, please check it\n");
    }
}

// ---- refused archives -------------------------------------------------------------

struct OpenFailure {
    // The bytes are a whole archive file; the two texts are the reason expected in the log and the
    // advice expected on standard output.
    const char *label;
    Bytes bytes;
    const char *technical;
    const char *user;
};

// The single member is stored and undamaged, so a refusal comes from the end record's fields given
// in the layout.
Bytes one_member(const Layout &layout)
{
    return build({{.name = "m", .data = text("data"), .method = 0}}, layout);
}

const char *const CORRUPT = "The zipfile seems to be corrupt, please check it";
const char *const UNSUPPORTED = "The format of this zipfile is not supported, please recompress it";

// The disk numbers and entry counts share one refusal: a record that counts 1 entry on this disk
// but 2 in total is treated like a spanned archive, and so is one that counts none. The last two
// cases have a readable record whose offset or size points outside the file, so they fail one step
// later, at the directory.
TEST_F(ZipTest, RefusesDamagedArchivesWithTheirMessages)
{
    const OpenFailure cases[] = {
        {"empty", {}, "Empty file", CORRUPT},
        {"short", text("PK\x05"), "Reading ECD (end of central directory)", CORRUPT},
        {"other disk", one_member({.this_disk = 1}), "Cannot span disks", UNSUPPORTED},
        {"directory on another disk", one_member({.cd_disk = 2}), "Cannot span disks", UNSUPPORTED},
        {"entries differ", one_member({.entries_this_disk = 1, .total_entries = 2}), "Cannot span disks",
         UNSUPPORTED},
        {"no entries", one_member({.entries_this_disk = 0, .total_entries = 0}), "Cannot span disks",
         UNSUPPORTED},
        {"directory past the end", one_member({.cd_offset = 0x7fffff00}), "Seeking to central directory", CORRUPT},
        {"directory too long", one_member({.cd_size = 0xfffffff0}), "Reading central directory", CORRUPT},
    };
    for (const OpenFailure &c : cases) {
        log.clear();
        const std::string path = put("bad.zip", c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(zip_open(path.c_str()), nullptr) << c.label;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error in zipfile " + path + "\n" + c.user + "\n")
            << c.label;
        EXPECT_EQ(log.text(), "Error in zipfile " + path + ": " + c.technical + "\n") << c.label;
    }

    // A file that cannot be opened gets different advice, about the filesystem and not the
    // archive. Only standard output is compared here; the log still belongs to the last case of
    // the loop.
    testing::internal::CaptureStdout();
    const std::string missing = dir / "missing.zip";
    EXPECT_EQ(zip_open(missing.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error in zipfile " + missing + "\nYour filesystem seems to be corrupt, please check it\n");
}

TEST_F(ZipTest, EveryTruncationIsRefusedWithOneMessage)
{
    const Bytes whole = build({
        {.name = "a/first", .data = noise(200), .method = 8},
        {.name = "second", .data = text("stored bytes"), .method = 0},
    });
    // The end record stands last and has no comment, so even a cut of one byte leaves it
    // incomplete. The lengths run from 0, the empty file, to one less than the whole.
    for (size_t n = 0; n < whole.size(); n++) {
        const std::string path = put("cut.zip", Bytes(whole.begin(), whole.begin() + ptrdiff_t(n)));
        testing::internal::CaptureStdout();
        ZipFile *zip = zip_open(path.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(zip, nullptr) << n;
        zip_close(zip);
        // rfind with position 0 can match at the very start only, so this checks how the output
        // begins, whatever reason follows.
        EXPECT_EQ(out.rfind("Error in zipfile ", 0), 0u) << n;
    }
}

// The claimed 200 bytes of name reach past the directory's end. Opening still succeeds and the
// first entry is handed out; the damage is met when the walk arrives at it. The walk then returns
// null just as at a normal end, and the message is what tells the two apart.
TEST_F(ZipTest, DirectoryEntryWhoseNameRunsPastTheDirectoryEndsTheWalk)
{
    const std::string path = put("a.zip", build({
        {.name = "good", .data = text("x"), .method = 0},
        {.name = "bad", .data = text("y"), .method = 0, .name_length = 200},
    }));
    ZipFile *zip = zip_open(path.c_str());
    ASSERT_NE(zip, nullptr);
    ASSERT_NE(zip_next_entry(zip), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zip_next_entry(zip), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error in zipfile " + path + "\n" + CORRUPT + "\n");
    EXPECT_EQ(log.text(), "Error in zipfile " + path + ": Invalid filename length in directory\n");
    zip_close(zip);
}

// ---- refused entries -----------------------------------------------------------------

struct EntryFailure {
    const char *label;
    // The fields set beside the data override what the builder would write, so the directory
    // contradicts the real contents.
    Member member;
    // In the table, -1 goes with data that cannot be reached in the file, -2 with a feature the
    // reader does not support and -3 with contents that do not fit their sizes or do not unpack.
    int result;
    std::string log;            // everything logged, the path written as %s
    const char *user;
};

class EntryRefused : public ZipTest, public ::testing::WithParamInterface<EntryFailure> {};

// The archive opens and hands out the entry without complaint; the refusal comes from reading the
// member, and its result, output and log are compared in full.
TEST_P(EntryRefused, WithItsResultAndMessages)
{
    const EntryFailure &c = GetParam();
    // A second member after the first gives a damaged size something to
    // run into.
    const std::string path = put("a.zip", build({c.member, {.name = "after", .data = noise(100), .method = 0}}));
    ZipFile *zip = zip_open(path.c_str());
    ASSERT_NE(zip, nullptr);
    ZipEntry *ent = zip_next_entry(zip);
    ASSERT_NE(ent, nullptr);

    // The buffer is sized by the real data, not by the directory's claim. A claim of 510 for 500
    // bytes fits into 564, but 9000 for 4 bytes must be refused before the reader writes past the
    // 68 there are.
    Bytes data(c.member.data.size() + 64);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zip_read_entry(zip, ent, data.data()), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error in zipfile " + path + "\n" + c.user + "\n");

    // The path is known only at run time. One replacement is enough, as each expected log holds a
    // single %s, sometimes after a line from the unpacking.
    std::string expected = c.log;
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(log.text(), expected);
    zip_close(zip);
}

// The three size cases around 500 bytes of noise differ in what runs out: with 510 claimed the
// data ends 10 bytes early, with 490 the output has no room for the rest, and with 100 packed
// bytes the input stops first. In the garbage case, 0xff opens a block of the reserved type 3,
// which zlib answers with -3, its data error. Deflate cannot grow about 100 bytes to 0xfffffff0,
// and that claim is refused without any line from the unpacking.
INSTANTIATE_TEST_SUITE_P(
    Zip, EntryRefused,
    ::testing::Values(
        EntryFailure{"StoredSizesDisagree", {.name = "m", .data = text("abcd"), .method = 0, .uncompressed_size = 5},
                     -3, "Error in zipfile %s: Wrong uncompressed size in store compression\n", CORRUPT},
        EntryFailure{"StoredPastTheEnd",
                     {.name = "m", .data = text("abcd"), .method = 0, .compressed_size = 9000, .uncompressed_size = 9000},
                     -1, "Error in zipfile %s: Reading compressed data\n", CORRUPT},
        EntryFailure{"VersionTooNew", {.name = "m", .data = text("abcd"), .version_needed = 21}, -2,
                     "Error in zipfile %s: Version too new\n", UNSUPPORTED},
        EntryFailure{"OsNotSupported", {.name = "m", .data = text("abcd"), .system_needed = 3}, -2,
                     "Error in zipfile %s: OS not supported\n", UNSUPPORTED},
        EntryFailure{"SpansDisks", {.name = "m", .data = text("abcd"), .disk_start = 1}, -2,
                     "Error in zipfile %s: Cannot span disks\n", UNSUPPORTED},
        EntryFailure{"UnknownMethod", {.name = "m", .data = text("abcd"), .method = 12}, -2,
                     "Error in zipfile %s: Compression method unsupported\n", UNSUPPORTED},
        EntryFailure{"DeflatedLongerThanItsData",
                     {.name = "m", .data = noise(500), .uncompressed_size = 510}, -3,
                     "zip size mismatch. 0\nError in zipfile %s: Inflating compressed data\n", CORRUPT},
        EntryFailure{"DeflatedShorterThanItsData",
                     {.name = "m", .data = noise(500), .uncompressed_size = 490}, -3,
                     "inflate error: compressed size too small\nError in zipfile %s: Inflating compressed data\n",
                     CORRUPT},
        EntryFailure{"DeflatedDataCutShort", {.name = "m", .data = noise(500), .compressed_size = 100}, -3,
                     "inflate error: compressed size too small\nError in zipfile %s: Inflating compressed data\n",
                     CORRUPT},
        EntryFailure{"DeflatedGarbage", {.name = "m", .data = text("abcd"), .packed = Bytes(40, 0xff)},
                     -3, "inflate error: -3\nError in zipfile %s: Inflating compressed data\n", CORRUPT},
        EntryFailure{"ImpossibleRatio",
                     {.name = "m", .data = noise(100), .uncompressed_size = 0xfffffff0}, -3,
                     "Error in zipfile %s: Inflating compressed data\n", CORRUPT},
        EntryFailure{"LocalHeaderPastTheEnd",
                     {.name = "m", .data = text("abcd"), .method = 0, .local_header_offset = 0x10000000}, -1,
                     "Error in zipfile %s: Reading compressed data\n", CORRUPT}),
    [](const auto &info) { return std::string(info.param.label); });

// ---- whole members ----------------------------------------------------------------

TEST_F(ZipTest, MembersAreFoundByNameAfterTheLastSlashInAnyCaseOrByCrc)
{
    const Bytes named = text("named member");
    const Bytes by_crc = text("renamed member");
    const std::string path = put("set.zip", build({
        {.name = "sf2/roms/SF2_01.BIN", .data = named},
        {.name = "other.bin", .data = by_crc, .method = 0},
        {.name = "zero_crc.bin", .data = text("z"), .crc = 0},
    }));
    // Eight hex digits and the terminator fill the 9 bytes. %08x keeps leading zeros, so the name
    // has its full eight digits for any CRC.
    char crc_name[9];
    std::snprintf(crc_name, sizeof crc_name, "%08x", crc_of(by_crc));

    // A null pointer marks a lookup that has to fail. The member's directory part is dropped
    // before comparing but the lookup name's is not, so "roms/sf2_01.bin" fails although that
    // member exists. "00000000" fails even with a member whose directory CRC is 0.
    struct { const char *name; const Bytes *expected; } cases[] = {
        {"sf2_01.bin", &named},
        {"SF2_01.bin", &named},
        {"roms/sf2_01.bin", nullptr},     // the lookup name is not split
        {crc_name, &by_crc},
        {"00000000", nullptr},            // a zero CRC never names a member
        {"missing.bin", nullptr},
    };
    for (const auto &c : cases) {
        // The old contents have to be gone after a successful load: the buffer is replaced, not
        // added to.
        Bytes data = text("stale");
        const int r = load_zipped_file(path.c_str(), c.name, data);
        if (c.expected) {
            EXPECT_EQ(r, 0) << c.name;
            EXPECT_EQ(data, *c.expected) << c.name;
        } else {
            EXPECT_EQ(r, -1) << c.name;
        }
    }
    // A member that is not found is an ordinary answer, given by the result alone and without a
    // log line.
    EXPECT_EQ(log.text(), "");
}

TEST_F(ZipTest, ChecksumFindsByNameThenByCrcWithoutUnpacking)
{
    // Different seeds give the two members different contents, and so different CRCs for the
    // lookup to tell apart.
    const Bytes a = noise(1234, 1), b = noise(777, 2);
    // The second member's data is damaged: checksums come from the
    // directory, so it still answers.
    Member damaged{.name = "b.bin", .data = b, .compressed_size = 10};
    const std::string path = put("set.zip", build({{.name = "dir/a.bin", .data = a}, damaged}));

    // The CRC goes in as a search key and comes out as the answer. The name is tried first, so the
    // first two rows work with 0; "renamed.bin" is found through the CRC of a. A key of 0 searches
    // for nothing, and an unmatched key is left as it was, with the length still 0.
    struct { const char *name; unsigned crc_in; int result; unsigned length, crc; } cases[] = {
        {"A.BIN", 0, 0, 1234, crc_of(a)},
        {"b.bin", 0, 0, 777, crc_of(b)},
        {"renamed.bin", crc_of(a), 0, 1234, crc_of(a)},
        {"renamed.bin", 0, -1, 0, 0},
        {"renamed.bin", 0x12345678, -1, 0, 0x12345678},
    };
    for (const auto &c : cases) {
        unsigned length = 0, crc = c.crc_in;
        EXPECT_EQ(checksum_zipped_file(path.c_str(), c.name, &length, &crc), c.result) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
        EXPECT_EQ(crc, c.crc) << c.name;
    }
    EXPECT_EQ(log.text(), "");
}

TEST_F(ZipTest, ImpossibleSizeIsRefusedBeforeAllocating)
{
    // Both sizes carry the same claim, so the check that a stored member's two sizes agree does
    // not catch it. The buffer staying empty shows that the refusal came before it was resized.
    const std::string path = put("huge.zip", build({
        {.name = "huge.bin", .data = noise(64), .method = 0, .compressed_size = 0xfffffff0, .uncompressed_size = 0xfffffff0},
    }));
    Bytes data;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_zipped_file(path.c_str(), "huge.bin", data), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error in zipfile " + path + "\n" + CORRUPT + "\n");
    EXPECT_TRUE(data.empty());
}

// ---- the cache ----------------------------------------------------------------------

class ZipCache : public ZipTest {
protected:
    // Archive i holds member "m" with contents that say which version it is.
    std::string make(int i, int version)
    {
        return put("set" + std::to_string(i) + ".zip",
                   build({{.name = "m", .data = text("v" + std::to_string(version))}}));
    }
    // The name "m" is the same in each archive, so the CRC tells which version's directory gave
    // the answer. The key starts at 0, which leaves the name as the only way to find the member.
    unsigned crc_seen(const std::string &path)
    {
        unsigned length = 0, crc = 0;
        EXPECT_EQ(checksum_zipped_file(path.c_str(), "m", &length, &crc), 0);
        return crc;
    }
};

TEST_F(ZipCache, KeepsFiveArchivesAndPushesOutTheLeastRecentlyUsed)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 10; i++)
        paths.push_back(make(i, 1));
    const unsigned v1 = crc_of(text("v1")), v2 = crc_of(text("v2"));

    EXPECT_EQ(crc_seen(paths[0]), v1);
    // The file now holds v2 while the cache has the directory of v1, so the answer below tells
    // where it came from: v1 means cached, v2 means read anew from disk.
    make(0, 2);                                   // the cached directory still answers
    EXPECT_EQ(crc_seen(paths[0]), v1);
    for (int i = 1; i <= 4; i++)
        crc_seen(paths[i]);
    EXPECT_EQ(crc_seen(paths[0]), v1);            // four newer ones: still cached, and in front again
    // Archive 0 was used last, so 5 to 8 push out 1 to 4, and 9 pushes out 0.
    for (int i = 5; i <= 9; i++)
        crc_seen(paths[i]);
    EXPECT_EQ(crc_seen(paths[0]), v2);            // the fifth newer one pushed it out
}

TEST_F(ZipCache, FailedLoadDropsTheArchive)
{
    // Method 12 cannot be unpacked, so "bad" is listed in the directory but fails to load, while
    // "m" beside it can still be looked up.
    const std::string path = put("set.zip", build({{.name = "bad", .data = text("x"), .method = 12},
                                                   {.name = "m", .data = text("v1")}}));
    EXPECT_EQ(crc_seen(path), crc_of(text("v1")));
    // The new file has no "bad", but the cached directory still lists it. If the archive stayed
    // cached after the failed load, the last check would see v1 again.
    put("set.zip", build({{.name = "m", .data = text("v2")}}));
    Bytes data;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_zipped_file(path.c_str(), "bad", data), -1);
    // The text is not compared; the call ends the capture, which has to happen before another one
    // may start.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(crc_seen(path), crc_of(text("v2")));
}

TEST_F(ZipCache, LoadLeavesTheArchiveSuspended)
{
    const std::string path = put("set.zip", build({{.name = "m", .data = text("v1")}}));
    Bytes data;
    ASSERT_EQ(load_zipped_file(path.c_str(), "m", data), 0);
    // This asks the cache for the archive that the load left there. Its null stream shows that a
    // cached archive keeps its directory but no open file. The test does not close it, as TearDown
    // empties the cache.
    ZipFile *zip = zip_cache_open(path.c_str());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->fp, nullptr);
    EXPECT_EQ(zip->zip_name, path);
}

}  // namespace
