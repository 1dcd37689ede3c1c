// The kit's file steps shared by its set writers: a program file read whole,
// and a file's CRC-32 written as a line of the generated header.
#pragma once
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/zip_builder.h"
#include "kit/rom_layout.h"

namespace romkit {

inline Bytes read_file(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "inline constexpr uint32_t CRC_<NAME> = 0x...;", the name in capitals
// with its dots and dashes as underscores.
inline void write_crc_line(FILE *header, const char *name, const Bytes &data)
{
    std::string macro = std::string("CRC_") + name;
    for (char &c : macro)
        c = c == '.' || c == '-' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
    std::fprintf(header, "inline constexpr uint32_t %s = 0x%08x;\n", macro.c_str(), zipfix::crc_of(data));
}

}  // namespace romkit
