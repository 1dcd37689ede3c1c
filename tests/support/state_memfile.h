// A state file held in memory, put behind the state module's file table for
// the lifetime of the object; the handle the module sees is the object itself.
// save and load walk the registry's tags the way the scheduler's save and
// load steps do.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/state.h"

class MemStateFile {
public:
    std::vector<uint8_t> data;
    size_t pos = 0;
    int writes = 0;          // write calls
    int opens = 0;
    int closes = 0;
    bool openable = true;    // open answers null when false
    int reported_size = -2;  // what size answers; -2: the real size
    std::string opened_game, opened_name;
    int opened_type = -1, opened_write = -1;

    MemStateFile() : saved_(state_file_ops)
    {
        current_ = this;
        state_file_ops = {open, read, write, size, close};
    }
    ~MemStateFile()
    {
        state_file_ops = saved_;
        current_ = nullptr;
    }
    MemStateFile(const MemStateFile &) = delete;
    MemStateFile &operator=(const MemStateFile &) = delete;

    FakeFileHandle *handle() { return reinterpret_cast<FakeFileHandle *>(this); }
    void rewind() { pos = 0; }

    // A fresh file: begin, then for each tag in order that tag's entries, finish.
    void save(std::initializer_list<int> tags = {0})
    {
        data.clear();
        rewind();
        state_save_save_begin(handle());
        for (int tag : tags) {
            state_save_set_current_tag(tag);
            state_save_save_continue();
        }
        state_save_save_finish();
    }
    // The same walk from the start of the file; what load_begin answered
    // (0: the file was accepted and loaded).
    int load(std::initializer_list<int> tags = {0})
    {
        rewind();
        if (int refused = state_save_load_begin(handle()))
            return refused;
        for (int tag : tags) {
            state_save_set_current_tag(tag);
            state_save_load_continue();
        }
        state_save_load_finish();
        return 0;
    }

private:
    static inline MemStateFile *current_ = nullptr;
    StateFileOps saved_;

    static MemStateFile *self(FakeFileHandle *f) { return reinterpret_cast<MemStateFile *>(f); }

    static FakeFileHandle *open(const char *game, const char *name, int type, int write)
    {
        MemStateFile *f = current_;
        f->opens++;
        f->opened_game = game;
        f->opened_name = name;
        f->opened_type = type;
        f->opened_write = write;
        if (!f->openable)
            return nullptr;
        f->pos = 0;
        if (write)
            f->data.clear();
        return f->handle();
    }
    static int read(FakeFileHandle *h, void *buffer, int length)
    {
        MemStateFile *f = self(h);
        size_t n = std::min(size_t(length), f->data.size() - std::min(f->pos, f->data.size()));
        if (n)
            std::memcpy(buffer, f->data.data() + f->pos, n);
        f->pos += n;
        return int(n);
    }
    static int write(FakeFileHandle *h, const void *buffer, int length)
    {
        MemStateFile *f = self(h);
        f->writes++;
        const uint8_t *p = static_cast<const uint8_t *>(buffer);
        if (f->data.size() < f->pos + size_t(length))
            f->data.resize(f->pos + size_t(length));
        std::memcpy(f->data.data() + f->pos, p, size_t(length));
        f->pos += size_t(length);
        return length;
    }
    static int size(FakeFileHandle *h)
    {
        MemStateFile *f = self(h);
        return f->reported_size == -2 ? int(f->data.size()) : f->reported_size;
    }
    static int close(FakeFileHandle *h)
    {
        self(h)->closes++;
        return 0;
    }
};
