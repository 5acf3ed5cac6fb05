/*
 * Turns a chat message into the strings, colours and measurements of one drawn line. Ensure builds
 * the styles and must run before anything is measured; when scale, font or language changes it
 * rebuilds them and drops the cached lines, whose widths and localized texts would no longer fit.
 * TextsOf and Height share one cache through Entry, keyed by the message's address, so each
 * message is formatted once and not on every draw.
 */
#include "client/app/chat/chat_line_format.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include <utf8proc.h>

#include "client/app/chat/chat_texts.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_quick_presets.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/text/utf16.h"
#include "host/app/time.h"
#include "host/gui/gui_skin.h"

namespace tarvik::ChatLineFormat {

namespace {

constexpr std::string_view Ellipsis = "…";
constexpr float WhiteMix = 0.35f;

/// One cached line: identity, the width it was measured at, and its texts.
struct CachedLine {
    // Weak, so the cache does not keep messages alive, yet can tell when a freed message's address
    // has been taken by a new one.
    std::weak_ptr<const ChatMessage> Owner;
    bool Mine = false;
    bool Deleted = false;
    // Negative means not measured yet.
    float Width = -1.0f;
    float Height = 0.0f;
    bool HasTexts = false;
    LineTexts Texts;
};

struct Styles {
    bool Built = false;
    float Scale = -1.0f;
    std::shared_ptr<Font> BuiltFont;
    int Loc = -1;
    GuiStyle Line;
    GuiStyle Name;
    GuiStyle Meta;
    GuiStyle Field;
    // Filled from the start, so Plain() can be dereferenced before the first Ensure.
    std::shared_ptr<const GuiStyle> Plain = std::make_shared<const GuiStyle>();
    std::unordered_map<const ChatMessage*, CachedLine> Heights;
};

Styles& State() {
    static Styles styles;
    return styles;
}

bool RoughlyEqual(float a, float b) {
    // The tolerance grows with the values but never falls below eight float epsilons, so two
    // scales near zero can still compare equal. For scales around 2 it is about 0.000002.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::epsilon());
    return std::fabs(a - b) <= tolerance;
}

GuiStyle Sized(GuiStyle style, float size) {
    style.FontSize = UiSkin::Px(size);
    // Plainify resets the text colour to white, so a style with another colour must set it after
    // this call, as Ensure does for Meta.
    return Plainify(std::move(style));
}

/// The cache entry of a message, emptied when the address now belongs to another message.
CachedLine& Entry(const std::shared_ptr<const ChatMessage>& m, bool mine) {
    auto& heights = State().Heights;
    // Empties the whole cache once it has outgrown the limit, which invalidates each CachedLine or
    // LineTexts reference handed out before. Even two calls in a row for the same message can do
    // this: the first adds the entry that passes the limit, the second clears.
    if (heights.size() > MaxCachedHeights) {
        heights.clear();
    }
    CachedLine& entry = heights[m.get()];
    // A fresh entry has no owner and so takes this branch too. A message that gets deleted, or
    // whose `mine` changes, loses its texts and height, since both depend on these flags.
    if (entry.Owner.lock() != m || entry.Mine != mine || entry.Deleted != m->Deleted) {
        entry = CachedLine();
        entry.Owner = m;
        entry.Mine = mine;
        entry.Deleted = m->Deleted;
    }
    return entry;
}

/// The UTF-16 units of the text, folded into the name hash.
std::uint32_t HashUnits(std::string_view text) {
    // Multiplies by 31 and adds each unit, wrapping on overflow: "ab" gives 97 × 31 + 98 = 3105.
    std::uint32_t h = 0;
    for (size_t at = 0; at < text.size();) {
        const Utf16::Decoded d = Utf16::DecodeAt(text, at);
        at += d.Bytes;
        if (d.Units == 2) {
            // Code points above the 16-bit range count as their two surrogates: U+1F600 leaves
            // 0xF600 after the subtraction and is hashed as 0xD83D, then 0xDE00.
            const char32_t v = d.CodePoint - 0x10000;
            h = h * 31u + static_cast<std::uint32_t>(0xD800 + (v >> 10));
            h = h * 31u + static_cast<std::uint32_t>(0xDC00 + (v & 0x3FF));
        } else {
            h = h * 31u + static_cast<std::uint32_t>(d.CodePoint);
        }
    }
    return h;
}

}  // namespace

const GuiStyle& Line() {
    return State().Line;
}
const GuiStyle& Name() {
    return State().Name;
}
const GuiStyle& Meta() {
    return State().Meta;
}
const GuiStyle& Field() {
    return State().Field;
}
const GuiStyle& Plain() {
    return *State().Plain;
}
const std::shared_ptr<const GuiStyle>& PlainShared() {
    return State().Plain;
}

GuiStyle Plainify(GuiStyle style) {
    // With rich text off, markup typed by a player is drawn as plain characters instead of
    // changing the line's look.
    style.RichText = false;
    style.Normal.TextColor = Color::White();
    style.Margin = RectOffset{};
    return style;
}

void Ensure() {
    Styles& s = State();
    const std::shared_ptr<const GuiSkin>& skin = UiSkin::Skin();
    const float scale = UiSkin::Scale();
    if (s.Built && RoughlyEqual(scale, s.Scale) && skin->Font == s.BuiltFont && Loc::Version() == s.Loc) {
        return;
    }
    s.Built = true;
    s.Scale = scale;
    s.BuiltFont = skin->Font;
    s.Loc = Loc::Version();
    // Entries hold widths and heights measured with the old styles and texts in the old language.
    s.Heights.clear();

    GuiStyle line = skin->Label;
    line.WordWrap = true;
    line.Alignment = TextAnchor::UpperLeft;
    s.Line = Sized(line, 15.0f);
    GuiStyle name = s.Line;
    name.WordWrap = false;
    name.Bold = true;
    s.Name = name;
    GuiStyle meta = Sized(line, 14.0f);
    meta.WordWrap = false;
    meta.Normal.TextColor = Muted;
    s.Meta = meta;
    GuiStyle plain = Sized(line, 20.0f);
    plain.WordWrap = false;
    plain.Alignment = TextAnchor::MiddleCenter;
    plain.Bold = true;
    // A new object replaces the old one, so whoever still holds an earlier PlainShared() keeps an
    // unchanged style.
    s.Plain = std::make_shared<const GuiStyle>(plain);
    GuiStyle field = Sized(skin->TextField, 16.0f);
    field.Alignment = TextAnchor::MiddleLeft;
    field.WordWrap = false;
    // The panel lays its own backdrop under the field: the team colour shows through on the team channel.
    for (GuiStyleState* state : {&field.Normal, &field.Hover, &field.Active, &field.Focused}) {
        state->Background = nullptr;
        state->BackgroundColor = Color::Clear();
    }
    // Plainify whitens only the normal state, so the focused one needs its own colour.
    field.Focused.TextColor = Color::White();
    s.Field = field;
}

std::string Shorten(std::string_view text, size_t maxUnits) {
    if (Utf16::Length(text) <= maxUnits) {
        return std::string(text);
    }
    // One unit is kept free for the ellipsis, which is a single UTF-16 unit although it takes
    // three bytes in UTF-8. With a limit of 4, "abcdef" becomes "abc…".
    const size_t budget = maxUnits > 0 ? maxUnits - 1 : 0;
    // Whole grapheme clusters only: a syllable built from jamo, or a letter with its marks, is never split.
    size_t kept = 0;
    size_t units = 0;
    // utf8proc carries its context from one pair of code points to the next in this variable, so
    // it starts at 0 and the pairs must be passed in order.
    std::int32_t state = 0;
    char32_t previous = 0;
    size_t clusterUnits = 0;
    for (size_t at = 0; at < text.size();) {
        const Utf16::Decoded d = Utf16::DecodeAt(text, at);
        if (at > 0 && utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                       static_cast<utf8proc_int32_t>(d.CodePoint), &state)) {
            // A cluster is known to be complete only when the next one begins, so it is counted
            // here. The last cluster of the text is never added, and need not be: the whole text
            // is over the limit, so it could not fit.
            if (units + clusterUnits > budget) {
                break;
            }
            units += clusterUnits;
            kept = at;
            clusterUnits = 0;
        }
        clusterUnits += d.Units;
        previous = d.CodePoint;
        at += d.Bytes;
    }
    std::string out(text.substr(0, kept));
    out += Ellipsis;
    return out;
}

std::string NameOf(const ChatMessage& m, bool mine) {
    std::string name;
    if (m.IsSystem()) {
        name = ChatTexts::SystemName();
    } else if (mine) {
        name = Shorten(ChatTexts::Me(), MaxNameUnits);
    } else {
        name = Shorten(m.SenderName && !m.SenderName->empty() ? *m.SenderName : std::string("?"), MaxNameUnits);
    }
    if (m.IsTeam()) {
        // Added after shortening, so the tag does not count towards MaxNameUnits.
        name = ChatTexts::TeamTag() + name;
    }
    name += ":";
    return name;
}

std::string BodyOf(const ChatMessage& m) {
    if (m.Deleted) {
        return ChatTexts::Deleted();
    }
    if (m.IsQuick() && m.PresetId) {
        // The fallback is the message's own text, then the known preset's text, then the bare id,
        // so a preset unknown to this client still has something to show.
        std::string fallback = m.Text;
        if (fallback.empty()) {
            const ChatPreset* preset = ChatQuickPresets::Find(*m.PresetId);
            fallback = preset != nullptr ? preset->Text() : *m.PresetId;
        }
        return ChatTexts::Preset(*m.PresetId, fallback);
    }
    return m.Text;
}

std::string TimeOf(const ChatMessage& m) {
    if (!m.CreatedAt) {
        return {};
    }
    const std::int64_t utcMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(m.CreatedAt->time_since_epoch()).count();
    constexpr std::int64_t MinuteMillis = 60000;
    constexpr std::int64_t SecondMillis = 1000;
    constexpr std::int64_t DayMinutes = std::int64_t{24} * 60;
    // The offset is asked for the message's own moment, not for now, so a line sent before a clock
    // change keeps its hour.
    const std::int64_t localMillis = utcMillis + std::int64_t{Time::LocalOffsetSeconds(utcMillis)} * SecondMillis;
    std::int64_t minutes = localMillis / MinuteMillis;
    // Division truncates towards zero, so negative times are moved down to the minute they belong
    // to: -1 ms gives minute -1, which the wrap below turns into 1439, or 23:59.
    if (localMillis % MinuteMillis < 0) {
        --minutes;
    }
    const std::int64_t minuteOfDay = ((minutes % DayMinutes) + DayMinutes) % DayMinutes;
    const int hour = static_cast<int>(minuteOfDay / 60);
    const int minute = static_cast<int>(minuteOfDay % 60);
    std::string text;
    text += static_cast<char>('0' + hour / 10);
    text += static_cast<char>('0' + hour % 10);
    text += ':';
    text += static_cast<char>('0' + minute / 10);
    text += static_cast<char>('0' + minute % 10);
    // The trailing space is part of the measured text and separates the time from what follows it.
    text += ' ';
    return text;
}

int NameHash(const ChatMessage& m) {
    // The id goes before the name, so a sender's colour survives a change of name.
    const std::string_view source = m.SenderId     ? std::string_view(*m.SenderId)
                                    : m.SenderName ? std::string_view(*m.SenderName)
                                                   : std::string_view();
    // Clearing the top bit keeps the result non-negative, which NameColor needs for its remainder
    // to be a valid index: 3105 % 6 picks tint 3.
    return static_cast<int>(HashUnits(source) & 0x7FFFFFFFu);
}

Color NameColor(const ChatMessage& m, bool mine) {
    if (m.IsSystem()) {
        return Muted;
    }
    if (mine) {
        const Color a = UiSkin::Accent;
        // Moves each channel 35% of the way to white: 0.2 becomes 0.2 + 0.8 × 0.35 = 0.48.
        return {a.R + (1.0f - a.R) * WhiteMix, a.G + (1.0f - a.G) * WhiteMix, a.B + (1.0f - a.B) * WhiteMix, 1.0f};
    }
    return NameTints[NameHash(m) % 6];
}

Color BodyColor(const ChatMessage& m) {
    if (m.Deleted || m.IsSystem()) {
        return Muted;
    }
    return m.IsTeam() ? TeamText : Color::White();
}

// The reference points into the cache and holds only until the next call that goes through Entry,
// or until Forget or a rebuild in Ensure.
const LineTexts& TextsOf(const std::shared_ptr<const ChatMessage>& m, bool mine) {
    CachedLine& entry = Entry(m, mine);
    if (!entry.HasTexts) {
        entry.HasTexts = true;
        entry.Texts.Name = NameOf(*m, mine);
        entry.Texts.Body = BodyOf(*m);
        entry.Texts.Time = TimeOf(*m);
        entry.Texts.NameWidth = Name().CalcSize(entry.Texts.Name).x;
        entry.Texts.TimeWidth = entry.Texts.Time.empty() ? 0.0f : Meta().CalcSize(entry.Texts.Time).x;
    }
    return entry.Texts;
}

float LeadWidth(const std::shared_ptr<const ChatMessage>& m, bool mine, bool withTime) {
    const LineTexts& texts = TextsOf(m, mine);
    float lead = texts.NameWidth + static_cast<float>(UiSkin::Px(4));
    if (withTime) {
        lead += texts.TimeWidth;
    }
    return lead;
}

float Height(const std::shared_ptr<const ChatMessage>& m, bool mine, bool withTime, float width) {
    CachedLine& entry = Entry(m, mine);
    if (entry.Width >= 0.0f && std::fabs(entry.Width - width) < 0.01f && !m->Deleted) {
        return entry.Height;
    }
    const float lead = LeadWidth(m, mine, withTime);
    // The body wraps in the column to the right of the lead, which is never taken as narrower than
    // 20: width 200 with a lead of 60 wraps at 140, width 70 at 20.
    const float body = Line().CalcHeight(TextsOf(m, mine).Body, std::max(20.0f, width - lead));
    // Height of one line of the name, so a short or empty body still leaves room for it.
    const float minimum = Name().CalcHeight("Ag", 100.0f);
    const float height = std::max(body, minimum) + static_cast<float>(UiSkin::Px(2));
    // Looked up again because LeadWidth and TextsOf go through Entry as well and may have cleared
    // the cache, leaving `entry` dangling.
    CachedLine& stored = Entry(m, mine);
    stored.Width = width;
    stored.Height = height;
    return height;
}

// Drops the cached lines but keeps the styles, so no new Ensure is needed afterwards.
void Forget() {
    State().Heights.clear();
}

void ResetForTests() {
    // Built becomes false again, so the next Ensure rebuilds whatever the scale, font and language
    // are.
    State() = Styles();
}

}  // namespace tarvik::ChatLineFormat
