#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// A GUID that the server names a map version or a ruleset by, read from any of its usual text forms.
class VersionGuid {
public:
    /// 32 hexadecimal digits, plain or as 8-4-4-4-12 with hyphens, either inside braces or parentheses or bare;
    /// either letter case; white space around it allowed. None for anything else.
    [[nodiscard]] static std::optional<VersionGuid> Parse(std::string_view text);
    [[nodiscard]] static std::optional<VersionGuid> Parse(const std::optional<std::string>& text);

    /// 32 lower-case hexadecimal digits, no hyphens (the cache files' names).
    [[nodiscard]] std::string Compact() const;
    /// 36 lower-case characters, 8-4-4-4-12 (request paths).
    [[nodiscard]] std::string Hyphenated() const;

    friend bool operator==(const VersionGuid&, const VersionGuid&) = default;

private:
    std::array<char, 32> _digits{};
};

}  // namespace tarvik
