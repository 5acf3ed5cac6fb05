#pragma once

#include <charconv>

namespace tarvik {

/// Decimal text to a double, with std::from_chars's contract (general format, no leading plus, the nearest double,
/// result_out_of_range with the value untouched when the number is too large for a double or too small to be more
/// than zero), on every standard library: some have no from_chars for floating-point types.
namespace DoubleParse {

[[nodiscard]] std::from_chars_result FromChars(const char* first, const char* last, double& value);

}  // namespace DoubleParse
}  // namespace tarvik
