#pragma once

#include "host/gui/rect.h"

namespace tarvik {

/// The controls guide's header rects, in virtual units relative to the panel's top-left corner.
struct GuideHeader {
    Rect Title;
    Rect FirstTab;
    Rect SecondTab;
    /// All zeros when the guide has a single page.
    Rect Page;
    Rect Close;
};

/// Where the controls guide puts its header controls.
namespace ControlsGuideLayout {

/// The header of a panel `width` units wide; `paged` leaves room for the page button.
[[nodiscard]] GuideHeader Header(float width, bool paged);

}  // namespace ControlsGuideLayout
}  // namespace tarvik
