#pragma once

#include <memory>

namespace tarvik {

class BattleState;
class ObjectCatalog;
struct ActionResolved;
struct TankSnapshot;
struct TankState;

/// Follows the server without resolving anything: writes a resolved action's after-state onto a copy of a state.
/// No rule, draw or effect runs. The action is trusted except where a seat or team from it would later index the
/// state: those are checked and a bad one throws FormatError.
namespace SnapshotReplay {

/// A new state; before is not changed.
[[nodiscard]] std::shared_ptr<BattleState> Apply(const BattleState& before, const ActionResolved& action);
/// Overwrites the tank from the snapshot (Seat and Surrendered stay); nothing for no tank.
void ApplyTank(TankState* t, const TankSnapshot& snap);

}  // namespace SnapshotReplay

/// The environment's share of a replay: overlays, fire, objects, then the public scalar text.
namespace EnvReplay {

/// The default object catalogue, for the height of objects the state does not know yet.
[[nodiscard]] const ObjectCatalog& Catalog();
/// Requires s.Env.
void Apply(BattleState& s, const ActionResolved& action);

}  // namespace EnvReplay
}  // namespace tarvik
