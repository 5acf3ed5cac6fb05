#include "core/battle/resolver/local_battle.h"

#include <string>
#include <utility>

#include "core/ai/ai_planner.h"
#include "core/battle/resolver/battle_resolver.h"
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

std::shared_ptr<const Ruleset> RequireRules(std::shared_ptr<const Ruleset> rules) {
    if (rules == nullptr) {
        throw ArgumentError("rules is missing");
    }
    return rules;
}

}  // namespace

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
    _state = std::move(state);
}

bool LocalBattle::IsOver() const {
    return _state->IsEnded();
}

std::unique_ptr<GameCommand> LocalBattle::PlanAi(const AiProfile& profile, uint64_t aiSeed, int32_t bountySeat) const {
    return AiPlanner::Plan(_state, *_rules, profile, aiSeed, bountySeat);
}

ResolveResult LocalBattle::Submit(const GameCommand& command) {
    ResolveResult result = BattleResolver::Resolve(_state, &command, *_rules);
    if (result.Accepted) {
        _state = result.State;
        _history.push_back(result.Event);
    }
    return result;
}

}  // namespace tarvik
