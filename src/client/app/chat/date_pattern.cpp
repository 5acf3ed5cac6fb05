/*
 * Turns a date and time into text by a letter pattern such as "yyyy-MM-dd HH:mm". Format reads the
 * pattern once from left to right and takes each run of one letter as a field, while quotes and
 * backslashes mark literal text. FormatLocal shifts a UTC instant to local time, splits it into
 * calendar fields and passes them to Format.
 */
#include "client/app/chat/date_pattern.h"

#include <chrono>

#include "host/app/time.h"

namespace tarvik::DatePattern {

namespace {

// Pads with zeros but never cuts: with a width of 2, 7 gives "07" and 123 stays "123". Values
// should not be negative, as the zeros would go before the sign.
void Number(std::string& out, int value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) {
        out.append(width - digits.size(), '0');
    }
    out += digits;
}

}  // namespace

std::string Format(std::string_view pattern, int year, int month, int day, int hour, int minute, int second) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            // Only the same kind of quote closes the text, so the other kind can stand inside it.
            // Without a closing quote the rest of the pattern is literal.
            const size_t close = pattern.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            out += pattern.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? end : end + 1;
            continue;
        }
        if (c == '\\') {
            // A backslash at the very end adds nothing; the index then passes the end and the loop
            // stops.
            if (i + 1 < pattern.size()) {
                out += pattern[i + 1];
            }
            i += 2;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        switch (c) {
            case 'y':
                // One or two letters keep the last two digits of the year: 2007 gives "7" for "y"
                // and "07" for "yy", while "yyyy" gives "2007".
                if (run <= 2) {
                    Number(out, year % 100, run);
                } else {
                    Number(out, year, run);
                }
                break;
            case 'M':
                // The width stops at two, so longer runs still give a number and not a month's
                // name: March is "03" for "MMM" too.
                Number(out, month, std::min<size_t>(run, 2));
                break;
            case 'd':
                Number(out, day, std::min<size_t>(run, 2));
                break;
            case 'H':
                Number(out, hour, std::min<size_t>(run, 2));
                break;
            case 'h':
                // On the 12-hour clock 0 and 12 both read as 12, and 13 reads as 1.
                Number(out, hour % 12 == 0 ? 12 : hour % 12, std::min<size_t>(run, 2));
                break;
            case 'm':
                Number(out, minute, std::min<size_t>(run, 2));
                break;
            case 's':
                Number(out, second, std::min<size_t>(run, 2));
                break;
            case 't':
                out += hour < 12 ? (run == 1 ? "A" : "AM") : (run == 1 ? "P" : "PM");
                break;
            default:
                // Separators and letters without a meaning here are copied as they stand, the
                // whole run at once.
                out.append(pattern.substr(i, run));
                break;
        }
        i += run;
    }
    return out;
}

std::string FormatLocal(std::string_view pattern, UtcTime instant) {
    using namespace std::chrono;
    // The offset is asked for this instant and not for the present moment, since a zone's offset
    // can change over the year.
    const std::int64_t utcMillis = duration_cast<milliseconds>(instant.time_since_epoch()).count();
    const sys_time<milliseconds> local =
        sys_time<milliseconds>(milliseconds(utcMillis)) + seconds(Time::LocalOffsetSeconds(utcMillis));
    // Rounds down to midnight, for instants before 1970 too, so the time of day is never negative.
    // 23:30 UTC with an offset of 3600 seconds becomes 00:30 on the next day.
    const sys_days day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> clock(local - day);
    return Format(pattern, static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                  static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
}

}  // namespace tarvik::DatePattern
