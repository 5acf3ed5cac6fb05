#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/battle/resolver/resolve_result.h"

namespace tarvik {

class BattleSetup;
class BattleState;
class GameCommand;
struct ActionResolved;
struct AiProfile;
struct CompiledMap;
struct Ruleset;

/// One battle on one device: the current state, its ruleset and the records of every accepted command. The state
/// is replaced, never changed in place, by each accepted command.
class LocalBattle {
public:
    /// A two-seat free-for-all on the map.
    LocalBattle(const std::shared_ptr<const CompiledMap>& map, std::shared_ptr<const Ruleset> rules, uint64_t seed,
                int32_t firstSeat);
    /// Writes the spawn plan into setup.SpawnResult.
    LocalBattle(const std::shared_ptr<const CompiledMap>& map, std::shared_ptr<const Ruleset> rules,
                BattleSetup& setup);
    /// Adopts an existing state (online play and replays). ArgumentError for a missing state or ruleset.
    LocalBattle(std::shared_ptr<BattleState> state, std::shared_ptr<const Ruleset> rules);

    /// A battle owns the memory it plans and resolves in: a copy would share it with the original, so there is none
    /// (a second battle on the same state is made from State()).
    LocalBattle(const LocalBattle&) = delete;
    LocalBattle& operator=(const LocalBattle&) = delete;
    LocalBattle(LocalBattle&&) noexcept = default;
    LocalBattle& operator=(LocalBattle&&) noexcept = default;
    ~LocalBattle() = default;

    /// A two-seat battle on a map source text; InvalidOperationError "Map is not playable: ..." otherwise.
    [[nodiscard]] static LocalBattle FromMapJson(std::string_view mapSourceJson, std::shared_ptr<const Ruleset> rules,
                                                 uint64_t seed);

    [[nodiscard]] const Ruleset& Rules() const { return *_rules; }
    [[nodiscard]] const std::shared_ptr<const Ruleset>& RulesPtr() const { return _rules; }
    [[nodiscard]] const std::shared_ptr<BattleState>& State() const { return _state; }
    void SetState(std::shared_ptr<BattleState> state);
    /// The records of every accepted command, oldest first.
    [[nodiscard]] const std::vector<std::shared_ptr<ActionResolved>>& History() const { return _history; }
    [[nodiscard]] bool IsOver() const;

    /// Resolves with the default options; an accepted command replaces the state and adds one record.
    ResolveResult Submit(const GameCommand& command);
    /// The AI's command for the current seat; submits nothing and leaves the state as it was. Its candidate shots
    /// are tried in a working state that the battle keeps from one plan to the next.
    [[nodiscard]] std::unique_ptr<GameCommand> PlanAi(const AiProfile& profile, uint64_t aiSeed, int32_t bountySeat);

private:
    std::shared_ptr<const Ruleset> _rules;
    std::shared_ptr<BattleState> _state;
    std::vector<std::shared_ptr<ActionResolved>> _history;
    /// Where the AI tries its candidate shots: every plan copies the state into it, so that the memory its terrain,
    /// tanks and environment took in one plan serves the next. Never handed out.
    std::shared_ptr<BattleState> _aiWork;
    /// The states that accepted commands replaced, newest last, at most KeptStates: once nothing but the battle holds
    /// one, the next command is carried out in its memory instead of a new copy's.
    std::vector<std::shared_ptr<BattleState>> _replaced;

    /// Memory for the next command's state: the contents of the oldest replaced state that nothing else holds,
    /// moved into a state of its own (so that no one watching the old one sees it change); null when there is none.
    [[nodiscard]] std::shared_ptr<BattleState> TakeReplaced();
    void KeepReplaced(std::shared_ptr<BattleState> state);
};

}  // namespace tarvik
