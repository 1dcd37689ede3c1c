// The UI's drawing primitives: text items with word wrap, framed boxes,
// adjuster bars, the scrolling menu, the message window and the one-line
// message box, all in UI coordinates (relative to the UI area) and drawn in
// the user's orientation.
#include "frontend/ui_text.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/driver.h"
#include "frontend/ui_strings.h"
#include "graphics/drawgfx.h"
#include "graphics/pixel.h"
#include "osd/osdepend.h"

// Draws the UI's text and boxes over the game picture. The menu and message functions lay out
// their lines in UI coordinates, draw the box, then pass a list ended by a null text to
// ui_display_text; the UI area's offset is added only at the last step, in draw_items and fill.
// UiDrawing switches the machine to the UI orientation around the drawing, and this depth counter
// lets such brackets nest. The layouts rest on the area that ui_set_visible_area stores in
// Machine, so it has to be set before they run.
int ui_orientation_depth;

namespace {

// Meaningful only while ui_orientation_depth is above zero: the outermost switch writes it and the
// matching switch back restores from it.
int saved_game_orientation;

// Brackets a primitive's drawing in the UI orientation.
struct UiDrawing {
    UiDrawing() { switch_ui_orientation(); }
    ~UiDrawing() { switch_game_orientation(); }
    // A copy would run the destructor a second time and lower the depth once too often, bringing
    // the game orientation back too early.
    UiDrawing(const UiDrawing &) = delete;
    UiDrawing &operator=(const UiDrawing &) = delete;
};

int font_width() { return Machine->uifontwidth; }
int font_height() { return Machine->uifontheight; }
int text_length(const char *text) { return int(std::strlen(text)); }

// Characters of the word that starts at text: up to a blank, a line end or
// the end of the text.
int word_length(const char *text, const char *end = nullptr)
{
    int n = 0;
    // Without an end pointer the closing zero stops the scan; with one, the text need not be
    // zero-terminated. A blank at the start gives 0.
    while ((!end || text + n < end) && text[n] && text[n] != ' ' && text[n] != '\n')
        n++;
    return n;
}

void draw_items(osd_bitmap *bitmap, const UiTextItem *items, bool wrap)
{
    const MachineState &m = *Machine;
    if (!m.uifont)
        return;  // no display open: nothing to draw with
    UiDrawing ui;
    // Marks the whole UI area whatever the items cover, so the cost does not depend on the list.
    osd_mark_dirty(m.uixmin, m.uiymin, m.uixmin + m.uiwidth - 1, m.uiymin + m.uiheight - 1);
    const int fw = font_width(), fh = font_height();
    for (const UiTextItem *item = items; item->text; item++) {
        int x = item->x, y = item->y;
        for (const char *c = item->text; *c; c++) {
            if (*c == '\n') {
                x = item->x;
                y += fh + 1;
                continue;
            }
            // A blank where the word behind it would pass the right edge
            // becomes the line break.
            if (wrap && *c == ' ' && x != item->x && x + fw + word_length(c + 1) * fw > m.uiwidth) {
                // With a UI width of 80, 8-pixel characters and a blank at x 48, a four-letter
                // word would reach 88 and breaks, while three letters end at 80 and stay. A blank
                // at the item's own x is drawn instead, and a word too long for a whole line is
                // not cut here.
                x = item->x;
                y += fh + 1;
                continue;
            }
            // The cast keeps characters above 127 as codes 128 to 255; a plain char may be
            // negative.
            drawgfx(bitmap, m.uifont, uint8_t(*c), unsigned(item->color), 0, 0, x + m.uixmin, y + m.uiymin, nullptr,
                    TRANS_NONE, 0);
            x += fw;
        }
    }
}

// Cuts a rectangle to the UI area: x + width and y + height stay inside it.
bool clip_to_ui_area(int &x, int &y, int &width, int &height)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    // Measured from the corner already moved inside: in an area 320 wide, x 300 and width 50 leave
    // 20. A rectangle starting at 330 gets -10, and the false result tells the caller to draw
    // nothing.
    width = std::min(width, Machine->uiwidth - x);
    height = std::min(height, Machine->uiheight - y);
    return width > 0 && height > 0;
}

void fill(osd_bitmap *bitmap, int x, int y, int width, int height, int ui_pen)
{
    // Small boxes rely on this check: a frame 2 pixels wide leaves an interior of width 0.
    if (width > 0 && height > 0)
        plot_box(bitmap, x + Machine->uixmin, y + Machine->uiymin, width, height, ui_font_pens[ui_pen]);
}

// One line of a text wrapped at a column count: [start, start + length),
// then where the next line begins.
struct WrappedLine {
    // Points into the caller's text and has no closing zero, so ui_wordwrap_draw copies the line
    // before drawing it.
    const char *start;
    int length;
};

// The next line of the text wrapped at max_columns; text moves past it.
// Blank and word go on together when they fit; a longer word is cut hard;
// the blank at a wrap point is not shown.
WrappedLine next_wrapped_line(const char *&text, const char *end, int max_columns)
{
    // Needs max_columns of at least 1. With 0 the text might not move forward and the callers'
    // loops would not end, which is why both raise it to 1.
    WrappedLine line{text, 0};
    while (text < end && line.length < max_columns) {
        if (*text == '\n') {
            text++;
            return line;
        }
        // For "ab cde" at 5 columns, 2 + 1 + 3 is 6, so "ab" is returned and the next line starts
        // at "cde"; at 6 columns both words stay together. A blank that opens a line is kept.
        if (*text == ' ' && line.length > 0 && line.length + 1 + word_length(text + 1, end) > max_columns) {
            text++;
            return line;
        }
        text++;
        line.length++;
    }
    // A line that fills its columns exactly also takes the blank or line end behind it. Otherwise
    // "abc\nde" at 3 columns would show an empty line between "abc" and "de".
    if (line.length == max_columns && text < end && (*text == ' ' || *text == '\n'))
        text++;
    return line;
}

}  // namespace

// ---- orientation and area -------------------------------------------------------------------

void switch_ui_orientation()
{
    // Only the outermost call saves; a nested one would overwrite the game's orientation with the
    // UI's. The pixel functions are set after the assignment so that they follow the new
    // orientation.
    if (ui_orientation_depth++ == 0) {
        saved_game_orientation = Machine->orientation;
        Machine->orientation = Machine->ui_orientation;
        set_pixel_functions();
    }
}

void switch_game_orientation()
{
    // An unmatched call is ignored, so it neither drives the depth negative nor restores a stale
    // orientation.
    if (ui_orientation_depth <= 0)
        return;
    if (--ui_orientation_depth == 0) {
        Machine->orientation = saved_game_orientation;
        set_pixel_functions();
    }
}

void ui_set_visible_area(int min_x, int min_y, int max_x, int max_y)
{
    MachineState &m = *Machine;
    const int ui = m.ui_orientation;
    if (m.drv->video_attributes & VIDEO_TYPE_VECTOR) {
        if (ui & ORIENTATION_SWAP_XY) {
            std::swap(min_x, min_y);
            std::swap(max_x, max_y);
        }
    } else {
        int w = m.drv->screen_width, h = m.drv->screen_height;
        // The mirroring below needs the screen size along the game's current axes, hence the swap
        // before the flips.
        if (m.orientation & ORIENTATION_SWAP_XY)
            std::swap(w, h);
        if (ui & ORIENTATION_FLIP_X) {
            // Mirroring exchanges the two edges, so one is held back in t. With w 320, the range
            // 10 to 299 becomes 20 to 309 and keeps its width of 290.
            const int t = w - 1 - min_x;
            min_x = w - 1 - max_x;
            max_x = t;
        }
        if (ui & ORIENTATION_FLIP_Y) {
            const int t = h - 1 - min_y;
            min_y = h - 1 - max_y;
            max_y = t;
        }
        // Comes after the flips, because w belongs to x and h to y only until the axes are
        // exchanged.
        if (ui & ORIENTATION_SWAP_XY) {
            std::swap(min_x, min_y);
            std::swap(max_x, max_y);
        }
    }
    m.uixmin = min_x;
    m.uiymin = min_y;
    m.uiwidth = max_x - min_x + 1;
    m.uiheight = max_y - min_y + 1;
}

// ---- text, boxes, bars ----------------------------------------------------------------------

void ui_text(osd_bitmap *bitmap, const char *text, int x, int y)
{
    // Without word wrap the text runs on past the right edge; a line end in it still starts a new
    // line.
    const UiTextItem items[] = {{text, 0, x, y}, {nullptr, 0, 0, 0}};
    draw_items(bitmap, items, false);
}

void ui_display_text(osd_bitmap *bitmap, const UiTextItem *items) { draw_items(bitmap, items, true); }

void ui_draw_box(osd_bitmap *bitmap, int x, int y, int width, int height)
{
    // Clipping first puts the frame around the part that remains, so a box reaching over the edge
    // still shows its four sides.
    if (!clip_to_ui_area(x, y, width, height))
        return;
    UiDrawing ui;
    fill(bitmap, x, y, width, 1, 1);
    fill(bitmap, x, y + height - 1, width, 1, 1);
    fill(bitmap, x, y, 1, height, 1);
    fill(bitmap, x + width - 1, y, 1, height, 1);
    fill(bitmap, x + 1, y + 1, width - 2, height - 2, 0);
}

void ui_draw_bar(osd_bitmap *bitmap, int x, int y, int width, int height, int percentage, int default_percentage)
{
    if (!clip_to_ui_area(x, y, width, height))
        return;
    UiDrawing ui;
    // The bar leaves an eighth of the height above and below for the default mark: a height of 16
    // gives two ticks of 2 pixels and a body of 12.
    const int m = height / 8;
    const int tick = x + default_percentage * (width - 1) / 100;
    fill(bitmap, tick, y, 1, m, 1);
    fill(bitmap, x, y + m, width, 1, 1);
    // Expects a percentage from 0 to 100. At width 101, 0 fills one column, 50 fills 51 and 100
    // fills all 101, so the bar never vanishes entirely.
    fill(bitmap, x, y + m, percentage * (width - 1) / 100 + 1, height - 2 * m, 1);
    fill(bitmap, x, y + height - m - 1, width, 1, 1);
    fill(bitmap, tick, y + height - m, 1, m, 1);
}

// ---- word wrap at a column count ------------------------------------------------------------

void ui_wordwrap_measure(int *width, int *height, const char *text, const char *end, int max_columns)
{
    max_columns = std::max(max_columns, 1);
    int lines = 0, longest = 0;
    while (text < end) {
        longest = std::max(longest, next_wrapped_line(text, end, max_columns).length);
        lines++;
    }
    // An empty text is measured as one line.
    lines = std::max(lines, 1);
    // The extra column and the extra line height are the margins, which a caller splits by drawing
    // half a character in. Lines are one and a half characters apart: 3 lines at height 8 need 8 +
    // 24 + 8, or 40.
    const int fw = font_width(), fh = font_height();
    *width = (longest + 1) * fw;
    *height = fh + (lines - 1) * 3 * fh / 2 + fh;
}

void ui_wordwrap_draw(osd_bitmap *bitmap, const char *text, const char *end, int max_columns, int x, int y,
                      int color)
{
    // Pass the same column count as to ui_wordwrap_measure, or the lines break elsewhere and no
    // longer fit the measured box.
    max_columns = std::max(max_columns, 1);
    std::vector<char> line;
    while (text < end) {
        const WrappedLine l = next_wrapped_line(text, end, max_columns);
        line.assign(l.start, l.start + l.length);
        line.push_back('\0');
        // Points into the line buffer that the next round overwrites, so the item serves for this
        // one call only.
        const UiTextItem items[] = {{line.data(), color, x, y}, {nullptr, 0, 0, 0}};
        ui_display_text(bitmap, items);
        y += 3 * font_height() / 2;
    }
}

// ---- menu -----------------------------------------------------------------------------------

void ui_display_menu(osd_bitmap *bitmap, const char **items, const char **subitems, const char *highlights,
                     int selected, int arrows)
{
    const MachineState &m = *Machine;
    const int fw = font_width(), fh = font_height();
    const char *lefthilight = ui_getstring(UI_lefthilight);
    const char *righthilight = ui_getstring(UI_righthilight);
    const char *uparrow = ui_getstring(UI_uparrow);
    const char *downarrow = ui_getstring(UI_downarrow);
    const char *leftarrow = ui_getstring(UI_leftarrow);
    const char *rightarrow = ui_getstring(UI_rightarrow);

    int total = 0;
    while (items[total])
        total++;
    const int columns = m.uiwidth / fw;
    int maxlen = 0;
    bool any_fits = false;
    for (int i = 0; i < total; i++) {
        // Three columns go to the margins and markers, two more to the gap before a sub-item: 6
        // and 4 letters need 15. The room test for "..." further down subtracts the same 5.
        int len = 3 + text_length(items[i]);
        if (subitems && subitems[i])
            len += 2 + text_length(subitems[i]);
        if (len <= columns) {
            maxlen = std::max(maxlen, len);
            any_fits = true;
        }
    }
    // Lines too wide for the screen do not count towards the width, so when no line fits the box
    // takes the full width.
    if (!any_fits)
        maxlen = columns;

    int visible = m.uiheight / (3 * fh / 2) - 1;
    int topitem = 0;
    // The cases are split because std::clamp needs its upper bound, total - visible, not to be
    // below 0. With 17 of 30 items visible, selection 20 puts item 12 on top, and selection 29
    // stops at 13.
    if (total < visible)
        visible = total;
    else
        topitem = std::clamp(selected - visible / 2, 0, total - visible);
    if (visible <= 0)
        return;

    const int left = (m.uiwidth - maxlen * fw) / 2;
    // Rows are one and a half characters high, with half a character of margin above the first: 3
    // rows at height 8 give 40, with text at 4, 16 and 28.
    const int height = (3 * visible + 1) * fh / 2;
    const int top = (m.uiheight - height) / 2;
    ui_draw_box(bitmap, left, top, maxlen * fw, height);

    std::vector<UiTextItem> lines;
    const char *long_subitem = nullptr;
    int shown_sub_length = 0;
    const int selected_line = selected - topitem;
    for (int i = 0; i < visible; i++) {
        const int item = topitem + i;
        const int y = top + (3 * i + 1) * fh / 2;
        // An arrow takes the place of the item in the first or last row when more items lie beyond
        // it, so that item is not shown.
        if (i == 0 && item > 0) {
            lines.push_back({uparrow, 0, (m.uiwidth - fw * text_length(uparrow)) / 2, y});
        } else if (i == visible - 1 && item < total - 1) {
            lines.push_back({downarrow, 0, (m.uiwidth - fw * text_length(downarrow)) / 2, y});
        } else if (subitems && subitems[item]) {
            lines.push_back({items[item], 0, left + 3 * fw / 2, y});
            const char *sub = subitems[item];
            // With maxlen 30 and a 10-letter item there is room for 15 characters. Only the
            // selected row's full text is remembered, for the box drawn after the menu.
            if (text_length(sub) > maxlen - text_length(items[item]) - 5) {
                if (item == selected)
                    long_subitem = sub;
                sub = "...";
            }
            const int sl = text_length(sub);
            if (item == selected)
                shown_sub_length = sl;
            lines.push_back({sub, highlights && highlights[item] ? 1 : 0, left + (maxlen - 1 - sl) * fw - fw / 2, y});
        } else {
            lines.push_back({items[item], 0, (m.uiwidth - fw * text_length(items[item])) / 2, y});
        }
    }

    // Besides hiding the markers for a selection outside the list, such as -1, this keeps
    // subitems[selected] below within the array.
    if (selected_line >= 0 && selected_line < visible) {
        const int y = top + (3 * selected_line + 1) * fh / 2;
        lines.push_back({lefthilight, 0, left + fw / 2, y});
        const int right = left + (maxlen - 1) * fw - fw / 2;
        // Bit 0 of arrows shows the left arrow and bit 1 the right. They replace the right marker
        // only when the selected item has a sub-item; the left marker stays.
        if (subitems && subitems[selected] && arrows) {
            if (arrows & 1)
                lines.push_back({leftarrow, 0, left + (maxlen - 2 - shown_sub_length) * fw - fw / 2 - 1, y});
            if (arrows & 2)
                lines.push_back({rightarrow, 0, right, y});
        } else {
            lines.push_back({righthilight, 0, right, y});
        }
    }
    lines.push_back({nullptr, 0, 0, 0});
    ui_display_text(bitmap, lines.data());

    // The full text of a selected sub-item shown as "...", beside the menu.
    if (long_subitem) {
        const char *end = long_subitem + std::strlen(long_subitem);
        const int max_columns = m.uiwidth / fw - 2;
        int w, h;
        ui_wordwrap_measure(&w, &h, long_subitem, end, max_columns);
        const int x = m.uiwidth - w;
        int y = top + (selected_line + 1) * 3 * fh / 2;
        // The box goes below the selected row, or above it when it would pass the bottom of the UI
        // area.
        if (y + h > m.uiheight)
            y = top + selected_line * 3 * fh / 2 - h;
        ui_draw_box(bitmap, x, y, w, h);
        ui_wordwrap_draw(bitmap, long_subitem, end, max_columns, x + fw / 2, y + fh / 2, 0);
    }
}

// ---- message window and box -----------------------------------------------------------------

void ui_display_message_window(osd_bitmap *bitmap, const char *text)
{
    const MachineState &m = *Machine;
    const int fw = font_width(), fh = font_height();
    const int maxcols = std::max(m.uiwidth / fw - 1, 1);
    // The box height formula below, solved for the rows: a UI height of 224 with 8-pixel
    // characters allows 18 rows, 220 pixels high. Text beyond the last row is dropped.
    const int maxrows = (2 * m.uiheight - fh) / (3 * fh);

    // Lines copied into the working buffer, each ended by a zero; the buffer's
    // size bounds the copy whatever the UI area's rows and columns.
    char buffer[2048];
    size_t used = 0;
    std::vector<size_t> starts;
    int longest = 0;
    const char *p = text;
    while (*p && int(starts.size()) < maxrows && used < sizeof buffer) {
        int n = 0, last_blank = -1;
        while (p[n] && p[n] != '\n' && n < maxcols) {
            if (p[n] == ' ')
                last_blank = n;
            n++;
        }
        int length = n, advance = n;
        if (p[n] == '\n' || p[n] == ' ') {
            advance = n + 1;
        } else if (p[n] && last_blank >= 0) {
            // With 10 columns, "hello wonderful" stops inside the second word; the blank at 5 ends
            // the line at "hello", and the next starts at "wonderful". Without a blank the word is
            // cut at the column limit.
            length = last_blank;
            advance = last_blank + 1;
        }
        // Keeps a byte for the closing zero. The loop runs only while used is below the buffer
        // size, so this limit cannot go negative.
        length = std::min(length, int(sizeof buffer - used - 1));
        starts.push_back(used);
        std::memcpy(buffer + used, p, size_t(length));
        buffer[used + size_t(length)] = '\0';
        used += size_t(length) + 1;
        longest = std::max(longest, length);
        p += advance;
    }
    const int lines = int(starts.size());

    const int width = (longest + 1) * fw;
    const int left = std::max((m.uiwidth - width) / 2, 0);
    const int height = (3 * lines + 1) * fh / 2;
    const int top = (m.uiheight - height) / 2;
    ui_draw_box(bitmap, left, top, width, height);

    std::vector<UiTextItem> items;
    for (int k = 0; k < lines; k++) {
        const char *line = buffer + starts[size_t(k)];
        const int y = top + (3 * k + 1) * fh / 2;
        // A leading tab centres the line in the UI area and is not drawn, though it counted as a
        // column while wrapping. The rest of a wrapped line has no tab and is set at the left.
        if (line[0] == '\t')
            items.push_back({line + 1, 0, (m.uiwidth - text_length(line + 1) * fw) / 2, y});
        else
            items.push_back({line, 0, left + fw / 2, y});
    }
    items.push_back({nullptr, 0, 0, 0});
    ui_display_text(bitmap, items.data());
}

void ui_display_message(osd_bitmap *bitmap, const char *text)
{
    const MachineState &m = *Machine;
    const int fw = font_width(), fh = font_height();
    const int length = text_length(text);
    // At 320 pixels and 8-pixel characters, 40 letters still take the one-line box and 41 go to
    // the window. For 39 or 40 the box would be wider than the area, and ui_draw_box trims it.
    if (length * fw > m.uiwidth) {
        ui_display_message_window(bitmap, text);
        return;
    }
    const int box_width = (length + 2) * fw;
    // The box ends one character height above the bottom, with the text half a character inside:
    // at height 224 it spans 200 to 216 and the text starts at 204.
    ui_draw_box(bitmap, (m.uiwidth - box_width) / 2, m.uiheight - 3 * fh, box_width, 2 * fh);
    const UiTextItem items[] = {{text, 0, (m.uiwidth - length * fw) / 2, m.uiheight - 5 * fh / 2},
                                {nullptr, 0, 0, 0}};
    ui_display_text(bitmap, items);
}
