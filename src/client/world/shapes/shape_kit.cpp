/*
 * Prepares the reusable kit for a build, picks segment counts and assigns motion to its layers.
 */
#include "client/world/shapes/shape_kit.h"

#include <algorithm>

#include "core/math/rounding.h"

namespace tarvik {

void ShapeKit::Reset(bool lite, float detail) {
    Lite = lite;
    Detail = detail;
    for (int layer = 0; layer < LayerCount; ++layer) {
        Layers[layer].Clear();
        Anims[layer] = LayerAnim{};
        Emissive[layer] = layer == GlowLayer;
    }
}

// Detail 0.5 turns 12 segments into 6, and 5 into 2.5, which rounds to 2 and is raised to 3, the
// fewest that enclose an area.
int ShapeKit::Seg(int full, int lite) const {
    int count = Lite ? lite : full;
    float scaled = Detail * static_cast<float>(count);
    return std::max(3, static_cast<int>(RoundHalfEven(scaled)));
}

// Does not clear the layer: a second call for the same part keeps its geometry and replaces only
// motion and flag.
ShapeBuilder& ShapeKit::Part(int index, PartMotion motion, float rate, float amp, bool emissive) {
    int layer = index < 1 ? 2 : 3;
    Anims[layer] = LayerAnim{.Motion = motion, .Rate = rate, .Amp = amp};
    Emissive[layer] = emissive;
    return Layers[layer];
}

void ShapeKit::AnimateGlow(PartMotion motion, float rate, float amp) {
    Anims[GlowLayer] = LayerAnim{.Motion = motion, .Rate = rate, .Amp = amp};
}

int ShapeKit::VertexCount() const {
    int total = 0;
    for (const ShapeBuilder& layer : Layers) {
        total += layer.VertexCount();
    }
    return total;
}

int ShapeKit::TriangleCount() const {
    int total = 0;
    for (const ShapeBuilder& layer : Layers) {
        total += layer.TriangleCount();
    }
    return total;
}

}  // namespace tarvik
