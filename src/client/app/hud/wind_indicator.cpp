/*
 * Draws the wind readout of the HUD: a gust icon, a badge with an arrow turned to the camera's
 * view, and a line of text, centred together as one group. Draw asks TryShownWind for the wind the
 * viewer may see, rounds its length to a magnitude, and takes the text from Label or, when the
 * wind is hidden, from StatusHud. Both icons are rasterised from line segments on first use and
 * kept. The text and its measured width sit in single-entry static caches, so an unchanged wind
 * costs no rebuild.
 */
#include "client/app/hud/wind_indicator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/hud/status_hud.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_view.h"
#include "core/env/weather/fog_rules.h"
#include "core/math/rounding.h"
#include "core/rules/ruleset.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik {
namespace {

using Segment = WindIndicator::Segment;

// Each entry runs from (x, y) to (z, w) in texels. The entries form three strokes of five, five
// and three segments; within a stroke each segment starts where the last one ended, which keeps
// the joins closed.
constexpr std::array<Segment, 13> Gust{{
    {6, 46, 39, 46},
    {39, 46, 45, 49},
    {45, 49, 45, 54},
    {45, 54, 41, 57},
    {41, 57, 36, 56},
    {6, 32, 50, 32},
    {50, 32, 55, 29},
    {55, 29, 55, 24},
    {55, 24, 51, 21},
    {51, 21, 46, 22},
    {11, 18, 32, 18},
    {32, 18, 36, 15},
    {36, 15, 35, 11},
}};

// A shaft and two head strokes that share the tip at (32, 52).
constexpr std::array<Segment, 3> Arrow{{
    {32, 9, 32, 52},
    {32, 52, 16, 36},
    {32, 52, 48, 36},
}};

// Reach on each side of the centre line, not full thickness: alpha is about one half at this
// distance, so a gust stroke is about 4.8 texels across.
constexpr float GustWidth = 2.4f;
constexpr float ArrowWidth = 3.0f;

// The -1 values match no real magnitude, so the first call fills the entry.
struct LabelCache {
    int Magnitude = -1;
    bool Approximate = false;
    int Loc = -1;
    std::string Text;
};

struct MeasureCache {
    std::string Text;
    int FontSize = -1;
    float Scale = -1.0f;
    float Width = 0.0f;
};

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Projects the point onto the segment and clamps to its ends, which rounds the stroke caps. A
// zero-length segment keeps t at 0 and counts as a point, avoiding a division by zero.
float SegmentDistance(glm::vec2 c, const Segment& s) {
    const glm::vec2 a{s.x, s.y};
    const glm::vec2 b{s.z, s.w};
    const glm::vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    if (len2 > 0.0f) {
        t = std::clamp(((c.x - a.x) * ab.x + (c.y - a.y) * ab.y) / len2, 0.0f, 1.0f);
    }
    const glm::vec2 d = c - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// The tolerance is relative to the larger value, so float noise in the scale does not force a new
// text measurement.
bool SameScale(float a, float b) {
    return std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

const std::shared_ptr<GpuTexture>& GustImage() {
    static const std::shared_ptr<GpuTexture> image = WindIndicator::MakeTexture("WindGust", Gust, GustWidth);
    return image;
}

const std::shared_ptr<GpuTexture>& ArrowImage() {
    static const std::shared_ptr<GpuTexture> image = WindIndicator::MakeTexture("WindArrow", Arrow, ArrowWidth);
    return image;
}

Color Multiply(Color a, Color b) {
    return {a.R * b.R, a.G * b.G, a.B * b.B, a.A * b.A};
}

}  // namespace

std::span<const Segment> WindIndicator::GustLines() {
    return Gust;
}

std::span<const Segment> WindIndicator::ArrowLines() {
    return Arrow;
}

// Both outputs are reset before any early return, so a caller can use them after a false result.
// False means no controller, no shown state, or wind hidden from this viewer; a negative viewer
// skips the hidden check.
bool WindIndicator::TryShownWind(const BattleController* controller, glm::vec2& wind, bool& approximate) {
    wind = {0.0f, 0.0f};
    approximate = false;
    if (controller == nullptr) {
        return false;
    }
    const std::shared_ptr<const BattleState> shown = controller->Shown();
    if (shown == nullptr) {
        return false;
    }
    const int viewer = StatusPresenter::Viewer(*controller);
    if (viewer >= 0 && StatusView::WindHidden(*shown, viewer)) {
        return false;
    }
    const Ruleset& rules = controller->Rules();
    approximate = FogRules::IsFoggy(shown.get());
    wind = {static_cast<float>(FogRules::ShownWind(shown.get(), rules, shown->WindX)),
            static_cast<float>(FogRules::ShownWind(shown.get(), rules, shown->WindZ))};
    return true;
}

// Turns the wind by the yaw in degrees and normalises it. With yaw 90, wind (1, 0) becomes about
// (0, 1). Wind shorter than 0.01 gives a zero vector.
glm::vec2 WindIndicator::RelativeDirection(glm::vec2 wind, float cameraYaw) {
    if (wind.x * wind.x + wind.y * wind.y < 1e-4f) {
        return {0.0f, 0.0f};
    }
    const float theta = cameraYaw * 0.017453292f;
    const glm::vec2 v{wind.x * std::cos(theta) - wind.y * std::sin(theta),
                      wind.x * std::sin(theta) + wind.y * std::cos(theta)};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? v / length : glm::vec2{0.0f, 0.0f};
}

// The returned reference points at the one cached entry, so a later call with other arguments
// changes the text behind it. The Loc version in the key renews the text after a language change.
const std::string& WindIndicator::Label(int magnitude, bool approximate) {
    static LabelCache cache;
    if (cache.Magnitude != magnitude || cache.Approximate != approximate || cache.Loc != Loc::Version()) {
        cache.Magnitude = magnitude;
        cache.Approximate = approximate;
        cache.Loc = Loc::Version();
        cache.Text = Loc::F("ui.b.hud.wind_line", magnitude != 0 ? Texts::Num(magnitude) : Loc::T("hud.wind_none"));
        if (approximate) {
            cache.Text += "  <color=#b8c4d0>" + Loc::T("hud.wind_fog") + "</color>";
        }
    }
    return cache.Text;
}

// Samples at the texel centre and takes the nearest segment, with a one-texel ramp at the edge.
// For width 3, distance 2.5 gives 255, 3.25 gives 64 (0.25 * 255 = 63.75) and 3.5 gives 0. With no
// segments the distance stays infinite and alpha is 0.
int WindIndicator::LineAlpha(int i, int j, std::span<const Segment> segments, float lineWidth) {
    const glm::vec2 c{static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f};
    float d = std::numeric_limits<float>::infinity();
    for (const Segment& s : segments) {
        d = std::min(d, SegmentDistance(c, s));
    }
    return static_cast<int>(RoundHalfEven(Clamp01(lineWidth + 0.5f - d) * 255.0f));
}

std::shared_ptr<GpuTexture> WindIndicator::MakeTexture(std::string_view name, std::span<const Segment> segments,
                                                       float lineWidth) {
    std::vector<Color32> pixels(static_cast<size_t>(ImageSize * ImageSize));
    for (int j = 0; j < ImageSize; ++j) {
        for (int i = 0; i < ImageSize; ++i) {
            // Texels are white even where alpha is 0, so the tint alone sets the colour and
            // bilinear filtering mixes no dark fringe into the edges.
            pixels[static_cast<size_t>(j) * ImageSize + static_cast<size_t>(i)] =
                Color32{255, 255, 255, static_cast<std::uint8_t>(LineAlpha(i, j, segments, lineWidth))};
        }
    }
    auto texture = std::make_shared<Texture>(ImageSize, ImageSize);
    texture->Name = std::string(name);
    texture->SetFilter(TextureFilter::Bilinear);
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

void WindIndicator::Draw(const BattleController& controller, float x, float y, float width) {
    glm::vec2 wind{0.0f};
    bool approximate = false;
    const bool ok = TryShownWind(&controller, wind, approximate);
    const int magnitude = static_cast<int>(RoundHalfEven(std::sqrt(wind.x * wind.x + wind.y * wind.y)));
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    // Past this point a false `ok` can only mean hidden wind, and `shown` is safe to dereference
    // for its text.
    if (!ok && shown == nullptr) {
        return;
    }
    const std::string& text =
        ok ? Label(magnitude, approximate) : StatusHud::HiddenWind(*shown, StatusPresenter::Viewer(controller));

    const Rect rect = UiSkin::V(x, y, width, 24.0f);
    const float s = UiSkin::Scale();
    const UiStyles& styles = UiSkin::Styles();
    static MeasureCache measured;
    if (measured.Text != text || measured.FontSize != styles.Small->FontSize || !SameScale(measured.Scale, s)) {
        measured.Text = text;
        measured.FontSize = styles.Small->FontSize;
        measured.Scale = s;
        measured.Width = std::min(180.0f * s, styles.Small->CalcSize(text).x);
    }
    // The 56 is the rest of the group: 22 + 5 + 22 + 7. At scale 1 a 200 pixel rect leaves the
    // text at most 144; the floor of 10 keeps the width positive in very narrow rects.
    const float textW = std::min(measured.Width, std::max(10.0f * s, rect.Width - 56.0f * s));

    const float icon = 22.0f * s;
    const float gap = 5.0f * s;
    const float pad = 7.0f * s;
    const float left = rect.X + rect.Width / 2.0f - (icon + gap + icon + pad + textW) / 2.0f;
    const float top = rect.Y + s;

    // Half-even rounding turns a length of 0.5 into 0, so such a faint wind shows as calm: a dot,
    // where hidden wind shows a question mark.
    const bool muted = !ok || magnitude <= 0;
    const Color saved = Gui::Tint();
    Gui::SetTint(Multiply(saved, muted ? MutedColor : GustColor));
    Gui::DrawTexture({left, top, icon, icon}, *GustImage());
    Gui::SetTint(saved);

    const Rect badge{left + icon + gap, top, icon, icon};
    Gui::DrawTexture(badge, *UiSkin::Tex(BadgeColor));
    if (muted) {
        GuiText::Label(badge, ok ? "·" : "?", *styles.SmallCenter);
    } else {
        const CameraRig* rig = controller.Rig();
        const glm::vec2 dir = RelativeDirection(wind, rig != nullptr ? rig->Yaw() : 0.0f);
        // The swapped atan2 arguments measure from the +y axis: (0, 1) gives 0 degrees and leaves
        // the arrow image unturned, (1, 0) gives 90.
        const float angle = std::atan2(dir.x, dir.y) * 57.29578f;
        // Saved because the rotation would otherwise also turn the label and whatever is drawn
        // later.
        const glm::mat3 matrix = Gui::Matrix();
        Gui::RotateAroundPivot(angle, {badge.X + badge.Width / 2.0f, badge.Y + badge.Height / 2.0f});
        Gui::DrawTexture(badge, *ArrowImage());
        Gui::SetMatrix(matrix);
        Gui::SetTint(saved);
    }
    const Rect label{badge.X + badge.Width + pad, rect.Y, textW, rect.Height};
    GuiText::Label(label, text, *TextFit::Style(styles.Small, text, textW));
}

}  // namespace tarvik
