/*
 * Picks a round's rule twist from the set's seed, names it in the ruleset id and applies it to a
 * copy of the ruleset. Name and FromName go through one table; Apply writes the name behind the id
 * marker and TrySplitId reads it back. Weapon changes go through RemapWeapons, which clones each
 * weapon before editing it.
 */
#include "core/battle/setup/mutator.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/battle/state/deterministic_rng.h"
#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik::Mutators {
namespace {

// The ASCII word MUT1.
constexpr uint64_t RoundSalt = 0x4D555431ull;
// The factor is odd, so in 64-bit arithmetic no two round numbers give the same product. Changing
// it changes which mutator a given seed and round draw.
constexpr uint64_t RoundStep = 0x9E3779B97F4A7C15ull;
// Must match the number of values after None: a larger number could draw a value without a name, a
// smaller one would leave the last mutators undrawn.
constexpr uint64_t RealMutators = 6;

constexpr double FeatherGravity = 230.0;
constexpr int StrongWindMax = 20;
constexpr int BigCaliberRadiusCap = 4;

}  // namespace

Mutator ForRound(uint64_t setSeed, int32_t roundNo) {
    if (roundNo < 2) {
        return Mutator::None;
    }
    const uint64_t round = static_cast<uint32_t>(roundNo);
    const uint64_t mixed = DeterministicRng::Mix(setSeed ^ (RoundSalt + round * RoundStep));
    // The remainder is 0 to 5 and the added 1 skips None: a mixed value of 15 leaves 3 and gives
    // 4, FallCaution.
    return static_cast<Mutator>(1 + mixed % RealMutators);
}

std::string_view Name(Mutator m) {
    const auto index = static_cast<int32_t>(m);
    if (index < 0 || static_cast<size_t>(index) >= Names.size()) {
        return Names[0];
    }
    return Names[static_cast<size_t>(index)];
}

Mutator FromName(std::string_view name) {
    for (size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<Mutator>(i);
        }
    }
    return Mutator::None;
}

bool TrySplitId(std::optional<std::string_view> rulesetId, std::optional<std::string>& baseId, Mutator& mutator) {
    // Both outputs are written before the first early return, so a caller can read them after
    // false as well.
    baseId = Ruleset::BaseIdOf(rulesetId);
    mutator = Mutator::None;
    if (!rulesetId.has_value()) {
        return false;
    }
    // The first marker counts and all text after it is taken as the name, so an id with two
    // suffixes yields an unknown name and therefore None.
    const size_t marker = rulesetId->find(IdMarker);
    if (marker == std::string_view::npos) {
        return false;
    }
    mutator = FromName(rulesetId->substr(marker + IdMarker.size()));
    return mutator != Mutator::None;
}

bool GrantsNovaCore(Mutator m) {
    return m == Mutator::OneShot;
}

std::shared_ptr<Ruleset> Apply(const Ruleset& baseRules, Mutator mutator) {
    // The clone is shallow, so the cases below assign new values or a new catalogue and do not
    // edit weapons in place.
    std::shared_ptr<Ruleset> rules = baseRules.ShallowClone();
    if (mutator == Mutator::None) {
        return rules;
    }
    rules->RulesetId = baseRules.RulesetId + std::string(IdMarker) + std::string(Name(mutator));
    switch (mutator) {
        case Mutator::FeatherGravity:
            rules->Gravity = FeatherGravity;
            break;
        case Mutator::StrongWind:
            rules->WindMax = StrongWindMax;
            break;
        case Mutator::BigCaliber:
            rules->Weapons = RemapWeapons(*rules->Weapons, [](EffectDef& effect) {
                // A radius of 2 becomes 3, while 3 and 4 both end at 4. An explosion with radius 0
                // keeps it.
                if (effect.Kind == EffectKind::Explode && effect.Radius > 0) {
                    effect.Radius = std::min(effect.Radius + 1, BigCaliberRadiusCap);
                }
            });
            break;
        case Mutator::FallCaution: {
            std::vector<int> doubled;
            doubled.reserve(rules->FallDamageByLayers.size());
            for (const int damage : rules->FallDamageByLayers) {
                doubled.push_back(damage * 2);
            }
            rules->FallDamageByLayers = std::move(doubled);
            break;
        }
        case Mutator::OneShot:
            // The match set grants the extra shell; the rules themselves stay as they are.
            break;
        case Mutator::LightTank:
            rules->Weapons = RemapWeapons(*rules->Weapons, [](EffectDef& effect) {
                // An effect that pushes nothing stays that way; a push of 2 cells becomes 3.
                if (effect.PushCells > 0) {
                    effect.PushCells += 1;
                }
            });
            break;
        case Mutator::None:
            break;
    }
    return rules;
}

std::shared_ptr<WeaponCatalog> RemapWeapons(const WeaponCatalog& catalog,
                                            const std::function<void(EffectDef&)>& mutate) {
    std::vector<std::shared_ptr<WeaponDef>> copies;
    copies.reserve(catalog.All().size());
    for (const std::shared_ptr<WeaponDef>& weapon : catalog.All()) {
        // The catalogue hands out shared pointers, so editing the weapon itself would also change
        // it for every other holder.
        auto copy = std::make_shared<WeaponDef>(weapon->Clone());
        for (EffectDef& effect : copy->Effects) {
            mutate(effect);
        }
        for (EffectDef& effect : copy->FallbackEffects) {
            mutate(effect);
        }
        copies.push_back(std::move(copy));
    }
    return std::make_shared<WeaponCatalog>(std::move(copies));
}

}  // namespace tarvik::Mutators
