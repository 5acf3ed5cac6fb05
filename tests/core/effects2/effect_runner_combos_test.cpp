/*
 * Runs whole weapons through EffectRunner to see when stacked weather is announced. The runner
 * must put one DisasterInteraction event ahead of the blast's own events in the final phase, and
 * none for a bounce or a bolt shell. Each run gets its own context, so the event list holds that
 * run alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/contracts/effect_kinds.h"
#include "core/effects/disaster_combos.h"
#include "core/effects/effect_runner.h"
#include "core/rules/effect_def.h"
#include "core/rules/weapon_def.h"
#include "effects2_fixture.h"

namespace tarvik {
namespace {

class EffectRunnerCombosTest : public Effects2Test {
protected:
    /// A disaster weapon with one small blast in the given phase.
    static WeaponDef Blaster(const std::string& id, EffectPhase phase) {
        EffectDef blast;
        blast.Kind = EffectKind::Explode;
        blast.Phase = phase;
        blast.Radius = 1;
        blast.CellDamage = 5;
        blast.TankDamage = 10;
        WeaponDef weapon;
        weapon.WeaponId = id;
        weapon.Effects.push_back(blast);
        return weapon;
    }
};

TEST_F(EffectRunnerCombosTest, AStackedDisasterIsAnnouncedBeforeTheEffectsOfTheFinalPhaseOnly) {
    UseEnv(true, true);
    state->Env->Sky = Sky::Rain;
    // Rain gives the landslide one stack, so 100 is scaled once by 150 percent to 150; the huge
    // limit keeps any cap out of the sum.
    const int32_t expected = state->Env->DisasterBalance->Scale(100, 1, std::numeric_limits<int32_t>::max());

    EffectContext& c = Context();
    EffectRunner::Run(c, Blaster("landslide", EffectPhase::Final), Site({0, 0, 0}, 0), EffectPhase::Final, 9, 3);
    ASSERT_FALSE(c.Events.empty());
    EXPECT_EQ(c.Events[0].Kind, EffectKinds::DisasterInteraction);
    EXPECT_EQ(c.Events[0].Detail, "stacked_disaster");
    EXPECT_EQ(c.Events[0].Amount, expected);
    // The event is placed at the air cell above the impact, not at the impact itself.
    EXPECT_EQ(c.Events[0].Cell, (CellKey{0, 0, 1}));
    EXPECT_EQ(OfKind(EffectKinds::DisasterInteraction).size(), 1U);

    // A bounce counts no stacks, and a bolt shell never announces them.
    EffectContext& bounce = Context();
    // The blast belongs to the bounce phase too, so the missing announcement is not due to a
    // weapon without a matching effect.
    EffectRunner::Run(bounce, Blaster("landslide", EffectPhase::OnBounce), Site({0, 0, 0}, 0), EffectPhase::OnBounce, 9,
                      3);
    EXPECT_TRUE(OfKind(EffectKinds::DisasterInteraction).empty());
    state->Env->Sky = Sky::Storm;
    EffectContext& bolt = Context();
    // Makes sure the storm really stacks for this weapon; otherwise the empty list below would
    // prove nothing.
    ASSERT_GT(DisasterCombos::CountStacks(bolt, "boltshell", {0, 0, 1}, -1), 0);
    EffectRunner::Run(bolt, Blaster("boltshell", EffectPhase::Final), Site({0, 0, 0}, 0), EffectPhase::Final, 9, 3);
    EXPECT_TRUE(OfKind(EffectKinds::DisasterInteraction).empty());
}

}  // namespace
}  // namespace tarvik
