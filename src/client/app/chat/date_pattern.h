#pragma once

#include <string>
#include <string_view>

#include "client/services/online/wire/utc_time.h"

namespace tarvik {

/// Dates written by a localised pattern, whatever the system's locale: "yyyy", "yy", "MM", "M", "dd", "d",
/// "HH", "H", "hh", "h", "mm", "m", "ss", "s" and "tt" (AM or PM) stand for the fields; text in single or double
/// quotes, a character after "\", and every other character are written as they stand.
namespace DatePattern {

/// The instant in the local zone (the host's offset at that instant) written by the pattern.
[[nodiscard]] std::string FormatLocal(std::string_view pattern, UtcTime instant);
/// The fields written by the pattern, for a time already in the zone wanted.
[[nodiscard]] std::string Format(std::string_view pattern, int year, int month, int day, int hour, int minute,
                                 int second);

}  // namespace DatePattern
}  // namespace tarvik
