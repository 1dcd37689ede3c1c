// What the drawing code asks of the machine around it: the frame number (its
// parity flickers the alpha fallback) and the dirty marking of the screen.
// The defaults are the scheduler's frame counter and the platform's dirty
// grid; tests put recorders in their place.
#pragma once

struct GfxEnvironment {
    int (*current_frame)();
    void (*mark_dirty)(int x1, int y1, int x2, int y2);
};

extern GfxEnvironment gfx_environment;
