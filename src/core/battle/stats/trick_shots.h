#pragma once

#include <cstdint>
#include <vector>

#include "core/contracts/effect_event.h"

namespace tarvik {

class BattleState;
struct ActionResolved;

/// The notable shots the battle calls out.
enum class TrickKind : int32_t {
    BounceHit = 0,
    LongShot = 1,
    MultiKill = 2,
    CliffPush = 3,
    DelayedExecution = 4,
    Revenge = 5,
    Tower = 6,
    OwnGoal = 7,
    CloseSurvival = 8,
};

/// One notable shot of an action.
struct TrickTag {
    TrickKind Kind = TrickKind::BounceHit;
    /// The seat the tag is for.
    int32_t Seat = -1;
    /// Kind-specific: the distance of a long shot, the kills of a multi-kill, the cells of a tower, the hit points
    /// left after a close survival; 1 otherwise.
    int32_t Value = 0;
    /// The event that set the tag off, inside the tagged action's OrderedEffects (valid while the action lives).
    const EffectEvent* Trigger = nullptr;
    /// The trigger's index in OrderedEffects.
    int32_t TriggerIndex = 0;

    /// The credits the tag is worth: its kind's table value, 0 for a kind outside the table.
    [[nodiscard]] int32_t Bounty() const;
};

/// Finds the acting seat's notable shots in one resolved action. Pure: changes neither input.
namespace TrickShots {

/// The smallest support distance of a long shot, in hexes.
inline constexpr int32_t LongShotHexes = 9;
/// The fewest removed or moved cells of a tower.
inline constexpr int32_t TowerCells = 60;

/// The tags of the action, sorted by TriggerIndex (ties in no fixed order); empty for a null argument or a negative
/// actor.
[[nodiscard]] std::vector<TrickTag> Tag(const BattleState* before, const ActionResolved* ev, int32_t actorSeat);

}  // namespace TrickShots
}  // namespace tarvik
