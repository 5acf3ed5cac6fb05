// Makes the title's landscape picture from the game's own battle scene: an island in a storm with tanks on it,
// seen from low over the sea, framed into the right half of the screen (the menu covers the left half), then
// finished in paint: storm clouds, a lightning strike, a burning hit and the ember trail of the shot that lit it.
// The picture goes to build/test-pictures/title/; with TARVIK_WRITE_TITLE_ART=1 it also replaces
// resources/Art/tarvik-storm-concept.png, the file the title screen loads.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/scene/world_fixture.h"
#include "client/world/terrain/tank_view.h"
#include "core/env/state/env_state.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/image_file.h"
#include "host/render/images/png.h"
#include "host/render/shading/light.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {
namespace {

// Size of the finished picture in pixels. The points that the paint and the crop share are
// fractions of it.
constexpr int Width = 1706;
constexpr int Height = 960;
/// The scene is rendered larger and cropped, so that the title's fixed points fall on the tanks.
constexpr int RenderW = 2560;
// At scale 1 the crop takes 1706 x 960 of this, which leaves 854 pixels across and 480 down for
// sliding the frame onto the tanks.
constexpr int RenderH = 1440;

/// A picture being painted: linear rows from the top, channels 0..1.
struct Canvas {
    // The defaults are the finished size; Render sets the larger one. Px starts empty and must be
    // resized to W x H before At is used.
    int W = Width;
    int H = Height;
    std::vector<glm::vec3> Px;

    // There is no bounds check, so callers clip their coordinates first.
    glm::vec3& At(int x, int y) { return Px[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)]; }

    /// Adds light around a point: a soft disc of the radius (pixels), colour times intensity.
    void Glow(glm::vec2 c, float radius, glm::vec3 colour, float power) {
        // The falloff is cut at three radii, where exp(-9) is about 0.0001, so the square's edge
        // does not show. Clamping to the canvas lets a glow hang over the border.
        const int x0 = std::max(0, static_cast<int>(c.x - 3 * radius));
        const int x1 = std::min(W - 1, static_cast<int>(c.x + 3 * radius));
        const int y0 = std::max(0, static_cast<int>(c.y - 3 * radius));
        const int y1 = std::min(H - 1, static_cast<int>(c.y + 3 * radius));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float d = glm::length(glm::vec2(static_cast<float>(x), static_cast<float>(y)) - c) / radius;
                // Light is added without a ceiling, so overlapping glows may pass 1; ToPixels
                // compresses them at the end. One radius out, 37 percent of the power is left.
                At(x, y) += colour * (power * std::exp(-d * d));
            }
        }
    }
};

// Repeatable noise for a lattice point: the same x, y and seed give the same value from 0 to 1.
// The arithmetic is unsigned because it relies on wrapping, which would be undefined for signed
// integers.
float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffffu) / 16777215.0f;
}

float ValueNoise(float x, float y, int seed) {
    // Floor rather than a bare cast, which would round negative coordinates towards zero and make
    // the cell around the origin twice as wide.
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix);
    const float fy = y - static_cast<float>(iy);
    // Eased weights have no slope at the cell borders, so the lattice does not show as creases.
    const float ux = fx * fx * (3 - 2 * fx);
    const float uy = fy * fy * (3 - 2 * fy);
    const float a = Hash(ix, iy, seed);
    const float b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed);
    const float d = Hash(ix + 1, iy + 1, seed);
    // Bilinear blend of the four corners, multiplied out: with ux and uy both 1, everything but d
    // cancels.
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

// Sums five layers of noise, each about twice as fine and half as strong as the one before. The
// strengths add up to 0.96875, so the result stays just below 1. A separate seed per layer keeps
// them from repeating one pattern.
float Fbm(float x, float y, int seed) {
    float sum = 0;
    float amp = 0.5f;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amp * ValueNoise(x, y, seed + octave);
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum;
}

// Eased ramp from 0 at e0 to 1 at e1, flat outside. The edges must differ, since their distance is
// the divisor; callers subtract the result from 1 for a falling ramp.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

class TitleArtPicture : public test::WorldTest {
protected:
    // The base fixture goes first because the rig it provides supplies the camera. That camera is
    // disabled and given its own large target, and Render then draws it by hand.
    void SetUp() override {
        test::WorldTest::SetUp();
        SceneObject& sun = Scene::Create("Sun");
        sun.Transform().SetLocalEulerAngles({28.0f, 150.0f, 0.0f});
        Light& light = sun.Add<Light>();
        light.Color = {0.78f, 0.84f, 1.0f, 1.0f};
        _target = std::make_shared<RenderTexture>(RenderW, RenderH);
        _camera = Rig->Camera();
        _camera->SetEnabled(false);
        _camera->Target = _target;
    }

    /// The render, rows from the top.
    Canvas Render() {
        _camera->Render();
        Texture picture(RenderW, RenderH);
        // ReadPixels takes its pixels from the active target, so the target is made active after
        // rendering and released once they are copied.
        RenderTexture::SetActive(_target.get());
        picture.ReadPixels(0, 0, RenderW, RenderH, 0, 0);
        RenderTexture::SetActive(nullptr);
        Canvas canvas{RenderW, RenderH, {}};
        canvas.Px.resize(static_cast<size_t>(RenderW) * RenderH);
        for (int y = 0; y < RenderH; ++y) {
            for (int x = 0; x < RenderW; ++x) {
                // Texture rows run from the bottom and canvas rows from the top: canvas row 0
                // reads texture row 1439.
                const Color c = picture.GetPixel(x, RenderH - 1 - y).ToColor();
                canvas.At(x, y) = {c.R, c.G, c.B};
            }
        }
        return canvas;
    }

    /// A world point in render pixels, y down.
    glm::vec2 Screen(glm::vec3 world) const {
        // The projected point counts y upwards; turning it over makes it agree with the canvas
        // rows.
        const glm::vec3 s = _camera->WorldToScreenPoint(world);
        return {s.x, static_cast<float>(RenderH) - s.y};
    }

    struct Shot {
        // Stays -1 until a pair of tanks is accepted, which the test checks after its search.
        int Step = -1;
        int Shooter = -1;
        int Target = -1;
        // In radians, and also the acceptance limit: a pair more than 0.35, about 20 degrees, off
        // the wanted direction never replaces it.
        float Error = 0.35f;
        float Scale = 1;
        glm::vec2 Origin{0};
    };

    /// The picture: the render from `origin` on, scaled by `scale`, sampled bilinearly.
    static Canvas Crop(const Canvas& render, glm::vec2 origin, float scale) {
        Canvas out;
        out.Px.resize(static_cast<size_t>(Width) * Height);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                // Maps pixel centres to pixel centres: at scale 1 and origin 100, x = 0 samples
                // exactly 100. The upper clamp of 2558.999 keeps the right neighbour, ix + 1, at
                // 2559 or less, the last column.
                const float sx =
                    std::clamp(origin.x + (static_cast<float>(x) + 0.5f) / scale - 0.5f, 0.0f, RenderW - 1.001f);
                const float sy =
                    std::clamp(origin.y + (static_cast<float>(y) + 0.5f) / scale - 0.5f, 0.0f, RenderH - 1.001f);
                const int ix = static_cast<int>(sx);
                const int iy = static_cast<int>(sy);
                const float fx = sx - static_cast<float>(ix);
                const float fy = sy - static_cast<float>(iy);
                auto at = [&](int px, int py) {
                    return render.Px[static_cast<size_t>(py) * RenderW + static_cast<size_t>(px)];
                };
                out.At(x, y) = glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), fx),
                                        glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
            }
        }
        return out;
    }

    std::shared_ptr<RenderTexture> _target;
    // Borrowed from the rig, not owned.
    tarvik::Camera* _camera = nullptr;
};

/// Dark rolling clouds over the sky, heaviest at the top, lit from inside near the strike.
void PaintClouds(Canvas& c, glm::vec2 strike) {
    for (int y = 0; y < c.H; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(c.H);
        // Full strength in the top 5 percent, fading to nothing at 42 percent of the height; rows
        // below that are skipped.
        const float weight = 1 - Smooth(0.05f, 0.42f, v);
        if (weight <= 0) {
            continue;
        }
        for (int x = 0; x < c.W; ++x) {
            // Divided by the height, like v, so that the clouds are not stretched on a wide
            // picture.
            const float u = static_cast<float>(x) / static_cast<float>(c.H);
            const float n = Fbm(u * 2.6f + 3.1f, v * 4.2f, 11);
            const float billow = Smooth(0.35f, 0.75f, n);
            const glm::vec3 deep{0.035f, 0.06f, 0.11f};
            const glm::vec3 rim{0.23f, 0.31f, 0.42f};
            glm::vec3 cloud = glm::mix(deep, rim, billow * 0.8f);
            const float d =
                glm::length(glm::vec2(static_cast<float>(x), static_cast<float>(y)) - strike) / static_cast<float>(c.H);
            // The light falls off with distance in picture heights: 0.2 away about 41 percent is
            // left. Thick billows catch up to the full amount, thin cloud 35 percent of it.
            cloud += glm::vec3(0.25f, 0.5f, 0.65f) * (std::exp(-d * d * 22) * (0.35f + 0.65f * billow));
            glm::vec3& p = c.At(x, y);
            // At most 95 percent opaque, so some of the rendered sky still shows through.
            p = glm::mix(p, cloud, weight * (0.55f + 0.4f * billow));
        }
    }
}

/// A jagged bolt from the cloud base down to the ground, with a few forks.
void PaintLightning(Canvas& c, glm::vec2 from, glm::vec2 to, int seed, float width) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    std::uniform_real_distribution<float> jitter(-1, 1);
    std::vector<glm::vec2> points{from};
    const int segments = 14;
    // Only the inner points are jittered, by up to 21 pixels sideways at a height of 960. The ends
    // stay exact, so the bolt lands where the test paints the ground flash.
    for (int i = 1; i < segments; ++i) {
        const float t = static_cast<float>(i) / segments;
        glm::vec2 p = glm::mix(from, to, t);
        p.x += jitter(rng) * 0.022f * static_cast<float>(c.H);
        p.y += jitter(rng) * 0.01f * static_cast<float>(c.H);
        points.push_back(p);
    }
    points.push_back(to);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 a = points[i];
        const glm::vec2 b = points[i + 1];
        // Stamps lie about 1.5 pixels apart and their light adds up, so changing the spacing also
        // changes the brightness. The + 1 keeps the divisor below from being zero.
        const int steps = static_cast<int>(glm::length(b - a) / 1.5f) + 1;
        for (int s = 0; s <= steps; ++s) {
            const glm::vec2 p = glm::mix(a, b, static_cast<float>(s) / static_cast<float>(steps));
            c.Glow(p, width * 5, {0.3f, 0.6f, 1.0f}, 0.05f);
            c.Glow(p, width, {0.85f, 0.95f, 1.0f}, 0.55f);
        }
        // The width test ends the recursion: a bolt of 2.6 gives forks of 1.17, which do not fork
        // again.
        if ((i == 4 || i == 8) && width > 1.5f) {
            const glm::vec2 fork =
                a + glm::vec2(jitter(rng) * 0.12f, 0.1f + 0.05f * jitter(rng)) * static_cast<float>(c.H);
            PaintLightning(c, a, fork, seed * 7 + static_cast<int>(i), width * 0.45f);
        }
    }
}

/// A burning hit: a ground glow, tongues of flame and smoke leaning downwind.
void PaintFire(Canvas& c, glm::vec2 at) {
    const float h = static_cast<float>(c.H);
    c.Glow(at + glm::vec2(0, 0.01f * h), 0.07f * h, {1.0f, 0.42f, 0.1f}, 0.35f);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0, 1);
    // Smoke first, so that the flames burn in front of it.
    for (int i = 0; i < 160; ++i) {
        // Position along the plume: at 1 a puff has drifted about 0.16 heights left, risen 0.34
        // and grown to four times its first radius.
        const float t = u(rng);
        const glm::vec2 p = at + glm::vec2(-0.16f * t + 0.03f * (u(rng) - 0.5f), -0.3f * t - 0.04f) * h;
        const float r = (0.015f + 0.045f * t) * h;
        for (int y = static_cast<int>(p.y - r); y <= static_cast<int>(p.y + r); ++y) {
            for (int x = static_cast<int>(p.x - r); x <= static_cast<int>(p.x + r); ++x) {
                if (x < 0 || y < 0 || x >= c.W || y >= c.H) {
                    continue;
                }
                const float d = glm::length(glm::vec2(static_cast<float>(x), static_cast<float>(y)) - p) / r;
                if (d < 1) {
                    glm::vec3& px = c.At(x, y);
                    // Smoke has to darken, so it is mixed in rather than added as Glow would do.
                    // One puff covers at most 10 percent; the density comes from 160 of them
                    // overlapping.
                    px = glm::mix(px, glm::vec3(0.06f, 0.06f, 0.08f), 0.1f * (1 - d * d) * (1 - 0.6f * t));
                }
            }
        }
    }
    for (int i = 0; i < 260; ++i) {
        const float t = u(rng);
        // The spread narrows from 0.035 heights either side at the root to nothing at the tip,
        // which gives the flame its point.
        const float side = (u(rng) - 0.5f) * 0.07f * (1 - t);
        const glm::vec2 p = at + glm::vec2(side - 0.02f * t, 0.01f - 0.11f * t) * h;
        const glm::vec3 colour = glm::mix(glm::vec3(1.0f, 0.7f, 0.25f), glm::vec3(0.9f, 0.18f, 0.03f), t);
        // Stamps shrink and dim on the way up, from about 10.6 to 4.8 pixels in radius at a height
        // of 960.
        c.Glow(p, (0.011f - 0.006f * t) * h, colour, 0.16f * (1 - t * 0.6f));
    }
    c.Glow(at, 0.01f * h, {1.0f, 0.85f, 0.5f}, 0.45f);
}

/// The shot's glowing trail from the muzzle up to the hit, sparks scattered along it.
void PaintEmbers(Canvas& c, glm::vec2 from, glm::vec2 to) {
    const float h = static_cast<float>(c.H);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(-1, 1);
    c.Glow(from, 0.02f * h, {1.0f, 0.7f, 0.3f}, 0.5f);
    for (int i = 0; i <= 260; ++i) {
        // Runs from 0 at the muzzle to 1 at the hit, both included. Halfway across, 0.5 to the
        // power 1.68 is 0.31, so the trail has already made 69 percent of its climb.
        const float t = static_cast<float>(i) / 260;
        // The arc of the landscape's ember stream: x linear, y falling as (1 - t)^1.68.
        const glm::vec2 p{from.x + (to.x - from.x) * t, to.y + (from.y - to.y) * std::pow(1 - t, 1.68f)};
        // Brightest in the middle, 0.17, and 0.05 at both ends, where the muzzle glow and the fire
        // take over.
        c.Glow(p, 0.0032f * h, {1.0f, 0.62f, 0.25f}, 0.12f * std::sin(3.14159f * t) + 0.05f);
        if (i % 9 == 0) {
            c.Glow(p + glm::vec2(u(rng), u(rng)) * 0.012f * h, 0.003f * h, {1.0f, 0.85f, 0.5f}, 0.5f);
        }
    }
}

/// Slanting rain, heavier under the storm cell at the top right.
void PaintRain(Canvas& c) {
    std::mt19937 rng(4761);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < 2600; ++i) {
        const float x = u(rng) * static_cast<float>(c.W);
        const float y = u(rng) * static_cast<float>(c.H);
        // Is 1 in the right fifth of the top third or so, and falls to 0 towards the left and the
        // bottom.
        const float heavy =
            Smooth(0.45f, 0.8f, x / static_cast<float>(c.W)) * (1 - Smooth(0.35f, 0.8f, y / static_cast<float>(c.H)));
        // Drops three quarters of the streaks where the rain is light and none where heavy is 1.
        if (u(rng) > 0.25f + 0.75f * heavy) {
            continue;
        }
        const float length = 10 + 22 * u(rng);
        for (int j = 0; j < static_cast<int>(length); ++j) {
            // A quarter pixel left for each pixel down: a streak 32 long leans by 8.
            const int px = static_cast<int>(x - static_cast<float>(j) * 0.25f);
            const int py = static_cast<int>(y + static_cast<float>(j));
            if (px < 0 || py < 0 || px >= c.W || py >= c.H) {
                continue;
            }
            // The sine fades both ends of a streak, so it has no hard tips.
            const float a = std::sin(3.14159f * static_cast<float>(j) / length) * (0.05f + 0.09f * heavy);
            glm::vec3& p = c.At(px, py);
            p = glm::mix(p, glm::vec3(0.75f, 0.88f, 1.0f), a);
        }
    }
}

/// The storm's cold grade, a little contrast and a vignette.
void Grade(Canvas& c) {
    for (int y = 0; y < c.H; ++y) {
        for (int x = 0; x < c.W; ++x) {
            glm::vec3& p = c.At(x, y);
            const float luma = glm::dot(p, glm::vec3(0.299f, 0.587f, 0.114f));
            glm::vec3 cold = glm::mix(glm::vec3(luma), p, 0.8f) * glm::vec3(0.86f, 0.95f, 1.08f);
            // Contrast turns around mid grey, which lands slightly darker at 0.48. The ceiling of
            // 8 leaves highlights above 1 for ToPixels to compress.
            cold = glm::clamp((cold - 0.5f) * 1.1f + 0.48f, 0.0f, 8.0f);
            // The vignette is centred right of the middle, so the menu's side darkens most:
            // halfway down, the left edge keeps about 61 percent of its light.
            const float u = static_cast<float>(x) / static_cast<float>(c.W) - 0.62f;
            const float v = static_cast<float>(y) / static_cast<float>(c.H) - 0.45f;
            p = cold * (1 - 0.55f * Smooth(0.2f, 0.85f, std::sqrt(u * u + v * v)));
        }
    }
}

std::vector<Color32> ToPixels(const Canvas& c) {
    std::vector<Color32> out(static_cast<size_t>(c.W) * static_cast<size_t>(c.H));
    for (int y = 0; y < c.H; ++y) {
        for (int x = 0; x < c.W; ++x) {
            // The next step leaves channels up to 0.8 alone and squeezes brighter ones: 1.2
            // becomes 0.91, and 1 is reached at 1.8.
            glm::vec3 p = c.Px[static_cast<size_t>(y) * static_cast<size_t>(c.W) + static_cast<size_t>(x)];
            // A soft shoulder keeps the flames and the bolt from clipping flat.
            p = p / (1.0f + glm::max(p - 0.8f, 0.0f) * 0.8f);
            // Turns the rows over again, since the texture and the encoder's input start at the
            // bottom.
            out[static_cast<size_t>(c.H - 1 - y) * static_cast<size_t>(c.W) + static_cast<size_t>(x)] =
                Color{p.x, p.y, p.z, 1}.ToColor32();
        }
    }
    return out;
}

// Paths are relative to the working directory. Binary mode matters because text mode on Windows
// would alter bytes that look like line ends.
void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(TitleArtPicture, StormOverTheIsland) {
    Restart(Ruleset::CreateV13(), "twin-plateaus-wild-m", 20261203u, 4);
    // The weather is set on a copy, which is then adopted as the battle's state.
    std::shared_ptr<BattleState> storm = Battle->State()->Clone();
    ASSERT_NE(storm->Env, nullptr);
    storm->Env->Sky = Sky::Storm;
    storm->Env->WetLevel = 3;
    Adopt(storm);
    World->SnapEnvironment(*storm, false);
    Rig->ShowOverview(true);
    Rig->Orbit(0, -12);
    Seconds(1.0f);

    // Turn the island until two tanks line up as the shooter and the burning target of the title's ember arc.
    const glm::vec2 want{(0.699f - 0.535f) * Width, (0.35f - 0.573f) * Height};
    // The wanted vector is about 280 pixels right and 214 up, some 352 long; a candidate supplies
    // a direction and, through its length, a scale.
    Shot best;
    // 24 steps of 15 degrees make a full turn, so the loop ends at the yaw it began with. The
    // later turn to best.Step depends on that; change the two numbers together.
    for (int step = 0; step < 24; ++step) {
        for (TankView* a : World->Tanks()) {
            for (TankView* b : World->Tanks()) {
                if (a == b) {
                    continue;
                }
                const glm::vec2 pa = Screen(a->Center());
                const glm::vec2 pb = Screen(b->Center());
                const glm::vec2 v = pb - pa;
                const float scale = glm::length(want) / glm::length(v);
                // Clamped because rounding can push the dot product of two unit vectors just past
                // 1, where acos gives NaN.
                const float error =
                    std::acos(std::clamp(glm::dot(glm::normalize(v), glm::normalize(want)), -1.0f, 1.0f));
                // The crop must stay inside the render and should not enlarge much.
                const glm::vec2 origin = pa - glm::vec2(0.535f * Width, 0.573f * Height) / scale;
                const glm::vec2 size = glm::vec2(Width, Height) / scale;
                const bool inside =
                    origin.x >= 0 && origin.y >= 0 && origin.x + size.x <= RenderW && origin.y + size.y <= RenderH;
                // Strictly smaller, so the first of two equal candidates stays.
                if (inside && scale <= 1.25f && error < best.Error) {
                    best = {step, a->Seat(), b->Seat(), error, scale, origin};
                }
            }
        }
        Rig->Orbit(15, 0);
        Seconds(0.6f);
    }
    ASSERT_GE(best.Step, 0) << "no two tanks line up";
    Rig->Orbit(15.0f * static_cast<float>(best.Step), 0);
    Seconds(1.2f);
    // Both tanks are measured again at the final camera position, and the crop is fitted to that.
    // The shooter lands exactly on its fixed point; the target has the right distance but keeps
    // the leftover angle, at 0.1 radians about 35 pixels.
    const glm::vec2 pa = Screen(World->Tank(best.Shooter)->Center());
    const glm::vec2 pb = Screen(World->Tank(best.Target)->Center());
    best.Scale = glm::length(want) / glm::length(pb - pa);
    best.Origin = pa - glm::vec2(0.535f * Width, 0.573f * Height) / best.Scale;
    std::printf("yaw step %d, tanks %d -> %d, off by %.1f deg, scale %.2f\n", best.Step, best.Shooter, best.Target,
                best.Error * 57.3f, best.Scale);
    Canvas canvas = Crop(Render(), best.Origin, best.Scale);

    const float w = static_cast<float>(Width);
    const float h = static_cast<float>(Height);
    const glm::vec2 strike{0.867f * w, 0.194f * h};
    // The order matters: clouds are graded with the scene, while rain, bolt, embers and fire come
    // after the grade and keep their own colours, unaffected by the vignette.
    PaintClouds(canvas, strike);
    Grade(canvas);
    PaintRain(canvas);
    PaintLightning(canvas, {0.875f * w, 0.0f}, {0.835f * w, 0.37f * h}, 3, 2.6f);
    canvas.Glow(strike, 0.09f * h, {0.35f, 0.7f, 1.0f}, 0.25f);
    // Where the bolt lands, the ground flashes.
    canvas.Glow({0.835f * w, 0.37f * h}, 0.035f * h, {0.6f, 0.85f, 1.0f}, 0.45f);
    // The same fractions as in the search and the crop above. Moving one means moving all, or the
    // trail misses the tanks.
    PaintEmbers(canvas, {0.535f * w, 0.573f * h}, {0.699f * w, 0.35f * h});
    PaintFire(canvas, {0.699f * w, 0.35f * h});

    const std::vector<Color32> pixels = ToPixels(canvas);
    const std::vector<std::uint8_t> bytes = Png::Encode(Width, Height, pixels);
    Write("build/test-pictures/title/tarvik-storm-concept.png", bytes);
    const char* write = std::getenv("TARVIK_WRITE_TITLE_ART");
    if (write != nullptr && std::string_view(write) == "1") {
        Write("resources/Art/tarvik-storm-concept.png", bytes);
    }
    // The file reads back as the picture it was made from.
    std::unique_ptr<Texture> back = ImageFile::Decode(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), Width);
    // Row 7 from the bottom in both, so a file with its rows turned over would be compared against
    // a different row. PNG is lossless, hence the exact match.
    EXPECT_EQ(back->GetPixel(Width / 2, 7), pixels[7 * Width + Width / 2]);
}

}  // namespace
}  // namespace tarvik
