// Artwork: pictures loaded from PNG files or built from coloured shapes, and
// the per-frame composition with the game picture. Colours are kept as RGB555
// (RGB888 on a 32-bit screen); on a 16-bit pen screen a block of 32,768 pens
// from the artwork's start pen shows every RGB555 colour.
#include "frontend/artwork.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/options.h"
#include "base/png.h"
#include "core/driver.h"
#include "core/palette.h"
#include "graphics/drawgfx.h"
#include "osd/osdepend.h"

// Turns a picture file or a table of shapes into bitmaps as big as the screen, then combines them
// pixel by pixel with the game picture. Loading runs from open_picture through decode_picture and
// scale_into to set_pens_and_artwork; overlays then need overlay_make_tables, because overlay_draw
// reads pTable and both drawn pictures. The loaded artwork lives in the globals below, and a null
// pointer means that none is loaded. Loading and creating need Machine->scrbitmap to exist, since
// the sizes come from it. Screen depth decides what a pixel is: a pen at 16, a direct colour at 15
// and 32.
artwork_info *artwork_backdrop;
artwork_info *artwork_overlay;
osd_bitmap *artwork_real_scrbitmap;

namespace {

struct Rgb5 {
    int r, g, b;
};

// Bit 15 is masked away, so a marker such as 0xffff splits like white, 0x7fff.
Rgb5 split555(unsigned v) { return {int(v >> 10 & 31), int(v >> 5 & 31), int(v & 31)}; }
// Each component must lie within 0-31; a larger one would spill into its neighbour, so callers
// clamp or scale first.
unsigned join555(int r, int g, int b) { return unsigned(r) << 10 | unsigned(g) << 5 | unsigned(b); }
// Repeats the top three bits at the bottom so that the full range is reached: 31 gives 255 and 16
// gives 132, where a plain shift would stop at 248.
uint8_t widen5(int v) { return uint8_t(v << 3 | v >> 2); }

int screen_depth() { return Machine->color_depth; }
// The depth of the artwork's bitmaps: 32 on a 32-bit screen, else 16-bit units.
int artwork_depth() { return screen_depth() == 32 ? 32 : 16; }

// Picks the pixel width from the bitmap's own depth, not the screen's, because shapes are made at
// 16 bits whatever the screen is. Coordinates are not checked; callers keep them inside the
// bitmap.
unsigned get(const osd_bitmap *b, int x, int y)
{
    return b->depth == 32 ? b->row<uint32_t>(y)[x] : b->row<uint16_t>(y)[x];
}
void put(osd_bitmap *b, int x, int y, unsigned v)
{
    if (b->depth == 32)
        b->row<uint32_t>(y)[x] = v;
    else
        b->row<uint16_t>(y)[x] = uint16_t(v);
}
void fill(osd_bitmap *b, unsigned v)
{
    for (int y = 0; y < b->height; y++)
        for (int x = 0; x < b->width; x++)
            put(b, x, y, v);
}
// Covers only the area both bitmaps share. The value of add turns RGB555 colours into pens, and
// the sum has to fit in 16 bits on such a bitmap, so a start pen may be at most 32,768.
void copy_pixels(osd_bitmap *dest, const osd_bitmap *src, unsigned add = 0)
{
    const int w = std::min(dest->width, src->width), h = std::min(dest->height, src->height);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            put(dest, x, y, get(src, x, y) + add);
}

// Brightness of a colour, 0-255: (R x 222 + G x 707 + B x 71) / 1000, cached
// per colour at 6 bits a component (0xff: not computed yet).
uint8_t brightness(uint8_t r, uint8_t g, uint8_t b)
{
    // The table has 64 x 64 x 64 entries. The first colour to reach an entry sets the value for
    // the others that share its top six bits. White really computes to 255, the same as the empty
    // mark, so it is worked out anew each time with the same result.
    static std::vector<uint8_t> cache(262144, 0xff);
    uint8_t &entry = cache[size_t(r >> 2) << 12 | size_t(g >> 2) << 6 | size_t(b >> 2)];
    if (entry == 0xff)
        entry = uint8_t((r * 222 + g * 707 + b * 71) / 1000);
    return entry;
}

// The screen's size in game coordinates.
bool screen_size(int &width, int &height)
{
    if (!Machine->scrbitmap)
        return false;
    width = Machine->scrbitmap->width;
    height = Machine->scrbitmap->height;
    // The bitmap has the orientation of the physical screen, so a swapped game gets its sides
    // exchanged here. artwork_info_alloc exchanges them back, which is why sizes passed between
    // the two are in game coordinates.
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(width, height);
    return true;
}

bool make_real_scrbitmap()
{
    // Backdrop and overlay share this one bitmap: whichever loads first creates it, and it stays
    // until artwork_kill.
    if (artwork_real_scrbitmap)
        return true;
    if (Machine->scrbitmap)
        artwork_real_scrbitmap =
            osd_alloc_bitmap(Machine->scrbitmap->width, Machine->scrbitmap->height, Machine->scrbitmap->depth);
    if (!artwork_real_scrbitmap) {
        errorlog_write("Not enough memory for artwork!\n");
        return false;
    }
    return true;
}

// The pens of a 16-bit screen and the drawn picture: pen start + RGB555
// shows that colour.
void set_pens_and_artwork(artwork_info *info)
{
    if (screen_depth() == 16) {
        for (int v = 0; v < 32768; v++) {
            const Rgb5 c = split555(unsigned(v));
            palette_set_color(info->start_pen + v, widen5(c.r), widen5(c.g), widen5(c.b));
        }
        // The pens were just set so that start_pen + v shows colour v, hence adding start_pen to
        // each colour gives the pen to draw. orig_artwork keeps the plain colours for later
        // arithmetic.
        copy_pixels(info->artwork, info->orig_artwork, unsigned(info->start_pen));
    } else {
        copy_pixels(info->artwork, info->orig_artwork);
    }
}

// The picture of a PNG file as colours in the artwork's depth, with its alpha
// when the file has one.
struct Picture {
    osd_bitmap *colors = nullptr;
    osd_bitmap *alpha = nullptr;
    ~Picture()
    {
        osd_free_bitmap(colors);
        osd_free_bitmap(alpha);
    }
};

bool decode_picture(PngInfo &png, Picture &pic)
{
    const int w = int(png.width), h = int(png.height);
    const bool palette = png.color_type == 3;
    const bool has_alpha = png.color_type == 6 || (palette && png.num_trans > 0);
    // Palette pictures may pack several pixels in a byte. After expansion each pixel is one byte,
    // which the index computed from png.width below depends on.
    if (palette && (!png_expand_buffer_8bit(&png)))
        return false;
    if (palette)
        png_delete_unused_colors(&png);
    pic.colors = osd_alloc_bitmap(w, h, artwork_depth());
    pic.alpha = has_alpha ? osd_alloc_bitmap(w, h, artwork_depth()) : nullptr;
    if (!pic.colors || (has_alpha && !pic.alpha)) {
        errorlog_write("Unable to allocate memory for artwork\n");
        return false;
    }
    const int samples = png.color_type == 6 ? 4 : 3;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t *rgb;
            unsigned a = 255;
            if (palette) {
                const unsigned index = png.image[size_t(y) * png.width + size_t(x)];
                rgb = &png.palette[index * 3];
                // The transparency table may be shorter than the palette; entries past its end
                // keep the opaque 255 set above.
                if (index < png.num_trans)
                    a = png.trans[index];
            } else {
                rgb = &png.image[size_t(y) * png.rowbytes + size_t(x) * unsigned(samples)];
                if (samples == 4)
                    a = rgb[3];
            }
            // At 16-bit depth the low three bits of each component are dropped, so 255 becomes 31
            // and 7 becomes 0.
            const unsigned color = artwork_depth() == 32 ? unsigned(rgb[0]) << 16 | unsigned(rgb[1]) << 8 | rgb[2]
                                                         : join555(rgb[0] >> 3, rgb[1] >> 3, rgb[2] >> 3);
            put(pic.colors, x, y, color);
            if (pic.alpha)
                put(pic.alpha, x, y, a);
        }
    return true;
}

// Scales source over the whole of dest, nearest pixel, in 16.16 steps.
void scale_into(osd_bitmap *dest, osd_bitmap *src)
{
    const rectangle clip{0, dest->width - 1, 0, dest->height - 1};
    // The step is the source distance per destination pixel: a picture 320 wide on a screen 640
    // wide gives 0x8000, half a pixel. Rounding down keeps the last sample inside the source. The
    // 64-bit product avoids overflow, and dest must not be empty because its sides are divisors.
    const int stepx = int((int64_t(src->width) << 16) / dest->width);
    const int stepy = int((int64_t(src->height) << 16) / dest->height);
    copyrozbitmap(dest, src, 0, 0, stepx, 0, 0, stepy, 0, &clip, TRANS_NONE, 0, 0);
}

// Opens a picture of the game's artwork; ".png" is added unless the name
// ends in it already, in any case.
FakeFileHandle *open_picture(const char *filename)
{
    std::string name = filename;
    // The length test comes first so that the pointer to the last four characters cannot start
    // before the name. "sky" becomes "sky.png", while "SKY.PNG" stays as it is.
    if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".png") != 0)
        name += ".png";
    FakeFileHandle *fp =
        osd_fopen(Machine->gamedrv ? Machine->gamedrv->name : nullptr, name.c_str(), OSD_FILETYPE_ARTWORK, 0);
    if (!fp)
        errorlog_write("Unable to open PNG %s\n", name.c_str());
    return fp;
}

}  // namespace

// ---- allocation ------------------------------------------------------------------------------------

int artwork_info_alloc(int width, int height, artwork_info **info)
{
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(width, height);
    artwork_info *a = new artwork_info{};
    const int depth = artwork_depth();
    a->artwork = osd_alloc_bitmap(width, height, depth);
    a->artwork1 = osd_alloc_bitmap(width, height, depth);
    a->alpha = osd_alloc_bitmap(width, height, depth);
    a->orig_artwork = osd_alloc_bitmap(width, height, depth);
    *info = a;
    if (!a->artwork || !a->artwork1 || !a->alpha || !a->orig_artwork) {
        artwork_free(info);
        return 0;
    }
    // Uses the sides after the swap, so that the table is indexed as y * bitmap width + x, like
    // the bitmaps.
    a->pTable.assign(size_t(width) * size_t(height), 0);
    return 1;
}

// Clears the caller's pointer as well, so a second call does nothing and the drawing code sees
// that no artwork is loaded.
void artwork_free(artwork_info **info)
{
    if (!*info)
        return;
    osd_free_bitmap((*info)->artwork);
    osd_free_bitmap((*info)->artwork1);
    osd_free_bitmap((*info)->alpha);
    osd_free_bitmap((*info)->orig_artwork);
    delete *info;
    *info = nullptr;
}

void artwork_kill()
{
    // This test has to come before the two frees below, which clear the pointers it looks at.
    if (artwork_backdrop || artwork_overlay) {
        osd_free_bitmap(artwork_real_scrbitmap);
        artwork_real_scrbitmap = nullptr;
    }
    artwork_free(&artwork_backdrop);
    artwork_free(&artwork_overlay);
}

// ---- loading ------------------------------------------------------------------------------------------

int artwork_load_picture(const char *filename, int start_pen, int width, int height, artwork_info **info)
{
    *info = nullptr;
    if (!run_options.use_artwork || !filename)
        return 0;
    FakeFileHandle *fp = open_picture(filename);
    if (!fp)
        return 0;
    PngInfo png{};
    const int read = png_read_file(fp, &png);
    osd_fclose(fp);
    if (!read)
        return 0;
    if (png.bit_depth > 8) {
        errorlog_write("Unsupported bit depth %i (8 bit max.)\n", png.bit_depth);
        return 0;
    }
    if (png.interlace_method) {
        errorlog_write("Interlace unsupported\n");
        return 0;
    }
    // Accepts RGB (2), palette (3) and RGB with alpha (6), the three layouts decode_picture can
    // read.
    if (png.color_type != 2 && png.color_type != 3 && png.color_type != 6) {
        errorlog_write("Unsupported color type %i \n", png.color_type);
        return 0;
    }
    Picture pic;
    if (!decode_picture(png, pic))
        return 0;
    if (!artwork_info_alloc(width, height, info)) {
        errorlog_write("Unable to allocate memory for artwork\n");
        return 0;
    }
    artwork_info *a = *info;
    // Must be set before set_pens_and_artwork, which adds it to each pixel. Outside 16 bits it is
    // 0, so the same additions leave direct colours unchanged.
    a->start_pen = screen_depth() == 16 ? start_pen : 0;
    scale_into(a->orig_artwork, pic.colors);
    // A picture without alpha is opaque film.
    if (pic.alpha)
        scale_into(a->alpha, pic.alpha);
    else
        fill(a->alpha, 255);
    set_pens_and_artwork(a);
    return 1;
}

void artwork_load_size(artwork_info **info, const char *filename, int start_pen, int width, int height)
{
    artwork_load_picture(filename, start_pen, width, height, info);
}

void artwork_load(artwork_info **info, const char *filename, int start_pen)
{
    int width, height;
    *info = nullptr;
    if (screen_size(width, height))
        artwork_load_size(info, filename, start_pen, width, height);
}

void backdrop_load(const char *filename, int start_pen)
{
    // The old backdrop goes first because artwork_load sets the pointer to null without freeing
    // what it held.
    artwork_free(&artwork_backdrop);
    artwork_load(&artwork_backdrop, filename, start_pen);
    if (artwork_backdrop && !make_real_scrbitmap())
        artwork_free(&artwork_backdrop);
}

void overlay_load(const char *filename, int start_pen)
{
    artwork_free(&artwork_overlay);
    artwork_load(&artwork_overlay, filename, start_pen);
    if (!artwork_overlay)
        return;
    // Without the composition bitmap the overlay is given up, so a loaded overlay implies that
    // artwork_real_scrbitmap exists.
    if (!make_real_scrbitmap()) {
        artwork_free(&artwork_overlay);
        return;
    }
    overlay_make_tables(artwork_overlay);
}

// Works whether or not the artwork option is on. If the file cannot be opened, the outputs are
// left untouched.
int artwork_png_info(const char *filename, int *width, int *height, int screen[4])
{
    FakeFileHandle *fp = open_picture(filename);
    if (!fp)
        return 0;
    PngInfo png{};
    const int found = png_read_info(fp, &png);
    osd_fclose(fp);
    *width = int(png.width);
    *height = int(png.height);
    for (int i = 0; i < 4; i++)
        screen[i] = png.screen[i];
    return found;
}

// ---- overlays from elements --------------------------------------------------------------------------

osd_bitmap *artwork_create_circle(int radius, uint16_t color, uint16_t background)
{
    // The odd size gives the circle a centre pixel: radius 2 makes a 5 x 5 bitmap centred on (2,
    // 2), and radius 0 a single pixel.
    const int size = 2 * radius + 1;
    osd_bitmap *b = osd_alloc_bitmap(size, size, 16);
    if (!b)
        return nullptr;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const int dx = x - radius, dy = y - radius;
            // Comparing squares avoids a root, and points exactly on the radius belong to the
            // circle. The same test on every call makes a colour circle and an alpha circle of
            // equal radius match pixel for pixel.
            put(b, x, y, dx * dx + dy * dy <= radius * radius ? color : background);
        }
    return b;
}

void overlay_blend(artwork_info *info, const osd_bitmap *shape, const osd_bitmap *shape_alpha, int x, int y)
{
    osd_bitmap *pic = info->orig_artwork;
    for (int sy = 0; sy < shape->height; sy++)
        for (int sx = 0; sx < shape->width; sx++) {
            const int px = x + sx, py = y + sy;
            // Shapes may hang over any edge; the parts outside are skipped.
            if (px < 0 || py < 0 || px >= pic->width || py >= pic->height)
                continue;
            const Rgb5 a = split555(get(pic, px, py)), b = split555(get(shape, sx, sy));
            // Two filters in a row pass what neither absorbs: their absorptions add up.
            int k[3] = {(31 - a.r) + (31 - b.r), (31 - a.g) + (31 - b.g), (31 - a.b) + (31 - b.b)};
            const int largest = std::max({k[0], k[1], k[2]});
            // Scales all three absorptions by the same factor so that the strongest becomes 31 and
            // none underflows. Red over green absorbs (31, 31, 62), scaled to (15, 15, 31), which
            // leaves the dark yellow (16, 16, 0).
            if (largest > 31)
                for (int &c : k)
                    c = c * 31 / largest;
            put(pic, px, py, join555(31 - k[0], 31 - k[1], 31 - k[2]));
            const unsigned alpha = get(info->alpha, px, py) + get(shape_alpha, sx, sy);
            put(info->alpha, px, py, std::min(alpha, 255u));
        }
}

// Draws the elements in table order, so later rows mix with or replace earlier ones. If memory
// runs out or there is no screen, artwork_kill drops everything, a loaded backdrop included.
void overlay_create(const OverlayElement *elements, int start_pen)
{
    artwork_free(&artwork_overlay);
    int width, height;
    if (!screen_size(width, height) || !artwork_info_alloc(width, height, &artwork_overlay) || !make_real_scrbitmap()) {
        artwork_kill();
        return;
    }
    artwork_info *info = artwork_overlay;
    info->start_pen = screen_depth() == 16 ? start_pen : 0;
    // White film with alpha 0 absorbs nothing, so the first shape blended onto it keeps its exact
    // colour and alpha.
    fill(info->orig_artwork, 0x7fff);
    fill(info->alpha, 0);
    for (const OverlayElement *e = elements; e && e->x0 >= 0; e++) {
        const unsigned alpha = e->alpha == OVERLAY_DEFAULT_ALPHA ? 24u : std::min<unsigned>(e->alpha, 255u);
        const uint16_t color = uint16_t(join555(e->red >> 3, e->green >> 3, e->blue >> 3));
        osd_bitmap *shape = nullptr, *shape_alpha = nullptr;
        int x = e->x0, y = e->y0;
        if (e->y1 >= 0) {
            // Both corners belong to the rectangle, hence the + 1: x0 = 10 and x1 = 10 is one
            // pixel wide. Reversed corners give a size of 0 or less and the row is skipped.
            const int w = e->x1 - e->x0 + 1, h = e->y1 - e->y0 + 1;
            if (w <= 0 || h <= 0)
                continue;
            shape = osd_alloc_bitmap(w, h, 16);
            shape_alpha = osd_alloc_bitmap(w, h, 16);
            if (shape && shape_alpha) {
                fill(shape, color);
                fill(shape_alpha, alpha);
            }
        } else if (e->y1 == OVERLAY_PLAIN_CIRCLE || e->y1 == OVERLAY_BLENDED_CIRCLE) {
            // The row gives the centre; subtracting the radius turns x and y into the bitmap's top
            // left corner. A negative radius counts as 0.
            const int r = std::max(e->x1, 0);
            x -= r;
            y -= r;
            // A plain circle is drawn over what is there; a blended one is
            // mixed in, its outside white film that absorbs nothing.
            const bool plain = e->y1 == OVERLAY_PLAIN_CIRCLE;
            // 0xffff can mark the outside of a plain circle because join555 never sets bit 15, so
            // no film colour equals it, white included.
            shape = artwork_create_circle(r, color, plain ? 0xffff : 0x7fff);
            shape_alpha = artwork_create_circle(r, uint16_t(alpha), 0);
            if (shape && shape_alpha && plain) {
                for (int sy = 0; sy < shape->height; sy++)
                    for (int sx = 0; sx < shape->width; sx++) {
                        const int px = x + sx, py = y + sy;
                        if (get(shape, sx, sy) == 0xffff || px < 0 || py < 0 || px >= info->orig_artwork->width ||
                            py >= info->orig_artwork->height)
                            continue;
                        put(info->orig_artwork, px, py, color);
                        put(info->alpha, px, py, alpha);
                    }
                osd_free_bitmap(shape);
                osd_free_bitmap(shape_alpha);
                continue;
            }
        } else {
            continue;
        }
        // Either allocation may have failed alone, so both pointers are handed back before giving
        // up.
        if (!shape || !shape_alpha) {
            osd_free_bitmap(shape);
            osd_free_bitmap(shape_alpha);
            errorlog_write("Unable to allocate memory for artwork\n");
            artwork_kill();
            return;
        }
        overlay_blend(info, shape, shape_alpha, x, y);
        osd_free_bitmap(shape);
        osd_free_bitmap(shape_alpha);
    }
    // The pens must be set here; the picture this call copies is then replaced by
    // overlay_make_tables with the dimmed one.
    set_pens_and_artwork(info);
    overlay_make_tables(info);
}

// Changes the table in place, so a second call scales from the sizes the first one left. The first
// row has to describe the full area, as its x1 + 1 and y1 + 1 are the divisors.
void overlay_scale_elements(OverlayElement *elements, int width, int height)
{
    if (!elements || elements[0].x0 < 0)
        return;
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(width, height);
    // Both factors are fixed in 16.16 before the loop, which rescales the first row too. From 224
    // to 448 wide the factor is 0x20000, so x = 100 becomes 200. A circle's radius is in x1 and so
    // follows the horizontal factor.
    const int64_t sx = (int64_t(width) << 16) / (elements[0].x1 + 1);
    const int64_t sy = (int64_t(height) << 16) / (elements[0].y1 + 1);
    for (OverlayElement *e = elements; e->x0 >= 0; e++) {
        e->x0 = int32_t((e->x0 * sx) >> 16);
        e->x1 = int32_t((e->x1 * sx) >> 16);
        e->y0 = int32_t((e->y0 * sy) >> 16);
        // A negative y1 is a shape code, not a position. Doubling it would turn -1, a blended
        // circle, into -2, a plain one.
        if (e->y1 >= 0)
            e->y1 = int32_t((e->y1 * sy) >> 16);
    }
}

// Has to run again whenever orig_artwork, alpha or start_pen changes, since overlay_draw uses only
// the results stored here.
void overlay_make_tables(artwork_info *info)
{
    const unsigned pen = unsigned(info->start_pen);
    osd_bitmap *pic = info->orig_artwork;
    for (int y = 0; y < pic->height; y++)
        for (int x = 0; x < pic->width; x++) {
            const unsigned v = get(pic, x, y) & 0x7fff;
            const unsigned a = get(info->alpha, x, y);
            const Rgb5 c = split555(v);
            const int largest = std::max({c.r, c.g, c.b});
            // The alpha is brought to 0-31 first. A colour whose largest component is 31 gets a
            // floor of 3 at alpha 24 and of 31 at alpha 255.
            const unsigned floor = unsigned(largest) * (a / 8) / 31;
            info->pTable[size_t(y) * size_t(pic->width) + size_t(x)] = unsigned(largest) << 24 | floor << 16 | v;
            // The film as it looks unlit (its value scaled by its alpha), and lit to full value.
            put(info->artwork, x, y, join555(int(c.r * a / 255), int(c.g * a / 255), int(c.b * a / 255)) + pen);
            // Raises the largest component to 31 and keeps the proportions: (20, 10, 0) becomes
            // (31, 15, 0). Black has no proportions to keep and would divide by zero, so it is lit
            // as white.
            const unsigned full = largest ? join555(c.r * 31 / largest, c.g * 31 / largest, c.b * 31 / largest)
                                          : join555(31, 31, 31);
            put(info->artwork1, x, y, full + pen);
        }
}

// ---- each frame ------------------------------------------------------------------------------------------

void overlay_draw(osd_bitmap *dest, osd_bitmap *game)
{
    artwork_info *info = artwork_overlay;
    const int depth = screen_depth();
    if (depth != 15 && depth != 16) {
        errorlog_write("Color depth of %d not supported with overlays\n", depth);
        return;
    }
    const unsigned pen = unsigned(info->start_pen);
    // The smallest of the three sizes bounds the loop, so no bitmap is read or written past its
    // edge.
    const int w = std::min({dest->width, game->width, info->artwork->width});
    const int h = std::min({dest->height, game->height, info->artwork->height});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned p = get(game, x, y);
            // With this start pen the choice is made from the pen number alone: pen 0 shows the
            // unlit film and any other pen the fully lit one, with no palette lookup.
            if (depth == 16 && info->start_pen == 2) {
                put(dest, x, y, get(p ? info->artwork1 : info->artwork, x, y));
                continue;
            }
            // Written first as the default, so that a black game pixel can simply skip the rest.
            put(dest, x, y, get(info->artwork, x, y));
            uint8_t r, g, b;
            if (depth == 15) {
                const Rgb5 c = split555(p);
                r = widen5(c.r), g = widen5(c.g), b = widen5(c.b);
            } else {
                palette_get_color(int(p), &r, &g, &b);
            }
            const int bright = brightness(r, g, b) / 8;
            if (bright == 0)
                continue;  // black leaves the film's own colour
            const uint32_t cell = info->pTable[size_t(y) * size_t(info->artwork->width) + size_t(x)];
            const int base = int(cell >> 16 & 0xff);
            // Moves from the film's floor towards 31 as the game pixel brightens. With a floor of
            // 3, brightness 15 gives 3 + 28 * 15 / 31 = 16, and brightness 31 gives 31.
            const int d = base + (31 - base) * bright / 31;
            unsigned out;
            // A value below 0x1000000 means the largest component is 0. Black film then shows the
            // game's brightness as grey, which also keeps the divisions below from dividing by
            // zero.
            if (cell < 0x1000000) {
                out = join555(d, d, d);
            } else {
                const int largest = int(cell >> 24);
                const Rgb5 c = split555(cell & 0x7fff);
                // Sets the largest component to d and scales the others with it, so the hue stays
                // that of the film. For (20, 10, 0) and d = 16 the result is (16, 8, 0).
                out = join555(d * c.r / largest, d * c.g / largest, d * c.b / largest);
            }
            put(dest, x, y, depth == 16 ? out + pen : out);
        }
}

void backdrop_draw(osd_bitmap *dest, osd_bitmap *game)
{
    artwork_info *info = artwork_backdrop;
    const int depth = screen_depth();
    const int w = std::min({dest->width, game->width, info->artwork->width});
    const int h = std::min({dest->height, game->height, info->artwork->height});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned back = get(info->artwork, x, y);
            const unsigned p = get(game, x, y);
            unsigned out = back;
            // A game pixel of value 0 counts as see-through and shows the backdrop alone. At 16
            // bits that is pen 0, whatever colour it has; at the other depths it is black.
            if (p != 0) {
                if (depth == 32) {
                    out = 0;
                    // Adds each byte separately and stops at 255, so that a bright component
                    // cannot carry into the next one: 200 + 100 gives 255.
                    for (int shift = 0; shift < 24; shift += 8)
                        out |= std::min((back >> shift & 0xff) + (p >> shift & 0xff), 0xffu) << shift;
                } else {
                    Rgb5 light;
                    if (depth == 16) {
                        uint8_t r, g, b;
                        palette_get_color(int(p), &r, &g, &b);
                        light = {r >> 3, g >> 3, b >> 3};
                    } else {
                        light = split555(p);
                    }
                    // Light is added to the plain colours of orig_artwork, because at 16 bits the
                    // pixels of artwork are pens and cannot be split into components. start_pen is
                    // added to the sum afterwards.
                    const Rgb5 c = split555(get(info->orig_artwork, x, y));
                    out = join555(std::min(c.r + light.r, 31), std::min(c.g + light.g, 31),
                                  std::min(c.b + light.b, 31));
                    if (depth == 16)
                        out += unsigned(info->start_pen);
                }
            }
            put(dest, x, y, out);
        }
}

void artwork_draw(osd_bitmap *dest, osd_bitmap *game)
{
    if (artwork_backdrop)
        backdrop_draw(dest, game);
    if (artwork_overlay)
        overlay_draw(dest, game);
}
