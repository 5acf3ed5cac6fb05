/*
 * Builds JSON text by appending to one string, with no whitespace between tokens. Each value, name
 * and opening bracket first calls Separate, which decides on a comma from two pieces of state: a
 * stack with one flag per open container, and a mark that a name was just written. Begin and End
 * calls must therefore pair up, and in an object each value must follow its Name, since the
 * nesting is not checked. Doubles take a longer path that picks the number of digits before
 * choosing plain or exponent notation.
 */
#include "core/json/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/text/double_parse.h"

namespace tarvik {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// The significant digits (trailing zeros dropped) and the exponent x of d.ddd x 10^x of a finite, positive
// value written with the given number of significant digits.
struct Digits {
    std::string Text;
    int Exponent = 0;
};

// With precision 15, 1500 is written as 1.50000000000000e+03 and comes back as Text "15" and
// Exponent 3.
Digits ScientificDigits(double value, int precision) {
    char buffer[64];
    // to_chars counts the digits after the point, hence one less than the significant digits.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    Digits digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            digits.Text.push_back(text[i]);
        }
    }
    while (digits.Text.size() > 1 && digits.Text.back() == '0') {
        digits.Text.pop_back();
    }
    // from_chars does not accept a leading plus, so it is skipped; a minus is left for it to read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), digits.Exponent);
    return digits;
}

bool ReadsBackAs(double value, int precision) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    double back = 0;
    (void)DoubleParse::FromChars(buffer, result.ptr, back);
    return back == value;
}

}  // namespace

void JsonWriter::Separate() {
    // The comma, if needed, was placed before the name, so the value after the colon gets none.
    if (_afterName) {
        _afterName = false;
        return;
    }
    if (_needsComma.empty()) {
        return;
    }
    // The flag is false only until the container's first item, which sets it and writes no comma.
    if (_needsComma.back()) {
        _text.push_back(',');
    } else {
        _needsComma.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    _text.push_back('{');
    _needsComma.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // Popping an empty vector is undefined, so an End without a Begin only writes its bracket. The
    // enclosing container's flag was already set when this one began.
    if (!_needsComma.empty()) {
        _needsComma.pop_back();
    }
    _text.push_back('}');
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    _text.push_back('[');
    _needsComma.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    if (!_needsComma.empty()) {
        _needsComma.pop_back();
    }
    _text.push_back(']');
    return *this;
}

void JsonWriter::AppendEscaped(std::string_view text) {
    _text.push_back('"');
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because UTF-8 bytes from 128 up would be negative in a signed char and be
        // taken for control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c != '"' && c != '\\') {
            continue;
        }
        // Copies the run of plain characters before this one in one go; start then moves past the
        // character being escaped.
        _text.append(text.substr(start, i - start));
        start = i + 1;
        switch (c) {
            case '\t':
                _text.append("\\t");
                break;
            case '\n':
                _text.append("\\n");
                break;
            case '\r':
                _text.append("\\r");
                break;
            case '"':
                _text.append("\\\"");
                break;
            case '\\':
                _text.append("\\\\");
                break;
            default:
                _text.append("\\u00");
                _text.push_back(HexDigits[c >> 4]);
                _text.push_back(HexDigits[c & 15]);
                break;
        }
    }
    _text.append(text.substr(start));
    _text.push_back('"');
}

JsonWriter& JsonWriter::Name(std::string_view name) {
    Separate();
    AppendEscaped(name);
    _text.push_back(':');
    _afterName = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view value) {
    Separate();
    AppendEscaped(value);
    return *this;
}

JsonWriter& JsonWriter::Value(const std::optional<std::string>& value) {
    if (!value.has_value()) {
        return Null();
    }
    return Value(std::string_view(*value));
}

JsonWriter& JsonWriter::Value(int64_t value) {
    Separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    _text.append(buffer, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::Value(double value) {
    // Tested before Separate, because Null calls it too and a second call would add a stray comma.
    if (!std::isfinite(value)) {
        return Null();
    }
    Separate();
    _text.append(FormatDouble(value));
    return *this;
}

JsonWriter& JsonWriter::Value(bool value) {
    Separate();
    _text.append(value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    _text.append("null");
    return *this;
}

JsonWriter& JsonWriter::Cell(const CellKey& key) {
    BeginArray();
    Value(key.Q);
    Value(key.R);
    Value(key.Layer);
    return EndArray();
}

JsonWriter& JsonWriter::Cell(const std::optional<CellKey>& key) {
    if (!key.has_value()) {
        return Null();
    }
    return Cell(*key);
}

std::string JsonWriter::FormatDouble(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    if (value == 0) {
        return "0";  // -0.0 as well
    }
    std::string out;
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    // 15 digits keep 0.1 short; a value they do not restore, such as 0.1 + 0.2, gets 17, enough to
    // identify any double: 0.30000000000000004.
    const int precision = ReadsBackAs(value, 15) ? 15 : 17;
    const Digits digits = ScientificDigits(value, precision);
    const std::string& d = digits.Text;
    // e places the point before the first digit: value = 0.d1d2... x 10^e.
    const int e = digits.Exponent + 1;
    // At 15 digits, 1e14 has e = 15 and is written out in full, while 1e15 becomes 1E+15. At the
    // small end 0.0001 has e = -3 and stays plain, while 0.00001 becomes 1E-05.
    if (e > precision || e < -3) {
        out.push_back(d[0]);
        if (d.size() > 1) {
            out.push_back('.');
            out.append(d, 1);
        }
        const int exponent = digits.Exponent;
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            out.push_back('0');
        }
        out.append(std::to_string(magnitude));
        return out;
    }
    // 0.05 has digits "5" and e = -1, so one zero goes between the point and the digits.
    if (e <= 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-e), '0');
        out.append(d);
    } else if (static_cast<size_t>(e) >= d.size()) {
        // The point would fall at or after the last digit, so zeros fill up to it: "15" with e = 4
        // gives 1500.
        out.append(d);
        out.append(static_cast<size_t>(e) - d.size(), '0');
    } else {
        // The point falls inside the digits: "125" with e = 2 gives 12.5.
        out.append(d, 0, static_cast<size_t>(e));
        out.push_back('.');
        out.append(d, static_cast<size_t>(e));
    }
    return out;
}

}  // namespace tarvik
