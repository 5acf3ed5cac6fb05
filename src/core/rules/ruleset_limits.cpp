/*
 * Collects the problems of a ruleset as text and works out how many cells and shells a weapon's
 * shot can cost at worst. Validate runs the top-level values first, then each catalogue weapon,
 * the status limits and the loadout, all appending to one vector. A weapon's cell count is built
 * upwards: shape cells, effect cells, the sum per phase, then a formula for the flight kind, whose
 * result is compared with MaxChangedCells. EnsureValid turns a non-empty list into one exception.
 */
#include "core/rules/ruleset_limits.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/contracts/errors.h"
#include "core/rules/ruleset.h"
#include "core/rules/ruleset_flight_limits.h"
#include "core/rules/ruleset_status_limits.h"

namespace tarvik {

namespace {

using std::to_string;

/// How a weapon is named in its problems.
std::string ShownId(const WeaponDef& weapon) {
    return weapon.WeaponId ? *weapon.WeaponId : "(null)";
}

bool Outside(int64_t value, int64_t low, int64_t high) {
    return value < low || value > high;
}

// Counts of absurd shapes saturate rather than overflow; every input here is at least 0.
int64_t Add(int64_t a, int64_t b) {
    // With non-negative inputs the sum can leave the range only at the top, so INT64_MAX stands
    // for "too many" and still compares as over the cap. A wrapped sum could turn negative and
    // pass.
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
}

int64_t Mul(int64_t a, int64_t b) {
    int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
}

/// Cells within hex distance plus layer distance a: the sum over h of ring(h) x (2(a - h) + 1), which is
/// (2a + 1)(a^2 + a + 1).
int64_t DiamondCells(int64_t a) {
    // For a = 2 the rings give 1 x 5 + 6 x 3 + 12 x 1 = 35, and the closed form gives 5 x 7 = 35.
    return Mul(2 * a + 1, Add(Mul(a, a), a + 1));
}

// Sums one hexagon per layer, widest in the middle and shrinking to a single hex at the top and
// bottom. For a = 2 and layerRadius = 2 the layers have radii 0, 1, 2, 1, 0, so 1 + 7 + 19 + 7 + 1
// = 35 cells. The division rounds down.
int64_t LensCells(int64_t a, int64_t layerRadius) {
    // A flat lens is one layer, and it must leave here before the loop divides by layerRadius.
    if (layerRadius == 0) {
        return RulesetLimits::Columns(a);
    }
    int64_t cells = 0;
    for (int64_t i = -layerRadius; i <= layerRadius; ++i) {
        cells = Add(cells, RulesetLimits::Columns(a * (layerRadius - std::llabs(i)) / layerRadius));
    }
    return cells;
}

void CheckTopLevel(const Ruleset& rules, std::vector<std::string>& problems) {
    if (Outside(rules.MaxChangedCells, 1, Ruleset::ChangedCellsCap)) {
        problems.push_back("MaxChangedCells must be 1.." + to_string(Ruleset::ChangedCellsCap));
    }
    if (Outside(rules.MaxProjectiles, 1, Ruleset::ProjectilesCap)) {
        problems.push_back("MaxProjectiles must be 1.." + to_string(Ruleset::ProjectilesCap));
    }
    if (Outside(rules.MaxFlightTicks, 1, Ruleset::FlightTicksCap)) {
        problems.push_back("MaxFlightTicks must be 1.." + to_string(Ruleset::FlightTicksCap));
    }
    // Drops must stay strictly below MaxProjectiles: with a limit of 8, at most 7 pass. With zero
    // drops the interval is not looked at.
    if (rules.FireTrailDrops < 0 || rules.FireTrailDrops >= rules.MaxProjectiles ||
        (rules.FireTrailDrops != 0 && rules.FireTrailIntervalTicks <= 0)) {
        problems.emplace_back("fire trail must fit the projectile limit and have a positive tick interval");
    }
    // Depth 0 skips the delay test; otherwise the delay must lie in 1..MaxFlightTicks.
    if (Outside(rules.DeepCavityDepth, 0, Ruleset::MaxDiamondRadius) ||
        (rules.DeepCavityDepth != 0 &&
         (rules.DeepCavityDelayTicks <= 0 || rules.DeepCavityDelayTicks > rules.MaxFlightTicks))) {
        problems.emplace_back("deep cavity depth or delay is invalid");
    }
    if (rules.MaxItemUsesPerTurn < 0) {
        problems.emplace_back("MaxItemUsesPerTurn must be >= 0");
    }
    // The two comparisons with 0 differ when just one value is zero, so 5 and 0 is reported while
    // 0 and 0 passes.
    if (rules.BuriedFireDamage < 0 || rules.BuriedFireCellDamage < 0 ||
        (rules.BuriedFireDamage == 0) != (rules.BuriedFireCellDamage == 0)) {
        problems.emplace_back("buried fire damage and cell damage must both be positive, or both disabled");
    }
}

void CheckEffectOfWeapon(const Ruleset& rules, const std::string& id, const EffectDef& e,
                         std::vector<std::string>& problems) {
    if (e.Radius < 0) {
        problems.push_back(id + ": negative radius");
    }
    // Kinds whose radius is not a diamond radius skip this cap even when their shape is Diamond; a
    // planted charge has its payload's radius tested in RulesetStatusLimits::CheckCharge.
    if (e.Shape == EffectShape::Diamond && RulesetLimits::UsesDiamondRadius(e.Kind) &&
        e.Radius > Ruleset::MaxDiamondRadius) {
        problems.push_back(id + ": diamond radius " + to_string(e.Radius) + " exceeds " +
                           to_string(Ruleset::MaxDiamondRadius));
    }
    if ((e.Shape == EffectShape::Prism || e.Shape == EffectShape::Line) && e.LayerTo < e.LayerFrom) {
        problems.push_back(id + ": layer range is empty");
    }
    RulesetLimits::CheckEffect(rules, id, e, problems);
    if (e.Kind == EffectKind::AddCells) {
        // An effect that names no material is looked up as soil, so the material table must
        // contain soil for it to pass.
        std::string_view material = e.Material ? std::string_view(*e.Material) : std::string_view("soil");
        if (!rules.Materials || !rules.Materials->Contains(material)) {
            problems.push_back(id + ": unknown material " + e.Material.value_or(""));
        }
    }
    if (Outside(e.Heat, 0, 3)) {
        problems.push_back(id + ": heat must be 0..3");
    }
}

}  // namespace

std::vector<std::string> RulesetLimits::Validate(const Ruleset* rules) {
    std::vector<std::string> problems;
    if (rules == nullptr) {
        problems.emplace_back("ruleset is null");
        return problems;
    }
    // Later checks use these caps even after this step has reported them, so one bad cap can cause
    // further problems for weapons.
    CheckTopLevel(*rules, problems);
    if (rules->Weapons) {
        for (const std::shared_ptr<WeaponDef>& weapon : rules->Weapons->All()) {
            CheckWeapon(*rules, *weapon, problems);
        }
    }
    RulesetStatusLimits::Check(*rules, problems);
    CheckLoadout(*rules, problems);
    return problems;
}

void RulesetLimits::EnsureValid(const Ruleset* rules) {
    std::vector<std::string> problems = Validate(rules);
    if (problems.empty()) {
        return;
    }
    std::string message = "Invalid ruleset: ";
    for (size_t i = 0; i < problems.size(); ++i) {
        if (i > 0) {
            message += "; ";
        }
        message += problems[i];
    }
    throw InvalidOperationError(message);
}

int64_t RulesetLimits::Columns(int64_t r) {
    // Ring k holds 6k hexes around the centre: r = 2 gives 1 + 6 + 12 = 19, the same as 3 x 2 x 3
    // + 1.
    return r < 0 ? 0 : 3 * r * (r + 1) + 1;
}

bool RulesetLimits::UsesDiamondRadius(EffectKind kind) {
    switch (kind) {
        case EffectKind::Arc:
        case EffectKind::Beam:
        case EffectKind::Hazard:
        case EffectKind::PlantCharge:
            return false;
        default:
            return true;
    }
}

int64_t RulesetLimits::ShapeCellCount(const EffectDef& e) {
    int64_t a = std::max(0, e.Radius);
    // Both layer bounds are inclusive, hence the + 1: layers -1 to 1 count as 3. A reversed range
    // counts as 0 layers here and is reported by CheckEffectOfWeapon for prisms and lines.
    int64_t layers = std::max<int64_t>(0, static_cast<int64_t>(e.LayerTo) - e.LayerFrom + 1);
    switch (e.Shape) {
        case EffectShape::Prism: {
            // An inner radius of 1 or more cuts a hole: a = 3 and HexInner = 2 leave 37 - 7 = 30
            // hexes per layer, which are rings 2 and 3. Clamping to a keeps at least the outermost
            // ring, so the difference cannot go negative.
            int64_t h = std::min<int64_t>(a, e.HexInner);
            return h >= 1 ? Mul(layers, Columns(a) - Columns(h - 1)) : Mul(layers, Columns(a));
        }
        case EffectShape::Lens:
            return LensCells(a, std::max(0, e.LayerRadius));
        case EffectShape::Line:
            return Mul(layers, 2 * a + 1);
        default:
            return DiamondCells(a);
    }
}

int64_t RulesetLimits::EffectCells(const EffectDef& e) {
    switch (e.Kind) {
        case EffectKind::Shockwave:
        case EffectKind::Arc:
        case EffectKind::Hazard:
        case EffectKind::Ignite:
        case EffectKind::Extinguish:
        case EffectKind::AddWater:
        case EffectKind::TidalWave:
        case EffectKind::FriendlyShield:
            return 0;
        case EffectKind::Collapse:
            // MaxCells limits the moves of a collapse, and each move counts as two cells: 40 moves
            // cost 80.
            return 2 * static_cast<int64_t>(std::max(0, e.MaxCells));
        case EffectKind::Beam:
            return std::max(0, e.MaxCells);
        case EffectKind::PlantCharge:
            // Takes the larger of payload and fallback, not their sum. The recursion applies the
            // same rules to the nested effect, and a missing one counts 0.
            return std::max(e.Payload ? EffectCells(*e.Payload) : 0, e.Fallback ? EffectCells(*e.Fallback) : 0);
        default:
            return ShapeCellCount(e);
    }
}

int64_t RulesetLimits::PhaseCells(const std::vector<EffectDef>& effects, EffectPhase phase) {
    int64_t cells = 0;
    for (const EffectDef& e : effects) {
        if (e.Phase == phase) {
            cells = Add(cells, EffectCells(e));
        }
    }
    return cells;
}

int64_t RulesetLimits::WorstCaseChangedCells(const WeaponDef& w) {
    int64_t f = PhaseCells(w.Effects, EffectPhase::Final);
    // Fallback effects count when the weapon requires a certain face. The costlier of the two
    // lists is taken, not their sum.
    if (w.RequireFace != ContactFace::Any) {
        f = std::max(f, PhaseCells(w.FallbackEffects, EffectPhase::Final));
    }
    int64_t t = std::max(0, w.TriggerCount);
    // TriggerCount weighs differently per flight. With a Final phase of 9 cells, a split with 5
    // children costs 45, a drill with 5 triggers 14, and a bounce with 2 triggers and 35 cells per
    // bounce 9 + 70 = 79. A tunnel adds its steps to the larger of the Final and OnTarget phases.
    switch (w.FlightKind) {
        case FlightKind::Drill:
            return Add(f, t);
        case FlightKind::Split:
            return Mul(f, t);
        case FlightKind::Bounce:
            return Add(f, Mul(t, PhaseCells(w.Effects, EffectPhase::OnBounce)));
        case FlightKind::Tunnel:
            return Add(t, std::max(f, PhaseCells(w.Effects, EffectPhase::OnTarget)));
        default:
            return f;
    }
}

int64_t RulesetLimits::ShellCount(const WeaponDef& w) {
    return w.FlightKind == FlightKind::Split ? static_cast<int64_t>(std::max(0, w.TriggerCount)) + 1 : 1;
}

void RulesetLimits::CheckWeapon(const Ruleset& rules, const WeaponDef& w, std::vector<std::string>& problems) {
    std::string id = ShownId(w);
    if (w.Effects.empty()) {
        problems.push_back(id + ": no effects");
    }
    for (const std::vector<EffectDef>* list : {&w.Effects, &w.FallbackEffects}) {
        for (const EffectDef& e : *list) {
            CheckEffectOfWeapon(rules, id, e, problems);
        }
    }
    int64_t worst = WorstCaseChangedCells(w);
    // A burrowing mole also breaks into the cell where it stops.
    if (rules.MoleBurrows && w.WeaponId == WeaponCatalog::Mole) {
        worst = Add(worst, 1);
    }
    if (worst > rules.MaxChangedCells) {
        problems.push_back(id + ": worst case " + to_string(worst) + " cells exceeds " +
                           to_string(rules.MaxChangedCells));
    }
    int64_t shells = ShellCount(w);
    if (shells > rules.MaxProjectiles) {
        problems.push_back(id + ": " + to_string(shells) + " shells exceed " + to_string(rules.MaxProjectiles));
    }
    // The flight-kind checks that follow have no branch for drills, so the lower bound is tested
    // here.
    if (w.FlightKind == FlightKind::Drill && w.TriggerCount <= 0) {
        problems.push_back(id + ": drill needs TriggerCount >= 1");
    }
    RulesetFlightLimits::Check(rules, w, problems);
    if (w.BuyQuantity < 0 || w.MaxHold < 0 || w.PerSetLimit < 0 || w.Cost < 0) {
        problems.push_back(id + ": negative shop value");
    }
}

void RulesetLimits::CheckEffect(const Ruleset& rules, std::string_view id, const EffectDef& e,
                                std::vector<std::string>& problems) {
    std::string prefix(id);
    if (e.Kind == EffectKind::Collapse) {
        if (e.MaxCells > rules.MaxCollapseMoves) {
            problems.push_back(prefix + ": collapse moves exceed " + to_string(rules.MaxCollapseMoves));
        }
        if (Outside(e.MaxDrop, 1, rules.MaxCollapseDrop)) {
            problems.push_back(prefix + ": collapse drop must be 1.." + to_string(rules.MaxCollapseDrop));
        }
    }
    if (e.Kind == EffectKind::Arc && (!e.TankDamageSteps || e.TankDamageSteps->empty())) {
        problems.push_back(prefix + ": arc needs damage steps");
    }
    if (e.Shape == EffectShape::Lens && e.LayerRadius < 0) {
        problems.push_back(prefix + ": negative lens layer radius");
    }
}

void RulesetLimits::CheckLoadout(const Ruleset& rules, std::vector<std::string>& problems) {
    if (!rules.Loadout) {
        return;
    }
    for (const auto& [id, count] : rules.Loadout->Weapons) {
        bool known = rules.Weapons && rules.Weapons->TryGet(id) != nullptr;
        if (known && count < 0) {
            problems.push_back("loadout " + id + ": negative count");
        }
    }
    for (const auto& [id, count] : rules.Loadout->Items) {
        if (!rules.Items || rules.Items->TryGet(id) == nullptr) {
            problems.push_back("loadout: unknown item " + id);
        }
        // Tested apart from the lookup, so an unknown item with a negative count gives two
        // problems.
        if (count < 0) {
            problems.push_back("loadout " + id + ": negative count");
        }
    }
}

}  // namespace tarvik
