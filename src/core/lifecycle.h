// The machine lifecycle: starting a game, building and running its machine,
// the end-of-frame work, and tearing it all down again.
#pragma once

// ---- frame refresh ------------------------------------------------------------------
// A full redraw was asked for; passed to the board's video update and cleared after it.
extern int full_refresh_pending;
// Asks for a full redraw at the next draw_screen.
void schedule_full_refresh();
