/*
 * Paints rank insignia by computing a colour for each point of a unit square, where u runs right
 * and v runs down, and keeps the baked textures. Draw picks a size and asks Get, which on a cache
 * miss turns the rank code into a Spec and bakes a texture by calling Shade. Shade layers the
 * hexagonal plate from the rim inwards and asks Mark whether the point belongs to the emblem, and
 * Mark combines the separate shape tests. The two caches, one per size, are the only state that
 * outlives a call. The shape functions depend on their arguments alone, so points can be sampled
 * in any order.
 */
#include "client/app/archive/art/archive_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "client/app/archive/art/archive_tex.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik::ArchiveArt {
namespace {

constexpr float ChevronSlope = 0.55f;
constexpr float SmallOutline = 0.029166667f;
constexpr float LargeOutline = 0.016666668f;
constexpr float SmallUnder = 40.0f;

using TextureMap = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;

// Built on first use. The transparent comparator of the map lets a string_view be looked up
// without making a std::string.
TextureMap& Cache() {
    static TextureMap cache;
    return cache;
}

TextureMap& SmallCache() {
    static TextureMap cache;
    return cache;
}

Color Scaled(Color c, float k) {
    return {c.R * k, c.G * k, c.B * k, c.A};
}

// The result is opaque whatever the alpha of a and b, and t is not clamped here, so callers pass a
// value from 0 to 1.
Color Mix(Color a, Color b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, 1.0f};
}

Color Lighter(Color c, float k) {
    return {c.R + (1.0f - c.R) * k, c.G + (1.0f - c.G) * k, c.B + (1.0f - c.B) * k, 1.0f};
}

Color PlateAt(float u, float v) {
    const Color base = Mix(Scaled(Plate, 1.25f), Scaled(Plate, 0.8f), std::clamp(v, 0.0f, 1.0f));
    // A light lip along the plate's lower edges.
    if (!ArchiveTex::InHex(u, v + 0.02f, 0.5f, 0.5f, 0.41f)) {
        return Lighter(base, 0.18f);
    }
    return base;
}

// The inner radius stays at 45% of the outer one, so stars of all sizes keep the same proportions.
bool StarAt(float u, float v, float cx, float cy, float ro) {
    return ArchiveTex::InStar(u, v, cx, cy, ro, 0.45f * ro, 5);
}

}  // namespace

// Matches the whole code, case included. The Spec holds the full rank, and the simplification for
// small pictures happens later in Pip, Gulls and Stars, so one Spec serves both sizes.
Spec For(std::string_view code) {
    auto gulls = [](int gulls, int dots = 0) {
        Spec s;
        s.Gulls = gulls;
        s.Dots = dots;
        s.Metal = Silver;
        return s;
    };
    auto stars = [](int count, Color metal) {
        Spec s;
        s.Stars = count;
        s.Metal = metal;
        return s;
    };
    auto withBar = [](Spec s) {
        s.HorizontalBar = true;
        return s;
    };
    auto withWings = [](Spec s) {
        s.Wings = true;
        return s;
    };
    if (code == "private") {
        return gulls(1);
    }
    if (code == "private_first_class") {
        return gulls(2);
    }
    if (code == "corporal") {
        return gulls(3);
    }
    if (code == "sergeant") {
        return gulls(4);
    }
    if (code == "staff_sergeant") {
        return gulls(4, 1);
    }
    if (code == "sergeant_first_class") {
        return gulls(4, 2);
    }
    if (code == "master_sergeant") {
        return gulls(4, 3);
    }
    if (code == "sergeant_major") {
        Spec s = gulls(4, 4);
        s.Ring = true;
        return s;
    }
    if (code == "warrant_officer") {
        Spec s;
        s.VerticalBar = true;
        s.Wings = true;
        s.Metal = {0.45f, 0.9f, 0.85f, 1.0f};
        return s;
    }
    if (code == "second_lieutenant") {
        return stars(1, Silver);
    }
    if (code == "first_lieutenant") {
        return stars(2, Silver);
    }
    if (code == "captain") {
        return stars(3, Silver);
    }
    if (code == "major") {
        return withBar(stars(1, Gold));
    }
    if (code == "lieutenant_colonel") {
        return withBar(stars(2, Gold));
    }
    if (code == "colonel") {
        return withBar(stars(3, Gold));
    }
    if (code == "brigadier_general") {
        return withWings(stars(1, Platinum));
    }
    if (code == "major_general") {
        return withWings(stars(2, Platinum));
    }
    if (code == "lieutenant_general") {
        return withWings(stars(3, Platinum));
    }
    if (code == "general") {
        return withWings(stars(4, Platinum));
    }
    if (code == "marshal") {
        Spec s = stars(1, Gold);
        s.Wreath = true;
        return s;
    }
    Spec s;
    s.Trainee = true;
    s.Metal = Dim;
    return s;
}

std::shared_ptr<Texture> Get(std::string_view rankCode, bool small) {
    // An empty code shares the entry of "trainee". Another unknown code is baked with the same
    // picture but stored under its own name.
    const std::string_view code = rankCode.empty() ? std::string_view("trainee") : rankCode;
    TextureMap& cache = small ? SmallCache() : Cache();
    if (auto hit = cache.find(code); hit != cache.end() && hit->second != nullptr) {
        return hit->second;
    }
    const Spec spec = For(code);
    std::shared_ptr<Texture> texture;
    if (small) {
        texture =
            ArchiveTex::Bake(SmallSize, 3, [&spec](float u, float v) { return Shade(spec, u, v, true, SmallOutline); });
    } else {
        texture = ArchiveTex::Bake(LargeSize, 2,
                                   [&spec](float u, float v) { return Shade(spec, u, v, false, LargeOutline); });
    }
    texture->Name = std::string("insignia_") + std::string(code) + (small ? "_small" : "");
    // Replaces an entry that holds null, which the lookup above treats as a miss; a plain insert
    // would leave the null in place.
    cache.insert_or_assign(std::string(code), texture);
    return texture;
}

std::shared_ptr<Texture> Insignia(std::string_view rankCode) {
    return Get(rankCode, false);
}

void Draw(const Rect& rect, std::string_view rankCode) {
    float scale = UiSkin::Scale();
    // Written as a negation so that NaN is caught along with zero and negative scales before the
    // division.
    if (!(scale > 0.0f)) {
        scale = 1.0f;
    }
    // The choice goes by unscaled height: 60 pixels at scale 2 count as 30 and take the small
    // picture, while 60 at scale 1 take the large one. Exactly 40 is large.
    const bool small = rect.Height / scale < SmallUnder;
    const std::shared_ptr<Texture> texture = Get(rankCode, small);
    Gui::DrawTexture(rect, *texture);
}

// Tests run from the outside in and the first match decides. Emblem and outline are confined to
// the 0.3485 hexagon, so a shape that reaches further is cut off there and leaves a band of bare
// plate inside the rim.
Color Shade(const Spec& s, float u, float v, bool small, float o) {
    if (!ArchiveTex::InHex(u, v, 0.5f, 0.5f, 0.47f)) {
        return Color::Clear();
    }
    if (!ArchiveTex::InHex(u, v, 0.5f, 0.5f, 0.41f)) {
        // Fades the rim from light to dark going down: t is 1 near the top, 0.45 at v = 0.5 and 0
        // from about v = 0.82.
        const float t = std::clamp(1.15f - 1.4f * v, 0.0f, 1.0f);
        return Mix(Scaled(PlateEdge, 0.55f), Lighter(PlateEdge, 0.35f), t);
    }
    if (!ArchiveTex::InHex(u, v, 0.5f, 0.5f, 0.3485f)) {
        return PlateAt(u, v);
    }
    if (Mark(s, u, v, small)) {
        // Shades the metal from 1.12 at v = 0.15 and above to 0.72 at v = 0.85 and below; the
        // middle gets 0.92.
        const float k = 1.12f - 0.4f * std::clamp((v - 0.15f) / 0.7f, 0.0f, 1.0f);
        return {s.Metal.R * k, s.Metal.G * k, s.Metal.B * k, 1.0f};
    }
    // A point off the emblem belongs to the outline if a step of o left, right, up or down lands
    // on the emblem. This must follow the emblem test, or the inside of the shapes would be
    // painted as outline too.
    if (Mark(s, u - o, v, small) || Mark(s, u + o, v, small) || Mark(s, u, v - o, small) || Mark(s, u, v + o, small)) {
        return Outline;
    }
    return PlateAt(u, v);
}

// Joins the shapes of a Spec. Trainee, wreath, vertical bar, gulls and stars each end the search
// in that order, whereas badge, ring and wings add to what follows when they miss.
bool Mark(const Spec& s, float u, float v, bool small) {
    if (s.Trainee) {
        return small ? ArchiveTex::InChevron(u, v, 0.5f, 0.52f, 0.2f, 0.08f, ChevronSlope)
                     : ArchiveTex::InChevron(u, v, 0.5f, 0.52f, 0.16f, 0.05f, ChevronSlope);
    }
    int count = 0;
    const bool hasPip = small && Pip(s, count);
    if (hasPip && InPip(u, v, count)) {
        return true;
    }
    if (s.Wreath) {
        // The wreath brings its own larger star, so the Stars count of the Spec is not consulted
        // here.
        return Wreath(u, v) || ArchiveTex::InStar(u, v, 0.5f, 0.49f, 0.17f, 0.075f, 5);
    }
    if (s.Ring && Ring(u, v)) {
        return true;
    }
    if (s.Wings) {
        // Wings sit at 0.56 beside the vertical bar, at 0.5 when a badge needs the room below, and
        // at 0.6 otherwise.
        const float baseY = s.VerticalBar ? 0.56f : (hasPip ? 0.5f : 0.6f);
        if (Wing(u, v, baseY)) {
            return true;
        }
    }
    if (s.VerticalBar) {
        // A diamond centred on (0.5, 0.44), 0.2 wide and 0.34 high.
        return std::abs(u - 0.5f) / 0.1f + std::abs(v - 0.44f) / 0.17f <= 1.0f;
    }
    if (s.Gulls > 0) {
        return Gulls(s, u, v, small);
    }
    if (s.Stars > 0) {
        return Stars(s, u, v, small);
    }
    return false;
}

// Decides whether a number replaces repeated shapes. Four gulls without dots or ring give 4, and
// wings with two or more stars give the star count; "brigadier_general" has one star and gets no
// badge. Gulls and Stars rely on the same decision for their layout.
bool Pip(const Spec& s, int& count) {
    count = 0;
    if (s.Gulls >= 4 && !s.Ring && s.Dots == 0) {
        count = s.Gulls;
    } else if (s.Wings) {
        count = s.Stars >= 2 ? s.Stars : 0;
    }
    return count > 0;
}

// A thin ring with the digit inside. The rest of the disc returns false, so another shape that
// crosses it would show through.
bool InPip(float u, float v, int count) {
    const float d = ArchiveTex::Dist(u, v, 0.5f, 0.665f);
    if (d > 0.155f) {
        return false;
    }
    if (d > 0.13f) {
        return true;
    }
    return ArchiveTex::InDigit(u, v, count, 0.437f, 0.56f, 0.126f, 0.21f);
}

bool Wreath(float u, float v) {
    const float du = u - 0.5f;
    const float dv = v - 0.52f;
    const float r = std::sqrt(du * du + dv * dv);
    // The angle is 0 at the top and pi at the bottom, and equal on both sides because of the
    // absolute value. The limits below leave a wide gap at the top and a narrow one at the bottom,
    // and the sine makes the outer edge bulge like leaves.
    const float a = std::atan2(std::abs(du), -dv);
    return r > 0.25f && a >= 0.75f && a <= 2.95f && r < 0.29f + 0.045f * std::abs(std::sin(4.5f * a));
}

bool Ring(float u, float v) {
    const float d = ArchiveTex::Dist(u, v, 0.5f, 0.5f);
    return d > 0.29f && d < 0.33f;
}

bool Wing(float u, float v, float baseY) {
    const float x = std::abs(u - 0.5f);
    if (x < 0.07f || x > 0.36f) {
        return false;
    }
    // Runs from 0 at the inner end of the wing to 1 at the tip. With baseY 0.6 the top edge climbs
    // from 0.54 to 0.38.
    const float a = (x - 0.07f) / 0.29f;
    const float top = baseY - 0.06f - 0.16f * a;
    // A sawtooth that restarts three times along the wing and cuts feathers into the lower edge.
    // Near the tip the height shrinks to about 0.0085, still above zero.
    const float notch = 3.0f * a - std::floor(3.0f * a);
    const float bottom = top + 0.13f * (1.0f - 0.55f * a) - 0.05f * std::clamp(notch, 0.0f, 1.0f);
    return v > top && v < bottom;
}

bool Gulls(const Spec& s, float u, float v, bool small) {
    int n = s.Gulls;
    int dots = s.Dots;
    float hw = 0.2f;
    float t = 0.06f;
    float spacing = 0.12f;
    float c = dots > 0 ? 0.56f : 0.5f;
    float dotY = 0.0f;
    float dotPitch = 0.1f;
    float dotR = 0.035f;
    if (small) {
        // Up to three gulls are drawn one by one; four become a single thick one, with the badge,
        // dots or ring telling such ranks apart.
        n = s.Gulls <= 3 ? s.Gulls : 1;
        dots = s.Ring ? 0 : std::min(s.Dots, 3);
        hw = n == 1 ? 0.24f : 0.22f;
        t = n == 1 ? 0.11f : 0.075f;
        spacing = 0.17f;
        int count = 0;
        c = Pip(s, count) ? 0.36f : (dots > 0 ? 0.56f : 0.5f);
        const float half = static_cast<float>(n - 1) / 2.0f;
        // The dots go above the topmost gull. The factor 0.275 is half of ChevronSlope, and the
        // 0.055 in the large branch is the same factor times its hw of 0.2, so all of them change
        // together.
        dotY = c - spacing * half - 0.275f * hw - 0.1f;
        dotPitch = 0.15f;
        dotR = 0.055f;
    } else {
        const float half = static_cast<float>(n - 1) / 2.0f;
        dotY = c - spacing * half - 0.055f - 0.08f;
    }
    const float half = static_cast<float>(n - 1) / 2.0f;
    for (int i = 0; i < n; ++i) {
        // Centres the stack on c. The large "master_sergeant" has c = 0.56 and gulls at 0.38, 0.5,
        // 0.62 and 0.74, with its dots at v = 0.245.
        const float y = c + spacing * (static_cast<float>(i) - half);
        if (ArchiveTex::InChevron(u, v, 0.5f, y, hw, t, ChevronSlope)) {
            return true;
        }
    }
    const float dotHalf = static_cast<float>(dots - 1) / 2.0f;
    for (int j = 0; j < dots; ++j) {
        const float x = 0.5f + dotPitch * (static_cast<float>(j) - dotHalf);
        if (ArchiveTex::Dist(u, v, x, dotY) < dotR) {
            return true;
        }
    }
    return false;
}

bool Stars(const Spec& s, float u, float v, bool small) {
    int count = s.Stars;
    float cy = 0.5f;
    // A small winged insignia shows one star and leaves the number to the badge. With a badge the
    // star moves up to 0.3.
    if (small && s.Wings) {
        count = 1;
        cy = s.Stars > 1 ? 0.3f : 0.37f;
    } else if (!small && s.Wings) {
        cy = 0.37f;
    }
    if (s.HorizontalBar) {
        const float barBottom = small ? 0.35f : 0.33f;
        if (v > 0.27f && v < barBottom && std::abs(u - 0.5f) < 0.27f) {
            return true;
        }
        // Overrides the height chosen above, to put the stars below the bar.
        cy = 0.56f;
    }
    float ro = 0.0f;
    if (small) {
        if (s.Wings) {
            ro = 0.15f;
        } else if (count == 1) {
            ro = 0.19f;
        } else if (count == 2) {
            ro = 0.14f;
        } else {
            ro = 0.12f;
        }
    } else if (count <= 2) {
        ro = 0.12f;
    } else if (count == 3) {
        ro = 0.1f;
    } else {
        ro = 0.085f;
    }
    // Three small stars form a triangle, because a row at the small spacing of 0.28 would reach
    // past the plate's inner area.
    if (small && count == 3) {
        return StarAt(u, v, 0.5f, cy - 0.1f, ro) || StarAt(u, v, 0.37f, cy + 0.1f, ro) ||
               StarAt(u, v, 0.63f, cy + 0.1f, ro);
    }
    const float spacing = count == 4 ? 0.165f : (small ? 0.28f : 0.22f);
    const float half = static_cast<float>(count - 1) / 2.0f;
    for (int i = 0; i < count; ++i) {
        // Centres the row on 0.5: three large stars stand at 0.28, 0.5 and 0.72.
        if (StarAt(u, v, 0.5f + spacing * (static_cast<float>(i) - half), cy, ro)) {
            return true;
        }
    }
    return false;
}

Color WithAlpha(Color c, float a) {
    c.A = a;
    return c;
}

// Looks the code up as given, without Get's replacement of an empty code, and never bakes.
bool IsCached(std::string_view rankCode, bool small) {
    const TextureMap& cache = small ? SmallCache() : Cache();
    const auto hit = cache.find(rankCode);
    return hit != cache.end() && hit->second != nullptr;
}

// Textures still held by a caller stay alive through their shared_ptr; the next Get bakes new
// ones.
void ResetForTests() {
    Cache().clear();
    SmallCache().clear();
}

}  // namespace tarvik::ArchiveArt
