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
        const bool invalid = d.Bytes == 1 || Utf16::IsSurrogate(d.CodePoint) || d.Bytes == 6;
        if (invalid) {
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
    return a == b || UpperInvariant(a) == UpperInvariant(b);
}

}  // namespace tarvik::TextCase
