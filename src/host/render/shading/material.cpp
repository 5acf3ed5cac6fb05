/*
 * Resolves what a material reads by layers: its own setting first, then its shader's, then a fixed
 * fallback.
 */
#include "host/render/shading/material.h"

#include "host/render/shading/shader.h"
#include "host/render/shading/shader_description.h"

namespace tarvik {

Material::Material(const tarvik::Shader* shader) : _shader(shader) {}

int Material::RenderQueue() const {
    // Any negative queue counts as unset, while 0 is a queue of its own.
    if (_queue >= 0) {
        return _queue;
    }
    return _shader != nullptr ? _shader->Queue() : tarvik::RenderQueue::Geometry;
}

float Material::GetFloat(PropertyId id) const {
    // A value held under this id as another kind comes back empty here, so the shader's default
    // answers instead.
    if (auto value = _values.GetFloat(id)) {
        return *value;
    }
    if (_shader != nullptr) {
        if (auto value = _shader->Description().Defaults.GetFloat(id)) {
            return *value;
        }
    }
    return 0.0f;
}

glm::vec4 Material::GetVector(PropertyId id) const {
    if (auto value = _values.GetVector(id)) {
        return *value;
    }
    if (_shader != nullptr) {
        if (auto value = _shader->Description().Defaults.GetVector(id)) {
            return *value;
        }
    }
    return glm::vec4(0.0f);
}

Color Material::GetColor(PropertyId id) const {
    // Colours are stored as vectors, so this shares GetVector's fallbacks; with neither value nor
    // default the result is transparent black.
    glm::vec4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

PropertyId Material::MainColorId() {
    static const PropertyId id("_Color");
    return id;
}

PropertyId Material::MainTextureId() {
    static const PropertyId id("_MainTex");
    return id;
}

}  // namespace tarvik
