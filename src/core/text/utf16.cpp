#include "core/text/utf16.h"

#include <algorithm>
#include <cstring>

namespace tarvik::Utf16 {
namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr Decoded Invalid{Replacement, 1, 1};

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// One UTF-8 sequence on its own; surrogates in their three-byte form are accepted.
Decoded DecodeSingle(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        return {b0, 1, 1};
    }
    const size_t left = text.size() - pos;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !IsContinuation(byte(pos + 1))) {
            return Invalid;
        }
        return {static_cast<char32_t>((b0 & 0x1F) << 6 | (byte(pos + 1) & 0x3F)), 2, 1};
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3) {
            return Invalid;
        }
        const uint8_t b1 = byte(pos + 1);
        const uint8_t low = b0 == 0xE0 ? 0xA0 : 0x80;
        if (b1 < low || b1 > 0xBF || !IsContinuation(byte(pos + 2))) {
            return Invalid;
        }
        return {static_cast<char32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (byte(pos + 2) & 0x3F)), 3, 1};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4) {
            return Invalid;
        }
        const uint8_t b1 = byte(pos + 1);
        const uint8_t low = b0 == 0xF0 ? 0x90 : 0x80;
        const uint8_t high = b0 == 0xF4 ? 0x8F : 0xBF;
        if (b1 < low || b1 > high || !IsContinuation(byte(pos + 2)) || !IsContinuation(byte(pos + 3))) {
            return Invalid;
        }
        return {static_cast<char32_t>((b0 & 0x07) << 18 | (b1 & 0x3F) << 12 | (byte(pos + 2) & 0x3F) << 6 |
                                      (byte(pos + 3) & 0x3F)),
                4, 2};
    }
    return Invalid;
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsInvalid(const Decoded& d) {
    return d.Bytes == 1 && d.CodePoint == Replacement;
}

void AppendEncoded(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        AppendEncoded(out, Replacement);
    }
}

// Appends the UTF-16 units of one decoded character.
int UnitsOf(const Decoded& d, char16_t units[2]) {
    if (d.CodePoint >= 0x10000) {
        const char32_t v = d.CodePoint - 0x10000;
        units[0] = static_cast<char16_t>(0xD800 + (v >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        return 2;
    }
    units[0] = static_cast<char16_t>(d.CodePoint);
    return 1;
}

// Walks the UTF-16 units of a text from a character boundary.
class UnitReader {
public:
    UnitReader(std::string_view text, size_t pos) : _text(text), _pos(pos) {}
    bool Next(char16_t& unit) {
        if (_index < _count) {
            unit = _units[_index++];
            return true;
        }
        if (_pos >= _text.size()) {
            return false;
        }
        const Decoded d = DecodeAt(_text, _pos);
        _pos += d.Bytes;
        _count = UnitsOf(d, _units);
        _index = 1;
        unit = _units[0];
        return true;
    }

private:
    std::string_view _text;
    size_t _pos;
    char16_t _units[2] = {};
    int _count = 0;
    int _index = 0;
};

}  // namespace

Decoded DecodeAt(std::string_view utf8, size_t pos) {
    Decoded d = DecodeSingle(utf8, pos);
    if (d.Bytes == 3 && IsHighSurrogate(d.CodePoint) && pos + 3 < utf8.size()) {
        const Decoded next = DecodeSingle(utf8, pos + 3);
        if (next.Bytes == 3 && IsLowSurrogate(next.CodePoint)) {
            const char32_t joined = 0x10000 + ((d.CodePoint - 0xD800) << 10) + (next.CodePoint - 0xDC00);
            return {joined, 6, 2};
        }
    }
    return d;
}

size_t Length(std::string_view utf8) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<uint8_t>(utf8[pos]) < 0x80) {
            ++units;
            ++pos;
            continue;
        }
        const Decoded d = DecodeAt(utf8, pos);
        units += d.Units;
        pos += d.Bytes;
    }
    return units;
}

std::string_view Cut(std::string_view utf8, size_t maxUnits) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const Decoded d = DecodeAt(utf8, pos);
        if (units + d.Units > maxUnits) {
            break;
        }
        units += d.Units;
        pos += d.Bytes;
    }
    return utf8.substr(0, pos);
}

size_t CodePoints(std::string_view utf8) {
    size_t count = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        pos += DecodeAt(utf8, pos).Bytes;
        ++count;
    }
    return count;
}

int CompareOrdinal(std::string_view a, std::string_view b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end() && ib == b.end()) {
        return 0;
    }
    // Restart at the last ASCII byte before the difference: it is a character boundary in both texts.
    size_t start = static_cast<size_t>(ia - a.begin());
    while (start > 0 && static_cast<uint8_t>(a[start - 1]) >= 0x80) {
        --start;
    }
    UnitReader ra(a, start);
    UnitReader rb(b, start);
    while (true) {
        char16_t ua = 0;
        char16_t ub = 0;
        const bool hasA = ra.Next(ua);
        const bool hasB = rb.Next(ub);
        if (!hasA || !hasB) {
            return hasA == hasB ? 0 : (hasA ? 1 : -1);
        }
        if (ua != ub) {
            return ua < ub ? -1 : 1;
        }
    }
}

bool IsWellFormed(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        // Plain ASCII, most of any text hashed or sent, is passed over eight bytes at a time.
        if (utf8.size() - pos >= sizeof(uint64_t)) {
            uint64_t eight = 0;
            std::memcpy(&eight, utf8.data() + pos, sizeof eight);
            if ((eight & 0x8080808080808080ULL) == 0) {
                pos += sizeof eight;
                continue;
            }
        }
        if (static_cast<uint8_t>(utf8[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Decoded d = DecodeAt(utf8, pos);
        if (IsInvalid(d) || IsSurrogate(d.CodePoint) || d.Bytes == 6) {
            return false;
        }
        pos += d.Bytes;
    }
    return true;
}

std::string ToWellFormed(std::string_view utf8) {
    if (IsWellFormed(utf8)) {
        return std::string(utf8);
    }
    std::string out;
    out.reserve(utf8.size() + 8);
    size_t pos = 0;
    while (pos < utf8.size()) {
        const Decoded d = DecodeAt(utf8, pos);
        if (IsInvalid(d) || IsSurrogate(d.CodePoint)) {
            AppendEncoded(out, Replacement);
        } else if (d.Bytes == 6) {
            AppendEncoded(out, d.CodePoint);
        } else {
            out.append(utf8.substr(pos, d.Bytes));
        }
        pos += d.Bytes;
    }
    return out;
}

void AppendCodePoint(std::string& out, char32_t codePoint) {
    if (IsLowSurrogate(codePoint) && out.size() >= 3) {
        const size_t at = out.size() - 3;
        const Decoded last = DecodeSingle(out, at);
        if (last.Bytes == 3 && IsHighSurrogate(last.CodePoint)) {
            out.resize(at);
            AppendEncoded(out, 0x10000 + ((last.CodePoint - 0xD800) << 10) + (codePoint - 0xDC00));
            return;
        }
    }
    AppendEncoded(out, codePoint);
}

}  // namespace tarvik::Utf16
