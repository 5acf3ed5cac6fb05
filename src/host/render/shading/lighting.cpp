#include "host/render/shading/lighting.h"

namespace tarvik::Lighting {

namespace {

constexpr Color StartAmbient{0.4f, 0.4f, 0.4f, 1.0f};

struct State {
    Sun Current;
    Color AmbientLight = StartAmbient;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

const Sun& CurrentSun() {
    return S().Current;
}
void SetSun(const Sun& sun) {
    S().Current = sun;
}
const Color& Ambient() {
    return S().AmbientLight;
}
void SetAmbient(const Color& ambient) {
    S().AmbientLight = ambient;
}
void Reset() {
    S() = State{};
}

}  // namespace tarvik::Lighting
