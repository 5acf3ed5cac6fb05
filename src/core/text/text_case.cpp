#include "core/text/text_case.h"

#include <utf8proc.h>

#include "core/text/utf16.h"

namespace tarvik::TextCase {

std::string LowerInvariant(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : static_cast<char>(byte));
            ++pos;
            continue;
        }
        const Utf16::Decoded d = Utf16::DecodeAt(utf8, pos);
        const bool invalid = d.Bytes == 1 || Utf16::IsSurrogate(d.CodePoint) || d.Bytes == 6;
        if (invalid) {
            out.append(utf8.substr(pos, d.Bytes));
        } else {
            Utf16::AppendCodePoint(out,
                                   static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(d.CodePoint))));
        }
        pos += d.Bytes;
    }
    return out;
}

}  // namespace tarvik::TextCase
