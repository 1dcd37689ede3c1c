// The vector display's settings and the vector generators' update count: the
// user interface adjusts intensity and flicker and the platform layer reads
// the count, so they exist from program start whether or not a vector board runs.
#pragma once
#include <cstdint>

// Generator runs that drew something since the platform layer last read it.
extern int32_t vector_updates;
// Set from the "translucency" option when the display starts; read by the generators.
extern int vector_translucency;

void vector_set_intensity(float intensity);
float vector_get_intensity();
// Also sets the flicker correction, the flicker scaled to 0-255.
void vector_set_flicker(float flicker);
float vector_get_flicker();
int32_t vector_get_flicker_correction();
