#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik {

class Texture;
struct CompiledMap;

/// The small picture of the day's island on the daily challenge screen, painted on the CPU: a sky with soft clouds,
/// every terrain column as a squashed hexagon seen from above and slightly in front, stacked by height with darker
/// sides and a soft shadow, and round markers on the spawns of seats 0 and 1. Pixel rows grow upwards.
namespace DailyMapArt {

inline constexpr float Squash = 0.72f;
inline constexpr float LiftPerLayer = 1.6f;
inline constexpr float Pad = 10.0f;

/// One map column: its top cell's layer and material, and the pixel centre of its top face.
struct Column {
    int Q = 0;
    int R = 0;
    int Layer = 0;
    std::string_view Material;
    float X = 0.0f;
    float Y = 0.0f;
};

/// The picture as pixels, w x h, row 0 at the bottom.
[[nodiscard]] std::vector<Color32> PaintPixels(const CompiledMap& map, int w, int h, std::uint64_t seed);
/// The picture as an uploaded texture.
[[nodiscard]] std::shared_ptr<Texture> Paint(const CompiledMap& map, int w, int h, std::uint64_t seed);
[[nodiscard]] Color MaterialColor(std::string_view id, float height);
void Sky(std::span<Color> pixels, int w, int h, std::uint64_t seed);
void Hex(std::span<Color> pixels, int w, int h, float cx, float cy, float rp, Color c, float rim);
void Shadow(std::span<Color> pixels, int w, int h, float cx, float cy, float rp);
void Disc(std::span<Color> pixels, int w, int h, float cx, float cy, float r, Color c);
/// The float buffer in 8 bits a channel.
[[nodiscard]] std::vector<Color32> Quantize(std::span<const Color> pixels);
[[nodiscard]] std::shared_ptr<Texture> Finish(std::span<const Color> pixels, int w, int h);

}  // namespace DailyMapArt

}  // namespace tarvik
