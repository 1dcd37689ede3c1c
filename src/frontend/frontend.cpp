// The front end's commands: lists of the game list in several forms, checks
// of its data, ROM set verification through the audit, and the
// identification of ROM files, archives and folders by CRC-32.
#include "frontend/frontend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "base/fileio.h"
#include "base/unzip.h"
#include "base/version.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/romload.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/audit.h"
#include "frontend/config.h"
#include "frontend/info.h"
#include "sound/sndintrf.h"

// Sum of the current identification: 0 nothing counted yet, 1 known files seen, 2 unknown files
// seen, 3 both. It works as two bits, and frontend_command uses it as an index into its four
// result lines, so the values must stay 0 to 3.
int ident_status;
// Not 0 silences identify_rom, which then still updates ident_status; -isknown needs just the
// summary line.
int ident_quiet;

namespace {

// LIST_NONE must stay 0: the command table writes a plain 0 for "no list", and frontend_command
// tests cmd.list as a truth value.
enum ListKind {
    LIST_NONE, LIST_SHORT, LIST_FULL, LIST_GAMES, LIST_GAMELIST, LIST_DETAILS, LIST_CLONES, LIST_SAMDIR,
    LIST_INFO, LIST_CRC, LIST_DUPCRC, LIST_WRONGMERGE, LIST_ROMSIZE, LIST_CPU, LIST_WRONGORIENTATION,
    LIST_WRONGFPS, LIST_ROMS, LIST_SAMPLES, LIST_SOURCEFILE,
};

// Verify flags.
constexpr int VERIFY_ROMS = 1;
// The VERIFY_ values are separate bits, because frontend_command ORs together the flags of all
// verify options given.
constexpr int VERIFY_SAMPLES = 2;
constexpr int VERIFY_EVERY_SET = 4;   // report good sets too
constexpr int VERIFY_NO_DETAILS = 8;  // no line per problem file
constexpr int VERIFY_NO_SET_LINES = 16;

// In both enumerations the NONE value is 0, which the table rows use for "does nothing of this
// kind".
enum { IDENT_NONE, IDENT_ROMIDENT, IDENT_ISKNOWN };
enum { SWITCH_NONE, SWITCH_NOCLONES, SWITCH_SORTNAME, SWITCH_SORTDRIVER, SWITCH_HELP };

struct Command {
    const char *name;
    int list;            // LIST_*
    int verify;          // VERIFY_* flags
    int ident;           // IDENT_*
    int switch_kind;     // SWITCH_*
    // When set, the row is ignored while no pattern was given. "-verifyroms" alone therefore sets
    // no flag, and frontend_command ends up showing the help.
    bool needs_pattern;
};

// Names are compared without regard to case. A new row needs a name of its own, since the search
// does not stop at the first hit and two equal names would both take effect.
static constexpr Command commands[] = {
    {"-list",             LIST_SHORT,            0, 0, 0, false},
    {"-listfull",         LIST_FULL,             0, 0, 0, false},
    {"-listgames",        LIST_GAMES,            0, 0, 0, false},
    {"-gamelist",         LIST_GAMELIST,         0, 0, 0, false},
    {"-listdetails",      LIST_DETAILS,          0, 0, 0, false},
    {"-listclones",       LIST_CLONES,           0, 0, 0, false},
    {"-listsamdir",       LIST_SAMDIR,           0, 0, 0, false},
    {"-listinfo",         LIST_INFO,             0, 0, 0, false},
    {"-listcrc",          LIST_CRC,              0, 0, 0, false},
    {"-listdupcrc",       LIST_DUPCRC,           0, 0, 0, false},
    {"-listwrongmerge",   LIST_WRONGMERGE,       0, 0, 0, false},
    {"-listromsize",      LIST_ROMSIZE,          0, 0, 0, false},
    {"-listcpu",          LIST_CPU,              0, 0, 0, false},
    {"-wrongorientation", LIST_WRONGORIENTATION, 0, 0, 0, false},
    {"-wrongfps",         LIST_WRONGFPS,         0, 0, 0, false},
    {"-listroms",         LIST_ROMS,             0, 0, 0, true},
    {"-listsamples",      LIST_SAMPLES,          0, 0, 0, true},
    {"-sourcefile",       LIST_SOURCEFILE,       0, 0, 0, true},
    {"-verifyroms",       0, VERIFY_ROMS, 0, 0, true},
    {"-vset",             0, VERIFY_ROMS | VERIFY_EVERY_SET, 0, 0, true},
    {"-verifysets",       0, VERIFY_ROMS | VERIFY_EVERY_SET | VERIFY_NO_DETAILS, 0, 0, true},
    {"-verifysamples",    0, VERIFY_SAMPLES | VERIFY_NO_SET_LINES, 0, 0, true},
    {"-vsam",             0, VERIFY_SAMPLES | VERIFY_NO_SET_LINES, 0, 0, true},
    {"-romident",         0, 0, IDENT_ROMIDENT, 0, true},
    {"-isknown",          0, 0, IDENT_ISKNOWN, 0, true},
    {"-noclones",         0, 0, 0, SWITCH_NOCLONES, false},
    {"-sortname",         0, 0, 0, SWITCH_SORTNAME, false},
    {"-sortdriver",       0, 0, 0, SWITCH_SORTDRIVER, false},
    {"-?",                0, 0, 0, SWITCH_HELP, false},
    {"-h",                0, 0, 0, SWITCH_HELP, false},
    {"-help",             0, 0, 0, SWITCH_HELP, false},
};

using GameList = std::vector<const GameDriver *>;  // ends with a null pointer

// A clone of a listed game: parents and BIOS games point at unlisted records.
bool is_clone(const GameDriver *g) { return gamedrv_is_listed(g->clone_of); }

// Position of a record in drivers[], or -1 when it is not there. run_verify needs it because its
// own loop counter runs over a list that may be sorted differently.
int drivers_index(const GameDriver *g)
{
    for (int i = 0; drivers[i]; i++)
        if (drivers[i] == g)
            return i;
    return -1;
}

// Which arguments are the values of the options before them.
std::vector<bool> option_values(int argc, char **argv)
{
    // One slot more than there are arguments, and at least one slot when argc is 0 or less.
    std::vector<bool> value(size_t(argc > 0 ? argc : 0) + 1, false);
    // Going left to right matters: an argument already marked as a value is not asked whether it
    // takes one itself. If -a takes a value, then in "-a -b x" the -b is that value and x stays a
    // free argument. An option at the very end marks nothing.
    for (int i = 1; i < argc; i++)
        if (!value[size_t(i)] && option_takes_value(argv[i]) && i + 1 < argc)
            value[size_t(i) + 1] = true;
    return value;
}

// On this platform '/' starts paths: only an argument that is no path is an
// option written the DOS way.
bool is_path(const char *arg)
{
    struct stat st;
    // The caller has checked that arg starts with '/', so the search begins behind it. "/home/me"
    // has a second slash and is a path; "/tmp" has none but exists, so stat decides; "/list" fails
    // both tests unless such a file exists.
    return std::strchr(arg + 1, '/') != nullptr || stat(arg, &st) == 0;
}

// The first free argument, cut at its first dot and to 8 characters, which is as much as
// wildcard_compare looks at. "pacman.zip" gives "pacman". Empty when there is none, which
// wildcard_compare later treats as "*".
std::string take_pattern(int argc, char **argv)
{
    const std::vector<bool> value = option_values(argc, argv);
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        // Option values, options, and arguments that are empty or start with a dot are no pattern.
        if (value[size_t(i)] || a[0] == '-' || a[0] == '.' || a[0] == 0)
            continue;
        std::string p(a, std::strcspn(a, "."));
        if (p.size() > 8)
            p.resize(8);
        return p;
    }
    return {};
}

// The description as the lists show it: cut at " (", a leading "The " moved
// behind, and with clones shown the part from the first '(' on.
std::string description_form(const char *description, bool clones, bool table)
{
    const std::string d = description ? description : "";
    // Without " (" the find gives npos, and substr then takes the whole description.
    std::string name = d.substr(0, d.find(" ("));
    std::string out;
    // "The Foo (World)" becomes "Foo, The" here, or "Foo, The " for the table; with clones shown
    // the result is "Foo, The (World)" in both forms. The table form carries its own separating
    // space, which is why the other form adds one below.
    if (name.compare(0, 4, "The ") == 0)
        out = name.substr(4) + (table ? ", The " : ", The");
    else
        out = name + (table ? " " : "");
    const size_t paren = d.find('(');
    if (clones && paren != std::string::npos) {
        if (!table)
            out += ' ';
        out.append(d, paren, std::string::npos);
    }
    return out;
}

// Takes the place of printf as the output function passed to verify_rom_set, for runs that want
// the result without a line per file.
int silent_print(const char *, ...) { return 0; }

// A record's text for the lists; a missing one prints as empty.
const char *text(const char *t) { return t ? t : ""; }

// ---- the lists ------------------------------------------------------------------------------

struct ListContext {
    // The list and the pattern are held by reference, so both must outlive the context;
    // frontend_command keeps them as locals while the command runs.
    const GameList &games;
    // Number of games without the closing null pointer, so loops up to count can use each entry
    // directly.
    int count;
    const std::string &pattern;
    bool clones;
    // With clones switched off this hides clones and nothing else. It is separate from matches
    // because several lists use just one of the two tests, or neither.
    bool shown(const GameDriver *g) const { return clones || !is_clone(g); }
    // Turns the strcmp-like result of wildcard_compare, where 0 means equal, into a bool. A null
    // name matches whatever the pattern is.
    bool matches(const char *name) const { return wildcard_compare(pattern.c_str(), name) == 0; }
};

void list_short(const ListContext &c)
{
    std::printf("\nKIZO currently supports the following games:\n\n");
    int shown = 0;
    for (int i = 0; i < c.count; i++) {
        const GameDriver *g = c.games[size_t(i)];
        if (!c.shown(g) || !c.matches(g->name))
            continue;
        std::printf("%-8s", g->name);
        shown++;
        // Eight names to a row: the eighth ends its line, the others are followed by two spaces.
        std::printf(shown % 8 == 0 ? "\n" : "  ");
    }
    // Ends a row that was left incomplete. After a multiple of eight, or with nothing shown, there
    // is no open row.
    if (shown % 8)
        std::printf("\n");
    std::printf("\n");
    // The displayed total appears just when the pattern or -noclones left something out.
    if (shown < c.count)
        std::printf("Total ROM sets displayed: %4d - ", shown);
    std::printf("Total ROM sets supported: %4d\n", c.count);
}

// Whether some game of the parent's family (the parent itself or one of its
// clones) works.
bool family_has_working(const ListContext &c, const GameDriver *g)
{
    // A clone is traced to its parent, while a game that is no clone stands for itself. A BIOS
    // record in clone_of does not count as a parent, so games that share a BIOS are not taken for
    // one family.
    const GameDriver *parent = is_clone(g) ? g->clone_of : g;
    constexpr uint32_t broken = GAMEFLAG_NOT_WORKING | GAMEFLAG_UNEMULATED_PROTECTION;
    // Walks the whole list without asking shown(), so a working clone counts even when -noclones
    // hides it from the table.
    for (int i = 0; i < c.count; i++) {
        const GameDriver *o = c.games[size_t(i)];
        // One working member is enough, and it must have neither of the two flags set.
        if ((o == parent || o->clone_of == parent) && !(o->flags & broken))
            return true;
    }
    return false;
}

void list_gamelist(const ListContext &c)
{
    static const char rule[] = "+----------------------------------+-------+-------+-------+-------+----------+\n";
    std::printf("This is the complete list of games supported by KIZO %s.\n", build_version);
    if (!c.clones)
        std::printf("Variants of the same game are not included, you can use the -listclones command\n"
                    "to get a list of the alternate versions of a given game.\n");
    std::printf("\n"
                "Each row below describes one game of this build's game list; the columns say\n"
                "how far its emulation has come. They are filled in from the game records\n"
                "themselves, so a column can be wrong where a record is; reports of such\n"
                "mistakes are welcome.\n"
                "\n"
                "Working\n"
                "-------\n"
                "  Yes: the game can be played from start to end as far as anyone has tried.\n"
                "  No: something stops it: a missing protection device, a processor feature\n"
                "  not yet emulated, or a fault that shows as anything from a glitch to a\n"
                "  blank screen.\n"
                "\n"
                "Correct Colors\n"
                "--------------\n"
                "  Yes: the colours match the original board.\n"
                "  Close: most colours are right, a few are off.\n"
                "  No: the colours are plainly wrong, usually because the data that\n"
                "  holds them is not known yet.\n"
                "\n"
                "Sound\n"
                "-----\n"
                "  Yes: every sound chip of the board is emulated.\n"
                "  Partial: some sounds are missing or do not sound as they should.\n"
                "  No: the game plays in silence.\n"
                "\n"
                "Screen Flip\n"
                "-----------\n"
                "  Whether the picture turns round for the second player when the game is\n"
                "  set up as a cocktail table.\n"
                "\n"
                "Internal Name\n"
                "-------------\n"
                "  The short name to type on the command line to start the game. It is\n"
                "  also the name of its ROM set, which can be kept in two ways along the ROM\n"
                "  path: as a folder of that name holding the ROM files, or as a zip\n"
                "  archive of that name. In an archive a file is also found by its CRC, so\n"
                "  its name inside the archive need not match.\n"
                "\n");
    std::printf("%s", rule);
    std::printf("|                                  |       |Correct|       |Screen | Internal |\n");
    std::printf("| Game Name                        |Working|Colors | Sound | Flip  |   Name   |\n");
    std::printf("%s", rule);
    for (int i = 0; i < c.count; i++) {
        const GameDriver *g = c.games[size_t(i)];
        if (!c.shown(g) || !c.matches(g->name))
            continue;
        // Pads and cuts to 33 characters, so that a long description cannot push the later columns
        // out of line.
        std::printf("| %-33.33s", description_form(g->description, c.clones, true).c_str());
        // "No(1)" points to the footnote below the table: this game does not work, but a relative
        // does.
        if (g->flags & (GAMEFLAG_NOT_WORKING | GAMEFLAG_UNEMULATED_PROTECTION))
            std::printf(family_has_working(c, g) ? "| No(1) " : "|   No  ");
        else
            std::printf("|  Yes  ");
        // The graver flag is tested first, so a record with both colour flags reads "No" and not
        // "Close". The sound column follows the same order.
        std::printf(g->flags & GAMEFLAG_WRONG_COLORS       ? "|   No  "
                    : g->flags & GAMEFLAG_IMPERFECT_COLORS ? "| Close "
                                                           : "|  Yes  ");
        std::printf(g->flags & GAMEFLAG_NO_SOUND          ? "|   No  "
                    : g->flags & GAMEFLAG_IMPERFECT_SOUND ? "|Partial"
                                                          : "|  Yes  ");
        std::printf(g->flags & GAMEFLAG_NO_COCKTAIL ? "|   No  " : "|  Yes  ");
        std::printf("| %-8s |\n", g->name);
    }
    std::printf("%s\n", rule);
    std::printf("(1) There are variants of the game (usually bootlegs) that work correctly\n");
}

void list_details(const ListContext &c)
{
    std::printf(" romname driver     ");
    // The heading loops use the same limits as the row loops below, so the columns still agree
    // when MAX_CPU or MAX_SOUND changes.
    for (int i = 1; i <= MAX_CPU; i++)
        std::printf("cpu %d    ", i);
    for (int i = 1; i <= MAX_SOUND; i++)
        std::printf("sound %d     ", i);
    std::printf("name\n");
    std::printf("-------- ---------- ");
    for (int i = 0; i < MAX_CPU; i++)
        std::printf("-------- ");
    for (int i = 0; i < MAX_SOUND; i++)
        std::printf("----------- ");
    std::printf("--------------------------\n");
    for (int i = 0; i < c.count; i++) {
        const GameDriver *g = c.games[size_t(i)];
        // A record without a board description has no processors or sound chips to read; it is
        // skipped before g->drv is used.
        if (!g->drv || !c.shown(g) || !c.matches(g->name))
            continue;
        const char *source = text(g->source_file);
        const char *slash = std::strrchr(source, '/');
        // Shows the source file without its folders: the part behind the last slash, or the whole
        // text when there is no slash.
        std::printf("%-8s %-10s ", g->name, slash ? slash + 1 : source);
        for (int n = 0; n < MAX_CPU; n++) {
            const BoardCpu &cpu = g->drv->cpu[n];
            const char *name = cputype_name(int(boardcpu_type(cpu)));
            // Brackets mark a processor flagged as an audio CPU. The name field shrinks from 8 to
            // 6 characters so that the column keeps its width with the brackets.
            std::printf(cpu.cpu_type & CPU_AUDIO_CPU ? "[%-6s] " : "%-8s ", name ? name : "");
        }
        for (int n = 0; n < MAX_SOUND; n++) {
            const BoardSound &sound = g->drv->sound[n];
            // A count other than 0 is printed before the name, as in "2x". With a one-digit count,
            // those two characters and the 9 of the name fill the same 11 as the plain form.
            if (const int count = sound_num(&sound)) {
                std::printf("%dx", count);
                std::printf("%-9s ", sound_name(&sound));
            } else {
                std::printf("%-11s ", sound_name(&sound));
            }
        }
        std::printf("%s\n", text(g->description));
    }
}

// Compares the ROM files of related games in two ways: same name with a different CRC, and same
// CRC under a different name. The pattern and -noclones have no effect here. The related games are
// a parent with its clones, and clones of the same parent among themselves.
void list_wrongmerge(const ListContext &c)
{
    for (int a = 0; a < c.count; a++) {
        const GameDriver *ga = c.games[size_t(a)];
        for_each_rom_file(ga, [&](const RomModule *fa) {
            // A CRC of 0 identifies no contents, so such a file has nothing to be compared by.
            if (fa->crc == 0)
                return;
            for (int b = 0; b < c.count; b++) {
                const GameDriver *gb = c.games[size_t(b)];
                if (b == a || !is_clone(gb))
                    continue;
                // A parent is compared with its clones wherever they stand in the list. Two clones
                // of one parent meet just once, when the later one is b; without b > a each such
                // pair would be reported twice.
                if (!(gb->clone_of == ga || (b > a && gb->clone_of == ga->clone_of)))
                    continue;
                bool name_match = false;
                for_each_rom_file(gb, [&](const RomModule *fb) {
                    if (std::strcmp(fa->name, fb->name) != 0)
                        return;
                    // A name counts as matched when the CRCs agree, when one is the complement of
                    // the other, or when the clone's CRC is 0. The complement is also what
                    // identify_rom reports as a bad dump.
                    if (fb->crc == 0 || fb->crc == fa->crc || fb->crc == ~fa->crc)
                        name_match = true;
                    else
                        std::printf("%-12s %08x %-8s <-> %08x %-8s\n", fa->name, fa->crc, ga->name, fb->crc,
                                    gb->name);
                });
                // Reached also when the name was found with a different CRC: the same contents may
                // still be in the clone under another name.
                if (!name_match)
                    for_each_rom_file(gb, [&](const RomModule *fb) {
                        if (std::strcmp(fa->name, fb->name) != 0 && fb->crc == fa->crc)
                            std::printf("%08x %-12s %-8s <-> %-12s %-8s\n", fa->crc, fa->name, ga->name, fb->name,
                                        gb->name);
                    });
            }
        });
    }
}

void list_cpu(const ListContext &c)
{
    // The columns are the CPU types 1 to 3, and the counting below must keep to the same range.
    for (int type = 1; type <= 3; type++)
        std::printf("\t%s", cputype_name(type));
    std::printf("\n");
    for (int year = 1980; year <= 1995; year++) {
        // Indexed by the type itself, so slot 0 stays unused.
        int count[4] = {};
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            // Counts games that are not clones, by a year that atoi reads in full. "1987" counts
            // for 1987; "198?" reads as 198 and falls in no row.
            if (is_clone(g) || !g->drv || !g->year || std::atoi(g->year) != year)
                continue;
            // A game is counted once, by its first processor, however many its board has.
            const uint32_t type = boardcpu_type(g->drv->cpu[0]);
            if (type >= 1 && type <= 3)
                count[type]++;
        }
        std::printf("%d", year);
        for (int type = 1; type <= 3; type++)
            std::printf("\t%d", count[type]);
        std::printf("\n");
    }
}

// Looks for the pattern as a whole name, without regard to case; '*' and '?' have no special
// meaning here. Null when no game has that name.
const GameDriver *find_exact(const ListContext &c)
{
    for (int i = 0; i < c.count; i++)
        if (strcasecmp(c.games[size_t(i)]->name, c.pattern.c_str()) == 0)
            return c.games[size_t(i)];
    return nullptr;
}

// Runs one list and returns 0, or 1 when a list that needs one exact game does not find it. How
// far the pattern and -noclones apply differs from case to case, so check the case before relying
// on either.
int run_list(int kind, const ListContext &c)
{
    switch (kind) {
    case LIST_SHORT:
        list_short(c);
        break;
    case LIST_FULL:
        std::printf("Name:     Description:\n");
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            if (c.shown(g) && c.matches(g->name))
                std::printf("%-10s\"%s\"\n", g->name, description_form(g->description, c.clones, false).c_str());
        }
        break;
    case LIST_GAMES:
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            // The pattern is held against the description here, not the short name, and so against
            // its first 8 characters.
            if (c.shown(g) && c.matches(g->description))
                std::printf("%-5s%-36s %s\n", text(g->year), text(g->manufacturer),
                            description_form(g->description, c.clones, false).c_str());
        }
        break;
    case LIST_GAMELIST:
        list_gamelist(c);
        break;
    case LIST_DETAILS:
        list_details(c);
        break;
    case LIST_CLONES:
        std::printf("Name:    Clone of:\n");
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            // is_clone comes first because the parent's name is read next. A pattern that names
            // the parent lists its clones.
            if (is_clone(g) && (c.matches(g->name) || c.matches(g->clone_of->name)))
                std::printf("%-8s %-8s\n", g->name, g->clone_of->name);
        }
        break;
    case LIST_SAMDIR:
        std::printf("Name:     Samples dir:\n");
        break;
    case LIST_INFO:
        print_listinfo(stdout, c.games.data());
        break;
    case LIST_CRC:
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            for_each_rom_file(g, [&](const RomModule *f) {
                std::printf("%08x %-12s %s\n", f->crc, f->name, text(g->description));
            });
        }
        break;
    case LIST_DUPCRC:
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            for_each_rom_file(g, [&](const RomModule *f) {
                if (f->crc == 0)
                    return;
                // Starting behind i reports each pair of games once and never compares a game with
                // itself.
                for (int j = i + 1; j < c.count; j++) {
                    const GameDriver *o = c.games[size_t(j)];
                    for_each_rom_file(o, [&](const RomModule *of) {
                        // Equal names are left out: a file shared under one name is no finding for
                        // this list.
                        if (std::strcmp(f->name, of->name) != 0 && f->crc == of->crc)
                            std::printf("%08x %-12s %-8s <-> %-12s %-8s\n", f->crc, f->name, g->name, of->name, o->name);
                    });
                }
            });
        }
        break;
    case LIST_WRONGMERGE:
        list_wrongmerge(c);
        break;
    case LIST_ROMSIZE:
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            if (is_clone(g))
                continue;
            uint64_t total = 0;
            // Adds up the lengths of all ROM files of the game; clones were skipped above.
            for_each_rom_file(g, [&](const RomModule *f) { total += rom_file_length(f); });
            std::printf("%-8s\t%-5s\t%u\n", g->name, text(g->year), unsigned(total));
        }
        break;
    case LIST_CPU:
        list_cpu(c);
        break;
    case LIST_WRONGORIENTATION:
    case LIST_WRONGFPS:
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            const BoardSpec *b = g->drv;
            // Vector games are left out, as both checks are about raster pictures.
            if (is_clone(g) || !b || (b->video_attributes & VIDEO_TYPE_VECTOR))
                continue;
            // The visible area includes both of its ends, so 0 to 255 is 256 wide.
            const int w = b->default_visible_area.max_x - b->default_visible_area.min_x + 1;
            const int h = b->default_visible_area.max_y - b->default_visible_area.min_y + 1;
            if (kind == LIST_WRONGORIENTATION && w <= h)
                std::printf("%s %dx%d\n", g->name, w, h);
            if (kind == LIST_WRONGFPS && b->frames_per_second > 57.0f && h >= 245 && h <= 256)
                std::printf("%s %dx%d %fHz\n", g->name, w, h, double(b->frames_per_second));
        }
        break;
    case LIST_ROMS:
    case LIST_SAMPLES: {
        // Both lists need one exact game, so a pattern with wildcards ends in the message below.
        const GameDriver *g = find_exact(c);
        if (!g) {
            std::printf("Game \"%s\" not supported!\n", c.pattern.c_str());
            return 1;
        }
        if (kind == LIST_ROMS)
            print_rom_list(g->rom, g->name);
        break;
    }
    case LIST_SOURCEFILE:
        for (int i = 0; i < c.count; i++) {
            const GameDriver *g = c.games[size_t(i)];
            if (c.matches(g->name))
                std::printf("%-8s %s\n", g->name, text(g->source_file));
        }
        break;
    default:
        break;
    }
    return 0;
}

// ---- verification -----------------------------------------------------------------------------

int run_verify(int flags, const ListContext &c, int argc, char **argv)
{
    // The matching games are counted first as the base of the percentage. The division below runs
    // only for a game that matched, so the divisor is at least 1 there.
    int matching = 0;
    for (int i = 0; i < c.count; i++)
        if (c.matches(c.games[size_t(i)]->name))
            matching++;

    int correct = 0, incorrect = 0, not_found = 0, done = 0;
    const bool roms = flags & VERIFY_ROMS;
    for (int i = 0; i < c.count; i++) {
        const GameDriver *g = c.games[size_t(i)];
        if (!c.matches(g->name))
            continue;
        // Called for each game before its set is checked, with the game's place in drivers[] and
        // not its place in the possibly sorted list.
        get_rom_sample_path(argc, argv, drivers_index(g), nullptr);
        if (roms) {
            const int result = verify_rom_set(g, flags & VERIFY_NO_DETAILS ? silent_print : std::printf);
            // Sets that are not found are kept out of the found total and matter just for the
            // closing message.
            if (result == SET_NOT_FOUND || result == SET_CLONE_NOT_FOUND) {
                not_found++;
            } else {
                // Starts the line that the verdict below completes, so the two conditions belong
                // together. A correct set prints neither part unless good sets were asked for.
                if (result == SET_INCORRECT || result == SET_BEST_AVAILABLE || (flags & VERIFY_EVERY_SET)) {
                    std::printf("romset %s ", g->name);
                    if (is_clone(g))
                        std::printf("[%s] ", g->clone_of->name);
                }
                if (!(flags & VERIFY_NO_SET_LINES)) {
                    if (result == SET_INCORRECT)
                        std::printf("is bad\n");
                    else if (result == SET_CORRECT && (flags & VERIFY_EVERY_SET))
                        std::printf("is good\n");
                    else if (result == SET_BEST_AVAILABLE)
                        std::printf("is best available\n");
                }
                // A best available set is counted as OK; SET_INCORRECT alone counts against the
                // result.
                if (result == SET_INCORRECT)
                    incorrect++;
                else
                    correct++;
            }
        }
        done++;
        // Goes to stderr, so a redirected report holds no progress text, and the carriage return
        // lets each figure overwrite the last. One game done of three shows 33%.
        std::fprintf(stderr, "%d%%\r", done * 100 / matching);
    }

    const char *kind = roms ? "romset" : "sampleset";
    // Without a single set found the result is 1, and the message tells a set that is not there
    // from a name that matched no game. Otherwise the result is 2 when a set was bad and 0 when
    // none was.
    if (correct + incorrect == 0) {
        std::printf("%s ", kind);
        std::printf(not_found ? "\"%8s\" not found!\n" : "\"%8s\" not supported!\n", c.pattern.c_str());
        return 1;
    }
    std::printf("%d %s found, %d were OK.\n", correct + incorrect, roms ? "romsets" : "samplesets", correct);
    return incorrect ? 2 : 0;
}

void show_help()
{
    std::printf("KIZO v%s - an emulator of the CPS1, CPS2 and Neo-Geo arcade boards\n"
                "Written by the KIZO developers\n\n",
                build_version);
    show_disclaimer();
    std::printf("Usage:  KIZO gamename [options]\n\n"
                "        KIZO -list      for a brief list of supported games\n"
                "        KIZO -listfull  for a full list of supported games\n\n"
                "See readme.txt for a complete list of options.\n");
}

// Copies an 8-character field of a wildcard_compare operand.
void wildcard_field(const char *text, char field[9])
{
    // strncpy writes no terminator when the text has 8 characters or more; the ninth byte cleared
    // here is what ends the field.
    std::memset(field, 0, 9);
    // A null or empty operand stands for "*" and so matches everything.
    std::strncpy(field, text && text[0] ? text : "*", 8);
    if (char *star = std::strchr(field, '*'))
        for (char *p = star; p < field + 8; p++)
            *p = '?';
    const size_t length = std::strlen(field);
    for (size_t i = length + 1; i < 8; i++)
        field[i] = ' ';
}

}  // namespace

// Compares the first 8 characters without regard to case; 0 means a match. Wildcards work in
// either operand, since both pass through wildcard_field.
int wildcard_compare(const char *pattern, const char *name)
{
    char a[9], b[9];
    wildcard_field(pattern, a);
    wildcard_field(name, b);
    for (int i = 0; i < 8; i++) {
        // A '?' takes over what stands opposite, even the end of the text. For "pac*" against
        // "pacman" the first field becomes "pacman" with its terminator, and the comparison stops
        // there as equal. For "pac?" it becomes "pacm", which differs.
        if (a[i] == '?' && b[i] != '?')
            a[i] = b[i];
        else if (b[i] == '?' && a[i] != '?')
            b[i] = a[i];
    }
    return strncasecmp(a, b, 8);
}

// Returns the first free argument as typed, uncut, where take_pattern shortens it; identification
// needs the full path. The pointer leads into argv. Null when there is none.
const char *frontend_game_argument(int argc, char **argv)
{
    const std::vector<bool> value = option_values(argc, argv);
    for (int i = 1; i < argc; i++)
        if (!value[size_t(i)] && argv[i][0] != '-')
            return argv[i];
    return nullptr;
}

// ---- identification ---------------------------------------------------------------------------

void identify_rom(const char *path, unsigned crc, int length)
{
    if (!ident_quiet) {
        const char *base = path;
        for (const char *p = path; *p; p++)
            if (*p == '/' || *p == '\\')
                base = p + 1;
        std::printf("%-12s ", base);
    }
    int found = 0;
    // Does not stop at the first hit: a file used by several games is reported for each of them,
    // with later lines indented to stand under the first.
    for (int i = 0; drivers[i]; i++) {
        for_each_rom_file(drivers[i], [&](const RomModule *f) {
            const bool good = f->crc == crc;
            // A record marks a known bad dump by the complement of its CRC, so a file that matches
            // the complement is reported as "(BAD)" but still counts as known.
            if (!good && f->crc != ~crc)
                return;
            if (!ident_quiet) {
                if (found)
                    std::printf("             ");
                std::printf(good ? "= %-12s  %s\n" : "= (BAD) %-12s  %s\n", f->name, text(drivers[i]->description));
            }
            found++;
        });
    }
    if (found) {
        // Adds "known" to the status: 0 becomes 1 and 2 becomes 3, while 1 and 3 already include
        // it.
        if (ident_status == 0)
            ident_status = 1;
        else if (ident_status == 2)
            ident_status = 3;
        return;
    }
    unsigned l = unsigned(length);
    // Takes out all factors of two, which leaves 1 exactly for a power of two. 32768 ends at 1 and
    // is reported as "NO MATCH"; 24576 ends at 3 and is "NOT A ROM".
    while (l && !(l & 1))
        l >>= 1;
    if (l >= 2) {
        if (!ident_quiet)
            std::printf("NOT A ROM\n");
        // Leaves the status alone, so a text file beside known ROMs does not turn the result into
        // a partly known one.
        return;
    }
    if (!ident_quiet)
        std::printf("NO MATCH\n");
    if (ident_status == 0)
        ident_status = 2;
    else if (ident_status == 1)
        ident_status = 3;
}

// Identifies one plain file by the CRC of its contents. A file that cannot be read or is empty is
// passed over in silence and leaves ident_status as it was.
void identify_file(const char *path)
{
    unsigned length = 0, crc = 0;
    if (checksum_file(path, nullptr, &length, &crc) != 0 || length == 0)
        return;
    identify_rom(path, crc, int(length));
}

// Uses the CRC and size recorded for each member, so nothing is unpacked here. Empty members are
// skipped, and an archive that does not open changes nothing.
void identify_zip_members(const char *path)
{
    ZipFile *zip = zip_open(path);
    if (!zip)
        return;
    while (const ZipEntry *ent = zip_next_entry(zip))
        if (ent->uncompressed_size != 0) {
            // Joined with a slash so that identify_rom, which prints what follows the last one,
            // shows the member's name and not the archive's.
            const std::string member = std::string(path) + "/" + ent->name;
            identify_rom(member.c_str(), ent->crc32, int(ent->uncompressed_size));
        }
    zip_close(zip);
}

// Identifies the files directly inside a folder. Names that start with a dot are skipped, which
// also leaves out "." and "..".
void identify_directory(const char *path)
{
    DIR *dir = opendir(path);
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent *de = readdir(dir))
        if (de->d_name[0] != '.')
            names.emplace_back(de->d_name);
    closedir(dir);
    // In name order, so that the report does not depend on the file system.
    std::sort(names.begin(), names.end());
    // The 0 keeps romident from entering folders found here, so the search goes one level deep.
    for (const std::string &name : names)
        romident((std::string(path) + "/" + name).c_str(), 0);
}

// Sends a path to the right reader: a folder when enter_dirs allows it, a zip archive by its
// ending, else a plain file. It adds to ident_status, so a caller wanting a fresh result must
// clear that first.
void romident(const char *path, int enter_dirs)
{
    struct stat st;
    // Leaves ident_status untouched, so -isknown on a path that does not exist follows this
    // message with its "ERROR" line.
    if (stat(path, &st) != 0) {
        std::printf("%s: %s\n", path, std::strerror(errno));
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        // Opening a directory as a file succeeds here: nested ones are skipped.
        if (enter_dirs)
            identify_directory(path);
        return;
    }
    const size_t n = std::strlen(path);
    // The length test keeps path + n - 4 inside the text for short names.
    if (n > 3 && strcasecmp(path + n - 4, ".zip") == 0)
        identify_zip_members(path);
    else
        identify_file(path);
}

// ---- the command line ---------------------------------------------------------------------------

int frontend_command(int argc, char **argv)
{
    // Must come before take_pattern, which tells options by their '-'. "/list" is changed to
    // "-list" in argv itself, so later readers of argv see the new form too.
    for (int i = 1; i < argc; i++)
        if (argv[i][0] == '/' && !is_path(argv[i]))
            argv[i][0] = '-';
    const std::string pattern = take_pattern(argc, argv);

    int list = LIST_NONE, verify = 0, ident = IDENT_NONE, sort = 0;
    bool clones = true, help_asked = false;
    for (int i = 1; i < argc; i++) {
        for (const Command &cmd : commands) {
            if (strcasecmp(argv[i], cmd.name) != 0 || (cmd.needs_pattern && pattern.empty()))
                continue;
            // The last list option on the line wins, while verify flags add up. The test for 0
            // keeps a row without a list from undoing an earlier choice.
            if (cmd.list)
                list = cmd.list;
            verify |= cmd.verify;
            if (cmd.ident)
                ident = cmd.ident;
            switch (cmd.switch_kind) {
            case SWITCH_NOCLONES: clones = false; break;
            case SWITCH_SORTNAME: sort = 1; break;
            case SWITCH_SORTDRIVER: sort = 2; break;
            case SWITCH_HELP: help_asked = true; break;
            default: break;
            }
        }
    }

    // Identification needs no mention here: its rows require a pattern, so an empty pattern means
    // none was chosen. An explicit help option wins over any other command.
    const bool help = help_asked || (pattern.empty() && list == LIST_NONE && verify == 0);
    if (help) {
        show_help();
        return 0;
    }

    // The list the commands walk: the game list, sorted when asked.
    GameList games;
    for (int i = 0; drivers[i]; i++)
        games.push_back(drivers[i]);
    const int count = int(games.size());
    // Order 1 goes by description and order 2 by short name. The sort runs before the closing null
    // pointer is added, because the comparisons read through each pointer.
    if (sort == 1)
        std::sort(games.begin(), games.end(),
                  [](const GameDriver *a, const GameDriver *b) { return std::strcmp(text(a->description), text(b->description)) < 0; });
    else if (sort == 2)
        std::sort(games.begin(), games.end(),
                  [](const GameDriver *a, const GameDriver *b) { return std::strcmp(a->name, b->name) < 0; });
    games.push_back(nullptr);
    const ListContext context{games, count, pattern, clones};

    // One command runs per call: a list goes before verification, and verification before
    // identification.
    if (list != LIST_NONE)
        return run_list(list, context);
    if (verify)
        return run_verify(verify, context, argc, argv);
    if (ident != IDENT_NONE) {
        const char *target = frontend_game_argument(argc, argv);
        if (!target)
            return 0;
        // Cleared here because romident and its helpers just add to it.
        ident_status = 0;
        ident_quiet = ident == IDENT_ISKNOWN;
        romident(target, 1);
        if (ident == IDENT_ISKNOWN) {
            static constexpr const char *lines[] = {"ERROR     %s\n", "KNOWN     %s\n", "UNKNOWN   %s\n",
                                                    "PARTKNOWN %s\n"};
            std::printf(lines[ident_status], target);
        }
        return 0;
    }
    // Reached when a pattern was given but no command, as with a game name alone. No other return
    // here gives this number: lists end in 0 or 1, verification in 0, 1 or 2, help and
    // identification in 0.
    return 1234;
}
