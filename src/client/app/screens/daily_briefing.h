#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/gui/gui_style.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class DailyPreview;

/// The daily challenge screen's drawing pieces: the chips, the preview field (picture, rules, sky and wind chips)
/// and wrapped texts. Widths and wrapped rules are cached so that a repaint measures nothing. Main thread only.
namespace DailyBriefing {

inline constexpr float FieldHeight = 104.0f;

/// A small rounded chip with a coloured dot; its width in virtual units, 0 for an empty text.
float Chip(float x, float y, std::string_view text, Color accent, bool centered);
/// The picture, the rules beside it and the sky and wind chips under them.
void Field(const DailyPreview& preview, const std::string& rules, float x, float y, float w);
/// A centred word-wrapped label.
void Wrapped(const Rect& r, std::string_view text);
/// The rules wrapped for a width in pixels, in the small wrapping style or, past three lines, in the tiny one.
const std::string& RulesWrapped(const std::string& rules, float widthPx, const GuiStyle*& style);
/// 1 + the number of line breaks.
[[nodiscard]] int Lines(std::string_view text);
/// A colour lightened by 35 % towards white, alpha kept.
[[nodiscard]] Color Lighten(Color c);

}  // namespace DailyBriefing

}  // namespace tarvik
