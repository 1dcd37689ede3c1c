// The frame-copy loops: 32 members per format, (X - 1) x 8 + (Y - 1) x 2 +
// scan, from the template the whole-frame blitters call. Portable code in
// place of the 64-bit register loops, with the same results; there is no
// register state to release afterwards.
#include <cstdio>
#include <utility>

#include "osd/msdos/blit_template.h"

namespace blit {
namespace {

template <int F, size_t... I>
constexpr std::array<FrameCopyLoop, FRAME_COPY_LOOPS> loops_of(std::index_sequence<I...>)
{
    return {frame_copy<F, int(I) / 8 + 1, int(I) % 8 / 2 + 1, bool(I & 1)>...};
}

constexpr const char *loop_tags[BLIT_TABLE_COUNT] = {"8", "16", "16pal", "32"};

}  // namespace
}  // namespace blit

constinit const std::array<std::array<FrameCopyLoop, FRAME_COPY_LOOPS>, BLIT_TABLE_COUNT> frame_copy_loops = {
    blit::loops_of<BLIT_TABLE_VESA8>(std::make_index_sequence<FRAME_COPY_LOOPS>()),
    blit::loops_of<BLIT_TABLE_VESA16>(std::make_index_sequence<FRAME_COPY_LOOPS>()),
    blit::loops_of<BLIT_TABLE_VESA16PAL>(std::make_index_sequence<FRAME_COPY_LOOPS>()),
    blit::loops_of<BLIT_TABLE_VESA32>(std::make_index_sequence<FRAME_COPY_LOOPS>()),
};

const char *frame_copy_name(int format, int index)
{
    static char names[BLIT_TABLE_COUNT][FRAME_COPY_LOOPS][32];
    if (format < 0 || format >= BLIT_TABLE_COUNT || index < 0 || index >= FRAME_COPY_LOOPS)
        return nullptr;
    std::snprintf(names[format][index], sizeof names[format][index], "mmxblit_%dx%d%s_%s", index / 8 + 1,
                  index % 8 / 2 + 1, index & 1 ? "_scan" : "", blit::loop_tags[format]);
    return names[format][index];
}
