/*
 * Compares texts byte by byte after folding a to z to upper case; the prefix test cuts the text to
 * the prefix's length and reuses the equality test.
 */
#include "client/services/online/wire/ordinal_text.h"

namespace tarvik::OrdinalText {

namespace {

char Fold(char c) {
    // Bytes from 0x80 up stay unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace tarvik::OrdinalText
