#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include <glm/vec4.hpp>

#include "host/render/shading/color.h"
#include "host/render/shading/property_id.h"
#include "host/render/shading/property_set.h"

namespace tarvik {

class GpuTexture;
class Shader;

/// Values for one renderer that override its materials' (copied when set on the renderer).
using PropertyBlock = PropertySet;

/// A shader with values. Copying a material copies its values, queue and name; the shader is shared.
/// Reading a value that the material never set gives the shader's default, else zero.
class Material {
public:
    /// shader may be none: such a material draws nothing.
    explicit Material(const Shader* shader);

    std::string Name;
    /// Lets renderers draw many copies of a mesh in one instanced call.
    bool EnableInstancing = false;

    [[nodiscard]] const tarvik::Shader* Shader() const { return _shader; }

    /// The material's own queue, or the shader's when none was set (or it was set to -1).
    [[nodiscard]] int RenderQueue() const;
    void SetRenderQueue(int queue) { _queue = queue; }

    void SetFloat(PropertyId id, float value) { _values.SetFloat(id, value); }
    void SetColor(PropertyId id, const Color& value) { _values.SetColor(id, value); }
    void SetVector(PropertyId id, const glm::vec4& value) { _values.SetVector(id, value); }
    void SetFloatArray(PropertyId id, std::span<const float> values) { _values.SetFloatArray(id, values); }
    void SetVectorArray(PropertyId id, std::span<const glm::vec4> values) { _values.SetVectorArray(id, values); }
    void SetTexture(PropertyId id, std::shared_ptr<const GpuTexture> texture) {
        _values.SetTexture(id, std::move(texture));
    }

    [[nodiscard]] float GetFloat(PropertyId id) const;
    [[nodiscard]] glm::vec4 GetVector(PropertyId id) const;
    [[nodiscard]] Color GetColor(PropertyId id) const;
    /// True when the material itself set the property.
    [[nodiscard]] bool Has(PropertyId id) const { return _values.Has(id); }

    /// The main colour, "_Color".
    [[nodiscard]] Color MainColor() const { return GetColor(MainColorId()); }
    void SetMainColor(const Color& color) { SetColor(MainColorId(), color); }
    /// The main texture, "_MainTex".
    void SetMainTexture(std::shared_ptr<const GpuTexture> texture) { SetTexture(MainTextureId(), std::move(texture)); }

    [[nodiscard]] static PropertyId MainColorId();
    [[nodiscard]] static PropertyId MainTextureId();

    [[nodiscard]] const PropertySet& Values() const { return _values; }

private:
    const tarvik::Shader* _shader;
    int _queue = -1;
    PropertySet _values;
};

}  // namespace tarvik
