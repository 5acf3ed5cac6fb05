#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class JsonView;

/// The reading rules shared by the server's archive records: every member is optional, and a missing, null or
/// wrongly typed value gives the field's default, so a record always comes back complete.
namespace ArchiveFields {

/// A string as it is, a 64-bit integer as its decimal digits, else the fallback.
[[nodiscard]] std::string Text(const JsonView& v, std::string_view fallback);
/// As Text, with no text as the fallback.
[[nodiscard]] std::optional<std::string> TextOrNull(const JsonView& v);
/// A 64-bit integer, a whole float, or a string holding a whole decimal number; else the fallback.
[[nodiscard]] int64_t Int64(const JsonView& v, int64_t fallback);
/// As Int64, keeping the low 32 bits.
[[nodiscard]] int32_t Int32(const JsonView& v, int32_t fallback);
/// A JSON true or false only.
[[nodiscard]] bool Flag(const JsonView& v, bool fallback);
/// The elements of an array whose text is not empty, in order; nothing for anything else.
[[nodiscard]] std::vector<std::string> Texts(const JsonView& v);

}  // namespace ArchiveFields
}  // namespace tarvik
