// A test program that the build assembled or cross-compiled: its raw image
// (<name>.bin) and its symbol list (<name>.sym, as nm prints it), read once
// per program and shared by the CPU harnesses.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct ProgramImage {
    std::vector<uint8_t> image;  // empty when the program was not built
    std::map<std::string, uint32_t> symbols;
};

inline ProgramImage read_program_image(const std::string &base)
{
    ProgramImage p;
    if (FILE *f = std::fopen((base + ".bin").c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            p.image.insert(p.image.end(), buf, buf + n);
        std::fclose(f);
    }
    if (FILE *f = std::fopen((base + ".sym").c_str(), "r")) {
        char line[512], kind[8], sym[400];
        unsigned addr;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "%x %7s %399s", &addr, kind, sym) == 3)
                p.symbols[sym] = addr;
        std::fclose(f);
    }
    return p;
}

// The program of that name in a folder, read on first use.
inline const ProgramImage &program_image(const std::string &dir, const std::string &name)
{
    static std::map<std::string, ProgramImage> cache;
    const std::string base = dir + "/" + name;
    auto it = cache.find(base);
    if (it == cache.end())
        it = cache.emplace(base, read_program_image(base)).first;
    return it->second;
}
