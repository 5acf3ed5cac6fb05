#include "core/text/double_parse.h"

#include <fast_float/fast_float.h>

#include <cmath>

namespace tarvik::DoubleParse {

namespace {

/// Whether the digits before any exponent are all zeros.
bool ZeroDigits(const char* first, const char* last) {
    for (const char* at = first; at != last && *at != 'e' && *at != 'E'; ++at) {
        if (*at >= '1' && *at <= '9') {
            return false;
        }
    }
    return true;
}

bool SpellsInfinity(const char* first, const char* last) {
    if (first != last && *first == '-') {
        ++first;
    }
    return first != last && (*first == 'i' || *first == 'I');
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    double parsed = 0.0;
    const fast_float::from_chars_result result = fast_float::from_chars(first, last, parsed);
    if (result.ec != std::errc()) {
        return {result.ptr, result.ec};
    }
    const bool overflow = std::isinf(parsed) && !SpellsInfinity(first, result.ptr);
    const bool underflow = parsed == 0.0 && !ZeroDigits(first, result.ptr);
    if (overflow || underflow) {
        return {result.ptr, std::errc::result_out_of_range};
    }
    value = parsed;
    return {result.ptr, std::errc()};
}

}  // namespace tarvik::DoubleParse
