// The CPS video hardware on a synthetic board: registers and their per-game
// answers, graphics-RAM dirty marking, the scan formulas, tile quirks,
// palette conversion, sprite lists, layer priorities, clamped bases, state
// loads, and a picture of a whole frame for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "machine/eeprom.h"
#include "support/capture.h"
#include "support/png_picture.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"
#include "video/cps_fixture.h"

namespace {

// Colour index of pen p of colour code c, as the screen holds it.
uint32_t pen_of(int code, int pen) { return Machine->pens[code * 16 + pen]; }

// Byte addresses in graphics RAM of the default bases.
constexpr uint32_t SCROLL1_RAM = 0x0000, SCROLL2_RAM = 0x4000, SCROLL3_RAM = 0x8000;
constexpr uint32_t OBJ_RAM = 0x20000, OTHER_RAM = 0x10000, PALETTE_RAM = 0xc000;

// Layer control: the order (0 sprites, 1-3 scroll layers) from the back, and enable bits.
constexpr uint16_t order(int l0, int l1, int l2, int l3) { return uint16_t((l0 << 6) | (l1 << 8) | (l2 << 10) | (l3 << 12)); }

// ---- registers ------------------------------------------------------------------------------------

TEST(CpsRegisters, DefaultsAndPerGameAnswers)
{
    CpsMachine m;
    m.prepare("kod");  // multiplier factors 0x5e, 0x5c, results 0x5a (low), 0x58 (high)
    m.start();
    EXPECT_EQ(m.reg(0x00), 0x9200);
    EXPECT_EQ(m.reg(0x02), 0x9000);
    EXPECT_EQ(m.reg(0x04), 0x9040);
    EXPECT_EQ(m.reg(0x06), 0x9080);
    EXPECT_EQ(m.reg(0x08), 0x9100);
    EXPECT_EQ(m.reg(0x0a), 0x90c0);

    cps1_output_w(0x5e / 2, 0x1234, 0);
    cps1_output_w(0x5c / 2, 0xabcd, 0);
    EXPECT_EQ(cps1_output_r(0x5a / 2, 0), 0x4fa4);  // 0x1234 x 0xabcd = 0x0c374fa4
    EXPECT_EQ(cps1_output_r(0x58 / 2, 0), 0x0c37);
    // A word written through one byte lane keeps the other.
    cps1_output_w(0x10 / 2, 0xff55, 0xff00);
    EXPECT_EQ(cps1_output_r(0x10 / 2, 0), 0x0055);
    // The row has no identification register: register 0 answers its word.
    EXPECT_EQ(cps1_output_r(0, 0), 0x9200);
}

TEST(CpsRegisters, Pang3ReachesTheEepromThroughRegister7a)
{
    CpsMachine m;
    m.prepare("pang3");
    m.start();
    EEPROM_init(&cps1_eeprom_interface);
    // Chip select low then high: the port then reads busy (0) five times.
    cps1_output_w(0x7a / 2, 0x00, 0xff00);
    cps1_output_w(0x7a / 2, 0x80, 0xff00);
    EXPECT_EQ(m.reg(0x7a), 0);  // not stored in the block
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(cps1_output_r(0x7a / 2, 0), 0);
    EXPECT_EQ(cps1_output_r(0x7a / 2, 0), 1);
}

TEST(CpsRegisters, LayerBitsNoMaskCoversShowTheWarning)
{
    struct Case {
        const char *game;
        uint16_t layer_control;
        const char *message;  // null: none
    };
    static constexpr Case cases[] = {
        {"dwj", 0x20, "layer 20 contact KIZODEV"},        // masks 2, 4, 8, no stars
        {"dwj", 0x0e | order(3, 2, 1, 0), nullptr},        // order bits are no layer bits
        {"dwj", 0x8002, "layer 8002 contact KIZODEV"},    // bit 15
        {"forgottn", 0x30, nullptr},                      // its star masks
    };
    for (const Case &c : cases) {
        CpsMachine m;
        m.prepare(c.game);
        m.start();
        UiMessageRecorder shown;
        m.reg(cps1_game_config->layer_control_reg) = c.layer_control;
        m.frame();
        if (c.message) {
            ASSERT_FALSE(shown.messages().empty()) << c.game;
            EXPECT_EQ(shown.messages().back(), c.message);
        } else {
            EXPECT_TRUE(shown.messages().empty()) << c.game << " " << shown.messages().front();
        }
    }
}

// Bank 1 exchanges the two object-RAM buffers behind their addresses; the
// bank takes effect for the sprites at the end of the frame.
TEST(CpsRegisters, Cps2ObjectRamBankExchangesTheBuffers)
{
    CpsMachine m;
    m.prepare("sfa");
    m.start(2);
    cps2_objram1_w(5, 0x1111, 0);
    cps2_objram2_w(0x1005, 0x2222, 0);  // a mirror of the second range
    EXPECT_EQ(m.objram1[5], 0x1111);
    EXPECT_EQ(m.objram2[5], 0x2222);
    cps2_objram_bank_w(0, 0x0001, 0x00ff);  // high byte only: ignored
    cps2_objram1_w(6, 0x3333, 0);
    EXPECT_EQ(m.objram1[6], 0x3333);
    cps2_objram_bank_w(0, 0x0001, 0xff00);
    cps2_objram1_w(7, 0x4444, 0);
    cps2_objram2_w(7, 0x5555, 0x00ff);  // the high byte only
    EXPECT_EQ(m.objram2[7], 0x4444);
    EXPECT_EQ(m.objram1[7], 0x5500);
    EXPECT_EQ(cps2_objram2_r(5, 0), 0x1111);
    EXPECT_EQ(cps2_objram1_r(5, 0), 0x2222);

    // The list drawn is the one of the bank latched at the last end of frame.
    m.objram2[3] = 0xff00;  // the second buffer's list is empty
    cps2_find_last_sprite();
    EXPECT_EQ(cps_video.cps2_last_sprite, 1023);
    cps1_vh_eof();
    cps2_find_last_sprite();
    EXPECT_EQ(cps_video.cps2_last_sprite, -1);
}

// A state may hold any number as the CPS2 latches: a load keeps one bit of
// each object-RAM bank and the 16 bits of the priority word, as the board
// latches them.
TEST(CpsRegisters, LoadedCps2LatchesKeepTheBitsTheBoardLatches)
{
    CpsMachine m;
    m.prepare("sfa");
    m.start(2);
    MemStateFile f;
    f.save();
    ASSERT_TRUE(state_put_value(f.data, STATE_LATE_MODULE, 0, "object ram bank", 0, 3));
    ASSERT_TRUE(state_put_value(f.data, STATE_LATE_MODULE, 0, "object ram bank latched", 0, 0xfffffffe));
    ASSERT_TRUE(state_put_value(f.data, STATE_LATE_MODULE, 0, "layer priority", 0, 0x80013520));
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(cps_video.objram_bank, 1);
    EXPECT_EQ(cps_video.objram_latched_bank, 0);
    EXPECT_EQ(cps_video.cps2_priority, 0x3520);
}

// ---- tilemaps --------------------------------------------------------------------------------------

TEST(CpsTilemaps, EachScanMapsTheSixtyFourSquareOntoItsPageOnce)
{
    CpsMachine m;
    m.prepare("wof");
    m.start();
    struct Anchor {
        int layer, col, row;
        uint32_t offset;
    };
    // Tiles run down a column of 32, 16 or 8 rows, then across 64 columns,
    // then on to the next band of rows.
    static constexpr Anchor anchors[] = {
        {0, 0, 31, 31},    {0, 1, 0, 32},     {0, 0, 32, 0x800},  {0, 63, 63, 0xfff},
        {1, 0, 15, 15},    {1, 1, 0, 16},     {1, 0, 16, 0x400},  {1, 63, 63, 0xfff},
        {2, 0, 7, 7},      {2, 1, 0, 8},      {2, 0, 8, 0x200},   {2, 63, 63, 0xfff},
    };
    for (int layer = 0; layer < 3; layer++) {
        tilemap *tm = cps_video.tilemaps[layer];
        std::set<uint32_t> seen;
        for (uint32_t row = 0; row < 64; row++)
            for (uint32_t col = 0; col < 64; col++) {
                const uint32_t o = tm->get_memory_offset(col, row, 64, 64);
                EXPECT_LT(o, 0x1000u);
                seen.insert(o);
            }
        EXPECT_EQ(seen.size(), 4096u) << "layer " << layer;
    }
    for (const Anchor &a : anchors)
        EXPECT_EQ(cps_video.tilemaps[a.layer]->get_memory_offset(uint32_t(a.col), uint32_t(a.row), 64, 64),
                  a.offset)
            << "layer " << a.layer << " col " << a.col << " row " << a.row;
}

// Which element a tile word shows, or the blank tile, per game and layer.
TEST(CpsTilemaps, BanksRangesAndQuirksPickTheElementOrTheBlankTile)
{
    struct Case {
        const char *game;
        int layer;         // 0-2: scroll1-3
        uint16_t code;
        int32_t element;   // before the modulo of the set; -1: the blank tile
    };
    static constexpr Case cases[] = {
        {"wof", 0, 0x0020, -1},                  // scroll1 code 0x20 is blank
        {"wof", 0, 0x0021, 0x0021},
        {"knights", 0, 0xf020, 0x8820},          // quirk 3
        {"knights", 0, 0xf021, 0xf021},
        {"strider", 0, 0x0100, 0x8100},          // bank1 1: + 0x8000
        {"mercs", 1, 0x05ff, -1},                // below start2 0x600
        {"mercs", 1, 0x0600, 0x0600},
        {"mercs", 1, 0x1dff, 0x1dff},            // quirk 4 gap 0x1e00-0x53ff
        {"mercs", 1, 0x1e00, -1},
        {"mercs", 1, 0x53ff, -1},
        {"mercs", 1, 0x5400, 0x5400},
        {"mercs", 1, 0x5bff, 0x5bff},
        {"mercs", 1, 0x5c00, -1},                // above end2
        {"dwj", 1, 0x0123, 0x4123},              // bank2 1: + 0x4000
        {"1941", 2, 0x03ff, -1},                 // scroll3 range 0x400-0x7ff
        {"1941", 2, 0x0400, 0x0400},
        {"1941", 2, 0x0800, -1},
        {"3wonders", 2, 0x0dff, 0x1dff},         // quirk 2: below 0xe00 + 0x1000
        {"3wonders", 2, 0x0e00, 0x0e00},
        {"xmcota", 2, 0x57ff, 0x4000 + 0x57ff},  // bank3 4; quirk 8 above 0x57ff - 0x4000
        {"xmcota", 2, 0x5800, 0x4000 + 0x1800},
        {"ssf2t", 2, 0x55ff, 0x95ff},            // quirk 9 below 0x5600 + 0x4000
        {"ssf2t", 2, 0x5600, 0x5600},
        {"mtwins", 2, 0x0dff, -1},               // scroll3 from 0xe00
        {"mtwins", 2, 0x0e00, 0x0e00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.game) + " layer " + std::to_string(c.layer + 1) + " code " + std::to_string(c.code));
        CpsMachine m;
        m.prepare(c.game);
        m.start();
        static constexpr uint32_t bases[3] = {SCROLL1_RAM, SCROLL2_RAM, SCROLL3_RAM};
        m.ram(bases[c.layer] + 4 * 5) = c.code;
        m.ram(bases[c.layer] + 4 * 5 + 2) = 0x0003;  // colour 3
        cps_video.tilemaps[c.layer]->tile_get_info(5);
        const GfxSet *set = Machine->gfx[c.layer];
        if (c.element < 0) {
            EXPECT_EQ(tile_info.pen_data, cps_video.blank_tile);
            EXPECT_EQ(tile_info.pen_usage, 0x8000u);
        } else {
            EXPECT_EQ(tile_info.tile_number, int32_t(uint32_t(c.element) % set->total_elements));
            EXPECT_EQ(tile_info.pen_data, set->gfxdata + size_t(tile_info.tile_number) * size_t(set->char_modulo));
        }
        EXPECT_EQ(tile_info.pal_data, &Machine->remapped_colortable[(32 * (c.layer + 1) + 3) * 16]);
    }
}

TEST(CpsTilemaps, GraphicsRamWritesMarkOnlyChangedTilesOfTheLayersPages)
{
    CpsMachine m;
    m.prepare("wof");
    m.start();
    m.reg(0x66) = 0x0e | order(3, 2, 0, 1);  // all three layers on and drawn
    m.frame();
    // A tile of each layer inside the visible area, and its right neighbour.
    uint32_t tile[3], next[3];
    for (int layer = 0; layer < 3; layer++) {
        tile[layer] = cps_video.tilemaps[layer]->get_memory_offset(12, 4, 64, 64);
        next[layer] = cps_video.tilemaps[layer]->get_memory_offset(13, 4, 64, 64);
    }
    auto dirty = [](int layer, uint32_t offset) {
        tilemap *tm = cps_video.tilemaps[layer];
        return (tm->transparency_data[size_t(tm->memory_offset_to_cached_indx[offset])] & TILE_FLAG_DIRTY) != 0;
    };
    for (int layer = 0; layer < 3; layer++)
        ASSERT_FALSE(dirty(layer, tile[layer]));

    const offs_t attr_word = SCROLL2_RAM / 2 + 2 * tile[1] + 1;
    cps1_gfxram_w(attr_word, 0, 0);  // the same value: nothing
    EXPECT_FALSE(dirty(1, tile[1]));
    cps1_gfxram_w(attr_word, 0x20, 0xff00);  // the low byte changes
    EXPECT_TRUE(dirty(1, tile[1]));
    EXPECT_FALSE(dirty(1, next[1]));
    EXPECT_FALSE(dirty(0, tile[0]));
    EXPECT_FALSE(dirty(2, tile[2]));

    // A page no layer shows marks nothing; once scroll1 moves there it does.
    cps1_gfxram_w(0x14000 / 2 + 2 * tile[0], 0x1234, 0);
    EXPECT_FALSE(dirty(0, tile[0]));
    m.reg(0x02) = 0x9000 | (5 << 6);
    m.frame();
    EXPECT_EQ(cps_video.scroll_base[0], 0x14000u);
    ASSERT_FALSE(dirty(0, tile[0]));
    cps1_gfxram_w(0x14000 / 2 + 2 * tile[0], 0x1235, 0);
    EXPECT_TRUE(dirty(0, tile[0]));
}

// A tile in the upper half of a layer's page (memory offset 0x800 and up,
// its rows 32-63) scrolled into view: after a frame has fetched it, a write
// of its code word through the handler redraws it, on CPS1 and CPS2 alike.
TEST(CpsTilemaps, AWriteToATileOfThePagesUpperHalfRedrawsIt)
{
    struct Case {
        int version;
        const char *game;
        int layer;
    };
    static constexpr Case cases[] = {
        {1, "wof", 0}, {1, "wof", 1}, {1, "wof", 2}, {2, "sfa", 0}, {2, "sfa", 1}, {2, "sfa", 2},
    };
    static constexpr uint32_t bases[3] = {SCROLL1_RAM, SCROLL2_RAM, SCROLL3_RAM};
    static constexpr int scroll_y_regs[3] = {CPS1_SCROLL1_SCROLLY, CPS1_SCROLL2_SCROLLY, CPS1_SCROLL3_SCROLLY};
    static constexpr uint32_t banks[3] = {0x8000, 0x4000, 0x1000};
    for (const Case &c : cases) {
        SCOPED_TRACE("CPS" + std::to_string(c.version) + " scroll" + std::to_string(c.layer + 1));
        CpsMachine m;
        m.prepare(c.game);
        const int size = 8 << c.layer;
        m.fill(c.layer, 10, 1);
        m.fill(c.layer, 11, 2);
        m.start(c.version);
        // The code that reaches element e past the game's bank of the layer.
        const uint32_t total = Machine->gfx[c.layer]->total_elements;
        const int bank[3] = {cps1_game_config->bank_scroll1, cps1_game_config->bank_scroll2,
                             cps1_game_config->bank_scroll3};
        auto code_of = [&](uint32_t e) {
            return uint16_t((e + total * 16 - uint32_t(bank[c.layer]) * banks[c.layer] % total) % total);
        };
        // Tile (12, 33), scrolled so that its row lies at the top of the visible area.
        const uint32_t o = cps_video.tilemaps[c.layer]->get_memory_offset(12, 33, 64, 64);
        ASSERT_GE(o, 0x800u);
        m.ram(bases[c.layer] + 4 * o) = code_of(10);
        m.ram(bases[c.layer] + 4 * o + 2) = 0x0001;
        m.reg(scroll_y_regs[c.layer]) = uint16_t(33 * size - 16);
        const int enables[3] = {cps1_game_config->scroll1_enable_mask, cps1_game_config->scroll2_enable_mask,
                                cps1_game_config->scroll3_enable_mask};
        m.reg(0x66) = uint16_t(enables[c.layer] | order(0, 0, 0, c.layer + 1));  // the layer alone, in front
        m.frame();
        m.frame();
        const int x = 12 * size + size / 2, y = 16 + size / 2;
        const int colour = 32 * (c.layer + 1) + 1;
        ASSERT_EQ(m.pixel(x, y), pen_of(colour, 1));

        cps1_gfxram_w(bases[c.layer] / 2 + 2 * o, code_of(11), 0);
        m.frame();
        EXPECT_EQ(m.pixel(x, y), pen_of(colour, 2));
    }
}

// A scroll2 tile drawn as it is, with flip X (attribute 0x20) and with
// flip Y (0x40): the flipped ones are the tile mirrored each way.
TEST(CpsTilemaps, FlipBitsMirrorTheTile)
{
    CpsMachine m;
    m.prepare("wof");
    for (int set = 0; set < 3; set++)
        m.fill(set, 0, 15);  // element 0 of every layer: transparent
    // Element 7: a different pen in each quarter, and a diagonal: no symmetry.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            m.paint(1, 7, x, y, x == y ? 5 : 1 + (x < 4 ? 1 : 0) + (y < 4 ? 2 : 0));
    m.start();
    for (int i = 0; i < 16; i++)
        m.ram(PALETTE_RAM + 2 * uint32_t(0x400 + 16 * 2 + i)) = uint16_t(0xf000 | (i << 8) | (i << 4));
    // Tiles (6, 4), (8, 4) and (10, 4) at screen x 96, 128, 160, y 64.
    const uint16_t flips[3] = {0x0000, 0x0020, 0x0040};
    for (int t = 0; t < 3; t++) {
        const uint32_t o = cps_video.tilemaps[1]->get_memory_offset(uint32_t(6 + 2 * t), 4, 64, 64);
        m.ram(SCROLL2_RAM + 4 * o) = 7;
        m.ram(SCROLL2_RAM + 4 * o + 2) = uint16_t(flips[t] | 2);  // colour 2
    }
    m.reg(0x66) = 0x0e | order(3, 2, 0, 1);
    m.frame();
    m.frame();
    ASSERT_EQ(m.pixel(96, 64), pen_of(64 + 2, 5));
    ASSERT_EQ(m.pixel(96 + 15, 64), pen_of(64 + 2, 3));
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            EXPECT_EQ(m.pixel(128 + x, 64 + y), m.pixel(96 + 15 - x, 64 + y)) << "flip X at " << x << "," << y;
            EXPECT_EQ(m.pixel(160 + x, 64 + y), m.pixel(96 + x, 64 + 15 - y)) << "flip Y at " << x << "," << y;
        }
}

// ---- palette ------------------------------------------------------------------------------------------

TEST(CpsPalette, BothBrightnessFormulas)
{
    struct Case {
        uint16_t word;
        uint8_t cps1[3];
        uint8_t cps2[3];
    };
    static constexpr Case cases[] = {
        {0xffff, {255, 255, 255}, {255, 255, 255}},
        {0x0fff, {0, 0, 0}, {131, 131, 131}},     // brightness 0: black on CPS1 only
        {0x1842, {24, 12, 6}, {74, 37, 18}},      // factor 3; 17 x 17 / 31
        {0x7f00, {135, 0, 0}, {189, 0, 0}},       // 15 x 9; 15 x 23 x 17 / 31
        {0x8001, {0, 0, 10}, {0, 0, 13}},
    };
    for (int version : {1, 2}) {
        CpsMachine m;
        m.prepare(version == 1 ? "wof" : "sfa");
        m.start(version);
        for (size_t i = 0; i < std::size(cases); i++)
            m.ram(PALETTE_RAM + 2 * uint32_t(i)) = cases[i].word;
        m.frame();
        for (size_t i = 0; i < std::size(cases); i++) {
            uint8_t r, g, b;
            palette_get_color(int(i), &r, &g, &b);
            const uint8_t *want = version == 1 ? cases[i].cps1 : cases[i].cps2;
            EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{want[0], want[1], want[2]}))
                << "CPS" << version << " word " << std::hex << cases[i].word;
        }
    }
}

// Colour 0 after palette_set_color from outside: kept while its word is unchanged.
std::array<int, 3> colour(int n)
{
    uint8_t r, g, b;
    palette_get_color(n, &r, &g, &b);
    return {r, g, b};
}

TEST(CpsPalette, OnlyChangedWordsAreConvertedUntilAStateLoad)
{
    CpsMachine m;
    m.prepare("wof");
    m.start();
    m.reg(0x66) = 0x0e | order(3, 2, 0, 1);
    m.ram(PALETTE_RAM) = 0xf111;
    m.frame();
    ASSERT_EQ(colour(0), (std::array<int, 3>{17, 17, 17}));
    palette_set_color(0, 1, 2, 3);
    m.frame();
    EXPECT_EQ(colour(0), (std::array<int, 3>{1, 2, 3}));
    m.ram(PALETTE_RAM) = 0xf222;
    m.frame();
    EXPECT_EQ(colour(0), (std::array<int, 3>{34, 34, 34}));

    // A state load converts every word again and fetches every tile again.
    MemStateFile f;
    state_save_save_begin(f.handle());
    state_save_set_current_tag(0);
    state_save_save_continue();
    state_save_save_finish();
    palette_set_color(0, 1, 2, 3);
    m.frame();
    tilemap *tm = cps_video.tilemaps[2];
    const size_t visible = size_t(tm->memory_offset_to_cached_indx[tm->get_memory_offset(5, 3, 64, 64)]);
    ASSERT_EQ(tm->transparency_data[visible] & TILE_FLAG_DIRTY, 0);
    f.rewind();
    ASSERT_EQ(state_save_load_begin(f.handle()), 0);
    state_save_set_current_tag(0);
    state_save_load_continue();
    state_save_load_finish();
    EXPECT_NE(tm->transparency_data[visible] & TILE_FLAG_DIRTY, 0);
    m.frame();
    EXPECT_EQ(colour(0), (std::array<int, 3>{34, 34, 34}));
}

// A state saved between a palette write and the next frame holds the new
// word with the colour of the old one. Frames after the save converted the
// word, so on load it equals the working copy, yet the frame after the load
// shows the word's colour, not the loaded older one; on CPS1 and CPS2.
TEST(CpsPalette, AStateSavedBeforeAFrameShowsItsPaletteWordsAfterTheLoad)
{
    struct Case {
        int version;
        const char *game;
        std::array<int, 3> old_colour, new_colour;  // of words 0xf111 and 0x1842
    };
    static constexpr Case cases[] = {
        {1, "wof", {17, 17, 17}, {24, 12, 6}},
        {2, "sfa", {17, 17, 17}, {74, 37, 18}},
    };
    for (const Case &c : cases) {
        CpsMachine m;
        m.prepare(c.game);
        m.start(c.version);
        m.ram(PALETTE_RAM) = 0xf111;
        m.frame();
        m.ram(PALETTE_RAM) = 0x1842;
        MemStateFile f;
        f.save();
        m.frame();
        ASSERT_EQ(colour(0), c.new_colour) << "CPS" << c.version;
        ASSERT_EQ(f.load(), 0);
        ASSERT_EQ(m.ram(PALETTE_RAM), 0x1842);
        ASSERT_EQ(colour(0), c.old_colour) << "CPS" << c.version << ": the load brings back the colour shown at the save";
        m.frame();
        EXPECT_EQ(colour(0), c.new_colour) << "CPS" << c.version;
    }
}

// Base registers that point past the 192 KB are kept inside it: the palette,
// the sprite copy, the row-scroll table and the layers read its last bytes.
TEST(CpsPalette, BasesPastTheGraphicsRamAreClampedToItsEnd)
{
    CpsMachine m;
    m.prepare("wof");
    m.start();
    for (int r : {0x00, 0x02, 0x04, 0x06, 0x08, 0x0a})
        m.reg(r) = 0xffff;
    m.reg(0x22) = 1;     // row scroll on
    m.reg(0x66) = 0x0e | order(3, 2, 0, 1);  // every layer on
    m.gfxram.back() = 0xf00f;  // the last palette word
    m.frame();
    m.frame();
    EXPECT_EQ(cps_video.palette_base, uint32_t(CPS1_GFXRAM_BYTES - 0x2000));
    EXPECT_EQ(cps_video.scroll_base[2], uint32_t(CPS1_GFXRAM_BYTES - 0x4000));
    EXPECT_EQ(colour(4095), (std::array<int, 3>{0, 0, 255}));
}

// ---- sprites ----------------------------------------------------------------------------------------------

TEST(CpsSprites, EndOfListRules)
{
    struct Case {
        int version;
        int end_entry;        // entry carrying the end mark, -1 none
        int word;             // 1 or 3
        uint16_t value;
        int last;
    };
    static constexpr Case cases[] = {
        {1, -1, 3, 0, 255},
        {1, 0, 3, 0xff00, -1},
        {1, 5, 3, 0xff00, 4},
        {1, 5, 3, 0xff01, 255},   // CPS1 ends only at 0xff00 itself
        {2, -1, 3, 0, 1023},
        {2, 3, 1, 0x8000, 2},
        {2, 7, 3, 0xff80, 6},
        {2, 7, 3, 0xfeff, 1023},
    };
    for (const Case &c : cases) {
        CpsMachine m;
        m.prepare("wof");
        m.start(c.version);
        if (c.version == 1) {
            if (c.end_entry >= 0)
                m.ram(OBJ_RAM + 8 * uint32_t(c.end_entry) + 2 * uint32_t(c.word)) = c.value;
            cps1_vh_eof();  // the list is copied at the end of the frame
            cps1_find_last_sprite();
            EXPECT_EQ(cps_video.last_sprite, c.last);
        } else {
            if (c.end_entry >= 0)
                m.objram1[size_t(4 * c.end_entry + c.word)] = c.value;
            cps2_find_last_sprite();
            EXPECT_EQ(cps_video.cps2_last_sprite, c.last);
        }
    }
}

// Sprite elements are each filled with a pen that tells their code apart,
// also from the code 0x10000 below it.
int code_pen(uint32_t code) { return int(((code & 0xf) + 2 * ((code >> 4) & 0xf) + (code >> 16)) % 14) + 1; }

struct SpriteCase {
    const char *label;
    int version;
    uint16_t x, y, code, attr;
    bool flip_screen;
    // Expected tiles: (x, y) of the tile's top-left corner and its code.
    std::vector<std::array<int, 3>> tiles;
};

class CpsSpriteBlocks : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(CpsSpriteBlocks, TilesLandWhereTheListPutsThem)
{
    const SpriteCase &c = GetParam();
    // The set holds every tile a row expects, past 0x10000 tiles where it must.
    uint32_t tiles = 0x80;
    for (const auto &t : c.tiles)
        tiles = std::max(tiles, uint32_t(t[2]) + 1);
    CpsMachine m;
    m.prepare("wof", true, std::max(CPS_TEST_GFX_BYTES, tiles * 128));
    for (uint32_t code = 0x40; code < 0x80; code++)
        m.fill(1, code, code_pen(code));
    for (const auto &t : c.tiles)
        m.fill(1, uint32_t(t[2]), code_pen(uint32_t(t[2])));
    m.start(c.version);
    const uint16_t entry[4] = {c.x, c.y, c.code, c.attr};
    if (c.version == 1) {
        for (int i = 0; i < 4; i++)
            m.ram(OBJ_RAM + 2 * uint32_t(i)) = entry[i];
        m.ram(OBJ_RAM + 8 + 6) = 0xff00;
        m.reg(0x66) = order(0, 0, 0, 0);  // sprites only (drawn at every position)
    } else {
        for (int i = 0; i < 4; i++)
            m.objram1[size_t(i)] = entry[i];
        m.objram1[4 + 3] = 0xff00;
        m.output2[4] = 0x40;  // no x offset
        m.reg(0x66) = order(1, 2, 3, 0);
    }
    if (c.flip_screen)
        m.reg(0x22) = 0x8000;
    m.frame();  // CPS1 copies the list at this end of frame
    m.frame();
    std::set<std::pair<int, int>> covered;
    for (const auto &t : c.tiles) {
        // Every pixel of the tile shows its code's pen in colour 2.
        // A tile is clipped at the screen's edge, not wrapped.
        for (int dy = 0; dy < 16; dy++)
            for (int dx = 0; dx < 16 && t[0] + dx < 512; dx++) {
                covered.insert({t[0] + dx, t[1] + dy});
                ASSERT_EQ(m.pixel(t[0] + dx, t[1] + dy), pen_of(2, code_pen(uint32_t(t[2]))))
                    << "tile at " << t[0] << "," << t[1] << " pixel " << dx << "," << dy;
            }
    }
    // Nothing else is drawn.
    int others = 0;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 512; x++)
            if (!covered.count({x, y}) && m.pixel(x, y) != Machine->pens[4095])
                others++;
    EXPECT_EQ(others, 0);
}

const SpriteCase sprite_cases[] = {
    {"OneTile", 1, 100, 50, 0x45, 0x0002, false, {{100, 50, 0x45}}},
    {"Block2x2", 1, 200, 60, 0x40, 0x1102, false, {{200, 60, 0x40}, {216, 60, 0x41}, {200, 76, 0x50}, {216, 76, 0x51}}},
    {"Block3x1FlipX", 1, 200, 60, 0x40, 0x0222, false, {{200, 60, 0x42}, {216, 60, 0x41}, {232, 60, 0x40}}},
    {"Block1x2FlipY", 1, 200, 60, 0x40, 0x1042, false, {{200, 60, 0x50}, {200, 76, 0x40}}},
    {"BlockWrapsAt1ff", 1, 0x1f8, 100, 0x40, 0x0102, false, {{0x1f8, 100, 0x40}, {8, 100, 0x41}}},
    {"Cps1BlockColumnsRunIntoTheNextRowOfCodes", 1, 100, 50, 0x4e, 0x0202, false,
     {{100, 50, 0x4e}, {116, 50, 0x4f}, {132, 50, 0x50}}},
    {"FlipScreenMirrors", 1, 100, 50, 0x45, 0x0002, true, {{395, 189, 0x45}}},
    {"Cps2BlockColumnsWrapInsideTheirRow", 2, 100, 50, 0x4e, 0x0202, false,
     {{100, 50, 0x4e}, {116, 50, 0x4f}, {132, 50, 0x40}}},
    {"Cps2FlippedBlockDoesNotWrap", 2, 100, 50, 0x4e, 0x0222, false,
     {{100, 50, 0x50}, {116, 50, 0x4f}, {132, 50, 0x4e}}},
    {"Cps2YBit13AddsTile0x10000", 2, 100, 0x2000 | 50, 0x45, 0x0002, false, {{100, 50, 0x10045}}},
};

INSTANTIATE_TEST_SUITE_P(Table, CpsSpriteBlocks, ::testing::ValuesIn(sprite_cases),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- priorities ---------------------------------------------------------------------------------------------

// Scroll3 tile: left half pen 1 (a front pen: set in the group's priority
// mask), right half pen 2 (a back pen). A sprite of pen 3 straddles both.
void priority_scene(CpsMachine &m, int version)
{
    m.fill(2, 10, 2);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 16; x++)
            m.paint(2, 10, x, y, 1);
    m.fill(1, 100, 3);
    m.start(version);
    // Tile (col 3, row 2) at screen (96, 64); split group 0. The code that
    // reaches element 10 past the game's scroll3 bank.
    const uint32_t total = Machine->gfx[2]->total_elements;
    const uint32_t code = (10 + total * 16 - uint32_t(cps1_game_config->bank_scroll3) * 0x1000) % total;
    const uint32_t offset = cps_video.tilemaps[2]->get_memory_offset(3, 2, 64, 64);
    m.ram(SCROLL3_RAM + 4 * offset) = uint16_t(code);
    m.ram(SCROLL3_RAM + 4 * offset + 2) = 0x0001;  // colour 1
    m.reg(0x68) = 0x0002;  // group 0: pen 1 is in front of sprites
}

TEST(CpsPriority, Cps1SpriteIsHiddenByFrontPensAndCoversBackPens)
{
    CpsMachine m;
    m.prepare("wof");
    priority_scene(m, 1);
    // Sprite at (104, 72): its left 8 columns over pen 1, its right 8 over pen 2.
    const uint16_t entry[4] = {104, 72, 100, 0x0004};
    for (int i = 0; i < 4; i++)
        m.ram(OBJ_RAM + 2 * uint32_t(i)) = entry[i];
    m.ram(OBJ_RAM + 8 + 6) = 0xff00;
    m.reg(0x66) = 0x08 | order(3, 0, 2, 1);  // scroll3 behind the sprites
    m.frame();
    m.frame();
    for (int y = 72; y < 88; y++) {
        EXPECT_EQ(m.pixel(106, y), pen_of(96 + 1, 1)) << y;  // hidden by the front pen
        EXPECT_EQ(m.pixel(116, y), pen_of(4, 3)) << y;       // over the back pen
    }
    EXPECT_EQ(m.pixel(100, 72), pen_of(96 + 1, 1));
    EXPECT_EQ(m.pixel(124, 90), pen_of(96 + 1, 2));

    // With the sprites behind the layer, the layer's opaque pens cover them all.
    m.reg(0x66) = 0x08 | order(0, 3, 2, 1);
    m.frame();
    EXPECT_EQ(m.pixel(116, 80), pen_of(96 + 1, 2));
}

TEST(CpsPriority, Cps2SpriteIsHiddenByEveryLayerOfAtLeastItsPriority)
{
    struct Case {
        int sprite_priority;
        uint16_t layer_priorities;  // 4 bits per layer number: scroll1 bits 4-7, scroll2 8-11, scroll3 12-15
        bool visible;
    };
    // The order is scroll3, sprites, scroll2, scroll1: the sprites leave the
    // order and scroll3, in position 0, keeps the nibble of its own number.
    // Bits 0-3 (the sprites' number) and the nibbles of the positions scroll3
    // does not hold decide nothing here.
    static constexpr Case cases[] = {
        {2, 0x1000, true},   // 2 > 1
        {1, 0x1000, false},  // 1 <= 1
        {1, 0x0001, true},   // the nibble of position 0 is not scroll3's
        {1, 0x0110, true},   // scroll1 and scroll2 have nothing drawn here
        {0, 0x0000, false},
        {7, 0x6000, true},
        {6, 0x6000, false},
        {6, 0x6666, false},
        {7, 0x8000, false},  // nibbles run to 15: 8 and above hide every sprite
        {7, 0xf000, false},
    };
    for (const Case &c : cases) {
        CpsMachine m;
        m.prepare("sfa");
        priority_scene(m, 2);
        // Sprite at (104, 72): its left 8 columns over scroll3's front pen 1,
        // its right 8 over the back pen 2; on CPS2 both hide it alike.
        const uint16_t entry[4] = {uint16_t(104 | (c.sprite_priority << 13)), 72, 100, 0x0004};
        for (int i = 0; i < 4; i++)
            m.objram1[size_t(i)] = entry[i];
        m.objram1[4 + 3] = 0xff00;
        m.output2[4] = 0x40;
        m.output2[2] = c.layer_priorities;
        m.reg(0x66) = 0x08 | order(3, 0, 2, 1);
        m.frame();  // latches the priority word
        m.frame();
        for (const auto &[x, pen] : {std::pair{106, 1}, std::pair{116, 2}})
            EXPECT_EQ(m.pixel(x, 80), c.visible ? pen_of(4, 3) : pen_of(96 + 1, pen))
                << "sprite " << c.sprite_priority << " layers " << std::hex << c.layer_priorities << " x " << std::dec
                << x;
    }
}

// ---- a whole frame ---------------------------------------------------------------------------------------------

// Three layers, row scroll, sprites and stars, written as cps_frame.ppm among
// the test pictures for a person to look at; a few pixels of each part are checked.
TEST(CpsFrame, ThreeLayersSpritesAndStarsMakeAPicture)
{
    CpsMachine m;
    m.prepare("wof");  // star masks 0x30
    // Scroll3: a checkerboard of two 32 x 32 elements with holes; scroll2:
    // rings; scroll1: letters.
    m.fill(2, 200, 1);
    m.fill(2, 201, 2);
    m.fill(2, 202, 15);
    m.fill(1, 0, 15);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
            m.paint(1, 1200, x, y, d < 20 ? 3 : d < 50 ? 4 : 15);
        }
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            m.paint(0, 3000, x, y, (x == 1 || x == 6 || y == 0 || y == 4) && y < 7 ? 5 : 15);
    for (uint32_t code = 0x40; code < 0x80; code++)
        m.fill(1, code, code_pen(code));
    ASSERT_EQ(new_memory_region(REGION_GFX2, 0x8000, 0), 0);
    uint8_t *stars = memory_region(REGION_GFX2);
    for (int i = 0; i < 4096; i++) {
        stars[8 * i + 4] = (i * 37) % 7 ? 0x0f : uint8_t(((i * 13) & 0x1f) | ((i & 7) << 5));
        stars[8 * i + 0] = (i * 53) % 11 ? 0x0f : uint8_t(((i * 7) & 0x1f) | ((i & 7) << 5));
    }
    m.start();

    for (int i = 0; i < 16; i++) {
        m.ram(PALETTE_RAM + 2 * uint32_t(0x600 + 16 + i)) = uint16_t(0xf000 | (i << 8) | (15 - i));  // scroll3 colour 1
        m.ram(PALETTE_RAM + 2 * uint32_t(0x400 + 16 * 2 + i)) = uint16_t(0xf000 | (i << 4) | 0x00f);  // scroll2 colour 2
        m.ram(PALETTE_RAM + 2 * uint32_t(0x200 + 16 * 3 + i)) = 0xffff;                              // scroll1 colour 3
        m.ram(PALETTE_RAM + 2 * uint32_t(16 * 5 + i)) = uint16_t(0xf000 | (i * 0x111));               // sprite colour 5
    }
    for (int i = 0; i < 0x200; i++)
        m.ram(PALETTE_RAM + 2 * uint32_t(0x800 + i)) = uint16_t(0xf000 | (i * 0x0123));  // stars
    m.ram(PALETTE_RAM + 2 * 4095) = 0xf001;  // the background
    tilemap *const *tms = cps_video.tilemaps;
    for (uint32_t row = 0; row < 64; row++)
        for (uint32_t col = 0; col < 64; col++) {
            const uint32_t o3 = tms[2]->get_memory_offset(col, row, 64, 64);
            m.ram(SCROLL3_RAM + 4 * o3) = uint16_t(row % 5 == 4 ? 202 : 200 + ((col + row) & 1));
            m.ram(SCROLL3_RAM + 4 * o3 + 2) = 1;
            const uint32_t o2 = tms[1]->get_memory_offset(col, row, 64, 64);
            m.ram(SCROLL2_RAM + 4 * o2) = (col + row) % 3 ? 0 : 1200;  // 0: a transparent element
            m.ram(SCROLL2_RAM + 4 * o2 + 2) = 2;
            const uint32_t o1 = tms[0]->get_memory_offset(col, row, 64, 64);
            m.ram(SCROLL1_RAM + 4 * o1) = row == 10 && col >= 12 && col < 30 ? 3000 : 0x20;
            m.ram(SCROLL1_RAM + 4 * o1 + 2) = 3;
        }
    for (int i = 0; i < 1024; i++)
        m.ram(OTHER_RAM + 2 * uint32_t(i)) = uint16_t((i / 4) % 16);  // a saw-tooth row scroll
    const uint16_t sprite[4] = {240, 120, 0x40, 0x3305};  // a 4 x 4 block in colour 5
    for (int i = 0; i < 4; i++)
        m.ram(OBJ_RAM + 2 * uint32_t(i)) = sprite[i];
    m.ram(OBJ_RAM + 8 + 6) = 0xff00;
    m.reg(0x22) = 1;  // row scroll on scroll2
    m.reg(0x10) = 8;  // scroll2 x
    m.reg(0x66) = 0x3e | order(3, 2, 0, 1);
    m.frame();
    m.frame();
    m.write_ppm(test_picture_path("cps_frame.ppm"));

    EXPECT_EQ(m.pixel(64, 16), pen_of(96 + 1, 1));   // scroll3 checkerboard
    EXPECT_EQ(m.pixel(96, 16), pen_of(96 + 1, 2));
    EXPECT_EQ(m.pixel(256, 136), pen_of(5, code_pen(0x51)));  // the sprite block's tile (1, 1)
    EXPECT_EQ(m.pixel(12 * 8 + 1, 10 * 8 + 1), pen_of(32 + 3, 5));  // scroll1 letter stroke
    int ring = 0, star = 0;
    for (int y = 16; y < 240; y++)
        for (int x = 64; x < 448; x++) {
            const uint32_t p = m.pixel(x, y);
            ring += p == pen_of(64 + 2, 3);
            star += p >= Machine->pens[0x800] && p < Machine->pens[0xc00];
        }
    EXPECT_GT(ring, 0);
    EXPECT_GT(star, 0);  // through the holes of the checkerboard
}

}  // namespace
