/*
 * Drives a BattleWorld through its public calls and reads the outcome from its views, the camera
 * rig and the list of presented events. Where a case needs another situation, the test edits a
 * clone of the battle's state and hands that to the world through ResetTo, SnapTanks,
 * SnapEnvironment or RefreshForecast. The playback cases start with Play and then advance frames,
 * because the finish callback, a waiting forecast and the replay flags change as frames pass.
 * Views are compared right after a snap call, without a frame in between.
 */
#include "client/world/scene/battle_world.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/env/env_view.h"
#include "client/world/env/sea_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/overlays/env_forecast_view.h"
#include "client/world/scene/occlusion_fader.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/contracts/game_command.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "host/system/allocation_counter.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

using BattleWorldTest = test::WorldTest;

// The whole list of names is compared, so adding, renaming or reordering a child must be matched
// here.
TEST_F(BattleWorldTest, MakesEveryChildViewInOrder) {
    std::vector<std::string> names;
    for (SceneObject* child : World->Object().Children()) {
        names.push_back(child->Name());
    }
    std::vector<std::string> expected{"Terrain",        "Fx",         "Particles",   "Lines",
                                      "Rings",          "TidalWaves", "CellMotion",  "AimPreview",
                                      "MoveHighlights", "Markers",    "Environment", "Weather",
                                      "Forecast",       "Tanks",      "Shells",      "BattlefieldPip"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(World->Object().Name(), "BattleWorld");
    // The fader is a component on the world's own object, which is why it has no entry among the
    // child names.
    EXPECT_EQ(World->Fader(), World->Object().Get<OcclusionFader>());
    // The rig is compared with the fixture's instead of with null: the world must use the rig it
    // was given.
    for (bool present :
         {World->Terrain() != nullptr, World->Fx() != nullptr, World->Particles() != nullptr, World->Lines() != nullptr,
          World->Rings() != nullptr, World->TidalWaves() != nullptr, World->Motion() != nullptr,
          World->Aim() != nullptr, World->Highlights() != nullptr, World->Markers() != nullptr, World->Env() != nullptr,
          World->Weather() != nullptr, World->Forecast() != nullptr, World->Pip() != nullptr, World->Rig() == Rig,
          World->Tags != nullptr, World->Feed != nullptr}) {
        EXPECT_TRUE(present);
    }
    EXPECT_FALSE(World->IsPlaying());
    // A tick of -1 means that no replay runs; tick 0 is a real tick, so it could not serve for
    // this.
    EXPECT_EQ(World->ReplayTick(), -1.0f);
}

TEST_F(BattleWorldTest, FramesTheMapAndBoundsTheCamera) {
    // The bounds reach 1.7 hexes per ring of the map, one ring beyond its edge, from 2 layers below the lowest layer
    // to 6 above the highest. The rig lets the focus stray a little beyond the radius.
    const BattleState& state = *Battle->State();
    // For a map of radius 10 this gives 11 rings times 1.7, or 18.7 hex radii.
    float radius = WorldSpace::HexRadius(state.Layout()) * static_cast<float>(state.Bounds().Radius + 1) * 1.7f;
    float layer = WorldSpace::LayerHeight(state.Layout());
    // One far point tests two limits at once: x and z leave the disc on the ground while y leaves
    // the top. The length is therefore taken over x and z alone.
    glm::vec3 far = Rig->Clamp({1000.0f, 1000.0f, 0.0f});
    float reach = glm::length(glm::vec2(far.x, far.z));
    EXPECT_GE(reach, radius - 1e-3f);
    EXPECT_LE(reach, radius * 1.2f);
    EXPECT_NEAR(far.y, layer * static_cast<float>(state.Bounds().MaxLayer + 6), 1e-4f);
    EXPECT_NEAR(Rig->Clamp({0.0f, -1000.0f, 0.0f}).y, layer * static_cast<float>(state.Bounds().MinLayer - 2), 1e-4f);
    EXPECT_TRUE(Rig->InOverview());
}

TEST_F(BattleWorldTest, AnIdleFrameAllocatesNothing) {
    // These frames let first-use allocations happen before the counter is read; the ten measured
    // frames after them must add exactly zero bytes.
    Frames(30);
    std::uint64_t before = AllocationCounter::MainThreadBytes();
    Frames(10);
    EXPECT_EQ(AllocationCounter::MainThreadBytes() - before, 0u);
}

TEST_F(BattleWorldTest, ExtraTankViewsStayPooledAndHidden) {
    ASSERT_EQ(World->Tanks().size(), 2u);
    std::shared_ptr<BattleState> fewer = Battle->State()->Clone();
    fewer->Tanks.pop_back();
    // The smaller state has one tank, yet both views stay in the pool. Code that walks Tanks()
    // must therefore expect inactive views beyond the tanks of the state.
    World->ResetTo(*fewer);
    ASSERT_EQ(World->Tanks().size(), 2u);
    ASSERT_NE(World->Tank(1), nullptr);
    EXPECT_FALSE(World->Tank(1)->Object().ActiveSelf());
    EXPECT_TRUE(World->Tank(0)->Object().ActiveSelf());
    // An index outside the pool yields null at both ends, unlike Shell, which throws for a
    // negative index and grows for a high one.
    EXPECT_EQ(World->Tank(2), nullptr);
    EXPECT_EQ(World->Tank(-1), nullptr);
    // Going back to two tanks must switch the pooled view on again, not leave it hidden from the
    // reset before.
    World->ResetTo(*Battle->State());
    EXPECT_TRUE(World->Tank(1)->Object().ActiveSelf());
}

TEST_F(BattleWorldTest, AWreckShowsOnlyWhileItsCellStands) {
    std::shared_ptr<BattleState> state = Battle->State()->Clone();
    state->Tanks[0].Alive = false;
    state->Tanks[1].Alive = false;
    // Both tanks are dead, but just the second loses its support cell, so the cell alone accounts
    // for the different visibility below.
    state->Terrain.Remove(state->Tanks[1].Support);
    World->SnapTanks(*state);
    EXPECT_TRUE(World->Tank(0)->Object().ActiveSelf());
    EXPECT_FALSE(World->Tank(0)->Alive());
    EXPECT_FALSE(World->Tank(1)->Object().ActiveSelf());
    glm::vec3 rest = WorldSpace::TopFace(state->Layout(), state->Tanks[0].Support);
    EXPECT_EQ(World->Tank(0)->RestPosition(), rest);
}

TEST_F(BattleWorldTest, SnapsShieldsAndClearsTransientAttachments) {
    std::shared_ptr<BattleState> state = Battle->State()->Clone();
    state->Tanks[0].ShieldHp = 5;
    // Both tanks hold the same 5 shield points; the second is dead, so a shield needs a living
    // tank as well as points.
    state->Tanks[1].ShieldHp = 5;
    state->Tanks[1].Alive = false;
    // The parachute is opened first so that the snap has something to clear.
    World->Tank(0)->Attachments()->SetParachute(true);
    World->SnapEnvironment(*state, false);
    EXPECT_TRUE(World->Tank(0)->Attachments()->ShieldShown());
    EXPECT_FALSE(World->Tank(0)->Attachments()->ParachuteShown());
    EXPECT_FALSE(World->Tank(1)->Attachments()->ShieldShown());
}

TEST_F(BattleWorldTest, CameraInputIgnoresNeutralValues) {
    Frames(2);
    float distance = Rig->DistanceTarget();
    float yaw = Rig->YawTarget();
    float pitch = Rig->PitchTarget();
    // A factor of 1 changes nothing, and zero or negative factors make no sense as a zoom. The
    // last value rounds to the next float above 1, about 1.00000012, so an exact comparison with 1
    // would let it through.
    for (float zoom : {1.0f, 0.0f, -2.0f, 1.0f + 1e-7f}) {
        World->CameraInput({0.0f, 0.0f}, zoom);
        EXPECT_EQ(Rig->DistanceTarget(), distance) << zoom;
    }
    EXPECT_EQ(Rig->YawTarget(), yaw);
    EXPECT_EQ(Rig->PitchTarget(), pitch);
    World->CameraInput({10.0f, 0.0f}, 0.5f);
    // The horizontal part of the drag adds to the yaw target one to one, here 10, and the targets
    // change within the call, without a frame.
    EXPECT_EQ(Rig->YawTarget(), yaw + 10.0f);
    EXPECT_LT(Rig->DistanceTarget(), distance);
}

TEST_F(BattleWorldTest, ShellPoolGrowsOnDemand) {
    EXPECT_TRUE(World->Shells().empty());
    // Asking for index 2 fills the pool up to it, so 0 and 1 come into being too and the size
    // becomes 3.
    ProjectileView& third = World->Shell(2);
    EXPECT_EQ(World->Shells().size(), 3u);
    // The same index must give the same view again, not a new one.
    EXPECT_EQ(&World->Shell(2), &third);
    // Growing the pool launches nothing: a shell counts as active from Launch until it is hidden.
    EXPECT_EQ(World->ActiveShell(), nullptr);
    World->Shell(1).Launch({0.0f, 2.0f, 0.0f}, "standard", 1.0f, false);
    EXPECT_EQ(World->ActiveShell(), &World->Shell(1));
    World->HideShells();
    EXPECT_EQ(World->ActiveShell(), nullptr);
    EXPECT_THROW((void)World->Shell(-1), std::out_of_range);
}

TEST_F(BattleWorldTest, PresentEffectRaisesOncePerCall) {
    EffectEvent e = Event("TurnPassed", 0);
    World->PresentEffect(e);
    ASSERT_EQ(Presented.size(), 1u);
    EXPECT_EQ(Presented[0].Kind, "TurnPassed");
}

TEST_F(BattleWorldTest, PlayRaisesReplayStartingFirstAndResetsTheScale) {
    std::vector<std::string> order;
    Subscription starting = World->ReplayStarting.Subscribe([&](const ResolveResult&, const GameCommand& c) {
        order.push_back("starting " + std::to_string(c.Seat));
        EXPECT_EQ(World->ReplayScale, 1.0f);
    });
    // A scale left over from an earlier replay; the handler above must already see it back at 1.
    World->ReplayScale = 0.25f;
    PassCommand pass(0);
    World->Play(*Result({}), pass, [&] { order.push_back("finished"); });
    // One entry right after Play shows that the start is announced inside the call, while the
    // finish waits for later frames even though the result has no events.
    ASSERT_EQ(order.size(), 1u);
    EXPECT_TRUE(World->IsPlaying());
    PlayOut();
    EXPECT_EQ(order, (std::vector<std::string>{"starting 0", "finished"}));
}

// The sea ghost shows the forecast's coming sea level, so it tells which forecast the world drew last.
bool GhostShown(const BattleWorld& world) {
    SceneObject* ghost = world.Env()->Sea()->GhostObject();
    return ghost != nullptr && ghost->ActiveSelf();
}

// Value is the absolute sea level to come, not the rise, so callers add the present level
// themselves.
std::shared_ptr<ForecastItem> SeaRise(int level) {
    auto item = std::make_shared<ForecastItem>();
    item->Kind = "seaLevel";
    item->Value = level;
    return item;
}

TEST_F(BattleWorldTest, DerivesTheForecastFromTheStateUntilTheBattleEnds) {
    std::shared_ptr<BattleState> state = Battle->State()->Clone();
    ASSERT_NE(state->Env, nullptr);
    state->Env->Pending.push_back(SeaRise(state->Env->SeaLevel + 3));
    World->RefreshForecast(*state);
    EXPECT_TRUE(GhostShown(*World));
    // The pending rise stays in the state; the phase alone must take the ghost away.
    state->Phase = "Ended";
    World->RefreshForecast(*state);
    EXPECT_FALSE(GhostShown(*World));
}

TEST_F(BattleWorldTest, PlayWithoutResultOrCommandStillEnds) {
    int finished = 0;
    World->Play(nullptr, std::make_shared<PassCommand>(0), [&] { ++finished; });
    // Without a result there is nothing to play, so the callback runs inside Play itself. A caller
    // waiting for it must not hang.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(World->IsPlaying());
    int starting = 0;
    Subscription raised =
        World->ReplayStarting.Subscribe([&](const ResolveResult&, const GameCommand&) { ++starting; });
    // With a result but no command the events still play, the one at tick 0 already within the
    // call. ReplayStarting stays silent, as its handlers take a command by reference.
    World->Play(Result({Event("TurnPassed", 0)}), nullptr, [&] { ++finished; });
    EXPECT_EQ(Presented.size(), 1u);
    PlayOut();
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(starting, 0);
}

TEST_F(BattleWorldTest, AForecastHandedInDuringPlaybackWaitsForItsEnd) {
    std::shared_ptr<BattleState> rising = Battle->State()->Clone();
    ASSERT_NE(rising->Env, nullptr);
    rising->Env->Pending.push_back(SeaRise(rising->Env->SeaLevel + 3));
    EnvForecastView view;
    view.Items.push_back(SeaRise(rising->Env->SeaLevel + 2));
    PassCommand pass(0);
    World->Play(*Result({}), pass, nullptr);
    // Play comes first so that the forecast arrives while the world is busy; it must be kept, not
    // dropped, and drawn once playback ends.
    World->ShowForecast(&view);
    EXPECT_FALSE(GhostShown(*World));
    PlayOut();
    EXPECT_TRUE(GhostShown(*World));
    // From now on the UI's forecast wins, even none over a state that announces a rise.
    World->ShowForecast(nullptr);
    World->RefreshForecast(*rising);
    EXPECT_FALSE(GhostShown(*World));
}

TEST_F(BattleWorldTest, DestroyingTheWorldDuringPlaybackEndsItCleanly) {
    int finished = 0;
    FireCommand fire(0, "standard", 900, 450, 60);
    World->Play(Result({Event("Fired", 0), Event("TurnPassed", 30)}), std::make_shared<FireCommand>(fire),
                [&] { ++finished; });
    Seconds(0.3f);
    // Without this check the test could pass on a playback that had already ended, and the
    // destruction below would prove nothing.
    ASSERT_TRUE(World->IsPlaying());
    World->Object().Destroy();
    Frames(3);
    // Destroying the world drops the callback instead of calling it, so nobody may count on it for
    // cleanup. The rig outlives the world and must be released from the projectile view.
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(Rig->InProjectileView());
    EXPECT_EQ(Routines::Count(), 0);
}

}  // namespace
}  // namespace tarvik
