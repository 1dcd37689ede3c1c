// The machine's element sets: the board's decode list decoded into
// Machine->gfx when the display opens, and freed with it.
#pragma once

// Decodes every row of the board's decode list (fractions of the region
// resolved in a working copy of the layout) into Machine->gfx and points
// each set at its colours. 0 on success; 1 when a set cannot be made.
int gfx_decode_machine_sets();
// Frees the 32 sets and the UI and debugger fonts; the pointers become null.
void gfx_free_machine_sets();
