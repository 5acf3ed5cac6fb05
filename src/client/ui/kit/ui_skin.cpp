/*
 * Keeps the scaled skin, its styles and the screen areas taken by the interface in one static
 * state. `Begin` works out the safe area and scale, rebuilds the skin if the scale changed and
 * installs it; drawing code then turns virtual coordinates into screen rects through `R` and
 * `Cover`, which record them on the repaint pass, and `End` publishes the records for the hit and
 * overlap queries. `Begin` has to come first, since the rects depend on the values it sets.
 * Textures are cached by colour and outlive a rebuild.
 */
#include "client/ui/kit/ui_skin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "client/ui/kit/korean_font.h"
#include "client/ui/kit/web_page_bridge.h"
#include "core/math/rounding.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"
#include "host/system/platform.h"
#include "host/text/font.h"

namespace tarvik {

namespace {

constexpr float ReferenceHeight = 720.0f;
constexpr float SixSevenths = 6.0f / 7.0f;
constexpr int SurfaceSize = 28;
// The nine-slice border of a surface tile, in the tile's own pixels: never scaled.
constexpr int SurfaceBorder = 10;

struct SkinState {
    std::shared_ptr<GuiSkin> Skin;
    // The same object as Skin, held as pointer to const so that `Skin()` can return a reference to
    // a stored pointer instead of a converted temporary.
    std::shared_ptr<const GuiSkin> SkinView;
    UiStyles Styles;
    uint64_t Generation = 0;
    // The scale the present skin was built for; negative until the first build.
    float BuiltScale = -1.0f;
    std::unordered_map<uint32_t, std::shared_ptr<Texture>> Textures;
    std::unordered_map<uint32_t, std::shared_ptr<Texture>> Surfaces;
    // Queries read Blockers while the repaint fills NextBlockers, so the passes before a repaint
    // still see the last complete layout.
    std::vector<Rect> Blockers;
    std::vector<Rect> NextBlockers;
    // Rectangles that lie over the battle without taking its input.
    std::vector<Rect> Covers;
    std::vector<Rect> NextCovers;
    // Frame whose first repaint emptied NextBlockers, and frame whose repaint last published them.
    int64_t CollectingFrame = -1;
    int64_t PublishedFrame = -1;
    Rect SafeRect;
    float Scale = 1.0f;
    float BaseScale = 1.0f;
    float UserScale = 1.0f;
};

SkinState& State() {
    static SkinState state;
    return state;
}

// A rectangle overlaps one of the list; edges that only touch do not.
bool OverlapsAny(const Rect& r, const std::vector<Rect>& list) {
    for (const Rect& b : list) {
        if (r.X + r.Width > b.X && r.X < b.X + b.Width && r.Y + r.Height > b.Y && r.Y < b.Y + b.Height) {
            return true;
        }
    }
    return false;
}

uint8_t To8(float channel) {
    return static_cast<uint8_t>(RoundHalfEven(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

Color32 To32(Color c) {
    return Color32{To8(c.R), To8(c.G), To8(c.B), To8(c.A)};
}

// Red goes into the highest byte: {255, 128, 0, 64} becomes 0xFF800040. This is the key of both
// texture caches.
uint32_t Pack(Color32 c) {
    return (static_cast<uint32_t>(c.R) << 24) | (static_cast<uint32_t>(c.G) << 16) | (static_cast<uint32_t>(c.B) << 8) |
           static_cast<uint32_t>(c.A);
}

bool ApproximatelyEqual(float a, float b) {
    // The tolerance grows with the values, about 1e-6 at scale 1. Its tiny lower bound lets two
    // zeros count as equal, as the comparison below is strict.
    float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

glm::vec2 ScreenSize() {
    return Gui::ScreenSize();
}

// The alpha comes from `a` alone and is not mixed.
Color Mix(Color a, Color b, float t) {
    return Color{a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A};
}

// Paints one nine-slice tile: a gradient from a darker row 0 to a lighter last row, a light rim
// along the outline and transparent corners.
std::shared_ptr<Texture> PaintSurface(Color fill) {
    auto texture = std::make_shared<Texture>(SurfaceSize, SurfaceSize, false);
    texture->Name = "UiSkin.Surface";
    texture->SetWrap(TextureWrap::Clamp);
    constexpr int Last = SurfaceSize - 1;
    std::vector<Color32> pixels(static_cast<size_t>(SurfaceSize * SurfaceSize));
    const Color lo{fill.R * 0.87f, fill.G * 0.87f, fill.B * 0.87f, fill.A};
    // Bright fills can go above 1 here; `To32` clamps them when the pixel is stored.
    const Color hi{fill.R * 1.1f + 0.006f, fill.G * 1.1f + 0.02f, fill.B * 1.1f + 0.027f, fill.A};
    for (int y = 0; y < SurfaceSize; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(Last);
        const Color base = Mix(lo, hi, t);
        const Color rim = Mix(fill, Color{1.0f, 1.0f, 1.0f, fill.A}, std::clamp(0.13f + 0.17f * t, 0.0f, 1.0f));
        for (int x = 0; x < SurfaceSize; ++x) {
            const int dx = std::min(x, Last - x);
            const int dy = std::min(y, Last - y);
            // The corners are cut off along a diagonal.
            const int d = std::min({dx, dy, dx + dy - 6});
            Color c = base;
            if (d == 0) {
                c = rim;
            } else if (y <= 2 && d >= 1) {
                // Only rows 1 and 2 get here, since in row 0 the distance is never above 0.
                c = Color{base.R * 0.77f, base.G * 0.77f, base.B * 0.77f, base.A};
            }
            c.A = d < 0 ? 0.0f : fill.A;
            pixels[static_cast<size_t>(y) * SurfaceSize + static_cast<size_t>(x)] = To32(c);
        }
    }
    texture->SetPixels(pixels);
    texture->Apply(false, true);
    return texture;
}

// A state drawn by a texture alone: the host's flat fill would show through the cut corners.
void UseTexture(GuiStyleState& state, std::shared_ptr<GpuTexture> texture) {
    state.Background = std::move(texture);
    state.BackgroundColor = Color::Clear();
}

GuiStyle ButtonLike(const GuiStyle& base, float size, Color normal, Color hover, Color active) {
    GuiStyle style = base;
    style.FontSize = UiSkin::Px(size);
    style.Alignment = TextAnchor::MiddleCenter;
    style.WordWrap = true;
    style.Border = RectOffset::All(SurfaceBorder);
    UseTexture(style.Normal, UiSkin::Surface(normal));
    UseTexture(style.Hover, UiSkin::Surface(hover));
    UseTexture(style.Active, UiSkin::Surface(active));
    // Copied after Normal has its texture; earlier it would take the background of the base style.
    style.Focused = style.Normal;
    for (GuiStyleState* state : {&style.Normal, &style.Hover, &style.Active, &style.Focused}) {
        state->TextColor = Color::White();
    }
    return style;
}

GuiStyle TextStyle(const GuiStyle& label, float size, TextAnchor anchor) {
    GuiStyle style = label;
    style.FontSize = UiSkin::Px(size);
    style.Alignment = anchor;
    style.WordWrap = false;
    style.RichText = true;
    style.Normal.TextColor = Color::White();
    return style;
}

std::shared_ptr<const GuiStyle> Share(GuiStyle style, const std::shared_ptr<Font>& font, std::string_view name) {
    // Without a font the style keeps the one it was copied with.
    if (font) {
        style.Font = font;
    }
    style.Name = std::string(name);
    return std::make_shared<const GuiStyle>(std::move(style));
}

// Makes a new skin and new style objects at the current scale. Styles handed out earlier as shared
// pointers stay alive with their old sizes, because the pointers are replaced and the objects are
// not edited; the raised Generation tells holders that theirs are out of date.
void Build() {
    SkinState& s = State();
    s.BuiltScale = s.Scale;
    auto skin = std::make_shared<GuiSkin>(Gui::Skin());
    std::shared_ptr<Font> font = KoreanFont::Get();
    if (font) {
        skin->Font = font;
    }
    const GuiStyle label = Gui::Skin().Label;
    UiStyles& st = s.Styles;
    st.Button = Share(
        ButtonLike(skin->Button, 22, {0.066f, 0.141f, 0.217f, 0.94f}, {0.095f, 0.25f, 0.36f, 0.97f}, UiSkin::Accent),
        font, "Button");
    GuiStyle selected = ButtonLike(skin->Button, 22, UiSkin::Accent, UiSkin::Accent, UiSkin::Accent);
    selected.Bold = true;
    st.Selected = Share(selected, font, "Selected");
    GuiStyle big = ButtonLike(skin->Button, 30, {0.9f, 0.323f, 0.116f, 1.0f}, {0.99f, 0.411f, 0.16f, 1.0f},
                              {0.73f, 0.22f, 0.067f, 1.0f});
    big.Bold = true;
    st.Big = Share(big, font, "Big");
    GuiStyle panel = skin->Box;
    UseTexture(panel.Normal, UiSkin::Surface({0.031f, 0.08f, 0.137f, 0.84f}));
    panel.Border = RectOffset::All(SurfaceBorder);
    st.Panel = Share(panel, font, "Panel");
    // `Share` took its own copy, so `panel` still has its border and other settings, and only the
    // background has to change.
    GuiStyle modal = panel;
    UseTexture(modal.Normal, UiSkin::Surface({0.027f, 0.062f, 0.11f, 0.97f}));
    st.Modal = Share(modal, font, "Modal");
    st.Label = Share(TextStyle(label, 20, TextAnchor::MiddleLeft), font, "Label");
    st.Center = Share(TextStyle(label, 20, TextAnchor::MiddleCenter), font, "Center");
    GuiStyle title = TextStyle(label, 54, TextAnchor::MiddleCenter);
    title.Bold = true;
    st.Title = Share(title, font, "Title");
    st.Small = Share(TextStyle(label, 15, TextAnchor::MiddleLeft), font, "Small");
    st.SmallCenter = Share(TextStyle(label, 15, TextAnchor::MiddleCenter), font, "SmallCenter");
    GuiStyle smallWrap = TextStyle(label, 15, TextAnchor::UpperLeft);
    smallWrap.WordWrap = true;
    st.SmallWrap = Share(smallWrap, font, "SmallWrap");
    st.Tiny = Share(TextStyle(label, 14, TextAnchor::MiddleLeft), font, "Tiny");
    st.TinyCenter = Share(TextStyle(label, 14, TextAnchor::MiddleCenter), font, "TinyCenter");
    GuiStyle smallBold = TextStyle(label, 15, TextAnchor::MiddleLeft);
    smallBold.Bold = true;
    st.SmallBold = Share(smallBold, font, "SmallBold");
    GuiStyle centerBold = TextStyle(label, 20, TextAnchor::MiddleCenter);
    centerBold.Bold = true;
    st.CenterBold = Share(centerBold, font, "CenterBold");
    GuiStyle labelBold = TextStyle(label, 20, TextAnchor::MiddleLeft);
    labelBold.Bold = true;
    st.LabelBold = Share(labelBold, font, "LabelBold");
    GuiStyle iconGlyph = TextStyle(label, 20, TextAnchor::MiddleCenter);
    iconGlyph.Normal.TextColor = Color{0.08f, 0.08f, 0.1f, 1.0f};
    st.IconGlyph = Share(iconGlyph, font, "IconGlyph");

    GuiStyle slider = skin->HorizontalSlider;
    slider.FixedHeight = 0;
    slider.StretchHeight = true;
    UseTexture(slider.Normal, UiSkin::Tex({1.0f, 1.0f, 1.0f, 0.25f}));
    slider.Border = RectOffset{};
    slider.Padding = RectOffset{0, 0, UiSkin::Px(16), UiSkin::Px(16)};
    // The padding with its sign turned, so the two values have to be changed together.
    slider.Overflow = RectOffset{0, 0, -UiSkin::Px(16), -UiSkin::Px(16)};
    st.Slider = Share(slider, font, "Slider");
    GuiStyle thumb = skin->HorizontalSliderThumb;
    thumb.FixedWidth = static_cast<float>(UiSkin::Px(44));
    thumb.FixedHeight = 0;
    thumb.StretchHeight = true;
    // One texture serves both Normal and Hover, so the thumb changes its look only while active.
    std::shared_ptr<GpuTexture> thumbTexture = UiSkin::Tex({0.95f, 0.95f, 1.0f, 0.95f});
    UseTexture(thumb.Normal, thumbTexture);
    UseTexture(thumb.Hover, thumbTexture);
    UseTexture(thumb.Active, UiSkin::Tex(UiSkin::Accent));
    thumb.Border = RectOffset{};
    thumb.Overflow = RectOffset{0, 0, UiSkin::Px(14), UiSkin::Px(14)};
    st.Thumb = Share(thumb, font, "Thumb");

    // Needs the finished Label style and must come before the move below, which leaves `skin`
    // null.
    skin->Label = *st.Label;
    s.Skin = std::move(skin);
    s.SkinView = s.Skin;
    ++s.Generation;
}

}  // namespace

namespace UiSkin {

void Begin() {
    SkinState& s = State();
    s.SafeRect = ComputeSafeArea();
    // A ratio of 0 switches the pixel-ratio minimum off in `ComputeScale`.
    const float pixelRatio = Platform::Kind() == PlatformKind::Web ? WebPageBridge::PixelRatio() : 0.0f;
    const float screenHeight = ScreenSize().y;
    const float dpi = Platform::Dpi();
    // The same inputs twice: with a factor of 1 for the base scale, then with the user's factor.
    s.BaseScale = ComputeScale(screenHeight, s.SafeRect.Width, s.SafeRect.Height, dpi, 1.0f, pixelRatio);
    s.Scale = ComputeScale(screenHeight, s.SafeRect.Width, s.SafeRect.Height, dpi, s.UserScale, pixelRatio);
    // Compared with a tolerance because each rebuild makes new style objects, for which `TextFit`
    // has no cached answers yet.
    if (!s.Skin || !ApproximatelyEqual(s.Scale, s.BuiltScale)) {
        Build();
    }
    Gui::SetSkin(s.SkinView);
    // Panels that draw after the application's End in the same repaint (the sound panel) publish into the same
    // list: only the first repaint of a frame starts it afresh.
    if (Gui::IsRepaint() && s.CollectingFrame != Time::FrameCount()) {
        s.CollectingFrame = Time::FrameCount();
        s.NextBlockers.clear();
        s.NextCovers.clear();
    }
}

// Publishes on the repaint pass only. The lists are copied and not swapped, so NextBlockers keeps
// its rects and a second `End` in the same frame publishes them together with those added since.
void End() {
    SkinState& s = State();
    if (!Gui::IsRepaint()) {
        return;
    }
    s.Blockers.assign(s.NextBlockers.begin(), s.NextBlockers.end());
    s.Covers.assign(s.NextCovers.begin(), s.NextCovers.end());
    s.PublishedFrame = Time::FrameCount();
}

float Scale() {
    return State().Scale;
}

float BaseScale() {
    return State().BaseScale;
}

float UserScale() {
    return State().UserScale;
}

// Takes effect at the next `Begin`, which recomputes the scale.
void SetUserScale(float scale) {
    State().UserScale = scale;
}

const std::shared_ptr<const GuiSkin>& Skin() {
    // Asked for before the first `Begin`, the skin is built at the default scale of 1; `Begin`
    // rebuilds it if the real scale differs.
    if (!State().Skin) {
        Build();
    }
    return State().SkinView;
}

const UiStyles& Styles() {
    if (!State().Skin) {
        Build();
    }
    return State().Styles;
}

uint64_t Generation() {
    return State().Generation;
}

Rect Safe() {
    const Rect& safe = State().SafeRect;
    // Before the first `Begin` the stored rect is empty, and the whole screen stands in for it.
    if (safe.Width > 0 && safe.Height > 0) {
        return safe;
    }
    const glm::vec2 screen = ScreenSize();
    return Rect{0, 0, screen.x, screen.y};
}

float Width() {
    return Safe().Width / Scale();
}

float Height() {
    return Safe().Height / Scale();
}

// Only computes, whereas `R` and `Cover` also record. With the safe area at (40, 0) and a scale of
// 1.5, the virtual rect (10, 20, 100, 50) becomes (55, 30, 150, 75).
Rect V(float x, float y, float w, float h) {
    const Rect safe = Safe();
    const float scale = Scale();
    return Rect{safe.X + scale * x, safe.Y + scale * y, scale * w, scale * h};
}

namespace {

/// Keeps a rect drawn in this repaint for the next frame's list and, once this frame's list is out, adds it there too.
Rect Publish(const Rect& r, std::vector<Rect> SkinState::*next, std::vector<Rect> SkinState::*now) {
    if (Gui::IsRepaint()) {
        SkinState& s = State();
        (s.*next).push_back(r);
        // A later `End` overwrites the published list with the next one, which holds this rect
        // too, so it does not appear twice.
        if (s.PublishedFrame == Time::FrameCount()) {
            (s.*now).push_back(r);
        }
    }
    return r;
}

}  // namespace

Rect R(float x, float y, float w, float h) {
    return Publish(V(x, y, w, h), &SkinState::NextBlockers, &SkinState::Blockers);
}

// Goes into a list that `IsOverUi` does not read but `OverlapsHud` does: the area counts as
// occupied without claiming the pointer.
Rect Cover(float x, float y, float w, float h) {
    return Publish(V(x, y, w, h), &SkinState::NextCovers, &SkinState::Covers);
}

// The point's y counts from the bottom of the screen and is turned over: on a screen 720 high with
// the safe area at the origin and a scale of 2, (100, 620) becomes (50, 50).
glm::vec2 ScreenToVirtual(glm::vec2 p) {
    const Rect safe = Safe();
    const float scale = Scale();
    return {(p.x - safe.X) / scale, (ScreenSize().y - p.y - safe.Y) / scale};
}

// Whole pixels for font sizes and offsets: 20 at scale 1.33 is 26.6, so 27.
int Px(float v) {
    return static_cast<int>(RoundHalfEven(Scale() * v));
}

// Takes a point with y counted from the bottom, like `ScreenToVirtual`. Left and top edges belong
// to a rect, right and bottom ones do not, so of two rects side by side only one claims a point on
// their border.
bool IsOverUi(glm::vec2 p) {
    const float gy = ScreenSize().y - p.y;
    for (const Rect& r : State().Blockers) {
        if (r.X <= p.x && p.x < r.X + r.Width && r.Y <= gy && gy < r.Y + r.Height) {
            return true;
        }
    }
    return false;
}

bool OverlapsHud(const Rect& r) {
    return OverlapsAny(r, State().Blockers) || OverlapsAny(r, State().Covers);
}

// Checks the published blockers, not the covers. `first` receives the first offender in drawing
// order, or an empty rect if there is none.
int CountOffscreen(float tolerance, Rect& first) {
    const glm::vec2 screen = ScreenSize();
    int count = 0;
    first = Rect{};
    for (const Rect& r : State().Blockers) {
        if (r.X < -tolerance || r.Y < -tolerance || r.X + r.Width > screen.x + tolerance ||
            r.Y + r.Height > screen.y + tolerance) {
            if (count == 0) {
                first = r;
            }
            ++count;
        }
    }
    return count;
}

int PublishedRectCount() {
    return static_cast<int>(State().Blockers.size());
}

// The span looks straight into the list, which `End` and a late `R` change, so it should be used
// at once and not stored.
std::span<const Rect> PublishedRects() {
    return State().Blockers;
}

std::span<const Rect> CoveredRects() {
    return State().Covers;
}

Rect ComputeSafeArea() {
    const glm::vec2 screen = ScreenSize();
    const SafeArea area = Platform::Safe();
    if (area.Width <= 0 || area.Height <= 0) {
        return Rect{0, 0, screen.x, screen.y};
    }
    // The platform counts y from the bottom, GUI rects from the top: on a screen 1000 high, an
    // area at Y 30 with height 900 starts at 70.
    return Rect{area.X, screen.y - (area.Y + area.Height), area.Width, area.Height};
}

float ComputeScale(float screenHeight, float safeWidth, float safeHeight, float dpi, float user, float pixelRatio) {
    // The largest of up to three wishes counts: a screen 1080 high asks for 1.5, and 320 dpi
    // raises that to 1.7. A dpi or pixel ratio of 0 or less is left out.
    float s = screenHeight / ReferenceHeight;
    if (dpi > 0) {
        s = std::max(s, dpi / 160.0f * 0.85f);
    }
    if (pixelRatio > 0) {
        s = std::max(s, pixelRatio * SixSevenths);
    }
    // The upper bound leaves at least 400 virtual units of safe height, unless that would need a
    // scale below 0.75. It is never under 0.75 itself, so the two limits cannot cross.
    const float hi = std::max(0.75f, safeHeight / 400.0f);
    s = s < 0.75f ? 0.75f : std::min(s, hi);
    const float u = s * user;
    if (user > 1) {
        // Enlarging never leaves less than the minimum virtual area, unless the plain scale already does.
        const float cap = std::max(s, std::min(safeWidth / MinVirtualWidth, safeHeight / MinVirtualHeight));
        return std::min(u, cap);
    }
    // Shrinking has a lower bound too: s = 1.5 with a factor of 0.5 and no pixel ratio wishes for
    // 0.75 but gets 6/7, about 0.857. Capping the bound at s means that a factor of 1 returns s
    // itself.
    const float floor = std::min(s, std::max(1.0f, pixelRatio) * SixSevenths);
    return std::max(u, floor);
}

std::shared_ptr<GpuTexture> Tex(Color colour) {
    const Color32 c = To32(colour);
    // Colours that round to the same 8-bit channels share one single-pixel texture, made at first
    // use.
    std::shared_ptr<Texture>& slot = State().Textures[Pack(c)];
    if (!slot) {
        slot = std::make_shared<Texture>(1, 1, false);
        slot->Name = "UiSkin.Tex";
        slot->SetPixel(0, 0, c);
        slot->Apply(false, false);
    }
    return slot;
}

void Fill(const Rect& r, Color colour) {
    if (Gui::IsRepaint()) {
        Gui::DrawTexture(r, *Tex(colour));
    }
}

std::shared_ptr<GpuTexture> Surface(Color fill) {
    // The first fill to claim a key paints the tile for every colour that rounds to it.
    std::shared_ptr<Texture>& slot = State().Surfaces[Pack(To32(fill))];
    if (!slot) {
        slot = PaintSurface(fill);
    }
    return slot;
}

void Bar(const Rect& r, float frac, Color fg) {
    Gui::DrawTexture(r, *Tex({0.0f, 0.0f, 0.0f, 0.55f}));
    // The backing shows as an edge of 2 unscaled pixels: a bar 104 wide at 0.5 is filled over 50.
    // A rect narrower than 4 gives an empty fill, not a negative width.
    const Rect fill{r.X + 2, r.Y + 2, std::max(0.0f, (r.Width - 4) * std::clamp(frac, 0.0f, 1.0f)), r.Height - 4};
    Gui::DrawTexture(fill, *Tex(fg));
}

void OutlinedLabel(const Rect& r, std::string_view text, const GuiStyle& style, Color color) {
    const float o = std::max(1.0f, Scale());
    const float x = RoundHalfEven(r.X);
    const float y = RoundHalfEven(r.Y);
    const Color before = Gui::Tint();
    // The outline fades out sooner than the text: it is gone at a text alpha of 0.45, 0.2125 at
    // 0.725 and 0.85 at full alpha.
    float a = std::clamp((color.A - 0.45f) / 0.55f, 0.0f, 1.0f);
    a = a * a * 0.85f;
    if (a > 0.01f) {
        Gui::SetTint(Color{0.0f, 0.0f, 0.0f, a});
        // Four black copies, shifted by `o` to each side, are drawn first so that the text itself
        // lies on top.
        for (glm::vec2 offset : {glm::vec2(-o, 0), glm::vec2(o, 0), glm::vec2(0, -o), glm::vec2(0, o)}) {
            Gui::Label(Rect{x + offset.x, y + offset.y, r.Width, r.Height}, text, style);
        }
    }
    Gui::SetTint(color);
    Gui::Label(Rect{x, y, r.Width, r.Height}, text, style);
    // The tint is shared GUI state, so the caller's value is put back for whatever is drawn next.
    Gui::SetTint(before);
}

void ResetForTests() {
    State() = SkinState{};
}

}  // namespace UiSkin
}  // namespace tarvik
