#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/wire/utc_time.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class JsonView;

/// Lenient readers for the server's match, chat and room records: a missing member, a value of the wrong kind or
/// an unparsable text gives a default instead of a failure. Integers are read as `JsonView::Long` does (a JSON
/// integer, a whole double, or a text holding a decimal integer) and then cut to their low 32 bits without
/// clamping, so 4294967301 reads as 5. None of them ever throws.
namespace WireJson {

/// Text to count, in ordinal (bytewise) key order.
using CountMap = std::map<std::string, std::int32_t, std::less<>>;

/// The integer reading cut to 32 bits; the fallback for anything that is no integer.
[[nodiscard]] std::int32_t Int(const JsonView& v, std::int32_t fallback);
/// The integer reading cut to 32 bits; none for a missing member, null, a fraction, a non-numeric text, a boolean,
/// an object, an array, and for the lowest 64-bit value itself.
[[nodiscard]] std::optional<std::int32_t> IntOrNull(const JsonView& v);
/// A JSON number as a double; a text parsed as a floating-point number without regard to the locale (white space
/// around it, a sign, a decimal point and an exponent allowed, no thousands separators); else the fallback.
[[nodiscard]] double Num(const JsonView& v, double fallback);
/// The text parsed as an ISO 8601 date and time ("2026-12-29T02:45:00.1234567+09:00", "... Z", or without a zone,
/// which is taken as UTC; a date alone is its midnight), converted to UTC; none when missing, empty or unparsable.
[[nodiscard]] std::optional<UtcTime> Time(const JsonView& v);
/// The date-time text parser behind Time.
[[nodiscard]] std::optional<UtcTime> ParseTime(std::string_view text);
/// The value written back as compact JSON text (a string gives a quoted JSON string); none for missing or null.
/// Throws FormatError only for nesting deeper than the JSON writer's limit.
[[nodiscard]] std::optional<std::string> Text(const JsonView& v);
/// One double per element (Num with fallback 0); none unless v is an array.
[[nodiscard]] std::optional<std::vector<double>> Nums(const JsonView& v);
/// One int per element (Int with fallback 0); none unless v is an array.
[[nodiscard]] std::optional<std::vector<std::int32_t>> Ints(const JsonView& v);
/// One bool per element (true only for the JSON true); none unless v is an array.
[[nodiscard]] std::optional<std::vector<bool>> Bools(const JsonView& v);
/// One entry per member of an object (Int with fallback 0); empty for anything that is not an object.
[[nodiscard]] CountMap Counts(const JsonView& v);
/// (element 0, element 1, element 2 or 0) of an array of at least 2 elements, each Int with fallback 0; none
/// otherwise. Further elements are ignored.
[[nodiscard]] std::optional<CellKey> Cell(const JsonView& v);
/// Cell, or the fallback when it has none.
[[nodiscard]] CellKey CellOr(const JsonView& v, CellKey fallback);

}  // namespace WireJson
}  // namespace tarvik
