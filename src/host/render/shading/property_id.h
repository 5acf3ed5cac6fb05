#pragma once

#include <string_view>

namespace tarvik {

/// A shader property's name, interned once: ids compare and look up without touching the text.
/// Built implicitly from a name, so `material.SetFloat("_Sway", 0.06f)` works; keep an id in a
/// static where a name is used every frame, to skip even the lookup.
class PropertyId {
public:
    PropertyId() = default;
    PropertyId(std::string_view name);  // NOLINT(google-explicit-constructor): names are ids
    PropertyId(const char* name) : PropertyId(std::string_view(name)) {}  // NOLINT

    /// 0 for the default-built, invalid id; names get 1, 2, ... in order of first use.
    [[nodiscard]] int Value() const { return _value; }
    [[nodiscard]] std::string_view Name() const;
    [[nodiscard]] bool IsValid() const { return _value != 0; }

    friend bool operator==(PropertyId, PropertyId) = default;

private:
    int _value = 0;
};

}  // namespace tarvik
