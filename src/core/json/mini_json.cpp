/*
 * A recursive-descent parser turns JSON text into a JsonValue tree in one forward pass, driven by
 * a single byte position that the read methods hand on to one another. ReadValue looks at one
 * character and picks the method for it, and arrays and objects call it back one level deeper. A
 * read method starts on the first character of its token and leaves the position just past the
 * last one. The first fault throws, so a caller gets either the whole tree or none of it.
 */
#include "core/json/mini_json.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>

#include "core/contracts/errors.h"
#include "core/text/ascii_case.h"
#include "core/text/double_parse.h"
#include "core/text/utf16.h"

namespace tarvik::MiniJson {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Wider than the JSON grammar on purpose of scanning: ReadNumber takes the longest run of these,
// so "1-2" is refused as one bad number and not read as 1 with something after it.
bool IsNumberChar(char c) {
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// The first characters of a string, a number, an array, an object and the words true, false and null.
bool StartsValue(char c) {
    return c == '"' || c == '-' || IsDigit(c) || c == '[' || c == '{' || c == 't' || c == 'f' || c == 'n';
}

// The white space that a \u escape accepts around its digits.
bool IsEscapeBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The decimal order of magnitude of a well-formed number token: positive when its value is 1 or more.
// Only tells an overflow from an underflow, so the exponent saturates.
int64_t Magnitude(std::string_view token) {
    // "1e400" has one digit before the point and gives 1 + 400 = 401, an overflow. "0.001e-400"
    // loses one for each of the two zeros after the point and gives -2 - 400 = -402, an underflow.
    size_t i = token[0] == '-' ? 1 : 0;
    int64_t magnitude = 0;
    bool significant = false;
    for (; i < token.size() && IsDigit(token[i]); ++i) {
        // Leading zeros carry no magnitude, so "007" counts one digit, not three.
        significant = significant || token[i] != '0';
        if (significant) {
            ++magnitude;
        }
    }
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && IsDigit(token[i]); ++i) {
            // Once a significant digit has been seen, further decimals do not change the order of
            // magnitude.
            if (significant) {
                continue;
            }
            if (token[i] != '0') {
                significant = true;
            } else {
                --magnitude;
            }
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        const bool negative = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) {
            ++i;
        }
        int64_t exponent = 0;
        for (; i < token.size() && IsDigit(token[i]); ++i) {
            // The cap is applied at every digit, so the next multiplication by ten still fits in
            // 64 bits however long the exponent is.
            exponent = std::min<int64_t>(exponent * 10 + (token[i] - '0'), int64_t{1} << 40);
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

// Reads one document and is then spent: the position and the value count only grow. It keeps a
// view of the text, which must outlive it.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    // Exactly one value may stand in the text, with blanks on either side. "1 2" fails at position
    // 2, where the second value begins.
    JsonValue ReadDocument() {
        SkipBlanks();
        JsonValue value = ReadValue(0);
        SkipBlanks();
        if (_pos < _text.size()) {
            Fail("Unexpected trailing characters", _pos);
        }
        return value;
    }

private:
    // Positions in messages count UTF-16 units from the start of the text.
    [[noreturn]] void Fail(std::string_view reason, size_t bytePos) const {
        // The offset is converted only when something fails, so ordinary reading works in bytes
        // alone. An accented letter that takes two bytes in UTF-8 moves the reported position by
        // one.
        FailAtUnit(reason, Utf16::Length(_text.substr(0, bytePos)));
    }
    // The position just after the UTF-16 unit that starts at bytePos.
    [[noreturn]] void FailAfter(std::string_view reason, size_t bytePos) const {
        FailAtUnit(reason, Utf16::Length(_text.substr(0, bytePos)) + 1);
    }
    [[noreturn]] static void FailAtUnit(std::string_view reason, size_t unit) {
        throw FormatError(fmt::format("{} at position {}", reason, unit));
    }

    [[nodiscard]] bool AtEnd() const { return _pos >= _text.size(); }

    // Besides the four JSON blanks, the three bytes of a UTF-8 byte order mark are skipped
    // wherever blanks may stand, not just at the start of the text.
    void SkipBlanks() {
        while (_pos < _text.size()) {
            const char c = _text[_pos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++_pos;
            } else if (_text.compare(_pos, 3, "\xEF\xBB\xBF") == 0) {
                _pos += 3;
            } else {
                return;
            }
        }
    }

    // Every value and every member name counts against MaxValues, so that no text costs more to hold than that.
    void CountValue() {
        // The value numbered MaxValues still passes and the next one throws. The position has not
        // moved yet, so the message points at the start of that value or name.
        if (++_values > MaxValues) {
            throw DocumentTooLargeError(
                fmt::format("Too many values at position {}", Utf16::Length(_text.substr(0, _pos))));
        }
    }

    JsonValue ReadValue(int depth) {
        // The recursion through ReadArray and ReadObject is as deep as the text is nested, so this
        // check also bounds the call stack. It comes before the character is looked at: at depth
        // 65 even a plain number is refused.
        if (depth > MaxDepth) {
            Fail("Nesting too deep", _pos);
        }
        if (AtEnd()) {
            Fail("Unexpected end of input", _pos);
        }
        const char c = _text[_pos];
        // Where no value starts there is none to count: that text fails as what it is.
        if (StartsValue(c)) {
            CountValue();
        }
        switch (c) {
            case '"':
                return JsonValue(ReadString());
            case '[':
                return ReadArray(depth);
            case '{':
                return ReadObject(depth);
            case 't':
                ReadWord("true");
                return JsonValue(true);
            case 'f':
                ReadWord("false");
                return JsonValue(false);
            case 'n':
                ReadWord("null");
                return JsonValue();
            default:
                break;
        }
        if (c == '-' || IsDigit(c)) {
            return ReadNumber();
        }
        // The whole character is decoded so that the message quotes all its bytes and not just the
        // first one of a longer sequence.
        const Utf16::Decoded d = Utf16::DecodeAt(_text, _pos);
        Fail(fmt::format("Unexpected character '{}'", Utf16::ToWellFormed(_text.substr(_pos, d.Bytes))), _pos);
    }

    void ReadWord(std::string_view word) {
        // compare shortens the range at the end of the text, so a cut-off "tru" is a mismatch and
        // not an out-of-range access. What follows the word is left to the caller: "truex" fails
        // there on the "x".
        if (_text.compare(_pos, word.size(), word) != 0) {
            Fail(fmt::format("Expected {}", word), _pos);
        }
        _pos += word.size();
    }

    JsonValue ReadObject(int depth) {
        ++_pos;
        SkipBlanks();
        JsonObject object;
        // The closing brace is accepted here only, before any member. After a comma the loop
        // insists on a name, so {"a":1,} fails with "Expected property name".
        if (!AtEnd() && _text[_pos] == '}') {
            ++_pos;
            return JsonValue(std::move(object));
        }
        while (true) {
            SkipBlanks();
            if (AtEnd() || _text[_pos] != '"') {
                Fail("Expected property name", _pos);
            }
            // The name is counted here and its value in ReadValue, so each member costs two.
            CountValue();
            std::string key = ReadString();
            SkipBlanks();
            if (AtEnd() || _text[_pos] != ':') {
                Fail("Expected ':'", _pos);
            }
            ++_pos;
            SkipBlanks();
            JsonValue value = ReadValue(depth + 1);
            object.Set(std::move(key), std::move(value));
            SkipBlanks();
            if (AtEnd()) {
                Fail("Unterminated object", _pos);
            }
            const char next = _text[_pos];
            if (next == ',') {
                ++_pos;
                continue;
            }
            if (next == '}') {
                ++_pos;
                return JsonValue(std::move(object));
            }
            FailAfter("Expected ',' or '}'", _pos);
        }
    }

    JsonValue ReadArray(int depth) {
        ++_pos;
        SkipBlanks();
        JsonArray array;
        if (!AtEnd() && _text[_pos] == ']') {
            ++_pos;
            return JsonValue(std::move(array));
        }
        while (true) {
            SkipBlanks();
            // No check for the closing bracket stands before this call, so "[1,]" fails in
            // ReadValue with an unexpected "]".
            array.push_back(ReadValue(depth + 1));
            SkipBlanks();
            if (AtEnd()) {
                Fail("Unterminated array", _pos);
            }
            const char next = _text[_pos];
            if (next == ',') {
                ++_pos;
                continue;
            }
            if (next == ']') {
                ++_pos;
                return JsonValue(std::move(array));
            }
            // For "[1 2]" the offending "2" is at position 3 and the message says 4, as FailAfter
            // points behind it.
            FailAfter("Expected ',' or ']'", _pos);
        }
    }

    // Copies the stretches between escapes in one piece and lets ReadEscape append the rest.
    // Looking at single bytes is enough, since neither the quote nor the backslash occurs inside a
    // multi-byte UTF-8 character. Raw control characters are copied as they stand.
    std::string ReadString() {
        ++_pos;
        std::string out;
        while (true) {
            const size_t start = _pos;
            while (_pos < _text.size() && _text[_pos] != '"' && _text[_pos] != '\\') {
                ++_pos;
            }
            out.append(_text.substr(start, _pos - start));
            if (AtEnd()) {
                Fail("Unterminated string", _pos);
            }
            if (_text[_pos] == '"') {
                ++_pos;
                return out;
            }
            ReadEscape(out);
        }
    }

    void ReadEscape(std::string& out) {
        const size_t backslash = _pos;
        if (backslash + 1 >= _text.size()) {
            FailAfter("Bad escape", backslash);
        }
        const char c = _text[backslash + 1];
        // Both characters of the escape are passed before the switch, because ReadUnicodeEscape
        // takes its digits from the current position.
        _pos = backslash + 2;
        switch (c) {
            case '"':
                out.push_back('"');
                return;
            case '/':
                out.push_back('/');
                return;
            case '\\':
                out.push_back('\\');
                return;
            case 'b':
                out.push_back('\b');
                return;
            case 'f':
                out.push_back('\f');
                return;
            case 'n':
                out.push_back('\n');
                return;
            case 'r':
                out.push_back('\r');
                return;
            case 't':
                out.push_back('\t');
                return;
            case 'u':
                Utf16::AppendCodePoint(out, ReadUnicodeEscape());
                return;
            default:
                FailAfter("Bad escape", backslash + 1);
        }
    }

    // Four characters naming one UTF-16 unit in hexadecimal, blanks allowed around the digits.
    char16_t ReadUnicodeEscape() {
        const size_t digits = _pos;
        // ReadEscape has made sure that the position is at most the size of the text, so this
        // subtraction cannot wrap around.
        if (_text.size() - digits < 4) {
            Fail("Bad unicode escape", digits);
        }
        std::string_view four = _text.substr(digits, 4);
        // With the blanks trimmed, " 41 " leaves "41", which gives 4 * 16 + 1 = 65, the letter A.
        while (!four.empty() && IsEscapeBlank(four.front())) {
            four.remove_prefix(1);
        }
        while (!four.empty() && IsEscapeBlank(four.back())) {
            four.remove_suffix(1);
        }
        if (four.empty()) {
            Fail("Bad unicode escape", digits);
        }
        unsigned value = 0;
        for (const char c : four) {
            const int digit = AsciiCase::HexValue(c);
            if (digit < 0) {
                Fail("Bad unicode escape", digits);
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        // All four characters are consumed, trimmed blanks included. At most four hexadecimal
        // digits were read, so the value fits one UTF-16 unit.
        _pos = digits + 4;
        return static_cast<char16_t>(value);
    }

    // A token of digits with at most a leading minus becomes an integer when it fits 64 bits; all
    // others become doubles. So "12" and "12.0" give values of different kinds, and "007" reads as
    // 7.
    JsonValue ReadNumber() {
        const size_t start = _pos;
        if (_text[_pos] == '-') {
            ++_pos;
        }
        while (_pos < _text.size() && IsNumberChar(_text[_pos])) {
            ++_pos;
        }
        const std::string_view token = _text.substr(start, _pos - start);
        const char* first = token.data();
        const char* last = token.data() + token.size();
        if (token.find_first_of("+.eE", 0) == std::string_view::npos && token.find('-', 1) == std::string_view::npos) {
            int64_t integer = 0;
            const auto [end, error] = std::from_chars(first, last, integer);
            // An integer too large for 64 bits, such as 9223372036854775808, is no error: it falls
            // through and is read as a double.
            if (error == std::errc() && end == last) {
                return JsonValue(integer);
            }
        }
        double value = 0;
        const auto [end, error] = DoubleParse::FromChars(first, last, value);
        // A range error is let through here because it still means a well-formed number; the next
        // step tells too large from too small. The position in the message is the end of the
        // token.
        if (end != last || (error != std::errc() && error != std::errc::result_out_of_range)) {
            Fail(fmt::format("Bad number '{}'", token), _pos);
        }
        if (error == std::errc::result_out_of_range) {
            // Only an overflow is refused; a value too small for a double reads as zero.
            if (Magnitude(token) > 0) {
                Fail(fmt::format("Bad number '{}'", token), _pos);
            }
            value = 0;
        }
        if (value == 0) {
            value = 0;  // -0.0 reads as +0.0
        }
        return JsonValue(value);
    }

    std::string_view _text;
    size_t _pos = 0;
    // Shared by all nesting levels, so the limit holds for the document as a whole and not for one
    // array or object.
    int64_t _values = 0;
};

}  // namespace

// An empty text gets as far as ReadValue and fails with "Unexpected end of input at position 0".
JsonValue Parse(std::string_view text) {
    return Reader(text).ReadDocument();
}

JsonValue Parse(const std::optional<std::string_view>& text) {
    if (!text.has_value()) {
        throw FormatError("JSON text is null");
    }
    return Parse(*text);
}

}  // namespace tarvik::MiniJson
