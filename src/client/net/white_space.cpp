/*
 * Trims Unicode white space from UTF-8 text by decoding one character at a time, going forward
 * only. DecodeAt gives Trim a code and its length in bytes, and Is decides whether that code
 * counts as white space.
 */
#include "client/net/white_space.h"

#include <cstdint>
#include <optional>

namespace tarvik::WhiteSpace {

namespace {

struct Decoded {
    char32_t Code;
    size_t Length;
};

// The character at `at`, or none for a malformed sequence (which is never trimmed).
std::optional<Decoded> DecodeAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    // The caller must keep `at` below text.size().
    const uint8_t lead = byte(at);
    size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        return Decoded{lead, 1};
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // Checked before the following bytes are read, so a sequence cut off by the end of the text is
    // malformed.
    if (at + length > text.size()) {
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each following byte adds six bits: C2 A0 starts with 0x02 and becomes (0x02 << 6) | 0x20
        // = 0xA0, the no-break space.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return Decoded{code, length};
}

}  // namespace

bool Is(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680) {
        return true;
    }
    return (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string Trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        const std::optional<Decoded> d = DecodeAt(text, begin);
        if (!d.has_value() || !Is(d->Code)) {
            break;
        }
        begin += d->Length;
    }
    // Walk forward from the start of the kept text, remembering where the last run of white space began.
    size_t end = begin;
    size_t at = begin;
    while (at < text.size()) {
        const std::optional<Decoded> d = DecodeAt(text, at);
        // A malformed byte counts as one byte of kept text, so the walk always advances.
        const size_t length = d.has_value() ? d->Length : 1;
        at += length;
        if (!d.has_value() || !Is(d->Code)) {
            end = at;
        }
    }
    // For " a b " begin is 1 and end stops at 4, giving "a b"; for white space alone both are the
    // text's size.
    return std::string(text.substr(begin, end - begin));
}

}  // namespace tarvik::WhiteSpace
