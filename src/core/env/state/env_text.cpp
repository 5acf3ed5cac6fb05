/*
 * Turns environment text into numbers and pieces, and writes numbers back as decimals. The parsers
 * strip one optional sign themselves, let std::from_chars read an unsigned magnitude, and then
 * insist that the whole text was used up. Any other input ends in a FormatError that quotes the
 * start of the text. No state is kept, and split pieces are views into the caller's text, so that
 * text must outlive them.
 */
#include "core/env/state/env_text.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "core/contracts/errors.h"

namespace tarvik {
namespace {

/// Bad numbers are quoted in errors, cut so that a huge token does not make a huge message.
constexpr size_t MaxQuoted = 40;

[[noreturn]] void Fail(std::string_view what, std::string_view text) {
    std::string quoted(text.substr(0, MaxQuoted));
    if (text.size() > MaxQuoted) {
        quoted += "...";
    }
    throw FormatError("Invalid environment " + std::string(what) + " '" + quoted + "'");
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int64_t EnvText::ParseLong(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Only one sign was removed, so "+-5" stops here, as do an empty text and a lone sign.
    if (digits.empty() || !IsDigit(digits.front())) {
        Fail("number", text);
    }
    // Read the magnitude unsigned so that the most negative value is accepted.
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // An error here means a magnitude beyond 64 bits; the end check rejects a tail such as the "a"
    // in "12a".
    if (error != std::errc() || end != digits.data() + digits.size()) {
        Fail("number", text);
    }
    constexpr uint64_t MaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        if (magnitude > MaxPositive + 1) {
            Fail("number", text);
        }
        // Unsigned subtraction wraps instead of overflowing, so a magnitude of 2^63 becomes the
        // smallest int64_t, whose positive counterpart does not fit the signed type.
        return static_cast<int64_t>(0 - magnitude);
    }
    if (magnitude > MaxPositive) {
        Fail("number", text);
    }
    return static_cast<int64_t>(magnitude);
}

int32_t EnvText::ParseInt(std::string_view text) {
    const int64_t value = ParseLong(text);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        Fail("number", text);
    }
    return static_cast<int32_t>(value);
}

uint64_t EnvText::ParseULong(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    if (digits.empty() || !IsDigit(digits.front())) {
        Fail("number", text);
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        Fail("number", text);
    }
    return value;
}

std::vector<std::string_view> EnvText::Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        // Neighbouring separators and one at either end give empty pieces: "a,,b" split at a comma
        // is "a", "" and "b".
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void EnvText::Append(std::string& out, int64_t value) {
    // The longest 64-bit decimal, sign included, has 20 characters, so to_chars cannot run out of
    // room. It writes no terminator, hence the append up to result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void EnvText::AppendUnsigned(std::string& out, uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace tarvik
