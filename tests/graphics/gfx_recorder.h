// Test helper: catches what the drawing code reports through gfx_environment
// (every dirty rectangle exactly, not the 16 x 16 grid it lands in) and sets
// the frame number it reads. A file's tests see the recorders once it defines
// one GfxRecording at namespace scope.
#pragma once
#include <vector>

#include "graphics/gfxenv.h"
#include "osd/osdepend.h"

struct DirtyRect {
    int x1, y1, x2, y2;
    bool operator==(const DirtyRect &) const = default;
};

inline std::vector<DirtyRect> dirty_reports;
inline int test_frame;

class GfxRecording {
public:
    GfxRecording() : saved_(gfx_environment) { gfx_environment = GfxEnvironment{frame, mark_dirty}; }
    ~GfxRecording() { gfx_environment = saved_; }
    GfxRecording(const GfxRecording &) = delete;
    GfxRecording &operator=(const GfxRecording &) = delete;

private:
    static int frame() { return test_frame; }
    // Kept, and passed on to the platform's grid as the default does.
    static void mark_dirty(int x1, int y1, int x2, int y2)
    {
        dirty_reports.push_back({x1, y1, x2, y2});
        osd_mark_dirty(x1, y1, x2, y2);
    }
    GfxEnvironment saved_;
};
