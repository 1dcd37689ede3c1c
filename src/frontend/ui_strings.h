// The texts the user interface and the cheat engine show: 132 built-in
// English strings looked up by index, each replaceable by a translation read
// from a language file for the run of one game.
#pragma once
#include <cstdint>

struct FakeFileHandle;

inline constexpr int UI_STRING_COUNT = 132;

// Indexes the rest of the user interface names.
enum UiStringIndex {
    UI_copyright1 = 1,
    UI_copyright2 = 2,
    UI_copyright3 = 3,
    UI_anykey = 6,
    UI_leftarrow = 32,
    UI_rightarrow = 33,
    UI_uparrow = 34,
    UI_downarrow = 35,
    UI_lefthilight = 36,
    UI_righthilight = 37,
    UI_knownproblems = 38,
    UI_imperfectcolors = 39,
    UI_wrongcolors = 40,
    UI_imperfectgraphics = 41,
    UI_imperfectsound = 42,
    UI_nosound = 43,
    UI_nococktail = 44,
    UI_brokengame = 45,
    UI_brokenprotection = 46,
    UI_workingclones = 47,
    UI_typeok = 48,
    UI_gameinfo = 55,
};

// The built-in texts, index 0 to 131, then a null pointer.
extern const char *const ui_default_strings[UI_STRING_COUNT + 1];

// What the language file's "LangInfo" section says; nothing else reads it.
struct LanguageInfo {
    uint32_t version;
    char name[255];
    char font[255];
    char author[255];
};
extern LanguageInfo ui_language_info;

// Empties the translations and the language record, then reads the open
// language file when one is given. Always 0.
int uisting_init(FakeFileHandle *language);
// Frees every translation.
void uisting_shutdown();
// The translation of the text when one is loaded, else the built-in text;
// an index outside 0-131 gives an empty text.
const char *ui_getstring(int index);
