// The history and information databases: an index of the entries of each
// file, built once on first use, and the text of one game (or of the nearest
// parent that has one) copied out for the game-information screen and the
// machine-readable listing.
#pragma once
#include <cstddef>
#include <vector>

struct FakeFileHandle;
struct GameDriver;

// Fills buffer (size bytes, always terminated) with the history text and then
// the information text of the game, each falling back to the game's parents.
// 0 when some text was found, 1 when neither database had any.
int load_driver_history(const GameDriver *drv, char *buffer, int bufsize);

// ---- the pieces, for tests and benchmarks ----------------------------------------------
// One entry of a database index: where the key line names the game.
struct DataIndexEntry {
    long offset;
    const GameDriver *driver;
};

// The most entries an index keeps.
inline constexpr int DATAFILE_MAX_ENTRIES = 2999;

// Reads the whole open database and fills index with every game of the list
// that a key line names; returns the entry count.
int datafile_build_index(FakeFileHandle *file, std::vector<DataIndexEntry> &index);

// Appends the text under tag (for instance "$bio") of the game's entry to
// buffer, which holds a terminated text of size bytes at most. 0 when the
// text was found, 1 when the game has no entry or its entry no such text.
int datafile_load_text(FakeFileHandle *file, const std::vector<DataIndexEntry> &index,
                       const GameDriver *drv, const char *tag, char *buffer, int bufsize);
