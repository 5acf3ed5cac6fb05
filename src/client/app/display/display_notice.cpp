#include "client/app/display/display_notice.h"

#include <algorithm>
#include <cstdint>

#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik::DisplayNotice {
namespace {

constexpr float MinWidth = 320.0f;
constexpr float SideMargin = 20.0f;
constexpr float TextPadding = 14.0f;

struct NoticeState {
    std::string Text;
    double Until = 0.0;
    // The card last drawn, UI units, and the frame it was drawn in.
    Rect Drawn;
    std::int64_t DrawnFrame = -1;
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
    DrawOn({(screenWidth - width) / 2, top, width, CardHeight});
}

void DrawOn(const Rect& slot) {
    const std::string& text = Current();
    if (text.empty() || !Gui::IsRepaint()) {
        return;
    }
    State().Drawn = slot;
    State().DrawnFrame = Time::FrameCount();
    Gui::Box(UiSkin::R(slot.X, slot.Y, slot.Width, slot.Height), {}, *UiSkin::Styles().Modal);
    const Rect line = UiSkin::R(slot.X + TextPadding, slot.Y, slot.Width - 2 * TextPadding, slot.Height);
    TextFit::Label(line, text, UiSkin::Styles().Center);
}

std::optional<Rect> Recent() {
    const NoticeState& state = State();
    if (state.DrawnFrame < 0 || Time::FrameCount() - state.DrawnFrame > 1 || Current().empty()) {
        return std::nullopt;
    }
    return state.Drawn;
}

void Reset() {
    State() = NoticeState();
}

}  // namespace tarvik::DisplayNotice
