#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvik {

class JsonObject;

/// One language's texts: flat dotted keys to texts, compared ordinally. A table never fails to build; what it
/// could not read is listed in `Errors`.
class LocTable {
public:
    /// The texts of a localisation file: a JSON object whose text members define keys and whose object members
    /// put their name and a dot before the keys inside (down to 8 levels below the top). Anything else is an error,
    /// skipped; a later member flattening to the same key replaces the earlier text.
    [[nodiscard]] static std::shared_ptr<const LocTable> Parse(std::string_view json);
    /// Element 2i is a key and 2i + 1 its text; a trailing odd element is ignored, a repeated key takes the later text.
    [[nodiscard]] static std::shared_ptr<const LocTable> FromPairs(std::span<const std::string_view> keyValuePairs);
    /// The shared table without texts, used for an absent language.
    [[nodiscard]] static const std::shared_ptr<const LocTable>& Empty();

    /// The text of a key; none when absent.
    [[nodiscard]] const std::string* TryGet(std::string_view key) const;
    [[nodiscard]] bool Has(std::string_view key) const { return TryGet(key) != nullptr; }
    [[nodiscard]] size_t Count() const { return _map.size(); }
    /// Every key, in no particular order.
    [[nodiscard]] std::vector<std::string> Keys() const;
    /// Problems met while parsing, in the order met.
    [[nodiscard]] const std::vector<std::string>& Errors() const { return _errors; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void Flatten(const std::string& prefix, const JsonObject& object, int depth);

    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> _map;
    std::vector<std::string> _errors;
};

}  // namespace tarvik
