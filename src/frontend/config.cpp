// The option readers: built-in default, then kizo.cfg (the general section of
// the key, then the game's section), then the command line, where the last
// occurrence wins. A key the file lacks is written back with its default, so
// that a first run leaves a complete kizo.cfg.
#include "frontend/config.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <strings.h>

#include "core/driver.h"
#include "frontend/config_file.h"
#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/options.h"

// These names and the settings below keep their initial values until read_options runs. It passes
// the same file names again as defaults, so a changed default has to be changed in both places.
const char *cheatfile = "CHEAT.DAT";
const char *historyfile = "HISTORY.DAT";
const char *kizoinfofile = "KIZOINFO.DAT";

int cfg_scanlines, cfg_stretch, cfg_vsync, cfg_waitvsync, cfg_triplebuffer, cfg_tweak;
uint32_t cfg_vesamode;
int cfg_mmx, cfg_dirty, cfg_vgafreq, cfg_alwayssynced, cfg_skiplines, cfg_skipcolumns;
float cfg_gamma = 1.0f;
int cfg_frameskip, cfg_autoframeskip;
int cfg_soundcard;
int cfg_stereo, cfg_volume, cfg_sampleratedetect, cfg_mouse;
int cfg_joystick;
int cfg_steadykey, cfg_hotrod;
int cfg_width, cfg_height;
int cfg_monitor, cfg_centerx, cfg_centery, cfg_waitinterlace;
// Each mode takes two neighbouring bytes, horizontal then vertical, in the order of tweaked_modes:
// 224x288 has entries 0 and 1, 240x256 has 2 and 3.
uint8_t tweaked_centering[TWEAKED_KEYS];

namespace {

// The command line and the chosen game, for the readers.
int reader_argc;
// Only the pointer is stored, so the argument array must stay valid for as long as the readers are
// used.
char **reader_argv;
int reader_game = -1;

// Every text value the readers hand out is a copy of its own, kept for the
// process: never a pointer into the configuration library's storage.
const char *keep(const char *text)
{
    // A list never moves its elements, so pointers handed out earlier stay valid as texts are
    // added. A growing vector could move short strings that are stored inside the string object
    // itself.
    static std::list<std::string> texts;
    return texts.emplace_back(text ? text : "").c_str();
}

// The game's section, or null before the game is chosen.
const char *game_section()
{
    return reader_game >= 0 && drivers[reader_game] ? drivers[reader_game]->name : nullptr;
}

bool names_option(const char *arg, const char *key, const char *alias)
{
    // Case is ignored, and exactly one dash is expected in front of the name.
    return arg[0] == '-' && (strcasecmp(arg + 1, key) == 0 || (alias && strcasecmp(arg + 1, alias) == 0));
}

// The argument after the last "-key" (or "-alias") that has one, else null.
const char *command_line_value(const char *key, const char *alias)
{
    const char *value = nullptr;
    // The scan goes on after a match, so "-sr 22050 -samplerate 44100" gives 44100. Stepping over
    // the value keeps it from being read as another key, and a key at the very end, with nothing
    // after it, leaves an earlier value in place.
    for (int i = 1; i < reader_argc; i++)
        if (names_option(reader_argv[i], key, alias) && i + 1 < reader_argc)
            value = reader_argv[++i];
    return value;
}

// The file's value of a key: written with its default first when missing,
// then the game's section may override it. The presence of the key is asked
// as such, so that a stored value equal to a "missing" marker is kept.
template <class T, class Get, class Set>
T file_value(const char *section, const char *key, T def, Get get, Set set)
{
    // The default is written to the general section only. A game's section is read but never
    // filled in, so it holds just what the user put there.
    if (!config_has_key(section, key))
        set(section, key, def);
    // The general value serves as the default of the game's lookup, so a key missing from the
    // game's section falls back to it.
    T value = get(section, key, def);
    if (const char *game = game_section())
        value = get(game, key, value);
    return value;
}

// The file's text of a key, written with its default first when missing.
std::string file_string(const char *section, const char *key, const char *def)
{
    if (!config_has_key(section, key))
        config_set_string(section, key, def);
    // The text is copied into a string before it is passed on as the default of the second lookup.
    std::string value = config_get_string(section, key, def);
    if (const char *game = game_section())
        value = config_get_string(game, key, value.c_str());
    return value;
}

std::string get_string(const char *section, const char *key, const char *alias, const char *def)
{
    // With ignore_config set, the file is neither read nor given missing keys, and the command
    // line still applies.
    std::string value = ignore_config ? std::string(def) : file_string(section, key, def);
    if (const char *arg = command_line_value(key, alias))
        value = arg;
    return value;
}

int get_int(const char *section, const char *key, const char *alias, int def)
{
    int value = ignore_config ? def : file_value(section, key, def, config_get_int, config_set_int);
    // Text that does not start with a number gives 0 here, since atoi reports no error.
    if (const char *arg = command_line_value(key, alias))
        value = std::atoi(arg);
    return value;
}

float get_float(const char *section, const char *key, const char *alias, float def)
{
    float value = ignore_config ? def : file_value(section, key, def, config_get_float, config_set_float);
    // atof accepts "nan" as a number, which is why callers pass the result through limit_float.
    if (const char *arg = command_line_value(key, alias))
        value = float(std::atof(arg));
    return value;
}

// Low must not exceed high. A value inside the range comes back unchanged.
template <class T> T limit(T value, T low, T high) { return value < low ? low : value > high ? high : value; }

// A float option within its limits; NaN, which compares false with both,
// takes the option's default.
float limit_float(float value, float low, float high, float def)
{
    return std::isnan(value) ? def : limit(value, low, high);
}

// ---- tables ----------------------------------------------------------------------------------

struct TweakedMode {
    // The name is the stem of two keys, with "_h" and "_v" added, both in the file and on the
    // command line.
    const char *mode;
    uint8_t h, v;
};
// The array length is tied to TWEAKED_KEYS. Too many rows fail to compile, but too few would leave
// entries with a null mode, from which the loops below would build a std::string, so change the
// two together.
static constexpr TweakedMode tweaked_modes[TWEAKED_KEYS / 2] = {
    {"224x288", 95, 84},      {"240x256", 103, 35},     {"256x240", 85, 67},      {"256x256", 108, 35},
    {"256x256_hor", 85, 96},  {"288x224", 95, 12},      {"240x320", 90, 140},     {"320x240", 95, 12},
    {"336x240", 95, 12},      {"384x224", 108, 12},     {"384x240", 108, 12},     {"384x256", 108, 35},
    {"224x288arc", 93, 56},   {"288x224arc", 93, 9},    {"256x240arc", 93, 9},    {"256x256arc", 93, 23},
    {"320x240arc", 105, 9},   {"320x256arc", 105, 23},  {"352x240arc", 106, 9},   {"352x256arc", 106, 23},
    {"368x224arc", 106, 9},   {"368x240arc", 106, 9},   {"368x256arc", 106, 23},  {"512x224arc", 191, 9},
    {"512x256arc", 191, 23},  {"512x448arc", 191, 9},   {"512x512arc", 191, 23},  {"640x480arc", 193, 9},
};

// The id is signed so that one type can hold -1 for "auto" as well as the four-character codes.
struct NamedId {
    const char *name;
    int32_t id;
};
static constexpr NamedId joystick_types[] = {
    {"none", 0},                          {"auto", -1},
    {"standard", int32_t(four_cc("STD "))}, {"dual", int32_t(four_cc("2PAD"))},
    {"4button", int32_t(four_cc("4BUT"))},  {"6button", int32_t(four_cc("6BUT"))},
    {"8button", int32_t(four_cc("8BUT"))},  {"fspro", int32_t(four_cc("FPRO"))},
    {"wingex", int32_t(four_cc("WING"))},   {"sidewinder", int32_t(four_cc("SWAG"))},
    {"gamepadpro", int32_t(four_cc("GPRO"))}, {"grip", int32_t(four_cc("GRIP"))},
    {"grip4", int32_t(four_cc("GRI4"))},    {"sneslpt1", int32_t(four_cc("SNE1"))},
    {"sneslpt2", int32_t(four_cc("SNE2"))}, {"sneslpt3", int32_t(four_cc("SNE3"))},
    {"psxlpt1", int32_t(four_cc("PSX1"))},  {"psxlpt2", int32_t(four_cc("PSX2"))},
    {"psxlpt3", int32_t(four_cc("PSX3"))},  {"n64lpt1", int32_t(four_cc("N641"))},
    {"n64lpt2", int32_t(four_cc("N642"))},  {"n64lpt3", int32_t(four_cc("N643"))},
    {"wingwarrior", int32_t(four_cc("WWAR"))}, {"segaisa", int32_t(four_cc("SEGI"))},
    {"segapci", int32_t(four_cc("SEGP"))},  {"db9lpt1", int32_t(four_cc("DB91"))},
    {"db9lpt2", int32_t(four_cc("DB92"))},  {"db9lpt3", int32_t(four_cc("DB93"))},
    {"tgxlpt1", int32_t(four_cc("TGX1"))},  {"tgxlpt2", int32_t(four_cc("TGX2"))},
    {"tgxlpt3", int32_t(four_cc("TGX3"))},
};
// Adding or removing a joystick type stops the build until this count is changed to match.
static_assert(sizeof joystick_types / sizeof joystick_types[0] == 31);

static constexpr NamedId monitor_types[] = {{"standard", 0}, {"ntsc", 1}, {"pal", 2}, {"arcade", 3}};

static constexpr NamedId vesa_modes[] = {
    {"vesa1", int32_t(four_cc("VBE1"))},
    {"vesa2b", int32_t(four_cc("VB2B"))},
    {"vesa2l", int32_t(four_cc("VB2L"))},
    {"vesa3", int32_t(four_cc("VBE3"))},
};

// The length comes from the array type, so a table needs no end marker. The result points into the
// static table and stays valid, and an unknown name gives null, which each caller turns into its
// own fallback.
template <size_t N> const NamedId *find_named(const NamedId (&table)[N], const std::string &name)
{
    for (const NamedId &row : table)
        if (strcasecmp(row.name, name.c_str()) == 0)
            return &row;
    return nullptr;
}

// "WxH" (or "W"): the width and, when given, the height; both 0 for "auto".
void parse_size(const std::string &text, int &width, int &height)
{
    // Ten characters fit beside the terminator, enough for "1024x768", and anything longer is cut.
    char copy[11];
    std::snprintf(copy, sizeof copy, "%s", text.c_str());
    // Either letter splits the text: "640x480" becomes "640" and "480". The split is made in the
    // copy, so the caller's string stays whole.
    char *x = std::strpbrk(copy, "xX");
    if (x)
        *x = 0;
    width = std::atoi(copy);
    // Without an x the height is left as the caller had it. In read_options that is 0 for the
    // resolution, and for a vector game's size it is the height the resolution gave.
    if (x)
        height = std::atoi(x + 1);
}

void store_readers(int argc, char **argv, int game_index)
{
    // The readers take the command line and the game from here, so this must run before an option
    // that depends on either is read.
    reader_argc = argc;
    reader_argv = argv;
    reader_game = game_index;
}

}  // namespace

int get_bool(const char *section, const char *key, const char *alias, int def)
{
    int value = def;
    if (!ignore_config) {
        // The default goes into the file as a word, so a value of -1 is stored as "auto" and not
        // as a number.
        const char *text = def == 0 ? "no" : def > 0 ? "yes" : "auto";
        const std::string stored = file_string(section, key, text);
        // A stored number is accepted as well and returned as it is, so the result is not limited
        // to -1, 0 and 1. Other text counts as 0.
        value = strcasecmp(stored.c_str(), "no") == 0     ? 0
                : strcasecmp(stored.c_str(), "yes") == 0  ? 1
                : strcasecmp(stored.c_str(), "auto") == 0 ? -1
                                                          : std::atoi(stored.c_str());
    }
    // Each switch has three forms: "-vsync" gives 1, "-novsync" 0 and "-autovsync" -1. The last
    // one on the line wins.
    for (int i = 1; i < reader_argc; i++) {
        const char *arg = reader_argv[i];
        if (arg[0] != '-')
            continue;
        const char *rest = arg + 1;
        const auto is_key = [&](const char *name) {
            return strcasecmp(name, key) == 0 || (alias && strcasecmp(name, alias) == 0);
        };
        // The whole name is tried before a prefix is taken off. Keys such as "norotate" begin with
        // "no" themselves, so "-norotate" has to mean 1, and "-nonorotate" is the form that gives
        // 0.
        if (is_key(rest))
            value = 1;
        else if (strncasecmp(rest, "no", 2) == 0 && is_key(rest + 2))
            value = 0;
        else if (strncasecmp(rest, "auto", 4) == 0 && is_key(rest + 4))
            value = -1;
    }
    return value;
}

// This lets a caller tell an option's value from a free-standing argument such as a game name. An
// option read with get_string, get_int or get_float has to be listed here, or its value would be
// taken for such an argument.
int option_takes_value(const char *arg)
{
    // Every "-key value" option of the readers above and of the start-up.
    // "cheat" and "artwork" name switches on the command line, although the
    // file's "directory" section also keeps folders under those keys.
    static constexpr const char *value_keys[] = {
        "vesamode", "vgafreq", "depth", "skiplines", "skipcolumns", "beam", "flicker", "gamma",
        "frameskip", "fs", "soundcard", "samplerate", "sr", "volume", "joystick", "joy",
        "cheatfile", "cf", "historyfile", "kizoinfofile", "resolution", "vectorres", "hi", "sta",
        "memcard", "nvram", "cfg", "snap", "inp", "language", "monitor", "centerx", "centery",
        "rompath", "samplepath", "romdir", "record", "playback",
    };
    if (!arg || arg[0] != '-')
        return 0;
    const char *name = arg + 1;
    for (const char *key : value_keys)
        if (strcasecmp(name, key) == 0)
            return 1;
    // The centering keys are built from the table, so "-224x288_h" is recognised without being
    // listed above.
    for (const TweakedMode &m : tweaked_modes)
        for (const char *suffix : {"_h", "_v"})
            if (strcasecmp(name, (std::string(m.mode) + suffix).c_str()) == 0)
                return 1;
    return 0;
}

void get_inp_dir()
{
    // The game is not chosen yet: no game section applies.
    reader_game = -1;
    // The game index stays -1 after this call, until store_readers sets it again.
    inpdir = keep(get_string("directory", "inp", nullptr, "INP").c_str());
}

void get_rom_sample_path(int argc, char **argv, int game_index, const char *game_path)
{
    // Null means that no -romdir was given. The loop further down sets it, and with several the
    // last one counts.
    romdir = nullptr;
    store_readers(argc, argv, game_index);
    // A game argument with a directory part makes that directory the whole
    // ROM path; the file's "rompath" is then neither read nor written.
    if (game_path && game_path[0])
        rompath = keep(game_path);
    else
        rompath = keep(get_string("directory", "rompath", nullptr, ".;ROMS").c_str());
    samplepath = keep(get_string("directory", "samplepath", nullptr, ".;SAMPLES").c_str());
    for (int i = 1; i < argc; i++)
        if (strcasecmp(argv[i], "-romdir") == 0 && i + 1 < argc)
            romdir = keep(argv[++i]);
    // Both paths must be final by now, because they are handed over to be split into their
    // directories.
    decompose_rom_sample_path(rompath, samplepath);
}

void read_options(int argc, char **argv, int game_index, const char *game_path)
{
    // This comes before the first reader call, so that the game's section and the command line
    // count for each option below.
    store_readers(argc, argv, game_index);
    // A mouse setting of the library itself, in the file's top section.
    config_set_string("", "emulate_three", "no");

    RunOptions &o = run_options;
    cfg_scanlines = get_bool("config", "scanlines", nullptr, 1);
    cfg_stretch = get_bool("config", "stretch", nullptr, 1);
    o.use_artwork = get_bool("config", "artwork", nullptr, 1);
    o.use_samples = get_bool("config", "samples", nullptr, 1);
    cfg_vsync = get_bool("config", "vsync", nullptr, 0);
    cfg_waitvsync = get_bool("config", "waitvsync", nullptr, 0);
    cfg_triplebuffer = get_bool("config", "triplebuffer", nullptr, 0);
    cfg_tweak = get_bool("config", "tweak", nullptr, 0);
    // Options that name something are read as text here and looked up in their tables further
    // down.
    const std::string vesamode = get_string("config", "vesamode", nullptr, "vesa3");
    cfg_mmx = get_bool("config", "mmx", nullptr, -1);
    cfg_dirty = get_bool("config", "dirty", nullptr, -1);
    o.antialias = get_bool("config", "antialias", nullptr, 1);
    o.translucency = get_bool("config", "translucency", nullptr, 1);
    cfg_vgafreq = get_int("config", "vgafreq", nullptr, -1);
    cfg_alwayssynced = get_bool("config", "alwayssynced", nullptr, 0);
    const int depth = std::atoi(get_string("config", "depth", nullptr, "auto").c_str());
    // "auto" becomes 0 through atoi, and so does a depth other than 8, 15, 16 or 32, so 0 means
    // that no depth was asked for. A value of 24 therefore acts like "auto".
    o.color_depth = depth == 8 || depth == 15 || depth == 16 || depth == 32 ? depth : 0;
    cfg_skiplines = get_int("config", "skiplines", nullptr, 0);
    cfg_skipcolumns = get_int("config", "skipcolumns", nullptr, 0);
    // The beam is limited as a float and later turned into 16.16 fixed point: 1.0 becomes 65536,
    // 1.5 becomes 98304 and 16.0 becomes 1048576. Limiting first also replaces NaN before the
    // conversion to int, which would be undefined for it.
    const float beam = limit_float(get_float("config", "beam", nullptr, 1.0f), 1.0f, 16.0f, 1.0f);
    o.flicker = limit_float(get_float("config", "flicker", nullptr, 0.0f), 0.0f, 100.0f, 0.0f);
    cfg_gamma = limit_float(get_float("config", "gamma", nullptr, 1.0f), 0.5f, 2.0f, 1.0f);
    // Frame skipping is either automatic or a fixed number. A number switches the automatic mode
    // off, and text that is neither counts as a fixed 0.
    const std::string frameskip = get_string("config", "frameskip", "fs", "auto");
    if (strcasecmp(frameskip.c_str(), "auto") == 0) {
        cfg_autoframeskip = 1;
        cfg_frameskip = 0;
    } else {
        cfg_frameskip = std::atoi(frameskip.c_str());
        cfg_autoframeskip = 0;
    }
    o.norotate = get_bool("config", "norotate", nullptr, 0);
    o.ror = get_bool("config", "ror", nullptr, 0);
    o.rol = get_bool("config", "rol", nullptr, 0);
    o.flipx = get_bool("config", "flipx", nullptr, 0);
    o.flipy = get_bool("config", "flipy", nullptr, 0);
    cfg_soundcard = get_int("config", "soundcard", nullptr, -1);
    // The sense is turned round: asking for the OPL chip switches the emulated one off. The
    // setting "auto" is -1, not 0, so it switches the emulation off too.
    o.use_emulated_ym3812 = get_bool("config", "ym3812opl", nullptr, 0) == 0 ? 1 : 0;
    // A rate of 96000 becomes 50000 and a rate of 0 becomes 5000, so later code never gets a zero
    // rate from here.
    o.samplerate = limit(get_int("config", "samplerate", "sr", 44100), 5000, 50000);
    cfg_stereo = get_bool("config", "stereo", nullptr, 1);
    // Values above 0 are cut to 0 and values below -32 to -32, so the setting can lower the volume
    // but not raise it.
    cfg_volume = limit(get_int("config", "volume", nullptr, 0), -32, 0);
    cfg_sampleratedetect = get_bool("config", "sampleratedetect", nullptr, 1);
    o.use_filter = get_bool("config", "resamplefilter", nullptr, 1);
    cfg_mouse = get_bool("config", "mouse", nullptr, 1);
    const std::string joystick = get_string("config", "joystick", "joy", "none");
    cfg_steadykey = get_bool("config", "steadykey", nullptr, 0);
    // The results are 0 for neither, 1 for hotrod and 2 for hotrodse, and the second wins when
    // both are on. "auto" counts as on for each.
    cfg_hotrod = get_bool("config", "hotrod", nullptr, 0) ? 1 : 0;
    if (get_bool("config", "hotrodse", nullptr, 0))
        cfg_hotrod = 2;
    o.cheat = get_bool("config", "cheat", nullptr, 0);
    // get_string returns a temporary, so the text has to go through keep before a global pointer
    // can refer to it. The directories below follow the same rule.
    cheatfile = keep(get_string("config", "cheatfile", "cf", "CHEAT.DAT").c_str());
    historyfile = keep(get_string("config", "historyfile", nullptr, "HISTORY.DAT").c_str());
    kizoinfofile = keep(get_string("config", "kizoinfofile", nullptr, "KIZOINFO.DAT").c_str());
    std::string resolution = get_string("config", "resolution", nullptr, "auto");
    std::string vectorres = get_string("config", "vectorres", nullptr, "auto");

    hidir = keep(get_string("directory", "hi", nullptr, "HI").c_str());
    stadir = keep(get_string("directory", "sta", nullptr, "STA").c_str());
    cheatdir = keep(get_string("directory", "cheat", nullptr, ".").c_str());
    memcarddir = keep(get_string("directory", "memcard", nullptr, "MEMCARD").c_str());
    nvramdir = keep(get_string("directory", "nvram", nullptr, "NVRAM").c_str());
    artworkdir = keep(get_string("directory", "artwork", nullptr, "ARTWORK").c_str());
    cfgdir = keep(get_string("directory", "cfg", nullptr, "CFG").c_str());
    snapdir = keep(get_string("directory", "snap", nullptr, "SNAP").c_str());
    errorlog_write("cheatfile = %s - cheatdir = %s\n", cheatfile, cheatdir);

    const std::string language = get_string("config", "language", nullptr, "english");
    // The opened file is passed on in run_options, and nothing here closes it.
    o.language_file = osd_fopen(nullptr, language.c_str(), OSD_FILETYPE_LANGUAGE, 0);

    int t = 0;
    for (const TweakedMode &m : tweaked_modes) {
        const std::string h = std::string(m.mode) + "_h";
        const std::string v = std::string(m.mode) + "_v";
        // The order of these two lines fixes the layout of tweaked_centering. The cast keeps the
        // low eight bits, so 256 would be stored as 0.
        tweaked_centering[t++] = uint8_t(get_int("tweaked", h.c_str(), nullptr, m.h));
        tweaked_centering[t++] = uint8_t(get_int("tweaked", v.c_str(), nullptr, m.v));
    }

    get_rom_sample_path(argc, argv, game_index, game_path);
    const std::string monitor = get_string("config", "monitor", nullptr, "standard");
    cfg_centerx = get_int("config", "centerx", nullptr, 0);
    cfg_centery = get_int("config", "centery", nullptr, 0);
    cfg_waitinterlace = get_bool("config", "waitinterlace", nullptr, 0);

    // ---- conversions -------------------------------------------------------------------------
    o.beam = limit(int(beam * 65536.0f), 65536, 1048576);

    // A name missing from the table is logged and replaced by the code of "vesa3", the same mode
    // the option has by default.
    if (const NamedId *mode = find_named(vesa_modes, vesamode)) {
        cfg_vesamode = uint32_t(mode->id);
    } else {
        errorlog_write("%s is not a valid entry for vesamode\n", vesamode.c_str());
        cfg_vesamode = four_cc("VBE3");
    }

    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        // An argument such as "-640x480" is itself the size. It replaces both texts, so it
        // overrides "-resolution" and "-vectorres" wherever they stand on the line.
        if (arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9' && std::strpbrk(arg, "xX"))
            resolution = vectorres = arg + 1;
    }
    // Zero stands for no chosen size, and it remains when the resolution is "auto". In that case
    // the vector size in run_options is not touched either.
    cfg_width = cfg_height = 0;
    if (strcasecmp(resolution.c_str(), "auto") != 0) {
        parse_size(resolution, cfg_width, cfg_height);
        o.vector_width = cfg_width;
        o.vector_height = cfg_height;
    }
    const GameDriver *game = game_index >= 0 ? drivers[game_index] : nullptr;
    // The separate vector size applies to vector games alone and comes second, so that it replaces
    // the size taken from the resolution. With "auto" a vector game keeps the general one.
    if (game && game->drv && (game->drv->video_attributes & VIDEO_TYPE_VECTOR) &&
        strcasecmp(vectorres.c_str(), "auto") != 0) {
        parse_size(vectorres, cfg_width, cfg_height);
        o.vector_width = cfg_width;
        o.vector_height = cfg_height;
    }

    // An unknown joystick is logged and becomes 0, the id of "none", so a misspelt name leaves the
    // game without a joystick and does not stop the start.
    if (const NamedId *joy = find_named(joystick_types, joystick)) {
        cfg_joystick = joy->id;
        errorlog_write("using joystick %s = %08x\n", joystick.c_str(), unsigned(joy->id));
    } else {
        errorlog_write("%s is not a valid entry for a joystick\n", joystick.c_str());
        cfg_joystick = 0;
    }
    const NamedId *mon = find_named(monitor_types, monitor);
    // An unknown monitor name falls back to 0, the id of "standard", without a line in the log.
    cfg_monitor = mon ? mon->id : 0;

    // This comes last on purpose: the debugger's 640 by 480 has to replace whatever size was
    // worked out above, and dirty is forced to 0 whether it was set on, off or to "auto".
    if (o.debug) {
        cfg_width = o.debug_width = o.vector_width = 640;
        cfg_height = o.debug_height = o.vector_height = 480;
        cfg_dirty = 0;
    }
}
