#pragma once

#include "host/gui/rect.h"

namespace tarvik {

/// Where the title's word-mark and buttons go on a virtual screen of any size; the intro, the opening scene and
/// the title screen all take their rects from here. Rects in virtual units.
struct TitleLayout {
    Rect Logo;
    Rect Practice;
    Rect Setup;
    Rect Online;
    Rect Tutorial;
    Rect Daily;
    /// The band of utility buttons.
    Rect Utilities;
    Rect Language;
    /// The top right corner, which nothing of the title takes: the web page's own button (full screen) goes there.
    Rect PageButton;
    float FooterY = 0;
    /// The language button sits at the top right (short screens).
    bool LanguageAtTop = false;

    /// The layout for a virtual width and height.
    [[nodiscard]] static TitleLayout For(float w, float h);
    /// Slot `index` of `count` equal slots in the utility band, 7 units apart.
    [[nodiscard]] Rect Utility(int index, int count) const;
    /// There is room for the tagline under the word-mark.
    [[nodiscard]] bool Tagline() const;
    /// Quick practice and the tutorial share a row.
    [[nodiscard]] bool Compact() const { return Practice.Y == Tutorial.Y; }
};

}  // namespace tarvik
