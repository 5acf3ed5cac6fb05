#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

struct EffectDef;
class WeaponCatalog;
struct Ruleset;

/// The rule twist of one round of a set, carried in the ruleset id after "+mut:".
enum class Mutator : int32_t {
    None = 0,
    FeatherGravity = 1,
    StrongWind = 2,
    BigCaliber = 3,
    FallCaution = 4,
    OneShot = 5,
    LightTank = 6,
};

/// Picks, names and applies round mutators.
namespace Mutators {

/// The suffix that marks a mutated ruleset id.
inline constexpr std::string_view IdMarker = "+mut:";
/// Index = value.
inline constexpr std::array<std::string_view, 7> Names{"none",         "feather_gravity", "strong_wind", "big_caliber",
                                                       "fall_caution", "one_shot",        "light_tank"};

/// None for rounds 0 and 1; otherwise one of the six real mutators, drawn from the set's seed.
[[nodiscard]] Mutator ForRound(uint64_t setSeed, int32_t roundNo);
/// "none" for a value outside the table.
[[nodiscard]] std::string_view Name(Mutator m);
/// Exact, case-sensitive; None for an unknown name.
[[nodiscard]] Mutator FromName(std::string_view name);
/// Splits a ruleset id into its base id and mutator; true when it names a real mutator.
bool TrySplitId(std::optional<std::string_view> rulesetId, std::optional<std::string>& baseId, Mutator& mutator);
/// True for OneShot: the round gives every seat an extra nova core shell.
[[nodiscard]] bool GrantsNovaCore(Mutator m);
/// A new ruleset with the twist applied; baseRules is not changed.
[[nodiscard]] std::shared_ptr<Ruleset> Apply(const Ruleset& baseRules, Mutator mutator);
/// A new catalogue of weapon copies, mutate applied to each top-level and fallback effect.
[[nodiscard]] std::shared_ptr<WeaponCatalog> RemapWeapons(const WeaponCatalog& catalog,
                                                          const std::function<void(EffectDef&)>& mutate);

}  // namespace Mutators
}  // namespace tarvik
