#include "client/ui/hud/popper_view.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "client/feel/damage_popper.h"
#include "client/ui/hud/callout_layer.h"
#include "client/ui/hud/feel_styles.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/ui_skin.h"
#include "core/math/rounding.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"

namespace tarvik {

namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float TopLimit = 96.0f;
constexpr float PunchSeconds = 0.15f;

void Text(const Rect& r, std::string_view text, const GuiStyle& style, Color colour, float alpha) {
    const Color saved = Gui::Tint();
    Gui::SetTint({colour.R, colour.G, colour.B, alpha});
    GuiText::Label(r, text, style);
    Gui::SetTint(saved);
}

// Room left between the banner and what moves below it.
constexpr float ClearGap = 4.0f;

bool Meets(const Rect& a, float x, float y, float w, float h) {
    return a.Width > 0.0f && a.Height > 0.0f && x < a.X + a.Width && a.X < x + w && y < a.Y + a.Height && a.Y < y + h;
}

// How far down a box of w x h at (x, y) moves to meet none of the rectangles; each move only goes down, so a few
// rounds settle it.
float Below(std::span<const Rect> keepClear, float x, float y, float w, float h) {
    float shift = 0.0f;
    for (size_t round = 0; round <= keepClear.size(); ++round) {
        bool moved = false;
        for (const Rect& r : keepClear) {
            if (Meets(r, x, y + shift, w, h)) {
                shift = r.Y + r.Height + ClearGap - y;
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
    return shift;
}

}  // namespace

void PopperView::Draw(const DamagePopper& popper, const Camera& camera) {
    Draw(popper, camera, std::span<const Rect>());
}

void PopperView::Draw(const DamagePopper& popper, const Camera& camera, std::span<const Rect> keepClear) {
    const float now = static_cast<float>(Time::UnscaledNow());
    const UiStyles& styles = UiSkin::Styles();
    // What the rectangles to keep clear of push down lands in the same band under them: a label that moves there
    // also keeps clear of the stacks that moved there before it.
    std::array<Rect, DamagePopper::MaxSeats> moved{};
    size_t movedCount = 0;
    for (int seat = 0; seat < DamagePopper::MaxSeats; ++seat) {
        const DamagePopper::Stack* stack = popper.StackOf(seat);
        if (stack == nullptr || !stack->Live) {
            continue;
        }
        const float alpha = FeelStyles::TextAlpha((stack->Last - now + DamagePopper::Life) * 2.0f);
        const float rise = std::min(now - stack->Born, 1.5f);
        glm::vec2 g;
        if (!CalloutLayer::Project(camera, stack->Anchor + Up * (rise * 0.35f), g)) {
            continue;
        }
        float y = std::max(g.y - 112.0f, TopLimit);
        const bool number = stack->Shown >= 1;
        const int size = number ? DamagePopper::FontSize(stack->Total) : 0;
        float stepH = 0.0f;
        float boxH = 0.0f;
        if (number) {
            const float term = 1.0f - (now - stack->Last) / PunchSeconds;
            const float k = term < 0.0f ? 1.0f : 1.0f + 0.25f * std::min(term, 1.0f);
            stepH = RoundHalfEven(static_cast<float>(size) * 1.5f * k);
            boxH = RoundHalfEven(static_cast<float>(size) * 1.875f);
        }
        // The stack from the subtitle's top to the number's bottom: it stays below the top HUD band, and below
        // the banner where it would meet it.
        const float subY = number ? y - stepH / 2.0f - 4.0f : y;
        const float top = stack->Sub.has_value() ? subY - 26.0f : y - boxH / 2.0f;
        const float bottom = number ? y + boxH / 2.0f : y;
        float shift = std::max(0.0f, TopLimit - top);
        const float pushed = Below(keepClear, g.x - 110.0f, top + shift, 220.0f, bottom - top);
        shift += pushed;
        y += shift;
        if (pushed > 0.0f && movedCount < moved.size()) {
            moved[movedCount] = {g.x - 110.0f, top + shift, 220.0f, bottom - top};
            movedCount += 1;
        }
        if (number) {
            Text(UiSkin::V(g.x - 90.0f, y - boxH / 2.0f, 180.0f, boxH), DamagePopper::MinusText(stack->Shown),
                 *FeelStyles::Popper(size), stack->Color, alpha);
        }
        if (stack->Sub.has_value()) {
            Text(UiSkin::V(g.x - 110.0f, subY + shift - 26.0f, 220.0f, 26.0f), *stack->Sub, *styles.CenterBold,
                 stack->SubColor, alpha);
        }
    }
    for (int i = 0; i < popper.LabelCount(); ++i) {
        const DamagePopper::Label& label = popper.LabelAt(i);
        if (!label.Live) {
            continue;
        }
        const float t = now - label.Born;
        glm::vec2 g;
        if (!CalloutLayer::Project(camera, label.Anchor + Up * (t * 0.5f), g)) {
            continue;
        }
        float y = std::max(g.y - 150.0f, TopLimit);
        if (const float pushed = Below(keepClear, g.x - 100.0f, y, 200.0f, 30.0f); pushed > 0.0f) {
            std::array<Rect, 8 + DamagePopper::MaxSeats> both{};
            const size_t keep = std::min(keepClear.size(), both.size() - movedCount);
            std::copy_n(keepClear.begin(), keep, both.begin());
            std::copy_n(moved.begin(), movedCount, both.begin() + static_cast<std::ptrdiff_t>(keep));
            y += Below(std::span<const Rect>(both.data(), keep + movedCount), g.x - 100.0f, y, 200.0f, 30.0f);
        }
        Text(UiSkin::V(g.x - 100.0f, y, 200.0f, 30.0f), label.Text, *styles.CenterBold, label.Color,
             FeelStyles::TextAlpha((DamagePopper::Life - t) * 2.0f));
    }
}

}  // namespace tarvik
