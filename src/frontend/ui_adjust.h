// The on-screen adjusters the per-frame user interface steps through.
#pragma once

struct osd_bitmap;

// An on-screen adjuster draws itself and applies the increment (-1, 0, +1).
struct UiAdjuster {
    void (*adjust)(osd_bitmap *bitmap, int increment, int arg);
    int arg;
};
inline constexpr int UI_MAX_ADJUSTERS = 30;
extern UiAdjuster ui_adjusters[UI_MAX_ADJUSTERS];
extern int ui_adjuster_count;
// Builds the list for the running game; called by init_user_interface.
void ui_adjuster_list_init();
// The caption over a bar showing the percentage, with a tick at the default.
void ui_display_adjuster(osd_bitmap *bitmap, const char *caption, int percentage, int default_percentage);
