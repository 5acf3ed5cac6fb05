/*
 * Writes and reads URL queries. Building escapes names and values separately before joining them,
 * and parsing splits on the separators before it decodes, so a separator inside a value survives
 * both ways. Decoding doesn't fail on bad escapes: one that can't be read as UTF-8 is passed
 * through as written.
 */
#include "client/net/auth/query_string.h"

#include "core/text/ascii_case.h"
#include "core/text/utf16.h"

namespace tarvik::QueryString {
namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

/// Whether a percent escape ("%" and two hexadecimal digits) starts at i.
bool IsEscape(std::string_view text, std::size_t i) {
    // The length is tested first, so a text that ends in "%" or "%4" is refused before the digits
    // are read.
    return i + 2 < text.size() && text[i] == '%' && AsciiCase::HexValue(text[i + 1]) >= 0 &&
           AsciiCase::HexValue(text[i + 2]) >= 0;
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr std::string_view Digits = "0123456789ABCDEF";
    for (char c : text) {
        // Unsigned, because a plain char may be negative and the shift below would then index
        // outside the digits; byte 0xC3 becomes "%C3".
        auto byte = static_cast<unsigned char>(c);
        if (Unreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += Digits[byte >> 4];
            out += Digits[byte & 15];
        }
    }
}

}  // namespace

std::string Build(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!value) {
            continue;
        }
        if (!out.empty()) {
            out += '&';
        }
        AppendEscaped(out, name);
        out += '=';
        AppendEscaped(out, *value);
    }
    return out;
}

Map Parse(std::string_view url) {
    Map map;
    if (url.empty()) {
        return map;
    }
    std::string_view query = url;
    if (std::size_t question = query.find('?'); question != std::string_view::npos) {
        query = query.substr(question + 1);
    }
    if (std::size_t hash = query.find('#'); hash != std::string_view::npos) {
        query = query.substr(0, hash);
    }
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) {
            continue;
        }
        // Only the first "=" divides, and decoding comes after the split: "a=b%26c=d" gives the
        // name "a" and the value "b&c=d".
        std::size_t equals = piece.find('=');
        std::string name = Decode(piece.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : Decode(piece.substr(equals + 1));
        map.emplace(std::move(name), std::move(value));  // the first occurrence stays
    }
    return map;
}

std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (!IsEscape(text, i)) {
            out += text[i] == '+' ? ' ' : text[i];
            ++i;
            continue;
        }
        // A run of escapes is read as UTF-8: the escapes of a well-formed character become it, every other
        // escape stays as written, so no escape turns into broken UTF-8.
        std::string bytes;
        std::size_t start = i;
        // Consecutive escapes are gathered first because one character may span several:
        // "%E2%82%AC" is three bytes but one character.
        for (; IsEscape(text, i); i += 3) {
            bytes += static_cast<char>(AsciiCase::HexValue(text[i + 1]) * 16 + AsciiCase::HexValue(text[i + 2]));
        }
        for (std::size_t pos = 0; pos < bytes.size();) {
            Utf16::Decoded decoded = Utf16::DecodeAt(bytes, pos);
            // Invalid bytes decode as U+FFFD in one byte; lone surrogates and surrogate pairs in their
            // three-byte forms are not UTF-8 either.
            bool wellFormed = !Utf16::IsSurrogate(decoded.CodePoint) && decoded.Bytes <= 4 &&
                              (decoded.CodePoint != 0xFFFD || decoded.Bytes == 3);
            if (wellFormed) {
                out.append(bytes, pos, decoded.Bytes);
                pos += decoded.Bytes;
            } else {
                // Each byte came from three characters of the text, hence pos * 3. "%C3%28" gives
                // "%C3(": the lone 0xC3 keeps its escape and reading goes on with the next byte.
                out.append(text.substr(start + pos * 3, 3));
                ++pos;
            }
        }
    }
    return out;
}

std::optional<std::string> Find(const Map& query, std::string_view name) {
    // The map's transparent comparison takes the view directly, without building a string for the
    // lookup.
    auto it = query.find(name);
    if (it == query.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace tarvik::QueryString
