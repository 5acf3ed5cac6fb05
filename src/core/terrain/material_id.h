#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// A material id interned once per process, so that a terrain cell stays a few plain integers.
/// Two ids are equal exactly when their names are equal (byte for byte). The empty name is the default.
/// Interning is thread-safe; the table only grows.
class MaterialId {
public:
    constexpr MaterialId() = default;
    /// Interns the name (adding it to the table the first time it is seen).
    explicit MaterialId(std::string_view name);

    /// The id of a name already interned, or none; never adds to the table or allocates.
    [[nodiscard]] static std::optional<MaterialId> Find(std::string_view name);

    /// The name; the reference stays valid for the life of the process.
    [[nodiscard]] const std::string& Name() const;
    /// The dense index of the interned name, 0 for the empty name.
    [[nodiscard]] constexpr uint32_t Index() const { return _index; }

    friend constexpr bool operator==(MaterialId a, MaterialId b) { return a._index == b._index; }
    friend bool operator==(MaterialId a, std::string_view name) { return a.Name() == name; }

private:
    constexpr explicit MaterialId(uint32_t index, int /*tag*/) : _index(index) {}

    uint32_t _index = 0;
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::MaterialId> {
    size_t operator()(tarvik::MaterialId id) const noexcept { return id.Index(); }
};
