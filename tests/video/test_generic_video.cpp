// The generic video pieces: dirty flags of the video and colour RAMs, the
// redraw after a state load, the masked sprite write, the off-screen bitmap
// and the sprite-buffer copies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/common.h"
#include "core/driver.h"
#include "core/lifecycle.h"
#include "core/state.h"
#include "osd/osdepend.h"
#include "support/capture.h"
#include "support/state_memfile.h"
#include "video/generic.h"

namespace {

// Checks the shared video helpers by aiming the global RAM pointers and the Machine fields at
// buffers the fixture owns, then calling the functions directly and reading back RAM, flags and
// pixels. SetUp describes a 64 by 32 board over two 0x400-byte RAMs, but allocates no bitmap or
// dirty flags, so a test that needs them calls a start function first. TearDown stops the video,
// clears the video and colour RAM pointers and restores Machine. Sprite pointers are outside its
// reach, so tests that set them reset them.
class GenericVideo : public ::testing::Test {
protected:
    // Copied at construction, before SetUp changes any field, so TearDown can put the whole struct
    // back.
    MachineState saved = *Machine;
    BoardSpec board{};
    GameDriver game{};
    std::vector<uint8_t> video = std::vector<uint8_t>(0x400), color = std::vector<uint8_t>(0x400);

    void SetUp() override
    {
        state_save_reset();
        board.screen_width = 64;
        board.screen_height = 32;
        game.name = "generic";
        game.drv = &board;
        Machine->drv = &board;
        Machine->gamedrv = &game;
        Machine->scrbitmap = nullptr;
        Machine->orientation = 0;
        videoram = video.data();
        colorram = color.data();
        videoram_size = int32_t(video.size());
    }
    void TearDown() override
    {
        // Also runs after a refused start or a test that has already stopped its bitmap, so it has
        // to cope with nothing allocated.
        generic_vh_stop();
        state_save_reset();
        videoram = colorram = nullptr;
        videoram_size = 0;
        *Machine = saved;
    }
    // Adds the flag values up, which equals the number of dirty bytes only while each flag is 0 or
    // 1.
    static int dirty_count()
    {
        int n = 0;
        for (int32_t i = 0; i < videoram_size; i++)
            n += videoram_dirty[i];
        return n;
    }
};

TEST_F(GenericVideo, StartMarksEverythingDirtyAndWritesMarkOnlyChanges)
{
    ASSERT_EQ(generic_vh_start(), 0);
    ASSERT_NE(generic_bitmap, nullptr);
    EXPECT_EQ(generic_bitmap->width, 64);
    EXPECT_EQ(generic_bitmap->height, 32);
    EXPECT_EQ(dirty_count(), videoram_size);

    std::memset(videoram_dirty, 0, size_t(videoram_size));
    // Stored directly, not through videoram_w, so the byte changes while its flag stays clear.
    video[5] = 0x42;
    const struct { void (*write)(offs_t, data8_t); offs_t offset; data8_t value; bool marks; } writes[] = {
        {videoram_w, 5, 0x42, false},   // the value it holds
        {videoram_w, 6, 0x00, false},
        {videoram_w, 7, 0x99, true},
        {colorram_w, 8, 0x00, false},
        {colorram_w, 9, 0x11, true},    // colour RAM marks the same flags
    };
    for (const auto &w : writes) {
        w.write(w.offset, w.value);
        EXPECT_EQ(videoram_dirty[w.offset], w.marks) << w.offset;
    }
    // Only offsets 7 and 9 changed, so a total of 2 shows that no write marked a neighbour.
    EXPECT_EQ(dirty_count(), 2);
    EXPECT_EQ(videoram_r(7), 0x99);
    EXPECT_EQ(colorram_r(9), 0x11);

    // After a state load the whole screen is redrawn.
    state_save_register_uint8("generic_test", 0, "video", video.data(), int(video.size()));
    MemStateFile file;
    file.save();
    // Cleared after the save, so a full count can only come from the load.
    std::memset(videoram_dirty, 0, size_t(videoram_size));
    ASSERT_EQ(file.load(), 0);
    EXPECT_EQ(dirty_count(), videoram_size);
}

TEST_F(GenericVideo, StartNeedsTheVideoRamSize)
{
    videoram_size = 0;
    ErrorLogCapture log;
    EXPECT_EQ(generic_vh_start(), 1);
    EXPECT_EQ(log.text(), "Error: generic_vh_start() called but videoram_size not initialized\n");
    EXPECT_EQ(videoram_dirty, nullptr);
    EXPECT_EQ(generic_bitmap, nullptr);
}

TEST_F(GenericVideo, SpriteWordWritesKeepTheMaskedBits)
{
    uint16_t words[4] = {0x1234, 0x1234, 0x1234, 0x1234};
    spriteram16 = words;
    const struct { data16_t mask; data16_t expected; } cases[] = {
        {0xff00, 0x12cd}, {0x00ff, 0xab34}, {0x0000, 0xabcd}, {0xffff, 0x1234},
    };
    for (int i = 0; i < 4; i++) {
        // Set mask bits keep the old word: 0xff00 keeps 0x12 of 0x1234 and takes 0xcd from 0xabcd,
        // giving 0x12cd.
        spriteram16_w(offs_t(i), 0xabcd, cases[i].mask);
        EXPECT_EQ(spriteram16_r(offs_t(i)), cases[i].expected) << std::hex << cases[i].mask;
    }
    spriteram16 = nullptr;
}

TEST_F(GenericVideo, BitmappedUpdateCopiesOnlyOnAFullRefresh)
{
    ASSERT_EQ(generic_bitmapped_vh_start(), 0);
    osd_bitmap *screen = osd_alloc_bitmap(64, 32, 16);
    ASSERT_NE(screen, nullptr);
    generic_bitmap->row<uint16_t>(3)[4] = 0x1234;
    generic_bitmap->row<uint16_t>(20)[40] = 0x5678;   // outside the visible area
    // Columns 0-31 and rows 0-15: the pixel at column 4, row 3 is inside, the one at column 40,
    // row 20 is not.
    Machine->visible_area = {0, 31, 0, 15};
    generic_bitmapped_vh_update(screen, 0);
    EXPECT_EQ(screen->row<uint16_t>(3)[4], 0);
    generic_bitmapped_vh_update(screen, 1);
    EXPECT_EQ(screen->row<uint16_t>(3)[4], 0x1234);
    EXPECT_EQ(screen->row<uint16_t>(20)[40], 0);
    osd_free_bitmap(screen);
    generic_bitmapped_vh_stop();
    EXPECT_EQ(generic_bitmap, nullptr);
}

TEST_F(GenericVideo, SpriteBufferCopiesTakeTheirSizes)
{
    uint8_t ram1[8] = {1, 2, 3, 4, 5, 6, 7, 8}, ram2[4] = {9, 10, 11, 12};
    uint8_t buffer1[8] = {}, buffer2[4] = {};
    spriteram = ram1;
    spriteram_2 = ram2;
    // Smaller than the 8-byte arrays, so bytes 6 and 7 reveal a copy that runs too far.
    spriteram_size = 6;
    spriteram_2_size = 4;
    buffered_spriteram = buffer1;
    buffered_spriteram_2 = buffer2;
    buffer_spriteram_w(0, 0);
    buffer_spriteram_2_w(0, 0);
    EXPECT_EQ(0, std::memcmp(buffer1, ram1, 6));
    EXPECT_EQ(buffer1[6], 0) << "only spriteram_size bytes";
    EXPECT_EQ(0, std::memcmp(buffer2, ram2, 4));

    const uint8_t other[16] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
    // Replaces bytes 0-2 from the caller's data; byte 3 keeps the 4 copied earlier.
    buffer_spriteram(other, 3);
    EXPECT_EQ(buffer1[2], 22);
    EXPECT_EQ(buffer1[3], 4);
    // A length beyond the buffer copies what the buffer holds.
    std::memset(buffer1, 0, sizeof buffer1);
    // The 16 is cut to spriteram_size, 6, so byte 5 gets 25 and byte 6 stays 0.
    buffer_spriteram(other, 16);
    EXPECT_EQ(buffer1[5], 25);
    EXPECT_EQ(buffer1[6], 0);

    // The arrays are locals, so the globals must not outlive this test.
    spriteram = spriteram_2 = nullptr;
    buffered_spriteram = buffered_spriteram_2 = nullptr;
    spriteram_size = spriteram_2_size = 0;
}

}  // namespace
