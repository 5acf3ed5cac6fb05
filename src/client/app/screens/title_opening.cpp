/*
 * Draws the title's backdrop and word-mark in layers from back to front: a plain fill, the
 * picture, moving weather, then dark fades that keep the menu readable. Draw shows the resting
 * state, while the intro calls Landscape and Brand itself with values in between. Picture, tagline
 * and motion override live in one static ArtState. Paint leaves its tint set, so Landscape and
 * Brand save the caller's tint and restore it at the end.
 */
#include "client/app/screens/title_opening.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "client/app/screens/title_art.h"
#include "client/app/screens/title_layout.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/fx/fx_quality.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/image_file.h"
#include "host/system/resources.h"

namespace tarvik {

namespace {

/// The picture's height over its width.
constexpr float ArtHeightShare = 0.562799f;
constexpr Color ShadowColour{0.025f, 0.07f, 0.16f, 1.0f};
constexpr Color TaglineColour{0.81f, 0.93f, 1.0f, 1.0f};
constexpr Color LightningColour{0.44f, 0.91f, 1.0f, 1.0f};
constexpr Color FireColour{1.0f, 0.64f, 0.12f, 1.0f};
constexpr int Embers = 7;

struct ArtState {
    std::shared_ptr<GpuTexture> Art;
    bool Loaded = false;
    // A negative value follows FxQuality::CameraShake, 0 forces motion off and a positive value
    // forces it on.
    int MotionOverride = -1;
    std::string Tagline;
    int TaglineVersion = -1;
};

ArtState& State() {
    static ArtState state;
    return state;
}

Color WithAlpha(Color c, float a) {
    c.A = a;
    return c;
}

const std::string& Tagline() {
    ArtState& s = State();
    if (s.TaglineVersion != Loc::Version()) {
        s.Tagline = Loc::T("ui.title.tagline");
        s.TaglineVersion = Loc::Version();
    }
    return s.Tagline;
}

}  // namespace

bool TitleOpening::Motion() {
    const ArtState& s = State();
    if (s.MotionOverride >= 0) {
        return s.MotionOverride != 0;
    }
    return FxQuality::CameraShake;
}

void TitleOpening::SetMotionForTests(int motion) {
    State().MotionOverride = motion;
}

const std::shared_ptr<GpuTexture>& TitleOpening::Art() {
    ArtState& s = State();
    if (!s.Loaded) {
        // Set before the read, so a missing or unreadable picture is tried and logged once instead
        // of at every repaint. Art then stays null, and Landscape leaves out the picture and its
        // effects.
        s.Loaded = true;
        std::optional<std::vector<std::uint8_t>> bytes = Resources::ReadBytes(ArtResource);
        if (!bytes.has_value()) {
            Log::Warning("[Tarvik] the title picture Art/tarvik-storm-concept is missing");
        } else if (std::unique_ptr<Texture> picture = ImageFile::Decode(*bytes); picture == nullptr) {
            Log::Warning("[Tarvik] the title picture Art/tarvik-storm-concept cannot be read");
        } else {
            picture->Name = ArtResource;
            picture->SetFilter(TextureFilter::Trilinear);
            picture->Apply(true, true);
            s.Art = std::move(picture);
        }
    }
    return s.Art;
}

void TitleOpening::Draw(float width, float height) {
    if (!Gui::IsRepaint()) {
        return;
    }
    Landscape(width, height, 1, 1);
    const TitleLayout layout = TitleLayout::For(width, height);
    Brand(layout.Logo, 1, layout.Tagline());
}

void TitleOpening::Landscape(float width, float height, float settle, float menu) {
    const std::shared_ptr<GpuTexture>& art = Art();
    const Color saved = Gui::Tint();
    const glm::vec2 screen = Gui::ScreenSize();
    const float screenW = screen.x;
    const float screenH = screen.y;
    Paint({0, 0, screenW, screenH}, *UiSkin::Tex(Ink), Color::White());
    const bool motion = Motion();
    const float t = motion ? static_cast<float>(Time::UnscaledNow()) : 0.0f;
    const bool portrait = width < height;

    // In portrait the picture's area shrinks to the upper 65 % of the screen as the menu arrives.
    const float b = portrait ? screenH * (1.0f - 0.35f * std::clamp(menu, 0.0f, 1.0f)) : screenH;
    // The larger of the two widths lets the picture span the screen at any shape. The zoom goes
    // from 1.36 at settle 0 to 1 at settle 1.
    const float sw = (1.0f + 0.36f * (1.0f - settle)) * std::max(ArtAspect * b, screenW);
    const float sh = ArtHeightShare * sw;
    const float sy = 0.51f * (b - sh);
    // Share of the surplus width hidden on the left: 0 would show the picture's left edge, 1 its
    // right edge. On a wide screen it pans from 0.68 to 0.23 while the scene settles.
    const float k = portrait ? 0.57f : (settle < 0 ? 0.68f : 0.68f - 0.45f * std::min(settle, 1.0f));
    const float sx = (screenW - sw) * k;
    const Rect scene{sx, sy, sw, sh};
    if (art != nullptr) {
        Paint(scene, *art, Color::White());
    }
    if (motion && art != nullptr) {
        // Rain drifts over the storm cell at the top right of the picture.
        const Rect rain{sx + 0.688f * sw, sy + 0.17f * sh, 0.29f * sw, 0.31f * sh};
        const float tile = 0.44f * sh;
        // One cycle moves the tile by exactly 1 across and 4 down, both whole repeats, so the
        // restart after 5.3 s does not show. The 1 to 4 ratio matches the slope of the painted
        // streaks.
        const float d = std::fmod(0.75f * t, 4.0f);
        Gui::SetTint({1, 1, 1, 0.42f});
        Gui::DrawTextureWithTexCoords(rain, *TitleArt::Rain(), {d / 4, d, rain.Width / tile, rain.Height / tile});
        // The high power turns the wave into short flashes 3.8 s apart: a cosine of 0.9 already
        // drops to 0.28. Negative halves are cut first, since an even power would make them flash
        // too.
        const float strike = std::pow(std::max(std::cos(1.65f * t), 0.0f), 12.0f);
        Flare(scene, 0.867f, 0.194f, 0.37f, WithAlpha(LightningColour, 0.65f * strike));
        Flare(scene, 0.699f, 0.35f, 0.16f, WithAlpha(FireColour, 0.48f + 0.24f * std::sin(4 * t)));
        // Runs from 0 to 1.4 in about 2.2 s. The last ember trails by 0.174, so the part above
        // 1.174 is a pause before the next flight.
        const float f = (0.46f * t - std::floor(0.46f * t)) * 1.4f;
        for (int i = 0; i < Embers; ++i) {
            const float fi = static_cast<float>(i);
            const float h = f - 0.029f * fi;
            if (h < 0 || h > 1) {
                continue;
            }
            // The path rises from (0.535, 0.573) to (0.7, 0.35), next to the fire glow. The sine
            // fades an ember in and out at the ends, and later ones are dimmer.
            const float x = 0.535f + (0.7f - 0.535f) * h;
            const float y = 0.35f + 0.223f * std::pow(1 - h, 1.68f);
            const float opacity = (1 - fi / 7) * std::sin(std::numbers::pi_v<float> * h);
            Flare(scene, x, y, i == 0 ? 0.044f : 0.025f, {1, 0.9f - 0.047f * fi, 0.54f, opacity});
        }
    }
    if (portrait) {
        Paint({0, 0.24f * b, screenW, 0.76f * b}, *TitleArt::Bottom(), Ink);
        // Fills the area under the picture, starting one pixel early so that no seam shows below
        // the fade.
        if (screenH > b) {
            Paint({0, b - 1, screenW, screenH - b + 1}, *UiSkin::Tex(Ink), Color::White());
        }
    } else {
        // Covers at least 530 virtual units, because 55 % of a narrow window would not reach as
        // far behind the button column.
        const float shade = std::min(screenW, std::max(0.55f * screenW, 530 * UiSkin::Scale()));
        Paint({0, 0, shade, screenH}, *TitleArt::Shade(), WithAlpha(Ink, 0.86f));
    }
    Paint({0, 0.78f * screenH, screenW, 0.22f * screenH}, *TitleArt::Bottom(), WithAlpha(Ink, 0.8f));
    Gui::SetTint(saved);
}

void TitleOpening::Brand(const Rect& logo, float opacity, bool tagline) {
    const Color saved = Gui::Tint();
    const std::shared_ptr<Texture>& mark = TitleArt::Logo();
    // The shadow goes first, slightly down and to the right, so the mark covers all but its rim.
    Paint(UiSkin::V(logo.X + 1, logo.Y + 4, logo.Width, logo.Height), *mark, WithAlpha(ShadowColour, 0.86f * opacity));
    Paint(UiSkin::V(logo.X, logo.Y, logo.Width, logo.Height), *mark, {1, 1, 1, opacity});
    if (tagline) {
        const UiStyles& st = UiSkin::Styles();
        const Rect r = UiSkin::V(logo.X, logo.Y + logo.Height + 3, logo.Width, 25);
        const std::string& text = Tagline();
        Gui::SetTint(saved);
        UiSkin::OutlinedLabel(r, text, *TextFit::Style(st.SmallCenter, text, r.Width),
                              WithAlpha(TaglineColour, opacity));
    }
    Gui::SetTint(saved);
}

void TitleOpening::Paint(const Rect& r, const GpuTexture& texture, Color colour) {
    Gui::SetTint(colour);
    Gui::DrawTexture(r, texture);
}

void TitleOpening::Flare(const Rect& scene, float x, float y, float size, Color colour) {
    // Size is a share of the scene's height on both axes, which keeps the glow round while it
    // follows the picture's zoom and pan.
    const float side = size * scene.Height;
    const float cx = scene.X + x * scene.Width;
    const float cy = scene.Y + y * scene.Height;
    Paint({cx - side / 2, cy - side / 2, side, side}, *TitleArt::Glow(), colour);
}

void TitleOpening::ResetForTests() {
    State() = ArtState{};
}

}  // namespace tarvik
