// Bitmaps with guard margins, and the dirty grid of 16 x 16 blocks that the
// dirty-mode screen copy reads.
#include "osd/osdepend.h"

#include <cstdlib>
#include <cstring>

#include "base/errorlog.h"

uint8_t dirty_grid[DIRTY_GRID_SIZE];
int use_dirty;
int gfx_display_columns;
int gfx_display_lines;
int skipcolumns;
int skiplines;

osd_bitmap *osd_alloc_bitmap(int width, int height, int depth)
{
    int bytes_per_pixel;
    switch (depth) {
    case 8:  bytes_per_pixel = 1; break;
    case 15:
    case 16: bytes_per_pixel = 2; break;
    case 32: bytes_per_pixel = 4; break;
    default:
        errorlog_write("osd_alloc_bitmap() unknown depth %d\n", depth);
        return nullptr;
    }
    if (width < 0 || height < 0)
        return nullptr;

    auto *bitmap = static_cast<osd_bitmap *>(std::calloc(1, sizeof(osd_bitmap)));
    if (!bitmap)
        return nullptr;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->depth = depth;

    const size_t stride = size_t(osd_bitmap_stride(width)) * bytes_per_pixel;
    const size_t rows = size_t(height) + 2 * BITMAP_GUARD;
    auto *block = static_cast<uint8_t *>(std::calloc(rows, stride));
    if (!block) {
        std::free(bitmap);
        return nullptr;
    }
    auto **table = static_cast<uint8_t **>(std::malloc(rows * sizeof(uint8_t *)));
    if (!table) {
        std::free(block);
        std::free(bitmap);
        return nullptr;
    }
    for (size_t r = 0; r < rows; r++)
        table[r] = block + r * stride + BITMAP_GUARD * bytes_per_pixel;

    bitmap->pixel_block = block;
    bitmap->row_table = table;
    bitmap->line = table + BITMAP_GUARD;
    return bitmap;
}

void osd_free_bitmap(osd_bitmap *bitmap)
{
    if (!bitmap)
        return;
    std::free(bitmap->row_table);
    std::free(bitmap->pixel_block);
    std::free(bitmap);
}

void osd_mark_dirty(int x1, int y1, int x2, int y2)
{
    if (!use_dirty)
        return;
    x1 -= skipcolumns;
    x2 -= skipcolumns;
    y1 -= skiplines;
    y2 -= skiplines;
    if (y1 >= gfx_display_lines || y2 < 0 || x1 >= gfx_display_columns || x2 < 0)
        return;
    if (y1 < 0) y1 = 0;
    if (y2 >= gfx_display_lines) y2 = gfx_display_lines - 1;
    if (x1 < 0) x1 = 0;
    if (x2 >= gfx_display_columns) x2 = gfx_display_columns - 1;

    // Stepping from the rectangle's own corner can mark one block row or
    // column beyond the corner block; the grid has room for that as long as
    // the displayed area stays within its bounds, which the index check keeps.
    for (int y = y1; y <= y2 + 15; y += 16)
        for (int x = x1; x <= x2 + 15; x += 16) {
            const int index = (y / 16) * DIRTY_GRID_PITCH + (x / 16);
            if (index < DIRTY_GRID_SIZE)
                dirty_grid[index] = 1;
        }
}
