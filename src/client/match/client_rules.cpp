#include "client/match/client_rules.h"

#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"

namespace tarvik {

std::shared_ptr<Ruleset> ClientRules::Create() {
    return Ruleset::CreateV13Classic();
}

std::shared_ptr<Ruleset> ClientRules::For(const CompiledMap* map, bool friendlyFire) {
    std::shared_ptr<Ruleset> rules =
        map != nullptr && map->IsFormat2() ? Ruleset::CreateV13() : Ruleset::CreateV13Classic();
    rules->FriendlyFire = friendlyFire;
    return rules;
}

}  // namespace tarvik
