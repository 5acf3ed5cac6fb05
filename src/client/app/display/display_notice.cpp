#include "client/app/display/display_notice.h"

#include <algorithm>

#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik::DisplayNotice {
namespace {

constexpr float MinWidth = 320.0f;
constexpr float SideMargin = 20.0f;
constexpr float Height = 48.0f;
constexpr float TextPadding = 14.0f;

struct NoticeState {
    std::string Text;
    double Until = 0.0;
};

NoticeState& State() {
    static NoticeState state;
    return state;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

}  // namespace

void Show(std::string text) {
    State().Text = std::move(text);
    State().Until = Time::RealSinceStartup() + ShowSeconds;
}

const std::string& Current() {
    const NoticeState& state = State();
    return !state.Text.empty() && Time::RealSinceStartup() < state.Until ? state.Text : Empty();
}

void Draw(float top) {
    const std::string& text = Current();
    if (text.empty() || !Gui::IsRepaint()) {
        return;
    }
    const float screenWidth = UiSkin::Width();
    // As wide as the text wants, within the screen's margins.
    const float natural = UiSkin::Styles().Center->CalcSize(text).x / std::max(0.01f, UiSkin::Scale());
    const float width = std::min(std::max(MinWidth, natural + 2 * TextPadding), screenWidth - 2 * SideMargin);
    const Rect box = UiSkin::R((screenWidth - width) / 2, top, width, Height);
    Gui::Box(box, {}, *UiSkin::Styles().Modal);
    const Rect line = UiSkin::R((screenWidth - width) / 2 + TextPadding, top, width - 2 * TextPadding, Height);
    TextFit::Label(line, text, UiSkin::Styles().Center);
}

void Reset() {
    State() = NoticeState();
}

}  // namespace tarvik::DisplayNotice
