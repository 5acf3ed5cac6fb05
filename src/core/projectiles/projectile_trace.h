#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/projectiles/trajectory_sample.h"

namespace tarvik {

/// Why a flight ended: the texts a trace carries in EndReason.
namespace ProjectileEndReasons {
inline constexpr std::string_view Impact = "Impact";        ///< a contact that triggers the weapon
inline constexpr std::string_view Triggered = "Triggered";  ///< an apex trigger, or a drill's last solid cell
inline constexpr std::string_view Rolled = "Rolled";        ///< the end of a roll
inline constexpr std::string_view Split = "Split";          ///< a splitting shell at its apex
inline constexpr std::string_view OutOfWorld = "OutOfWorld";
inline constexpr std::string_view Timeout = "Timeout";  ///< still flying after the ruleset's flight ticks
inline constexpr std::string_view Dud = "Dud";          ///< an apex trigger outside the map
inline constexpr std::string_view BeamEnd = "BeamEnd";
inline constexpr std::string_view Tunneled = "Tunneled";
}  // namespace ProjectileEndReasons

/// The recorded flight of one projectile, as the resolve result carries it to playback, sound and the AI.
/// Sample ticks never decrease; several samples may share a tick (a contact recorded in the tick of the last
/// position, a drill's successive hits).
struct ProjectileTrace {
    /// The body's index in the simulator's body list.
    int32_t ProjectileId = 0;
    /// The body a split child or fire drop came from; -1 for none.
    int32_t ParentId = -1;
    std::optional<std::string> WeaponId;
    /// 0 for the launched body.
    int32_t StartTick = 0;
    int32_t EndTick = 0;
    /// One of ProjectileEndReasons; none while flying.
    std::optional<std::string> EndReason;
    /// The cell of the ending contact, when the ending has one.
    std::optional<CellKey> ImpactCell;
    std::vector<TrajectorySample> Samples;

    /// The last sample. Every begun trace has its start sample; calling this on an empty trace is a programming
    /// error (std::logic_error).
    [[nodiscard]] const TrajectorySample& Last() const;
};

}  // namespace tarvik
