/*
 * Lists the enabled lights in the order they were enabled and makes the front one the sun. The
 * list holds plain pointers and owns nothing; a light that is disabled and enabled again goes to
 * the back.
 */
#include "host/render/shading/light.h"

#include <algorithm>
#include <vector>

#include "host/render/shading/lighting.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

void Light::OnEnable() {
    Lights().push_back(this);
}

void Light::OnDisable() {
    auto& lights = Lights();
    lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

void Light::ApplySun() {
    // Starts out black, so with no light enabled the previous sun is overwritten.
    Lighting::Sun sun;
    if (!Lights().empty()) {
        const Light& light = *Lights().front();
        sun.TowardsSun = -light.Transform().Forward();
        sun.Light = {light.Color.R * light.Intensity, light.Color.G * light.Intensity, light.Color.B * light.Intensity,
                     1.0f};
    }
    Lighting::SetSun(sun);
}

}  // namespace tarvik
