/*
 * Splits a header row of the given width into non-overlapping rects, left to right, each starting
 * 6 units after the previous one ends.
 */
#include "client/app/screens/controls_guide_layout.h"

#include <algorithm>

namespace tarvik::ControlsGuideLayout {

GuideHeader Header(float width, bool paged) {
    constexpr float Top = 8;
    constexpr float Tall = 40;
    GuideHeader header;
    const float t = std::min(0.2f * width, 130.0f);
    header.Title = {8, Top, t, Tall};
    const float c = std::min(0.16f * width, 88.0f);
    // Width left for tabs and page button after two 8-unit margins and the gaps; 668 paged leaves
    // 410, so Page gets 102.5 and each tab 153.75.
    const float a = std::max(0.0f, width - 16 - t - c - (paged ? 24.0f : 18.0f));
    const float p = paged ? std::min(0.25f * a, 144.0f) : 0.0f;
    const float b = (a - p) / 2;
    header.FirstTab = {t + 14, Top, b, Tall};
    header.SecondTab = {t + 14 + b + 6, Top, b, Tall};
    const float next = header.SecondTab.X + b + 6;
    if (paged) {
        header.Page = {next, Top, p, Tall};
        header.Close = {header.Page.X + p + 6, Top, c, Tall};
    } else {
        header.Close = {next, Top, c, Tall};
    }
    return header;
}

}  // namespace tarvik::ControlsGuideLayout
