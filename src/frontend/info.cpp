// The machine-readable game listing of "-listinfo", in the parenthesised
// text format that ROM managers and front ends read. The byte output is
// fixed: every field line starts with a tab and texts are quoted with C escapes.
#include "frontend/info.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/romload.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/audit.h"
#include "frontend/datafile.h"
#include "sound/sndintrf.h"

namespace {

// The limit handed to load_driver_history for one game's history text; write_game_record allocates
// a buffer of this size for each record.
constexpr int HISTORY_BUFFER_SIZE = 16384;

// A null parent and the empty_driver record both count as having no parent, so callers test this
// before they use the parent's name or flags.
bool is_root(const GameDriver *g) { return !g || g == &empty_driver; }

// Processor and chip names go out bare: no blanks, quotes or parentheses.
void write_chip_name(FILE *out, const char *name)
{
    if (!name) {
        std::fputs("null", out);
        return;
    }
    // Each unwanted character becomes one underscore, so the name keeps its length: "Z80 (A)" goes
    // out as "Z80__A_". The cast is needed because isspace is undefined for negative char values.
    for (const char *p = name; *p; p++) {
        const char c = *p;
        std::fputc(std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '(' || c == ')' ? '_' : c, out);
    }
}

// Decides whether a year can go out unquoted: "1984" passes, while "198?" fails and its game gets
// no year line. An empty text passes too.
bool only_digits(const char *text)
{
    for (const char *p = text; *p; p++)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// Gives null for a number outside the table, and write_rom_lines then prints the number itself in
// hex. The names must stay in the order of the region constants, since the index is the distance
// from REGION_CPU1: 145 - 129 = 16 gives "proms". The static_assert catches a wrong count, not a
// wrong order.
const char *region_name(uint32_t number)
{
    static constexpr const char *names[] = {
        "cpu1",   "cpu2",   "cpu3",   "cpu4",   "cpu5",   "cpu6",   "cpu7",   "cpu8",   // 129-136
        "gfx1",   "gfx2",   "gfx3",   "gfx4",   "gfx5",   "gfx6",   "gfx7",   "gfx8",   // 137-144
        "proms",                                                                       // 145
        "sound1", "sound2", "sound3", "sound4", "sound5", "sound6", "sound7", "sound8", // 146-153
        "user1",  "user2",  "user3",  "user4",  "user5",  "user6",  "user7",  "user8",  // 154-161
    };
    static_assert(sizeof names / sizeof names[0] == REGION_USER8 - REGION_CPU1 + 1);
    return number >= REGION_CPU1 && number <= REGION_USER8 ? names[number - REGION_CPU1] : nullptr;
}

// The name of the parent's file that the file shares, or null.
const char *merge_name(const GameDriver *parent, const RomModule *file)
{
    // A CRC of 0 is not compared, as equal zeros would pair files that have nothing else in
    // common.
    if (file->crc == 0 || !parent)
        return nullptr;
    const char *first = nullptr, *same_name = nullptr;
    // Walks all the parent's files, because a match on both CRC and name is preferred and may come
    // later than the first match on CRC alone. If the parent holds a.bin and b.bin with the same
    // CRC, a clone's b.bin merges with b.bin, and a clone's c.bin with a.bin.
    for_each_rom_file(parent, [&](const RomModule *p) {
        if (p->crc != file->crc)
            return;
        if (!first)
            first = p->name;
        if (p->name && file->name && std::strcmp(p->name, file->name) == 0)
            same_name = p->name;
    });
    return same_name ? same_name : first;
}

// The opening lines that game and resource records share. Missing texts leave out their line; the
// name is written bare and must be present.
void write_identity(FILE *out, const GameDriver *game)
{
    std::fprintf(out, "\tname %s\n", game->name);
    if (game->description) {
        std::fputs("\tdescription ", out);
        write_quoted_string(out, game->description);
        std::fputs("\n", out);
    }
    if (game->year && only_digits(game->year))
        std::fprintf(out, "\tyear %s\n", game->year);
    if (game->manufacturer) {
        std::fputs("\tmanufacturer ", out);
        write_quoted_string(out, game->manufacturer);
        std::fputs("\n", out);
    }
}

}  // namespace

// Null gives an empty pair of quotes. Whatever bytes come in, only printable ASCII goes out
// between the quotes, so a text with line breaks still fills a single line of the listing.
void write_quoted_string(FILE *out, const char *text)
{
    std::fputc('"', out);
    if (text) {
        // Read as unsigned, so that bytes above 127 fall under the c > 126 test and print as two
        // hex digits, such as \xe9, instead of turning negative.
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
            static constexpr char escapes[] = "abtnvfr";  // bytes 7-13
            const unsigned char c = *p;
            // The letters stand in byte order from 7 on: a line feed, byte 10, takes escapes[3]
            // and becomes \n.
            if (c >= 7 && c <= 13)
                std::fprintf(out, "\\%c", escapes[c - 7]);
            else if (c == '"' || c == '\\')
                std::fprintf(out, "\\%c", c);
            else if (c < 32 || c > 126)
                std::fprintf(out, "\\x%02x", c);
            else
                std::fputc(c, out);
        }
    }
    std::fputc('"', out);
}

void write_rom_lines(FILE *out, const GameDriver *game)
{
    if (!game->rom)
        return;
    // Any parent but the root gets a romof line, even an unlisted BIOS record, because its files
    // are needed too. The cloneof line in write_game_record is stricter and asks for a listed
    // parent.
    const GameDriver *parent = is_root(game->clone_of) ? nullptr : game->clone_of;
    if (parent)
        std::fprintf(out, "\tromof %s\n", parent->name);
    // A region's own row uses the same struct as a file's row, with other meanings: its crc field
    // holds the region number and its offset field the region flags.
    for (const RomModule *region = rom_first_region(game); region; region = rom_next_region(region)) {
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file)) {
            std::fputs("\trom (", out);
            if (file->name && file->name[0])
                std::fprintf(out, " name %s", file->name);
            if (const char *merge = merge_name(game->clone_of, file))
                std::fprintf(out, " merge %s", merge);
            std::fprintf(out, " size %u", rom_file_length(file));
            std::fprintf(out, " crc %08x", file->crc);
            if (const char *name = region_name(region->crc))
                std::fprintf(out, " region %s", name);
            else
                std::fprintf(out, " region 0x%x", region->crc);
            // The whole value is compared, not single bits, so a region with both flags set
            // matches neither case and is written in hex.
            switch (region->offset) {
            case 0: break;
            case ROMREGION_DISPOSE: std::fputs(" flags dispose", out); break;
            case ROMREGION_SOUNDONLY: std::fputs(" flags soundonly", out); break;
            default: std::fprintf(out, " flags 0x%x", region->offset); break;
            }
            std::fprintf(out, " offs %x )\n", file->offset);
        }
    }
}

// One line for each processor, then one for each sound chip. Slots of type 0 are skipped rather
// than ending the loop, so a used slot after an empty one is still listed.
void write_chip_lines(FILE *out, const GameDriver *game)
{
    const BoardSpec *board = game->drv;
    if (!board)
        return;
    for (const BoardCpu &cpu : board->cpu) {
        if (cpu.cpu_type == 0)
            continue;
        // The audio mark is a bit within cpu_type, so it is tested here on the raw value, while
        // the name is looked up through boardcpu_type.
        std::fputs(cpu.cpu_type & CPU_AUDIO_CPU ? "\tchip ( type cpu flags audio name " : "\tchip ( type cpu name ", out);
        write_chip_name(out, cputype_name(int(boardcpu_type(cpu))));
        std::fprintf(out, " clock %d )\n", cpu.cpu_clock);
    }
    for (const BoardSound &sound : board->sound) {
        if (sound.sound_type == 0)
            continue;
        // A chip that reports no count, or a negative one, is still listed once. A count of 2
        // gives two identical lines.
        const int count = sound_num(&sound) > 0 ? sound_num(&sound) : 1;
        for (int i = 0; i < count; i++) {
            std::fputs("\tchip ( type audio name ", out);
            write_chip_name(out, sound_name(&sound));
            // A clock of 0 leaves the field out instead of printing "clock 0".
            if (const int clock = sound_clock(&sound))
                std::fprintf(out, " clock %d", clock);
            std::fputs(" )\n", out);
        }
    }
}

void write_video_line(FILE *out, const GameDriver *game)
{
    const BoardSpec *board = game->drv;
    if (!board)
        return;
    const bool vector = board->video_attributes & VIDEO_TYPE_VECTOR;
    std::fputs(vector ? "\tvideo ( screen vector" : "\tvideo ( screen raster", out);
    const rectangle &area = board->default_visible_area;
    // Both bounds belong to the visible area, hence the + 1: columns 0 to 255 are 256 pixels.
    const int width = area.max_x - area.min_x + 1;
    const int height = area.max_y - area.min_y + 1;
    // The aspect parts sit in the top two bytes of video_attributes, the horizontal one highest;
    // the flags tested elsewhere share the same word.
    const int horizontal_part = int((board->video_attributes >> 24) & 0xff);
    const int vertical_part = int((board->video_attributes >> 16) & 0xff);
    // A vertical game's screen is turned: its axes and aspect parts trade places.
    const bool vertical = game->flags & ORIENTATION_SWAP_XY;
    std::fprintf(out, " orientation %s", vertical ? "vertical" : "horizontal");
    int x = width, y = height, aspectx = horizontal_part, aspecty = vertical_part;
    // With a visible area of 256 by 224, a vertical game is listed as x 224 y 256.
    if (vertical) {
        std::swap(x, y);
        std::swap(aspectx, aspecty);
    }
    // Both parts at zero mean that the board gives no aspect, and a 4:3 screen is assumed. This
    // comes after the swap, so it has to pick the turned 3:4 form itself.
    if (aspectx == 0 && aspecty == 0) {
        aspectx = vertical ? 3 : 4;
        aspecty = vertical ? 4 : 3;
    }
    // A vector screen has no pixel size to report, so only raster games get x and y.
    if (!vector)
        std::fprintf(out, " x %d y %d", x, y);
    std::fprintf(out, " aspectx %d aspecty %d freq %f )\n", aspectx, aspecty, double(board->frames_per_second));
}

// Sums up the port rows in one pass: players, buttons and coins keep the highest number seen,
// while control is overwritten by each matching row, so the last one decides. Without any port
// rows the line still goes out, with players 0.
void write_input_line(FILE *out, const GameDriver *game)
{
    int players = 0, buttons = 0, coins = 0;
    const char *control = nullptr;
    bool service = false, tilt = false;
    for (const InputPortRow *row = game->input_ports; row && row->type != IPT_END; row++) {
        const uint32_t kind = IP_GET_KIND(row->type);
        // Range and code rows keep other fields where the player bits are.
        if (kind == IPT_EXTENSION)
            continue;
        // The player bits count from 0, so a row without any belongs to player 1.
        const int player = IP_GET_PLAYER(row->type) + 1;
        if (player > players)
            players = player;
        if (kind >= IPT_JOYSTICK_UP && kind <= IPT_JOYSTICK_RIGHT)
            control = row->type & IPF_4WAY ? "joy4way" : "joy8way";
        else if (kind >= IPT_JOYSTICKRIGHT_UP && kind <= IPT_JOYSTICKLEFT_RIGHT)
            control = row->type & IPF_4WAY ? "doublejoy4way" : "doublejoy8way";
        else if (kind == IPT_PADDLE)
            control = "paddle";
        else if (kind == IPT_DIAL)
            control = "dial";
        else if (kind == IPT_TRACKBALL_X || kind == IPT_TRACKBALL_Y)
            control = "trackball";
        else if (kind == IPT_AD_STICK_X || kind == IPT_AD_STICK_Y)
            control = "stick";
        else if (kind >= IPT_BUTTON1 && kind <= IPT_BUTTON8 && int(kind - IPT_BUTTON1 + 1) > buttons)
            buttons = int(kind - IPT_BUTTON1 + 1);
        else if (kind >= IPT_COIN1 && kind <= IPT_COIN4 && int(kind - IPT_COIN1 + 1) > coins)
            coins = int(kind - IPT_COIN1 + 1);
        else if (kind == IPT_SERVICE)
            service = true;
        else if (kind == IPT_TILT)
            tilt = true;
    }
    std::fprintf(out, "\tinput ( players %d", players);
    if (control)
        std::fprintf(out, " control %s", control);
    if (buttons)
        std::fprintf(out, " buttons %d", buttons);
    if (coins)
        std::fprintf(out, " coins %d", coins);
    if (service)
        std::fputs(" service yes", out);
    if (tilt)
        std::fputs(" tilt yes", out);
    std::fputs(" )\n", out);
}

void write_dipswitch_lines(FILE *out, const GameDriver *game)
{
    // Moves on one row at a time, so the settings already written by the inner loop are met again
    // here and skipped by the kind test.
    for (const InputPortRow *row = game->input_ports; row && row->type != IPT_END; row++) {
        if (IP_GET_KIND(row->type) != IPT_DIPSWITCH_NAME)
            continue;
        std::fputs("\tdipswitch ( name ", out);
        write_quoted_string(out, row->name);
        const InputPortRow *next = row + 1;
        // A switch with its own key (the service switch) has its code row first.
        while (next->type == IPT_EXTENSION)
            next++;
        const char *default_name = nullptr;
        // The settings are the unbroken run of rows after the switch. The setting whose value
        // equals the switch row's default_value names the default; if several do, the last one
        // wins.
        for (; IP_GET_KIND(next->type) == IPT_DIPSWITCH_SETTING && next->type != IPT_END; next++) {
            std::fputs(" entry ", out);
            write_quoted_string(out, next->name);
            // A matching setting without a name becomes an empty text rather than null, so the
            // default field below is still written.
            if (next->default_value == row->default_value)
                default_name = next->name ? next->name : "";
        }
        if (default_name) {
            std::fputs(" default ", out);
            write_quoted_string(out, default_name);
        }
        std::fputs(" )\n", out);
    }
}

// Where both flags of a pair are set, the worse one is reported: wrong colours outrank imperfect
// ones, and no sound outranks imperfect sound. A game without a board gets palette size 0 and a
// plain blit.
void write_driver_line(FILE *out, const GameDriver *game)
{
    const uint32_t f = game->flags;
    std::fputs(f & GAMEFLAG_NOT_WORKING ? "\tdriver ( status preliminary" : "\tdriver ( status good", out);
    std::fputs(f & GAMEFLAG_WRONG_COLORS       ? " color preliminary"
               : f & GAMEFLAG_IMPERFECT_COLORS ? " color imperfect"
                                               : " color good",
               out);
    std::fputs(f & GAMEFLAG_NO_SOUND          ? " sound preliminary"
               : f & GAMEFLAG_IMPERFECT_SOUND ? " sound imperfect"
                                              : " sound good",
               out);
    const BoardSpec *board = game->drv;
    std::fprintf(out, " palettesize %u", board ? board->total_colors : 0);
    std::fputs(board && (board->video_attributes & VIDEO_SUPPORTS_DIRTY) ? " blit dirty" : " blit plain", out);
    std::fputs(" )\n", out);
}

void write_game_record(FILE *out, const GameDriver *game)
{
    std::fputs("game (\n", out);
    write_identity(out, game);
    std::vector<char> history(HISTORY_BUFFER_SIZE);
    // Zero means that a history text was found; on any other result the line is left out.
    if (load_driver_history(game, history.data(), HISTORY_BUFFER_SIZE) == 0) {
        std::fputs("\thistory ", out);
        write_quoted_string(out, history.data());
        std::fputs("\n", out);
    }
    if (gamedrv_is_listed(game->clone_of))
        std::fprintf(out, "\tcloneof %s\n", game->clone_of->name);
    write_rom_lines(out, game);
    write_chip_lines(out, game);
    write_video_line(out, game);

    const BoardSpec *board = game->drv;
    // Sound counts as present when the first sound slot is used or when any processor carries the
    // audio flag. The channels are then 2 for a stereo board and 1 otherwise; without sound they
    // are 0, whatever the stereo attribute says.
    bool has_sound = false;
    if (board) {
        has_sound = board->sound[0].sound_type != 0;
        for (const BoardCpu &cpu : board->cpu)
            if (cpu.cpu_type & CPU_AUDIO_CPU)
                has_sound = true;
    }
    const int channels = !has_sound ? 0 : (board->sound_attributes & SOUND_SUPPORTS_STEREO) ? 2 : 1;
    std::fprintf(out, "\tsound ( channels %d )\n", channels);

    write_input_line(out, game);
    write_dipswitch_lines(out, game);
    write_driver_line(out, game);
    std::fputs(")\n\n", out);
}

// The short record for a BIOS set: identity and files only, with no chips, screen, inputs or
// driver status.
void write_resource_record(FILE *out, const GameDriver *game)
{
    std::fputs("resource (\n", out);
    write_identity(out, game);
    write_rom_lines(out, game);
    std::fputs(")\n\n", out);
}

// The games array must end with a null pointer. Parents are gathered while the games are written,
// so the resource records can follow only after the last game.
void print_listinfo(FILE *out, const GameDriver *const *games)
{
    // The BIOS records: the unlisted records other than the root that games
    // name as their parent, each once, in the order first met.
    std::vector<const GameDriver *> resources;
    for (int i = 0; games[i]; i++) {
        write_game_record(out, games[i]);
        const GameDriver *parent = games[i]->clone_of;
        // The root test comes first because it also covers a null parent, whose flags could not be
        // read. The search keeps a BIOS shared by many games to one record.
        if (!is_root(parent) && (parent->flags & GAMEFLAG_NOT_LISTED) &&
            std::find(resources.begin(), resources.end(), parent) == resources.end())
            resources.push_back(parent);
    }
    for (const GameDriver *bios : resources)
        write_resource_record(out, bios);
}
