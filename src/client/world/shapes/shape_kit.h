#pragma once

#include <array>
#include <cstdint>

#include "client/world/shapes/shape_builder.h"

namespace tarvik {

/// How the shell rig moves one layer of a shape, relative to the shell's own origin.
enum class PartMotion : std::int32_t {
    None = 0,    ///< at rest
    SpinY = 1,   ///< turns about Y by 360 * Rate * t degrees plus the weapon's phase
    SpinZ = 2,   ///< the same about Z
    SlideZ = 3,  ///< moves along Z by Amp * sin(2 pi Rate t)
    Pulse = 4,   ///< scales uniformly by 1 + Amp * sin(2 pi Rate t)
};

/// The animation of one layer. A negative Rate turns the other way.
struct LayerAnim {
    PartMotion Motion = PartMotion::None;
    /// Cycles per second (turns per second for spins).
    float Rate = 0.0f;
    /// Distance along Z for SlideZ, relative scale for Pulse; unused by spins.
    float Amp = 0.0f;

    friend bool operator==(const LayerAnim&, const LayerAnim&) = default;
};

/// The four mesh layers one recipe writes a shell shape into, with each layer's animation and
/// emissive flag, plus the two settings that let one recipe make both levels of detail. One kit
/// is reused for every build; Reset keeps the layers' storage.
class ShapeKit {
public:
    static constexpr int LayerCount = 4;
    static constexpr int BodyLayer = 0;
    static constexpr int GlowLayer = 1;

    /// Body, Glow, part layer 0, part layer 1; each becomes its own mesh.
    std::array<ShapeBuilder, LayerCount> Layers;
    std::array<LayerAnim, LayerCount> Anims{};
    /// Drawn with the unlit (glowing) material.
    std::array<bool, LayerCount> Emissive{};
    /// This build is the lite level of detail.
    bool Lite = false;
    /// Factor that thins segment counts; 1 at construction.
    float Detail = 1.0f;

    /// The shell body, fins and bands.
    [[nodiscard]] ShapeBuilder& Body() { return Layers[BodyLayer]; }
    /// Glowing cores, rings and marks; emissive after Reset.
    [[nodiscard]] ShapeBuilder& Glow() { return Layers[GlowLayer]; }

    /// 1.2 in a lite build, else 1: recipes widen fins, spikes and tubes by it so that thin parts
    /// stay visible in the coarse mesh.
    [[nodiscard]] float Ex() const { return Lite ? 1.2f : 1.0f; }

    /// Starts a build: sets Lite and Detail, empties every layer (identity transform), clears the
    /// animations and makes only the Glow layer emissive.
    void Reset(bool lite, float detail);

    /// Segment count of a round primitive: `lite` or `full` by the build, times Detail, rounded
    /// with halves to even, at least 3.
    [[nodiscard]] int Seg(int full, int lite) const;

    /// Part layer 0 for an index below 1, else part layer 1; stores its animation and emissive
    /// flag (overwriting earlier settings) and returns its builder.
    ShapeBuilder& Part(int index, PartMotion motion, float rate, float amp, bool emissive);

    /// Sets the Glow layer's animation; it stays emissive.
    void AnimateGlow(PartMotion motion, float rate, float amp);

    /// Sums over the four layers.
    [[nodiscard]] int VertexCount() const;
    [[nodiscard]] int TriangleCount() const;
};

}  // namespace tarvik
