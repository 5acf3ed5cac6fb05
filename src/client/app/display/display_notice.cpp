#include "client/app/display/display_notice.h"

#include <algorithm>
#include <cstdint>

#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik::DisplayNotice {
namespace {

constexpr float MinWidth = 320.0f;
constexpr float SideMargin = 20.0f;
constexpr float TextPadding = 14.0f;
// Room kept between the card and a panel beside it.
constexpr float PanelGap = 8.0f;

struct NoticeState {
    std::string Text;
    double Until = 0.0;
    // Held: the notice waits, with this many seconds left.
    bool Held = false;
    double Left = 0.0;
    // The card last drawn, UI units, and the frame it was drawn in.
    Rect Drawn;
    std::int64_t DrawnFrame = -1;
    // The card last drawn stood over the battle's view, not on a place a screen keeps for it.
    bool OverView = false;
};

NoticeState& State() {
    static NoticeState state;
    return state;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

/// As wide as the text wants, within the screen's margins, UI units.
float CardWidth(const std::string& text) {
    const float natural = UiSkin::Styles().Center->CalcSize(text).x / std::max(0.01f, UiSkin::Scale());
    return std::min(std::max(MinWidth, natural + 2 * TextPadding), UiSkin::Width() - 2 * SideMargin);
}

/// Whether a rectangle of the last repaint (GUI pixels) belongs to the card drawn then: its box or its line.
bool OwnRect(const Rect& gui) {
    const NoticeState& state = State();
    if (state.DrawnFrame < 0 || Time::FrameCount() - state.DrawnFrame > 1) {
        return false;
    }
    const Rect own = UiSkin::V(state.Drawn.X, state.Drawn.Y, state.Drawn.Width, state.Drawn.Height);
    const float slack = 0.5f;
    return gui.X >= own.X - slack && gui.Y >= own.Y - slack && gui.XMax() <= own.XMax() + slack &&
           gui.YMax() <= own.YMax() + slack;
}

/// Draws the card on `slot`; `overView` when it stands over the battle's view.
void DrawCard(const Rect& slot, bool overView);

}  // namespace

void Show(std::string text) {
    State().Text = std::move(text);
    State().Until = Time::RealSinceStartup() + ShowSeconds;
    State().Left = ShowSeconds;
}

const std::string& Current() {
    const NoticeState& state = State();
    return !state.Held && !state.Text.empty() && Time::RealSinceStartup() < state.Until ? state.Text : Empty();
}

void SetHeld(bool held) {
    NoticeState& state = State();
    if (held == state.Held) {
        return;
    }
    const double now = Time::RealSinceStartup();
    if (held) {
        state.Left = std::max(0.0, state.Until - now);
    } else {
        state.Until = now + state.Left;
    }
    state.Held = held;
}

void Draw(float top) {
    const std::string& text = Current();
    if (text.empty() || !Gui::IsRepaint()) {
        return;
    }
    const float width = CardWidth(text);
    DrawOn({(UiSkin::Width() - width) / 2, top, width, CardHeight});
}

void DrawBetweenPanels(float top) {
    const std::string& text = Current();
    if (text.empty() || !Gui::IsRepaint()) {
        return;
    }
    const float middle = UiSkin::Width() / 2;
    // The free span across the card's band: from the nearest panel left of the middle to the nearest right of it.
    float left = SideMargin;
    float right = UiSkin::Width() - SideMargin;
    const float scale = std::max(0.01f, UiSkin::Scale());
    const Rect safe = UiSkin::Safe();
    for (const Rect& gui : UiSkin::PublishedRects()) {
        if (OwnRect(gui)) {
            continue;
        }
        const Rect r{(gui.X - safe.X) / scale, (gui.Y - safe.Y) / scale, gui.Width / scale, gui.Height / scale};
        if (r.YMax() <= top || r.Y >= top + CardHeight) {
            continue;
        }
        if (r.XMax() <= middle) {
            left = std::max(left, r.XMax() + PanelGap);
        } else if (r.X >= middle) {
            right = std::min(right, r.X - PanelGap);
        }
    }
    // Centred where the span leaves room, else moved aside within it; a span narrower than the least width lets the
    // card reach over the panels, centred on the span.
    const float width = std::min(CardWidth(text), std::max(right - left, MinWidth));
    const float x =
        right - left >= width ? std::clamp(middle - width / 2, left, right - width) : (left + right - width) / 2;
    DrawCard({x, top, width, CardHeight}, true);
}

void DrawOn(const Rect& slot) {
    DrawCard(slot, false);
}

void DrawWithin(const Rect& span) {
    const std::string& text = Current();
    if (text.empty() || !Gui::IsRepaint()) {
        return;
    }
    const float natural = UiSkin::Styles().Center->CalcSize(text).x / std::max(0.01f, UiSkin::Scale());
    if (natural + 2 * TextPadding <= span.Width || span.Height <= CardHeight) {
        const float width = std::min(CardWidth(text), span.Width);
        DrawCard({span.X + (span.Width - width) / 2, span.Y, width, std::min(span.Height, CardHeight)}, false);
        return;
    }
    // Too long for one line across the span: the card takes the span's height and the text wraps in it.
    State().Drawn = span;
    State().DrawnFrame = Time::FrameCount();
    State().OverView = false;
    Gui::Box(UiSkin::R(span.X, span.Y, span.Width, span.Height), {}, *UiSkin::Styles().Modal);
    const Rect line = UiSkin::R(span.X + TextPadding, span.Y, span.Width - 2 * TextPadding, span.Height);
    TextWrap::Label(line, text, *UiSkin::Styles().SmallCenter);
}

namespace {

void DrawCard(const Rect& slot, bool overView) {
    const std::string& text = Current();
    if (text.empty() || !Gui::IsRepaint()) {
        return;
    }
    State().Drawn = slot;
    State().DrawnFrame = Time::FrameCount();
    State().OverView = overView;
    Gui::Box(UiSkin::R(slot.X, slot.Y, slot.Width, slot.Height), {}, *UiSkin::Styles().Modal);
    const Rect line = UiSkin::R(slot.X + TextPadding, slot.Y, slot.Width - 2 * TextPadding, slot.Height);
    TextFit::Label(line, text, UiSkin::Styles().Center);
}

}  // namespace

std::optional<Rect> RecentOverView() {
    const NoticeState& state = State();
    if (!state.OverView || state.DrawnFrame < 0 || Time::FrameCount() - state.DrawnFrame > 1 || Current().empty()) {
        return std::nullopt;
    }
    return state.Drawn;
}

void Reset() {
    State() = NoticeState();
}

}  // namespace tarvik::DisplayNotice
