// The generic video RAMs, their dirty flags and off-screen bitmap, and the
// sprite-buffer copies.
#include "video/generic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/errorlog.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/lifecycle.h"
#include "core/state.h"
#include "graphics/drawgfx.h"

// Keeps byte-wide video and colour RAM with one shared set of redraw flags, and copies sprite RAM
// into separate buffers on request. Start allocates the flags and the bitmap from sizes that must
// be set beforehand, and stop releases both. Writes through the video and colour handlers raise a
// flag when a byte changes; nothing here lowers one, so the drawing code has to. The handlers
// check no bounds or pointers.
uint8_t *videoram;
int32_t videoram_size;
uint8_t *colorram;
uint8_t *spriteram;
uint16_t *spriteram16;
uint32_t *spriteram32;
uint8_t *spriteram_2;
uint16_t *spriteram16_2;
uint32_t *spriteram32_2;
uint8_t *videoram_dirty;
osd_bitmap *generic_bitmap;

namespace {

// After a state load the whole screen is redrawn.
void generic_postload()
{
    // The flags are null before start and after stop, and the fill is skipped then.
    if (videoram_dirty)
        std::memset(videoram_dirty, 1, size_t(videoram_size));
}

// Both RAMs index the same flags, so offset must stay below videoram_size for colour RAM too, and
// start must have run.
void mark_and_store(uint8_t *ram, offs_t offset, data8_t data)
{
    if (ram[offset] != data) {
        videoram_dirty[offset] = 1;
        ram[offset] = data;
    }
}

// A copy of `length` bytes into a sprite buffer; nothing when either is missing.
void copy_into(uint8_t *buffer, const void *source, int length)
{
    // The length test also keeps a negative int from becoming a huge size_t.
    if (buffer && source && length > 0)
        std::memcpy(buffer, source, size_t(length));
}

}  // namespace

// ---- video slots ------------------------------------------------------------------

int32_t generic_vh_start()
{
    // Cleared first, so an early failure leaves no stale pointer behind.
    videoram_dirty = nullptr;
    generic_bitmap = nullptr;
    if (videoram_size == 0) {
        errorlog_write("Error: generic_vh_start() called but videoram_size not initialized\n");
        return 1;
    }
    videoram_dirty = static_cast<uint8_t *>(std::malloc(size_t(videoram_size)));
    if (!videoram_dirty)
        return 1;
    // Every flag starts raised, so the first update draws the whole screen.
    std::memset(videoram_dirty, 1, size_t(videoram_size));
    generic_bitmap = bitmap_alloc(Machine->drv->screen_width, Machine->drv->screen_height);
    if (!generic_bitmap) {
        // A failed start keeps nothing allocated.
        std::free(videoram_dirty);
        videoram_dirty = nullptr;
        return 1;
    }
    state_save_register_func_postload(generic_postload);
    return 0;
}

void generic_vh_stop()
{
    std::free(videoram_dirty);
    videoram_dirty = nullptr;
    generic_bitmapped_vh_stop();
}

int32_t generic_bitmapped_vh_start()
{
    generic_bitmap = bitmap_alloc(Machine->drv->screen_width, Machine->drv->screen_height);
    return generic_bitmap ? 0 : 1;
}

void generic_bitmapped_vh_stop()
{
    bitmap_free(generic_bitmap);
    generic_bitmap = nullptr;
}

// Without full_refresh the target is left untouched, so changes to generic_bitmap alone don't
// reach it.
void generic_bitmapped_vh_update(osd_bitmap *bitmap, int32_t full_refresh)
{
    if (full_refresh)
        copybitmap(bitmap, generic_bitmap, 0, 0, 0, 0, &Machine->visible_area, TRANS_NONE, 0);
}

// ---- handlers ---------------------------------------------------------------------

data8_t videoram_r(offs_t offset) { return videoram[offset]; }
data8_t colorram_r(offs_t offset) { return colorram[offset]; }
void videoram_w(offs_t offset, data8_t data) { mark_and_store(videoram, offset, data); }
void colorram_w(offs_t offset, data8_t data) { mark_and_store(colorram, offset, data); }
data8_t spriteram_r(offs_t offset) { return spriteram[offset]; }
void spriteram_w(offs_t offset, data8_t data) { spriteram[offset] = data; }
data8_t spriteram_2_r(offs_t offset) { return spriteram_2[offset]; }
void spriteram_2_w(offs_t offset, data8_t data) { spriteram_2[offset] = data; }
data16_t spriteram16_r(offs_t offset) { return spriteram16[offset]; }

void spriteram16_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    // Set bits in mem_mask keep the old value: 0x1234 written over 0xabcd with mask 0xff00 gives
    // 0xab34.
    spriteram16[offset] = data16_t((spriteram16[offset] & mem_mask) | (data & ~mem_mask));
}

// ---- sprite-buffer copies ----------------------------------------------------------------

void buffer_spriteram_w(offs_t, data8_t) { copy_into(buffered_spriteram, spriteram, spriteram_size); }
void buffer_spriteram16_w(offs_t, data16_t, data16_t)
{
    // spriteram_size counts bytes here, not 16-bit words, because it goes straight to memcpy.
    copy_into(buffered_spriteram, spriteram16, spriteram_size);
}
void buffer_spriteram32_w(offs_t, uint32_t, uint32_t)
{
    copy_into(buffered_spriteram, spriteram32, spriteram_size);
}
void buffer_spriteram_2_w(offs_t, data8_t) { copy_into(buffered_spriteram_2, spriteram_2, spriteram_2_size); }
void buffer_spriteram16_2_w(offs_t, data16_t, data16_t)
{
    copy_into(buffered_spriteram_2, spriteram16_2, spriteram_2_size);
}
void buffer_spriteram32_2_w(offs_t, uint32_t, uint32_t)
{
    copy_into(buffered_spriteram_2, spriteram32_2, spriteram_2_size);
}
// A length beyond the buffer copies only what the buffer holds.
void buffer_spriteram(const uint8_t *source, int length)
{
    // A shorter length leaves the buffer's tail as it was: 0x100 bytes into a 0x800-byte buffer
    // change only the first 0x100. A zero or negative length copies nothing.
    copy_into(buffered_spriteram, source, std::min(length, spriteram_size));
}
void buffer_spriteram_2(const uint8_t *source, int length)
{
    copy_into(buffered_spriteram_2, source, std::min(length, spriteram_2_size));
}
