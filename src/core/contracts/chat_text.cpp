/*
 * Turns raw chat text into a tidy form and reports whether the result is acceptable, empty or too
 * long. Text passes through three steps in a fixed order: surrogates are repaired, the result is
 * composed with utf8proc, and one pass then drops, collapses or copies each code point. The
 * category looked up once per code point in that pass drives the blank, dropped and mark tests. No
 * state is kept between calls.
 */
#include "core/contracts/chat_text.h"

#include <utf8proc.h>

#include <cstdlib>

#include "core/contracts/chat_vocabulary.h"
#include "core/text/utf16.h"

namespace tarvik::ChatText {
namespace {

// Normalisation form C, or nothing when utf8proc refuses the text.
std::optional<std::string> ComposeNfc(const std::string& text) {
    if (text.empty()) {
        return text;
    }
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                     &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // A negative length is a utf8proc error code. On success the buffer comes from malloc, so it
    // is copied and then released with free.
    if (length < 0) {
        return std::nullopt;
    }
    std::string result(reinterpret_cast<const char*>(composed), static_cast<size_t>(length));
    std::free(composed);
    return result;
}

bool IsMark(int category) {
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC || category == UTF8PROC_CATEGORY_ME;
}

// Control, format, surrogate and private-use characters. Unassigned code points (CN) are not
// listed, so they stay in the text.
bool IsDropped(int category) {
    return category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_CF || category == UTF8PROC_CATEGORY_CS ||
           category == UTF8PROC_CATEGORY_CO;
}

}  // namespace

// Unicode classes these as letters or symbols, so a test on category alone would let a text that
// looks blank count as content.
bool IsInvisibleFiller(char32_t character) {
    return character == 0x115F || character == 0x1160 || character == 0x2800 || character == 0x3164 ||
           character == 0xFFA0;
}

bool IsSpace(char32_t character, int category) {
    // These codes have the control category CC, not a separator category, so they are matched by
    // value.
    if ((character >= 9 && character <= 13) || character == 0x85) {
        return true;
    }
    if (category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP) {
        return true;
    }
    return IsInvisibleFiller(character);
}

std::string StripLoneSurrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const Utf16::Decoded d = Utf16::DecodeAt(text, pos);
        if (d.Bytes == 6) {
            Utf16::AppendCodePoint(out, d.CodePoint);
        } else if (!Utf16::IsSurrogate(d.CodePoint)) {
            // An invalid byte decodes as U+FFFD with length 1 and is written as the three-byte
            // character; a U+FFFD really present in the text has length 3 and is copied below.
            if (d.Bytes == 1 && d.CodePoint == 0xFFFD) {
                Utf16::AppendCodePoint(out, 0xFFFD);
            } else {
                out.append(text.substr(pos, d.Bytes));
            }
        }
        pos += d.Bytes;
    }
    return out;
}

int32_t ScalarCount(std::optional<std::string_view> text) {
    return text.has_value() ? static_cast<int32_t>(Utf16::CodePoints(*text)) : 0;
}

ChatTextStatus Normalize(std::optional<std::string_view> raw, std::string& normalized) {
    return Normalize(raw, ChatLimits::MaxTextLength, ChatLimits::MaxRawLength, normalized);
}

ChatTextStatus Normalize(std::optional<std::string_view> raw, int32_t maxScalars, int32_t maxRaw,
                         std::string& normalized) {
    // The output is cleared before raw is read, so raw must not view the same string.
    normalized.clear();
    if (!raw.has_value()) {
        return ChatTextStatus::Empty;
    }
    // The sign is tested first because a negative limit cast to size_t would become huge and let
    // every text through.
    if (maxRaw < 0 || Utf16::Length(*raw) > static_cast<size_t>(maxRaw)) {
        return ChatTextStatus::TooLong;
    }
    const std::string stripped = StripLoneSurrogates(*raw);
    // Composing comes before marks are counted: "e" with U+0301 becomes one letter and uses none
    // of its mark allowance. If utf8proc refuses the text, the pass runs on the uncomposed form.
    const std::optional<std::string> composed = ComposeNfc(stripped);
    const std::string& text = composed.has_value() ? *composed : stripped;

    bool pendingBlank = false;
    int combiningRun = 0;
    int64_t written = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const Utf16::Decoded d = Utf16::DecodeAt(text, pos);
        const std::string_view character = std::string_view(text).substr(pos, d.Bytes);
        pos += d.Bytes;
        const int category = utf8proc_category(static_cast<utf8proc_int32_t>(d.CodePoint));
        // Blanks must be tested before dropped characters: tab and newline are also controls, and
        // dropping them would join the words on either side.
        if (IsSpace(d.CodePoint, category)) {
            // A blank is only remembered here and written when a later character needs it. "  a  b
            // " gives "a b" with written at 3: the leading blanks find an empty output, and the
            // trailing one is never flushed.
            pendingBlank = !normalized.empty();
            combiningRun = 0;
            continue;
        }
        if (IsDropped(category)) {
            continue;
        }
        const bool mark = IsMark(category);
        if (mark) {
            // A mark at the start or after a blank has no base character to sit on, so it is
            // skipped and the blank stays pending.
            if (normalized.empty() || pendingBlank) {
                continue;
            }
            ++combiningRun;
            // Marks over the limit vanish without ending the run: "q" with four U+0301 keeps two.
            // Dropped characters between marks do not reset the count either.
            if (combiningRun > MaxCombiningRun) {
                continue;
            }
        }
        if (pendingBlank) {
            normalized.push_back(' ');
            ++written;
            pendingBlank = false;
        }
        normalized.append(character);
        if (!mark) {
            combiningRun = 0;
        }
        ++written;
    }
    if (written == 0) {
        return ChatTextStatus::Empty;
    }
    return written > maxScalars ? ChatTextStatus::TooLong : ChatTextStatus::Ok;
}

}  // namespace tarvik::ChatText
