#pragma once

#include <span>

#include "host/render/shading/color.h"

namespace tarvik {

class PostcardRng;

/// Antialiased brushes over a postcard's pixel buffer (w x h, row 0 at the bottom, pixel (x, y) at y * w + x), in
/// pixel units with pixel centres at (x + 0.5, y + 0.5). Pixels outside the buffer are skipped.
namespace PostcardBrush {

/// Moves a pixel's rgb toward c by a (clamped to 0..1) and makes it opaque; nothing for a <= 0.
void Blend(std::span<Color> px, int w, int h, int x, int y, Color c, float a);
void Disc(std::span<Color> px, int w, int h, float cx, float cy, float r, Color c, float alpha);
/// A segment of full thickness t.
void Line(std::span<Color> px, int w, int h, float ax, float ay, float bx, float by, float t, Color c, float alpha);
/// A dotted parabola of 17 growing dots from (x0, y0) to (x1, y1), rising by `rise` at its middle.
void Arc(std::span<Color> px, int w, int h, float x0, float y0, float x1, float y1, float rise, Color c);
/// A tank of size s facing right, standing on (x, y).
void Tank(std::span<Color> px, int w, int h, float x, float y, float s);
/// An explosion of radius R with smoke and nine spikes (10 draws).
void Burst(std::span<Color> px, int w, int h, float cx, float cy, float R, PostcardRng& rng);
/// A lightning bolt from the top edge down to groundY (5 draws).
void Bolt(std::span<Color> px, int w, int h, float x, float groundY, PostcardRng& rng);

}  // namespace PostcardBrush
}  // namespace tarvik
