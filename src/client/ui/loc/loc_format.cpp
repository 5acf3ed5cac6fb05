/*
 * Fills placeholders into templates and lists the names they use. Format walks the template once
 * from left to right, asks TryValue for each name in braces and has LocArg::AppendTo write the
 * value into a buffer kept per thread. Inserted values are not scanned again, so braces inside an
 * argument come out as they are.
 */
#include "client/ui/loc/loc_format.h"

#include <algorithm>

#include <fmt/format.h>

namespace tarvik {

namespace {

constexpr size_t BuilderCapacity = 128;

// Reused between calls to save allocations; Format may clear it freely because nothing it calls
// while filling comes back to Format.
std::string& Builder() {
    thread_local std::string builder = [] {
        std::string s;
        s.reserve(BuilderCapacity);
        return s;
    }();
    return builder;
}

// The bytes of a multi-byte UTF-8 character fail this range check whether char is signed or not.
bool IsLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void LocArg::AppendTo(std::string& out) const {
    if (_absent) {
        return;
    }
    if (const std::string* text = std::get_if<std::string>(&_value)) {
        out += *text;
    } else if (const int64_t* integer = std::get_if<int64_t>(&_value)) {
        fmt::format_to(std::back_inserter(out), "{}", *integer);
    } else if (const double* real = std::get_if<double>(&_value)) {
        fmt::format_to(std::back_inserter(out), "{}", *real);
    } else {
        // A float has its own case because widening it to double would print 0.1f as
        // 0.10000000149011612.
        fmt::format_to(std::back_inserter(out), "{}", std::get<float>(_value));
    }
}

namespace LocFormat {

std::string Format(std::string_view templateText, std::span<const LocArg> indexed, std::span<const LocNamedArg> named) {
    if (templateText.find_first_of("{}") == std::string_view::npos) {
        return std::string(templateText);
    }
    std::string& out = Builder();
    out.clear();
    size_t i = 0;
    while (i < templateText.size()) {
        char c = templateText[i];
        // Escapes are tested before placeholders: "{{0}}" gives "{0}" and no argument is looked
        // up.
        if (c == '{' && i + 1 < templateText.size() && templateText[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < templateText.size() && templateText[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        if (c == '{') {
            size_t close = templateText.find('}', i + 1);
            // An empty "{}" or an opening brace without a partner falls through and is copied as
            // ordinary text.
            if (close != std::string_view::npos && close > i + 1) {
                if (const LocArg* value = TryValue(templateText.substr(i + 1, close - i - 1), indexed, named)) {
                    value->AppendTo(out);
                    i = close + 1;
                    continue;
                }
            }
        }
        // Consumes one character only, so a later placeholder still counts: in "{a{0}" the name
        // "a{0" finds no value, "{a" is copied and "{0}" is then filled.
        out += c;
        ++i;
    }
    return out;
}

const LocArg* TryValue(std::string_view name, std::span<const LocArg> indexed, std::span<const LocNamedArg> named) {
    if (std::optional<int> index = IsIndex(name)) {
        // An index past the end gives null, so with two arguments Format leaves "{2}" as written.
        return static_cast<size_t>(*index) < indexed.size() ? &indexed[static_cast<size_t>(*index)] : nullptr;
    }
    for (const LocNamedArg& pair : named) {
        if (pair.Name == name) {
            return &pair.Value;
        }
    }
    return nullptr;
}

std::string Text(const LocArg& value) {
    std::string out;
    value.AppendTo(out);
    return out;
}

std::optional<int> IsIndex(std::string_view s) {
    // Three digits at most keep the result within 999, far from overflow; "0042" is no index.
    if (s.empty() || s.size() > 3 || !std::all_of(s.begin(), s.end(), IsDigit)) {
        return std::nullopt;
    }
    int index = 0;
    for (char c : s) {
        index = index * 10 + (c - '0');
    }
    return index;
}

bool IsPlaceholderName(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    if (IsIndex(s)) {
        return true;
    }
    if (s.front() != '_' && !IsLowerAscii(s.front())) {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) { return IsLowerAscii(c) || IsDigit(c) || c == '_'; });
}

std::vector<std::string> Placeholders(std::string_view templateText) {
    std::vector<std::string> names;
    size_t i = 0;
    while (i < templateText.size()) {
        size_t open = templateText.find('{', i);
        if (open == std::string_view::npos) {
            break;
        }
        if (open + 1 < templateText.size() && templateText[open + 1] == '{') {
            i = open + 2;
            continue;
        }
        size_t close = templateText.find('}', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        std::string_view name = templateText.substr(open + 1, close - open - 1);
        if (IsPlaceholderName(name)) {
            names.emplace_back(name);
            i = close + 1;
        } else {
            // Resumes just after the rejected brace, so that "{a{0}" still yields "0".
            i = open + 1;
        }
    }
    // The sort must come first, as unique drops only equal neighbours; "10" sorts before "2".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Zero takes ".other" in English too: "mail" gives "mail.one" for 1 and "mail.other" for 0.
std::string PluralKey(GameLanguage lang, std::string_view key, int count) {
    std::string result(key);
    result += count == 1 && lang == GameLanguage::En ? ".one" : ".other";
    return result;
}

}  // namespace LocFormat
}  // namespace tarvik
