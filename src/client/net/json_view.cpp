/*
 * Answers typed questions about a node of parsed JSON, with absence in place of failure. Parse and
 * ParseAnswer build the graph, the lookups step from view to view, and the readers turn the node
 * reached into text, a number or a flag. Views share ownership of the graph, and a failed step
 * gives the empty view, so lookups chain without checks: on {"a":1}, ["x"]["y"].Long(5) is 5.
 */
#include "client/net/json_view.h"

#include <charconv>
#include <cmath>

#include "client/net/json_text.h"
#include "core/contracts/errors.h"
#include "core/json/json_writer.h"
#include "core/json/mini_json.h"
#include "core/text/ascii_blank.h"

namespace tarvik {

namespace {

// Takes off blanks and one optional sign, then reads the rest as an unsigned number that must fill
// the whole text.
std::optional<int64_t> ParseWholeDecimal(std::string_view text) {
    text = AsciiBlank::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit must follow the sign, which refuses "", "-" and "+-5".
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    // Parsed as a magnitude so that the lowest value, whose magnitude has no positive counterpart, still reads.
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The end test refuses "12x" and "1.5"; the error test refuses digits beyond the unsigned
    // 64-bit range.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    constexpr uint64_t MaxPositive = static_cast<uint64_t>(INT64_MAX);
    if (negative) {
        // The negative side reaches one further: "-9223372036854775808" has the magnitude 2^63,
        // which is MaxPositive + 1.
        if (magnitude > MaxPositive + 1) {
            return std::nullopt;
        }
        // Unsigned subtraction wraps without undefined behaviour: 5 becomes 2^64 - 5, which
        // converts to -5.
        return static_cast<int64_t>(0 - magnitude);
    }
    if (magnitude > MaxPositive) {
        return std::nullopt;
    }
    return static_cast<int64_t>(magnitude);
}

std::string Digits(int64_t value) {
    // The longest value takes 20 characters with its sign, so the conversion cannot run out of
    // room and its error needs no test.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

}  // namespace

const JsonView JsonView::Empty;

JsonView::JsonView(JsonValue value) : _node(std::make_shared<const JsonValue>(std::move(value))) {}

JsonView JsonView::Parse(std::optional<std::string_view> text) {
    if (!text.has_value()) {
        return Empty;
    }
    try {
        return ParseAnswer(*text);
    } catch (const FormatError&) {
        return Empty;
    }
}

JsonView JsonView::ParseAnswer(std::string_view text) {
    if (AsciiBlank::Trim(text).empty()) {
        return Empty;
    }
    try {
        return JsonView(MiniJson::Parse(text));
    } catch (const DocumentTooLargeError&) {
        // Must stay ahead of the broader handler below, so that an oversized document reaches the
        // caller instead of reading as absent.
        throw;
    } catch (const FormatError&) {
        return Empty;
    }
}

JsonView JsonView::operator[](std::string_view key) const {
    const JsonValue* member = _node != nullptr ? _node->Find(key) : nullptr;
    // The new view shares ownership of the graph but points at the member: nothing is copied, and
    // the parent view may go away first.
    return member != nullptr ? JsonView(_node, member) : Empty;
}

JsonView JsonView::operator[](int index) const {
    const JsonArray* array = _node != nullptr ? _node->AsArray() : nullptr;
    if (array == nullptr || index < 0 || static_cast<size_t>(index) >= array->size()) {
        return Empty;
    }
    return JsonView(_node, &(*array)[static_cast<size_t>(index)]);
}

bool JsonView::Has(std::string_view key) const {
    return _node != nullptr && _node->Find(key) != nullptr;
}

int JsonView::Count() const {
    if (_node == nullptr) {
        return 0;
    }
    if (const JsonArray* array = _node->AsArray()) {
        return static_cast<int>(array->size());
    }
    if (const JsonObject* object = _node->AsObject()) {
        return static_cast<int>(object->Size());
    }
    return 0;
}

// Takes its own share of the graph, so a loop over the Items of a temporary view keeps its
// elements alive. The iterators point at this range's owner field, so they must not outlive the
// range. For a node that is no array, or an empty one, both ends stay null and the loop does not
// run.
JsonView::ItemRange::ItemRange(const JsonView& view) {
    const JsonArray* array = view._node != nullptr ? view._node->AsArray() : nullptr;
    if (array != nullptr && !array->empty()) {
        _owner = view._node;
        _begin = array->data();
        _end = array->data() + array->size();
    }
}

std::string JsonView::Str(std::string_view fallback) const {
    std::optional<std::string> text = Str(std::nullopt);
    return text.has_value() ? std::move(*text) : std::string(fallback);
}

std::optional<std::string> JsonView::Str(std::nullopt_t) const {
    if (_node == nullptr) {
        return std::nullopt;
    }
    if (const std::string* text = _node->AsString()) {
        return *text;
    }
    // The integer 42 reads as "42"; a double or a boolean falls through to none.
    if (const int64_t* integer = _node->AsInteger()) {
        return Digits(*integer);
    }
    return std::nullopt;
}

int64_t JsonView::Long(int64_t fallback) const {
    if (_node == nullptr) {
        return fallback;
    }
    if (const int64_t* integer = _node->AsInteger()) {
        return *integer;
    }
    if (const double* number = _node->AsDouble()) {
        // Outside the 64-bit range a conversion would be undefined: such a number is no integer here.
        constexpr double Limit = 9223372036854775808.0;  // 2^63
        // The bounds differ because -2^63 is a valid 64-bit integer and 2^63 is not. So 3.0 gives
        // 3, while 3.5 and 2^63 give the fallback.
        if (std::isfinite(*number) && std::trunc(*number) == *number && *number >= -Limit && *number < Limit) {
            return static_cast<int64_t>(*number);
        }
        return fallback;
    }
    if (const std::string* text = _node->AsString()) {
        return ParseWholeDecimal(*text).value_or(fallback);
    }
    return fallback;
}

std::optional<int64_t> JsonView::LongOrNull() const {
    if (_node == nullptr) {
        return std::nullopt;
    }
    // The lowest value serves as the mark for a refused node, which is why a genuine one also
    // reads as none.
    int64_t value = Long(INT64_MIN);
    if (value == INT64_MIN) {
        return std::nullopt;
    }
    return value;
}

bool JsonView::Bool(bool fallback) const {
    const bool* value = _node != nullptr ? _node->AsBool() : nullptr;
    return value != nullptr ? *value : fallback;
}

std::optional<std::string> JsonView::FirstStr(std::initializer_list<std::string_view> keys) const {
    for (std::string_view key : keys) {
        std::optional<std::string> text = (*this)[key].Str(std::nullopt);
        // An empty text counts as missing: for {"a":"","b":7} and the keys a, b the answer is "7".
        if (text.has_value() && !text->empty()) {
            return text;
        }
    }
    return std::nullopt;
}

JsonView JsonView::FirstArray(std::initializer_list<std::string_view> keys) const {
    if (IsArray()) {
        return *this;
    }
    for (std::string_view key : keys) {
        JsonView member = (*this)[key];
        // An empty array also ends the search, so later keys are not tried after it.
        if (member.IsArray()) {
            return member;
        }
    }
    return Empty;
}

std::vector<std::string> JsonView::StrList() const {
    std::vector<std::string> list;
    // A node that is no array yields an empty list; [1,"x",null,""] yields "1", "x" and "".
    for (JsonView item : Items()) {
        std::optional<std::string> text = item.Str(std::nullopt);
        if (text.has_value()) {
            list.push_back(std::move(*text));
        }
    }
    return list;
}

std::string JsonView::ToString() const {
    if (_node == nullptr) {
        return "null";
    }
    // A top-level string comes back without quotes or escapes, so the result is not necessarily
    // JSON; strings inside a container keep their quotes.
    if (const std::string* text = _node->AsString()) {
        return *text;
    }
    try {
        return JsonText::Write(*_node);
    } catch (const FormatError& error) {
        // A graph nested too deep to write gives the error's message as its text, so a log call
        // does not fail for that reason.
        return error.what();
    }
}

}  // namespace tarvik
