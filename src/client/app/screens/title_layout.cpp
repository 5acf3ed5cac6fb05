/*
 * Computes the title's rects from the screen size alone, without state. It picks a column, chooses
 * row heights by how short the screen is, adds up the height of the button block, places that
 * block, and fits the word-mark into what is left above it. The sums and the later placement steps
 * describe the same rows, so a change to one needs the same change in the other.
 */
#include "client/app/screens/title_layout.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr float LogoGridW = 208;
constexpr float LogoGridH = 42;
// The top language button and the banners at the top end this far from the right edge: room for a square as tall as
// the language button, at its height, with the layout's margin on either side.
constexpr float RightCorner = 56;
constexpr float CornerMargin = 7;
constexpr float CornerSize = 42;

}  // namespace

TitleLayout TitleLayout::For(float w, float h) {
    TitleLayout layout;
    // The column: at the left on a wide screen, centred otherwise.
    const bool wide = w >= 640 && w > h;
    float b = 0;
    float c = 0;
    if (wide) {
        b = std::clamp(0.34f * w, 328.0f, 408.0f);
        c = std::nearbyint(0.053f * w);
    } else {
        b = std::min(w - 28, 406.0f);
        c = (w - b) / 2;
    }
    const float d = w < 700 ? 510.0f : 475.0f;
    const bool isShort = h < d;
    const bool compact = h < 605;
    const float g = compact ? 7.0f : 9.0f;
    const float f = compact ? 3.0f : 4.0f;
    const float gap = isShort ? 5.0f : g;

    float t = 0;
    float l = 0;
    float r = 0;
    float o = 0;
    float e = 0;
    float m = 0;
    float a = 0;
    if (isShort) {
        t = std::clamp((h - 214) / 4, 26.0f, 44.0f);
        l = t + 5;
        r = 42;
        e = h - 34;
        m = l + (t + 5) * f + 5 + 42;
    } else {
        t = compact ? 46.0f : std::clamp(0.077f * h, 48.0f, 62.0f);
        l = t + 10;
        r = 46;
        o = 7;
        e = w < 700 ? h - 64 : h - 34;
        // Height of the button block, gaps included, as placed below. At 1280 by 720, g = 9, t =
        // 55.44 and l = 65.44 give 385.2.
        m = g + l + (g + t) * f + 7 + 46;
        a = g + 42;
    }

    const float logoFull = LogoGridH * b / LogoGridW;
    const float u = e - (m + a);
    const float logoRoom = std::min(logoFull + 43, u - 70);
    // Centres word-mark and buttons together, but ends the block at least 4 units above the
    // footer. At 1280 by 720 the centred value, 204.6, wins; at 640 by 360 the cap gives 109.
    const float v = std::min(u - 4, std::max(logoRoom + 70, (h - (m + a) + logoRoom) / 2));

    const float p = t + o;
    float y = v;
    if (compact) {
        // Both buttons must take the same Y, since Compact() compares the two for equality.
        const float first = 0.55f * (b - gap);
        layout.Practice = {c, v, first, p};
        layout.Tutorial = {c + first + gap, v, b - first - gap, p};
        y += p + gap;
        layout.Setup = {c, y, b, t};
        y += t + gap;
        layout.Online = {c, y, b, t};
        y += t + gap;
        layout.Daily = {c, y, b, l};
    } else {
        layout.Practice = {c, v, b, p};
        y += p + gap;
        layout.Setup = {c, y, b, t};
        y += t + gap;
        layout.Online = {c, y, b, t};
        y += t + gap;
        layout.Tutorial = {c, y, b, t};
        y += t + gap;
        layout.Daily = {c, y, b, l};
    }
    layout.Utilities = {c, layout.Daily.Y + l + gap, b, r};
    if (isShort) {
        const float lw = std::clamp(w - 184, 64.0f, 270.0f);
        layout.LanguageAtTop = true;
        layout.Language = {w - lw - 56, 7, lw, 42};
    } else {
        layout.Language = {c, layout.Utilities.Y + 46 + g, b, 42};
    }
    layout.PageButton = {w - RightCorner + CornerMargin, CornerMargin, CornerSize, CornerSize};
    layout.FooterY = e;

    const float lift = logoRoom >= 86 ? 39.0f : 0.0f;
    // Shrinks the word-mark to keep the top of the screen free, though not below 24 units. The
    // lift of 39 leaves the 30 units that Tagline() tests for; the gap of 9 does not.
    const float logoH = std::min(logoFull, std::max(24.0f, v - 76 - lift));
    const float logoW = logoH * LogoGridW / LogoGridH;
    layout.Logo = {c + (b - logoW) / 2, v - logoH - (logoRoom >= 86 ? 39.0f : 9.0f), logoW, logoH};
    return layout;
}

Rect TitleLayout::Utility(int index, int count) const {
    const int n = std::max(1, count);
    // With a band of 408 and four slots, a slot is (408 - 21) / 4 = 96.75 wide.
    const float s = (Utilities.Width - 7.0f * static_cast<float>(n - 1)) / static_cast<float>(n);
    return {Utilities.X + (s + 7) * static_cast<float>(index), Utilities.Y, s, Utilities.Height};
}

bool TitleLayout::Tagline() const {
    return Practice.Y >= Logo.Y + Logo.Height + 30;
}

}  // namespace tarvik
