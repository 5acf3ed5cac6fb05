/*
 * Computes a star's fill, outline band, glow and twinkle as alpha masks, uploads them once as
 * white textures, and draws a mark by layering them under different tints. The textures live in
 * one function-local static that the drawing code fills on its first repaint. Because the masks
 * are white, one set serves all the states and colours.
 */
#include "client/app/screens/daily_stars.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik::DailyStars {

namespace {

// The middle of 64 pixels numbered 0 to 63.
constexpr float Centre = 31.5f;
constexpr float TipRadius = 30.0f;
constexpr float RingWidth = 6.5f;
constexpr Color GlowTint{1.0f, 0.7f, 0.18f, 0.42f};
constexpr Color RingEarned{1.0f, 0.95f, 0.75f, 0.9f};

struct Textures {
    std::shared_ptr<Texture> Fill, Ring, Glow, Spark;
};

Textures& Built() {
    static Textures textures;
    return textures;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::nearbyint(Clamp01(v) * 255.0f));
}

void DrawTinted(const Rect& r, const std::shared_ptr<Texture>& texture, Color tint) {
    Gui::SetTint(tint);
    Gui::DrawTexture(r, *texture);
}

}  // namespace

Color Tint(Mark mark) {
    switch (mark) {
        case Mark::AtRisk:
            return Risk;
        case Mark::Lost:
            return Grey;
        case Mark::ToDo:
        case Mark::Earned:
            break;
    }
    return Gold;
}

Shapes ComputeShapes() {
    constexpr float Pi = std::numbers::pi_v<float>;
    constexpr float Sector = 2.0f * Pi / 5.0f;
    Shapes shapes;
    for (std::vector<std::uint8_t>* channel : {&shapes.Fill, &shapes.Ring, &shapes.Glow, &shapes.Spark}) {
        channel->resize(static_cast<std::size_t>(N) * N);
    }
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const float dx = static_cast<float>(x) - Centre;
            const float dy = static_cast<float>(y) - Centre;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The swapped arguments measure the angle from the upward axis, which puts a tip at
            // the top.
            const float theta = std::atan2(dx, dy);
            const float shifted = theta + Pi / 5.0f;
            // Folds the angle into one 72 degree sector centred on a tip, from -36 to 36 degrees,
            // so one edge formula serves all five points.
            const float folded = std::clamp(shifted - std::floor(shifted / Sector) * Sector, 0.0f, Sector) - Pi / 5.0f;
            // The signed distance to the outline along the ray from the centre, positive inside.
            // The outline lies 30 pixels out at a tip and about 14.1 at an inner corner, where the
            // fold reaches 36 degrees.
            const float e = TipRadius / (std::cos(folded) + 2.25f * std::sin(std::abs(folded))) - d;
            // Half a pixel of offset softens the edge: a pixel exactly on the outline gets alpha
            // 0.5.
            const float fill = Clamp01(e + 0.5f);
            // The band is solid to 5.5 pixels inside the outline and fades out by 6.5.
            const float ring = fill * Clamp01(RingWidth - e);
            const float glowBase = Clamp01(1.0f - d / Centre);
            const float core = Clamp01(1.0f - d / 11.025f);
            // The square roots bend the shape inwards, leaving four thin rays along the axes.
            const float rays =
                Clamp01(5.0f * (1.0f - std::sqrt(std::abs(dy) / Centre) - std::sqrt(std::abs(dx) / Centre)));
            const auto i = static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x);
            shapes.Fill[i] = Byte(fill);
            shapes.Ring[i] = Byte(ring);
            shapes.Glow[i] = Byte(glowBase * glowBase);
            shapes.Spark[i] = Byte(std::max(rays, core * core));
        }
    }
    return shapes;
}

std::shared_ptr<Texture> Make(const std::vector<std::uint8_t>& alpha) {
    auto texture = std::make_shared<Texture>(N, N, false);
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Bilinear);
    std::vector<Color32> pixels(alpha.size());
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        pixels[i] = Color32{255, 255, 255, alpha[i]};
    }
    texture->SetPixels(pixels);
    texture->Apply(false, true);
    return texture;
}

void Build() {
    Textures& built = Built();
    // Fill is assigned first and stands for the whole set here.
    if (built.Fill != nullptr) {
        return;
    }
    const Shapes shapes = ComputeShapes();
    built.Fill = Make(shapes.Fill);
    built.Ring = Make(shapes.Ring);
    built.Glow = Make(shapes.Glow);
    built.Spark = Make(shapes.Spark);
}

void Draw(float x, float y, float size, Mark mark) {
    if (!Gui::IsRepaint()) {
        return;
    }
    Build();
    const Textures& t = Built();
    const Color saved = Gui::Tint();
    const Rect star = UiSkin::V(x - size / 2, y - size / 2, size, size);
    if (mark == Mark::Earned) {
        DrawTinted(UiSkin::V(x - size, y - size, 2 * size, 2 * size), t.Glow, GlowTint);
        DrawTinted(star, t.Fill, Gold);
        DrawTinted(star, t.Ring, RingEarned);
        // The pulse runs from 0.2 to 1.0, and x shifts its phase so that neighbouring stars
        // twinkle out of step. The spark's side therefore runs from 0.1 to 0.5 of the star's size.
        const float p = std::sin(0.07f * x + 3.2f * static_cast<float>(Time::UnscaledNow())) * 0.4f + 0.6f;
        const float s = size / 2 * p;
        DrawTinted(UiSkin::V(x + 0.31f * size - s / 2, y - 0.35f * size - s / 2, s, s), t.Spark,
                   Color{1.0f, 1.0f, 1.0f, 0.55f + 0.45f * p});
    } else {
        const Color c = Tint(mark);
        DrawTinted(star, t.Fill, Color{c.R, c.G, c.B, mark == Mark::Lost ? 0.10f : 0.16f});
        DrawTinted(star, t.Ring, c);
    }
    // The tint is shared GUI state, so the caller's value is put back after the layers.
    Gui::SetTint(saved);
}

}  // namespace tarvik::DailyStars
