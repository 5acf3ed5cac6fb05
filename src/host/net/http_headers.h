#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

/// Header fields in the order they were first set. Names compare without regard to ASCII case; setting a
/// name already present replaces its value where it stands.
class HttpHeaders {
public:
    using Entry = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries);

    /// Sets or replaces the field.
    void Set(std::string_view name, std::string_view value);
    /// Adds a field as a further line even when the name is present (a response's repeated fields).
    void Append(std::string_view name, std::string_view value);
    /// Removes every field of that name; false when there was none.
    bool Remove(std::string_view name);
    /// The first value of that name, or none.
    [[nodiscard]] std::optional<std::string> Get(std::string_view name) const;
    [[nodiscard]] bool Has(std::string_view name) const;

    [[nodiscard]] bool Empty() const { return _entries.empty(); }
    [[nodiscard]] std::size_t Size() const { return _entries.size(); }
    void Clear() { _entries.clear(); }
    [[nodiscard]] std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    [[nodiscard]] std::vector<Entry>::const_iterator end() const { return _entries.end(); }

    /// ASCII case-insensitive comparison of two field names.
    [[nodiscard]] static bool SameName(std::string_view a, std::string_view b);

private:
    std::vector<Entry> _entries;
};

}  // namespace tarvik
