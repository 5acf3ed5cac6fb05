/*
 * Reads numbers, times, texts, arrays and maps out of JSON nodes, mostly answering unsuitable
 * input with a fall-back, zero or nothing. The 32-bit readers pass through Cut, Num turns text
 * into a number with ParseDecimal, and Time leaves its text to ParseTime, which moves one index
 * over it with ReadDigits and Expect. The array and map readers apply a single-value reader to
 * each element. No state is kept between calls.
 */
#include "client/services/online/wire/wire_json.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include "client/net/json_text.h"
#include "client/net/json_view.h"
#include "core/json/json_value.h"
#include "core/text/ascii_blank.h"
#include "core/text/double_parse.h"

namespace tarvik::WireJson {

namespace {

// Keeps the low 32 bits as a signed value, as the server's numbers are meant when they overflow.
std::int32_t Cut(std::int64_t value) {
    // Going through the unsigned types makes this a plain modulo 2^32: 4294967297 becomes 1, and
    // 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a well-formed unsigned decimal text that is out of the double range is too small rather than too large:
// the power of ten of its first significant digit is below zero.
bool Underflows(std::string_view text) {
    size_t at = 0;
    // Ends as the power of ten that the value has when written as 0.d...: "123" gives 3, "0.5"
    // gives 0 and "0.001" gives -2.
    std::int64_t power = 0;
    bool significant = false;
    while (at < text.size() && IsDigit(text[at])) {
        if (significant || text[at] != '0') {
            significant = true;
            ++power;
        }
        ++at;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        // Zeros after the point lower the power only while no significant digit has been seen, so
        // "10.001" keeps 2. The loop after this one merely moves on to the exponent.
        while (at < text.size() && IsDigit(text[at]) && !significant) {
            if (text[at] != '0') {
                significant = true;
            } else {
                --power;
            }
            ++at;
        }
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
    }
    std::int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        // Stops a long exponent from overflowing: even ten times the cap plus 9 fits 64 bits.
        constexpr std::int64_t Cap = 1'000'000'000;
        while (at < text.size() && IsDigit(text[at])) {
            exponent = std::min<std::int64_t>(Cap, exponent * 10 + (text[at] - '0'));
            ++at;
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    // "1e-400" gives 1 - 400 = -399, too small; "1e400" gives 401, too large.
    return power + exponent <= 0;
}

// A decimal floating-point text: sign, digits with one optional point (at least one digit), optional exponent.
// Spelled-out infinities and NaN are refused, so no such value reaches the game from a text.
std::optional<double> ParseDecimal(std::string_view text) {
    text = AsciiBlank::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    size_t at = 0;
    // Counts the digits on both sides of the point together, so "5." and ".5" pass while a lone
    // "." is refused.
    int digits = 0;
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        int exponentDigits = 0;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
            ++exponentDigits;
        }
        // An exponent mark needs a digit behind it: "1e" and "1e+" are refused.
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    // Whatever is left over, such as a unit or a second point, refuses the whole text instead of
    // being cut off.
    if (at != text.size()) {
        return std::nullopt;
    }
    // The sign was taken off above because from_chars refuses a leading "+".
    double value = 0.0;
    auto [end, error] = DoubleParse::FromChars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // Too small for a double reads as zero, as any decimal parser gives it; too large is refused.
        if (!Underflows(text)) {
            return std::nullopt;
        }
        value = 0.0;
    } else if (error != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Exactly `count` digits at `at`, advancing it.
bool ReadDigits(std::string_view text, size_t& at, int count, int& value) {
    // On failure the index stays where it was, but the value may hold the digits read so far, so
    // callers must not use it then.
    if (at + static_cast<size_t>(count) > text.size()) {
        return false;
    }
    value = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[at + static_cast<size_t>(i)];
        if (!IsDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    at += static_cast<size_t>(count);
    return true;
}

// Steps over the character when it comes next and otherwise leaves the index alone. It therefore
// serves for required marks and for optional ones such as the colon before the seconds.
bool Expect(std::string_view text, size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

}  // namespace

std::int32_t Int(const JsonView& v, std::int32_t fallback) {
    // A number outside 32 bits wraps and does not give the fall-back: 4294967296 reads as 0.
    return Cut(v.Long(fallback));
}

std::optional<std::int32_t> IntOrNull(const JsonView& v) {
    std::optional<std::int64_t> value = v.LongOrNull();
    if (!value.has_value()) {
        return std::nullopt;
    }
    return Cut(*value);
}

double Num(const JsonView& v, double fallback) {
    // Works on the raw node to try its kinds in turn: double, integer, then text. An integer
    // beyond 2^53 may be rounded, and a text that ParseDecimal refuses gives the fall-back.
    const JsonValue* node = v.Raw();
    if (node == nullptr) {
        return fallback;
    }
    if (const double* number = node->AsDouble()) {
        return *number;
    }
    if (const std::int64_t* integer = node->AsInteger()) {
        return static_cast<double>(*integer);
    }
    if (const std::string* text = node->AsString()) {
        return ParseDecimal(*text).value_or(fallback);
    }
    return fallback;
}

// Reads a date, then an optional time and an optional zone. A date alone means midnight, and a
// text without a zone counts as UTC. With a time of 10:30:05.25 and the zone +02:00 the result is
// 08:30:05.250 UTC on the same day.
std::optional<UtcTime> ParseTime(std::string_view text) {
    text = AsciiBlank::Trim(text);
    size_t at = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, month) ||
        !Expect(text, at, '-') || !ReadDigits(text, at, 2, day)) {
        return std::nullopt;
    }
    std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))};
    // ReadDigits vouches only for digits. This refuses month 13 or 30 February, and must come
    // before the conversion to days, which needs a valid date.
    if (!date.ok()) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t millis = 0;
    if (at < text.size() && (text[at] == 'T' || text[at] == 't' || text[at] == ' ')) {
        ++at;
        if (!ReadDigits(text, at, 2, hour) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, minute)) {
            return std::nullopt;
        }
        // Seconds are optional, and a fraction is looked for only behind them.
        if (Expect(text, at, ':')) {
            if (!ReadDigits(text, at, 2, second)) {
                return std::nullopt;
            }
            if (Expect(text, at, '.')) {
                int places = 0;
                while (at < text.size() && IsDigit(text[at])) {
                    // Digits past the millisecond are read and dropped.
                    if (places < 3) {
                        millis = millis * 10 + (text[at] - '0');
                    }
                    ++places;
                    ++at;
                }
                if (places == 0) {
                    return std::nullopt;
                }
                // Scales a short fraction to milliseconds: ".5" was read as 5 in one place and
                // becomes 500.
                for (int p = places; p < 3; ++p) {
                    millis *= 10;
                }
            }
        }
        // A leap second written as 60 is refused too.
        if (hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
    }
    int offsetMinutes = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int offsetHours = 0;
        int offsetMins = 0;
        if (!ReadDigits(text, at, 2, offsetHours)) {
            return std::nullopt;
        }
        // The minutes follow with or without a colon.
        if (Expect(text, at, ':') || at < text.size()) {
            if (!ReadDigits(text, at, 2, offsetMins)) {
                return std::nullopt;
            }
        }
        if (offsetHours > 14 || offsetMins > 59) {
            return std::nullopt;
        }
        // The sign covers hours and minutes together: "-03:30" gives -210, not -150.
        offsetMinutes = sign * (offsetHours * 60 + offsetMins);
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    UtcTime local = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::sys_days(date)) +
                    std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second) +
                    std::chrono::milliseconds(millis);
    // Subtracted, because a zone ahead of UTC shows a later clock time for the same instant.
    return local - std::chrono::minutes(offsetMinutes);
}

std::optional<UtcTime> Time(const JsonView& v) {
    std::optional<std::string> text = v.Str(std::nullopt);
    if (!text.has_value() || text->empty()) {
        return std::nullopt;
    }
    return ParseTime(*text);
}

std::optional<std::string> Text(const JsonView& v) {
    // Has to come first, as the pointer from Raw is dereferenced below without a further test.
    if (v.IsNull()) {
        return std::nullopt;
    }
    return JsonText::Write(*v.Raw());
}

std::optional<std::vector<double>> Nums(const JsonView& v) {
    if (!v.IsArray()) {
        return std::nullopt;
    }
    std::vector<double> values;
    values.reserve(static_cast<size_t>(v.Count()));
    for (JsonView item : v.Items()) {
        // An unreadable element becomes 0 instead of being left out, so positions match the
        // array's. An empty array gives an empty vector, unlike a node that is no array.
        values.push_back(Num(item, 0.0));
    }
    return values;
}

std::optional<std::vector<std::int32_t>> Ints(const JsonView& v) {
    if (!v.IsArray()) {
        return std::nullopt;
    }
    std::vector<std::int32_t> values;
    values.reserve(static_cast<size_t>(v.Count()));
    for (JsonView item : v.Items()) {
        // Each element wraps to 32 bits as in Int, and none is dropped.
        values.push_back(Int(item, 0));
    }
    return values;
}

std::optional<std::vector<bool>> Bools(const JsonView& v) {
    if (!v.IsArray()) {
        return std::nullopt;
    }
    std::vector<bool> values;
    values.reserve(static_cast<size_t>(v.Count()));
    for (JsonView item : v.Items()) {
        // Falls back to false to keep the element's place.
        values.push_back(item.Bool(false));
    }
    return values;
}

CountMap Counts(const JsonView& v) {
    CountMap counts;
    const JsonValue* node = v.Raw();
    const JsonObject* object = node != nullptr ? node->AsObject() : nullptr;
    // Anything but an object gives an empty map, which callers cannot tell from an empty object.
    if (object == nullptr) {
        return counts;
    }
    for (const auto& [name, value] : *object) {
        // A view that does not own the node: it is read here, while v keeps the graph alive.
        JsonView member(std::shared_ptr<const JsonValue>(std::shared_ptr<const JsonValue>(), &value));
        // Should a name come twice, the later value replaces the earlier one.
        counts.insert_or_assign(name, Int(member, 0));
    }
    return counts;
}

std::optional<CellKey> Cell(const JsonView& v) {
    if (!v.IsArray() || v.Count() < 2) {
        return std::nullopt;
    }
    // The layer is optional: [3, 5] lies on layer 0 and [3, 5, 1] on layer 1. Elements after the
    // third are ignored.
    std::int32_t layer = v.Count() >= 3 ? Int(v[2], 0) : 0;
    return CellKey(Int(v[0], 0), Int(v[1], 0), layer);
}

CellKey CellOr(const JsonView& v, CellKey fallback) {
    // The fall-back replaces the whole cell, never a single coordinate.
    return Cell(v).value_or(fallback);
}

}  // namespace tarvik::WireJson
