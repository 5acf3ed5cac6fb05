#pragma once

#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleWorld;
class ShapePieceFx;
class TankView;
struct ProjectileTrace;

/// Turns the shot events of a playback into visible reactions: muzzle flashes, explosions, what a shell leaves
/// where its flight ends, canisters opening, beams, chain lightning, bounces, tunnel exits, homing locks and the
/// set pieces of a few weapons. Owns no scene object: every reaction is a short run of calls on the world's shared
/// effect pools, plus camera shakes, sky flashes and hit stops. One per event applier. A null tank or trace shows
/// nothing.
class WeaponFx {
public:
    explicit WeaponFx(BattleWorld& world);

    /// "Fired": the tank of the event's seat and the weapon of its projectile.
    void Fired(TankView* shooter, std::string_view weaponId);
    /// "Exploded" (radius = the event's amount); a detonated charge comes as (cell, 2, none, "sapper_charge").
    void Exploded(const CellKey& cell, int radius, std::optional<std::string_view> detail, std::string_view weaponId);
    /// A beam of light breaking up through the column; only from Exploded.
    void KeelBreach(const CellKey& cell);
    /// Once per trace when playback reaches its end tick; at = its last sample in scene space.
    void ShellEnded(const ProjectileTrace* trace, glm::vec3 at);
    /// "Split": last known position and direction of the splitting projectile.
    void Split(glm::vec3 at, std::string_view weaponId, glm::vec3 dir);
    /// Three wedges of the canister fly open; only from Split.
    void OpenCanister(glm::vec3 at, glm::vec3 dir);
    /// The net of a "dirtburst" shell tears on its impact.
    void NetTorn(glm::vec3 at);
    /// "Bounced" (water: detail "water") and "Rolled" (water false).
    void Bounced(const CellKey& cell, bool water);
    /// "BeamSegment"; a null weapon id counts as "lance".
    void Beam(const CellKey& from, const CellKey& to, std::optional<std::string_view> weaponId);
    void HomingLocked(TankView* target);
    void Tunneled(const CellKey& to);
    /// target: the tank of the seat, or none; toSupport: the event's second cell, else its cell.
    void Chained(const CellKey& from, TankView* target, const CellKey& toSupport);
    /// "CavityPrimed".
    void DeepChargePrimed(const CellKey& cell);

    /// Glow particles of an explosion of that radius: 8 x radius + 16, or 6 x radius + 10 at low quality. The radius
    /// comes from the server, so the count is formed without overflow and never exceeds the whole particle budget,
    /// and is 0 for a negative result.
    [[nodiscard]] static int GlowCount(int radius, bool low);
    /// Smoke particles of an explosion: 3 x radius + 4, bounded the same way.
    [[nodiscard]] static int SmokeCount(int radius);

private:
    [[nodiscard]] float Hex() const;
    [[nodiscard]] glm::vec3 Center(const CellKey& cell) const;
    [[nodiscard]] glm::vec3 Top(const CellKey& cell) const;
    [[nodiscard]] float Diameter(float shapeSize) const;
    [[nodiscard]] float MinPx(float shapeMinPx) const;
    void HitStop();
    void Text(glm::vec3 p, std::string_view key, const Color& color);
    void Shake(float amplitude, float seconds);
    [[nodiscard]] ShapePieceFx* Pieces();

    Ref<Behaviour> _w;       // the BattleWorld
    Ref<Behaviour> _pieces;  // the ShapePieceFx
};

}  // namespace tarvik
