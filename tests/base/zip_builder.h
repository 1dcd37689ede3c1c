// Builds zip archives in memory for the reader's tests: stored and deflated
// members, with any directory field overridden to make a damaged archive.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <zlib.h>

namespace zipfix {

using Bytes = std::vector<uint8_t>;

// Overrides change only what the headers claim; the bytes of the name and data are written in full
// regardless. The CRC and both sizes go into the local header as well as the directory, while
// name_length and local_header_offset affect the directory alone.
struct Member {
    std::string name = {};
    Bytes data = {};
    uint16_t method = 8;                      // 0 stored, 8 deflated, anything else as given
    // Central-directory fields as written; unset ones come from the data.
    std::optional<uint32_t> crc = std::nullopt;
    std::optional<uint32_t> compressed_size = std::nullopt;
    std::optional<uint32_t> uncompressed_size = std::nullopt;
    std::optional<uint16_t> name_length = std::nullopt;
    std::optional<uint32_t> local_header_offset = std::nullopt;
    // When set, compressed_size defaults to the length of these bytes, but the CRC and
    // uncompressed size still come from data.
    std::optional<Bytes> packed = std::nullopt;              // the member's data as written, instead of packing data
    // Shares one 16-bit field with system_needed, this being the low byte: 20 with system 3 is
    // written as 0x0314.
    uint8_t version_needed = 20;
    uint8_t system_needed = 0;
    uint16_t disk_start = 0;
    // Moves the member's data further from its local header, by an amount that the directory entry
    // does not show.
    Bytes local_extra = {};                    // the local header's extra field (the directory's stays empty)
};

// Values for the end record. Unset ones are computed by build from the members and the directory
// it has written.
struct Layout {
    std::string comment = {};
    uint16_t this_disk = 0;
    uint16_t cd_disk = 0;
    std::optional<uint16_t> entries_this_disk = std::nullopt;
    std::optional<uint16_t> total_entries = std::nullopt;
    std::optional<uint32_t> cd_size = std::nullopt;
    std::optional<uint32_t> cd_offset = std::nullopt;
};

// Low byte first, as zip fields are stored; bits above the sixteenth are dropped.
inline void put16(Bytes &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// The low half goes first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" signature.
inline void put32(Bytes &b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

inline uint32_t crc_of(const Bytes &data) { return uint32_t(crc32(0, data.data(), uInt(data.size()))); }

// Raw deflate (no zlib header), as zip members carry it.
inline Bytes deflate_raw(const Bytes &in)
{
    // Zeroed allocator fields make zlib use its default ones.
    z_stream s{};
    // The negative window size is what selects raw deflate.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound needs an initialised stream. With this much room a single Z_FINISH call can
    // complete the output, so no loop is needed.
    Bytes out(deflateBound(&s, uLong(in.size())) + 16);
    s.next_in = const_cast<Bytes::value_type *>(in.data());
    s.avail_in = uInt(in.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline Bytes build(const std::vector<Member> &members, const Layout &layout = {})
{
    // The directory is gathered in a buffer of its own during the one pass over the members, then
    // appended after the last member's data.
    Bytes zip, cd;
    for (const Member &m : members) {
        // Bytes supplied by the caller win over the method; otherwise only method 8 compresses,
        // and any other number is written over plain data.
        const Bytes packed = m.packed ? *m.packed : m.method == 8 ? deflate_raw(m.data) : m.data;
        // Must be taken before the header is appended, because the directory entry points at the
        // header's first byte.
        const uint32_t offset = uint32_t(zip.size());
        const uint32_t crc = m.crc.value_or(crc_of(m.data));
        const uint32_t csize = m.compressed_size.value_or(uint32_t(packed.size()));
        const uint32_t usize = m.uncompressed_size.value_or(uint32_t(m.data.size()));

        put32(zip, 0x04034b50);
        put16(zip, m.version_needed | m.system_needed << 8);
        put16(zip, 0);                       // flags
        put16(zip, m.method);
        put16(zip, 0);                       // time
        put16(zip, 0x21);                    // date
        put32(zip, crc);
        put32(zip, csize);
        put32(zip, usize);
        put16(zip, uint32_t(m.name.size()));
        put16(zip, uint32_t(m.local_extra.size()));
        zip.insert(zip.end(), m.name.begin(), m.name.end());
        zip.insert(zip.end(), m.local_extra.begin(), m.local_extra.end());
        zip.insert(zip.end(), packed.begin(), packed.end());

        put32(cd, 0x02014b50);
        put16(cd, 20);                       // made by: version 2.0, MS-DOS
        put16(cd, m.version_needed | m.system_needed << 8);
        put16(cd, 0);
        put16(cd, m.method);
        put16(cd, 0);
        put16(cd, 0x21);
        put32(cd, crc);
        put32(cd, csize);
        put32(cd, usize);
        // The full name still follows, so a different length here makes a reader look for the next
        // entry in the wrong place.
        put16(cd, m.name_length.value_or(uint16_t(m.name.size())));
        put16(cd, 0);                        // extra
        put16(cd, 0);                        // comment
        put16(cd, m.disk_start);
        put16(cd, 0);
        put32(cd, 0);
        put32(cd, m.local_header_offset.value_or(offset));
        cd.insert(cd.end(), m.name.begin(), m.name.end());
    }

    // Taken before the append, when the end of the member data is where the directory will start.
    const uint32_t cd_offset = uint32_t(zip.size());
    zip.insert(zip.end(), cd.begin(), cd.end());
    put32(zip, 0x06054b50);
    put16(zip, layout.this_disk);
    put16(zip, layout.cd_disk);
    put16(zip, layout.entries_this_disk.value_or(uint16_t(members.size())));
    put16(zip, layout.total_entries.value_or(uint16_t(members.size())));
    put32(zip, layout.cd_size.value_or(uint32_t(cd.size())));
    put32(zip, layout.cd_offset.value_or(cd_offset));
    put16(zip, uint32_t(layout.comment.size()));
    zip.insert(zip.end(), layout.comment.begin(), layout.comment.end());
    return zip;
}

inline Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Deterministic bytes that deflate cannot shrink.
inline Bytes noise(size_t n, uint32_t seed = 12345)
{
    Bytes b(n);
    for (auto &x : b) {
        // The multiplication wraps at 32 bits, so a seed gives the same bytes on each run. Bits 16
        // to 23 are used because the lowest bits of such a generator repeat quickly. Seed 7
        // becomes 3429651764, whose byte there is 0x6c.
        seed = seed * 1103515245 + 12345;
        x = uint8_t(seed >> 16);
    }
    return b;
}

inline bool write_file(const std::string &path, const Bytes &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty vector skips fwrite, as its data pointer may be null, and still leaves an empty
    // file.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // result also catches errors in flushing buffered data.
    return std::fclose(f) == 0 && ok;
}

// A fresh folder under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        // A writable array, because mkdtemp replaces the X characters in place. If it fails, path_
        // stays empty and the destructor removes nothing.
        char name[] = "/tmp/kizo_files_XXXXXX";
        if (mkdtemp(name))
            path_ = name;
    }
    ~TempDir()
    {
        // Selects the overload that reports errors through ec instead of throwing from a
        // destructor.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    // A copy would have the same folder removed by whichever object is destroyed first.
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace zipfix
