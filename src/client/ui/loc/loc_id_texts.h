#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvik {

/// Localised texts whose keys are an id between a fixed prefix and suffix ("weapon." + id + ".name"), looked up once
/// per id and language. A key the table lacks is never reported missing: the caller's fallback stands in for it.
class LocIdTexts {
public:
    LocIdTexts(std::string prefix, std::string suffix);

    /// The text of the id's key when the current table holds it (the marker in marker mode), else the fallback.
    [[nodiscard]] std::optional<std::string> Get(std::optional<std::string_view> id,
                                                 std::optional<std::string_view> fallback = std::nullopt);
    /// `Get` without a fallback gives a text.
    [[nodiscard]] bool Has(std::optional<std::string_view> id) { return Get(id).has_value(); }
    /// The current table holds the id's key (marker mode does not count).
    [[nodiscard]] bool Exists(std::optional<std::string_view> id);
    /// Empties the cache after a change of language.
    void Sync();

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    [[nodiscard]] std::string KeyOf(std::string_view id) const;

    std::string _prefix;
    std::string _suffix;
    std::unordered_map<std::string, std::optional<std::string>, Hash, std::equal_to<>> _map;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> _exists;
    int _version = -1;
};

}  // namespace tarvik
