#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// The number and list syntax of the environment text: invariant decimals with an optional sign, lists split at
/// one separator character.
namespace EnvText {

/// A signed 64-bit decimal: optional "+" or "-", then digits, nothing else. Throws FormatError otherwise.
[[nodiscard]] int64_t ParseLong(std::string_view text);
/// A signed 32-bit decimal in the same syntax. Throws FormatError otherwise.
[[nodiscard]] int32_t ParseInt(std::string_view text);
/// An unsigned 64-bit decimal: optional "+", then digits. Throws FormatError otherwise.
[[nodiscard]] uint64_t ParseULong(std::string_view text);
/// The pieces between separators; an empty text gives one empty piece.
[[nodiscard]] std::vector<std::string_view> Split(std::string_view text, char separator);
/// Appends the decimal form.
void Append(std::string& out, int64_t value);
void AppendUnsigned(std::string& out, uint64_t value);

}  // namespace EnvText
}  // namespace tarvik
