/*
 * Keeps one battle going by swapping states: Submit resolves a command against the current state
 * and, on acceptance, installs the new one and records its event. The replaced state goes to a
 * short list, from which TakeReplaced draws memory for a later command once nothing else holds it.
 * PlanAi has a working state of its own and leaves that list alone. A missing ruleset or a missing
 * state handed in is refused on entry, so the other methods dereference both without a test.
 */
#include "core/battle/resolver/local_battle.h"

#include <string>
#include <utility>

#include "core/ai/ai_planner.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/resolve_options.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "core/maps/compiled_map.h"
#include "core/maps/validation/map_load_result.h"
#include "core/maps/validation/map_validator.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

/// A replaced state is read for a while after its command (the playback and the interface of the turn before), so
/// the battle keeps a few.
constexpr size_t KeptStates = 3;

std::shared_ptr<const Ruleset> RequireRules(std::shared_ptr<const Ruleset> rules) {
    if (rules == nullptr) {
        throw ArgumentError("rules is missing");
    }
    return rules;
}

}  // namespace

// Members are initialized in the order of their declaration, _rules first: the factory needs its
// pointer, and a missing ruleset throws before a battle is built.
LocalBattle::LocalBattle(const std::shared_ptr<const CompiledMap>& map, std::shared_ptr<const Ruleset> rules,
                         uint64_t seed, int32_t firstSeat)
    : _rules(RequireRules(std::move(rules))), _state(BattleFactory::Create(map, _rules.get(), seed, firstSeat)) {}

LocalBattle::LocalBattle(const std::shared_ptr<const CompiledMap>& map, std::shared_ptr<const Ruleset> rules,
                         BattleSetup& setup)
    : _rules(RequireRules(std::move(rules))), _state(BattleFactory::Create(map, _rules.get(), &setup)) {}

LocalBattle::LocalBattle(std::shared_ptr<BattleState> state, std::shared_ptr<const Ruleset> rules)
    : _rules(RequireRules(std::move(rules))), _state(std::move(state)) {
    if (_state == nullptr) {
        throw ArgumentError("state is missing");
    }
}

LocalBattle LocalBattle::FromMapJson(std::string_view mapSourceJson, std::shared_ptr<const Ruleset> rules,
                                     uint64_t seed) {
    MapLoadResult loaded = MapValidator::ValidateJson(mapSourceJson);
    if (!loaded.IsPlayable()) {
        // The error list is tested first because a map can be unplayable with no error reported,
        // and front() on an empty list is undefined.
        const std::string reason =
            loaded.Report.Errors.empty() ? std::string("map did not compile") : loaded.Report.Errors.front().ToString();
        throw InvalidOperationError("Map is not playable: " + reason);
    }
    return LocalBattle(std::shared_ptr<const CompiledMap>(std::move(loaded.Map)), std::move(rules), seed, 0);
}

void LocalBattle::SetState(std::shared_ptr<BattleState> state) {
    if (state == nullptr) {
        throw ArgumentError("state is missing");
    }
    // The history and the replaced states stay as they are; the state given up here is not kept
    // for reuse.
    _state = std::move(state);
}

bool LocalBattle::IsOver() const {
    return _state->IsEnded();
}

std::unique_ptr<GameCommand> LocalBattle::PlanAi(const AiProfile& profile, uint64_t aiSeed, int32_t bountySeat) {
    if (_aiWork == nullptr) {
        _aiWork = std::make_shared<BattleState>();
    }
    return AiPlanner::Plan(_state, *_rules, profile, aiSeed, bountySeat, _aiWork);
}

ResolveResult LocalBattle::Submit(const GameCommand& command) {
    std::shared_ptr<BattleState> work = TakeReplaced();
    // With no replaced state free, as for the first command, work is null.
    ResolveResult result = BattleResolver::Resolve(_state, &command, *_rules, ResolveOptions::Default(), work);
    if (result.Accepted) {
        KeepReplaced(std::move(_state));
        _state = result.State;
        _history.push_back(result.Event);
    } else if (work != nullptr) {
        // A rejected command leaves the working state as it was taken.
        KeepReplaced(std::move(work));
    }
    return result;
}

std::shared_ptr<BattleState> LocalBattle::TakeReplaced() {
    for (auto it = _replaced.begin(); it != _replaced.end(); ++it) {
        // A count of 1 is the list's own pointer, so nobody else sees the contents being moved
        // away.
        if (it->use_count() == 1) {
            auto work = std::make_shared<BattleState>(std::move(**it));
            _replaced.erase(it);
            return work;
        }
    }
    return nullptr;
}

void LocalBattle::KeepReplaced(std::shared_ptr<BattleState> state) {
    // TakeReplaced frees a slot whenever it finds a state to reuse, so Submit meets a full list
    // here when all three are still held elsewhere. Dropping the oldest gives up its reuse, while
    // its holders keep it alive.
    if (_replaced.size() >= KeptStates) {
        _replaced.erase(_replaced.begin());
    }
    _replaced.push_back(std::move(state));
}

}  // namespace tarvik
