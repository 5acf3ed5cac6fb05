/*
 * Builds the overlay text styles as modified copies of the skin's styles and holds them in one
 * static object. The style accessors go through Ensure, which rebuilds the set when the skin's
 * Center style has become another object; damage-number styles are made on demand after that. The
 * vignette does not depend on the skin, so its texture is made once and kept. ShadowLabel ties the
 * helpers together: it snaps the rectangle, draws a faded offset copy, then draws the text itself.
 */
#include "client/ui/kit/feel_styles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/ui_skin.h"
#include "core/math/rounding.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik {
namespace {

struct Styles {
    FeelStyles::StylePtr Banner;
    FeelStyles::StylePtr BannerSub;
    FeelStyles::StylePtr Feed;
    FeelStyles::StylePtr Bubble;
    FeelStyles::StylePtr CardTitle;
    FeelStyles::StylePtr CardName;
    FeelStyles::StylePtr CardLine;
    FeelStyles::StylePtr Marker;
    FeelStyles::StylePtr Ribbon;
    std::array<FeelStyles::StylePtr, FeelStyles::PopperCount> Popper;
    // The skin's Center style they were copied from: another object means the skin was rebuilt.
    FeelStyles::StylePtr Source;
};

// The accessors return references into this object, so a held reference sees the new style after a
// rebuild, while a copied pointer keeps the old one alive.
Styles& State() {
    static Styles styles;
    return styles;
}

// The skin's style is shared, so the changes go to a copy. The bold flag can only add weight:
// false keeps whatever the source style has.
FeelStyles::StylePtr Copy(const FeelStyles::StylePtr& from, int fontPx, bool bold) {
    auto style = std::make_shared<GuiStyle>(*from);
    style->FontSize = fontPx;
    style->Bold = style->Bold || bold;
    return style;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void FeelStyles::Ensure() {
    Styles& s = State();
    const UiStyles& skin = UiSkin::Styles();
    // Source holds a reference to the old Center style, so its address cannot be reused and the
    // comparison cannot mistake a rebuilt skin for the old one. The Banner test covers the first
    // call.
    if (s.Banner != nullptr && s.Source == skin.Center) {
        return;
    }
    s.Source = skin.Center;
    s.Banner = Copy(skin.CenterBold, UiSkin::Px(50), true);
    s.BannerSub = Copy(skin.CenterBold, UiSkin::Px(19), false);
    {
        // Keeps the font size of SmallBold, which already follows the skin; only the alignment and
        // clipping differ.
        auto feed = std::make_shared<GuiStyle>(*skin.SmallBold);
        feed->Alignment = TextAnchor::MiddleRight;
        feed->Clipping = true;
        s.Feed = feed;
    }
    {
        auto bubble = std::make_shared<GuiStyle>(*skin.SmallCenter);
        bubble->WordWrap = true;
        bubble->FontSize = UiSkin::Px(15);
        bubble->Normal.TextColor = {0.08f, 0.09f, 0.12f, 1.0f};
        s.Bubble = bubble;
    }
    s.CardTitle = Copy(skin.CenterBold, UiSkin::Px(40), true);
    s.CardName = Copy(skin.CenterBold, UiSkin::Px(28), false);
    {
        auto line = std::make_shared<GuiStyle>(*skin.SmallCenter);
        line->WordWrap = true;
        line->FontSize = UiSkin::Px(17);
        s.CardLine = line;
    }
    s.Marker = Copy(skin.CenterBold, UiSkin::Px(26), false);
    {
        auto ribbon = std::make_shared<GuiStyle>(*skin.SmallCenter);
        ribbon->FontSize = UiSkin::Px(17);
        ribbon->Clipping = true;
        ribbon->Bold = true;
        s.Ribbon = ribbon;
    }
    // These were copied from the previous skin's CenterBold, so they must go too; Popper fills
    // each slot again when its size is next asked for.
    s.Popper.fill(nullptr);
}

const FeelStyles::StylePtr& FeelStyles::Banner() {
    Ensure();
    return State().Banner;
}
const FeelStyles::StylePtr& FeelStyles::BannerSub() {
    Ensure();
    return State().BannerSub;
}
const FeelStyles::StylePtr& FeelStyles::Feed() {
    Ensure();
    return State().Feed;
}
const FeelStyles::StylePtr& FeelStyles::Bubble() {
    Ensure();
    return State().Bubble;
}
const FeelStyles::StylePtr& FeelStyles::CardTitle() {
    Ensure();
    return State().CardTitle;
}
const FeelStyles::StylePtr& FeelStyles::CardName() {
    Ensure();
    return State().CardName;
}
const FeelStyles::StylePtr& FeelStyles::CardLine() {
    Ensure();
    return State().CardLine;
}
const FeelStyles::StylePtr& FeelStyles::Marker() {
    Ensure();
    return State().Marker;
}
const FeelStyles::StylePtr& FeelStyles::Ribbon() {
    Ensure();
    return State().Ribbon;
}

// Slot 0 stands for size 18 and slot 26 for 44. Size 30 gives index 12; size 10 gives -8, clamped
// to 0, and so draws as 18; size 60 gives 42, clamped to 26, and so draws as 44.
const FeelStyles::StylePtr& FeelStyles::Popper(int size) {
    Ensure();
    const int index = std::clamp(size - PopperMin, 0, PopperCount - 1);
    StylePtr& slot = State().Popper[static_cast<size_t>(index)];
    if (slot == nullptr) {
        slot = Copy(UiSkin::Styles().CenterBold, UiSkin::Px(static_cast<float>(index + PopperMin)), true);
    }
    return slot;
}

// Maps the texel's centre to -1..1 on both axes and fades by distance from the middle: zero up to
// 0.45, full from 1.2, squared in between for a soft start. Texel (0, 0) lies about 1.39 out and
// gives 255; texel (0, 32), halfway along an edge, lies about 0.98 out, so t is about 0.71 and the
// alpha 129.
int FeelStyles::VignetteAlpha(int i, int j) {
    const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(VignetteSize) * 2.0f - 1.0f;
    const float v = (static_cast<float>(j) + 0.5f) / static_cast<float>(VignetteSize) * 2.0f - 1.0f;
    const float t = Clamp01((std::sqrt(u * u + v * v) - 0.45f) / 0.75f);
    return static_cast<int>(t * t * 255.0f);
}

const std::shared_ptr<GpuTexture>& FeelStyles::Vignette() {
    static std::shared_ptr<GpuTexture> texture;
    if (texture == nullptr) {
        std::vector<Color32> pixels(static_cast<size_t>(VignetteSize * VignetteSize));
        for (int i = 0; i < VignetteSize; ++i) {
            for (int j = 0; j < VignetteSize; ++j) {
                pixels[static_cast<size_t>(i) * VignetteSize + static_cast<size_t>(j)] =
                    Color32{0, 0, 0, static_cast<std::uint8_t>(VignetteAlpha(i, j))};
            }
        }
        auto made = std::make_shared<Texture>(VignetteSize, VignetteSize);
        made->Name = "FeelVignette";
        made->SetWrap(TextureWrap::Clamp);
        made->SetPixels(pixels);
        made->Apply();
        // Stored only once the pixels are applied, so an exception on the way leaves the pointer
        // null and the next call starts again.
        texture = made;
    }
    return texture;
}

float FeelStyles::Alpha(float a) {
    return RoundHalfEven(Clamp01(a) * 8.0f) / 8.0f;
}

float FeelStyles::TextAlpha(float a) {
    return RoundHalfEven(Clamp01(a) * 4.0f) / 4.0f;
}

Rect FeelStyles::Snap(const Rect& r) {
    return {RoundHalfEven(r.X), RoundHalfEven(r.Y), RoundHalfEven(r.Width), RoundHalfEven(r.Height)};
}

// Scales below 1 count as 1, so the offset is never under 2 pixels. A scale of 1.25 gives 2.5,
// which rounds to the even 2; 1.5 gives 3.
int FeelStyles::ShadowOffset(float scale) {
    return static_cast<int>(RoundHalfEven(std::max(scale, 1.0f) * 2.0f));
}

void FeelStyles::ShadowLabel(const Rect& rect, std::string_view text, const GuiStyle& style, Color colour) {
    const Rect r = Snap(rect);
    const Color saved = Gui::Tint();
    // The shadow fades out before the text does: it is gone once the colour's alpha falls to 0.3.
    // An alpha of 0.65 gives 0.5 here, then 0.425 after the factor below, which Alpha rounds to
    // 0.375.
    const float shadow = Clamp01((colour.A - 0.3f) / 0.7f);
    if (shadow > 0.01f) {
        const auto offset = static_cast<float>(ShadowOffset(UiSkin::Scale()));
        Gui::SetTint({0.0f, 0.0f, 0.0f, Alpha(shadow * 0.85f)});
        GuiText::Label({r.X + offset, r.Y + offset, r.Width, r.Height}, text, style);
    }
    Gui::SetTint(colour);
    GuiText::Label(r, text, style);
    // The tint is global GUI state, so the caller's value is put back for whatever is drawn next.
    Gui::SetTint(saved);
}

}  // namespace tarvik
