// Event details read as numbers, skies and materials, independent of the C locale.
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "client/world/playback/event_applier.h"
#include "core/env/state/env_name_tables.h"

namespace tarvik {

namespace EventDetail {

// Accepts a text only when all of it is one number: " +12 " gives 12, while "", "12a" and a value
// too large for an int give the fallback. Works on its own view, so the caller's text is
// untouched.
int ParseInt(std::string_view s, int fallback) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    // from_chars takes a minus but no plus sign.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') {
        // A sign after the plus blocks this step, so "+-5" keeps its plus and fails below instead
        // of being read as -5.
        s.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check is what rejects "7x": from_chars reports success there with 7 and stops at the
    // x.
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) {
        return fallback;
    }
    return value;
}

Sky ParseSky(std::string_view name) {
    // The index serves both as name table position and as enum value, so the two must keep the
    // same order. The match is exact, case included.
    for (int i = 0; i < SkyCount; ++i) {
        if (EnvNames::SkyName(i) == name) {
            return static_cast<Sky>(i);
        }
    }
    return Sky::Clear;
}

std::optional<std::string_view> After(std::string_view detail) {
    if (detail.empty()) {
        return std::nullopt;
    }
    const size_t mark = detail.find('>');
    // Only the first mark splits, so "a>b>c" gives "b>c". "a>" gives an empty view rather than
    // none, which callers must test separately. The result points into the caller's text.
    return mark == std::string_view::npos ? detail : detail.substr(mark + 1);
}

int TrunkLayers(std::string_view type) {
    if (type == "tree.l") {
        return 4;
    }
    if (type == "tree.m") {
        return 3;
    }
    return 2;
}

std::pair<int, std::string_view> LocalWeatherIdKind(std::string_view detail) {
    const size_t mark = detail.find(':');
    if (mark == std::string_view::npos || mark == 0) {
        // A text without a colon is read as a bare id: "7" gives 7 with an empty kind. One that
        // starts with a colon, such as ":x", fails to parse and gives -1.
        return {ParseInt(detail, -1), std::string_view()};
    }
    return {ParseInt(detail.substr(0, mark), -1), detail.substr(mark + 1)};
}

}  // namespace EventDetail
}  // namespace tarvik
