/*
 * Implements controls as plain calls repeated for each event: a control identifies itself, then
 * switches on the event type to take a press, follow a drag, let go or draw. What must last
 * between passes, the held control's id and the drag offset, sits in the shared GuiDetail::State,
 * so one control at a time holds the pointer. Scroll views and keyed groups push a Scope that
 * governs the controls called after them, and each push needs its matching pop.
 */
#include <algorithm>
#include <cmath>

#include "host/gui/gui.h"
#include "host/gui/gui_state.h"

namespace tarvik {
namespace {

using GuiDetail::ControlKind;
using GuiDetail::Get;

constexpr float WheelStep = 40;  // pixels a notch scrolls
// Keeps the scrollbar thumb large enough to grab however long the content is.
constexpr float MinThumb = 16;

}  // namespace

bool Gui::Button(const Rect& rect, std::string_view text) {
    return Button(rect, text, Skin().Button);
}

bool Gui::Button(const Rect& rect, std::string_view text, const GuiStyle& style) {
    GuiDetail::RequirePass("Gui::Button");
    GuiDetail::State& s = Get();
    GuiEvent& event = Event();
    const GuiDetail::Control control = GuiDetail::Identify(ControlKind::Button, rect, GuiDetail::Hash(text));
    const std::uint64_t id = control.Id;
    switch (event.Type) {
        // A press returns false even when it is taken; the click is reported on release.
        case GuiEventType::MouseDown:
            (void)GuiDetail::TakePress(control, rect, rect);
            return false;
        case GuiEventType::MouseDrag:
            // The drag belongs to the held button even when the pointer has left it, so it is used
            // up here.
            if (s.Active == id) {
                event.Use();
            }
            return false;
        case GuiEventType::MouseUp:
            if (s.Active == id) {
                // Cleared before the release is judged, so letting go elsewhere, or on a button
                // disabled meanwhile, ends the press without a click.
                s.Active = 0;
                event.Use();
                return Enabled() && GuiDetail::ReleasedOn(control, rect);
            }
            return false;
        case GuiEventType::Repaint: {
            // A held button looks pressed only while the pointer is over it. While another control
            // is held, this one shows no hover.
            const bool over = Enabled() && GuiDetail::PointerOver(rect);
            const GuiStyleState& look = s.Active == id && over                      ? style.Active
                                        : over && (s.Active == 0 || s.Active == id) ? style.Hover
                                                                                    : style.Normal;
            GuiDetail::DrawStyled(rect, text, style, look);
            return false;
        }
        default:
            return false;
    }
}

bool Gui::InvisibleButton(const Rect& rect) {
    static const GuiStyle none;
    return Button(rect, {}, none);
}

float Gui::HorizontalSlider(const Rect& rect, float value, float left, float right) {
    return HorizontalSlider(rect, value, left, right, Skin().HorizontalSlider, Skin().HorizontalSliderThumb);
}

// The slider stores no value of its own, so the caller must keep the result and pass it in on the
// next pass.
float Gui::HorizontalSlider(const Rect& rect, float value, float left, float right, const GuiStyle& slider,
                            const GuiStyle& thumb) {
    GuiDetail::RequirePass("Gui::HorizontalSlider");
    GuiDetail::State& s = Get();
    GuiEvent& event = Event();
    const Rect r = rect.Normalized();
    const GuiDetail::Control control = GuiDetail::Identify(ControlKind::Slider, rect, 0);
    const std::uint64_t id = control.Id;
    // The thumb moves inside the slider's padding and, unless its height is fixed, fills it from top to bottom.
    const Rect inner = GuiDetail::Inset(r, slider.Padding);
    const float innerWidth = std::max(0.0f, inner.Width);
    const float innerHeight = std::max(0.0f, inner.Height);
    // Without a fixed width the thumb is as wide as the inner height. It is never wider than the
    // track, so travel cannot be negative.
    const float thumbWidth = std::min(innerWidth, thumb.FixedWidth > 0 ? thumb.FixedWidth : innerHeight);
    const float travel = innerWidth - thumbWidth;
    // The share of the way from left to right, also for a reversed range: 7 between 10 and 0 gives
    // 0.3. Equal ends or a NaN value put the thumb at the left.
    float t = right != left ? (value - left) / (right - left) : 0.0f;
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    const float thumbHeight = thumb.FixedHeight > 0 ? thumb.FixedHeight : innerHeight;
    const Rect thumbRect{inner.X + travel * t, inner.Y + (innerHeight - thumbHeight) * 0.5f, thumbWidth, thumbHeight};
    // Inverts the placement of the thumb. With inner.X 10, travel 180 and an offset of 5, a
    // pointer at 105 gives 0.5, which is 5 in a range of 0 to 10.
    auto dragged = [&]() {
        const float at =
            travel > 0 ? std::clamp((event.Position.x - s.DragOffset - inner.X) / travel, 0.0f, 1.0f) : 0.0f;
        return left + (right - left) * at;
    };
    switch (event.Type) {
        case GuiEventType::MouseDown:
            if (GuiDetail::TakePress(control, rect, r)) {
                // Pressing the thumb keeps it under the pointer; pressing the track centres it there.
                s.DragOffset = thumbRect.Contains(event.Position) ? event.Position.x - thumbRect.X : thumbWidth * 0.5f;
                // Must follow the line that sets DragOffset, because the lambda reads it.
                return dragged();
            }
            return value;
        case GuiEventType::MouseDrag:
            if (s.Active == id) {
                event.Use();
                return dragged();
            }
            return value;
        case GuiEventType::MouseUp:
            if (s.Active == id) {
                s.Active = 0;
                event.Use();
            }
            return value;
        case GuiEventType::Repaint: {
            GuiDetail::DrawBackground(r, slider, slider.Normal);
            const bool over = Enabled() && GuiDetail::PointerOver(thumbRect);
            // Unlike a button, a held slider keeps its active look when the pointer strays off the
            // thumb.
            const GuiStyleState& look = s.Active == id          ? thumb.Active
                                        : over && s.Active == 0 ? thumb.Hover
                                                                : thumb.Normal;
            GuiDetail::DrawBackground(thumbRect, thumb, look);
            return value;
        }
        default:
            return value;
    }
}

// BeginScrollView derives its bar width from this result, so a caller that lays out content by it
// matches the clipped area.
float Gui::ScrollViewContentWidth(const Rect& view, float contentHeight) {
    const Rect v = view.Normalized();
    const float bar = contentHeight > v.Height ? std::max(0.0f, Skin().VerticalScrollbar.FixedWidth) : 0.0f;
    return std::max(0.0f, v.Width - bar);
}

float Gui::BeginScrollView(const Rect& view, float scroll, float contentHeight) {
    GuiDetail::RequirePass("Gui::BeginScrollView");
    GuiDetail::State& s = Get();
    GuiEvent& event = Event();
    const Rect v = view.Normalized();
    // Content of 1000 in a view of 300 can scroll by 700. Clamping on every pass also pulls the
    // scroll back when the content shrinks.
    const float limit = std::max(0.0f, contentHeight - v.Height);
    scroll = std::isfinite(scroll) ? std::clamp(scroll, 0.0f, limit) : 0.0f;
    const float barWidth = v.Width - ScrollViewContentWidth(v, contentHeight);
    const GuiDetail::Control control = GuiDetail::Identify(ControlKind::ScrollBar, v, 0);
    const std::uint64_t id = control.Id;
    const Rect bar{v.X + v.Width - barWidth, v.Y, barWidth, v.Height};
    // The thumb is to the view as the view is to the content: 300 * 300 / 1000 gives 90, leaving
    // 210 of travel, and a scroll of 350 out of 700 puts it 105 down.
    const float thumbHeight =
        limit > 0 ? std::min(v.Height, std::max(MinThumb, v.Height * v.Height / contentHeight)) : v.Height;
    const float thumbTravel = v.Height - thumbHeight;
    const Rect thumb{bar.X, v.Y + (limit > 0 ? thumbTravel * scroll / limit : 0.0f), barWidth, thumbHeight};
    auto fromPointer = [&]() {
        const float at = thumbTravel > 0 ? (event.Position.y - s.DragOffset - v.Y) / thumbTravel : 0.0f;
        return std::clamp(at, 0.0f, 1.0f) * limit;
    };
    switch (event.Type) {
        case GuiEventType::Wheel:
            // When the content fits, the wheel event is left unused for whatever is called next.
            if (limit > 0 && GuiDetail::PointerOver(v)) {
                // A positive Delta.y moves towards the top: one notch takes a scroll of 100 to 60.
                scroll = std::clamp(scroll - event.Delta.y * WheelStep, 0.0f, limit);
                event.Use();
            }
            break;
        case GuiEventType::MouseDown:
            // Without a bar the view takes no press, which leaves it to the content.
            if (barWidth > 0 && GuiDetail::TakePress(control, v, bar)) {
                s.DragOffset = thumb.Contains(event.Position) ? event.Position.y - thumb.Y : thumbHeight * 0.5f;
                scroll = fromPointer();
            }
            break;
        case GuiEventType::MouseDrag:
            if (s.Active == id) {
                scroll = fromPointer();
                event.Use();
            }
            break;
        case GuiEventType::MouseUp:
            if (s.Active == id) {
                s.Active = 0;
                event.Use();
            }
            break;
        case GuiEventType::Repaint:
            if (barWidth > 0) {
                const GuiSkin& skin = Skin();
                GuiDetail::DrawBackground(bar, skin.VerticalScrollbar, skin.VerticalScrollbar.Normal);
                const GuiStyle& thumbStyle = skin.VerticalScrollbarThumb;
                const bool over = Enabled() && GuiDetail::PointerOver(thumb);
                GuiDetail::DrawBackground(thumb, thumbStyle,
                                          s.Active == id ? thumbStyle.Active
                                          : over         ? thumbStyle.Hover
                                                         : thumbStyle.Normal);
            }
            break;
        default:
            break;
    }
    // The bar was handled in the parent's coordinates; only what is called after the push sees the
    // new scope.
    const GuiDetail::Scope& parent = GuiDetail::Top();
    GuiDetail::Scope inner;
    // For a view at y 50 scrolled by 120 the offset is -70, so content at 120 lands on the view's
    // top edge.
    inner.Offset = parent.Offset + glm::vec2(v.X, v.Y - scroll);
    // The scroll is left out here, as the visible window stays put while the content moves, and
    // the bar's width is kept out of it.
    inner.Clip = Rect{v.X + parent.Offset.x, v.Y + parent.Offset.y, v.Width - barWidth, v.Height};
    inner.Salt = id;
    GuiDetail::PushScope(inner);
    return scroll;
}

// BeginScrollView pushes its scope on every event type, so this must run in every pass, not just
// on repaint.
void Gui::EndScrollView() {
    GuiDetail::RequirePass("Gui::EndScrollView");
    GuiDetail::PopScope();
}

void Gui::PushId(std::uint64_t key) {
    GuiDetail::RequirePass("Gui::PushId");
    // Starts from a copy of the current scope, so offset and clipping carry on and only the salt
    // changes.
    GuiDetail::Scope keyed = GuiDetail::Top();
    // Mixing in the salt already in force keeps the enclosing view or key part of the identity.
    keyed.Salt = GuiDetail::Hash(std::string_view(reinterpret_cast<const char*>(&key), sizeof key)) ^ keyed.Salt;
    GuiDetail::PushScope(keyed);
}

// Pops whatever scope is on top, just as EndScrollView does, so groups and scroll views must close
// in the reverse order of opening.
void Gui::PopId() {
    GuiDetail::RequirePass("Gui::PopId");
    GuiDetail::PopScope();
}

}  // namespace tarvik
