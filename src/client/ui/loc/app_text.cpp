/*
 * Resolves shell texts through two replaceable functions held in function-local statics, which are
 * therefore constructed on first use. `T` asks the text lookup, and both `F` overloads turn their
 * arguments into strings and pass the result of `T` through `Substitute`.
 */
#include "client/ui/loc/app_text.h"

#include <string>
#include <utility>
#include <vector>

namespace tarvik {
namespace {

AppText::Lookup& CurrentLookup() {
    static AppText::Lookup lookup;
    return lookup;
}

AppText::TeamNameLookup& CurrentTeamNames() {
    static AppText::TeamNameLookup lookup;
    return lookup;
}

// Makes one pass from left to right, so braces inside an inserted argument are not expanded again.
// "{0}/{1}" with 3 and 10 gives "3/10", and arguments may be repeated or reordered by the text.
std::string Substitute(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t close = text.find('}', i + 1);
            // Accepts one to three characters between the braces: "{}" fails the second test and
            // "{1000}" the third. The index therefore stays at 999 or less and cannot overflow.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                std::size_t index = 0;
                bool digits = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (text[k] < '0' || text[k] > '9') {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<std::size_t>(text[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        // A rejected placeholder loses nothing: its brace is copied as plain text and scanning
        // resumes at the next character.
        out += text[i];
        ++i;
    }
    return out;
}

}  // namespace

std::string AppText::T(std::string_view key) {
    const Lookup& lookup = CurrentLookup();
    return lookup ? lookup(key) : std::string(key);
}

std::string AppText::F(std::string_view key, std::initializer_list<std::string_view> args) {
    std::vector<std::string> texts(args.begin(), args.end());
    return Substitute(T(key), texts);
}

std::string AppText::F(std::string_view key, std::initializer_list<long long> args) {
    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (long long value : args) {
        texts.push_back(std::to_string(value));  // integers only: std::to_string is locale-free for them
    }
    return Substitute(T(key), texts);
}

std::string AppText::TeamName(int team) {
    const TeamNameLookup& lookup = CurrentTeamNames();
    return lookup ? lookup(team) : std::to_string(team + 1);
}

void AppText::SetLookup(Lookup lookup) {
    CurrentLookup() = std::move(lookup);
}

void AppText::SetTeamNames(TeamNameLookup lookup) {
    CurrentTeamNames() = std::move(lookup);
}

}  // namespace tarvik
