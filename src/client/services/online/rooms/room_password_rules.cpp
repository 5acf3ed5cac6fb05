/*
 * Tests a new room's password for its length in UTF-16 units, then for blanks at its ends, then
 * for control characters one code point at a time; absent or empty text fails before any of this.
 */
#include "client/services/online/rooms/room_password_rules.h"

#include "client/net/white_space.h"
#include "core/text/utf16.h"

namespace tarvik::RoomPasswordRules {

namespace {

constexpr std::size_t MinUnits = 4;
constexpr std::size_t MaxUnits = 32;

bool IsControl(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

bool Valid(std::optional<std::string_view> value) {
    if (!value.has_value() || value->empty()) {
        return false;
    }
    const std::size_t units = Utf16::Length(*value);
    if (units < MinUnits || units > MaxUnits) {
        return false;
    }
    if (WhiteSpace::Trim(*value) != *value) {
        return false;
    }
    // Steps by whole code points, so a continuation byte of a longer character is not mistaken for
    // a control character of 0x80 to 0x9F.
    for (std::size_t pos = 0; pos < value->size();) {
        const Utf16::Decoded d = Utf16::DecodeAt(*value, pos);
        if (IsControl(d.CodePoint)) {
            return false;
        }
        pos += d.Bytes;
    }
    return true;
}

}  // namespace tarvik::RoomPasswordRules
