#pragma once

#include <optional>
#include <span>

#include <glm/vec4.hpp>

#include "host/render/shading/color.h"
#include "host/render/shading/property_id.h"

namespace tarvik {

class PropertySet;

/// Values that every shader sees unless its material or renderer sets the same property. They read
/// back as set; a value never set reads as absent (or empty).
namespace ShaderGlobals {

void SetFloat(PropertyId id, float value);
void SetVector(PropertyId id, const glm::vec4& value);
void SetColor(PropertyId id, const Color& value);
void SetFloatArray(PropertyId id, std::span<const float> values);
void SetVectorArray(PropertyId id, std::span<const glm::vec4> values);

[[nodiscard]] std::optional<float> GetFloat(PropertyId id);
[[nodiscard]] std::optional<glm::vec4> GetVector(PropertyId id);
[[nodiscard]] std::span<const float> GetFloatArray(PropertyId id);
[[nodiscard]] std::span<const glm::vec4> GetVectorArray(PropertyId id);

/// Forgets every global value (tests).
void Reset();

/// The set itself, for the shader binder.
[[nodiscard]] const PropertySet& All();

}  // namespace ShaderGlobals
}  // namespace tarvik
