// The history and information databases. Entries start with a key line
// ("$info=name,name,...") and hold tagged texts ("$bio", "$kizo") that run up
// to the next line starting with '$' after an empty line. Each database's
// index is built on first use and kept for the rest of the run.
#include "frontend/datafile.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "base/fileio.h"
#include "core/driver.h"
#include "frontend/config.h"

namespace {

constexpr char KEY_TAG[] = "$info";
constexpr size_t KEY_TAG_LENGTH = sizeof KEY_TAG - 1;

enum TokenKind { TOKEN_SYMBOL, TOKEN_COMMA, TOKEN_EQUALS, TOKEN_LINEBREAK, TOKEN_END };

// Splits a database into tokens, keeping its own count of the bytes read so
// that each token knows its file offset. Reads in blocks: the index walks
// files of many megabytes.
class Tokenizer {
public:
    Tokenizer(FakeFileHandle *file, long start) : file_(file), offset_(start) {}

    TokenKind next(std::string &text, long &at)
    {
        for (;;) {
            const int c = peek();
            if (c < 0)
                return TOKEN_END;
            at = offset_;
            if (c == ' ' || c == '\t') {
                get();
            } else if (c == '\r' || c == '\n') {
                skip_line_end();
                const int d = peek();
                if (d == '\r' || d == '\n') {
                    skip_line_end();
                    return TOKEN_LINEBREAK;
                }
            } else if (c == ',') {
                get();
                return TOKEN_COMMA;
            } else if (c == '=') {
                get();
                return TOKEN_EQUALS;
            } else if (c < '!') {
                get();  // another control character
            } else {
                text.clear();
                for (int s = peek(); s >= '!' && s != ',' && s != '='; s = peek())
                    text.push_back(char(get()));
                return TOKEN_SYMBOL;
            }
        }
    }

private:
    int peek()
    {
        if (pos_ == len_) {
            len_ = osd_fread(file_, block_, int(sizeof block_));
            pos_ = 0;
            if (len_ <= 0) {
                len_ = 0;
                return -1;
            }
        }
        return block_[pos_];
    }

    int get()
    {
        const int c = peek();
        if (c >= 0) {
            pos_++;
            offset_++;
        }
        return c;
    }

    // A line end: CR LF, or a CR or LF alone.
    void skip_line_end()
    {
        if (get() == '\r' && peek() == '\n')
            get();
    }

    FakeFileHandle *file_;
    long offset_;
    int pos_ = 0;
    int len_ = 0;
    unsigned char block_[65536];
};

std::string lower(const std::string &s)
{
    std::string l(s);
    for (char &c : l)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return l;
}

bool begins_with(const std::string &text, const char *tag)
{
    return strncasecmp(text.c_str(), tag, std::strlen(tag)) == 0;
}

// The game list by lower-case short name; the first record of a name wins.
std::unordered_map<std::string, const GameDriver *> games_by_name()
{
    std::unordered_map<std::string, const GameDriver *> games;
    for (int i = 0; drivers[i]; i++)
        games.emplace(lower(drivers[i]->name), drivers[i]);
    return games;
}

struct Database {
    const char *const *filename;
    const char *tag;
    std::vector<DataIndexEntry> index;
    bool built;
};

Database history_db{&historyfile, "$bio", {}, false};
Database info_db{&kizoinfofile, "$kizo", {}, false};

// Appends the text of the game, or of its nearest parent that has one.
bool load_from(Database &db, const GameDriver *drv, char *buffer, int bufsize)
{
    FakeFileHandle *file = osd_fopen(nullptr, *db.filename, OSD_FILETYPE_HISTORY, 0);
    if (!file)
        return false;
    bool found = false;
    try {
        if (!db.built) {
            datafile_build_index(file, db.index);
            db.built = true;
        }
        for (const GameDriver *g = drv; g && !found; g = g->clone_of)
            found = datafile_load_text(file, db.index, g, db.tag, buffer, bufsize) == 0;
    } catch (const std::bad_alloc &) {
        // No room for the index: the database counts as empty.
        db.index.clear();
        db.built = true;
    }
    osd_fclose(file);
    return found;
}

}  // namespace

int datafile_build_index(FakeFileHandle *file, std::vector<DataIndexEntry> &index)
{
    index.clear();
    if (osd_fseek(file, 0, 0) != 0)
        return 0;
    const auto games = games_by_name();
    Tokenizer tokens(file, 0);
    std::string text;
    long at = 0;
    TokenKind kind = tokens.next(text, at);
    while (kind != TOKEN_END && int(index.size()) < DATAFILE_MAX_ENTRIES) {
        if (kind != TOKEN_SYMBOL || strncasecmp(text.c_str(), KEY_TAG, KEY_TAG_LENGTH) != 0) {
            kind = tokens.next(text, at);
            continue;
        }
        kind = tokens.next(text, at);
        if (kind != TOKEN_EQUALS)
            continue;
        // Every known name of the list gets its entry, so that a parent
        // named after its clone still finds the text they share.
        for (kind = tokens.next(text, at); kind == TOKEN_SYMBOL || kind == TOKEN_COMMA; kind = tokens.next(text, at)) {
            if (kind != TOKEN_SYMBOL)
                continue;
            const auto game = games.find(lower(text));
            if (game != games.end() && int(index.size()) < DATAFILE_MAX_ENTRIES)
                index.push_back({at, game->second});
        }
    }
    return int(index.size());
}

int datafile_load_text(FakeFileHandle *file, const std::vector<DataIndexEntry> &index, const GameDriver *drv,
                       const char *tag, char *buffer, int bufsize)
{
    const DataIndexEntry *entry = nullptr;
    for (const DataIndexEntry &e : index)
        if (e.driver == drv) {
            entry = &e;
            break;
        }
    if (!entry || bufsize <= 0 || osd_fseek(file, int(entry->offset), 0) != 0)
        return 1;

    Tokenizer tokens(file, entry->offset);
    std::string text;
    long at = 0;
    for (;;) {
        const TokenKind kind = tokens.next(text, at);
        if (kind == TOKEN_END)
            return 1;
        if (kind != TOKEN_SYMBOL)
            continue;
        if (begins_with(text, tag))
            break;
        if (begins_with(text, KEY_TAG))
            return 1;  // the next entry: this one has no such text
    }

    const size_t size = size_t(bufsize);
    size_t len = std::strlen(buffer);
    bool after_break = false;
    for (;;) {
        const TokenKind kind = tokens.next(text, at);
        if (kind == TOKEN_END)
            break;
        if (kind == TOKEN_SYMBOL && after_break && text[0] == '$')
            break;  // the next tag or entry
        if (kind == TOKEN_SYMBOL || kind == TOKEN_EQUALS) {
            // An '=' inside a text is a word of its own.
            const char *word = kind == TOKEN_EQUALS ? "=" : text.c_str();
            const size_t n = kind == TOKEN_EQUALS ? 1 : text.size();
            if (len + n + 1 >= size)
                break;
            std::memcpy(buffer + len, word, n);
            len += n;
            buffer[len++] = ' ';
        } else if (kind == TOKEN_COMMA) {
            if (len > 0 && buffer[len - 1] == ' ')
                len--;
            if (len + 2 >= size)
                break;
            buffer[len++] = ',';
            buffer[len++] = ' ';
        } else {
            if (len + 1 >= size)
                break;
            buffer[len++] = '\n';
        }
        after_break = kind == TOKEN_LINEBREAK;
    }
    buffer[len] = 0;
    return 0;
}

int load_driver_history(const GameDriver *drv, char *buffer, int bufsize)
{
    if (!buffer || bufsize <= 0)
        return 1;
    buffer[0] = 0;
    const bool history = load_from(history_db, drv, buffer, bufsize);
    const bool info = load_from(info_db, drv, buffer, bufsize);
    return history || info ? 0 : 1;
}
