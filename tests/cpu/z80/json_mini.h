// A small JSON reader for the test-vector files: numbers, strings, arrays and
// objects; enough for the single-step vectors, not a general parser.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Parses by recursive descent: parse starts a cursor at 0 and value picks a branch from the next
// character, calling itself for nested elements. The helpers share that cursor by reference and
// leave it just past what they consumed. kind tells which field holds the result; true and false
// become Number 1 and 0. Malformed input throws std::runtime_error.
struct Json {
    enum Kind { Null, Number, String, Array, Object } kind = Null;
    int64_t number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // A missing key, or a lookup on something that is not an object, yields a shared Null value,
    // so chained lookups do not throw. Use has() to tell an absent key from an explicit null.
    const Json &operator[](const std::string &key) const
    {
        static const Json none;
        auto it = members.find(key);
        return it == members.end() ? none : it->second;
    }
    bool has(const std::string &key) const { return members.count(key) != 0; }
    int64_t num() const { return number; }

    // Stops after the first complete value; text behind it is not examined.
    static Json parse(const std::string &s)
    {
        size_t pos = 0;
        Json j = value(s, pos);
        return j;
    }

private:
    static void ws(const std::string &s, size_t &p)
    {
        while (p < s.size() && (s[p] == ' ' || s[p] == '\n' || s[p] == '\r' || s[p] == '\t'))
            p++;
    }
    static void expect(const std::string &s, size_t &p, char c)
    {
        ws(s, p);
        if (p >= s.size() || s[p] != c)
            throw std::runtime_error(std::string("json: expected ") + c);
        p++;
    }
    static std::string str(const std::string &s, size_t &p)
    {
        expect(s, p, '"');
        std::string out;
        while (p < s.size() && s[p] != '"') {
            // Drops the backslash and keeps the next character as it stands, so \" does not end
            // the string.
            if (s[p] == '\\' && p + 1 < s.size())
                p++;
            out += s[p++];
        }
        if (p >= s.size())
            throw std::runtime_error("json: unterminated string");
        p++;
        return out;
    }
    static Json value(const std::string &s, size_t &p)
    {
        ws(s, p);
        if (p >= s.size())
            throw std::runtime_error("json: unexpected end");
        Json j;
        char c = s[p];
        if (c == '{') {
            j.kind = Object;
            p++;
            ws(s, p);
            // The loop below demands a key first, so {} must be caught here.
            if (p < s.size() && s[p] == '}') { p++; return j; }
            for (;;) {
                std::string key = str(s, p);
                expect(s, p, ':');
                // emplace keeps the first of duplicate keys, yet the later value is still parsed
                // to move the cursor.
                j.members.emplace(key, value(s, p));
                ws(s, p);
                if (p < s.size() && s[p] == ',') { p++; continue; }
                expect(s, p, '}');
                return j;
            }
        }
        if (c == '[') {
            j.kind = Array;
            p++;
            ws(s, p);
            if (p < s.size() && s[p] == ']') { p++; return j; }
            for (;;) {
                j.items.push_back(value(s, p));
                ws(s, p);
                if (p < s.size() && s[p] == ',') { p++; continue; }
                expect(s, p, ']');
                return j;
            }
        }
        if (c == '"') {
            j.kind = String;
            j.text = str(s, p);
            return j;
        }
        // Integers only: 1.5 stops at the point, and an enclosing array or object then throws.
        if (c == '-' || (c >= '0' && c <= '9')) {
            j.kind = Number;
            bool neg = c == '-';
            if (neg) p++;
            int64_t v = 0;
            while (p < s.size() && s[p] >= '0' && s[p] <= '9')
                v = v * 10 + (s[p++] - '0');
            j.number = neg ? -v : v;
            return j;
        }
        // compare clips to the text that remains, so a cut-off word is merely unequal.
        if (s.compare(p, 4, "null") == 0) { p += 4; return j; }
        if (s.compare(p, 4, "true") == 0) { p += 4; j.kind = Number; j.number = 1; return j; }
        if (s.compare(p, 5, "false") == 0) { p += 5; j.kind = Number; return j; }
        throw std::runtime_error("json: bad value");
    }
};
