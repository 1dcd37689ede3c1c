// The game list of the window test build of the program on the PC platform:
// the CPS1 demo, writing the count of its emulated frames to "frames.txt"
// at the end of each, and a clone of it flagged not working.
#include <cstdio>

#include "core/driver.h"
#include "drivers/cps1.h"
#include "kit/cps1_demo_games.h"

namespace {

int emulated_frames;

void count_frame()
{
    if (machine_driver_cps1.vh_eof_callback)
        machine_driver_cps1.vh_eof_callback();
    emulated_frames++;
    // Written aside and renamed over the count: the test reading it while the
    // game runs never finds it empty.
    if (std::FILE *f = std::fopen("frames.txt.new", "w")) {
        std::fprintf(f, "%d\n", emulated_frames);
        if (std::fclose(f) == 0)
            std::rename("frames.txt.new", "frames.txt");
    }
}

BoardSpec counted_board()
{
    BoardSpec b = machine_driver_cps1;
    b.vh_eof_callback = count_frame;
    return b;
}
const BoardSpec board_counted = counted_board();

GameDriver window_game(const char *name, const char *description, const GameDriver *parent, uint32_t flags)
{
    GameDriver g = driver_cps1demo;
    g.name = name;
    g.description = description;
    if (parent)
        g.clone_of = parent;
    g.drv = &board_counted;
    g.flags = flags;
    return g;
}
const GameDriver driver_windemo = window_game("cps1demo", "CPS1 Demo (folder set)", nullptr, ROT0);
// Its ROM set is the parent's folder.
const GameDriver driver_winbroken =
    window_game("cps1demx", "CPS1 Demo Flagged Not Working", &driver_windemo, ROT0 | GAMEFLAG_NOT_WORKING);

}  // namespace

const GameDriver *const drivers[] = {&driver_windemo, &driver_winbroken, nullptr};
const GameDriver *const game_records[] = {&driver_windemo, &driver_winbroken, nullptr};
