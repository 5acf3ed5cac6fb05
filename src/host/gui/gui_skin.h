#pragma once

#include <memory>

#include "host/gui/gui_style.h"

namespace tarvik {

/// The styles that controls use when given none, and the font of styles that name none. A plain value:
/// copy the one in force (`Gui::Skin()`), change the copy, and put it in force with `Gui::SetSkin`.
struct GuiSkin {
    /// None means the system's default sans-serif font.
    std::shared_ptr<tarvik::Font> Font;
    GuiStyle Box;
    GuiStyle Button;
    GuiStyle Label;
    GuiStyle TextField;
    GuiStyle HorizontalSlider;
    /// Its `FixedWidth` is the thumb's width (0: as wide as the slider is high inside its padding).
    GuiStyle HorizontalSliderThumb;
    /// Its `FixedWidth` is the bar's width.
    GuiStyle VerticalScrollbar;
    GuiStyle VerticalScrollbarThumb;
    Color CursorColor = Color::White();
    Color SelectionColor{0.24f, 0.49f, 0.9f, 0.6f};

    /// The host's plain skin: flat dark controls, white text, the default font, paddings of 3 pixels or less.
    [[nodiscard]] static const GuiSkin& Default();
};

}  // namespace tarvik
