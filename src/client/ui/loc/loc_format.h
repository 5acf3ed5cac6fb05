#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "client/ui/loc/game_language.h"

namespace tarvik {

/// One argument of a localised text: absent, a text, an integer or a floating-point number. Numbers are written
/// without any locale: integers in decimal, floating-point numbers in their shortest round-trip form (a float in
/// its own precision: 0.1f is "0.1").
class LocArg {
public:
    LocArg() = default;
    LocArg(std::nullopt_t) {}
    LocArg(const char* text) : _value(text != nullptr ? std::string(text) : std::string()), _absent(text == nullptr) {}
    LocArg(std::string_view text) : _value(std::string(text)) {}
    LocArg(std::string text) : _value(std::move(text)) {}
    LocArg(const std::optional<std::string>& text) : _absent(!text) {
        if (text) {
            _value = *text;
        }
    }
    LocArg(int value) : _value(static_cast<int64_t>(value)) {}
    LocArg(long value) : _value(static_cast<int64_t>(value)) {}
    LocArg(long long value) : _value(static_cast<int64_t>(value)) {}
    LocArg(unsigned value) : _value(static_cast<int64_t>(value)) {}
    LocArg(double value) : _value(value) {}
    LocArg(float value) : _value(value) {}
    LocArg(bool) = delete;

    /// Appends the argument's text (nothing when absent).
    void AppendTo(std::string& out) const;

    bool operator==(const LocArg& other) const = default;

private:
    std::variant<std::string, int64_t, double, float> _value;
    bool _absent = false;
};

/// A named argument: the name a placeholder uses ("name" in "{name}") and its value.
struct LocNamedArg {
    std::string_view Name;
    LocArg Value;
};

/// Filling placeholders into localised texts: "{0}" by position, "{name}" by name; "{{" and "}}" escape a brace.
/// A placeholder without a value stays as written. Safe on any thread.
namespace LocFormat {

/// The template with its placeholders filled; returned as it is when it holds no brace.
[[nodiscard]] std::string Format(std::string_view templateText, std::span<const LocArg> indexed,
                                 std::span<const LocNamedArg> named = {});
/// The value of a placeholder name: 1 to 3 ASCII digits index `indexed` (never the named arguments); any other name
/// is the first named argument of that name.
[[nodiscard]] const LocArg* TryValue(std::string_view name, std::span<const LocArg> indexed,
                                     std::span<const LocNamedArg> named);
/// The text of a value; empty for an absent one.
[[nodiscard]] std::string Text(const LocArg& value);
/// 1 to 3 ASCII digits, leading zeros allowed ("007" is 7).
[[nodiscard]] std::optional<int> IsIndex(std::string_view s);
/// An index, or a lower-case ASCII identifier that may hold digits and '_' and does not begin with a digit.
[[nodiscard]] bool IsPlaceholderName(std::string_view s);
/// The distinct placeholder names of a template, sorted ordinally.
[[nodiscard]] std::vector<std::string> Placeholders(std::string_view templateText);
/// key + ".one" for a count of 1 in English, key + ".other" in every other case (Korean has no singular form).
[[nodiscard]] std::string PluralKey(GameLanguage lang, std::string_view key, int count);

}  // namespace LocFormat
}  // namespace tarvik
