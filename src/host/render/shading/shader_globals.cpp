/*
 * Keeps one PropertySet for the whole process and forwards every call to it;
 * ShaderProgram::Apply() reads it through All() for properties that neither the renderer's block
 * nor the material has.
 */
#include "host/render/shading/shader_globals.h"

#include "host/render/shading/property_set.h"

namespace tarvik::ShaderGlobals {

namespace {

// Built on the first call, so static initialisers elsewhere may already set values.
PropertySet& Values() {
    static PropertySet values;
    return values;
}

}  // namespace

void SetFloat(PropertyId id, float value) {
    Values().SetFloat(id, value);
}
void SetVector(PropertyId id, const glm::vec4& value) {
    Values().SetVector(id, value);
}
void SetColor(PropertyId id, const Color& value) {
    Values().SetColor(id, value);
}
void SetFloatArray(PropertyId id, std::span<const float> values) {
    Values().SetFloatArray(id, values);
}
void SetVectorArray(PropertyId id, std::span<const glm::vec4> values) {
    Values().SetVectorArray(id, values);
}

std::optional<float> GetFloat(PropertyId id) {
    return Values().GetFloat(id);
}
std::optional<glm::vec4> GetVector(PropertyId id) {
    return Values().GetVector(id);
}
std::span<const float> GetFloatArray(PropertyId id) {
    return Values().GetFloatArray(id);
}
std::span<const glm::vec4> GetVectorArray(PropertyId id) {
    return Values().GetVectorArray(id);
}

void Reset() {
    Values().Clear();
}

// This is the live set, not a copy, so a later change shows in the next Apply().
const PropertySet& All() {
    return Values();
}

}  // namespace tarvik::ShaderGlobals
