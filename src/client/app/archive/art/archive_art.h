#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "host/render/shading/color.h"

namespace tarvik {

class Texture;
struct Rect;

/// The rank insignia: one emblem per rank code on a hexagonal plate, in a metal colour, baked once per code and
/// size and kept for the life of the process. Main thread only.
namespace ArchiveArt {

/// One insignia.
struct Spec {
    int Gulls = 0;  // chevrons
    int Dots = 0;
    int Stars = 0;
    bool VerticalBar = false;
    bool HorizontalBar = false;
    bool Wings = false;
    bool Wreath = false;
    bool Ring = false;
    bool Trainee = false;
    Color Metal;
};

/// Every rank code that has an insignia of its own, lowest rank first.
inline constexpr std::array<std::string_view, 21> RankCodes = {"trainee",
                                                               "private",
                                                               "private_first_class",
                                                               "corporal",
                                                               "sergeant",
                                                               "staff_sergeant",
                                                               "sergeant_first_class",
                                                               "master_sergeant",
                                                               "sergeant_major",
                                                               "warrant_officer",
                                                               "second_lieutenant",
                                                               "first_lieutenant",
                                                               "captain",
                                                               "major",
                                                               "lieutenant_colonel",
                                                               "colonel",
                                                               "brigadier_general",
                                                               "major_general",
                                                               "lieutenant_general",
                                                               "general",
                                                               "marshal"};

inline constexpr int LargeSize = 96;
inline constexpr int SmallSize = 48;

inline constexpr Color Silver{0.8f, 0.85f, 0.9f, 1.0f};
inline constexpr Color Gold{0.98f, 0.76f, 0.3f, 1.0f};
inline constexpr Color Platinum{0.92f, 0.96f, 1.0f, 1.0f};
inline constexpr Color Dim{0.5f, 0.58f, 0.68f, 1.0f};
inline constexpr Color Plate{0.1f, 0.16f, 0.27f, 1.0f};
inline constexpr Color PlateEdge{0.33f, 0.48f, 0.66f, 1.0f};
inline constexpr Color Outline{0.03f, 0.05f, 0.09f, 1.0f};

/// The insignia of a rank code (compared exactly); any other code gets the trainee chevron in `Dim`.
[[nodiscard]] Spec For(std::string_view code);
/// The cached insignia texture: 96 pixels, or 48 with a simplified emblem when `small`. An empty code is
/// "trainee".
[[nodiscard]] std::shared_ptr<Texture> Get(std::string_view rankCode, bool small);
[[nodiscard]] std::shared_ptr<Texture> Insignia(std::string_view rankCode);
/// Draws the insignia stretched into a GUI rect: the small variant under 40 unscaled pixels of height.
void Draw(const Rect& rect, std::string_view rankCode);

/// The picture at (u, v): plate, rim, emblem and its outline at offset o.
[[nodiscard]] Color Shade(const Spec& s, float u, float v, bool small, float o);
/// Whether (u, v) lies on the emblem.
[[nodiscard]] bool Mark(const Spec& s, float u, float v, bool small);
/// The digit badge of a small insignia: true with its count when it has one.
[[nodiscard]] bool Pip(const Spec& s, int& count);
[[nodiscard]] bool InPip(float u, float v, int count);
[[nodiscard]] bool Wreath(float u, float v);
[[nodiscard]] bool Ring(float u, float v);
[[nodiscard]] bool Wing(float u, float v, float baseY);
[[nodiscard]] bool Gulls(const Spec& s, float u, float v, bool small);
[[nodiscard]] bool Stars(const Spec& s, float u, float v, bool small);
[[nodiscard]] Color WithAlpha(Color c, float a);

/// Whether the insignia of a code is baked at that size (tests).
[[nodiscard]] bool IsCached(std::string_view rankCode, bool small);
/// Forgets the baked textures (tests).
void ResetForTests();

}  // namespace ArchiveArt
}  // namespace tarvik
