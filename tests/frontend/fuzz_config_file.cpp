// Fuzz target for kizo.cfg: every input is the configuration file of a run.
// The configuration library parses it, the option readers take every option
// from it, with the float limits and conversions, and the library writes it
// back, its lines then matched with the file's own. A hang shows as
// libFuzzer's timeout.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/fileio.h"
#include "base/options.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "frontend/config_file.h"
#include "support/fuzz_file.h"

namespace {
BoardSpec vector_board = [] {
    BoardSpec b{};
    b.video_attributes = VIDEO_TYPE_VECTOR;
    return b;
}();
GameDriver game = [] {
    GameDriver g{};
    g.name = "fz";
    g.description = "fz";
    g.drv = &vector_board;
    return g;
}();
int inputs;
}  // namespace

const GameDriver *const drivers[] = {&game, nullptr};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int started = config_system_start(0);
    if (started != 0)
        return 0;
    // Two names in turn, so that each input is a newly selected file.
    static const std::string names[2] = {fuzzfile::path("cfg/kizo_a.cfg"), fuzzfile::path("cfg/kizo_b.cfg")};
    const std::string &name = names[inputs++ % 2];
    if (!fuzzfile::put(name, data, size))
        return 0;
    config_select_file(name.c_str());
    char program[] = "kizo";
    char *argv[] = {program, nullptr};
    ignore_config = 0;
    run_options = RunOptions{};
    read_options(1, argv, 0, "");
    if (run_options.language_file)
        osd_fclose(run_options.language_file);
    run_options.language_file = nullptr;
    config_flush();
    return 0;
}
