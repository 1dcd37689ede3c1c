// Archives made by two independent writers (Python's zipfile and Info-ZIP's
// zip) read back through the reader: every member's bytes, and the lengths
// and CRCs that unzip -lv lists for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "base/unzip.h"
#include "support/capture.h"
#include "zip_builder.h"

using namespace zipfix;
namespace fs = std::filesystem;

namespace {

// The shell's own command lookup answers through its exit status: 0 when the name is found, so
// nothing is run and the printed path is thrown away.
bool have_tool(const char *name)
{
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

struct Listed {
    unsigned length;
    unsigned crc;
};

// Member name -> length and CRC as unzip -lv lists them.
std::map<std::string, Listed> unzip_listing(const std::string &archive)
{
    // Stays empty when the pipe can't be opened, which check_archive then reports as a wrong
    // member count.
    std::map<std::string, Listed> out;
    const std::string cmd = "unzip -lv '" + archive + "'";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    // Large enough for a 40,000-byte archive comment to arrive as one line if unzip prints it,
    // instead of in pieces that would be parsed separately.
    char line[65536];
    while (std::fgets(line, sizeof line, p)) {
        unsigned length, size, crc;
        char method[32], ratio[32], date[32], time[32], name[4096];
        // Only a member's row converts all eight fields. The heading fails at the first number,
        // and the totals row runs out before the CRC. The widths keep each string inside its array
        // with room for the terminator, and the last field takes the rest of the line, so a name
        // may contain spaces.
        if (std::sscanf(line, "%u %31s %u %31s %31s %31s %8x %4095[^\n]", &length, method, &size, ratio, date,
                        time, &crc, name) == 8)
            out[name] = {length, crc};
    }
    pclose(p);
    return out;
}

// Each test packs the same files with an outside tool and hands the archive to check_archive,
// which compares the reader with both unzip's listing and the original bytes.
class ZipWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 70,000-byte stored member and a 40,000-byte comment make the
        // record search grow its window to 65,536 bytes.
        files = {
            {"top.bin", noise(5000, 7)},
            {"sub/SF2_01.BIN", text(std::string(3000, 'r') + "end")},
            {"empty.bin", {}},
            {"big.bin", noise(70000, 9)},
        };
        for (const auto &[name, data] : files) {
            fs::create_directories(fs::path(dir / name).parent_path());
            ASSERT_TRUE(write_file(dir / name, data));
        }
    }
    // Runs before dir's destructor, so the cache is emptied while the archive still exists on
    // disk.
    void TearDown() override { zip_cache_clear(); }

    void check_archive(const std::string &archive)
    {
        const auto listed = unzip_listing(archive);
        ASSERT_EQ(listed.size(), files.size());

        ErrorLogCapture log;
        // The first lookup below has to search for the end record afresh, or the expected retry
        // messages would not appear.
        zip_cache_clear();
        for (const auto &[name, data] : files) {
            ASSERT_TRUE(listed.count(name)) << name;
            // The reader is asked for the name without its folder, so "sub/SF2_01.BIN" is looked
            // up as "SF2_01.BIN".
            const std::string base = fs::path(name).filename().string();
            unsigned length = 0, crc = 0;
            EXPECT_EQ(checksum_zipped_file(archive.c_str(), base.c_str(), &length, &crc), 0) << name;
            EXPECT_EQ(length, listed.at(name).length) << name;
            EXPECT_EQ(crc, listed.at(name).crc) << name;

            Bytes got;
            EXPECT_EQ(load_zipped_file(archive.c_str(), base.c_str(), got), 0) << name;
            EXPECT_EQ(got, data) << name;
        }
        // The whole sequence must appear exactly once, although the loop makes two calls for each
        // member: later calls may not repeat the search.
        EXPECT_EQ(log.text(), "Retry reading of zip ecd for 2048 bytes\n"
                              "Retry reading of zip ecd for 4096 bytes\n"
                              "Retry reading of zip ecd for 8192 bytes\n"
                              "Retry reading of zip ecd for 16384 bytes\n"
                              "Retry reading of zip ecd for 32768 bytes\n"
                              "Retry reading of zip ecd for 65536 bytes\n");

        // A member named by its CRC, and the subfolder member in any case.
        char crc_name[9];
        std::snprintf(crc_name, sizeof crc_name, "%08x", listed.at("top.bin").crc);
        Bytes got;
        EXPECT_EQ(load_zipped_file(archive.c_str(), crc_name, got), 0);
        EXPECT_EQ(got, files.at("top.bin"));
        EXPECT_EQ(load_zipped_file(archive.c_str(), "sf2_01.bin", got), 0);
        EXPECT_EQ(got, files.at("sub/SF2_01.BIN"));
    }

    TempDir dir;
    std::map<std::string, Bytes> files;
};

TEST_F(ZipWriters, PythonZipfile)
{
    if (!have_tool("python3") || !have_tool("unzip"))
        GTEST_SKIP() << "python3 or unzip is not installed";
    const std::string script = dir / "make.py";
    // Member names are relative, so the script depends on the cd in the command below. The archive
    // comment is written when the with block closes the file.
    ASSERT_TRUE(write_file(script, text("import sys, zipfile\n"
                                        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                        "    for name in ['top.bin', 'sub/SF2_01.BIN', 'empty.bin']:\n"
                                        "        z.write(name, compress_type=zipfile.ZIP_DEFLATED)\n"
                                        "    z.write('big.bin', compress_type=zipfile.ZIP_STORED)\n"
                                        "    z.comment = b'c' * 40000\n")));
    const std::string archive = dir / "python.zip";
    const std::string cmd = "cd '" + dir.path() + "' && python3 make.py '" + archive + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    check_archive(archive);
}

TEST_F(ZipWriters, InfoZip)
{
    if (!have_tool("zip") || !have_tool("unzip"))
        GTEST_SKIP() << "zip or unzip is not installed";
    const std::string archive = dir / "infozip.zip";
    ASSERT_TRUE(write_file(dir / "comment.txt", text(std::string(40000, 'c'))));
    // The -n option stores big.bin uncompressed, which keeps the archive long. The second zip call
    // adds the comment from standard input, and && makes a failure of any step reach the exit
    // status.
    const std::string cmd = "cd '" + dir.path() + "' && zip -q -X -n big.bin '" + archive
                            + "' top.bin sub/SF2_01.BIN empty.bin big.bin && zip -q -z '" + archive
                            + "' < comment.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    check_archive(archive);
}

}  // namespace
