/*
 * Checks the validator that keeps a ruleset within fixed budgets for cells, steps, shells and
 * charges. Validate gathers its problems in one ordered list, and EnsureValid turns a list with
 * entries into one exception. The shape counts come first because the weapon and turn-start limits
 * are sums over them. Many tests compare the full list, so a changed wording, a changed order or a
 * side effect in another check shows up as well. The later tests call the weapon, charge and
 * environment checks directly, each adding to a list the caller owns.
 */
#include "core/rules/ruleset_limits.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/contracts/errors.h"
#include "core/rules/ruleset.h"
#include "core/rules/ruleset_env_limits.h"
#include "core/rules/ruleset_flight_limits.h"
#include "core/rules/ruleset_status_limits.h"
#include "core/rules/turn_time_options.h"

namespace tarvik {
namespace {

using Problems = std::vector<std::string>;

TEST(RulesetLimitsTest, EveryShippedRulesetIsValid) {
    for (const RulesetVersion& version : Ruleset::Chain()) {
        std::shared_ptr<Ruleset> rules = version.Build();
        // Comparing with an empty list, not just testing for emptiness, prints the problems
        // themselves when a ruleset fails.
        EXPECT_EQ(RulesetLimits::Validate(rules.get()), Problems{}) << version.Id;
        EXPECT_NO_THROW(RulesetLimits::EnsureValid(rules.get()));
    }
    // A null ruleset is reported as a problem like any other, so callers need no check of their
    // own first.
    EXPECT_EQ(RulesetLimits::Validate(nullptr), Problems{"ruleset is null"});
}

TEST(RulesetLimitsTest, WorstCaseCells) {
    std::shared_ptr<Ruleset> first = Ruleset::CreateDefault();
    std::shared_ptr<Ruleset> latest = Ruleset::CreateV13();
    struct Case {
        const Ruleset* Rules;
        std::string_view Id;
        int64_t Cells;
    };
    // The same id can cost differently per ruleset: deep_charge takes 93 cells in the first and 91
    // in the latest, so each row names the catalogue it reads.
    const Case cases[] = {
        {first.get(), "standard", 9},       {first.get(), "drill", 12},        {first.get(), "split", 27},
        {first.get(), "nova_small", 35},    {first.get(), "deep_charge", 93},  {latest.get(), "deep_charge", 91},
        {first.get(), "nova_core", 101},    {first.get(), "landslide", 105},   {first.get(), "keelbreaker", 23},
        {first.get(), "skipper", 12},       {first.get(), "lance", 3},         {first.get(), "mole", 15},
        {first.get(), "rampart", 15},       {first.get(), "sinkhole", 28},     {first.get(), "meteor_swarm", 36},
        {first.get(), "sapper_charge", 35}, {latest.get(), "tethershell", 91}, {latest.get(), "fogshell", 70},
        {first.get(), "firespill", 1},      {latest.get(), "shield_shell", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RulesetLimits::WorstCaseChangedCells(c.Rules->Weapons->Get(c.Id)), c.Cells) << c.Id;
    }
    // A swarm counts its separate shells, while a single shot is 1; this is the number that the
    // projectile limit is compared with.
    EXPECT_EQ(RulesetLimits::ShellCount(first->Weapons->Get("meteor_swarm")), 5);
    EXPECT_EQ(RulesetLimits::ShellCount(first->Weapons->Get("standard")), 1);

    // A burrowing mole counts the cell it breaks into.
    Ruleset tight = *latest;
    tight.MaxChangedCells = 15;
    Problems problems;
    RulesetLimits::CheckWeapon(tight, tight.Weapons->Get("mole"), problems);
    EXPECT_EQ(problems, Problems{"mole: worst case 16 cells exceeds 15"});
}

TEST(RulesetLimitsTest, ShapeCounts) {
    EXPECT_EQ(RulesetLimits::Columns(-1), 0);
    EXPECT_EQ(RulesetLimits::Columns(0), 1);
    // A hexagon of radius r has 3r(r + 1) + 1 columns: 3 x 2 x 3 + 1 = 19. A negative radius has
    // none.
    EXPECT_EQ(RulesetLimits::Columns(2), 19);
    EffectDef ring = EffectDef::PrismCut(3, 0, 1, 1, 1);
    ring.HexInner = 2;
    // The inner radius of 2 cuts out the columns nearer than 2, which are the 7 of radius 1. The
    // 30 left stand on two layers, 0 and 1, which makes 60.
    EXPECT_EQ(RulesetLimits::ShapeCellCount(ring), 2 * (37 - 7));
    EffectDef flatLens = EffectDef::LensBlast(2, 0, 1, 1);
    EXPECT_EQ(RulesetLimits::ShapeCellCount(flatLens), 19);
    EffectDef upsideDown = EffectDef::AddPrism(1, 2, 0, "soil");
    // The lower layer 2 lies above the upper layer 0, so the prism is empty and must not count as
    // negative.
    EXPECT_EQ(RulesetLimits::ShapeCellCount(upsideDown), 0);
    // A huge prism radius counts in 64 bits instead of wrapping into a small number.
    EffectDef huge = EffectDef::AddPrism(30000, 0, 0, "soil");
    // The result is 2,700,090,001, just past the 2,147,483,647 a signed 32-bit number can hold.
    EXPECT_EQ(RulesetLimits::ShapeCellCount(huge), 3LL * 30000 * 30001 + 1);
    EffectDef absurd = EffectDef::Explode(2'000'000'000, 1, 1);
    // The cell count grows with the cube of the radius, which here passes even 64 bits, so it
    // stops at the largest value and still fails every cap.
    EXPECT_EQ(RulesetLimits::ShapeCellCount(absurd), INT64_MAX);
    // Wide prisms saturate too, and a thin hollow ring of a huge prism is not cancelled down to a small count.
    EXPECT_EQ(RulesetLimits::Columns(INT64_MAX / 2), INT64_MAX);
    EXPECT_EQ(RulesetLimits::ShapeCellCount(EffectDef::AddPrism(2'000'000'000, 0, 0, "soil")), INT64_MAX);
    EffectDef thinRing = EffectDef::PrismCut(2'000'000'000, 0, 0, 1, 1);
    thinRing.HexInner = 2'000'000'000;
    // The ring at distance r has 6r columns. Subtracting two full hexagons would not work, since
    // both saturate at this size and the difference would be 0.
    EXPECT_EQ(RulesetLimits::ShapeCellCount(thinRing), 6LL * 2'000'000'000);
    EffectDef wideLens = EffectDef::LensBlast(2'000'000'000, 1, 1, 1);
    EXPECT_EQ(RulesetLimits::ShapeCellCount(wideLens), INT64_MAX);
    WeaponDef shotgun{.WeaponId = "shotgun", .FlightKind = FlightKind::Split, .Effects = {absurd}, .TriggerCount = 7};
    // The effect is already at the maximum, so multiplying by the 7 shells must hold it there
    // instead of wrapping to a small or negative number.
    EXPECT_EQ(RulesetLimits::WorstCaseChangedCells(shotgun), INT64_MAX);
    // Recounts the diamond column by column: the ring at distance h has 6h columns, or 1 at the
    // centre, each 2(radius - h) + 1 cells high. Radius 1 gives 3 + 6 = 9, radius 2 gives 5 + 18 +
    // 12 = 35.
    for (int radius = 0; radius <= 6; ++radius) {
        int64_t layered = 0;
        for (int h = 0; h <= radius; ++h) {
            layered += int64_t{h == 0 ? 1 : 6 * h} * (2 * (radius - h) + 1);
        }
        EXPECT_EQ(RulesetLimits::ShapeCellCount(EffectDef::Explode(radius, 1, 1)), layered) << radius;
    }
    EffectDef charge = EffectDef::Charge(EffectDef::Explode(1, 1, 1), EffectDef::Explode(2, 1, 1));
    // The two blasts of a charge are alternatives, so the larger counts: 35 for radius 2, not 9 +
    // 35 = 44.
    EXPECT_EQ(RulesetLimits::EffectCells(charge), 35);
    EXPECT_FALSE(RulesetLimits::UsesDiamondRadius(EffectKind::Beam));
    EXPECT_TRUE(RulesetLimits::UsesDiamondRadius(EffectKind::Pull));
}

// Catalogue values sitting exactly at a cap pass; lowering the cap by one reports the weapon.
TEST(RulesetLimitsTest, CapsAtTheEdge) {
    struct Case {
        std::string_view Id;
        std::function<void(Ruleset&)> Lower;
        std::string Problem;
    };
    const Case cases[] = {
        {"rules-v1", [](Ruleset& r) { r.MaxBeamSteps = 35; }, "lance: beam needs 36 steps, cap 35"},
        {"rules-v1", [](Ruleset& r) { r.MaxBounces = 2; }, "skipper: bounces must be 0..2"},
        {"rules-v1", [](Ruleset& r) { r.MaxTunnelSteps = 5; }, "mole: tunnel steps must be 1..5"},
        {"rules-v1", [](Ruleset& r) { r.MaxHomingTicks = 89; }, "swallow: homing ticks must be 0..89"},
        {"rules-v1", [](Ruleset& r) { r.MaxCollapseMoves = 47; }, "landslide: collapse moves exceed 47"},
        {"rules-v1", [](Ruleset& r) { r.MaxHazardCycles = 1; }, "firespill: hazard cycles must be 1..1"},
        {"rules-v1", [](Ruleset& r) { r.MaxRollSteps = 3; }, "roller: roll steps must be 0..3"},
        {"rules-v1", [](Ruleset& r) { r.MaxCollapseDrop = 3; }, "landslide: collapse drop must be 1..3"},
        {"rules-v1", [](Ruleset& r) { r.MaxProjectiles = 4; }, "meteor_swarm: 5 shells exceed 4"},
        {"rules-v1", [](Ruleset& r) { r.MaxHazardCells = 11; }, "firespill: hazard cells must be 1..11"},
        {"rules-v13",
         [](Ruleset& r) {
             // With environment rules present, the limit comes from this table and not from
             // MaxHazardCells. The entry for the largest maps, 11, is the one the message shows.
             r.Environment->MaxBurningCells = {8, 9, 11};
         },
         "firespill: hazard cells must be 1..11"},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Ruleset> rules = Ruleset::ForId(c.Id);
        if (c.Id == "rules-v13") {
            // Other holders may share the environment object, so the ruleset gets its own copy
            // before the case edits the table in it.
            rules->Environment = std::make_shared<EnvironmentRules>(*rules->Environment);
        }
        c.Lower(*rules);
        // Exactly one problem is expected, so the lowered cap must not trip any other weapon or
        // check.
        EXPECT_EQ(RulesetLimits::Validate(rules.get()), Problems{c.Problem}) << c.Problem;
    }
}

TEST(RulesetLimitsTest, TopLevelAndStatusProblemsInOrder) {
    Ruleset rules;
    // The values below are mostly one step outside their range, such as 257 for a cap of 256 and
    // 901 for one of 900, so a shifted border would be noticed.
    rules.MaxChangedCells = 257;
    rules.MaxProjectiles = 0;
    rules.MaxFlightTicks = 901;
    rules.FireTrailDrops = 2;
    rules.DeepCavityDepth = 1;
    rules.MaxItemUsesPerTurn = -1;
    rules.BuriedFireDamage = 35;
    rules.MaxHazardCycles = -1;
    rules.MaxChargesTotal = 0;
    rules.RepairAllyRange = -1;
    rules.BlinkRange = 0;
    // A missing scale and one whose player range is reversed, 3 to 2, each add the same message,
    // which is why it appears twice below.
    rules.PriceScales.push_back(nullptr);
    rules.PriceScales.push_back(std::make_shared<PriceScale>(PriceScale{.MinPlayers = 3, .MaxPlayers = 2}));
    Problems problems = RulesetLimits::Validate(&rules);
    // The weapon problems that these caps cause sit between the top-level and the status problems.
    ASSERT_GE(problems.size(), 8u);
    EXPECT_EQ(
        Problems(problems.begin(), problems.begin() + 8),
        (Problems{"MaxChangedCells must be 1..256", "MaxProjectiles must be 1..8", "MaxFlightTicks must be 1..900",
                  "fire trail must fit the projectile limit and have a positive tick interval",
                  "deep cavity depth or delay is invalid", "MaxItemUsesPerTurn must be >= 0",
                  "buried fire damage and cell damage must both be positive, or both disabled",
                  "standard: 1 shells exceed 0"}));
    // Taken from the end because the number of weapon problems in between depends on the
    // catalogue. The hazard check of firespill runs after the status values, so it comes last.
    Problems tail(problems.end() - 7, problems.end());
    EXPECT_EQ(tail, (Problems{"MaxHazardCycles must be >= 0",
                              "charge caps must satisfy 0 <= MaxChargesPerSeat <= MaxChargesTotal",
                              "repair values must be >= 0", "blink values out of range", "invalid price scale",
                              "invalid price scale", "firespill: hazard cycles must be 1..-1"}));
}

TEST(RulesetLimitsTest, WeaponProblems) {
    Ruleset rules;
    // Each call starts with a fresh list, because CheckWeapon only appends. The rules are held by
    // reference, so the weapons are measured against the default caps.
    auto check = [&rules](const WeaponDef& w) {
        Problems problems;
        RulesetLimits::CheckWeapon(rules, w, problems);
        return problems;
    };
    // A weapon without an id is still reported, under the name (null), and no id has to be read
    // for that.
    EXPECT_EQ(check(WeaponDef{}), Problems{"(null): no effects"});

    WeaponDef wide{.WeaponId = "wide", .Effects = {EffectDef::Explode(5, 1, 1)}};
    // One effect can break two limits at once: radius 5 is over the cap of 4, and its 11 + 54 + 84
    // + 90 + 72 + 30 = 341 cells are over 256. The extra parentheses keep the macro from splitting
    // at the commas inside the braces.
    EXPECT_EQ(check(wide), (Problems{"wide: diamond radius 5 exceeds 4", "wide: worst case 341 cells exceeds 256"}));
    // For these kinds the radius does not describe a diamond, so that cap must not apply. Other
    // problems may still turn up, hence the search for one word instead of a comparison of lists.
    for (EffectKind kind : {EffectKind::Arc, EffectKind::Beam, EffectKind::Hazard, EffectKind::PlantCharge}) {
        WeaponDef far{.WeaponId = "far", .Effects = {EffectDef::Explode(5, 1, 1)}};
        far.Effects[0].Kind = kind;
        for (const std::string& p : check(far)) {
            EXPECT_EQ(p.find("diamond"), std::string::npos) << p;
        }
    }

    WeaponDef beam{.WeaponId = "beam", .FlightKind = FlightKind::Beam, .Effects = {EffectDef::Explode(1, 1, 1)}};
    // The maximum is pushed below the default minimum, which leaves no pitch to choose.
    beam.BeamPitch10Max = -200;
    EXPECT_EQ(check(beam), (Problems{"beam: beam needs a Beam effect", "beam: beam pitch range is empty"}));

    // One weapon collects many mistakes to fix the order of reports: its effects, then the
    // fallback effects, then the split children and last the shop values.
    WeaponDef odd{.WeaponId = "odd",
                  .FlightKind = FlightKind::Split,
                  .Effects = {EffectDef::AddCells(-1, "gold"), EffectDef::ArcChain(2, nullptr)},
                  .Cost = -1,
                  .TriggerCount = 1,
                  .ChildFlightKind = FlightKind::Drill};
    odd.Effects[0].Heat = 4;
    odd.FallbackEffects.push_back(EffectDef::AddCells(0, "soil"));
    // A missing material adds no message, unlike the unknown name gold above; only the lens radius
    // of this effect is reported.
    odd.FallbackEffects.back().Material.reset();
    odd.FallbackEffects.back().Shape = EffectShape::Lens;
    odd.FallbackEffects.back().LayerRadius = -1;
    EXPECT_EQ(check(odd), (Problems{"odd: negative radius", "odd: unknown material gold", "odd: heat must be 0..3",
                                    "odd: arc needs damage steps", "odd: negative lens layer radius",
                                    "odd: split children must be Ballistic or Homing", "odd: negative shop value"}));

    WeaponDef seeker{.WeaponId = "seeker", .FlightKind = FlightKind::Homing, .Effects = {EffectDef::Explode(1, 1, 1)}};
    seeker.SeekTurnDeg10 = 301;
    seeker.SeekRangeHexes = -1;
    seeker.SeekTicks = 91;
    // Messages follow the order of the checks, not the order in which the fields were set above.
    EXPECT_EQ(check(seeker), (Problems{"seeker: homing ticks must be 0..90", "seeker: negative homing value",
                                       "seeker: homing turn must be 0..300 (deg x10)"}));

    WeaponDef drill{.WeaponId = "bore", .FlightKind = FlightKind::Drill, .Effects = {EffectDef::Explode(1, 1, 1)}};
    EXPECT_EQ(check(drill), Problems{"bore: drill needs TriggerCount >= 1"});
}

TEST(RulesetLimitsTest, ChargesAndHazards) {
    // One list serves all three calls, so the four expected messages also show that a check keeps
    // what is already there.
    Problems problems;
    EffectDef noPayload;
    noPayload.Kind = EffectKind::PlantCharge;
    // A charge whose payload is unusable is reported and counts 0 cells, so it does not distort
    // the sum for the turn start.
    EXPECT_EQ(RulesetStatusLimits::CheckCharge("c", noPayload, problems), 0);
    EffectDef lens = EffectDef::Charge(EffectDef::LensBlast(1, 1, 1, 1), EffectDef::Explode(1, 1, 1));
    EXPECT_EQ(RulesetStatusLimits::CheckCharge("c", lens, problems), 0);
    EffectDef wide = EffectDef::Charge(EffectDef::Explode(5, 1, 1), EffectDef::Explode(5, 1, 1));
    // A radius over the cap is reported, yet its cells are still returned, once for both blasts
    // and not twice.
    EXPECT_EQ(RulesetStatusLimits::CheckCharge("c", wide, problems), 341);
    EXPECT_EQ(problems, (Problems{"c: charge payload must be a diamond explosion",
                                  "c: charge payload must be a diamond explosion", "c: charge radius 5 exceeds 4",
                                  "c: fallback radius exceeds 4"}));

    // Every planted charge and the burning hazards may all act at one turn start: 96 + 35 x 4 = 236 fits 256.
    Ruleset rules;
    EXPECT_EQ(RulesetLimits::Validate(&rules), Problems{});
    rules.MaxChargesTotal = 5;
    rules.MaxHazardCells = 81;
    // 81 + 35 x 5 = 256 is exactly the cap and passes; one more hazard cell gives 257 and fails.
    EXPECT_EQ(RulesetLimits::Validate(&rules), Problems{});
    rules.MaxHazardCells = 82;
    EXPECT_EQ(RulesetLimits::Validate(&rules), Problems{"turn start worst case 257 cells exceeds 256"});
    rules.MaxHazardCells = 96;
    rules.MaxChargesTotal = 7;
    // Here the sum is 96 + 35 x 7 = 341, so the message states the true total and not just that
    // the cap was passed.
    EXPECT_EQ(RulesetLimits::Validate(&rules), Problems{"turn start worst case 341 cells exceeds 256"});

    // The status checks name a weapon without an id by nothing at all.
    problems.clear();
    // Zero cells fall short of the minimum of 1, 3 cycles pass the limit of 2, and the -1 is a
    // negative value, so each check speaks once.
    EffectDef spill = EffectDef::FireSpill(0, -1, 0, 3, 1, 1, 1);
    RulesetStatusLimits::CheckHazard(rules, "", spill, problems);
    EXPECT_EQ(problems,
              (Problems{": hazard cells must be 1..96", ": hazard cycles must be 1..2", ": negative hazard value"}));
}

TEST(RulesetLimitsTest, EnvironmentTables) {
    std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    // A reference into the ruleset, so the edits below change the very rules that are checked.
    EnvironmentRules& env = *rules->Environment;
    // Equality is allowed: 96 settling moves fit 192 world cells exactly.
    ASSERT_EQ(env.MaxWorldSettleMoves * 2, env.MaxWorldChangedCells);
    env.MaxWorldChangedCells = 191;
    env.MaxFireChangesPerAction = -1;
    // A settling move changes two cells, the one left and the one entered, so 129 moves need 258
    // and pass the cap of 256.
    env.MaxSettleMovesPerAction = 129;
    env.RainUnitsPerPhase = {1, 2};
    // Problems are reported per entry: -1 and -2 give a message each, while the 0 between them is
    // accepted.
    env.QuakeRadius = {-1, 0, -2};
    // Twice 63 is 126, just under the 128 burning cells allowed on the largest maps.
    env.MaxWorldFireChanges = 63;
    env.EnvDamageCapPerPhase = 0;
    rules->EnvironmentDamage->ElectrifiedTurns = -1;
    env.PourVisitLimit = 0;
    env.ConductiveDepth = 0;
    env.FoliageSnagCells = -1;
    env.QuakeFissureChancePct = 101;
    env.V3->QuakeShellGroundChancePct = -1;
    // This table is one entry short and the next is empty, yet both together add only one message.
    env.FloodHold = {0, 0, 1};
    env.BigEventCap = {};
    MaterialDef turf("turf", 30);
    // Two separate faults in one material: it can ignite but has no burn phases, and it burns to a
    // material the new catalogue lacks.
    turf.IgniteHeat = 2;
    turf.BurnsTo = "peat";
    rules->Materials = std::make_shared<MaterialCatalog>(std::vector<MaterialDef>{MaterialDef("soil", 30), turf});
    rules->Objects = nullptr;
    Problems problems;
    RulesetEnvLimits::Check(*rules, problems);
    EXPECT_EQ(
        problems,
        (Problems{
            "environment action budgets must be >= 0", "MaxSettleMovesPerAction x 2 exceeds MaxChangedCells",
            "MaxWorldSettleMoves x 2 exceeds MaxWorldChangedCells",
            "RainUnitsPerPhase needs 3 entries (radius <= 8, <= 14, larger)", "QuakeRadius entries must be >= 0",
            "QuakeRadius entries must be >= 0", "MaxBurningCells exceeds twice MaxWorldFireChanges",
            "EnvDamageCapPerPhase must be > 0", "environmental damage values must be >= 0", "water limits must be >= 1",
            "conduction limits must be >= 1", "FoliageSnagCells must be >= 0", "QuakeFissureChancePct must be 0..100",
            "QuakeShellGroundChancePct must be 0..100", "weather mode tables need 4 entries (off, calm, random, chaos)",
            "materials: material turf: unknown BurnsTo peat", "materials: material turf: flammable without burn phases",
            "environment rules need an object catalog"}));
    env.MaxWorldChangedCells = 0;
    problems.clear();
    RulesetEnvLimits::Check(*rules, problems);
    // The earlier mistakes are still in place, so only the first message is compared.
    EXPECT_EQ(problems.front(), "MaxWorldChangedCells must be 1..256");
    EXPECT_EQ(RulesetEnvLimits::MaxBurning(EnvironmentRules{}), 128);
    env.MaxBurningCells.clear();
    // A table without entries counts as 0, so the check does not read past its end.
    EXPECT_EQ(RulesetEnvLimits::MaxBurning(env), 0);
}

TEST(RulesetLimitsTest, LoadoutProblems) {
    Ruleset rules;
    // The weapon entry ghost raises no message, neither for its id nor for its -1, whereas drill
    // at -2 does.
    rules.Loadout->Weapons["ghost"] = -1;
    rules.Loadout->Weapons["drill"] = -2;
    // Items are stricter: cape is reported both as unknown and for its -1. Airbrake comes first
    // because the entries are visited in order of id, not of insertion.
    rules.Loadout->Items["cape"] = -1;
    rules.Loadout->Items["airbrake"] = -3;
    EXPECT_EQ(RulesetLimits::Validate(&rules),
              (Problems{"loadout drill: negative count", "loadout airbrake: negative count",
                        "loadout: unknown item cape", "loadout cape: negative count"}));
    try {
        RulesetLimits::EnsureValid(&rules);
        FAIL();
    } catch (const InvalidOperationError& e) {
        // The exception joins the same problems in the same order with semicolons, so a log line
        // carries the whole list.
        EXPECT_EQ(std::string(e.what()),
                  "Invalid ruleset: loadout drill: negative count; loadout airbrake: negative count; "
                  "loadout: unknown item cape; loadout cape: negative count");
    }
    rules.Loadout = nullptr;
    // A ruleset without a loadout is valid, so the check has to cope with null.
    EXPECT_EQ(RulesetLimits::Validate(&rules), Problems{});
}

TEST(TurnTimeOptionsTest, CyclesWrapAndUnknownValuesReset) {
    using namespace TurnTimeOptions;
    // Both lists form a ring: a step up from 90 starts again at the first choice and a step down
    // from the first returns to 90. The local ring starts at 0, the online one at 15.
    EXPECT_EQ(Cycle(Local, 90, +1), 0);
    EXPECT_EQ(Cycle(Local, 0, -1), 90);
    EXPECT_EQ(Cycle(Local, 20, +1), 30);
    EXPECT_EQ(Cycle(Online, 25, +1), 30);
    EXPECT_EQ(Cycle(Online, 15, -1), 90);
    // A step of 0 does not keep the value: from 90 it lands on 15, as a step forward would.
    EXPECT_EQ(Cycle(Online, 90, 0), 15);
    // Zero is a choice in local play only, so a value valid there has to be checked again before
    // it is used online.
    EXPECT_FALSE(IsValidOnline(0));
    EXPECT_TRUE(IsValidLocal(0));
    EXPECT_TRUE(IsValidOnline(45));
    EXPECT_FALSE(IsValidLocal(25));
}

}  // namespace
}  // namespace tarvik
