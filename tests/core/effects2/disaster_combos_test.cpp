/*
 * Checks how disaster weapons combine with weather, wet ground and fire, first which combination
 * applies and then how it changes an effect. Three pairs of calls are covered: Find with Adjust
 * for named interactions, CountStacks with AdjustStacked for stacked weather, and FindExtra with
 * AdjustExtra for the combos tied to newer rulesets. Each lookup reads the environment and rules
 * through an EffectContext, while the adjusting calls return a changed copy of an EffectDef. Tests
 * often keep one context and change state->Env or rules between calls, so they rely on the context
 * seeing the state as it is at that moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/contracts/effect_kinds.h"
#include "core/effects/disaster_combos.h"
#include "core/env/local_weather/local_weather.h"
#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"
#include "core/terrain/fire_cell.h"
#include "effects2_fixture.h"

namespace tarvik {
namespace {

class DisasterCombosTest : public Effects2Test {
protected:
    // Carries nothing but an id, which is enough here because the expected lookups differ by
    // weapon id, phase, site, rules and environment.
    static WeaponDef Weapon(const std::string& id) {
        WeaponDef weapon;
        weapon.WeaponId = id;
        return weapon;
    }

    // Needs UseEnv first, since it writes into state->Env. Ids follow the list size, so the first
    // item gets 1 and the second 2; the stack tests pass these numbers as the excluded id.
    void AddLocal(const std::string& kind, const CellKey& center, int32_t radius) {
        auto local = std::make_shared<LocalWeather>();
        local->Id = static_cast<int32_t>(state->Env->Local.size()) + 1;
        local->Kind = kind;
        local->Center = center;
        local->Radius = radius;
        state->Env->Local.push_back(local);
    }

    // Builds a new context on each call, which destroys the one before it, so a reference kept
    // from an earlier Context() must not be used after this. The default of -1 matches no item
    // made by AddLocal, whose ids start at 1.
    int32_t Stacks(const std::string& weapon, const CellKey& cell, int32_t excluded = -1) {
        return DisasterCombos::CountStacks(Context(), weapon, cell, excluded);
    }
};

TEST_F(DisasterCombosTest, InteractionsChangeOnlyTheEffectKindsTheyName) {
    EffectDef blast = EffectDef::Explode(2, 30, 40);
    EffectDef collapse = EffectDef::CollapseWindow(2, -1, 1, 2, 10, 25);
    EffectDef water = EffectDef::AddWater(6);
    EffectDef flood = EffectDef::Weather("flood", 2, 3);
    EffectDef fog = EffectDef::Weather("fog", 2, 3);
    EffectDef blind = EffectDef::StatusArea("blind", 1, 2);
    const auto interaction = [](std::string_view id) { return std::optional<std::string>(std::string(id)); };

    // Rain doubles both damages of a landslide's blast: 30 becomes 60 for cells and 40 becomes 80
    // for tanks.
    const EffectDef wetBlast = DisasterCombos::Adjust(interaction("rain_landslide"), blast);
    EXPECT_EQ(wetBlast.CellDamage, 60);
    EXPECT_EQ(wetBlast.TankDamage, 80);
    EXPECT_EQ(blast.CellDamage, 30) << "the definition itself is never changed";
    // A collapse has its cell limit doubled as well as its damage, 10 to 20 and 25 to 50.
    const EffectDef wetCollapse = DisasterCombos::Adjust(interaction("rain_landslide"), collapse);
    EXPECT_EQ(wetCollapse.MaxCells, 20);
    EXPECT_EQ(wetCollapse.TankDamage, 50);
    // Water is no part of the landslide interaction and keeps its 6 cells; under rain_flood the
    // same definition doubles to 12.
    EXPECT_EQ(DisasterCombos::Adjust(interaction("rain_landslide"), water).MaxCells, 6);

    EXPECT_EQ(DisasterCombos::Adjust(interaction("rain_flood"), water).MaxCells, 12);
    // Flood weather grows by one step instead of doubling: radius 2 to 3 and cycles 3 to 4. Fog
    // under the same interaction keeps its 3 cycles.
    const EffectDef bigFlood = DisasterCombos::Adjust(interaction("rain_flood"), flood);
    EXPECT_EQ(bigFlood.Radius, 3);
    EXPECT_EQ(bigFlood.Cycles, 4);
    EXPECT_EQ(DisasterCombos::Adjust(interaction("rain_flood"), fog).Cycles, 3);

    // Here time is doubled and size is not: blindness goes from 2 turns to 4 and fog from 3 cycles
    // to 6, while the fog's radius stays 2.
    EXPECT_EQ(DisasterCombos::Adjust(interaction("water_fog"), blind).Turns, 4);
    EXPECT_EQ(DisasterCombos::Adjust(interaction("water_fog"), fog).Cycles, 6);
    EXPECT_EQ(DisasterCombos::Adjust(interaction("water_fog"), fog).Radius, 2);
    EXPECT_EQ(DisasterCombos::Adjust(std::nullopt, blast).TankDamage, 40);
}

TEST_F(DisasterCombosTest, ALandslideFindsRainOrWetGroundAtTheImpact) {
    // No disaster balance is set up, which shows that these named interactions do not depend on
    // one.
    UseEnv(true, false);
    rules->DisasterInteractions = true;
    const TriggerSite site = Site({0, 0, 0}, 0);
    EffectContext& c = Context();
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("landslide"), site, EffectPhase::Final), std::nullopt) << "dry";
    // Wet ground without rain is enough for the landslide but not for the flood shell, and a
    // bounce finds nothing even on ground that suits the weapon.
    state->Env->WetLevel = 2;
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("landslide"), site, EffectPhase::Final), "rain_landslide");
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("floodshell"), site, EffectPhase::Final), std::nullopt);
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("landslide"), site, EffectPhase::OnBounce), std::nullopt);
    // The ground is dried before the rain starts, so the matches below come from the sky alone.
    state->Env->WetLevel = 0;
    state->Env->Sky = Sky::Rain;
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("landslide"), site, EffectPhase::Final), "rain_landslide");
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("floodshell"), site, EffectPhase::Final), "rain_flood");
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("fogshell"), site, EffectPhase::Final), "water_fog");
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("dirt"), site, EffectPhase::Final), std::nullopt);
    state->Env->Sky = Sky::Clear;
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("fogshell"), site, EffectPhase::Final), std::nullopt);
    // The sky is clear and the ground level is 0 at this point, so this flood is the one source of
    // water for the checks that follow.
    AddLocal("flood", {0, 0, 0}, 1);
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("fogshell"), site, EffectPhase::Final), "water_fog") << "a local flood";
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("floodshell"), site, EffectPhase::Final), std::nullopt)
        << "a flood is no rain";
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("landslide"), site, EffectPhase::Final), "rain_landslide");
    // The flood is still there, so the empty result comes from the rules switch.
    rules->DisasterInteractions = false;
    EXPECT_EQ(DisasterCombos::Find(c, Weapon("landslide"), site, EffectPhase::Final), std::nullopt);
}

TEST_F(DisasterCombosTest, StacksCountSkyLocalWeatherWetGroundAndFireUpToTheCap) {
    UseEnv(true, true);
    // Two rocks in one column make the lower one a covered cell: the rock at layer 2 keeps the sky
    // off the cell at layer 1.
    Put({2, 0, 1}, "rock");
    Put({2, 0, 2}, "rock");
    const CellKey open{0, 0, 1};
    const CellKey covered{2, 0, 1};
    EXPECT_EQ(Stacks("dirt", open), 0) << "not a disaster weapon";
    state->Env->Sky = Sky::Rain;
    EXPECT_EQ(Stacks("landslide", open), 1);
    EXPECT_EQ(Stacks("landslide", covered), 0);
    EXPECT_EQ(Stacks("firespill", open), 0) << "rain gives fire no stack";
    state->Env->Sky = Sky::Fog;
    EXPECT_EQ(Stacks("firespill", open), 1);
    // An overcast sky adds no stack, which gives a zero base for counting the local items below.
    state->Env->Sky = Sky::Overcast;
    EXPECT_EQ(Stacks("landslide", open), 0);

    // Radius 1 around column (1, 0) reaches both the open column (0, 0) and the covered one (2,
    // 0), so the different counts come from the cover and not from distance.
    AddLocal("cloud", {1, 0, 0}, 1);
    EXPECT_EQ(Stacks("landslide", open), 1);
    EXPECT_EQ(Stacks("landslide", covered), 0) << "a cloud stacks only over an open cell";
    EXPECT_EQ(Stacks("firespill", open), 0) << "nor does it stack fire";
    EXPECT_EQ(Stacks("twister", open, 1), 0) << "the excluded item";
    // Leaving out item 1 removes the cloud's own stack, but the landslide then counts the wetness
    // under it. The twister has no use for wet ground and drops to 0.
    EXPECT_EQ(Stacks("landslide", open, 1), 1) << "an excluded cloud still wets the ground below it";
    AddLocal("tornado", {2, 0, 0}, 0);
    EXPECT_EQ(Stacks("twister", covered), 1) << "a tornado stacks a covered cell too";

    // Two fires next to the cell's column count once, never for water weapons.
    state->Env->Fire.Set({3, 0, 0}, FireCell(2, FireKind::Material, -1));
    // Both columns, (3, 0) and (3, -1), touch column (2, 0), and the layers 0 and 5 show that
    // height does not matter.
    state->Env->Fire.Set({3, -1, 5}, FireCell(2, FireKind::Material, -1));
    // One stack for the tornado and one for the two fires together; the water weapon on the next
    // line keeps just the tornado's.
    EXPECT_EQ(Stacks("twister", covered), 2);
    EXPECT_EQ(Stacks("tidebomb", covered), 1);

    // Three more items join a count that already stands at 2, and the fixture's MaxStacks of 3
    // holds the result.
    AddLocal("fog", {2, 0, 0}, 0);
    AddLocal("quake", {2, 0, 0}, 0);
    AddLocal("lightning", {2, 0, 0}, 0);
    EXPECT_EQ(Stacks("twister", covered), 3) << "capped at MaxStacks";
}

TEST_F(DisasterCombosTest, WetGroundStacksLandslidesAndQuakesOnlyWhenNothingElseMadeItWet) {
    UseEnv(true, true);
    state->Env->WetLevel = 2;
    const CellKey open{0, 0, 1};
    // The quake shell gains a stack from wet ground, the bolt shell does not.
    EXPECT_EQ(Stacks("quakeshell", open), 1);
    EXPECT_EQ(Stacks("boltshell", open), 0);
    // Were wet ground and flood added together, the quake shell would reach 2.
    AddLocal("flood", {0, 0, 0}, 1);
    EXPECT_EQ(Stacks("quakeshell", open), 1) << "the flood's stack replaces the wet-ground one";
}

TEST_F(DisasterCombosTest, StackedEffectsGrowPerStackUpToTheirCaps) {
    UseEnv(true, true);
    EffectContext& c = Context();
    const EffectDef blast = EffectDef::Explode(2, 30, 40);
    // Each stack multiplies by 150 percent, so two give 225 percent: 40 becomes 90, and 30 becomes
    // 67.5, which is rounded to 68.
    const EffectDef grown = DisasterCombos::AdjustStacked(c, blast, 2);
    EXPECT_EQ(grown.TankDamage, 90);
    EXPECT_EQ(grown.CellDamage, 68);
    EXPECT_EQ(DisasterCombos::AdjustStacked(c, blast, 0).TankDamage, 40);
    // Two stacks would raise 40 cells to 90, so the collapse limit of 48 decides the result.
    rules->MaxCollapseMoves = 48;
    EXPECT_EQ(DisasterCombos::AdjustStacked(c, EffectDef::CollapseWindow(2, 0, 1, 1, 40, 10), 2).MaxCells, 48);
    // Three stacks would take 2 turns to 6.75, but blindness is held at 3.
    EXPECT_EQ(DisasterCombos::AdjustStacked(c, EffectDef::StatusArea("blind", 1, 2), 3).Turns, 3);
    EXPECT_EQ(DisasterCombos::AdjustStacked(c, EffectDef::AddWater(10), 1).MaxCells, 15);
    // The distance a tank relocates itself is not scaled, whatever the stack count.
    EXPECT_EQ(DisasterCombos::AdjustStacked(c, EffectDef::RelocateSelf(2), 3).Radius, 2);
    // One stack would turn the 16 cells set below into 24, so a budget of 20 makes the cap
    // visible.
    rules->MaxChangedCells = 20;
    for (const EffectDef& fire : {EffectDef::FireSpill(16, 2, 1, 2, 10, 20, 30), EffectDef::IgniteArea(1, 2, 3)}) {
        // The listed definitions are const, so a copy is given the same start values; both fire
        // kinds must then grow alike, whatever their factories filled in.
        EffectDef hot = fire;
        hot.TankDamage = 10;
        hot.TickDamage = 20;
        hot.CellDamage = 30;
        hot.MaxCells = 16;
        const EffectDef grownFire = DisasterCombos::AdjustStacked(c, hot, 1);
        EXPECT_EQ(grownFire.TankDamage, 15);
        EXPECT_EQ(grownFire.TickDamage, 30);
        EXPECT_EQ(grownFire.CellDamage, 45);
        EXPECT_EQ(grownFire.MaxCells, 20) << "capped at the changed-cell budget";
        EXPECT_EQ(grownFire.Radius, fire.Radius);
    }
    // The wave's damage grows from 20 to 30 while its radius stays 3.
    const EffectDef wave = DisasterCombos::AdjustStacked(c, EffectDef::TidalWave(3, 20, 2), 1);
    EXPECT_EQ(wave.TankDamage, 30);
    EXPECT_EQ(wave.Radius, 3);
    // Without a balance there is no multiplier, and two stacks leave the blast at 40.
    state->Env->DisasterBalance.reset();
    EXPECT_EQ(DisasterCombos::AdjustStacked(c, blast, 2).TankDamage, 40);
}

TEST_F(DisasterCombosTest, ExtraCombosNeedTheirRulesetsBalanceAndWeather) {
    UseEnv(true, true);
    // The mutator suffix after the plus sign must not hide the base version from the lookup.
    rules->RulesetId = "rules-v12+mut:strong_wind";
    state->Env->Sky = Sky::Windstorm;
    EffectContext& c = Context();
    TriggerSite top = Site({0, 0, 0}, 0);
    // Same impact and air cell as the top site, so the contact face alone decides that fire on a
    // side wall gets no wind combo.
    TriggerSite side = top;
    side.Face = ContactFace::Side;
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("firespill"), top, EffectPhase::Final), "wind_fire");
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("firespill"), side, EffectPhase::Final), std::nullopt);
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("firespill"), top, EffectPhase::OnTarget), std::nullopt);
    // The flood's centre is one column away, but its radius of 1 takes in the impact; the quake
    // with radius 0 sits right on it.
    AddLocal("flood", {1, 0, 0}, 1);
    AddLocal("quake", {0, 0, 0}, 0);
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("twister"), top, EffectPhase::Final), "flood_tornado");
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("boltshell"), top, EffectPhase::Final), "quake_lightning");
    // The quake is still in place, so the older ruleset id alone turns the combo off.
    rules->RulesetId = "rules-v11";
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("boltshell"), top, EffectPhase::Final), std::nullopt);
}

// The extra combos go by id: every version of the main chain from the twelfth generation on, none of the classic one.
TEST_F(DisasterCombosTest, ExtraCombosFollowTheGenerationOfEveryVersion) {
    UseEnv(true, true);
    state->Env->Sky = Sky::Windstorm;
    const TriggerSite top = Site({0, 0, 0}, 0);
    // Walking the whole chain means a version added later is tested too, against the same
    // generation rule.
    for (const RulesetVersion& version : Ruleset::Chain()) {
        const bool extras = !version.Classic && version.Generation >= 12;
        // Each version is tried bare and with a mutator suffix, and both must give the same
        // answer.
        for (const std::string& id : {std::string(version.Id), std::string(version.Id) + "+mut:one_shot"}) {
            rules->RulesetId = id;
            const std::optional<std::string> combo =
                DisasterCombos::FindExtra(Context(), Weapon("firespill"), top, EffectPhase::Final);
            EXPECT_EQ(combo, extras ? std::optional<std::string>("wind_fire") : std::nullopt) << id;
        }
    }
    // The id has to match a listed version exactly: an unlisted number, capital letters or a
    // leading plus sign give no combo, although the windstorm is still blowing.
    for (std::string_view unknown : {"rules-v99", "RULES-V13", "+rules-v13"}) {
        rules->RulesetId = std::string(unknown);
        EXPECT_EQ(DisasterCombos::FindExtra(Context(), Weapon("firespill"), top, EffectPhase::Final), std::nullopt)
            << unknown;
    }
}

TEST_F(DisasterCombosTest, ATornadoMakesItWindyAndAnyWetnessAtTheAirCellSpoilsTheWindFire) {
    UseEnv(true, true);
    rules->RulesetId = "rules-v13";
    EffectContext& c = Context();
    const TriggerSite top = Site({0, 0, 0}, 0);
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("firespill"), top, EffectPhase::Final), std::nullopt) << "calm";
    // The local tornado supplies the wind here; the call just before it shows that the sky does
    // not.
    AddLocal("tornado", {0, 0, 0}, 1);
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("firespill"), top, EffectPhase::Final), "wind_fire");
    // Level 1 is enough to spoil the fire combo. It is set back to 0 before the rain is tried, so
    // that each kind of wetness is tested alone.
    state->Env->WetLevel = 1;
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("firespill"), top, EffectPhase::Final), std::nullopt) << "damp";
    state->Env->WetLevel = 0;
    state->Env->Sky = Sky::Rain;
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("firespill"), top, EffectPhase::Final), std::nullopt) << "rain";
    state->Env->DisasterBalance.reset();
    // The windstorm replaces the rain so that the missing balance is the one thing left that can
    // stop the combo.
    state->Env->Sky = Sky::Windstorm;
    EXPECT_EQ(DisasterCombos::FindExtra(c, Weapon("firespill"), top, EffectPhase::Final), std::nullopt) << "no balance";
}

TEST_F(DisasterCombosTest, ExtraCombosScaleOnceWithTheirOwnCaps) {
    UseEnv(true, true);
    EffectContext& c = Context();
    const auto combo = [](std::string_view id) { return std::optional<std::string>(std::string(id)); };
    const EffectDef spill = EffectDef::FireSpill(10, 6, 1, 2, 5, 5, 5);
    // The cells grow by 150 percent from 10 to 15; the radius would go from 6 to 9 but stops at 8.
    const EffectDef windFire = DisasterCombos::AdjustExtra(c, combo("wind_fire"), spill);
    EXPECT_EQ(windFire.MaxCells, 15);
    EXPECT_EQ(windFire.Radius, 8);
    EXPECT_EQ(DisasterCombos::AdjustExtra(c, combo("flood_tornado"), EffectDef::Weather("tornado", 2, 1)).Radius, 3);
    EXPECT_EQ(DisasterCombos::AdjustExtra(c, combo("flood_tornado"), EffectDef::Weather("fog", 2, 1)).Radius, 2);
    // The radius ends at 4, below the 4.5 that 150 percent of 3 would give.
    EXPECT_EQ(DisasterCombos::AdjustExtra(c, combo("quake_lightning"), EffectDef::CallLightning(3)).Radius, 4);
    // A combo that does not concern the effect's kind leaves it as it was, just as having no combo
    // does on the next line.
    EXPECT_EQ(DisasterCombos::AdjustExtra(c, combo("quake_lightning"), spill).Radius, 6);
    EXPECT_EQ(DisasterCombos::AdjustExtra(c, std::nullopt, spill).Radius, 6);
}

TEST_F(DisasterCombosTest, AnnouncementsShowTheirAmountOrTheDefault) {
    EffectContext& c = Context();
    // Set apart from the fixture's seat 0, so that the seat in the event can be traced to the
    // acting seat.
    c.ActorSeat = 1;
    // With no amount given, the percentage shown depends on the id: 200 for rain_flood and 150 for
    // lightning_water. The third call passes 225, the value of two stacks at 150 percent, and it
    // is shown unchanged.
    DisasterCombos::Announce(c, "rain_flood", {1, 2, 3}, 4, 5, std::nullopt);
    DisasterCombos::Announce(c, "lightning_water", {1, 2, 3}, 4, 5, std::nullopt);
    DisasterCombos::Announce(c, "stacked_disaster", {1, 2, 3}, 4, 5, 225);
    ASSERT_EQ(OfKind(EffectKinds::DisasterInteraction).size(), 3U);
    EXPECT_EQ(c.Events[0].Amount, 200);
    EXPECT_EQ(c.Events[1].Amount, 150);
    EXPECT_EQ(c.Events[2].Amount, 225);
    EXPECT_EQ(c.Events[2].Detail, "stacked_disaster");
    EXPECT_EQ(c.Events[2].Seat, 1);
    EXPECT_EQ(c.Events[2].Cell, (CellKey{1, 2, 3}));
}

TEST_F(DisasterCombosTest, TheNineDisasterWeapons) {
    for (const char* id : {"landslide", "firespill", "tidebomb", "quakeshell", "boltshell", "twister", "raincloud",
                           "floodshell", "fogshell"}) {
        EXPECT_TRUE(DisasterCombos::IsDisasterWeapon(std::string_view(id))) << id;
    }
    EXPECT_FALSE(DisasterCombos::IsDisasterWeapon(std::string_view("gale")));
    // Having no weapon id at all is accepted and counts as no disaster weapon.
    EXPECT_FALSE(DisasterCombos::IsDisasterWeapon(std::nullopt));
}

}  // namespace
}  // namespace tarvik
