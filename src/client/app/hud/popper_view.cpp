/*
 * Turns world anchors into screen places for damage numbers, their subtitles and floating labels,
 * and draws them. Draw asks PlaceStack or PlaceLabel for the unshifted place, adds the shift that
 * LabelPlan holds for that seat or label index, and fades the text by its remaining time. StackInk
 * and LabelInk measure the same unshifted places, so StackInk needs a place that PlaceStack has
 * filled.
 */
#include "client/app/hud/popper_view.h"

#include <algorithm>

#include "client/app/hud/callout_layer.h"
#include "client/app/hud/label_plan.h"
#include "client/ui/kit/feel_styles.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/ui_skin.h"
#include "core/math/rounding.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"

namespace tarvik {

namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float PunchSeconds = 0.15f;
constexpr float SubH = 26.0f;
constexpr float SubW = 220.0f;
constexpr float NumberW = 180.0f;
constexpr float LabelW = 200.0f;
constexpr float LabelH = 30.0f;

// The given alpha replaces the colour's own, and the caller's tint is put back afterwards.
void Text(const Rect& r, std::string_view text, const GuiStyle& style, Color colour, float alpha) {
    const Color saved = Gui::Tint();
    Gui::SetTint({colour.R, colour.G, colour.B, alpha});
    GuiText::Label(r, text, style);
    Gui::SetTint(saved);
}

// A text's ink in virtual units: its measured size, a little wider for the outline.
glm::vec2 Ink(const GuiStyle& style, std::string_view text) {
    // The floor keeps the division finite at a scale of 0. At scale 2, a text measured at 100 × 40
    // becomes 54 × 20.
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    const glm::vec2 size = style.CalcSize(text) / scale;
    return {size.x + 4.0f, size.y};
}

// The sub's row: its bottom 4 over the number's top half step, or at the stack's point without a number.
float SubBottom(const PopperView::StackPlace& place) {
    // With Y 300 and StepH 60 the row's bottom is 300 - 30 - 4 = 266. StepH grows during the
    // punch, so the subtitle is pushed up with it.
    return place.Number ? place.Y - place.StepH / 2.0f - 4.0f : place.Y;
}

}  // namespace

bool PopperView::PlaceStack(const DamagePopper::Stack& stack, const Camera& camera, float now, StackPlace& place) {
    if (!stack.Live) {
        return false;
    }
    // The climb ends after 1.5 seconds, at 1.5 × 0.35 = 0.525 world units above the anchor.
    const float rise = std::min(now - stack.Born, 1.5f);
    if (!CalloutLayer::Project(camera, stack.Anchor + Up * (rise * 0.35f), place.G)) {
        return false;
    }
    // Twice the seconds left, counted from the last hit: 1 at half a second before the end, 0 at
    // the end.
    place.Alpha = FeelStyles::TextAlpha((stack.Last - now + DamagePopper::Life) * 2.0f);
    place.Y = std::max(place.G.y - 112.0f, TopLimit);
    place.Number = stack.Shown >= 1;
    place.Size = place.Number ? DamagePopper::FontSize(stack.Total) : 0;
    place.StepH = 0.0f;
    place.BoxH = 0.0f;
    if (place.Number) {
        // At the hit k is 1.25, after 0.075 seconds 1.125, and from 0.15 seconds on 1. The inner
        // min holds k at 1.25 if the hit's time is later than now.
        const float term = 1.0f - (now - stack.Last) / PunchSeconds;
        const float k = term < 0.0f ? 1.0f : 1.0f + 0.25f * std::min(term, 1.0f);
        place.StepH = RoundHalfEven(static_cast<float>(place.Size) * 1.5f * k);
        // The factor is 1.5 × 1.25, so the box is as high as the step at its peak and does not
        // change during the punch.
        place.BoxH = RoundHalfEven(static_cast<float>(place.Size) * 1.875f);
    }
    return true;
}

Rect PopperView::StackInk(const DamagePopper::Stack& stack, const StackPlace& place) {
    float width = 0.0f;
    float top = place.Y;
    float bottom = place.Y;
    if (place.Number) {
        const glm::vec2 ink = Ink(*FeelStyles::Popper(place.Size), DamagePopper::MinusText(stack.Shown));
        const float h = std::min(ink.y, place.BoxH);
        width = std::min(ink.x, NumberW);
        top = place.Y - h / 2.0f;
        bottom = place.Y + h / 2.0f;
    }
    if (stack.Sub.has_value()) {
        const glm::vec2 ink = Ink(*UiSkin::Styles().CenterBold, *stack.Sub);
        const float h = std::min(ink.y, SubH);
        const float subBottom = SubBottom(place);
        width = std::max(width, std::min(ink.x, SubW));
        // The subtitle's row lies above the number's centre, so its top becomes the top of the
        // whole. Without a number the bottom stays at place.Y: a subtitle 20 high covers Y - 23 to
        // Y - 3, and the rect runs on to Y.
        top = subBottom - SubH / 2.0f - h / 2.0f;
        bottom = std::max(bottom, subBottom - SubH / 2.0f + h / 2.0f);
    }
    return {place.G.x - width / 2.0f, top, width, bottom - top};
}

bool PopperView::PlaceLabel(const DamagePopper::Label& label, const Camera& camera, float now, Rect& row) {
    if (!label.Live) {
        return false;
    }
    glm::vec2 g;
    // Unlike a stack's, this climb has no cap: half a world unit for each second of age.
    if (!CalloutLayer::Project(camera, label.Anchor + Up * ((now - label.Born) * 0.5f), g)) {
        return false;
    }
    row = {g.x - LabelW / 2.0f, std::max(g.y - 150.0f, TopLimit), LabelW, LabelH};
    return true;
}

Rect PopperView::LabelInk(const DamagePopper::Label& label, const Rect& row) {
    const glm::vec2 ink = Ink(*UiSkin::Styles().CenterBold, label.Text);
    const float w = std::min(ink.x, row.Width);
    const float h = std::min(ink.y, row.Height);
    // Ink of 80 × 20 in a 200 × 30 row starts 60 in and 5 down.
    return {row.X + (row.Width - w) / 2.0f, row.Y + (row.Height - h) / 2.0f, w, h};
}

void PopperView::Draw(const DamagePopper& popper, const Camera& camera) {
    const float now = static_cast<float>(Time::UnscaledNow());
    const UiStyles& styles = UiSkin::Styles();
    for (int seat = 0; seat < DamagePopper::MaxSeats; ++seat) {
        const DamagePopper::Stack* stack = popper.StackOf(seat);
        StackPlace place;
        if (stack == nullptr || !PlaceStack(*stack, camera, now, place)) {
            continue;
        }
        // The plan is looked up by seat here and by label index below, so it has to be filled
        // under the same numbers.
        const glm::vec2 shift = LabelPlan::Shift(LabelPlan::Kind::Stack, seat);
        const float x = place.G.x + shift.x;
        const float y = place.Y + shift.y;
        if (place.Number) {
            Text(UiSkin::V(x - NumberW / 2.0f, y - place.BoxH / 2.0f, NumberW, place.BoxH),
                 DamagePopper::MinusText(stack->Shown), *FeelStyles::Popper(place.Size), stack->Color, place.Alpha);
        }
        if (stack->Sub.has_value()) {
            Text(UiSkin::V(x - SubW / 2.0f, SubBottom(place) + shift.y - SubH, SubW, SubH), *stack->Sub,
                 *styles.CenterBold, stack->SubColor, place.Alpha);
        }
    }
    for (int i = 0; i < popper.LabelCount(); ++i) {
        const DamagePopper::Label& label = popper.LabelAt(i);
        Rect row;
        if (!PlaceLabel(label, camera, now, row)) {
            continue;
        }
        // The index also counts the labels skipped above, so a label's number does not depend on
        // which others are visible.
        const glm::vec2 shift = LabelPlan::Shift(LabelPlan::Kind::PopLabel, i);
        Text(UiSkin::V(row.X + shift.x, row.Y + shift.y, row.Width, row.Height), label.Text, *styles.CenterBold,
             label.Color, FeelStyles::TextAlpha((DamagePopper::Life - (now - label.Born)) * 2.0f));
    }
}

}  // namespace tarvik
