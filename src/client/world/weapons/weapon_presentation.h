#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "client/world/fx/weapon_style.h"
#include "client/world/shapes/shape_spec.h"

namespace tarvik {

/// The shape of a weapon's shell, or of its child shells, from which the shape catalogue makes its ShapeSpec.
struct ShellShapeRow {
    /// Recipe id.
    std::string_view Shape;
    ShapeTab Tab = ShapeTab::Basic;
    float Size = 1.0f;
    OrientMode Orient = OrientMode::N;
    /// Spin or tumble rate in turns per second.
    float Rate = 0.0f;
    ShellTrail Trail = ShellTrail::None;
    MuzzleKind Muzzle = MuzzleKind::None;
    ShellTrail Trail2 = ShellTrail::None;
    MuzzleKind Muzzle2 = MuzzleKind::None;
    ShapeFlags Flags = ShapeFlags::None;
    /// Pitch wobble in cycles per second.
    float Wobble = 0.0f;
    /// None: the tab's, Weapon for Disaster and Mobility, else Auto.
    std::optional<HaloMode> Halo{};
    /// None: the tab's, 22 px for Heavy and Disaster, else 18 px.
    std::optional<float> MinPx{};
    /// 0: the weapon style's ribbon width and time.
    float RibbonWidth = 0.0f;
    float RibbonTime = 0.0f;
    /// The shape of its child shells, where the shell names one (the split and the meteor swarm name their child row's
    /// shape; the fire spill's drops have a row without it).
    std::string_view ChildShape{};
};

/// The explosion of a shell ("Exploded").
enum class BlastLook {
    /// A flash tinted by the body, a ring of the trail colour, glow and smoke.
    Plain,
    /// A bright flash, a wide ring and a sky flash.
    Nova,
    /// The nova's blast, twice over, with a shake and a hit stop.
    NovaCore,
    /// An imploding ring and a dark disc on the column top, debris, a shake and a hit stop.
    Implosion,
    /// A wide water ring and a splash, without glow and smoke.
    Splash,
    /// A prism breaks through as a beam of light; any other blast is plain and "glances".
    Keel,
};

/// What a plain explosion adds after its glow and smoke.
enum class BlastExtra {
    None,
    Sparks,
    Debris,
};

/// What a shell leaves where its flight ends (its trace played to the end, not by a split).
enum class TraceEndLook {
    None,
    SmokePuff,
    /// Embers; a small burst for its child shells.
    Embers,
    /// Sparks and grit.
    Grit,
    /// An earth puff and clods tinted by the body.
    Earth,
    /// A flat disc flash and sparks.
    Disc,
    /// A collapsing ring, debris and a shake.
    Sinkhole,
    TrailSparks,
    /// A wide dust ring, a dust cloud and a shake.
    DustRing,
};

/// What a shell does when it splits ("Split").
enum class SplitLook {
    Sparks,
    /// Twice the sparks.
    Swarm,
    /// The sparks, and the canister's wedges fly open.
    Canister,
};

/// The impact of a later shell where its flight ended ("ProjectileEnded").
enum class ImpactLook {
    None,
    Warp,
    Lift,
    Rain,
    Flash,
    TornNet,
    Dust,
    StormCloud,
    Twister,
    Hurl,
    Jam,
    Smoke,
    Quake,
    Flood,
    Fog,
};

/// One weapon as the client presents it: its shell in flight, its style, its page in the archive's codex, its
/// reactions and its sounds. The shape catalogue, the weapon styles, the archive catalogue, the weapon reactions,
/// the sound router and the feel director read it; the texts are in the localisation tables (weapon.<id>.*).
struct WeaponPresentation {
    std::string_view WeaponId;
    ShellShapeRow Shell;
    /// The child shells' own shape (split pieces, meteors, fire drops); none: the shell's.
    std::optional<ShellShapeRow> Child{};
    WeaponStyle Style;
    /// One of the later shells, whose style the later shells' table answers.
    bool LaterShell = false;

    struct Codex {
        /// One of the archive's shell pages, in whose order the codex lists the rows.
        std::string_view Page;
        std::string_view Role;
    } Archive;

    struct Reactions {
        BlastLook Blast = BlastLook::Plain;
        BlastExtra Extra = BlastExtra::None;
        TraceEndLook TraceEnd = TraceEndLook::None;
        SplitLook Split = SplitLook::Sparks;
        ImpactLook Impact = ImpactLook::None;
    } Fx{};

    struct Sounds {
        /// A warning sound when fired.
        bool HeavyWarning = false;
        /// Rock and a thump under its first explosion of an action.
        bool Rumble = false;
    } Sound{};
};

/// One row per weapon of every ruleset; the shape catalogue lists its ids, and the codex each of its pages, in the
/// rows' order. Built on first use; main thread only.
namespace WeaponPresentations {

[[nodiscard]] std::span<const WeaponPresentation> All();
/// The row of a weapon id, compared exactly; null for any other id.
[[nodiscard]] const WeaponPresentation* Find(std::string_view weaponId);

}  // namespace WeaponPresentations
}  // namespace tarvik
