#include "client/app/archive/archive_screen_text.h"

#include "client/ui/kit/literal_text.h"
#include "client/ui/loc/loc.h"
#include "core/text/utf16.h"

namespace tarvik::ArchiveScreenText {

namespace {

constexpr size_t DateLength = 10;

}  // namespace

std::string OfCode(std::string_view prefix, std::string_view code, std::string_view suffix) {
    std::string key;
    key.reserve(prefix.size() + code.size() + suffix.size());
    key.append(prefix).append(code).append(suffix);
    return LiteralText::Of(Loc::T(key));
}

std::string Literal(std::string_view outside) {
    return LiteralText::Of(outside);
}

std::string DatePart(std::string_view time) {
    // First 10 characters counted in UTF-16 units, as the server counts them; a cut never splits a character.
    if (Utf16::Length(time) < DateLength) {
        return {};
    }
    return LiteralText::Of(Utf16::Cut(time, DateLength));
}

}  // namespace tarvik::ArchiveScreenText
