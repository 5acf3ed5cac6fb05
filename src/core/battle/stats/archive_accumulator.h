#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/stats/near_miss_finder.h"
#include "core/contracts/archive_summary.h"

namespace tarvik {

class BattleState;
struct ActionResolved;
struct EffectEvent;
struct TankState;

/// Folds the resolved actions of a set of offline rounds into the per-seat match summary, and records each round's
/// awards. Reads the states and actions it is given and never changes them; nothing in it affects the battle.
class ArchiveAccumulator {
public:
    /// The support shell whose shields are traced.
    static constexpr std::string_view WeaponCatalogSupport = "shield_shell";

    /// The summary being filled.
    ArchiveSummary Summary;

    /// A fresh summary holding seats 0 to playerCount - 1 in order.
    explicit ArchiveAccumulator(int32_t playerCount);
    /// Continues the given summary when there is one (seats it lacks are added on first use); otherwise as above.
    ArchiveAccumulator(const ArchiveSummary* summary, int32_t playerCount);

    /// Remembers the hit points of every tank of the state; nothing for null.
    void SeedFrom(const BattleState* state);
    /// Remembers the tank's hit points when its seat lies within the set.
    void TrackHp(const TankState* tank);
    /// The remembered hit points of the seat; -1 when none is stored or the seat lies outside the set.
    [[nodiscard]] int32_t HpBefore(int32_t seat) const;

    /// Folds one accepted action, given the state before it; nothing for a null argument or a negative seat.
    void Apply(const BattleState* before, const ActionResolved* ev);
    /// Closes a round: rounds played and won, low-hit-point survivals, disasters survived, shield survivals and the
    /// round's awards; then the round counters start again. Nothing for a null state.
    void EndRound(const BattleState* finalState, int32_t winnerSeat, int32_t winnerTeam, bool isTeams);

private:
    /// The working data of one action.
    struct ActionWork;

    std::vector<int32_t> _hpBefore;
    std::map<int32_t, int32_t> _shieldRaiser;
    std::vector<NearMissFinder::Hit> _nearHits;

    /// Remembers who raised each shield standing before the action.
    void NoteShieldRaisers(const BattleState& before);
    /// The actor's summary of the weapon that the action fires, counted as fired; null when it fires none.
    [[nodiscard]] static ShellSummary* FiredShell(SeatSummary& actorSummary, const ActionResolved& ev);
    void CreditTricks(const BattleState& before, const ActionResolved& ev);
    /// Counts what the event's seat took, and brings its hit points down for the rest of the action; returns its
    /// hit points at the hit, -1 when the event is no hit or they are unknown.
    int32_t TakeHit(const BattleState& before, const EffectEvent& e, ActionWork& work);
    /// Folds an event of the command about tanks, shots and shields; false when the event is of another kind.
    bool FoldTankEffect(const BattleState& before, int32_t actor, const EffectEvent& e, ActionWork& work,
                        int32_t hpAtHit);
    /// Folds an event of the command that changes the ground or its water.
    void FoldTerrainEffect(int32_t actor, const EffectEvent& e, ActionWork& work);
    /// Adds the action's work to the summary of the shell it fired.
    static void CloseShell(const BattleState& before, const ActionResolved& ev, const ActionWork& work);
    void CountNearMisses(const BattleState& before, const ActionResolved& ev);
    /// The action's moment, and its multi-kills.
    static void ScoreAction(SeatSummary& actorSummary, const ActionWork& work);
    /// Hit points, final hit points and shield raisers as the action leaves them.
    void RememberAfter(const ActionResolved& ev);
    [[nodiscard]] int32_t HpNow(const BattleState& before, ActionWork& work, int32_t seat) const;
    void ApplyDamage(const BattleState& before, int32_t actor, const EffectEvent& e, ActionWork& work, int32_t hpAtHit);
    [[nodiscard]] int32_t ApplyEliminated(const BattleState& before, int32_t actor, const EffectEvent& e,
                                          ActionWork& work);
    void ApplyFell(const BattleState& before, int32_t actor, const EffectEvent& e, ActionWork& work);
    void ApplyShieldAbsorbed(const EffectEvent& e);
    [[nodiscard]] static int32_t CountSupportRemoved(const BattleState& before, int32_t actor,
                                                     const ActionResolved& ev);
    [[nodiscard]] static bool IsEnemy(const BattleState& before, int32_t a, int32_t b);
    [[nodiscard]] static bool IsEnemyTank(const BattleState& before, int32_t actor, const TankState& tank);
    [[nodiscard]] static bool IsEnvironmentKill(const EffectEvent& e, int32_t credited, int32_t actor,
                                                const ActionWork& work);
    [[nodiscard]] static bool IsEnvironmentDamage(const std::optional<std::string>& detail);
};

}  // namespace tarvik
