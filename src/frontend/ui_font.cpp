// The UI font: 256 glyphs of 6 x 8 pixels drawn below as pictures of 5 x 8
// ('X' ink, '.' paper; the sixth column is the gap to the next character),
// turned into the 2,048 bytes of ui_font_data at compile time, and the four
// decoding layouts that show the same data at single or double size.
#include "frontend/ui_text.h"

#include <array>
#include <cstring>

#include "core/common.h"
#include "core/driver.h"
#include "graphics/gfxdecode.h"

namespace {

// Turns glyphs drawn as text into packed font bytes at compile time, and picks the layout by which
// they are decoded for the running game. build_font first parses the directly drawn pictures, then
// composes accented letters from those results, so the base letters must come first. The bytes are
// stored once; the four layouts differ only in how often they read each pixel and row. At run time
// ui_build_font selects a layout, decodes the bytes, attaches the pens and publishes the character
// size that other drawing code measures with.
struct GlyphArt {
    uint8_t code;
    const char *rows;  // 8 rows of 5 pixels, blanks between rows ignored
};

// Symbols, ASCII and the Latin-1 signs. Codes not drawn here are blank or
// come from the accented-letter table below.
constexpr GlyphArt glyph_art[] = {
    {0x02, "XXXXX XXXXX XXXXX XXXXX XXXXX XXXXX XXXXX ....."},  // block
    {0x03, ".X.X. XXXXX XXXXX XXXXX .XXX. ..X.. ..... ....."},  // heart
    {0x04, "..X.. .XXX. XXXXX XXXXX .XXX. ..X.. ..... ....."},  // diamond
    {0x05, "..X.. .XXX. ..X.. XXXXX XXXXX ..X.. .XXX. ....."},  // club
    {0x06, "..X.. .XXX. XXXXX XXXXX ..X.. .XXX. ..... ....."},  // spade
    {0x07, "..... ..... .XXX. .XXX. .XXX. ..... ..... ....."},  // bullet
    {0x08, "XXXXX XXXXX X...X X...X X...X XXXXX XXXXX ....."},  // inverse bullet
    {0x09, "..... .XXX. X...X X...X X...X .XXX. ..... ....."},  // circle
    {0x0a, "..XXX ..X.X ..X.. ..X.. XXX.. XXX.. ..... ....."},  // note
    {0x0b, "..... ....X ...X. X.X.. .X... ..... ..... ....."},  // check mark
    {0x0c, "X...X .X.X. ..X.. .X.X. X...X ..... ..... ....."},  // cross
    {0x0d, "XXXXX X...X X...X X...X X...X XXXXX ..... ....."},  // square
    {0x0f, "..X.. X.X.X .XXX. XXXXX .XXX. X.X.X ..X.. ....."},  // sun
    {0x10, "X.... XX... XXX.. XXXX. XXX.. XX... X.... ....."},  // triangle pointing right
    {0x11, "....X ...XX ..XXX .XXXX ..XXX ...XX ....X ....."},  // triangle pointing left
    {0x12, "..X.. .XXX. X.X.X ..X.. X.X.X .XXX. ..X.. ....."},  // arrow up and down
    {0x13, ".X.X. .X.X. .X.X. .X.X. .X.X. ..... .X.X. ....."},  // double exclamation
    {0x14, ".XXXX X.X.X X.X.X .XX.X ..X.X ..X.X ..X.X ....."},  // pilcrow
    {0x15, ".XXX. X.... .XXX. X...X .XXX. ....X .XXX. ....."},  // section
    {0x16, "..... ..... ..... XXXXX XXXXX ..... ..... ....."},  // thick bar
    {0x17, "..X.. .XXX. X.X.X ..X.. X.X.X .XXX. ..X.. XXXXX"},  // arrow up and down on a base
    {0x18, "..X.. .XXX. X.X.X ..X.. ..X.. ..X.. ..X.. ....."},  // arrow up
    {0x19, "..X.. ..X.. ..X.. ..X.. X.X.X .XXX. ..X.. ....."},  // arrow down
    {0x1a, "..... ..X.. ...X. XXXXX ...X. ..X.. ..... ....."},  // arrow right
    {0x1b, "..... ..X.. .X... XXXXX .X... ..X.. ..... ....."},  // arrow left
    {0x1c, "..... ..... X.... X.... XXXXX ..... ..... ....."},  // right angle
    {0x1d, "..... ..... .X.X. XXXXX .X.X. ..... ..... ....."},  // arrow left and right
    {0x1e, "..... ..X.. ..X.. .XXX. .XXX. XXXXX XXXXX ....."},  // triangle pointing up
    {0x1f, "XXXXX XXXXX .XXX. .XXX. ..X.. ..X.. ..... ....."},  // triangle pointing down
    {'!',  "..X.. ..X.. ..X.. ..X.. ..X.. ..... ..X.. ....."},
    {'"',  ".X.X. .X.X. ..... ..... ..... ..... ..... ....."},
    {'#',  ".X.X. .X.X. XXXXX .X.X. XXXXX .X.X. .X.X. ....."},
    {'$',  "..X.. .XXXX X.X.. .XXX. ..X.X XXXX. ..X.. ....."},
    {'%',  "XX... XX..X ...X. ..X.. .X... X..XX ...XX ....."},
    {'&',  ".XX.. X..X. X.X.. .X... X.X.X X..X. .XX.X ....."},
    {'\'', "..X.. ..X.. .X... ..... ..... ..... ..... ....."},
    {'(',  "...X. ..X.. .X... .X... .X... ..X.. ...X. ....."},
    {')',  ".X... ..X.. ...X. ...X. ...X. ..X.. .X... ....."},
    {'*',  "..... ..X.. X.X.X .XXX. X.X.X ..X.. ..... ....."},
    {'+',  "..... ..X.. ..X.. XXXXX ..X.. ..X.. ..... ....."},
    {',',  "..... ..... ..... ..... ..... ..X.. ..X.. .X..."},
    {'-',  "..... ..... ..... XXXXX ..... ..... ..... ....."},
    {'.',  "..... ..... ..... ..... ..... ..... ..X.. ....."},
    {'/',  "..... ....X ...X. ..X.. .X... X.... ..... ....."},
    {'0',  ".XXX. X...X X..XX X.X.X XX..X X...X .XXX. ....."},
    {'1',  "..X.. .XX.. ..X.. ..X.. ..X.. ..X.. .XXX. ....."},
    {'2',  ".XXX. X...X ....X ...X. ..X.. .X... XXXXX ....."},
    {'3',  "XXXXX ...X. ..X.. ...X. ....X X...X .XXX. ....."},
    {'4',  "...X. ..XX. .X.X. X..X. XXXXX ...X. ...X. ....."},
    {'5',  "XXXXX X.... XXXX. ....X ....X X...X .XXX. ....."},
    {'6',  "..XX. .X... X.... XXXX. X...X X...X .XXX. ....."},
    {'7',  "XXXXX ....X ...X. ..X.. .X... .X... .X... ....."},
    {'8',  ".XXX. X...X X...X .XXX. X...X X...X .XXX. ....."},
    {'9',  ".XXX. X...X X...X .XXXX ....X ...X. .XX.. ....."},
    {':',  "..... ..... ..X.. ..... ..... ..X.. ..... ....."},
    {';',  "..... ..... ..X.. ..... ..... ..X.. ..X.. .X..."},
    {'<',  "...X. ..X.. .X... X.... .X... ..X.. ...X. ....."},
    {'=',  "..... ..... XXXXX ..... XXXXX ..... ..... ....."},
    {'>',  ".X... ..X.. ...X. ....X ...X. ..X.. .X... ....."},
    {'?',  ".XXX. X...X ....X ...X. ..X.. ..... ..X.. ....."},
    {'@',  ".XXX. X...X ....X .XX.X X.X.X X.X.X .XXX. ....."},
    {'A',  ".XXX. X...X X...X XXXXX X...X X...X X...X ....."},
    {'B',  "XXXX. X...X X...X XXXX. X...X X...X XXXX. ....."},
    {'C',  ".XXX. X...X X.... X.... X.... X...X .XXX. ....."},
    {'D',  "XXX.. X..X. X...X X...X X...X X..X. XXX.. ....."},
    {'E',  "XXXXX X.... X.... XXXX. X.... X.... XXXXX ....."},
    {'F',  "XXXXX X.... X.... XXXX. X.... X.... X.... ....."},
    {'G',  ".XXX. X...X X.... X.XXX X...X X...X .XXXX ....."},
    {'H',  "X...X X...X X...X XXXXX X...X X...X X...X ....."},
    {'I',  ".XXX. ..X.. ..X.. ..X.. ..X.. ..X.. .XXX. ....."},
    {'J',  "..XXX ...X. ...X. ...X. ...X. X..X. .XX.. ....."},
    {'K',  "X...X X..X. X.X.. XX... X.X.. X..X. X...X ....."},
    {'L',  "X.... X.... X.... X.... X.... X.... XXXXX ....."},
    {'M',  "X...X XX.XX X.X.X X.X.X X...X X...X X...X ....."},
    {'N',  "X...X X...X XX..X X.X.X X..XX X...X X...X ....."},
    {'O',  ".XXX. X...X X...X X...X X...X X...X .XXX. ....."},
    {'P',  "XXXX. X...X X...X XXXX. X.... X.... X.... ....."},
    {'Q',  ".XXX. X...X X...X X...X X.X.X X..X. .XX.X ....."},
    {'R',  "XXXX. X...X X...X XXXX. X.X.. X..X. X...X ....."},
    {'S',  ".XXXX X.... X.... .XXX. ....X ....X XXXX. ....."},
    {'T',  "XXXXX ..X.. ..X.. ..X.. ..X.. ..X.. ..X.. ....."},
    {'U',  "X...X X...X X...X X...X X...X X...X .XXX. ....."},
    {'V',  "X...X X...X X...X X...X X...X .X.X. ..X.. ....."},
    {'W',  "X...X X...X X...X X.X.X X.X.X X.X.X .X.X. ....."},
    {'X',  "X...X X...X .X.X. ..X.. .X.X. X...X X...X ....."},
    {'Y',  "X...X X...X .X.X. ..X.. ..X.. ..X.. ..X.. ....."},
    {'Z',  "XXXXX ....X ...X. ..X.. .X... X.... XXXXX ....."},
    {'[',  ".XXX. .X... .X... .X... .X... .X... .XXX. ....."},
    {'\\', "..... X.... .X... ..X.. ...X. ....X ..... ....."},
    {']',  ".XXX. ...X. ...X. ...X. ...X. ...X. .XXX. ....."},
    {'^',  "..X.. .X.X. X...X ..... ..... ..... ..... ....."},
    {'_',  "..... ..... ..... ..... ..... ..... XXXXX ....."},
    {'`',  ".X... ..X.. ..... ..... ..... ..... ..... ....."},
    {'a',  "..... ..... .XXX. ....X .XXXX X...X .XXXX ....."},
    {'b',  "X.... X.... XXXX. X...X X...X X...X XXXX. ....."},
    {'c',  "..... ..... .XXX. X.... X.... X...X .XXX. ....."},
    {'d',  "....X ....X .XXXX X...X X...X X...X .XXXX ....."},
    {'e',  "..... ..... .XXX. X...X XXXXX X.... .XXX. ....."},
    {'f',  "..XX. .X..X .X... XXX.. .X... .X... .X... ....."},
    {'g',  "..... ..... .XXXX X...X X...X .XXXX ....X .XXX."},
    {'h',  "X.... X.... X.XX. XX..X X...X X...X X...X ....."},
    {'i',  "..X.. ..... .XX.. ..X.. ..X.. ..X.. .XXX. ....."},
    {'j',  "...X. ..... ..XX. ...X. ...X. ...X. X..X. .XX.."},
    {'k',  "X.... X.... X..X. X.X.. XX... X.X.. X..X. ....."},
    {'l',  ".XX.. ..X.. ..X.. ..X.. ..X.. ..X.. .XXX. ....."},
    {'m',  "..... ..... XX.X. X.X.X X.X.X X.X.X X.X.X ....."},
    {'n',  "..... ..... X.XX. XX..X X...X X...X X...X ....."},
    {'o',  "..... ..... .XXX. X...X X...X X...X .XXX. ....."},
    {'p',  "..... ..... XXXX. X...X X...X XXXX. X.... X...."},
    {'q',  "..... ..... .XXXX X...X X...X .XXXX ....X ....X"},
    {'r',  "..... ..... X.XX. XX..X X.... X.... X.... ....."},
    {'s',  "..... ..... .XXXX X.... .XXX. ....X XXXX. ....."},
    {'t',  ".X... .X... XXX.. .X... .X... .X..X ..XX. ....."},
    {'u',  "..... ..... X...X X...X X...X X..XX .XX.X ....."},
    {'v',  "..... ..... X...X X...X X...X .X.X. ..X.. ....."},
    {'w',  "..... ..... X...X X...X X.X.X X.X.X .X.X. ....."},
    {'x',  "..... ..... X...X .X.X. ..X.. .X.X. X...X ....."},
    {'y',  "..... ..... X...X X...X X...X .XXXX ....X .XXX."},
    {'z',  "..... ..... XXXXX ...X. ..X.. .X... XXXXX ....."},
    {'{',  "...X. ..X.. ..X.. .X... ..X.. ..X.. ...X. ....."},
    {'|',  "..X.. ..X.. ..X.. ..X.. ..X.. ..X.. ..X.. ....."},
    {'}',  ".X... ..X.. ..X.. ...X. ..X.. ..X.. .X... ....."},
    {'~',  "..... ..... .X... X.X.X ...X. ..... ..... ....."},
    {0x7f, "..X.. .X.X. X...X X...X X...X XXXXX ..... ....."},  // house
    {0xa1, "..X.. ..... ..X.. ..X.. ..X.. ..X.. ..X.. ....."},  // inverted exclamation
    {0xa2, "..X.. .XXX. X.X.. X.X.. X.X.. .XXX. ..X.. ....."},  // cent
    {0xa3, "..XX. .X..X .X... XXX.. .X... .X..X X.XX. ....."},  // pound
    {0xa4, "..... X...X .XXX. .X.X. .XXX. X...X ..... ....."},  // currency
    {0xa5, "X...X .X.X. XXXXX ..X.. XXXXX ..X.. ..X.. ....."},  // yen
    {0xa6, "..X.. ..X.. ..X.. ..... ..X.. ..X.. ..X.. ....."},  // broken bar
    {0xa7, ".XXX. X.... .XXX. X...X .XXX. ....X .XXX. ....."},  // section
    {0xa8, ".X.X. ..... ..... ..... ..... ..... ..... ....."},  // diaeresis
    {0xa9, ".XXX. X...X X.X.X XX..X X.X.X X...X .XXX. ....."},  // copyright
    {0xaa, ".XXX. ....X .XXXX X...X .XXXX ..... XXXXX ....."},  // feminine ordinal
    {0xab, "..... ..X.X .X.X. X.X.. .X.X. ..X.X ..... ....."},  // left guillemet
    {0xac, "..... ..... XXXXX ....X ....X ..... ..... ....."},  // not
    {0xad, "..... ..... ..... .XXX. ..... ..... ..... ....."},  // soft hyphen
    {0xae, ".XXX. X...X XXX.X XX.XX XXX.X XX.XX .XXX. ....."},  // registered
    {0xaf, "XXXXX ..... ..... ..... ..... ..... ..... ....."},  // macron
    {0xb0, ".XX.. X..X. X..X. .XX.. ..... ..... ..... ....."},  // degree
    {0xb1, "..X.. ..X.. XXXXX ..X.. ..X.. ..... XXXXX ....."},  // plus-minus
    {0xb2, "XX... ..X.. .X... XXX.. ..... ..... ..... ....."},  // superscript two
    {0xb3, "XX... .XX.. ..X.. XX... ..... ..... ..... ....."},  // superscript three
    {0xb4, "...X. ..X.. ..... ..... ..... ..... ..... ....."},  // acute
    {0xb5, "..... ..... X...X X...X X...X XX..X X.XX. X...."},  // micro
    {0xb6, ".XXXX XXX.X XXX.X .XX.X ..X.X ..X.X ..X.X ....."},  // pilcrow
    {0xb7, "..... ..... ..... ..X.. ..... ..... ..... ....."},  // middle dot
    {0xb8, "..... ..... ..... ..... ..... ..... ..X.. .X..."},  // cedilla
    {0xb9, ".X... XX... .X... XXX.. ..... ..... ..... ....."},  // superscript one
    {0xba, ".XXX. X...X X...X X...X .XXX. ..... XXXXX ....."},  // masculine ordinal
    {0xbb, "..... X.X.. .X.X. ..X.X .X.X. X.X.. ..... ....."},  // right guillemet
    {0xbc, "X...X X..X. X.X.. .X.X. X.XX. .XXXX ...X. ....."},  // one quarter
    {0xbd, "X...X X..X. X.X.. .XXX. X...X ..X.. ..XXX ....."},  // one half
    {0xbe, "XX..X .XX.. XX... .X.X. X.XX. .XXXX ...X. ....."},  // three quarters
    {0xbf, "..X.. ..... ..X.. .X... X.... X...X .XXX. ....."},  // inverted question
    {0xc6, ".XXXX X.X.. X.X.. XXXXX X.X.. X.X.. X.XXX ....."},  // AE
    {0xc7, ".XXX. X...X X.... X.... X.... X...X .XXX. ..X.."},  // C cedilla
    {0xd0, "XXX.. X..X. X...X XXX.X X...X X..X. XXX.. ....."},  // ETH
    {0xd7, "..... X...X .X.X. ..X.. .X.X. X...X ..... ....."},  // multiplication
    {0xd8, ".XXXX X..XX X.X.X X.X.X X.X.X XX..X XXXX. ....."},  // O stroke
    {0xde, "X.... XXXX. X...X X...X XXXX. X.... X.... ....."},  // THORN
    {0xdf, ".XX.. X..X. X..X. XXX.. X..X. X..X. X.XX. X...."},  // sharp s
    {0xe6, "..... ..... XX.X. ..X.X XXXXX X.X.. XX.XX ....."},  // ae
    {0xe7, "..... ..... .XXX. X.... X.... X...X .XXX. ..X.."},  // c cedilla
    {0xf0, ".X.X. ..X.. .X.X. ....X .XXXX X...X .XXX. ....."},  // eth
    {0xf7, "..... ..X.. ..... XXXXX ..... ..X.. ..... ....."},  // division
    {0xf8, "..... ..... .XXXX X..XX X.X.X XX..X XXXX. ....."},  // o stroke
    {0xfe, "..... X.... XXXX. X...X X...X XXXX. X.... X...."},  // thorn
};

// The accented letters of Latin-1: a base letter under an accent of two
// rows. Capitals give up their second row to make room.
enum Accent { GRAVE, ACUTE, CIRCUMFLEX, TILDE, DIAERESIS, RING };
// Indexed by Accent, so the order here must follow the enumerators; a new accent needs its entry
// at the same place in both. Each picture has two rows, the space build_font leaves above the
// letter.
constexpr const char *accent_art[] = {
    ".X... ..X..",  // grave
    "...X. ..X..",  // acute
    "..X.. .X.X.",  // circumflex
    ".XX.X X..X.",  // tilde
    "..... .X.X.",  // diaeresis
    ".XXX. .X.X.",  // ring
};

// One composed character: the code it is stored under, the drawn letter supplying its body and the
// accent placed above. The base must itself be drawn in glyph_art, otherwise the accent would
// stand over an empty cell.
struct AccentedLetter {
    uint8_t code;
    char base;
    Accent accent;
};

// These codes and those of glyph_art do not overlap; between them they fill 0xc0-0xff. A code
// entered in both tables would end up with the composed form, as build_font writes that later.
// Letters whose mark is not a two-row accent on top, such as the cedillas and strokes, are drawn
// whole in glyph_art instead.
constexpr AccentedLetter accented_letters[] = {
    {0xc0, 'A', GRAVE}, {0xc1, 'A', ACUTE}, {0xc2, 'A', CIRCUMFLEX}, {0xc3, 'A', TILDE},
    {0xc4, 'A', DIAERESIS}, {0xc5, 'A', RING}, {0xc8, 'E', GRAVE}, {0xc9, 'E', ACUTE},
    {0xca, 'E', CIRCUMFLEX}, {0xcb, 'E', DIAERESIS}, {0xcc, 'I', GRAVE}, {0xcd, 'I', ACUTE},
    {0xce, 'I', CIRCUMFLEX}, {0xcf, 'I', DIAERESIS}, {0xd1, 'N', TILDE}, {0xd2, 'O', GRAVE},
    {0xd3, 'O', ACUTE}, {0xd4, 'O', CIRCUMFLEX}, {0xd5, 'O', TILDE}, {0xd6, 'O', DIAERESIS},
    {0xd9, 'U', GRAVE}, {0xda, 'U', ACUTE}, {0xdb, 'U', CIRCUMFLEX}, {0xdc, 'U', DIAERESIS},
    {0xdd, 'Y', ACUTE},
    {0xe0, 'a', GRAVE}, {0xe1, 'a', ACUTE}, {0xe2, 'a', CIRCUMFLEX}, {0xe3, 'a', TILDE},
    {0xe4, 'a', DIAERESIS}, {0xe5, 'a', RING}, {0xe8, 'e', GRAVE}, {0xe9, 'e', ACUTE},
    {0xea, 'e', CIRCUMFLEX}, {0xeb, 'e', DIAERESIS}, {0xec, 'i', GRAVE}, {0xed, 'i', ACUTE},
    {0xee, 'i', CIRCUMFLEX}, {0xef, 'i', DIAERESIS}, {0xf1, 'n', TILDE}, {0xf2, 'o', GRAVE},
    {0xf3, 'o', ACUTE}, {0xf4, 'o', CIRCUMFLEX}, {0xf5, 'o', TILDE}, {0xf6, 'o', DIAERESIS},
    {0xf9, 'u', GRAVE}, {0xfa, 'u', ACUTE}, {0xfb, 'u', CIRCUMFLEX}, {0xfc, 'u', DIAERESIS},
    {0xfd, 'y', ACUTE}, {0xff, 'y', DIAERESIS},
};

using Glyph = std::array<uint8_t, 8>;

// Rows of a picture, each pixel column c at bit 7 - c.
constexpr int parse_rows(const char *art, uint8_t *rows, int max_rows)
{
    // The column counts pixels only, and the byte for the current row is gathered in bits until
    // its fifth pixel arrives.
    int row = 0, column = 0;
    uint8_t bits = 0;
    // Parsing ends with the text or after max_rows rows, whichever comes first. The limit keeps a
    // picture that is too long from writing past the caller's array.
    for (const char *p = art; *p && row < max_rows; p++) {
        // A blank takes up no column, so the spaces serve the reader of the tables and may stand
        // anywhere.
        if (*p == ' ')
            continue;
        // Column 0 lands in the top bit: the row "X.X.X" becomes 0x80 + 0x20 + 0x08 = 0xa8. As the
        // column never passes 4, the low three bits stay clear, and bit 2 is the empty sixth
        // column between characters.
        if (*p == 'X')
            bits |= uint8_t(0x80 >> column);
        // A row is stored only when its fifth pixel has been read, so an unfinished last row is
        // dropped, not stored in part.
        if (++column == 5) {
            rows[row++] = bits;
            bits = 0;
            column = 0;
        }
    }
    // The count of completed rows; rows beyond it are untouched, so callers pass a zeroed array to
    // have them blank.
    return row;
}

constexpr Glyph parse_glyph(const char *art)
{
    // Zeroed first, so that a picture with fewer than eight rows is blank below its last one.
    Glyph g{};
    parse_rows(art, g.data(), 8);
    return g;
}

constexpr std::array<uint8_t, 2048> build_font()
{
    // 256 glyphs of 8 bytes, one byte per row.
    std::array<uint8_t, 2048> font{};
    // A code found in neither table keeps its zeroed glyph and shows as an empty cell. The space,
    // 0x20, gets its picture this way.
    std::array<Glyph, 256> glyphs{};
    for (const GlyphArt &a : glyph_art)
        glyphs[a.code] = parse_glyph(a.rows);
    // This pass reads glyphs the loop above has filled, so the two cannot change places.
    for (const AccentedLetter &l : accented_letters) {
        // The base is read through a reference while the new letter is built in g, so the plain
        // letter stays intact for the other accents that share it.
        const Glyph &base = glyphs[uint8_t(l.base)];
        Glyph g{};
        // Fills rows 0 and 1 only; the branches below supply rows 2 to 7.
        parse_rows(accent_art[l.accent], g.data(), 2);
        // Capitals are drawn from row 0 and have to move down. For 'A', the top row (0x70) goes to
        // row 2, row 1 is left out, and rows 2-6 go to rows 3-7. The letter keeps its shape but
        // loses one row of height.
        if (l.base >= 'A' && l.base <= 'Z') {
            // The top row is placed by itself because the loop continues from base row 2, past the
            // row that is given up.
            g[2] = base[0];
            for (int r = 3; r < 8; r++)
                g[size_t(r)] = base[size_t(r - 1)];
        } else {
            // Lower-case letters start on row 2; the dot of the i gives way.
            for (int r = 2; r < 8; r++)
                g[size_t(r)] = base[size_t(r)];
            if (l.base == 'i')
                g[2] = 0x60;
        }
        glyphs[l.code] = g;
    }
    // Glyph c starts at byte c * 8, so 'A' (65) begins at byte 520. The layouts count on this
    // spacing and on the rows running from top to bottom.
    for (size_t c = 0; c < 256; c++)
        for (size_t r = 0; r < 8; r++)
            font[c * 8 + r] = glyphs[c][r];
    return font;
}

// The four ways of showing the font: 6 x 8, doubled in width, in height or
// both. Rows are 8 bits apart, elements 64.
constexpr GfxSetLayout font_layout(int xscale, int yscale)
{
    // Starts from zeroes, so offset entries beyond the width and height set here are zero.
    GfxSetLayout l{};
    // Six of the eight bits in a row are shown: five of ink and the gap. The last two bits are
    // never read.
    l.width = uint16_t(6 * xscale);
    l.height = uint16_t(8 * yscale);
    l.total = 256;
    // With one plane a pixel is either 0 or 1, paper or ink, which is why two pens are enough for
    // one colour.
    l.planes = 1;
    l.planeoffset[0] = 0;
    // Offsets are in bits. At double width they run 0, 0, 1, 1 up to 5, 5, so each stored pixel is
    // read twice and no wider copy of the font is needed.
    for (int x = 0; x < l.width; x++)
        l.xoffset[x] = uint32_t(x / xscale);
    // Rows work the same way in steps of 8 bits: at double height 0, 0, 8, 8 up to 56, 56.
    for (int y = 0; y < l.height; y++)
        l.yoffset[y] = uint32_t(8 * (y / yscale));
    // The distance between glyphs in the data is the same at every scale, since the doubled
    // layouts read the same eight bytes.
    l.charincrement = 64;
    return l;
}

// These four last as long as the program, so ui_font_layout can hand out their addresses.
constexpr GfxSetLayout font_6x8 = font_layout(1, 1);
constexpr GfxSetLayout font_12x8 = font_layout(2, 1);
constexpr GfxSetLayout font_6x16 = font_layout(1, 2);
constexpr GfxSetLayout font_12x16 = font_layout(2, 2);

}  // namespace

// Being constexpr, the table is computed by the compiler, and an index out of range while parsing
// the pictures would stop the build instead of failing at run time.
constexpr std::array<uint8_t, 2048> ui_font_glyphs = build_font();
// Points into that constant array: there is nothing to free, and the bytes must not be written.
const uint8_t *const ui_font_data = ui_font_glyphs.data();

// The colour table of the UI font. Two colours of two pens each make the four entries;
// ui_build_font clears them, and the real pens have to be put in afterwards. Entry 0 is also the
// pen ui_frame.cpp clears the screen with.
pen_t ui_font_pens[4];

// The answer depends on the UI size as it stands at the time of the call, so the UI orientation
// must be in force, as ui_build_font arranges.
const GfxSetLayout *ui_font_layout()
{
    const uint32_t attributes = Machine->drv->video_attributes;
    // Pixels half as wide as they are high would make the text look narrow, so it is doubled
    // across. On a game with swapped axes the narrow direction runs down the text, and the height
    // is doubled instead.
    if ((attributes & 0x60) == VIDEO_PIXEL_ASPECT_RATIO_1_2)
        return (Machine->gamedrv->flags & ORIENTATION_SWAP_XY) ? &font_6x16 : &font_12x8;
    // Both sides must reach 420. A 640 x 480 screen gets 12 x 16 characters, 53 columns by 30
    // lines, the same as 320 x 240 gets at 6 x 8. A 512 x 384 screen stays with the small font,
    // since its height falls short.
    if (Machine->uiwidth >= 420 && Machine->uiheight >= 420)
        return &font_12x16;
    return &font_6x8;
}

// Returns null when decoding fails; the pens and the machine's character size are then left as
// they were.
GfxSet *ui_build_font()
{
    // Must come before the layout is chosen and the glyphs decoded, and is undone by the call at
    // the end.
    switch_ui_orientation();
    const GfxSetLayout *layout = ui_font_layout();
    GfxSet *font = decodegfx(ui_font_data, layout);
    if (font) {
        // Clears pens left from an earlier game, whose numbers mean nothing in the new palette.
        std::memset(ui_font_pens, 0, sizeof ui_font_pens);
        // The font refers to the shared array instead of a copy, so pens stored there later take
        // effect without decoding again.
        font->colortable = ui_font_pens;
        font->total_colors = 2;
        // Taken from the layout, not from the 6 x 8 drawing, so that boxes and centred text are
        // measured in doubled characters when those are in use.
        Machine->uifontwidth = layout->width;
        Machine->uifontheight = layout->height;
    }
    // Reached on success and on failure alike; a return placed before it would leave the game
    // drawn in the UI's orientation.
    switch_game_orientation();
    return font;
}
