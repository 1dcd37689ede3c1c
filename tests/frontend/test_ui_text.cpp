// The UI's drawing layer: the font and its choice by screen size, boxes
// kept inside the screen, word wrap, the scrolling menu and the message box
// and window, read back from the screen bitmap glyph by glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/ui_fixture.h"
#include "frontend/ui_strings.h"

namespace {

// Works out by hand, from the font cell, where text, boxes and windows must land, then reads pens
// or glyph codes back through the fixture. UiMachine rewrites the global Machine record and its
// destructor puts the old one back, so a loop can build a new screen for each case. Text lines lie
// one and a half cells apart, and a window keeps half a cell of margin around its text. The
// background pen differs from both font pens, so a cell nothing drew matches no glyph. The glyph
// checks read ui_font_data directly and need no machine.
struct FontCase {
    int width, height;
    uint32_t attributes, flags;
    int font_width, font_height;
};

TEST(UiFont, CellSizeFollowsThePixelAspectAndTheUiArea)
{
    // Both sides must reach 420 before the cell doubles: 420 x 420 gives 12 x 16, while 419 x 800
    // and 420 x 419 stay at 6 x 8. On a small screen the 1:2 aspect flag doubles the width alone,
    // or the height alone once the axes are swapped. At 640 x 480 with both flags the cell is
    // still 12 x 16, so the doublings do not add up.
    static constexpr FontCase cases[] = {
        {419, 800, 0, 0, 6, 8},
        {420, 420, 0, 0, 12, 16},
        {420, 419, 0, 0, 6, 8},
        {320, 240, VIDEO_PIXEL_ASPECT_RATIO_1_2, 0, 12, 8},
        {240, 320, VIDEO_PIXEL_ASPECT_RATIO_1_2, ORIENTATION_SWAP_XY, 6, 16},
        {640, 480, VIDEO_PIXEL_ASPECT_RATIO_1_2 | VIDEO_PIXEL_ASPECT_RATIO_2_1, 0, 12, 16},
    };
    for (const FontCase &c : cases) {
        UiMachine m(c.width, c.height, c.attributes, c.flags);
        EXPECT_EQ(Machine->uifontwidth, c.font_width) << c.width << " x " << c.height;
        EXPECT_EQ(Machine->uifontheight, c.font_height) << c.width << " x " << c.height;
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(Machine->uifont, nullptr);
        EXPECT_EQ(Machine->uifont->total_elements, 256u);
    }
}

// A glyph is eight bytes, one per row from the top, with bit 0x80 as the leftmost pixel.
uint8_t row(int code, int r) { return ui_font_data[code * 8 + r]; }
bool blank(int code)
{
    for (int r = 0; r < 8; r++)
        if (row(code, r))
            return false;
    return true;
}

TEST(UiFont, GlyphsKeepTheirGapAndTheMarkersPointTheirWay)
{
    // Bits 0x03 are columns 6 and 7, which a cell six pixels wide has no room for; glyph_at reads
    // columns 0 to 5 only.
    for (int code = 0; code < 256; code++)
        for (int r = 0; r < 8; r++)
            ASSERT_EQ(row(code, r) & 0x03, 0) << "code " << code << " row " << r;
    // Code 0x20 is as blank as code 0, so glyph_at, which returns the lowest match, reads a drawn
    // space as 0 and text_at turns that back into ' '.
    for (int code : {0x00, 0x01, 0x0e, 0x20, 0x80, 0x81, 0x8d, 0x8e, 0x8f, 0x90, 0x9d, 0x9e, 0xa0})
        EXPECT_TRUE(blank(code)) << "code " << code;
    for (int code = 0x21; code <= 0x7e; code++)
        EXPECT_FALSE(blank(code)) << "code " << code;
    for (int code = 0xa1; code <= 0xff; code++)
        EXPECT_FALSE(blank(code)) << "code " << code;
    // Printable ASCII glyphs are all different.
    for (int a = 0x21; a <= 0x7e; a++)
        for (int b = a + 1; b <= 0x7e; b++)
            EXPECT_NE(std::memcmp(ui_font_data + a * 8, ui_font_data + b * 8, 8), 0) << a << " and " << b;

    // Up and down arrows are each other upside down (rows 0-6), left and
    // right arrows and triangles each other mirrored; each points where its
    // tip is: the tip row or column holds one pixel.
    for (int r = 0; r < 7; r++)
        EXPECT_EQ(row(0x18, r), row(0x19, 6 - r)) << "row " << r;
    // Reverses the five columns 0x80 to 0x08 and drops the rest: 0xf0, columns 0 to 3, becomes
    // 0x78, columns 1 to 4.
    auto mirror = [](uint8_t b) {
        uint8_t m = 0;
        for (int c = 0; c < 5; c++)
            if (b & (0x80 >> c))
                m |= uint8_t(0x80 >> (4 - c));
        return m;
    };
    for (int r = 0; r < 8; r++) {
        EXPECT_EQ(row(0x10, r), mirror(row(0x11, r))) << "row " << r;
        EXPECT_EQ(row(0x1a, r), mirror(row(0x1b, r))) << "row " << r;
    }
    // 0x20 is column 2, the middle one of the five.
    EXPECT_EQ(row(0x18, 0), 0x20) << "the up arrow's tip is on top";
    EXPECT_EQ(row(0x10, 0) & 0x80, 0x80) << "the right triangle is widest on the left";
    EXPECT_EQ(row(0x10, 3), 0xf0);
    // Row 3 is the shaft, columns 0 to 4. The row above holds only column 3, one short of the tip.
    EXPECT_EQ(row(0x1a, 3), 0xf8);
    EXPECT_EQ(row(0x1a, 2), 0x10) << "the right arrow's head is on the right";
}

// A box that runs past the right or bottom edge is cut there, yet still gets its frame: at x = 50
// with width 40 it would end at column 89 and is closed at 63 instead. A negative corner is
// handled differently, by moving the whole box.
TEST(UiBox, IsCutAtTheEdgesOfTheScreen)
{
    UiMachine m(64, 40);
    osd_bitmap *b = m.bitmap();
    ui_draw_box(b, 50, 30, 40, 40);
    for (int y = 30; y < 40; y++) {
        EXPECT_EQ(m.pixel(63, y), UiMachine::ink) << "the right edge lands on the last column; row " << y;
        // Column 64 lies in the guard margin of the bitmap. Clearing sets only real pixels to the
        // background pen, so the margin still holds 0 unless something drew there.
        EXPECT_EQ(b->row<uint16_t>(y)[64], 0) << "the margin right of the screen is not drawn; row " << y;
    }
    EXPECT_EQ(m.pixel(50, 39), UiMachine::ink) << "the bottom edge lands on the last row";
    EXPECT_EQ(m.pixel(55, 35), UiMachine::paper) << "inside";
    EXPECT_EQ(m.pixel(49, 35), UiMachine::background);

    m.clear(UiMachine::background);
    // Moved to (0, 0), the ten pixels end at column 9. Had the box been cut instead, its right
    // edge would be at column 4.
    ui_draw_box(b, -5, -5, 10, 10);
    EXPECT_EQ(m.pixel(0, 0), UiMachine::ink);
    EXPECT_EQ(m.pixel(9, 5), UiMachine::ink) << "a negative corner moves to 0 with the size kept";
    EXPECT_EQ(m.pixel(10, 5), UiMachine::background);
}

// The expected lines are given without the blank or newline at which the text was broken.
struct WrapCase {
    const char *text;
    int max_columns;
    std::vector<std::string> lines;
};

TEST(UiWordWrap, BreaksAtBlanksAndCutsLongWordsHard)
{
    // A line of exactly max_columns still fits, as "ab cd" does at 5. The blank or newline that
    // follows a full line is swallowed and makes no empty line: "abc de" and "abc\nde" at 3 both
    // give two lines. A word longer than the limit starts on its own line and is cut at the limit,
    // so "ab abcdefg" at 4 ends in "abcd" and "efg".
    const WrapCase cases[] = {
        {"abc def", 5, {"abc", "def"}},
        {"abcdefgh", 3, {"abc", "def", "gh"}},
        {"ab cd", 5, {"ab cd"}},
        {"abc de", 3, {"abc", "de"}},
        {"a\nbc", 5, {"a", "bc"}},
        {"abc\nde", 3, {"abc", "de"}},
        {"ab abcdefg", 4, {"ab", "abcd", "efg"}},
    };
    for (const WrapCase &c : cases) {
        UiMachine m(224, 160);
        const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
        const char *end = c.text + std::strlen(c.text);
        int w = 0, h = 0;
        ui_wordwrap_measure(&w, &h, c.text, end, c.max_columns);
        size_t longest = 0;
        for (const std::string &l : c.lines)
            longest = std::max(longest, l.size());
        const int lines = int(c.lines.size());
        // The measured size is that of a window around the text: one extra column, and one extra
        // cell height split above and below. "abc def" at 5 columns has two lines of three
        // letters, so it measures (3 + 1) * 6 = 24 by 8 + 12 + 8 = 28.
        EXPECT_EQ(w, int(longest + 1) * fw) << c.text;
        EXPECT_EQ(h, fh + (lines - 1) * 3 * fh / 2 + fh) << c.text;

        // Drawing starts exactly at the given point, without the window's margin, so the lines are
        // at y = 20, 32 and 44 with the 8-pixel font.
        ui_wordwrap_draw(m.bitmap(), c.text, end, c.max_columns, 12, 20, 0);
        for (int i = 0; i < lines; i++) {
            // '?': a cell left as the game drew it; the blank at a wrap point is not drawn.
            const std::string expected = c.lines[size_t(i)] + std::string(size_t(c.max_columns) - c.lines[size_t(i)].size(), '?');
            EXPECT_EQ(m.text_at(12, 20 + i * 3 * fh / 2, c.max_columns), expected) << c.text << " line " << i;
        }
    }
}

// The 224 x 160 area with the 6 x 8 font shows 160 / 12 - 1 = 12 lines.
struct MenuCase {
    int selected;
    int first_item;  // item shown on the window's first line, -1 the up marker
    int last_item;   // item shown on the last line, -1 the down marker
};

TEST(UiMenu, ScrollsWithTheSelectionInTheMiddleAndMarksHiddenItems)
{
    // The first visible item is selected - 6, held between 0 and 30 - 12 = 18. At 23 the window
    // holds items 17 to 28, so item 29 is still hidden and the last line is a marker; at 24 it
    // holds 18 to 29 and the marker gives way to the item.
    static constexpr MenuCase cases[] = {
        {0, 0, -1},
        {6, 0, -1},
        {15, -1, -1},
        {23, -1, -1},
        {24, -1, 29},
        {29, -1, 29},
    };
    std::vector<std::string> names;
    for (int i = 0; i < 30; i++)
        names.push_back("Item " + std::string(i < 10 ? "0" : "") + std::to_string(i));
    // The pointers are taken only once names has stopped growing, since a reallocation would move
    // the short strings and leave them dangling. A null pointer ends the list.
    std::vector<const char *> items;
    for (const std::string &n : names)
        items.push_back(n.c_str());
    items.push_back(nullptr);

    for (const MenuCase &c : cases) {
        UiMachine m(224, 160);
        // The three extra columns are one for each selection arrow and half a cell of margin on
        // each side. With 7 letters the window starts at x = 82, the left arrow is at 85, the text
        // at 91 and the right arrow at 133.
        const int fw = 6, fh = 8, visible = 12, maxlen = 3 + 7;
        ui_display_menu(m.bitmap(), items.data(), nullptr, nullptr, c.selected, 0);

        // Twelve lines need (3 * 12 + 1) * 8 / 2 = 148 pixels, so the window starts at y = 6 and
        // its first text line is at y = 10.
        const int top = (160 - (3 * visible + 1) * fh / 2) / 2;
        const int left = (224 - maxlen * fw) / 2;
        const int centred = (224 - 7 * fw) / 2;
        auto line_y = [&](int i) { return top + (3 * i + 1) * fh / 2; };
        EXPECT_EQ(m.pixel(left, top), UiMachine::ink) << "window corner";
        EXPECT_EQ(m.pixel(left + maxlen * fw - 1, top + (3 * visible + 1) * fh / 2 - 1), UiMachine::ink);

        // A marker is a single glyph centred on the screen at x = 109, not at the left end of the
        // item text.
        auto shown = [&](int line, int item) {
            if (item >= 0)
                EXPECT_EQ(m.text_at(centred, line_y(line), 7), names[size_t(item)]) << "selected " << c.selected;
            else
                EXPECT_EQ(m.glyph_at((224 - fw) / 2, line_y(line)), line == 0 ? 0x18 : 0x19)
                    << "selected " << c.selected << " line " << line;
        };
        shown(0, c.first_item);
        shown(visible - 1, c.last_item);

        const int topitem = std::clamp(c.selected - visible / 2, 0, 30 - visible);
        const int selected_line = c.selected - topitem;
        EXPECT_EQ(m.glyph_at(left + fw / 2, line_y(selected_line)), 0x1a) << "selected " << c.selected;
        EXPECT_EQ(m.glyph_at(left + (maxlen - 1) * fw - fw / 2, line_y(selected_line)), 0x1b);
        // On the first and last lines the selected item has already been compared by shown().
        if (selected_line > 0 && selected_line < visible - 1) {
            EXPECT_EQ(m.text_at(centred, line_y(selected_line), 7), names[size_t(c.selected)]);
        }
    }
}

// Menu width comes from the items whose value fits beside them. A value that does not fit is
// replaced by three dots in its line and, for the selected item, drawn in a window of its own.
TEST(UiMenu, ASubItemTooLongIsShownAsDotsAndInFullBesideTheMenu)
{
    UiMachine m(224, 160);
    const int fw = 6, fh = 8;
    const char *items[] = {"Volume", "Name", "Return", nullptr};
    const char *long_text = "a long value that needs a window";
    // The null entry belongs to "Return", which has no value.
    const char *subitems[] = {"50%", long_text, nullptr};
    const char highlights[] = {0, 1, 0};
    ui_display_menu(m.bitmap(), items, subitems, highlights, 1, 0);

    const int maxlen = 3 + 6 + 2 + 3;  // "Volume" and "50%"; "Name" with its value does not fit
    const int left = (224 - maxlen * fw) / 2;
    const int top = (160 - (3 * 3 + 1) * fh / 2) / 2;
    const int y1 = top + 4 * fh / 2;
    EXPECT_EQ(m.text_at(left + 3 * fw / 2, y1, 4), "Name");
    EXPECT_EQ(m.text_at(left + 3 * fw / 2, top + fh / 2, 6), "Volume");
    EXPECT_EQ(m.text_at(left + (maxlen - 1 - 3) * fw - fw / 2, top + fh / 2, 3), "50%");
    // The dots are highlighted: black on white, so they do not read as colour 0 glyphs.
    const int dots_x = left + (maxlen - 1 - 3) * fw - fw / 2;
    EXPECT_EQ(m.glyph_at(dots_x, y1), -1);
    // Colour code 1 uses ui_font_pens[2] and [3], which the fixture fills with the two pens
    // swapped.
    EXPECT_EQ(m.pixel(dots_x, y1), UiMachine::ink) << "colour code 1 paints the paper in ink";

    // The full text, wrapped at 224 / 6 - 2 = 35 columns, against the right edge one line below.
    int w, h;
    ui_wordwrap_measure(&w, &h, long_text, long_text + std::strlen(long_text), 35);
    // The text has 32 characters, within the 35 allowed, so it stays on one line and the margin
    // column makes 33.
    EXPECT_EQ(w, 33 * fw);
    const int x = 224 - w;
    const int y = top + 2 * 3 * fh / 2;
    EXPECT_EQ(m.pixel(x, y), UiMachine::ink) << "window corner";
    EXPECT_EQ(m.pixel(223, y), UiMachine::ink);
    EXPECT_EQ(m.text_at(x + fw / 2, y + fh / 2, 32), long_text);
}

// The choice depends on pixels: 37 characters of 6 are 222 and fit in 224, while 38 are 228 and go
// to the wrapped window. The one-line box sits near the bottom of the screen, the window in its
// centre.
TEST(UiMessage, AOneLineBoxUntilTheTextIsWiderThanTheScreen)
{
    UiMachine m(224, 160);
    const int fw = 6, fh = 8;
    const std::string fits(37, 'x');  // 222 pixels
    ui_display_message(m.bitmap(), fits.c_str());
    EXPECT_EQ(m.text_at(1, 160 - 5 * fh / 2, 37), fits);
    // The box, 39 columns wide, is cut to the screen on both sides.
    EXPECT_EQ(m.pixel(0, 160 - 3 * fh), UiMachine::ink);
    EXPECT_EQ(m.pixel(223, 160 - 2 * fh), UiMachine::ink);
    EXPECT_EQ(m.bitmap()->row<uint16_t>(160 - 2 * fh)[224], 0) << "nothing drawn past the right edge";

    m.clear(UiMachine::background);
    // The blank is the only place to break, so the two words land on separate lines and the window
    // is 21 columns wide, the longer word plus the margin.
    const std::string wide = std::string(20, 'y') + " " + std::string(17, 'z');  // 38 characters
    ui_display_message(m.bitmap(), wide.c_str());
    // A window of two lines, centred: (3 * 2 + 1) * 8 / 2 = 28 high.
    const int width = 21 * fw, left = (224 - width) / 2, top = (160 - 28) / 2;
    EXPECT_EQ(m.text_at(left + fw / 2, top + fh / 2, 20), std::string(20, 'y'));
    EXPECT_EQ(m.text_at(left + fw / 2, top + 4 * fh / 2, 17), std::string(17, 'z'));
    // The one-line position, y = 140, lies well below the window, which ends at row 93.
    EXPECT_NE(m.text_at(1, 160 - 5 * fh / 2, 5), "yyyyy");
}

// Text beyond the copy buffer is dropped, and the window is sized for what was copied rather than
// for the whole message.
TEST(UiMessage, TheWindowCopiesNoMoreThanItsBufferHolds)
{
    // 12 x 16 font: 99 columns and 49 rows, more than the 2,048-byte buffer.
    UiMachine m(1200, 1200);
    ASSERT_EQ(Machine->uifontwidth, 12);
    std::string text;
    for (int i = 0; i < 49; i++)
        text += std::string(99, char('A' + i % 26)) + "\n";
    ui_display_message_window(m.bitmap(), text.c_str());
    // 20 lines of 99 characters and their zeros, then 47 of the 21st.
    const int lines = 21, fw = 12, fh = 16;
    const int top = (1200 - (3 * lines + 1) * fh / 2) / 2;
    const int left = (1200 - 100 * fw) / 2;
    EXPECT_EQ(m.text_at(left + fw / 2, top + fh / 2, 3), "AAA");
    const int last_y = top + (3 * 20 + 1) * fh / 2;
    // 20 * 100 + 47 bytes and the final zero fill the 2,048 bytes. Column 46 therefore holds the
    // last 'U' and column 47 is only the window's paper, which reads as a space.
    EXPECT_EQ(m.text_at(left + fw / 2 + 46 * fw, last_y, 2), "U ");
    EXPECT_EQ(m.pixel(left, top + (3 * lines + 1) * fh / 2 - 1), UiMachine::ink) << "the window ends below line 21";
}

// The area is given in unturned coordinates and must come out as the user sees it. A horizontal
// flip turns columns 8 to 199 of 224 into 24 to 215, with the width of 192 unchanged.
TEST(UiArea, FollowsTheUsersFlipsAndRotation)
{
    UiMachine m(224, 160);
    Machine->ui_orientation = ORIENTATION_FLIP_X;
    ui_set_visible_area(8, 16, 199, 143);
    EXPECT_EQ(Machine->uixmin, 224 - 1 - 199);
    EXPECT_EQ(Machine->uiwidth, 192);
    EXPECT_EQ(Machine->uiymin, 16);
    // The vertical flip acts on the y range before the swap makes it the horizontal one. The x
    // range moves to uiymin unflipped, so that is 8 and not 224 - 1 - 199 = 24.
    Machine->ui_orientation = ORIENTATION_SWAP_XY | ORIENTATION_FLIP_Y;
    ui_set_visible_area(8, 16, 199, 143);
    EXPECT_EQ(Machine->uixmin, 160 - 1 - 143);
    EXPECT_EQ(Machine->uiymin, 8);
    EXPECT_EQ(Machine->uiwidth, 128);
    EXPECT_EQ(Machine->uiheight, 192);
}

}  // namespace
