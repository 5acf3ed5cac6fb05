#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "client/services/feel/callout_kind.h"

namespace tarvik {

class BattleState;
struct ActionResolved;
struct EffectEvent;

/// One callout an action earned, shown when its trigger is presented.
struct CalloutHit {
    CalloutKind Kind = CalloutKind::None;
    /// The seat the callout names.
    int Seat = -1;
    /// Kill count, layers fallen, hex distance, damage or trick value; 1 where the kind has none.
    int Step = 1;
    /// The very event of the action's ordered effects at whose presentation it shows (compared by address).
    const EffectEvent* Trigger = nullptr;
};

/// Follows one action's events in order and says which seat each came from: the actor, the owner of a charge
/// or hazard that went off in the same tick, a credited seat, or nature for the world phase.
class SourceCursor {
public:
    /// The source of world-phase effects (weather, hazards).
    static constexpr int Nature = -1;

    explicit SourceCursor(int actor) : _actor(actor), _src(actor) {}

    /// The source of the next event; events must be stepped in their order within the action.
    int Step(const EffectEvent& e);

    /// Damage from where the tank stood rather than from a hit: "fall", "crush" and "fire".
    [[nodiscard]] static bool IsPositionDamage(std::string_view detail);
    /// "fell_out" and "no_landing".
    [[nodiscard]] static bool IsFallKill(std::string_view detail);
    /// "surrender": the seat gave up or forfeited the match; no tank destroyed itself.
    [[nodiscard]] static bool IsSurrender(std::string_view detail);

private:
    int _actor;
    int _tick = 0;
    int _src;
    bool _started = false;
};

/// Decides which callouts one resolved action earns. Pure apart from the output list.
namespace ComboRules {

/// Cells removed or moved for a ground collapse.
inline constexpr int CollapseCells = 15;
/// The least hex distance of a long shot.
inline constexpr int LongShotHexes = 9;
/// The least drop of a close landing, in layers.
inline constexpr int CloseLandingLayers = 4;

/// Fills hits with the callouts of the action, in event order and then the end-of-action ones. before is the state
/// before it (may be null: no tricks, allies, distances or burials then); firstKillDone says whether an enemy kill
/// already happened this round; lastDamagedBy holds per seat the seat that last damaged it (may be null).
void Evaluate(const ActionResolved* ev, const BattleState* before, bool firstKillDone,
              const std::vector<int>* lastDamagedBy, std::vector<CalloutHit>& hits);
void Add(std::vector<CalloutHit>& hits, CalloutKind kind, int seat, int step, const EffectEvent* trigger);
/// Whether the fallen tank used an air brake within the four events after its fall, before it took damage.
[[nodiscard]] bool SavedByAirbrake(const std::deque<EffectEvent>& list, int fellIndex);
/// Hex distance between the columns of two seats' tanks; 0 when either is missing.
[[nodiscard]] int Distance(const BattleState& s, int a, int b);
/// The display priority: higher shows first.
[[nodiscard]] int Priority(CalloutKind kind);

}  // namespace ComboRules
}  // namespace tarvik
