#include "core/text/text_case.h"

#include <utf8proc.h>

#include "core/text/utf16.h"

namespace tarvik::TextCase {

namespace {

char32_t ToLower(char32_t c) {
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

char32_t ToUpper(char32_t c) {
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

// Invalid bytes and lone surrogates are no text to map: they are kept as they are.
bool IsKept(const Utf16::Decoded& d) {
    return (d.Bytes == 1 && d.CodePoint >= 0x80) || Utf16::IsSurrogate(d.CodePoint) || d.Bytes == 6;
}

std::string MapCase(std::string_view utf8, char32_t (*map)(char32_t)) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(map(byte)));
            ++pos;
            continue;
        }
        const Utf16::Decoded d = Utf16::DecodeAt(utf8, pos);
        if (IsKept(d)) {
            out.append(utf8.substr(pos, d.Bytes));
        } else {
            Utf16::AppendCodePoint(out, map(d.CodePoint));
        }
        pos += d.Bytes;
    }
    return out;
}

}  // namespace

std::string LowerInvariant(std::string_view utf8) {
    return MapCase(utf8, ToLower);
}

std::string UpperInvariant(std::string_view utf8) {
    return MapCase(utf8, ToUpper);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Character by character, so that comparing ids each frame allocates nothing.
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[j]);
        if (x < 0x80 && y < 0x80) {
            if (ToUpper(x) != ToUpper(y)) {
                return false;
            }
            ++i;
            ++j;
            continue;
        }
        const Utf16::Decoded da = Utf16::DecodeAt(a, i);
        const Utf16::Decoded db = Utf16::DecodeAt(b, j);
        const bool keptA = IsKept(da);
        const bool keptB = IsKept(db);
        if (keptA || keptB) {
            if (keptA != keptB || a.substr(i, da.Bytes) != b.substr(j, db.Bytes)) {
                return false;
            }
        } else if (ToUpper(da.CodePoint) != ToUpper(db.CodePoint)) {
            return false;
        }
        i += da.Bytes;
        j += db.Bytes;
    }
    return i == a.size() && j == b.size();
}

}  // namespace tarvik::TextCase
