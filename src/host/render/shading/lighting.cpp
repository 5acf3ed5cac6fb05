/*
 * Holds one process-wide sun, black until SetSun replaces it, beside a constant ambient colour;
 * CurrentSun's reference also sees later changes.
 */
#include "host/render/shading/lighting.h"

namespace tarvik::Lighting {

namespace {

constexpr Color AmbientLight{0.4f, 0.4f, 0.4f, 1.0f};

Sun& TheSun() {
    static Sun sun;
    return sun;
}

}  // namespace

const Sun& CurrentSun() {
    return TheSun();
}
void SetSun(const Sun& sun) {
    TheSun() = sun;
}
const Color& Ambient() {
    return AmbientLight;
}
void Reset() {
    TheSun() = Sun{};
}

}  // namespace tarvik::Lighting
