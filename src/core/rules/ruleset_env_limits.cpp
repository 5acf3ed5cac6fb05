/*
 * Checks that the environment limits of a ruleset agree with each other and with the fixed caps.
 * Check appends a sentence for each broken rule and carries on, so one pass reports several
 * problems; no new entries in the list means that these checks passed. CheckTable and MaxBurning
 * serve it for the tables with three entries.
 */
#include "core/rules/ruleset_env_limits.h"

#include <algorithm>

#include "core/rules/ruleset.h"

namespace tarvik {

namespace {

using std::to_string;

// Both ends belong to the range: 0 and 100 pass for a percentage, -1 and 101 do not.
bool Outside(int value, int low, int high) {
    return value < low || value > high;
}

constexpr size_t ModeCount = 4;

}  // namespace

int RulesetEnvLimits::MaxBurning(const EnvironmentRules& environment) {
    const std::vector<int>& table = environment.MaxBurningCells;
    // max_element returns the end iterator for an empty table, which must not be dereferenced,
    // hence the 0.
    return table.empty() ? 0 : *std::max_element(table.begin(), table.end());
}

void RulesetEnvLimits::CheckTable(std::string_view name, const std::vector<int>& table,
                                  std::vector<std::string>& problems) {
    std::string prefix(name);
    if (table.size() != 3) {
        problems.push_back(prefix + " needs 3 entries (radius <= 8, <= 14, larger)");
        // A table of the wrong size gets this one message and its entries are not looked at; in a
        // table of the right size each negative entry adds its own message.
        return;
    }
    for (int entry : table) {
        if (entry < 0) {
            problems.push_back(prefix + " entries must be >= 0");
        }
    }
}

void RulesetEnvLimits::Check(const Ruleset& rules, std::vector<std::string>& problems) {
    // Environment must be set before the call, as it is dereferenced without a test.
    const EnvironmentRules& env = *rules.Environment;
    if (Outside(env.MaxWorldChangedCells, 1, Ruleset::ChangedCellsCap)) {
        problems.push_back("MaxWorldChangedCells must be 1.." + to_string(Ruleset::ChangedCellsCap));
    }
    if (env.MaxOverlayChangesPerAction < 0 || env.MaxFireChangesPerAction < 0) {
        problems.emplace_back("environment action budgets must be >= 0");
    }
    // Each settle move is counted as two changed cells. With the default MaxChangedCells of 256,
    // 128 moves pass and 129 are reported, since they need 258. The 64-bit product keeps a very
    // large setting from overflowing and slipping through.
    if (rules.MaxChangedCells < 2 * static_cast<int64_t>(env.MaxSettleMovesPerAction)) {
        problems.emplace_back("MaxSettleMovesPerAction x 2 exceeds MaxChangedCells");
    }
    if (env.MaxWorldChangedCells < 2 * static_cast<int64_t>(env.MaxWorldSettleMoves)) {
        problems.emplace_back("MaxWorldSettleMoves x 2 exceeds MaxWorldChangedCells");
    }
    CheckTable("MaxBurningCells", env.MaxBurningCells, problems);
    CheckTable("MaxNewIgnitionsPerPhase", env.MaxNewIgnitionsPerPhase, problems);
    CheckTable("RainUnitsPerPhase", env.RainUnitsPerPhase, problems);
    CheckTable("EvaporatePerPhase", env.EvaporatePerPhase, problems);
    CheckTable("QuakeRadius", env.QuakeRadius, problems);
    // Uses the largest entry of the table: a MaxWorldFireChanges of 20 allows up to 40 burning
    // cells, and 41 is reported.
    if (MaxBurning(env) > 2 * static_cast<int64_t>(env.MaxWorldFireChanges)) {
        problems.emplace_back("MaxBurningCells exceeds twice MaxWorldFireChanges");
    }
    if (env.EnvDamageCapPerPhase <= 0) {
        problems.emplace_back("EnvDamageCapPerPhase must be > 0");
    }
    // These rules are optional; rules-v2 and rules-v3 have an environment but leave them null.
    if (rules.EnvironmentDamage) {
        const EnvironmentDamageRules& damage = *rules.EnvironmentDamage;
        if (damage.FloodWadingDamage < 0 || damage.ElectrifiedDamage < 0 || damage.ElectrifiedTurns < 0) {
            problems.emplace_back("environmental damage values must be >= 0");
        }
    }
    if (env.PourVisitLimit <= 0 || env.ResettleComponentLimit <= 0) {
        problems.emplace_back("water limits must be >= 1");
    }
    if (env.MaxConductiveChain <= 0 || env.ConductiveDepth <= 0) {
        problems.emplace_back("conduction limits must be >= 1");
    }
    if (env.FoliageSnagCells < 0) {
        problems.emplace_back("FoliageSnagCells must be >= 0");
    }
    if (Outside(env.QuakeFissureChancePct, 0, 100)) {
        problems.emplace_back("QuakeFissureChancePct must be 0..100");
    }
    // V3 is null in rules-v2, so it has to be tested before the chance is read.
    if (env.V3 && Outside(env.V3->QuakeShellGroundChancePct, 0, 100)) {
        problems.emplace_back("QuakeShellGroundChancePct must be 0..100");
    }
    const std::vector<int>* modeTables[] = {&env.BigEventChancePct,  &env.BigEventCap, &env.BigEventCooldown,
                                            &env.BigEventConcurrent, &env.FloodRise,   &env.FloodHold};
    // Tests for at least four entries, so longer tables pass. However many of the six are too
    // short, a single message is added, and it does not say which.
    if (std::any_of(std::begin(modeTables), std::end(modeTables),
                    [](const std::vector<int>* table) { return table->size() < ModeCount; })) {
        problems.emplace_back("weather mode tables need 4 entries (off, calm, random, chaos)");
    }
    if (rules.Materials) {
        // The catalogue checks itself; the prefix shows where its messages come from once they
        // join the others.
        for (const std::string& problem : rules.Materials->Validate()) {
            problems.push_back("materials: " + problem);
        }
    }
    // A ruleset gets an object catalogue by default, so this reports one whose Objects was cleared
    // afterwards.
    if (!rules.Objects) {
        problems.emplace_back("environment rules need an object catalog");
    }
}

}  // namespace tarvik
