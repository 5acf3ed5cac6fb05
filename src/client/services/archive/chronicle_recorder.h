#pragma once

#include <cstdint>
#include <vector>

#include "client/services/feel/near_miss_rule.h"

namespace tarvik {

class BattleState;
class ChronicleData;
struct ActionResolved;
struct EffectEvent;

/// Turns one accepted action, with the states before and after it, into chronicle statistics: damage, kills,
/// falls, cells, shots, near misses, the moment score and, when the battle ended, each seat's final hit points.
/// Reuses its buffers: recording allocates nothing once they are big enough. Main thread only.
class ChronicleRecorder {
public:
    ChronicleRecorder();

    /// Nothing without data or action. `before` and `after` may be null.
    void Record(ChronicleData* d, const ActionResolved* ev, const BattleState* before, const BattleState* after);

    /// False for one seat or without a state; else the state's ally test.
    [[nodiscard]] static bool Allies(const BattleState* state, int a, int b);

private:
    /// What the actor's events did in the action, for its moment score.
    struct ActionTally;

    void Damaged(ChronicleData& d, const EffectEvent& e, int src, const BattleState* before);
    static void Eliminated(ChronicleData& d, const EffectEvent& e, int src, const BattleState* before);
    static void Finish(ChronicleData& d, const BattleState& after);

    std::vector<NearMissRule::Hit> _near;
    /// Running hit points per seat within the action.
    std::vector<int32_t> _hp;
};

}  // namespace tarvik
