/*
 * Fires, explodes and ends shots through the weapon effects, then counts what appeared in the
 * shared particle systems, ring, flash and line pools and the text feed. Counts are read without
 * stepping a frame, so nothing expires in between and results add up within a test. Where a test
 * needs a fresh count, it clears the pool concerned first.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "client/ui/loc/loc.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/impact_fx.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/weapon_fx.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/projectiles/projectile_trace.h"
#include "shot_world.h"

namespace tarvik {
namespace {

class WeaponReactions : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        Fx = std::make_unique<WeaponFx>(*World);
        Cell = State->Tanks[0].Support;
        // Starts the particle counts from zero, whatever building the world may have emitted.
        ClearParticles();
    }

    [[nodiscard]] int ActiveRings() const {
        int n = 0;
        for (const auto& piece : World->Rings()->Rings()) {
            n += piece.T && piece.T->ActiveSelf() ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] int ActiveFlashes() const {
        int n = 0;
        for (const auto& piece : World->Fx()->Flashes()) {
            n += piece.T && piece.T->ActiveSelf() ? 1 : 0;
        }
        return n;
    }
    // A line counts as showing by its renderer being enabled, unlike rings and flashes, which go
    // by their object being active.
    [[nodiscard]] int ActiveLines() const {
        int n = 0;
        for (const auto& line : World->Lines()->Lines()) {
            n += line.R && line.R->Enabled() ? 1 : 0;
        }
        return n;
    }
    // Feed entries hold finished text, so the key is translated first and the comparison works in
    // whatever language is loaded.
    [[nodiscard]] bool FeedHolds(std::string_view key) const {
        std::string text = Loc::T(key);
        for (const auto& entry : World->Feed->Entries()) {
            if (entry.Text == text) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<WeaponFx> Fx;
    CellKey Cell;
};

// Smoke grows by 3 per radius step from 4, giving 4, 7 and 10 at each quality shown. Glow depends
// on quality as well: Low gives 22 at radius 2, fewer than the 24 that High gives at radius 1.
TEST_F(WeaponReactions, ExplosionBurstsFollowRadiusAndQuality) {
    struct Case {
        FxQualityLevel Level;
        int Radius;
        int Glow;
        int Smoke;
    };
    for (Case c : {Case{FxQualityLevel::Medium, 0, 16, 4}, Case{FxQualityLevel::Low, 2, 22, 10},
                   Case{FxQualityLevel::High, 1, 24, 7}}) {
        SCOPED_TRACE(c.Radius);
        FxQuality::SetLevel(c.Level);
        // Applied after the level changes so that the particle systems take up its limits before
        // the burst.
        World->Particles()->ApplyBudget();
        ClearParticles();
        Fx->Exploded(Cell, c.Radius, std::nullopt, "standard");
        EXPECT_EQ(Live(ParticleStyle::Glow), c.Glow);
        EXPECT_EQ(Live(ParticleStyle::Soft), c.Smoke);
    }
}

// The radius can be any int, so the counts must be limited without overflowing on the way.
// Negative results stop at zero: a smoke radius of -5 would otherwise give 4 - 15 = -11.
TEST_F(WeaponReactions, AHugeServerRadiusStopsAtTheFullSystem) {
    EXPECT_EQ(WeaponFx::GlowCount(INT_MAX, false), FxQuality::MaxParticles());
    EXPECT_EQ(WeaponFx::SmokeCount(INT_MAX), FxQuality::MaxParticles());
    EXPECT_EQ(WeaponFx::GlowCount(INT_MIN, true), 0);
    EXPECT_EQ(WeaponFx::SmokeCount(-5), 0);
    Fx->Exploded(Cell, INT_MAX, std::nullopt, "standard");
    // A second huge burst meets a full system, which must stay at its maximum.
    Fx->Exploded(Cell, INT_MAX, std::nullopt, "standard");
    const ParticleSystem* glow = World->Particles()->System(ParticleStyle::Glow);
    EXPECT_EQ(Live(ParticleStyle::Glow), glow->MaxParticles());
    Fx->Exploded(Cell, -1000, std::nullopt, "standard");
    EXPECT_EQ(Live(ParticleStyle::Glow), glow->MaxParticles());
}

// The shockwave style overrides the weapon's own look, so even nova_core adds no flash or glow.
TEST_F(WeaponReactions, ShockwaveShowsOnlyItsRingsAndDust) {
    Fx->Exploded(Cell, 2, "shockwave", "nova_core");
    EXPECT_EQ(ActiveRings(), 2);
    EXPECT_EQ(ActiveFlashes(), 0);
    EXPECT_EQ(Live(ParticleStyle::Glow), 0);
    EXPECT_EQ(Live(ParticleStyle::Soft), 12);
}

TEST_F(WeaponReactions, KeelbreakerPrismBreachesOnlyAtRadiusZero) {
    Fx->Exploded(Cell, 1, "prism", "keelbreaker");
    // No count can be negative, so a sum of zero proves that each one is zero.
    EXPECT_EQ(ActiveRings() + ActiveLines() + ActiveFlashes() + Live(ParticleStyle::Glow), 0);

    Fx->Exploded(Cell, 0, "prism", "keelbreaker");
    EXPECT_EQ(ActiveLines(), 2);
    EXPECT_GE(ActiveRings(), 1);
    EXPECT_LE(ActiveRings(), 5);
    EXPECT_TRUE(FeedHolds("world.keel.breach"));

    // Rings and lines from the breach remain, so the glancing hit is judged by its text and its
    // glow, 24 at radius 1.
    ClearParticles();
    Fx->Exploded(Cell, 1, "impact", "keelbreaker");
    EXPECT_TRUE(FeedHolds("world.keel.glance"));
    EXPECT_EQ(Live(ParticleStyle::Glow), 24);
}

TEST_F(WeaponReactions, KeelBreachUnderTheTopLayerDrawsWideRingsDownToIt) {
    World->Rings()->ClearAll();
    int top = World->Bounds().MaxLayer;
    // Two layers under the top give three rings, one more than the depth, each widening to 1.8 hex
    // radii.
    Fx->KeelBreach(CellKey(Cell.Q, Cell.R, top - 2));
    EXPECT_EQ(ActiveRings(), 3);
    for (const auto& piece : World->Rings()->Rings()) {
        if (piece.T && piece.T->ActiveSelf()) {
            EXPECT_FLOAT_EQ(piece.To, 1.8f * Hex());
        }
    }
}

// A split adds no glow, a child shell adds 7 and a parent shell 24, reaching 31 in total. Parent
// id 0 is a real parent and -1 means none, so testing for an id above zero would mistake the first
// child for a parent.
TEST_F(WeaponReactions, FlightEndsBySplitChildAndParent) {
    ProjectileTrace trace;
    trace.WeaponId = "firespill";
    trace.EndReason = "Split";
    Fx->ShellEnded(&trace, glm::vec3(0.0f));
    EXPECT_EQ(Live(ParticleStyle::Glow), 0);
    trace.EndReason = "Impact";
    trace.ParentId = 0;
    Fx->ShellEnded(&trace, glm::vec3(0.0f));
    EXPECT_EQ(Live(ParticleStyle::Glow), 7);
    trace.ParentId = -1;
    Fx->ShellEnded(&trace, glm::vec3(0.0f));
    EXPECT_EQ(Live(ParticleStyle::Glow), 7 + 24);
    Fx->ShellEnded(nullptr, glm::vec3(0.0f));
    EXPECT_EQ(Live(ParticleStyle::Glow), 31);
}

TEST_F(WeaponReactions, HeavyShotsRingAndShakeWhenFired) {
    TankView* tank = World->Tank(0);
    ASSERT_NE(tank, nullptr);
    Fx->Fired(tank, "standard");
    EXPECT_EQ(ActiveFlashes(), 1);
    EXPECT_EQ(ActiveRings(), 0);
    EXPECT_EQ(Rig->ShakeDuration(), 0.0f);
    Fx->Fired(tank, "boltshell");
    EXPECT_EQ(ActiveRings(), 1);
    EXPECT_FLOAT_EQ(Rig->ShakeAmplitude(), 0.05f);
    // Without a tank nothing is drawn, so the count stays at the one ring from the shot before.
    Fx->Fired(nullptr, "boltshell");
    EXPECT_EQ(ActiveRings(), 1);
}

}  // namespace
}  // namespace tarvik
