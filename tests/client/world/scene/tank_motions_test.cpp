/*
 * Checks the timing and paths of tank motions: falls, glides, slides, hurls, relocations and
 * teleports. The duration and height formulas are called directly with plain numbers, while the
 * other tests hand a made-up event for seat 0 straight to the event applier, without submitting a
 * command to the battle. They then step fixed frames and read the tank view's position, rotation
 * and visibility. The applier's falling flag links the steps: it marks the seat as busy for all
 * these motions, not just falls, and one motion has to finish before the next is applied.
 */
#include "client/world/playback/tank_motions.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/playback/action_player.h"
#include "client/world/playback/event_applier.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

class TankMotionsTest : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        // The base set-up has to run first, because it creates the battle this cell is read from.
        Support = Battle->State()->Tanks[0].Support;
    }

    // Looked up through World on each call, as Restart and Adopt replace the world and a kept
    // reference would point into the old one.
    EventApplier& Applier() { return World->Player()->Applier(); }

    // Builds an event for seat 0 at tick 0. An absent cell stays absent in the event, which is how
    // the tests ask for a tumble or a motion without a destination.
    [[nodiscard]] EffectEvent Motion(std::string kind, std::optional<CellKey> cell, std::optional<CellKey> to) const {
        EffectEvent e = Event(std::move(kind), 0);
        e.Seat = 0;
        e.Cell = cell;
        e.ToCell = to;
        return e;
    }

    /// Frames from the start until the seat stops moving.
    int FramesUntilLanded(int limit = 600) {
        // The limit of 600 frames is 10 s at 1/60 s each. A motion that never ends returns the
        // limit instead of hanging the test, so callers that ignore the count have to check
        // IsFalling themselves.
        int frames = 0;
        while (Applier().IsFalling(0) && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    [[nodiscard]] glm::vec3 Top(const CellKey& cell) const { return WorldSpace::TopFace(World->Layout(), cell); }

    // The cell under seat 0 at the start, held by value, so moving the tank's view leaves it
    // unchanged.
    CellKey Support;
};

// Half a layer and no height at all both take 0.27 s, so very short drops share a minimum time.
// The chute makes the 20-layer fall 1.6 times as long: 1.1 s becomes 1.76 s.
TEST_F(TankMotionsTest, FallTimesByLayers) {
    struct Case {
        float Layers;
        bool Chute;
        float Seconds;
    };
    for (Case c : {Case{.Layers = 3.0f, .Chute = false, .Seconds = 0.41f},
                   Case{.Layers = 0.5f, .Chute = false, .Seconds = 0.27f},
                   Case{.Layers = 20.0f, .Chute = false, .Seconds = 1.1f},
                   Case{.Layers = 20.0f, .Chute = true, .Seconds = 1.76f},
                   Case{.Layers = 0.0f, .Chute = false, .Seconds = 0.27f}}) {
        EXPECT_NEAR(TankMotions::FallSeconds(c.Layers, c.Chute), c.Seconds, 1e-5f) << c.Layers;
    }
}

// Both heights fit 1 + distance / 4: 8 units give 3 and 30 units give 8.5. One distance runs along
// x and the other along z, so neither axis may be favoured. The two heights are then fed into the
// time.
TEST_F(TankMotionsTest, WarpHeightAndTimeByDistance) {
    glm::vec3 from(0.0f);
    EXPECT_NEAR(TankMotions::WarpHeight(from, {8.0f, 0.0f, 0.0f}), 3.0f, 1e-5f);
    EXPECT_NEAR(TankMotions::WarpSeconds(3.0f), 0.69f, 1e-5f);
    EXPECT_NEAR(TankMotions::WarpHeight(from, {0.0f, 0.0f, 30.0f}), 8.5f, 1e-5f);
    EXPECT_NEAR(TankMotions::WarpSeconds(8.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(TankMotions::WarpSeconds(0.0f), 0.5f, 1e-5f);
}

TEST_F(TankMotionsTest, AFallLandsOnItsCellAndHoldsTheSeatsEventsMeanwhile) {
    // The view is placed three layers up by hand, since the battle state still has the tank on
    // Support.
    World->Tank(0)->Place(Top(Support.Up(3)));
    EffectEvent fell = Motion("TankFell", Support.Up(3), Support);
    fell.Amount = 3;
    Applier().Apply(fell);
    ASSERT_TRUE(Applier().IsFalling(0));
    EffectEvent hurt = Motion("TankDamaged", std::nullopt, std::nullopt);
    hurt.Amount = 5;
    Applier().Apply(hurt);
    // The damage was applied during the fall, so it is held back and only the fall has been
    // presented. It follows once the seat has landed, which keeps the order of the events.
    EXPECT_EQ(PresentedKinds(), std::vector<std::string>{"TankFell"});
    float seconds = static_cast<float>(FramesUntilLanded()) * Step;
    // Whole frames cannot hit 0.41 s exactly (24.6 frames), hence the tolerance of two frames.
    EXPECT_NEAR(seconds, TankMotions::FallSeconds(3.0f, false), 2.0f * Step);
    EXPECT_EQ(World->Tank(0)->RestPosition(), Top(Support));
    EXPECT_GT(World->Tank(0)->ShakeLeft(), 0.0f);
    EXPECT_EQ(PresentedKinds(), (std::vector<std::string>{"TankFell", "TankDamaged"}));
}

// At a scale of 2 the ten-layer fall takes half its time, while the glide keeps its 0.9 s and the
// slide its 0.28 s.
TEST_F(TankMotionsTest, ReplayScaleSpeedsFallsButNotGlidesOrSlides) {
    World->ReplayScale = 2.0f;
    struct Case {
        std::string Kind;
        float Seconds;
    };
    CellKey next(Support.Q + 1, Support.R, Support.Layer);
    for (const Case& c : {Case{.Kind = "TankFell", .Seconds = TankMotions::FallSeconds(10.0f, false) / 2.0f},
                          Case{.Kind = "Glided", .Seconds = 0.9f}, Case{.Kind = "TankSlid", .Seconds = 0.28f}}) {
        World->Tank(0)->Place(c.Kind == "TankFell" ? Top(Support.Up(10)) : Top(Support));
        EffectEvent e = Motion(c.Kind, Support, c.Kind == "TankFell" ? Support : next);
        e.Amount = 10;
        Applier().Apply(e);
        ASSERT_TRUE(Applier().IsFalling(0)) << c.Kind;
        // Running each motion to its end also frees the seat, otherwise the next case's event
        // would be held back.
        EXPECT_NEAR(static_cast<float>(FramesUntilLanded()) * Step, c.Seconds, 2.0f * Step) << c.Kind;
    }
}

TEST_F(TankMotionsTest, MidWayTheHeightFollowsEachMotionsCurve) {
    // Against the share p of the way covered on the ground: a fall drops with p squared, a glide and a hurl rise on a
    // sine arch of 0.6 and 1.4, and a slide eases out, so that 8 of its 0.28 s cover 1 - (1 - 8/60/0.28)^2 of it.
    CellKey aside(Support.Q + 2, Support.R, Support.Layer);
    // Height gives the expected y for the covered share p. The two arches ignore the target's
    // height, which holds because Support and aside lie on the same layer.
    struct Case {
        std::string Kind;
        std::optional<std::string> Detail;
        CellKey From;
        CellKey To;
        std::function<float(float p, glm::vec3 from, glm::vec3 to)> Height;
    };
    const std::vector<Case> cases{
        {.Kind = "TankFell",
         .Detail = std::nullopt,
         .From = aside.Up(6),
         .To = Support,
         .Height = [](float p, glm::vec3 from, glm::vec3 to) { return from.y + (to.y - from.y) * p * p; }},
        {.Kind = "Glided",
         .Detail = std::nullopt,
         .From = Support,
         .To = aside,
         .Height = [](float p, glm::vec3 from, glm::vec3) { return from.y + std::sin(p * 3.14159265f) * 0.6f; }},
        {.Kind = "TankPushed",
         .Detail = "hurl",
         .From = Support,
         .To = aside,
         .Height = [](float p, glm::vec3 from, glm::vec3) { return from.y + std::sin(p * 3.14159265f) * 1.4f; }},
    };
    for (const Case& c : cases) {
        glm::vec3 from = Top(c.From);
        glm::vec3 to = Top(c.To);
        World->Tank(0)->Place(from);
        EffectEvent e = Motion(c.Kind, c.From, c.To);
        e.Detail = c.Detail;
        e.Amount = 6;
        Applier().Apply(e);
        Frames(10);
        glm::vec3 at = World->Tank(0)->RestPosition();
        // The share is read from the tank's x, not from the clock, so the curve is checked
        // independently of the motion's duration. This needs cells that differ in x, which is why
        // even the fall goes sideways.
        float p = (at.x - from.x) / (to.x - from.x);
        // Near either end the curves say little: p squared meets p and the arches return to zero.
        // Half way, a fall has dropped a quarter of its height and a glide stands 0.6 up.
        ASSERT_GT(p, 0.1f) << c.Kind;
        ASSERT_LT(p, 0.9f) << c.Kind;
        EXPECT_NEAR(at.z, from.z + (to.z - from.z) * p, 1e-3f) << c.Kind;
        EXPECT_NEAR(at.y, c.Height(p, from, to), 1e-3f) << c.Kind;
        FramesUntilLanded();
    }
    World->Tank(0)->Place(Top(Support));
    Applier().Apply(Motion("TankSlid", Support, aside));
    Frames(8);
    // 8 frames are 0.476 of the slide's time, so 1 - 0.524 squared gives about 0.73 of the way.
    // One frame more or less would shift this by about 0.06, far beyond the tolerance.
    float eased = 1.0f - (1.0f - 8.0f * Step / 0.28f) * (1.0f - 8.0f * Step / 0.28f);
    glm::vec3 from = Top(Support);
    EXPECT_NEAR((World->Tank(0)->RestPosition().x - from.x) / (Top(aside).x - from.x), eased, 1e-3f);
}

TEST_F(TankMotionsTest, ALandingFromNoHeightRaisesNoDust) {
    EffectEvent fell = Motion("TankFell", Support, Support);
    fell.Amount = 0;
    Applier().Apply(fell);
    FramesUntilLanded();
    EXPECT_EQ(World->Tank(0)->ShakeLeft(), 0.0f);
}

TEST_F(TankMotionsTest, ATeleportVanishesForAMomentAndReappearsAtItsTarget) {
    CellKey target = Battle->State()->Tanks[1].Support;
    Applier().Apply(Motion("TankTeleported", Support, target));
    TankView& tank = *World->Tank(0);
    // The checks fall at 0.1, 0.25, 0.45 and 0.55 s after the event: still visible, hidden,
    // visible at the target, and free. The seat stays busy for a moment after the tank has
    // reappeared.
    Seconds(0.1f);
    EXPECT_TRUE(tank.Object().ActiveSelf());
    Seconds(0.15f);
    EXPECT_FALSE(tank.Object().ActiveSelf());
    Seconds(0.2f);
    EXPECT_TRUE(tank.Object().ActiveSelf());
    EXPECT_EQ(tank.RestPosition(), Top(target));
    EXPECT_TRUE(Applier().IsFalling(0));
    Seconds(0.1f);
    EXPECT_FALSE(Applier().IsFalling(0));
}

TEST_F(TankMotionsTest, ATumbleDropsBelowTheIslandAndNeverLands) {
    glm::vec3 start = World->Tank(0)->RestPosition();
    // A fall without a target cell is a tumble. It ends after about 1.3 s, 22 layers further down,
    // and clears the falling flag although no cell was reached.
    Applier().Apply(Motion("TankFell", Support, std::nullopt));
    ASSERT_TRUE(Applier().IsFalling(0));
    EXPECT_NEAR(static_cast<float>(FramesUntilLanded()) * Step, 1.3f, 2.0f * Step);
    float drop = 22.0f * WorldSpace::LayerHeight(World->Layout());
    EXPECT_NEAR(start.y - World->Tank(0)->RestPosition().y, drop, 0.05f * drop);
    // The tank's rotation has to be back at exactly the identity when the motion ends, so no tilt
    // carries over.
    EXPECT_EQ(World->Tank(0)->Transform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(TankMotionsTest, ArcsLandOnTheirTargets) {
    CellKey target = Battle->State()->Tanks[1].Support;
    struct Case {
        std::string Kind;
        std::optional<std::string> Detail;
    };
    for (const Case& c :
         {Case{.Kind = "TankRelocated", .Detail = "lift"}, Case{.Kind = "TankRelocated", .Detail = "swap"},
          Case{.Kind = "TankRelocated", .Detail = std::nullopt}, Case{.Kind = "TankPushed", .Detail = "hurl"},
          Case{.Kind = "TankSlid", .Detail = "tornado"}}) {
        World->Tank(0)->Place(Top(Support));
        EffectEvent e = Motion(c.Kind, Support, target);
        e.Detail = c.Detail;
        Applier().Apply(e);
        ASSERT_TRUE(Applier().IsFalling(0)) << c.Kind << c.Detail.value_or("");
        FramesUntilLanded();
        // Catches an arc that ran into the frame limit, as the returned count is not looked at
        // here.
        EXPECT_FALSE(Applier().IsFalling(0));
        EXPECT_EQ(World->Tank(0)->RestPosition(), Top(target)) << c.Kind;
        EXPECT_EQ(World->Tank(0)->Transform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

TEST_F(TankMotionsTest, MotionsWithoutTheirCellsDoNothing) {
    // A push without any cell, a glide or teleport without a destination: the seat is never marked as moving.
    for (const char* kind : {"TankPushed", "Glided", "TankTeleported", "TankRelocated"}) {
        Applier().Apply(
            Motion(kind, kind == std::string("TankPushed") ? std::nullopt : std::optional(Support), std::nullopt));
        EXPECT_FALSE(Applier().IsFalling(0)) << kind;
    }
    // The glide without a destination must be turned down before it brings out the wings.
    EXPECT_FALSE(World->Tank(0)->Attachments()->WingsShown());
    // A push with only its cell slides the tank onto that cell's top.
    CellKey next(Support.Q + 1, Support.R, Support.Layer);
    Applier().Apply(Motion("TankPushed", next, std::nullopt));
    ASSERT_TRUE(Applier().IsFalling(0));
    FramesUntilLanded();
    EXPECT_EQ(World->Tank(0)->RestPosition(), Top(next));
}

}  // namespace
}  // namespace tarvik
