// High scores: the memory ranges that hold a game's table, from "hiscore.dat",
// saved to the game's ".hi" file at the end of a run and written back once
// the game has set its table up after a reset.
#pragma once
#include <vector>

// One range of a game's table: length bytes of CPU cpu from address, whose
// first and last bytes read start_value and end_value once the game has
// initialised its table.
struct HiscoreRange {
    int cpu;
    int address;
    int length;
    int start_value;
    int end_value;

    bool operator==(const HiscoreRange &) const = default;
};

// The database file's name.
extern const char *hiscore_db_filename;

// Reads the game's ranges from the database (none when it is missing or has
// no section for the game, or when a range lies outside its CPU's memory).
void hiscore_init(const char *gamename);
// Clears the loaded flag and plants the complements of the expected bytes.
void hiscore_open();
// Once per frame: loads the saved table as soon as every range shows its
// expected first and last bytes.
void hiscore_update();
// Writes the saved file into the ranges.
void hiscore_load();
// Saves the ranges when the table was loaded (a ".hi" file that was there but
// not loaded is kept as it is), then forgets them.
void hiscore_close();

// The ranges read for the running game, in file order.
const std::vector<HiscoreRange> &hiscore_ranges();
