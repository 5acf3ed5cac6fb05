/*
 * Reads the text forms of a GUID into 32 lower-case hexadecimal digits and writes them back plain
 * or hyphenated. Parse strips the wrapping, lets the remaining length decide between the two
 * forms, then copies digit by digit. Since letter case and punctuation are gone by then, two
 * values are equal exactly when their digits are.
 */
#include "client/services/online/version_guid.h"

#include "core/text/ascii_blank.h"

namespace tarvik {

namespace {

constexpr size_t DigitCount = 32;
// Where the 8-4-4-4-12 form has its hyphens.
constexpr std::array<size_t, 4> HyphenAt = {8, 13, 18, 23};
constexpr size_t HyphenatedLength = 36;

std::optional<char> LowerHex(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) {
        return c;
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<char>(c - 'A' + 'a');
    }
    return std::nullopt;
}

}  // namespace

std::optional<VersionGuid> VersionGuid::Parse(const std::optional<std::string>& text) {
    if (!text.has_value()) {
        return std::nullopt;
    }
    return Parse(std::string_view(*text));
}

std::optional<VersionGuid> VersionGuid::Parse(std::string_view text) {
    text = AsciiBlank::Trim(text);
    // The size test comes first because front() and back() need a non-empty text. Only one
    // matching pair is taken off; a mixed pair such as "{...)" stays and is refused further down.
    if (text.size() >= 2 &&
        ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')'))) {
        text = text.substr(1, text.size() - 2);
    }
    const bool hyphenated = text.size() == HyphenatedLength;
    if (!hyphenated && text.size() != DigitCount) {
        return std::nullopt;
    }
    VersionGuid guid;
    size_t written = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool hyphenHere =
            hyphenated && (i == HyphenAt[0] || i == HyphenAt[1] || i == HyphenAt[2] || i == HyphenAt[3]);
        if (hyphenHere) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const std::optional<char> digit = LowerHex(text[i]);
        if (!digit.has_value()) {
            return std::nullopt;
        }
        // Cannot run past the array: the plain form has 32 characters, and the other has 36 less
        // its 4 hyphens.
        guid._digits[written++] = *digit;
    }
    return guid;
}

std::string VersionGuid::Compact() const {
    return std::string(_digits.begin(), _digits.end());
}

std::string VersionGuid::Hyphenated() const {
    const std::string digits = Compact();
    // The offsets count digits without hyphens: groups of 8, 4, 4 and 4 start at 0, 8, 12 and 16,
    // and the last 12 digits start at 20.
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4) +
           "-" + digits.substr(20);
}

}  // namespace tarvik
