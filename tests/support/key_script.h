// A per-frame key script for the headless platform: keys go down and up
// after given frames have been shown, so code that loops on frame output
// (menus, the pause, prompts) sees a user typing.
#pragma once
#include <string>
#include <utility>
#include <vector>

class KeyScript {
public:
    KeyScript();
    ~KeyScript();
    KeyScript(const KeyScript &) = delete;
    KeyScript &operator=(const KeyScript &) = delete;

    // After frame `frame` is output the key goes down (or up); frames count
    // from 1 as null_platform.frames does.
    KeyScript &down(int frame, const char *key) { return add(frame, key, true); }
    KeyScript &up(int frame, const char *key) { return add(frame, key, false); }
    // Down after `frame`, up after the next frame: one press.
    KeyScript &tap(int frame, const char *key) { return down(frame, key).up(frame + 1, key); }
    // Lists of (frame, key): presses, or keys that go down and stay down.
    using Keys = std::vector<std::pair<int, const char *>>;
    KeyScript &taps(const Keys &keys);
    KeyScript &downs(const Keys &keys);

private:
    struct Event {
        int frame;
        std::string key;
        bool down;
    };
    KeyScript &add(int frame, const char *key, bool down);
    static void on_frame(int frames);
    static KeyScript *current_;
    std::vector<Event> events_;
    void (*saved_)(int);
};
