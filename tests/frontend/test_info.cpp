// The machine-readable game listing over a small game list of its own: a
// BIOS record and a game on it, a vertical parent with an audio CPU, two
// chips of one entry and a stereo board, and its clone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/romload.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/info.h"
#include "sound/ym2151intf.h"

namespace {

// The tests build tiny ROM sets, boards and driver records as constant data, have the listing
// writers print them into a string, and compare that string with the expected text. A single
// record goes through listing(), which hands one driver to a writer; the last test runs
// print_listinfo over the whole drivers array. The records are linked by their parent pointers, so
// a change to one ROM set or flag also shows in the text expected of its clone. Nothing here is
// modified by a test, so the tests can run in any order.
ROM_START(bios)
    ROM_REGION(0x20000, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE)
    ROM_LOAD16_WORD_SWAP("bios.rom", 0x00000, 0x20000, 0x11111111)
ROM_END

ROM_START(ngame)
    ROM_REGION(0x100000, REGION_CPU1, 0)
    ROM_LOAD("ng_p1.rom", 0x000000, 0x80000, 0x22222222)
    ROM_CONTINUE(0x080000, 0x80000)
    ROM_REGION(0x20000, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE)
    ROM_LOAD16_WORD_SWAP("bios.rom", 0x00000, 0x20000, 0x11111111)
    ROM_REGION(0x10000, REGION_SOUND1, ROMREGION_SOUNDONLY)
    ROM_LOAD("ng_v1.rom", 0x0000, 0x10000, 0)
ROM_END

ROM_START(vgame)
    ROM_REGION(0x10000, REGION_CPU1, 0)
    ROM_LOAD("v_1.bin", 0x0000, 0x8000, 0x33333333)
    ROM_LOAD("v_2.bin", 0x8000, 0x8000, 0x44444444)
    ROM_REGION(0x800, 0x42, ROMREGION_DISPOSE)
    ROM_LOAD("v_gfx.bin", 0x000, 0x800, 0x55555555)
ROM_END

// The clone renames one shared file and keeps the other's name.
ROM_START(vgamea)
    ROM_REGION(0x10000, REGION_CPU1, 0)
    ROM_LOAD("va_1.bin", 0x0000, 0x8000, 0x33333333)
    ROM_LOAD("v_2.bin", 0x8000, 0x8000, 0x44444444)
    ROM_REGION(0x800, 0x42, ROMREGION_DISPOSE)
    ROM_LOAD("va_gfx.bin", 0x000, 0x800, 0x66666666)
ROM_END

// A parent whose two files have one CRC, and a clone with one file of each
// parent file's name and one of its own.
ROM_START(dgame)
    ROM_REGION(0x10000, REGION_CPU1, 0)
    ROM_LOAD("d_1.bin", 0x0000, 0x8000, 0x77777777)
    ROM_LOAD("d_2.bin", 0x8000, 0x8000, 0x77777777)
ROM_END

ROM_START(dgamea)
    ROM_REGION(0x18000, REGION_CPU1, 0)
    ROM_LOAD("d_2.bin", 0x00000, 0x8000, 0x77777777)
    ROM_LOAD("d_1.bin", 0x08000, 0x8000, 0x77777777)
    ROM_LOAD("da.bin", 0x10000, 0x8000, 0x77777777)
ROM_END

INPUT_PORTS_START(panel)
    PORT_START
    PORT_BIT(0x0001, IP_ACTIVE_LOW, IPT_JOYSTICK_UP | IPF_4WAY | IPF_PLAYER2)
    PORT_BIT(0x0002, IP_ACTIVE_LOW, IPT_BUTTON4 | IPF_PLAYER2)
    PORT_BIT(0x0004, IP_ACTIVE_LOW, IPT_BUTTON9)
    PORT_BIT(0x0008, IP_ACTIVE_LOW, IPT_COIN2)
    PORT_BIT(0x0010, IP_ACTIVE_LOW, IPT_SERVICE)
    PORT_BIT(0x0020, IP_ACTIVE_LOW, IPT_TILT)
    PORT_START
    // A range row whose delta fills the bits where a row keeps its player.
    PORT_ANALOG(0x00ff, 0x80, IPT_DIAL, 50, 0xff, 0, 0xff)
    PORT_START
    PORT_DIPNAME(0x0003, 0x0002, "Lives \"max\"")
    PORT_DIPSETTING(0x0001, "1")
    PORT_DIPSETTING(0x0002, "2")
    PORT_DIPSETTING(0x0002, "2 again")
    PORT_DIPSETTING(0x0003, "3")
    PORT_SERVICE(0x0004, IP_ACTIVE_LOW)
INPUT_PORTS_END

constexpr YM2151Interface two_ym2151 = {.num = 2, .clock = 3579545, .mixing_level = {}, .irq_handler = {},
                                        .port_write_handler = {}};

constexpr BoardCpu cpu_entry(uint32_t type, int32_t clock)
{
    // The braces zero every field, so what is not set below reads as absent.
    BoardCpu c{};
    c.cpu_type = type;
    c.cpu_clock = clock;
    return c;
}

constexpr BoardSpec make_board(int width, int height, bool vertical_board)
{
    BoardSpec b{};
    b.cpu[0] = cpu_entry(CPU_M68000, 10000000);
    b.frames_per_second = 59.5f;
    b.screen_width = width;
    b.screen_height = height;
    // The limits are inclusive: a width of 320 gives 0 to 319, which the listing has to turn back
    // into x 320.
    b.default_visible_area = {0, width - 1, 0, height - 1};
    b.total_colors = 4096;
    // This picks the richer set of parts, not the orientation. The board stays wider than high;
    // the turn comes from ROT270 in the driver's flags.
    if (vertical_board) {
        // The audio mark shares the type field with the CPU number, so the writer has to split it
        // off before it can look up the name.
        b.cpu[1] = cpu_entry(CPU_Z80 | CPU_AUDIO_CPU, 3579545);
        b.video_attributes = VIDEO_SUPPORTS_DIRTY;
        b.sound_attributes = SOUND_SUPPORTS_STEREO;
        // The board keeps only a pointer to the interface, so that has to be a static object. Its
        // num of 2 is what makes one sound entry yield two chip lines.
        b.sound[0] = BoardSound{SOUND_YM2151, &two_ym2151};
    } else {
        // The top two bytes carry the aspect ratio, here 3 to 2. The other branch leaves them zero
        // and is listed with 4 to 3, turned to 3 to 4 by the rotation.
        b.video_attributes = (3u << 24) | (2u << 16);
    }
    return b;
}

constexpr BoardSpec vertical_board = make_board(384, 224, true);
constexpr BoardSpec plain_board = make_board(320, 224, false);

// A record without a parent points at empty_driver rather than at null. The not-listed flag is
// what makes games on this record name it by romof alone.
const GameDriver bios = {"src/drivers/neogeo", &empty_driver, "neogeo", "BIOS", "1990", "Maker", &plain_board,
                         nullptr, nullptr, rom_bios, GAMEFLAG_NOT_LISTED};
const GameDriver ngame = {"src/drivers/neogeo", &bios, "ngame", "N Game", "1991", "Maker", &plain_board,
                          nullptr, nullptr, rom_ngame, GAMEFLAG_NOT_WORKING | GAMEFLAG_IMPERFECT_SOUND};
// The texts hold a quote, a newline, a tab and a byte above 0x7e to exercise the quoting. The year
// has a question mark, so it is not all digits and its line is left out.
const GameDriver vgame = {"src/drivers/cps1", &empty_driver, "vgame", "The \"V\" Game\n(World)", "199?",
                          "Caf\xe9\tCo", &vertical_board, input_ports_panel, nullptr, rom_vgame,
                          ROT270 | GAMEFLAG_WRONG_COLORS};
// The board is its own, not the parent's, so the clone is listed as horizontal and without sound
// chips. The empty year and the null manufacturer are both edge cases of the header lines.
const GameDriver vgamea = {"src/drivers/cps1", &vgame, "vgamea", "V Game (Japan)", "", nullptr, &plain_board,
                           nullptr, nullptr, rom_vgamea, GAMEFLAG_IMPERFECT_COLORS | GAMEFLAG_NO_SOUND};
const GameDriver dgame = {"src/drivers/cps1", &empty_driver, "dgame", "D Game", "1992", "Maker", &plain_board,
                          nullptr, nullptr, rom_dgame, 0};
const GameDriver dgamea = {"src/drivers/cps1", &dgame, "dgamea", "D Game (Japan)", "1992", "Maker", &plain_board,
                           nullptr, nullptr, rom_dgamea, 0};

// What a writer puts out.
template <class Write> std::string captured(Write write)
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    write(out);
    // The stream sets text and size only when it is flushed or closed, so the string must not be
    // built before this call. The buffer then belongs to the caller, hence the free below.
    std::fclose(out);
    std::string s(text, size);
    std::free(text);
    return s;
}

std::string listing(void (*write)(FILE *, const GameDriver *), const GameDriver *game)
{
    return captured([&](FILE *out) { write(out, game); });
}

}  // namespace

// The bios record is left out, so the listing can reach it only through ngame's parent pointer.
// The dgame pair is left out too and is passed to the writer directly, which keeps the count of
// games at three.
const GameDriver *const drivers[] = {&ngame, &vgame, &vgamea, nullptr};

TEST(ListInfo, TextsAreQuotedWithCEscapes)
{
    const auto quoted = [](const char *text) { return captured([&](FILE *out) { write_quoted_string(out, text); }); };
    EXPECT_EQ(quoted("plain"), "\"plain\"");
    EXPECT_EQ(quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    // Characters with a C letter escape use it in preference to hex: the bell is 0x07 but comes
    // out as \a, not \x07.
    EXPECT_EQ(quoted("\a\b\t\n\v\f\r"), "\"\\a\\b\\t\\n\\v\\f\\r\"");
    // Only 0x20 to 0x7e pass unchanged. The space and the tilde are the two ends of that range,
    // and 0x1f and 0x7f lie just outside it.
    EXPECT_EQ(quoted("\x01\x1f\x7f\xff~ "), "\"\\x01\\x1f\\x7f\\xff~ \"");
    EXPECT_EQ(quoted(nullptr), "\"\"");
}

TEST(ListInfo, AVerticalParentWithItsChipsControlsAndSwitches)
{
    const std::string z80 = cputype_name(CPU_Z80), m68k = cputype_name(CPU_M68000);
    // Sizes are decimal and offsets hex: 0x8000 is size 32768 but offs 8000. Coins and players are
    // the highest number seen, so a lone IPT_COIN2 gives 2. BUTTON9 does not raise the count of 4,
    // and the dial's delta of 0xff must not be read as a player. Two settings share the value 2,
    // and the later name becomes the default.
    EXPECT_EQ(listing(write_game_record, &vgame),
              "game (\n"
              "\tname vgame\n"
              "\tdescription \"The \\\"V\\\" Game\\n(World)\"\n"
              "\tmanufacturer \"Caf\\xe9\\tCo\"\n"
              "\trom ( name v_1.bin size 32768 crc 33333333 region cpu1 offs 0 )\n"
              "\trom ( name v_2.bin size 32768 crc 44444444 region cpu1 offs 8000 )\n"
              "\trom ( name v_gfx.bin size 2048 crc 55555555 region 0x42 flags dispose offs 0 )\n"
              "\tchip ( type cpu name " + m68k + " clock 10000000 )\n"
              "\tchip ( type cpu flags audio name " + z80 + " clock 3579545 )\n"
              "\tchip ( type audio name YM2151 clock 3579545 )\n"
              "\tchip ( type audio name YM2151 clock 3579545 )\n"
              "\tvideo ( screen raster orientation vertical x 224 y 384 aspectx 3 aspecty 4 freq 59.500000 )\n"
              "\tsound ( channels 2 )\n"
              "\tinput ( players 2 control dial buttons 4 coins 2 service yes tilt yes )\n"
              "\tdipswitch ( name \"Lives \\\"max\\\"\" entry \"1\" entry \"2\" entry \"2 again\" entry \"3\" default \"2 again\" )\n"
              "\tdipswitch ( name \"Service Mode\" entry \"Off\" entry \"On\" default \"Off\" )\n"
              "\tdriver ( status good color preliminary sound good palettesize 4096 blit dirty )\n"
              ")\n\n");
}

TEST(ListInfo, ACloneNamesItsParentAndTheFilesItShares)
{
    const std::string text = listing(write_game_record, &vgamea);
    EXPECT_NE(text.find("\tyear \n"), std::string::npos) << "an empty year is all digits";
    EXPECT_EQ(text.find("manufacturer"), std::string::npos);
    // Merging goes by CRC: va_1.bin finds v_1.bin under 33333333 despite the new name, while
    // 66666666 occurs nowhere in the parent and gets no merge.
    EXPECT_NE(text.find("\tcloneof vgame\n\tromof vgame\n"
                        "\trom ( name va_1.bin merge v_1.bin size 32768 crc 33333333 region cpu1 offs 0 )\n"
                        "\trom ( name v_2.bin merge v_2.bin size 32768 crc 44444444 region cpu1 offs 8000 )\n"
                        "\trom ( name va_gfx.bin size 2048 crc 66666666 region 0x42 flags dispose offs 0 )\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tvideo ( screen raster orientation horizontal x 320 y 224 aspectx 3 aspecty 2 freq "),
              std::string::npos)
        << text;
    // Without input ports the input line stops after players 0. An imperfect flag prints as
    // imperfect, a missing sound as preliminary.
    EXPECT_NE(text.find("\tsound ( channels 0 )\n\tinput ( players 0 )\n"
                        "\tdriver ( status good color imperfect sound preliminary palettesize 4096 blit plain )\n"),
              std::string::npos)
        << text;
}

// Where the parent holds two files of one CRC, a clone's file merges with
// the one of its own name; a file of another name with the first.
TEST(ListInfo, ACloneFileMergesWithTheParentFileOfItsOwnNameAmongEqualCrcs)
{
    const std::string text = listing(write_game_record, &dgamea);
    // The clone loads d_2.bin first, so a search that stopped at the first equal CRC would print
    // merge d_1.bin on this row.
    EXPECT_NE(text.find("\trom ( name d_2.bin merge d_2.bin size 32768 crc 77777777 region cpu1 offs 0 )\n"
                        "\trom ( name d_1.bin merge d_1.bin size 32768 crc 77777777 region cpu1 offs 8000 )\n"
                        "\trom ( name da.bin merge d_1.bin size 32768 crc 77777777 region cpu1 offs 10000 )\n"),
              std::string::npos)
        << text;
}

TEST(ListInfo, TheListingEndsWithTheBiosRecordThatItsGamesNameOnlyAsRomof)
{
    const std::string s = captured([](FILE *out) { print_listinfo(out, drivers); });

    // The first closing parenthesis followed by an empty line ends the first record. ROM_CONTINUE
    // adds to the file before it, so ng_p1.rom has 0x80000 + 0x80000 = 1048576 bytes. A zero CRC
    // is still printed, as eight zeros.
    EXPECT_EQ(s.substr(0, s.find(")\n\n") + 3),
              "game (\n\tname ngame\n\tdescription \"N Game\"\n\tyear 1991\n\tmanufacturer \"Maker\"\n"
              "\tromof neogeo\n"
              "\trom ( name ng_p1.rom size 1048576 crc 22222222 region cpu1 offs 0 )\n"
              "\trom ( name bios.rom merge bios.rom size 131072 crc 11111111 region user1 flags 0x5 offs 0 )\n"
              "\trom ( name ng_v1.rom size 65536 crc 00000000 region sound1 flags soundonly offs 0 )\n"
              "\tchip ( type cpu name " + std::string(cputype_name(CPU_M68000)) + " clock 10000000 )\n"
              "\tvideo ( screen raster orientation horizontal x 320 y 224 aspectx 3 aspecty 2 freq 59.500000 )\n"
              "\tsound ( channels 0 )\n\tinput ( players 0 )\n"
              "\tdriver ( status preliminary color good sound imperfect palettesize 4096 blit plain )\n)\n\n");
    size_t games = 0;
    for (size_t at = s.find("game (\n"); at != std::string::npos; at = s.find("game (\n", at + 1))
        games++;
    EXPECT_EQ(games, 3u);
    const size_t resource = s.find("resource (\n");
    // This has to be fatal, since substr throws when given npos.
    ASSERT_NE(resource, std::string::npos);
    // The comparison runs to the end of the text, so it also proves that the record comes last,
    // comes once, and has no chip, video, input or driver lines.
    EXPECT_EQ(s.substr(resource),
              "resource (\n\tname neogeo\n\tdescription \"BIOS\"\n\tyear 1990\n\tmanufacturer \"Maker\"\n"
              "\trom ( name bios.rom size 131072 crc 11111111 region user1 flags 0x5 offs 0 )\n)\n\n");
}
