/*
 * Draws the archive's shapes as textured quads, with the colour set as the GUI tint around the
 * draw and the former tint put back after it. Frames, bars, pills and halos are built from Fill,
 * and pips and stamps from one disc texture passed to Tex; both return early outside the repaint
 * pass. Tinted and GoldButton derive text styles from the skin's and keep them in one shared
 * state, so that repeated passes reuse them. ClaimButton joins the parts: a pulsing frame, the
 * gold style, fitted text and the click through MenuNav.
 */
#include "client/app/archive/archive_gui.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "client/app/archive/art/archive_icons.h"
#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "core/math/rounding.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik::ArchiveGui {

namespace {

constexpr Color GoldFill{0.93f, 0.70f, 0.24f, 1.0f};
constexpr Color GoldHoverFill{1.00f, 0.80f, 0.36f, 1.0f};
constexpr Color RingHole{0.04f, 0.07f, 0.12f, 1.0f};
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// A tinted copy is keyed by the style object it was made from; the entry holds that style, so its address cannot
// be reused by another style while the entry lives.
struct TintEntry {
    StylePtr Base;
    uint32_t Colour = 0;
    StylePtr Tinted;
};

struct KitState {
    std::vector<TintEntry> Tints;
    StylePtr Gold;
    StylePtr GoldBase;
    std::shared_ptr<GpuTexture> GoldSurface;
    std::shared_ptr<GpuTexture> GoldHoverSurface;
};

KitState& State() {
    static KitState state;
    return state;
}

// Clamps before scaling, so a channel outside 0..1 cannot wrap in the cast: 0.25 gives 63.75 and
// so 64, and 1.3 gives 255.
uint8_t To8(float channel) {
    return static_cast<uint8_t>(RoundHalfEven(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Red lands in the top byte and alpha in the lowest, so opaque red is 0xFF0000FF. Tinted uses the
// result as its cache key.
uint32_t Pack(Color c) {
    return (static_cast<uint32_t>(To8(c.R)) << 24) | (static_cast<uint32_t>(To8(c.G)) << 16) |
           (static_cast<uint32_t>(To8(c.B)) << 8) | static_cast<uint32_t>(To8(c.A));
}

Color Times(Color a, Color b) {
    return Color{a.R * b.R, a.G * b.G, a.B * b.B, a.A * b.A};
}

float RealTime() {
    return static_cast<float>(Time::RealSinceStartup());
}

// Shared by Pips and StampPips so that both rows are spaced alike: discs of 8 get 3.6, rounded to
// 4.
float PipGap(float size) {
    return RoundHalfEven(0.45f * size);
}

}  // namespace

// The colour is multiplied into the tint already set rather than replacing it, so a fade set by
// the caller carries through to the shape.
void Fill(const Rect& r, Color c) {
    if (!Gui::IsRepaint()) {
        return;
    }
    const Color before = Gui::Tint();
    Gui::SetTint(Times(before, c));
    Gui::DrawTexture(r, *UiSkin::Tex(Color::White()));
    Gui::SetTint(before);
}

void Tex(const Rect& r, const GpuTexture* t, Color tint) {
    if (t == nullptr || !Gui::IsRepaint()) {
        return;
    }
    const Color before = Gui::Tint();
    Gui::SetTint(Times(before, tint));
    Gui::DrawTexture(r, *t);
    Gui::SetTint(before);
}

// The side strips start k below the top and stop k above the bottom: at 100 x 40 with k = 2 they
// are 36 high. Corners are thus painted once, and a translucent outline does not show denser spots
// there.
void Frame(const Rect& r, Color c, float k) {
    Fill(Rect{r.X, r.Y, r.Width, k}, c);
    Fill(Rect{r.X, r.Y + r.Height - k, r.Width, k}, c);
    Fill(Rect{r.X, r.Y + k, k, r.Height - 2 * k}, c);
    Fill(Rect{r.X + r.Width - k, r.Y + k, k, r.Height - 2 * k}, c);
}

void Bar(const Rect& r, float frac, Color fg) {
    Fill(r, Track);
    const float filled = r.Width * std::clamp(frac, 0.0f, 1.0f);
    if (filled > 0.5f) {
        Fill(Rect{r.X, r.Y, filled, r.Height}, fg);
    }
}

float Pips(float x, float y, float size, int32_t have, int32_t total, Color on) {
    const float gap = PipGap(size);
    const GpuTexture* disc = ArchiveIcons::Disc().get();
    for (int32_t i = 0; i < total; ++i) {
        const float px = x + static_cast<float>(i) * (size + gap);
        if (i < have) {
            Tex(Rect{px, y, size, size}, disc, on);
            continue;
        }
        // A ring is a faint full disc with a smaller dark one laid over it, so the hole is painted
        // in RingHole and does not show what lies behind. At size 8 the inset is 1.76, which
        // leaves a hole of 4.48.
        Tex(Rect{px, y, size, size}, disc, Color{on.R, on.G, on.B, 0.55f});
        const float s = std::max(1.0f, 0.22f * size);
        Tex(Rect{px + s, y + s, size - 2 * s, size - 2 * s}, disc, RingHole);
    }
    // The last disc has no gap after it: three discs of 8 with gaps of 4 take 12 * 3 - 4 = 32.
    return (size + gap) * static_cast<float>(total) - gap;
}

void StampPips(float x, float y, float size, int32_t bits, Color on) {
    const float gap = PipGap(size);
    const GpuTexture* disc = ArchiveIcons::Disc().get();
    for (int i = 0; i < 3; ++i) {
        // Bit i belongs to the disc at place i from the left, so a mask of 5 lights the first and
        // the third.
        const bool lit = (bits & (1 << i)) != 0;
        Tex(Rect{x + static_cast<float>(i) * (size + gap), y, size, size}, disc,
            lit ? on : Color{1.0f, 1.0f, 1.0f, 0.22f});
    }
}

float Pulse(float hz) {
    return 0.5f + 0.5f * std::sin(TwoPi * hz * RealTime());
}

// The alpha swings between 0.1 and 0.2. The phase is subtracted, so a rectangle with a larger
// phase lags behind, and a row of rising phases reads as a wave passing along it.
void Shimmer(const Rect& r, float phase) {
    const float a = 0.1f + 0.1f * (0.5f + 0.5f * std::sin(4.0f * RealTime() - phase));
    Fill(r, Color{0.6f, 0.7f, 0.85f, a});
}

void Pill(const Rect& r, std::string_view text, Color fill, Color textColor) {
    // Two overlapping rectangles, one narrower and one lower, leave a notch of 2 pixels at each
    // corner.
    Fill(Rect{r.X + 2, r.Y, r.Width - 4, r.Height}, fill);
    Fill(Rect{r.X, r.Y + 2, r.Width, r.Height - 4}, fill);
    const StylePtr style = Tinted(UiSkin::Styles().TinyCenter, textColor);
    StylePtr fitted;
    const std::string shown = TextFit::Fit(style, text, r.Width - 6, fitted);
    Gui::Label(r, shown, *fitted);
}

// Looks for the base style by address and the packed colour, one entry after another. A full cache
// is emptied outright, so it never holds more than MaxTints + 1 entries; styles already handed out
// live on through their callers' pointers.
StylePtr Tinted(const StylePtr& baseStyle, Color c) {
    KitState& state = State();
    const uint32_t key = Pack(c);
    for (const TintEntry& entry : state.Tints) {
        if (entry.Base == baseStyle && entry.Colour == key) {
            return entry.Tinted;
        }
    }
    if (state.Tints.size() > MaxTints) {
        state.Tints.clear();
    }
    // The base is shared with other users of the skin, so the colour goes into a copy.
    auto copy = std::make_shared<GuiStyle>(*baseStyle);
    copy->Normal.TextColor = c;
    copy->Hover.TextColor = c;
    copy->Active.TextColor = c;
    copy->Focused.TextColor = c;
    state.Tints.push_back(TintEntry{baseStyle, key, copy});
    return copy;
}

StylePtr GoldButton() {
    KitState& state = State();
    const StylePtr& button = UiSkin::Styles().Button;
    // GoldBase holds the button style it was built from, so a new skin style cannot turn up at the
    // same address and pass for the old one.
    if (state.Gold != nullptr && state.GoldBase == button) {
        return state.Gold;
    }
    // The two surfaces depend on fixed colours alone, so they outlive a rebuild of the style and
    // are made once.
    if (state.GoldSurface == nullptr) {
        state.GoldSurface = Surface(GoldFill);
        state.GoldHoverSurface = Surface(GoldHoverFill);
    }
    auto gold = std::make_shared<GuiStyle>(*button);
    gold->Bold = true;
    gold->Normal.Background = state.GoldSurface;
    gold->Focused.Background = state.GoldSurface;
    gold->Hover.Background = state.GoldHoverSurface;
    gold->Active.Background = state.GoldHoverSurface;
    for (GuiStyleState* s : {&gold->Normal, &gold->Hover, &gold->Active, &gold->Focused}) {
        s->TextColor = Ink;
    }
    state.Gold = gold;
    state.GoldBase = button;
    return state.Gold;
}

std::vector<Color32> SurfacePixels(Color fill) {
    constexpr int Last = SurfaceSize - 1;
    std::vector<Color32> pixels(static_cast<size_t>(SurfaceSize * SurfaceSize));
    for (int i = 0; i < SurfaceSize; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(Last);
        const float lift = 0.25f + 0.2f * t;
        const float shade = 0.82f + 0.26f * t;
        for (int j = 0; j < SurfaceSize; ++j) {
            const int di = std::min(i, Last - i);
            const int dj = std::min(j, Last - j);
            // l is the distance to the nearest edge, the 45-degree corner cut included: below 0 is
            // outside, 0 is the rim, above 0 the face. Pixel (2, 2) gives 2 + 2 - 6 = -2 and stays
            // clear, (3, 3) gives 0 and is rim, (3, 4) gives 1 and is face. The rim is mixed
            // towards white, by a quarter in the bottom row and 0.45 in the top one.
            const int l = std::min({dj, di, di + dj - 6});
            Color c = Color::Clear();
            if (l == 0) {
                c = Color{fill.R + (1 - fill.R) * lift, fill.G + (1 - fill.G) * lift, fill.B + (1 - fill.B) * lift,
                          fill.A};
            } else if (l > 0) {
                c = Color{fill.R * shade, fill.G * shade, fill.B * shade, fill.A};
            }
            pixels[static_cast<size_t>(i) * SurfaceSize + static_cast<size_t>(j)] = c.ToColor32();
        }
    }
    return pixels;
}

std::shared_ptr<GpuTexture> Surface(Color fill) {
    auto texture = std::make_shared<Texture>(SurfaceSize, SurfaceSize, false);
    texture->Name = "ArchiveGui.Surface";
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetPixels(SurfacePixels(fill));
    texture->Apply(false, true);
    return texture;
}

bool ClaimButton(MenuNav& nav, const Rect& r, std::string_view label) {
    const float s = std::max(1.0f, UiSkin::Scale());
    const float p = std::sin(TwoPi * 1.2f * RealTime());
    // The halo lies outside the button's own rectangle by twice the line width and is only drawn,
    // so the clickable area stays r. Its alpha runs from 0.25 to 0.85.
    Frame(Rect{r.X - 2 * s, r.Y - 2 * s, r.Width + 4 * s, r.Height + 4 * s},
          Color{1.0f, 0.86f, 0.4f, 0.25f + 0.6f * (0.5f + 0.5f * p)}, s);
    StylePtr fitted;
    const std::string shown = TextFit::Fit(GoldButton(), label, r.Width, fitted);
    return nav.Button(r, shown, *fitted);
}

size_t TintCount() {
    return State().Tints.size();
}

// Styles that callers still hold stay alive; only the shared references are dropped.
void ResetForTests() {
    State() = KitState{};
}

}  // namespace tarvik::ArchiveGui
