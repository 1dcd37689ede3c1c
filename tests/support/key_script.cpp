// The per-frame key script, run from the headless platform's frame output.
#include "support/key_script.h"

#include <stdexcept>

#include "osd/headless/null_platform.h"

// The frame hook is a plain function pointer without a context argument, so on_frame finds its
// script through this.
KeyScript *KeyScript::current_;

KeyScript::KeyScript() : saved_(null_platform.frame_output_hook)
{
    current_ = this;
    null_platform.frame_output_hook = on_frame;
}

KeyScript::~KeyScript()
{
    null_platform.frame_output_hook = saved_;
    current_ = nullptr;
}

KeyScript &KeyScript::add(int frame, const char *key, bool down)
{
    // A misspelt key name throws while the script is being built, not frames later.
    if (null_platform_key_code(key) < 0)
        throw std::invalid_argument(std::string("no such key: ") + key);
    events_.push_back({frame, key, down});
    return *this;
}

KeyScript &KeyScript::taps(const Keys &keys)
{
    for (const auto &[frame, key] : keys)
        tap(frame, key);
    return *this;
}

KeyScript &KeyScript::downs(const Keys &keys)
{
    for (const auto &[frame, key] : keys)
        down(frame, key);
    return *this;
}

void KeyScript::on_frame(int frames)
{
    if (!current_)
        return;
    // The whole list is scanned on each frame, so events can be added in any order; those sharing
    // a frame run in the order added. tap(5, key) presses at frame 5 and releases at 6.
    for (const Event &e : current_->events_)
        if (e.frame == frames)
            null_platform_press(e.key.c_str(), e.down);
}
