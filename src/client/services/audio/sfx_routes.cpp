/*
 * Maps the words that describe a battle event, such as weapon family, damage cause, material or
 * event kind, to a sound id. Launches, blasts, damage and materials each have their own chain of
 * comparisons, while the remaining kinds share one constant table that serves both the choice of
 * sound and the choice of place. Nothing is played here and no state is kept between calls, so
 * they can come in any order. Unknown words fall back to a default sound, or to `None` for event
 * kinds.
 */
#include "client/services/audio/sfx_routes.h"

#include <array>

#include "client/services/audio/sfx_id.h"
#include "client/world/weapons/weapon_presentation.h"

namespace tarvik::SfxRoutes {
namespace {

// A view is enough for `Kind` because the rows are built from string literals, which live as long
// as the program.
struct SimpleRoute {
    std::string_view Kind;
    SfxId Sound;
    bool AtTank;
};

// Kinds routed by the router itself (launches, blasts, damage, cells, falls, eliminations) are not listed.
constexpr std::array<SimpleRoute, 27> SimpleRoutes = {{
    {.Kind = "TankPushed", .Sound = SfxId::Push, .AtTank = true},
    {.Kind = "TankSlid", .Sound = SfxId::Push, .AtTank = true},
    {.Kind = "TankBlown", .Sound = SfxId::Push, .AtTank = true},
    {.Kind = "Glided", .Sound = SfxId::Glide, .AtTank = true},
    {.Kind = "TankTeleported", .Sound = SfxId::Teleport, .AtTank = true},
    {.Kind = "Healed", .Sound = SfxId::Heal, .AtTank = true},
    {.Kind = "ItemConsumed", .Sound = SfxId::ItemUse, .AtTank = true},
    {.Kind = "HomingLocked", .Sound = SfxId::LockBeep, .AtTank = true},
    {.Kind = "ShieldRaised", .Sound = SfxId::ShieldUp, .AtTank = true},
    {.Kind = "ShieldAbsorbed", .Sound = SfxId::ShieldHit, .AtTank = true},
    {.Kind = "Chained", .Sound = SfxId::Arc, .AtTank = true},
    {.Kind = "LightningChained", .Sound = SfxId::Arc, .AtTank = false},
    {.Kind = "BeamSegment", .Sound = SfxId::Zap, .AtTank = false},
    {.Kind = "Split", .Sound = SfxId::Pop, .AtTank = false},
    {.Kind = "Rolled", .Sound = SfxId::Tok, .AtTank = false},
    {.Kind = "Bounced", .Sound = SfxId::Tok, .AtTank = false},
    {.Kind = "ProjectileEnded", .Sound = SfxId::Fizz, .AtTank = false},
    {.Kind = "Drilled", .Sound = SfxId::Drill, .AtTank = false},
    {.Kind = "Tunneled", .Sound = SfxId::MatEarth, .AtTank = false},
    {.Kind = "CellAdded", .Sound = SfxId::Thwump, .AtTank = false},
    {.Kind = "TreeFelled", .Sound = SfxId::MatWood, .AtTank = false},
    {.Kind = "BoulderRolled", .Sound = SfxId::MatRock, .AtTank = false},
    {.Kind = "WaterPoured", .Sound = SfxId::FloodGurgle, .AtTank = false},
    {.Kind = "FireIgnited", .Sound = SfxId::FireIgnite, .AtTank = false},
    {.Kind = "HazardAdded", .Sound = SfxId::FireIgnite, .AtTank = false},
    {.Kind = "ChargePlanted", .Sound = SfxId::ChargeBeep, .AtTank = false},
    {.Kind = "CavityPrimed", .Sound = SfxId::ChargeBeep, .AtTank = false},
}};

// Linear scan with an exact, case-sensitive match. The returned pointer refers to the constant
// table, so it stays valid; null means the kind has no row.
const SimpleRoute* Find(std::string_view kind) {
    for (const SimpleRoute& route : SimpleRoutes) {
        if (route.Kind == kind) {
            return &route;
        }
    }
    return nullptr;
}

// An absent text equals nothing, so callers can test an optional detail without checking it first.
bool Is(const std::optional<std::string>& text, std::string_view value) {
    return text.has_value() && *text == value;
}

}  // namespace

// The header only forward-declares `SfxId` and must spell the count as a number. This check stops
// the build when ids are added or removed without updating that number.
static_assert(None == SfxId::Count);

// "blast" has no test of its own: it takes the final return together with every unknown family.
SfxId Launch(std::string_view family) {
    if (family == "terrain") {
        return SfxId::LaunchTerrain;
    }
    if (family == "energy") {
        return SfxId::LaunchEnergy;
    }
    if (family == "guided") {
        return SfxId::LaunchGuided;
    }
    if (family == "fire") {
        return SfxId::LaunchFire;
    }
    if (family == "wind") {
        return SfxId::LaunchWind;
    }
    if (family == "water") {
        return SfxId::LaunchWater;
    }
    return SfxId::LaunchBlast;
}

// The order decides when several tests apply: a "shockwave" detail wins over any family, so an
// energy shockwave gives `ImpactShock`. Radius matters only for families not named here, so
// "terrain" with radius 3 gives `Impact3`, and zero or negative radii give `Impact1`.
SfxId Impact(int radius, std::string_view family, const std::optional<std::string>& detail) {
    if (Is(detail, "shockwave") || family == "wind") {
        return SfxId::ImpactShock;
    }
    if (family == "energy") {
        return SfxId::ImpactEnergy;
    }
    if (family == "fire") {
        return SfxId::ImpactFire;
    }
    if (family == "water") {
        return SfxId::ImpactSplash;
    }
    if (radius < 2) {
        return SfxId::Impact1;
    }
    if (radius == 2) {
        return SfxId::Impact2;
    }
    if (radius == 3) {
        return SfxId::Impact3;
    }
    return SfxId::Impact4;
}

// The landing cue matters only for falls, where it keeps one landing from sounding twice. Every
// other cause, including an absent one, ends at `Clank`.
SfxId TankDamage(const std::optional<std::string>& detail, bool hasLandingCue) {
    if (Is(detail, "fall")) {
        return hasLandingCue ? None : SfxId::LandThud;
    }
    if (Is(detail, "fire")) {
        return SfxId::FireIgnite;
    }
    return SfxId::Clank;
}

// An absent material and an unrecognised one differ: the first sounds like earth, the second falls
// through to `MatCloud`. A new material therefore needs a branch here to sound like anything else.
SfxId Material(const std::optional<std::string>& materialId) {
    if (!materialId.has_value()) {
        return SfxId::MatEarth;
    }
    const std::string_view m = *materialId;
    if (m == "rock" || m == "granite" || m == "bedrock" || m == "brick") {
        return SfxId::MatRock;
    }
    if (m == "soil" || m == "clay" || m == "turf") {
        return SfxId::MatEarth;
    }
    if (m == "sand" || m == "gravel" || m == "ash") {
        return SfxId::MatSand;
    }
    if (m == "wood") {
        return SfxId::MatWood;
    }
    if (m == "ice") {
        return SfxId::MatIce;
    }
    if (m == "metal") {
        return SfxId::MatMetal;
    }
    if (m == "crystal") {
        return SfxId::MatCrystal;
    }
    return SfxId::MatCloud;
}

// The table decides whether a kind is known at all; two kinds then refine their row by the detail.
SfxId Simple(std::string_view kind, const std::optional<std::string>& detail) {
    const SimpleRoute* route = Find(kind);
    if (route == nullptr) {
        return None;
    }
    if (kind == "Bounced") {
        return Is(detail, "water") ? SfxId::ImpactSplash : SfxId::Tok;
    }
    // Only these two endings are audible. Any other detail, or none, gives silence although the
    // table lists a sound for the kind.
    if (kind == "ProjectileEnded") {
        return Is(detail, "Dud") || Is(detail, "Timeout") ? SfxId::Fizz : None;
    }
    return route->Sound;
}

// A weapon without a presentation row counts as not heavy.
bool IsHeavy(std::string_view weaponId) {
    const WeaponPresentation* row = WeaponPresentations::Find(weaponId);
    return row != nullptr && row->Sound.HeavyWarning;
}

bool Rumbles(std::optional<std::string_view> weaponId) {
    const WeaponPresentation* row = weaponId.has_value() ? WeaponPresentations::Find(*weaponId) : nullptr;
    return row != nullptr && row->Sound.Rumble;
}

// False also covers kinds without a row, so this result alone does not tell whether a kind is in
// the table.
bool AtTank(std::string_view kind) {
    const SimpleRoute* route = Find(kind);
    return route != nullptr && route->AtTank;
}

bool IsVoidElimination(const std::optional<std::string>& detail) {
    return Is(detail, "fell_out") || Is(detail, "no_landing");
}

}  // namespace tarvik::SfxRoutes
