#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

/// The group a catalogue row belongs to; decides the defaults of its minimum size and halo.
enum class ShapeTab : std::int32_t {
    Basic = 0,
    Tactical = 1,
    Heavy = 2,
    Special = 3,
    Disaster = 4,
    Mobility = 5,
    Vision = 6,
    Dirt = 7,
};

/// How a shell is turned in flight.
enum class OrientMode : std::int32_t {
    /// Nose along the flight direction, rolling (or banking).
    N = 0,
    /// Nose along the flight direction, no roll.
    NLock = 1,
    /// Facing the horizontal travel, tumbling end over end.
    T = 2,
    /// Spinning about the world vertical, ignoring the flight direction.
    U = 3,
    /// Spinning about the world vertical, turned toward the horizontal travel.
    H = 4,
};

/// What a shell sheds behind it while it flies.
enum class ShellTrail : std::int32_t {
    None = 0,
    Smoke = 1,
    Dust = 2,
    Sparks = 3,
    Embers = 4,
    Wind = 5,
    Water = 6,
    Meteor = 7,
    Arc = 8,
    Wisp = 9,
    Ring = 10,
    RingIn = 11,
    RingUp = 12,
    Glitch = 13,
    Clod = 14,
    Drip = 15,
    Puff = 16,
};

/// The muzzle effect played when a shell first moves.
enum class MuzzleKind : std::int32_t {
    None = 0,
    F1 = 1,
    F2 = 2,
    F3 = 3,
    F4 = 4,
    F5 = 5,
    F6 = 6,
    F7 = 7,
    F8 = 8,
    F9 = 9,
    F10 = 10,
    F11 = 11,
};

/// How the halo disc behind a shell is coloured.
enum class HaloMode : std::int32_t {
    /// Dark behind a bright weapon, white behind a dark one.
    Auto = 0,
    /// The weapon's own colour.
    Weapon = 1,
    Dark = 2,
};

/// Extra motions and effects of a shape (a bit set).
enum class ShapeFlags : std::int32_t {
    None = 0,
    /// Rolls into turns instead of spinning.
    Bank = 1,
    /// Yaws from side to side as if digging.
    DigWobble = 2,
    /// Shakes its pivot at 12 Hz.
    Jitter = 4,
    /// A beam of this weapon throws a tip piece of the shape along it.
    BeamTip = 8,
    /// Tumbles about the fixed world diagonal (1, 1, 1).
    DiagonalAxis = 16,
};

[[nodiscard]] constexpr ShapeFlags operator|(ShapeFlags a, ShapeFlags b) {
    return static_cast<ShapeFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

/// The look of one projectile: which shape to build and how it flies, trails and flashes. Specs are shared and
/// read-only once the catalogue is built.
class ShapeSpec {
public:
    /// The row key: a weapon id or "child:" + weapon id; empty for fallback specs.
    std::string WeaponId;
    /// Recipe id, optionally followed by add-on marks ("flask+hazard").
    std::string ShapeId;
    /// Shape of the weapon's child shells, where the row names one.
    std::string ChildShapeId;
    ShapeTab Tab = ShapeTab::Basic;
    /// Size factor of the shell body.
    float Size = 1.0f;
    OrientMode Orient = OrientMode::N;
    /// Spin or tumble rate in turns per second.
    float Rate = 0.0f;
    /// Pitch wobble in cycles per second; 0 = none.
    float Wobble = 0.0f;
    ShapeFlags Flags = ShapeFlags::None;
    ShellTrail Trail = ShellTrail::None;
    ShellTrail Trail2 = ShellTrail::None;
    MuzzleKind Muzzle = MuzzleKind::None;
    /// Played after the first muzzle kind.
    MuzzleKind Muzzle2 = MuzzleKind::None;
    HaloMode Halo = HaloMode::Auto;
    /// Smallest on-screen diameter of the shell in pixels.
    float MinPx = 18.0f;
    /// Width factor of the ribbon trail; 0 = the weapon style's value.
    float RibbonWidth = 0.0f;
    /// Lifetime of the ribbon trail in seconds; 0 = the weapon style's value.
    float RibbonTime = 0.0f;

    /// Any bit of f is set.
    [[nodiscard]] bool Has(ShapeFlags f) const {
        return (static_cast<std::int32_t>(Flags) & static_cast<std::int32_t>(f)) != 0;
    }
};

}  // namespace tarvik
