/*
 * Keeps header fields in a vector and finds them by a linear scan that compares names through
 * SameName. Set leaves a single field of its name, while Append may leave several; Get then
 * returns the first of them and Remove drops them all.
 */
#include "host/net/http_headers.h"

#include <algorithm>

namespace tarvik {

namespace {
// Bytes outside A to Z pass unchanged whatever the locale: 'Q' becomes 'q', '[' stays '['.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

// Going through Set, a repeated name keeps its first place but takes the last value: {"A","1"},
// {"B","2"}, {"a","3"} gives A: 3, then B: 2.
HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
        Set(entry.first, entry.second);
    }
}

bool HttpHeaders::SameName(std::string_view a, std::string_view b) {
    // The sizes must be compared first, since std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    auto found = std::find_if(_entries.begin(), _entries.end(),
                              [name](const Entry& entry) { return SameName(entry.first, name); });
    if (found == _entries.end()) {
        _entries.emplace_back(std::string(name), std::string(value));
        return;
    }
    // Only the value changes; the name keeps the spelling it was first stored with.
    found->second = std::string(value);
    // Later lines of the same name would contradict the new value.
    auto rest =
        std::remove_if(found + 1, _entries.end(), [name](const Entry& entry) { return SameName(entry.first, name); });
    _entries.erase(rest, _entries.end());
}

void HttpHeaders::Append(std::string_view name, std::string_view value) {
    _entries.emplace_back(std::string(name), std::string(value));
}

bool HttpHeaders::Remove(std::string_view name) {
    return std::erase_if(_entries, [name](const Entry& entry) { return SameName(entry.first, name); }) > 0;
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const Entry& entry : _entries) {
        if (SameName(entry.first, name)) {
            return entry.second;
        }
    }
    return std::nullopt;
}

bool HttpHeaders::Has(std::string_view name) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [name](const Entry& entry) { return SameName(entry.first, name); });
}

}  // namespace tarvik
