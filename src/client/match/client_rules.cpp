/*
 * Builds a new local-match ruleset on each call, choosing the chain by one flag: true for classic,
 * false for main.
 */
#include "client/match/client_rules.h"

#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"

namespace tarvik {

std::shared_ptr<Ruleset> ClientRules::Create() {
    return Ruleset::Newest(true).Build();
}

std::shared_ptr<Ruleset> ClientRules::For(const CompiledMap* map, bool friendlyFire) {
    // No map counts as not format 2.
    const bool format2 = map != nullptr && map->IsFormat2();
    std::shared_ptr<Ruleset> rules = Ruleset::Newest(!format2).Build();
    rules->FriendlyFire = friendlyFire;
    return rules;
}

}  // namespace tarvik
