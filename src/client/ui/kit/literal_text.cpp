#include "client/ui/kit/literal_text.h"

namespace tarvik {

namespace {

// A zero-width space after '<' keeps the GUI from reading a tag there, and draws nothing.
constexpr std::string_view TagBreak = "\xE2\x80\x8B";

}  // namespace

namespace LiteralText {

std::string Of(std::string_view outside) {
    std::string out;
    out.reserve(outside.size());
    for (char c : outside) {
        out += c;
        if (c == '<') {
            out += TagBreak;
        }
    }
    return out;
}

}  // namespace LiteralText
}  // namespace tarvik
