/*
 * Builds each version of the rules and finds versions by id. A builder calls the builder of the
 * version before it, changes the id and applies its own step, so a change in an early builder
 * reaches every later one in its chain. The main chain gains the environment in rules-v2, while
 * the classic chain grows straight from rules-v1 and skips some steps. ChainRows ties each id to
 * its builder, and ForId, VersionOf and Newest all search that table, so a new version needs a row
 * there to be found.
 */
#include "core/rules/ruleset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/rules/default_weapons.h"
#include "core/rules/weapon_ids_v3.h"

namespace tarvik {

namespace {

/// The builder of one version.
using BuildRules = std::shared_ptr<Ruleset> (*)();

/// A row of the main chain.
constexpr RulesetVersion Main(std::string_view id, int generation, BuildRules build) {
    return {.Id = id, .Generation = generation, .Build = build};
}

/// A row of the classic chain, beside the main version of its generation.
constexpr RulesetVersion Classic(std::string_view id, int generation, BuildRules build) {
    return {.Id = id, .Generation = generation, .Classic = true, .Build = build};
}

/// Every version after the one it is built on, the classic versions beside the main ones of their generation.
constexpr std::array ChainRows{
    Main(Ruleset::RulesV1Id, 1, &Ruleset::CreateDefault),
    Main(Ruleset::RulesV2Id, 2, &Ruleset::CreateV2),
    Main(Ruleset::RulesV3Id, 3, &Ruleset::CreateV3),
    Main(Ruleset::RulesV4Id, 4, &Ruleset::CreateV4),
    Main(Ruleset::RulesV5Id, 5, &Ruleset::CreateV5),
    Classic(Ruleset::RulesV5ClassicId, 5, &Ruleset::CreateV5Classic),
    Main(Ruleset::RulesV6Id, 6, &Ruleset::CreateV6),
    Classic(Ruleset::RulesV6ClassicId, 6, &Ruleset::CreateV6Classic),
    Main(Ruleset::RulesV7Id, 7, &Ruleset::CreateV7),
    Main(Ruleset::RulesV8Id, 8, &Ruleset::CreateV8),
    Main(Ruleset::RulesV9Id, 9, &Ruleset::CreateV9),
    Classic(Ruleset::RulesV9ClassicId, 9, &Ruleset::CreateV9Classic),
    Main(Ruleset::RulesV10Id, 10, &Ruleset::CreateV10),
    Classic(Ruleset::RulesV10ClassicId, 10, &Ruleset::CreateV10Classic),
    Main(Ruleset::RulesV11Id, 11, &Ruleset::CreateV11),
    Classic(Ruleset::RulesV11ClassicId, 11, &Ruleset::CreateV11Classic),
    Main(Ruleset::RulesV12Id, 12, &Ruleset::CreateV12),
    Classic(Ruleset::RulesV12ClassicId, 12, &Ruleset::CreateV12Classic),
    Main(Ruleset::RulesV13Id, 13, &Ruleset::CreateV13),
    Classic(Ruleset::RulesV13ClassicId, 13, &Ruleset::CreateV13Classic),
};

/// The id's base version is of the main chain and at least of that generation.
bool MainChainFrom(std::optional<std::string_view> rulesetId, int generation) {
    // VersionOf cuts a "+" suffix, so an id such as "rules-v8+x" is judged as rules-v8. Unknown
    // ids, absent ids and classic versions all give false.
    const RulesetVersion* version = Ruleset::VersionOf(rulesetId);
    return version != nullptr && !version->Classic && version->Generation >= generation;
}

/// A fresh rules-v1 with the environment generation's materials, tables, items and weapon lists.
std::shared_ptr<Ruleset> WithEnvironment(std::string_view id, std::initializer_list<DefaultWeapons::WeaponList> lists) {
    // The member defaults already make this a complete rules-v1; the lines below replace just the
    // parts that differ, so Objects, Loadout and the number limits keep their rules-v1 values.
    auto rules = std::make_shared<Ruleset>();
    rules->RulesetId = std::string(id);
    rules->Materials = std::make_shared<MaterialCatalog>(MaterialCatalog::CreateV2());
    rules->Environment = EnvironmentRules::CreateDefault();
    rules->Items = ItemCatalog::CreateV2();
    DefaultWeapons::WeaponList weapons;
    // The lists are joined in the order given, so the weapons of later generations follow the
    // default ones in the list handed to the catalogue.
    for (const DefaultWeapons::WeaponList& list : lists) {
        weapons.insert(weapons.end(), list.begin(), list.end());
    }
    rules->Weapons = std::make_shared<WeaponCatalog>(std::move(weapons));
    return rules;
}

// Changes the id in place and returns the same object, without a copy. The builders pass in a
// ruleset they have just created, so no other holder sees its id change.
std::shared_ptr<Ruleset> Rebrand(std::shared_ptr<Ruleset> rules, std::string_view id) {
    rules->RulesetId = std::string(id);
    return rules;
}

// Shared by rules-v5 and rules-v5-classic, so both chains use the same figures. A BuriedFireDamage
// above 0 is also what turns firing out on.
void BuriedFire(Ruleset& rules) {
    rules.BuriedFireDamage = 35;
    rules.BuriedFireCellDamage = 60;
}

// The step from generation 9 to 10, shared by both chains. It edits weapons inside the ruleset's
// catalogue, so it must run on a newly built ruleset and not on a ShallowClone, whose catalogue
// belongs to the original as well.
void TenthGeneration(Ruleset& rules) {
    rules.ThreeCellShells = true;
    rules.FireTrailDrops = 6;
    rules.FireTrailIntervalTicks = 8;
    Ruleset::ConfigureDeepCavity(rules);
    Ruleset::ConfigureMoleBurrow(rules);
    rules.Weapons->Get(WeaponCatalog::Roller).TriggerCount = 3;
}

// The step from generation 10 to 11 for both chains. Setting DisasterBalance changes this ruleset
// alone, but the Swallow edit reaches every ruleset that shares the catalogue.
void EleventhGeneration(Ruleset& rules) {
    rules.DisasterBalance = std::make_shared<DisasterBalance>();
    rules.Weapons->Get(WeaponCatalog::Swallow).SeekTurnDeg10 = 75;
}

}  // namespace

std::shared_ptr<Ruleset> Ruleset::CreateDefault() {
    return std::make_shared<Ruleset>();
}

std::shared_ptr<Ruleset> Ruleset::CreateV2() {
    return WithEnvironment(RulesV2Id, {DefaultWeapons::Create(), DefaultWeapons::CreateEnvironment()});
}

std::shared_ptr<Ruleset> Ruleset::CreateV3() {
    std::shared_ptr<Ruleset> rules = WithEnvironment(
        RulesV3Id, {DefaultWeapons::Create(), DefaultWeapons::CreateEnvironment(), DefaultWeapons::CreateV3()});
    // Relies on WithEnvironment having set Environment; from here on HasWeatherV3 is true for the
    // main chain.
    rules->Environment->V3 = WeatherV3Rules::CreateDefault();
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV4() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV3(), RulesV4Id);
    rules->EnvironmentDamage = std::make_shared<EnvironmentDamageRules>();
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV5() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV4(), RulesV5Id);
    BuriedFire(*rules);
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV6() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV5(), RulesV6Id);
    rules->DrillOnlyPenetrates = true;
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV7() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV6(), RulesV7Id);
    rules->DisasterInteractions = true;
    rules->MaxCollapseMoves = 96;
    // Appended after the effects the weapon already has. Running this step twice on one catalogue
    // would add the effect twice, which is why it belongs in a builder that starts from new
    // weapons.
    rules->Weapons->Get(WeaponIdsV3::Flood).Effects.push_back(EffectDef::Weather("flood", 2, 2));
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV8() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV7(), RulesV8Id);
    rules->Weapons->Get(WeaponCatalog::Tidebomb).Effects.push_back(EffectDef::TidalWave(4, 18, 1));
    // The limit per seat and the number a player can hold rise to 3 together, while
    // MaxChargesTotal keeps its default of 4.
    rules->MaxChargesPerSeat = 3;
    rules->Weapons->Get(WeaponCatalog::SapperCharge).MaxHold = 3;
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV9() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV8(), RulesV9Id);
    rules->LandslideFlow = true;
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV10() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV9(), RulesV10Id);
    TenthGeneration(*rules);
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV11() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV10(), RulesV11Id);
    EleventhGeneration(*rules);
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV12() {
    std::shared_ptr<Ruleset> rules = CreateV11();
    // AddShieldShell sets the id itself, so this step needs no Rebrand.
    AddShieldShell(*rules, RulesV12Id);
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV13() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV12(), RulesV13Id);
    rules->ProjectileWindZones = true;
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV5Classic() {
    // Starts from rules-v1 and not from rules-v4, so Environment and EnvironmentDamage stay null
    // throughout the classic chain.
    std::shared_ptr<Ruleset> rules = Rebrand(CreateDefault(), RulesV5ClassicId);
    BuriedFire(*rules);
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV6Classic() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV5Classic(), RulesV6ClassicId);
    rules->DrillOnlyPenetrates = true;
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV9Classic() {
    // Built on rules-v6-classic, as the classic chain has no versions 7 and 8. Their steps are
    // therefore absent: MaxCollapseMoves stays 48 and MaxChargesPerSeat stays 1.
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV6Classic(), RulesV9ClassicId);
    rules->LandslideFlow = true;
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV10Classic() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV9Classic(), RulesV10ClassicId);
    TenthGeneration(*rules);
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV11Classic() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV10Classic(), RulesV11ClassicId);
    EleventhGeneration(*rules);
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV12Classic() {
    std::shared_ptr<Ruleset> rules = CreateV11Classic();
    AddShieldShell(*rules, RulesV12ClassicId);
    return rules;
}

std::shared_ptr<Ruleset> Ruleset::CreateV13Classic() {
    std::shared_ptr<Ruleset> rules = Rebrand(CreateV12Classic(), RulesV13ClassicId);
    rules->ProjectileWindZones = true;
    return rules;
}

std::span<const RulesetVersion> Ruleset::Chain() {
    return ChainRows;
}

const RulesetVersion* Ruleset::VersionOf(std::optional<std::string_view> rulesetId) {
    if (!rulesetId) {
        return nullptr;
    }
    // Without a "+", find returns npos and substr keeps the whole id. "rules-v9+a+b" gives
    // "rules-v9".
    const std::string_view base = rulesetId->substr(0, rulesetId->find('+'));
    for (const RulesetVersion& version : ChainRows) {
        // The whole base id must match, so "rules-v1" does not find "rules-v10".
        if (version.Id == base) {
            return &version;
        }
    }
    return nullptr;
}

const RulesetVersion& Ruleset::Newest(bool classic) {
    const RulesetVersion* newest = nullptr;
    for (const RulesetVersion& version : ChainRows) {
        // Compares generations and not table positions, so the result does not depend on row
        // order. The dereference after the loop needs at least one row of each kind in ChainRows.
        if (version.Classic == classic && (newest == nullptr || version.Generation > newest->Generation)) {
            newest = &version;
        }
    }
    return *newest;
}

std::shared_ptr<Ruleset> Ruleset::ForId(std::optional<std::string_view> rulesetId) {
    // Suffixed ids are refused here because VersionOf would drop the suffix, and "rules-v13+x"
    // would then come back as plain rules-v13.
    if (!rulesetId || rulesetId->find('+') != std::string_view::npos) {
        return nullptr;
    }
    const RulesetVersion* version = VersionOf(rulesetId);
    // Build runs anew on each call, so two callers asking for the same id get separate rulesets
    // and can adjust them independently.
    return version != nullptr ? version->Build() : nullptr;
}

std::optional<std::string> Ruleset::BaseIdOf(std::optional<std::string_view> rulesetId) {
    if (!rulesetId) {
        return std::nullopt;
    }
    return std::string(rulesetId->substr(0, rulesetId->find('+')));
}

bool Ruleset::HasDisasterInteractions(std::optional<std::string_view> rulesetId) {
    return MainChainFrom(rulesetId, DisasterInteractionsGeneration);
}

bool Ruleset::HasProximityCharges(std::optional<std::string_view> rulesetId) {
    return MainChainFrom(rulesetId, ProximityChargesGeneration);
}

int Ruleset::TurnLimitFor(int playerCount) const {
    // Half of MaxTurns for each player, rounded up, with fewer than two players counted as two.
    // With MaxTurns 30, three players get (90 + 1) / 2 = 45; with 15 they get (45 + 1) / 2 = 23.
    // The product is taken in 64 bits so that it cannot overflow.
    int64_t limit = (static_cast<int64_t>(std::max(2, playerCount)) * MaxTurns + 1) / 2;
    return static_cast<int>(limit);
}

int Ruleset::FallDamage(int layersFallen) const {
    if (layersFallen <= 0 || FallDamageByLayers.empty()) {
        return 0;
    }
    // The index is the number of layers, held to the last entry. In the default table 3 layers
    // cost 15, and 12 layers use index 9 and cost 50. The check above keeps negative values away
    // from the cast and an empty table away from size() - 1.
    size_t index = std::min(static_cast<size_t>(layersFallen), FallDamageByLayers.size() - 1);
    return FallDamageByLayers[index];
}

void Ruleset::AddShieldShell(Ruleset& ruleset, std::string_view id) {
    ruleset.RulesetId = std::string(id);
    // Works on a copy of the list and then swaps in a new catalogue, so a ShallowClone still
    // holding the old catalogue does not gain the shell.
    DefaultWeapons::WeaponList weapons = ruleset.Weapons->All();
    weapons.push_back(DefaultWeapons::CreateShieldShell());
    ruleset.Weapons = std::make_shared<WeaponCatalog>(std::move(weapons));
}

void Ruleset::ConfigureDeepCavity(Ruleset& ruleset) {
    ruleset.DeepCavityDepth = 2;
    ruleset.DeepCavityDelayTicks = 12;
    WeaponDef& deepCharge = ruleset.Weapons->Get(WeaponCatalog::DeepCharge);
    deepCharge.FlightKind = FlightKind::Ballistic;
    deepCharge.Trigger = TriggerKind::Contact;
    deepCharge.TriggerCount = 0;
    // The old effects go first, so the new blast is the weapon's only effect.
    deepCharge.Effects.clear();
    deepCharge.Effects.push_back(EffectDef::Explode(3, 140, 40));
}

void Ruleset::ConfigureMoleBurrow(Ruleset& ruleset) {
    ruleset.MoleBurrows = true;
    ruleset.Weapons->Get(WeaponCatalog::Mole).TunnelTicksPerStep = 9;
}

// Touches only members that a ShallowClone copies by value, so it can be applied to a clone
// without changing the original.
Ruleset& Ruleset::WithProjectileWind(Ruleset& ruleset, std::string_view id) {
    ruleset.RulesetId = std::string(id);
    ruleset.ProjectileWindZones = true;
    return ruleset;
}

}  // namespace tarvik
