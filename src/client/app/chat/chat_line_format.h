#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/gui/gui_style.h"
#include "host/render/shading/color.h"

namespace tarvik {

struct ChatMessage;

/// How one chat line looks: styles, colours, the texts of its name, body and time, and cached line heights
/// (screen pixels). Chat text is never drawn as markup. Main thread.
namespace ChatLineFormat {

inline constexpr Color TeamText{0.62f, 1.0f, 0.62f, 1.0f};
inline constexpr Color TeamBack{0.05f, 0.3f, 0.1f, 0.5f};
inline constexpr Color LineBack{0.0f, 0.0f, 0.0f, 0.45f};
inline constexpr Color Muted{0.62f, 0.68f, 0.76f, 1.0f};
inline constexpr Color NameTints[6] = {{0.92f, 0.92f, 0.92f, 1.0f}, {0.86f, 0.88f, 0.96f, 1.0f},
                                       {0.96f, 0.90f, 0.84f, 1.0f}, {0.90f, 0.86f, 0.94f, 1.0f},
                                       {0.84f, 0.92f, 0.94f, 1.0f}, {0.95f, 0.88f, 0.90f, 1.0f}};
/// Longest name shown whole, in UTF-16 units.
inline constexpr int MaxNameUnits = 10;
/// Line heights cached at most.
inline constexpr size_t MaxCachedHeights = 600;

/// The styles; valid after Ensure.
[[nodiscard]] const GuiStyle& Line();
[[nodiscard]] const GuiStyle& Name();
[[nodiscard]] const GuiStyle& Meta();
[[nodiscard]] const GuiStyle& Field();
[[nodiscard]] const GuiStyle& Plain();
/// The plain style as a shared object, for the text-fitting caches.
[[nodiscard]] const std::shared_ptr<const GuiStyle>& PlainShared();

/// Rebuilds the styles when the UI scale, the skin's font or the language changed (forgetting the heights).
void Ensure();
/// Rich text off, normal text colour white, margins 0.
[[nodiscard]] GuiStyle Plainify(GuiStyle style);
/// "me", the sender's name ("?" when empty) cut to 10 units, or the system name; with the team tag and ":".
[[nodiscard]] std::string NameOf(const ChatMessage& m, bool mine);
[[nodiscard]] std::string BodyOf(const ChatMessage& m);
/// "HH:mm " in local time; empty without a creation time.
[[nodiscard]] std::string TimeOf(const ChatMessage& m);
[[nodiscard]] Color NameColor(const ChatMessage& m, bool mine);
[[nodiscard]] Color BodyColor(const ChatMessage& m);
/// The 32-bit name hash over the UTF-16 units of the sender id (else the name), sign bit cleared.
[[nodiscard]] int NameHash(const ChatMessage& m);
/// The line's height in screen pixels at that width; cached per message object and width.
[[nodiscard]] float Height(const std::shared_ptr<const ChatMessage>& m, bool mine, bool withTime, float width);
/// Width taken by the name (and time) in front of the body, in screen pixels; from the texts cached with the height.
[[nodiscard]] float LeadWidth(const std::shared_ptr<const ChatMessage>& m, bool mine, bool withTime);
/// The text when it has at most maxUnits UTF-16 units; else its longest prefix of whole characters (grapheme
/// clusters) within maxUnits - 1 units, followed by "…".
[[nodiscard]] std::string Shorten(std::string_view text, size_t maxUnits);
/// The name, body and time texts of a line, cached with its height.
struct LineTexts {
    std::string Name;
    std::string Body;
    std::string Time;
    /// Single-line widths in screen pixels.
    float NameWidth = 0.0f;
    float TimeWidth = 0.0f;
};
[[nodiscard]] const LineTexts& TextsOf(const std::shared_ptr<const ChatMessage>& m, bool mine);
/// Empties the height cache.
void Forget();
/// Drops the styles and caches (tests).
void ResetForTests();

}  // namespace ChatLineFormat
}  // namespace tarvik
