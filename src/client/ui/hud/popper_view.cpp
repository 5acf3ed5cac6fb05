#include "client/ui/hud/popper_view.h"

#include <algorithm>

#include "client/feel/damage_popper.h"
#include "client/ui/hud/callout_layer.h"
#include "client/ui/hud/feel_styles.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/ui_skin.h"
#include "core/math/rounding.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/camera.h"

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

}  // namespace

void PopperView::Draw(const DamagePopper& popper, const Camera& camera) {
    const float now = static_cast<float>(Time::UnscaledNow());
    const UiStyles& styles = UiSkin::Styles();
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
        if (stack->Shown >= 1) {
            const int size = DamagePopper::FontSize(stack->Total);
            const float term = 1.0f - (now - stack->Last) / PunchSeconds;
            const float k = term < 0.0f ? 1.0f : 1.0f + 0.25f * std::min(term, 1.0f);
            const float stepH = RoundHalfEven(static_cast<float>(size) * 1.5f * k);
            const float boxH = RoundHalfEven(static_cast<float>(size) * 1.875f);
            Text(UiSkin::V(g.x - 90.0f, y - boxH / 2.0f, 180.0f, boxH), DamagePopper::MinusText(stack->Shown),
                 *FeelStyles::Popper(size), stack->Color, alpha);
            y -= stepH / 2.0f + 4.0f;
        }
        if (stack->Sub.has_value()) {
            Text(UiSkin::V(g.x - 110.0f, y - 26.0f, 220.0f, 26.0f), *stack->Sub, *styles.CenterBold, stack->SubColor,
                 alpha);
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
        Text(UiSkin::V(g.x - 100.0f, std::max(g.y - 150.0f, TopLimit), 200.0f, 30.0f), label.Text, *styles.CenterBold,
             label.Color, FeelStyles::TextAlpha((DamagePopper::Life - t) * 2.0f));
    }
}

}  // namespace tarvik
