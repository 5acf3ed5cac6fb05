#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec4.hpp>

#include "host/render/shading/color.h"
#include "host/render/shading/property_id.h"

namespace tarvik {

class GpuTexture;

/// Values that shaders read by property id: floats, four-float vectors (colours too), arrays of
/// either, and textures. Setting copies the value; setting an id again overwrites it in place, so a
/// steady frame that rewrites the same values allocates nothing.
class PropertySet {
public:
    enum class Kind : std::uint8_t { Float, Vector, FloatArray, VectorArray, Texture };

    void SetFloat(PropertyId id, float value);
    void SetVector(PropertyId id, const glm::vec4& value);
    void SetColor(PropertyId id, const Color& value) { SetVector(id, {value.R, value.G, value.B, value.A}); }
    void SetFloatArray(PropertyId id, std::span<const float> values);
    void SetVectorArray(PropertyId id, std::span<const glm::vec4> values);
    /// The texture is shared, not copied; none unsets it.
    void SetTexture(PropertyId id, std::shared_ptr<const GpuTexture> texture);

    [[nodiscard]] std::optional<float> GetFloat(PropertyId id) const;
    [[nodiscard]] std::optional<glm::vec4> GetVector(PropertyId id) const;
    /// Empty when the id holds no float array.
    [[nodiscard]] std::span<const float> GetFloatArray(PropertyId id) const;
    [[nodiscard]] std::span<const glm::vec4> GetVectorArray(PropertyId id) const;

    [[nodiscard]] bool Has(PropertyId id) const { return Find(id) != nullptr; }
    [[nodiscard]] bool Empty() const { return _entries.empty(); }
    void Clear();

    /// Raw float data of an entry for the shader binder: kind, and the floats.
    struct View {
        Kind Type;
        std::span<const float> Floats;
        const GpuTexture* Texture;
    };
    [[nodiscard]] std::optional<View> Lookup(PropertyId id) const;
    /// Raised by every change; binders skip uploads when it did not move.
    [[nodiscard]] std::uint64_t Revision() const { return _revision; }

private:
    struct Entry {
        PropertyId Id;
        Kind Type;
        std::uint32_t Offset;
        std::uint32_t Count;     // floats
        std::uint32_t Capacity;  // floats reserved at Offset
        std::shared_ptr<const GpuTexture> Texture;
    };

    [[nodiscard]] const Entry* Find(PropertyId id) const;
    void Store(PropertyId id, Kind type, std::span<const float> floats);

    std::vector<Entry> _entries;
    std::vector<float> _floats;
    std::uint64_t _revision = 1;
};

}  // namespace tarvik
