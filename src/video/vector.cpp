// The vector display's adjustable settings and the generators' update count.
// The display itself adds its lists and drawing beside them.
#include "video/vector.h"

int32_t vector_updates = 0;
int vector_translucency = 0;

namespace {

struct VectorSettings {
    float intensity = 1.5f;        // multiplies every point's intensity
    float flicker = 0.0f;          // 0-100
    int32_t flicker_correction = 0;
};

VectorSettings settings;

}  // namespace

void vector_set_intensity(float intensity) { settings.intensity = intensity; }
float vector_get_intensity() { return settings.intensity; }

void vector_set_flicker(float flicker)
{
    settings.flicker = flicker;
    settings.flicker_correction = int32_t(double(flicker) * 2.55);
}
float vector_get_flicker() { return settings.flicker; }
int32_t vector_get_flicker_correction() { return settings.flicker_correction; }
