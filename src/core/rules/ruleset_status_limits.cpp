/*
 * Checks the ruleset's hazard, charge, repair, blink and price values, then tests whether the
 * start of a turn could change too many cells. One pass over the weapons sends hazard and charge
 * effects to their own checks and keeps the largest cell count that CheckCharge returns. That
 * count feeds the final budget test, so the pass must come first.
 */
#include "core/rules/ruleset_status_limits.h"

#include <algorithm>

#include "core/rules/ruleset.h"
#include "core/rules/ruleset_env_limits.h"
#include "core/rules/ruleset_limits.h"

namespace tarvik {

namespace {

using std::to_string;

bool Outside(int value, int low, int high) {
    return value < low || value > high;
}

}  // namespace

void RulesetStatusLimits::Check(const Ruleset& rules, std::vector<std::string>& problems) {
    if (Outside(rules.MaxHazardCells, 0, Ruleset::ChangedCellsCap)) {
        problems.push_back("MaxHazardCells must be 0.." + to_string(Ruleset::ChangedCellsCap));
    }
    if (rules.MaxHazardCycles < 0) {
        problems.emplace_back("MaxHazardCycles must be >= 0");
    }
    // The total may equal the cap per seat but not be lower: 3 per seat with 2 in total is
    // reported.
    if (rules.MaxChargesPerSeat < 0 || rules.MaxChargesTotal < 0 || rules.MaxChargesTotal < rules.MaxChargesPerSeat) {
        problems.emplace_back("charge caps must satisfy 0 <= MaxChargesPerSeat <= MaxChargesTotal");
    }
    if (rules.RepairHp < 0 || rules.RepairAllyHp < 0 || rules.RepairAllyRange < 0) {
        problems.emplace_back("repair values must be >= 0");
    }
    if (rules.BlinkRange <= 0 || rules.BlinkLayers < 0 || rules.BlinkEnemyClearance < 0) {
        problems.emplace_back("blink values out of range");
    }
    // A null scale is reported like a bad one, and equal player bounds pass.
    for (const std::shared_ptr<PriceScale>& scale : rules.PriceScales) {
        if (!scale || scale->Percent <= 0 || scale->MaxPlayers < scale->MinPlayers) {
            problems.emplace_back("invalid price scale");
        }
    }
    int64_t chargeCells = 0;
    if (rules.Weapons) {
        for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
            std::string id = weapon->WeaponId.value_or("");
            for (const EffectDef& e : weapon->Effects) {
                if (e.Kind == EffectKind::Hazard) {
                    CheckHazard(rules, id, e, problems);
                } else if (e.Kind == EffectKind::PlantCharge) {
                    // Keeping the maximum is enough, because a mix of charges costs at most the
                    // largest one times their number.
                    chargeCells = std::max(chargeCells, CheckCharge(id, e, problems));
                }
            }
        }
    }
    if (rules.HasEnvironment()) {
        RulesetEnvLimits::Check(rules, problems);
    }
    // Every planted charge may go off at the start of a turn, together with the burning hazards.
    int64_t turnStart = 0;
    // Payloads of 35 cells with MaxChargesTotal 4 and MaxHazardCells 60 give 35 x 4 + 60 = 200. An
    // overflow in either step becomes INT64_MAX, so it is reported instead of wrapping into a
    // small count.
    bool overflow = __builtin_mul_overflow(chargeCells, static_cast<int64_t>(rules.MaxChargesTotal), &turnStart) ||
                    __builtin_add_overflow(turnStart, static_cast<int64_t>(rules.MaxHazardCells), &turnStart);
    if (overflow) {
        turnStart = INT64_MAX;
    }
    // Without a usable charge payload the sum is not tested.
    if (chargeCells > 0 && turnStart > rules.MaxChangedCells) {
        problems.push_back("turn start worst case " + to_string(turnStart) + " cells exceeds " +
                           to_string(rules.MaxChangedCells));
    }
}

void RulesetStatusLimits::CheckHazard(const Ruleset& rules, std::string_view id, const EffectDef& e,
                                      std::vector<std::string>& problems) {
    std::string prefix(id);
    // With an environment, its burning-cell table sets the cap instead of MaxHazardCells. A cap of
    // 0 makes the range 1..0 empty, so each hazard is then reported.
    int cap = rules.HasEnvironment() ? RulesetEnvLimits::MaxBurning(*rules.Environment) : rules.MaxHazardCells;
    if (Outside(e.MaxCells, 1, cap)) {
        problems.push_back(prefix + ": hazard cells must be 1.." + to_string(cap));
    }
    if (Outside(e.Cycles, 1, rules.MaxHazardCycles)) {
        problems.push_back(prefix + ": hazard cycles must be 1.." + to_string(rules.MaxHazardCycles));
    }
    if (e.Radius < 0 || e.MaxDrop < 0 || e.TickDamage < 0 || e.CellDamage < 0) {
        problems.push_back(prefix + ": negative hazard value");
    }
}

int64_t RulesetStatusLimits::CheckCharge(std::string_view id, const EffectDef& e, std::vector<std::string>& problems) {
    std::string prefix(id);
    const EffectDef* payload = e.Payload.get();
    // A missing payload, or one of the wrong kind or shape, returns 0 and so adds nothing to the
    // turn-start sum. A radius out of range is reported below but still counted.
    if (payload == nullptr || payload->Kind != EffectKind::Explode || payload->Shape != EffectShape::Diamond) {
        problems.push_back(prefix + ": charge payload must be a diamond explosion");
        return 0;
    }
    if (Outside(payload->Radius, 0, Ruleset::MaxDiamondRadius)) {
        problems.push_back(prefix + ": charge radius " + to_string(payload->Radius) + " exceeds " +
                           to_string(Ruleset::MaxDiamondRadius));
    }
    if (e.Fallback && e.Fallback->Shape == EffectShape::Diamond && e.Fallback->Radius > Ruleset::MaxDiamondRadius) {
        problems.push_back(prefix + ": fallback radius exceeds " + to_string(Ruleset::MaxDiamondRadius));
    }
    // The payload is a diamond here, so radius 1 counts 9 cells; a negative radius is clamped to 0
    // and counts 1.
    return RulesetLimits::ShapeCellCount(*payload);
}

}  // namespace tarvik
