// Machine services shared by boards, sound and front end: WAV sample sets,
// snapshot names and copies, coin counters, the visible area and bitmaps
// allocated in game coordinates.
#include "core/common.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/options.h"
#include "core/driver.h"
#include "core/lifecycle.h"
#include "core/png_bitmap.h"
#include "osd/osdepend.h"

// Number for the next numbered snapshot name. snapshot_pick_name advances it and nothing here
// resets it, so later searches don't retry numbers already passed.
int snapshot_counter;

// Per-counter state, indexed by the num that boards pass to coin_counter_w and coin_lockout_w: the
// running count, the last signal level for edge detection, and the lockout level as last written.
uint32_t coin_count[COIN_COUNTERS];
uint32_t coin_last_signal[COIN_COUNTERS];
uint32_t coin_locked_out[COIN_COUNTERS];

// Flip state of each axis, held as 0 or -1 (all bits set), so that masking with any single bit
// gives that bit when flipped.
int flip_screen_x;
int flip_screen_y;
// Hook that passes the flip on to the tilemaps: bit 0 is X, bit 1 is Y. It may be null, and
// flip_screen_apply tests for that.
void (*flip_screen_tilemaps)(int attributes);

namespace {

// ---- WAV reading --------------------------------------------------------------------

// Reads exactly n bytes, little-endian; false when the file ends first.
bool read_le(FakeFileHandle *f, int n, uint32_t &value)
{
    uint8_t b[4];
    // The size test comes first because b holds only four bytes.
    if (n > 4 || osd_fread(f, b, n) != n)
        return false;
    value = 0;
    // Starts at the last byte, the most significant one: 44 AC 00 00 becomes 0x0000AC44, which is
    // 44100.
    for (int i = n - 1; i >= 0; i--)
        value = (value << 8) | b[i];
    return true;
}

bool read_tag(FakeFileHandle *f, char tag[4]) { return osd_fread(f, tag, 4) == 4; }

bool skip(FakeFileHandle *f, uint32_t bytes)
{
    // The seek takes an int, so a larger length would turn negative and move backwards.
    if (bytes > uint32_t(INT32_MAX))
        return false;
    return osd_fseek(f, int(bytes), 1) == 0;
}

// Steps over chunks until the one with the wanted tag; its length comes back.
// The count of bytes stepped over bounds the search by the RIFF length.
bool find_chunk(FakeFileHandle *f, const char *wanted, uint64_t &count, uint32_t riff_length, uint32_t &length)
{
    // On success the file stands at the first byte of the chunk's body. A run of zero-length
    // chunks adds nothing to count, but the loop still ends when a header can't be read.
    for (;;) {
        char tag[4];
        if (!read_tag(f, tag) || !read_le(f, 4, length))
            return false;
        if (std::memcmp(tag, wanted, 4) == 0)
            return true;
        if (!skip(f, length))
            return false;
        count += length;
        if (count >= riff_length)
            return false;
    }
}

}  // namespace

// Accepts only mono, uncompressed (format 1) WAV data of 8 or 16 bits; anything else gives null.
// The caller keeps the file handle and must close it, and owns the returned sample.
WaveSample *read_wav_sample(FakeFileHandle *f)
{
    if (!f)
        return nullptr;
    char tag[4];
    uint32_t riff_length;
    if (!read_tag(f, tag) || std::memcmp(tag, "RIFF", 4) != 0)
        return nullptr;
    if (!read_le(f, 4, riff_length) || !read_tag(f, tag) || std::memcmp(tag, "WAVE", 4) != 0)
        return nullptr;
    // The bytes read so far: two four-byte tags and the four-byte length.
    uint64_t count = 12;

    uint32_t length;
    if (!find_chunk(f, "fmt ", count, riff_length, length) || length < 16)
        return nullptr;
    uint32_t format, channels, rate, ignored, bits;
    if (!read_le(f, 2, format) || format != 1)
        return nullptr;
    if (!read_le(f, 2, channels) || channels != 1)
        return nullptr;
    if (!read_le(f, 4, rate) || !read_le(f, 4, ignored) || !read_le(f, 2, ignored))
        return nullptr;
    if (!read_le(f, 2, bits) || (bits != 8 && bits != 16))
        return nullptr;
    // The fields read above take 16 bytes. A longer format chunk has its rest skipped, 2 bytes for
    // a length of 18; shorter ones were refused earlier, so the subtraction can't wrap.
    if (!skip(f, length - 16))
        return nullptr;

    if (!find_chunk(f, "data", count, riff_length, length))
        return nullptr;
    // A length the file cannot hold is a broken header, not a reason to
    // allocate it.
    if (length > uint32_t(INT32_MAX - 16) || int64_t(length) > int64_t(osd_fsize(f)))
        return nullptr;

    WaveSample *sample = new (std::nothrow) WaveSample{};
    if (!sample)
        return nullptr;
    try {
        // Sixteen zero bytes follow the sound data. sample->length leaves them out and counts
        // bytes, not samples, even for 16-bit data. The length check above keeps this sum within
        // an int.
        sample->data.assign(size_t(length) + 16, 0);
    } catch (const std::bad_alloc &) {
        delete sample;
        return nullptr;
    }
    sample->length = int32_t(length);
    sample->smpfreq = int32_t(rate);
    sample->resolution = int32_t(bits);
    if (osd_fread(f, sample->data.data(), int(length)) != int(length)) {
        delete sample;
        return nullptr;
    }
    // WAV bytes are unsigned; the mixer plays signed ones.
    if (bits == 8)
        for (uint32_t i = 0; i < length; i++)
            sample->data[i] = int8_t(uint8_t(sample->data[i]) ^ 0x80);
    return sample;
}

// Loads the samples named in a null-terminated list, looking under basename first. A first entry
// starting with '*' is not a sample: the rest of it names a second set to search. Returns null
// when samples are switched off or the list is empty; the result is released with freesamples.
WaveSampleList *readsamples(const char **names, const char *basename)
{
    if (!run_options.use_samples || !names || !names[0])
        return nullptr;
    const char *shared = nullptr;
    int first = 0;
    if (names[0][0] == '*') {
        shared = names[0] + 1;
        first = 1;
    }
    int total = 0;
    while (names[first + total])
        total++;
    if (total == 0)
        return nullptr;

    WaveSampleList *list = new (std::nothrow) WaveSampleList{};
    if (!list)
        return nullptr;
    try {
        list->sample.resize(size_t(total));
    } catch (const std::bad_alloc &) {
        delete list;
        return nullptr;
    }
    list->total = total;
    // Slot i always belongs to names[first + i]. An empty name, a missing file or an unreadable
    // one leaves its slot null instead of moving later samples down, so sample numbers stay valid.
    for (int i = 0; i < total; i++) {
        const char *name = names[first + i];
        if (!name[0])
            continue;
        FakeFileHandle *f = osd_fopen(basename, name, OSD_FILETYPE_SAMPLE, 0);
        // The shared set is tried only when the first open fails; a file that opens but doesn't
        // parse is not looked up again.
        if (!f && shared)
            f = osd_fopen(shared, name, OSD_FILETYPE_SAMPLE, 0);
        if (f) {
            list->sample[size_t(i)].reset(read_wav_sample(f));
            osd_fclose(f);
        }
    }
    return list;
}

void freesamples(WaveSampleList *samples) { delete samples; }

// ---- snapshots --------------------------------------------------------------------

std::string snapshot_pick_name(const char *gamename)
{
    char name[32];
    // The first choice is the game name cut to eight characters. Once that is taken, names are
    // four characters plus the counter: "somegame" is followed by "some0000", then "some0001".
    std::snprintf(name, sizeof name, "%.8s", gamename ? gamename : "");
    while (osd_faccess(name, OSD_FILETYPE_SCREENSHOT)) {
        std::snprintf(name, sizeof name, "%.4s%04d", gamename ? gamename : "", snapshot_counter);
        snapshot_counter++;
    }
    return name;
}

// Copies the visible part of the screen into a new bitmap that the caller must free, doubling
// pixels on one axis for boards with non-square pixels. Null means no bitmap, an empty area or a
// failed allocation.
osd_bitmap *snapshot_copy_visible(const osd_bitmap *bitmap)
{
    if (!bitmap)
        return nullptr;
    const uint32_t attributes = Machine->drv ? Machine->drv->video_attributes : 0;
    const rectangle &area = Machine->visible_area;
    int width = area.max_x - area.min_x + 1;
    int height = area.max_y - area.min_y + 1;
    int xfactor = (attributes & VIDEO_PIXEL_ASPECT_RATIO_2_1) ? 2 : 1;
    int yfactor = (attributes & VIDEO_PIXEL_ASPECT_RATIO_1_2) ? 2 : 1;
    // The visible area is in game coordinates but the screen bitmap is already rotated, so the
    // size and the stretch factors change axes together.
    if (Machine->orientation & ORIENTATION_SWAP_XY) {
        std::swap(width, height);
        std::swap(xfactor, yfactor);
    }
    if (width <= 0 || height <= 0)
        return nullptr;
    osd_bitmap *copy = osd_alloc_bitmap(width * xfactor, height * yfactor, bitmap->depth);
    if (!copy)
        return nullptr;

    const int depth = bitmap->depth;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 32) {
        errorlog_write("Unknown color depth\n");
        return copy;
    }
    const rectangle &abs = Machine->absolute_visible_area;
    for (int y = 0; y < copy->height; y++) {
        // Dividing by the factor repeats source pixels: with a factor of 2, rows 4 and 5 of the
        // copy both read the second row after abs.min_y. Positions outside the source are skipped.
        const int sy = abs.min_y + y / yfactor;
        if (sy < 0 || sy >= bitmap->height)
            continue;
        for (int x = 0; x < copy->width; x++) {
            const int sx = abs.min_x + x / xfactor;
            if (sx < 0 || sx >= bitmap->width)
                continue;
            if (depth == 8)
                copy->row<uint8_t>(y)[x] = bitmap->row<uint8_t>(sy)[sx];
            else if (depth == 32)
                copy->row<uint32_t>(y)[x] = bitmap->row<uint32_t>(sy)[sx];
            else
                copy->row<uint16_t>(y)[x] = bitmap->row<uint16_t>(sy)[sx];
        }
    }
    return copy;
}

int save_screen_snapshot_as(FakeFileHandle *fp, const osd_bitmap *bitmap)
{
    // A vector board's visible area is the whole bitmap (see set_visible_area), so it is written
    // directly without a copy.
    if (Machine->drv && (Machine->drv->video_attributes & VIDEO_TYPE_VECTOR))
        return png_write_bitmap(fp, bitmap);
    osd_bitmap *copy = snapshot_copy_visible(bitmap);
    if (!copy)
        return 0;
    const int ok = png_write_bitmap(fp, copy);
    osd_free_bitmap(copy);
    return ok;
}

int save_screen_snapshot(const osd_bitmap *bitmap)
{
    const char *game = Machine->gamedrv ? Machine->gamedrv->name : "";
    const std::string name = snapshot_pick_name(game);
    FakeFileHandle *fp = osd_fopen(game, name.c_str(), OSD_FILETYPE_SCREENSHOT, 1);
    if (!fp) {
        errorlog_write("Unable to create snapshot %s.png\n", name.c_str());
        return 0;
    }
    int ok = save_screen_snapshot_as(fp, bitmap);
    // What the stream still buffers can fail too, and the close does not say.
    if (fp->type == PLAIN_FILE && fp->file && std::fflush(fp->file) != 0)
        ok = 0;
    // The file is closed before a failed one is removed, since some systems refuse to delete an
    // open file.
    osd_fclose(fp);
    // A half-written picture would take the name and look like a snapshot.
    if (!ok) {
        osd_fremove(name.c_str(), OSD_FILETYPE_SCREENSHOT);
        errorlog_write("Unable to write snapshot %s.png\n", name.c_str());
    }
    return ok;
}

// ---- coins --------------------------------------------------------------------------

void coin_counter_w(int num, int on)
{
    if (num < 0 || num >= COIN_COUNTERS)
        return;
    // Counts only the change from zero to nonzero, so a signal held on counts once: the writes 1,
    // 1, 0, 1 add two coins.
    if (on && coin_last_signal[num] == 0)
        coin_count[num]++;
    coin_last_signal[num] = uint32_t(on);
}

void coin_lockout_w(int num, int on)
{
    if (num < 0 || num >= COIN_COUNTERS)
        return;
    coin_locked_out[num] = uint32_t(on);
}

void coin_lockout_global_w(int on)
{
    for (int i = 0; i < COIN_COUNTERS; i++)
        coin_lockout_w(i, on);
}

// ---- flip screen ----------------------------------------------------------------------

void set_vh_global_attribute(int *attribute, int value)
{
    // Writing the same value again costs no redraw, so boards may call this on every register
    // write.
    if (*attribute != value) {
        schedule_full_refresh();
        *attribute = value;
    }
}

namespace {

// Flips the tilemaps and mirrors the board's default visible area on each
// flipped axis of the board's screen.
void flip_screen_apply()
{
    // The -1 values reduce to single bits here: both axes flipped gives 1 | 2 = 3.
    if (flip_screen_tilemaps)
        flip_screen_tilemaps((flip_screen_x & 1) | (flip_screen_y & 2));
    const BoardSpec *drv = Machine->drv;
    if (!drv)
        return;
    // Mirroring starts from the board's default area, not the current one, so repeated flips can't
    // build up. On a 384-pixel-wide screen showing 0 to 319, an X flip gives 64 to 383.
    rectangle a = drv->default_visible_area;
    const rectangle &d = drv->default_visible_area;
    if (flip_screen_x) {
        a.min_x = drv->screen_width - d.max_x - 1;
        a.max_x = drv->screen_width - d.min_x - 1;
    }
    if (flip_screen_y) {
        a.min_y = drv->screen_height - d.max_y - 1;
        a.max_y = drv->screen_height - d.min_y - 1;
    }
    set_visible_area(a.min_x, a.max_x, a.min_y, a.max_y);
}

void flip_screen_axis_set(int &flip, int on)
{
    // Any nonzero value becomes -1, so writing 1 and then 2 is not seen as a change.
    const int value = on ? -1 : 0;
    if (value == flip)
        return;
    // The new state must be stored before flip_screen_apply, which reads both globals.
    set_vh_global_attribute(&flip, value);
    flip_screen_apply();
}

}  // namespace

void flip_screen_x_set(int on) { flip_screen_axis_set(flip_screen_x, on); }
void flip_screen_y_set(int on) { flip_screen_axis_set(flip_screen_y, on); }

void flip_screen_set(int on)
{
    flip_screen_x_set(on);
    flip_screen_y_set(on);
}

// ---- screen geometry ------------------------------------------------------------------

void set_visible_area(int min_x, int max_x, int min_y, int max_y)
{
    // Two versions of the area are kept: visible_area in game coordinates, and
    // absolute_visible_area in those of the rotated screen bitmap. Ranges include both ends.
    Machine->visible_area = {min_x, max_x, min_y, max_y};
    const osd_bitmap *screen = Machine->scrbitmap;
    const int width = screen ? screen->width : 0;
    const int height = screen ? screen->height : 0;
    const uint32_t attributes = Machine->drv ? Machine->drv->video_attributes : 0;
    rectangle a{min_x, max_x, min_y, max_y};
    if (attributes & VIDEO_TYPE_VECTOR) {
        a = {0, width - 1, 0, height - 1};
    } else {
        // The swap must come before the flips, because width and height are those of the already
        // rotated bitmap. With a width of 320, an X flip turns 16 to 255 into 64 to 303.
        const int orientation = Machine->orientation;
        if (orientation & ORIENTATION_SWAP_XY)
            a = {min_y, max_y, min_x, max_x};
        if (orientation & ORIENTATION_FLIP_X)
            a = {width - a.max_x - 1, width - a.min_x - 1, a.min_y, a.max_y};
        if (orientation & ORIENTATION_FLIP_Y)
            a = {a.min_x, a.max_x, height - a.max_y - 1, height - a.min_y - 1};
    }
    osd_set_visible_area(a.min_x, a.max_x, a.min_y, a.max_y);
    Machine->absolute_visible_area = a;
}

osd_bitmap *bitmap_alloc(int width, int height)
{
    // Matches the screen's depth so pixels can be copied between the two, or uses 16 bits while no
    // screen exists.
    const int depth = Machine->scrbitmap ? Machine->scrbitmap->depth : 16;
    return bitmap_alloc_depth(width, height, depth);
}

osd_bitmap *bitmap_alloc_depth(int width, int height, int depth)
{
    // Callers give the size in game coordinates; on a rotated screen the bitmap is allocated with
    // its sides exchanged.
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(width, height);
    return osd_alloc_bitmap(width, height, depth);
}

void bitmap_free(osd_bitmap *bitmap) { osd_free_bitmap(bitmap); }

// ---- front end ----------------------------------------------------------------------

void show_disclaimer()
{
    // The disclaimer of this build is empty.
    static const char disclaimer[] = "";
    std::fputs(disclaimer, stdout);
}
