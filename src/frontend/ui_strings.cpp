// The UI's built-in texts and the language file that translates them.
#include "frontend/ui_strings.h"

#include <cstdlib>
#include <cstring>

#include "base/fileio.h"

// Keeps the UI texts in two parallel arrays under one index: the fixed English table and heap
// copies of their translations. uisting_init drops the previous translations, then walks the
// language file, where the current section header decides how a line is used. In the strings
// section the English text itself is the key, so a changed spelling here stops matching existing
// language files. ui_getstring prefers the translation and falls back to the table. A pointer it
// returned for a translation goes stale once that entry is replaced or uisting_shutdown runs.
const char *const ui_default_strings[UI_STRING_COUNT + 1] = {
    /*   0 */ " Ombrix",
    /*   1 */ "Usage of emulators in conjunction with ROMs you don't own is forbidden by copyright law.",
    /*   2 */ "IF YOU ARE NOT LEGALLY ENTITLED TO PLAY \"%s\" ON THIS EMULATOR, PRESS ESC.",
    /*   3 */ "Otherwise, type OK to continue",
    /*   4 */ "Return to Main Menu",
    /*   5 */ "Return to Prior Menu",
    /*   6 */ "Press Any Key",
    /*   7 */ "On",
    /*   8 */ "Off",
    /*   9 */ "NA",
    /*  10 */ "OK",
    /*  11 */ "INVALID",
    /*  12 */ "(none)",
    /*  13 */ "CPU",
    /*  14 */ "Address",
    /*  15 */ "Value",
    /*  16 */ "Sound",
    /*  17 */ "sound",
    /*  18 */ "stereo",
    /*  19 */ "Vector Game",
    /*  20 */ "Screen Resolution",
    /*  21 */ "Text",
    /*  22 */ "Volume",
    /*  23 */ "Relative",
    /*  24 */ "ALL CHANNELS",
    /*  25 */ "Brightness",
    /*  26 */ "Gamma",
    /*  27 */ "Vector Flicker",
    /*  28 */ "Vector Intensity",
    /*  29 */ "Overclock",
    /*  30 */ "ALL CPUS",
    /*  31 */ "History not available",
    /*  32 */ "\x11",
    /*  33 */ "\x10",
    /*  34 */ "\x18",
    /*  35 */ "\x19",
    /*  36 */ "\x1a",
    /*  37 */ "\x1b",
    /*  38 */ "There are known problems with this game:",
    /*  39 */ "The colors aren't 100% accurate.",
    /*  40 */ "The colors are completely wrong.",
    /*  41 */ "The video emulation isn't 100% accurate.",
    /*  42 */ "The sound emulation isn't 100% accurate.",
    /*  43 */ "The game lacks sound.",
    /*  44 */ "Screen flipping in cocktail mode is not supported.",
    /*  45 */ "THIS GAME DOESN'T WORK PROPERLY",
    /*  46 */ "The game has protection which isn't fully emulated.",
    /*  47 */ "There are working clones of this game. They are:",
    /*  48 */ "Type OK to continue",
    /*  49 */ "Input (general)",
    /*  50 */ "Dip Switches",
    /*  51 */ "Analog Controls",
    /*  52 */ "Calibrate Joysticks",
    /*  53 */ "Bookkeeping Info",
    /*  54 */ "Input (this game)",
    /*  55 */ "Game Information",
    /*  56 */ "Game History",
    /*  57 */ "Reset Game",
    /*  58 */ "Return to Game",
    /*  59 */ "Cheat",
    /*  60 */ "Memory Card",
    /*  61 */ "Key/Joy Speed",
    /*  62 */ "Reverse",
    /*  63 */ "Sensitivity",
    /*  64 */ "Tickets dispensed",
    /*  65 */ "Coin",
    /*  66 */ "(locked)",
    /*  67 */ "Load Memory Card",
    /*  68 */ "Eject Memory Card",
    /*  69 */ "Create Memory Card",
    /*  70 */ "Call Memory Card Manager (RESET)",
    /*  71 */ "Failed To Load Memory Card!",
    /*  72 */ "Load OK!",
    /*  73 */ "Memory Card Ejected!",
    /*  74 */ "Memory Card Created OK!",
    /*  75 */ "Failed To Create Memory Card!",
    /*  76 */ "(It already exists ?)",
    /*  77 */ "DAMN!! Internal Error!",
    /*  78 */ "Enable/Disable a Cheat",
    /*  79 */ "Add/Edit a Cheat",
    /*  80 */ "Start a New Cheat Search",
    /*  81 */ "Continue Search",
    /*  82 */ "View Last Results",
    /*  83 */ "Restore Previous Results",
    /*  84 */ "Configure Watchpoints",
    /*  85 */ "General Help",
    /*  86 */ "Options",
    /*  87 */ "Reload Database",
    /*  88 */ "Watchpoint",
    /*  89 */ "Disabled",
    /*  90 */ "Cheats",
    /*  91 */ "Watchpoints",
    /*  92 */ "More Info",
    /*  93 */ "More Info for",
    /*  94 */ "Name",
    /*  95 */ "Description",
    /*  96 */ "Activation Key",
    /*  97 */ "Code",
    /*  98 */ "Max",
    /*  99 */ "Set",
    /* 100 */ "Cheat conflict found: disabling",
    /* 101 */ "Help not available yet",
    /* 102 */ "Number of bytes",
    /* 103 */ "Display Type",
    /* 104 */ "Label Type",
    /* 105 */ "Label",
    /* 106 */ "X Position",
    /* 107 */ "Y Position",
    /* 108 */ "Watch",
    /* 109 */ "Hex",
    /* 110 */ "Decimal",
    /* 111 */ "Binary",
    /* 112 */ "Lives (or another value)",
    /* 113 */ "Timers (+/- some value)",
    /* 114 */ "Energy (greater or less)",
    /* 115 */ "Status (bits or flags)",
    /* 116 */ "Slow But Sure (changed or not)",
    /* 117 */ "Default Search Speed",
    /* 118 */ "Fast",
    /* 119 */ "Medium",
    /* 120 */ "Slow",
    /* 121 */ "Very Slow",
    /* 122 */ "All Memory",
    /* 123 */ "Select Memory Areas",
    /* 124 */ "Matches found",
    /* 125 */ "Search not initialized",
    /* 126 */ "No previous values saved",
    /* 127 */ "Previous values already restored",
    /* 128 */ "Restoration successful",
    /* 129 */ "Select a value",
    /* 130 */ "All values saved",
    /* 131 */ "One match found - added to list",
    nullptr,
};

// uisting_shutdown leaves this record alone; uisting_init clears it before reading, so a key
// absent from the file leaves its field zeroed.
LanguageInfo ui_language_info;

namespace {

// One slot beyond the built-in texts, as the table has always had.
char *translations[UI_STRING_COUNT + 1];

// Counts the closing zero, so a line holds at most 254 characters. It must equal the size of the
// LanguageInfo arrays, because copy_field accepts only an array of exactly this size.
constexpr int line_size = 255;

// A line as osd_fgets gives it, with the CR of a CR LF line end dropped so
// that files written on either system match the built-in texts.
bool read_line(FakeFileHandle *file, char (&line)[line_size])
{
    if (!osd_fgets(line, line_size, file))
        return false;
    size_t n = std::strlen(line);
    // "OK\r\n" becomes "OK\n". The other branch handles a CR with no LF behind it, as on a last
    // line without a full line end; a lone CR becomes an empty line.
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
        line[n - 2] = '\n';
        line[n - 1] = '\0';
    } else if (n >= 1 && line[n - 1] == '\r') {
        line[n - 1] = '\0';
    }
    return true;
}

// The line end goes, unless it is the whole line.
void drop_line_end(char *line)
{
    const size_t n = std::strlen(line);
    // "On\n" becomes "On", but "\n" stays, so an empty line after a built-in text is stored as a
    // one-character translation.
    if (n > 1 && line[n - 1] == '\n')
        line[n - 1] = '\0';
}

void copy_field(char (&field)[line_size], const char *text)
{
    std::strncpy(field, text, line_size - 1);
    // strncpy writes no closing zero when the value fills the field, so it is set here before
    // strcspn scans the field.
    field[line_size - 1] = '\0';
    field[std::strcspn(field, "\n")] = '\0';
}

void read_langinfo(const char *line)
{
    const char *equals = std::strchr(line, '=');
    if (!equals)
        return;
    // The length is compared along with the letters, so only the exact key counts: "Font=abc"
    // gives 4 and the value "abc", while "Font =abc" gives 5 and is ignored. Blanks after the
    // equals sign stay in the value.
    const size_t key = size_t(equals - line);
    const char *value = equals + 1;
    if (key == 7 && std::strncmp(line, "Version", key) == 0)
        ui_language_info.version = uint32_t(std::strtoul(value, nullptr, 10));
    else if (key == 8 && std::strncmp(line, "Language", key) == 0)
        copy_field(ui_language_info.name, value);
    else if (key == 6 && std::strncmp(line, "Author", key) == 0)
        copy_field(ui_language_info.author, value);
    else if (key == 4 && std::strncmp(line, "Font", key) == 0)
        copy_field(ui_language_info.font, value);
}

// A Strings line that equals a built-in text takes the next line of the file
// as that text's translation; a later translation replaces an earlier one.
void read_translation(FakeFileHandle *file, char (&line)[line_size])
{
    drop_line_end(line);
    for (int i = 0; i < UI_STRING_COUNT; i++) {
        if (std::strcmp(line, ui_default_strings[i]) != 0)
            continue;
        char translated[line_size];
        // The translation is consumed here and never reaches the loop in uisting_init, so it may
        // begin with ';' or '[' without being taken for a comment or a header. If the file ends
        // first, the entry keeps what it had.
        if (!read_line(file, translated))
            return;
        drop_line_end(translated);
        std::free(translations[i]);
        // The array owns this copy. Should strdup fail, the entry is null and ui_getstring shows
        // the built-in text again.
        translations[i] = strdup(translated);
        return;
    }
}

}  // namespace

int uisting_init(FakeFileHandle *language)
{
    // Runs even when no language file is given, so the previous translations cannot carry over.
    // The file is only read here; closing it stays with the caller.
    uisting_shutdown();
    ui_language_info = {};
    if (!language)
        return 0;

    // Lines ahead of the first header fall under OTHER and are skipped.
    enum { OTHER, LANGINFO, STRINGS } section = OTHER;
    char line[line_size];
    while (read_line(language, line)) {
        if (line[0] == ';' || line[0] == '\n' || line[0] == '\0')
            continue;
        if (line[0] == '[') {
            const char *name = line + 1;
            // For "[Strings]" this gives 7. The name ends at the bracket or the line end, so a
            // header without its closing bracket still counts, while "[Strings2]" gives 8 and
            // selects OTHER.
            const size_t length = std::strcspn(name, "]\n");
            if (length == 8 && std::strncmp(name, "LangInfo", length) == 0)
                section = LANGINFO;
            else if (length == 7 && std::strncmp(name, "Strings", length) == 0)
                section = STRINGS;
            else
                section = OTHER;
            continue;
        }
        if (section == LANGINFO)
            read_langinfo(line);
        else if (section == STRINGS)
            read_translation(language, line);
    }
    return 0;
}

void uisting_shutdown()
{
    for (char *&t : translations) {
        std::free(t);
        // Clearing the pointer lets a second shutdown do nothing and sends ui_getstring back to
        // the built-in text.
        t = nullptr;
    }
}

const char *ui_getstring(int index)
{
    // The upper bound also keeps the null pointer that closes the built-in table, at index 132,
    // from being returned.
    if (index < 0 || index >= UI_STRING_COUNT)
        return "";
    return translations[index] ? translations[index] : ui_default_strings[index];
}
