#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvik {

/// A stretch of text that draws in one look.
struct RichSpan {
    uint32_t Begin = 0;  // byte offsets into the marked-up text
    uint32_t End = 0;
    bool Bold = false;
    bool HasColour = false;
    uint32_t Colour = 0;  // 0xRRGGBB, when `HasColour`
    int PixelSize = 0;
};

/// The GUI's markup: `<b>`, `<color=#rrggbb>` and `<size=N>`, each closed by its `</...>` and nested freely.
/// A tag that is not one of these, a closing tag that does not close the innermost open one, or a malformed
/// value prints as it stands. Open tags run to the end of the text.
namespace RichText {

inline constexpr int MinPixelSize = 8;
inline constexpr int MaxPixelSize = 120;

/// Replaces `spans` with the runs of `text`, in order; markup itself belongs to no run. Sizes are clamped.
void Parse(std::string_view text, bool bold, int pixelSize, std::vector<RichSpan>& spans);

}  // namespace RichText
}  // namespace tarvik
