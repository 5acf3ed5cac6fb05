/*
 * Checks how the AmbienceDirector turns the state of a battle into loop targets and one-shot
 * sounds. A test changes the shown BattleState, the weather view or the camera rig, calls Update,
 * and reads the Target of a loop. Sounds of single events go through OnWorldEvent or
 * CheckQuakeForecast and are read as requests pending in the SfxDirector. The static mixes are
 * also called directly, so their numbers can be checked without the rest.
 */
#include <cmath>

#include "audio_world_fixture.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/hazard_state.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/rules/ruleset.h"
#include "core/terrain/fire_cell.h"

namespace tarvik::test {
namespace {

using AmbienceTest = AudioWorldTest;

TEST(AmbienceMixTest, WindLoudnessHasAFloorAndPansByTheCameraYaw) {
    float level = 0.0f;
    float pan = 0.0f;
    AmbienceDirector::WindMix(3, 4, 10, 0.0f, level, pan);
    // The wind (3, 4) has magnitude 5, half of the maximum 10, and 0.12 + 0.88 * 0.5 = 0.56.
    EXPECT_FLOAT_EQ(level, 0.56f);
    // Still air leaves the floor of 0.12 and has no direction, so the pan is 0 whatever the yaw.
    AmbienceDirector::WindMix(0, 0, 10, 30.0f, level, pan);
    EXPECT_FLOAT_EQ(level, 0.12f);
    EXPECT_FLOAT_EQ(pan, 0.0f);
    // Wind along +X: 90 degrees from a camera looking along +Z.
    AmbienceDirector::WindMix(5, 0, 10, 0.0f, level, pan);
    // The pan reaches 0.7 at most here, when the wind lies square to the view. Turning the camera
    // half round flips the sign, and looking along the wind centres it.
    EXPECT_NEAR(pan, 0.7f, 1e-5f);
    AmbienceDirector::WindMix(5, 0, 10, 180.0f, level, pan);
    EXPECT_NEAR(pan, -0.7f, 1e-5f);
    AmbienceDirector::WindMix(5, 0, 10, 90.0f, level, pan);
    EXPECT_NEAR(pan, 0.0f, 1e-5f);
    // With a maximum of 0 there is nothing to divide by, so even a strong wind gives just the
    // floor.
    AmbienceDirector::WindMix(30, 0, 0, 0.0f, level, pan);
    EXPECT_FLOAT_EQ(level, 0.12f);
}

class AmbienceWorldTest : public AmbienceTest {
protected:
    BattleState& Shown() { return *Controller->State(); }
    // Creates the environment on first use, so a test can set a sky or a fire without checking for
    // null.
    EnvState& Env() {
        if (Shown().Env == nullptr) {
            Shown().Env = std::make_shared<EnvState>();
        }
        return *Shown().Env;
    }
    // The tests read Target, which is set at once, and not a faded level, so a last argument of 0
    // is enough.
    void Update() { Amb->Update(World, &Shown(), 0.0f); }
};

TEST_F(AmbienceWorldTest, TheSkySetsRainAndHowl) {
    Shown().WindX = 3;
    Shown().WindZ = 4;
    Env().Sky = Sky::Storm;
    Update();
    EXPECT_FLOAT_EQ(Amb->RainHeavy().Target, 1.0f);
    EXPECT_FLOAT_EQ(Amb->Howl().Target, 0.5f);
    EXPECT_FLOAT_EQ(Amb->RainLight().Target, 0.0f);
    // The wind figures below hold only for this maximum. 0.448 is 0.8 times the 0.56 that WindMix
    // gives for the same wind.
    ASSERT_EQ(World->Rules().WindMax, 10);
    EXPECT_NEAR(Amb->Wind().Target, 0.448f, 1e-6f);  // magnitude 5: no gusts
    EXPECT_NEAR(Amb->Wind().Pitch, 1.074f, 1e-6f);
    Env().Sky = Sky::Rain;
    Update();
    EXPECT_FLOAT_EQ(Amb->RainLight().Target, 0.8f);
    // The storm's loops must fall back to 0 when the sky changes; a target left from the last
    // Update would keep playing.
    EXPECT_FLOAT_EQ(Amb->RainHeavy().Target, 0.0f);
    EXPECT_FLOAT_EQ(Amb->Howl().Target, 0.0f);
    Env().Sky = Sky::Windstorm;
    Update();
    EXPECT_FLOAT_EQ(Amb->Howl().Target, 0.9f);
}

TEST_F(AmbienceWorldTest, ARainCloudNearTheFocusPoursHeavyRain) {
    Env().Sky = Sky::Rain;
    Update();
    EXPECT_FLOAT_EQ(Amb->RainHeavy().Target, 0.0f);
    const EnvView* env = World->Env();
    const EnvV3View* weather = env != nullptr ? env->V3() : nullptr;
    LocalWeatherView* locals = weather != nullptr ? weather->Locals() : nullptr;
    ASSERT_NE(locals, nullptr);
    locals->Add(1, "fog", CellKey(0, 0, 1), 2, -1, false);
    Update();
    EXPECT_FLOAT_EQ(Amb->RainHeavy().Target, 0.0f);  // only clouds rain
    locals->Add(2, "cloud", CellKey(0, 0, 1), 0, -1, false);
    const std::shared_ptr<LocalWeatherView::Item>& cloud = locals->Items().back();
    const float r = WorldSpace::HexRadius(World->Layout());
    // 1.73 is about the square root of 3, which makes reach the distance between the centres of
    // neighbouring hexes. The cases fit 0.8 * (1.35 - distance / reach), with the bracket held
    // between 0 and 1: at one reach 0.8 * 0.35 = 0.28, and past 1.35 reaches nothing.
    const float reach = r * 1.73f;
    const struct {
        float Distance;
        float Rain;
    } cases[] = {{0.0f, 0.8f}, {reach, 0.28f}, {1.35f * reach + 0.5f, 0.0f}};
    for (const auto& c : cases) {
        // The cloud hangs 3 above the focus, yet the expected values use the sideways distance
        // alone, so height does not count.
        cloud->Pos = Rig->Focus() + glm::vec3(c.Distance, 3.0f, 0.0f);
        EXPECT_NEAR(AmbienceDirector::LocalRain(World), c.Rain, 1e-5f) << c.Distance;
    }
    cloud->Pos = Rig->Focus();
    Update();
    EXPECT_FLOAT_EQ(Amb->RainHeavy().Target, 0.8f);
    // The light rain of the sky plays on beside the cloud's heavy rain.
    EXPECT_FLOAT_EQ(Amb->RainLight().Target, 0.8f);
}

TEST_F(AmbienceWorldTest, FiresAndHazardsFeedTheFireLoop) {
    for (int q = 0; q < 3; ++q) {
        Env().Fire.Set(CellKey(q, 0, 1), FireCell{});
    }
    Update();
    EXPECT_NEAR(Amb->Fire().Target, 0.4f, 1e-6f);
    // Starts at column 3 so that these are new burning cells: five fires and two hazards feed the
    // second reading.
    for (int q = 3; q < 5; ++q) {
        Env().Fire.Set(CellKey(q, 0, 1), FireCell{});
    }
    Shown().Hazards.push_back(std::make_shared<HazardState>());
    Shown().Hazards.push_back(std::make_shared<HazardState>());
    Update();
    EXPECT_FLOAT_EQ(Amb->Fire().Target, 0.8f);
}

TEST_F(AmbienceWorldTest, WithoutABattleEveryLoopFadesOut) {
    Env().Sky = Sky::Storm;
    Update();
    // The loop has to be up first, or the zero after the null Update would prove nothing.
    ASSERT_GT(Amb->RainHeavy().Target, 0.0f);
    Amb->Update(nullptr, nullptr, 0.1f);
    EXPECT_FLOAT_EQ(Amb->RainHeavy().Target, 0.0f);
    EXPECT_FLOAT_EQ(Amb->Wind().Target, 0.0f);
}

TEST_F(AmbienceWorldTest, TheVoidDroneRisesPastTheIslandsEdge) {
    Amb->SetMapRadius(10.0f);
    Rig->SetFocus(glm::vec3(5.0f, 0.0f, 0.0f), true);
    Update();
    EXPECT_FLOAT_EQ(Amb->Void().Target, 0.0f);
    Rig->SetFocus(glm::vec3(12.0f, 0.0f, 0.0f), true);
    Update();
    // Worked out from the rig's own pitch. A pitch of 20 or less gives a tilt of 0.4 and 65 or
    // more gives 1; at 42.5, p is 0.5, the tilt 0.7 and the target 0.56.
    const float p = (Rig->Pitch() - 20.0f) / 45.0f;
    const float tilt = p < 0.0f ? 0.4f : 0.4f + 0.6f * std::min(p, 1.0f);
    EXPECT_NEAR(Amb->Void().Target, tilt * 0.8f, 1e-5f);
}

TEST_F(AmbienceWorldTest, ANewQuakeInTheForecastRumblesAndAFadingOneDoesNot) {
    const auto quake = [] {
        auto item = std::make_shared<ForecastItem>();
        item->Kind = "quake";
        return item;
    };
    Env().Pending.push_back(quake());
    Amb->CheckQuakeForecast(&Shown());
    EXPECT_EQ(Pending(SfxId::QuakeRumble)->Count, 1);
    Env().Pending.push_back(quake());
    Amb->CheckQuakeForecast(&Shown());
    // Nothing is flushed between the checks, so the rumbles merge into one pending request and
    // Count tells how often it was asked for.
    EXPECT_EQ(Pending(SfxId::QuakeRumble)->Count, 2);
    Env().Pending.pop_back();
    Amb->CheckQuakeForecast(&Shown());
    EXPECT_EQ(Pending(SfxId::QuakeRumble)->Count, 2);
    // The remembered number falls with the forecast although no sound is made for it.
    EXPECT_EQ(Amb->QuakeForecasts(), 1);
}

TEST_F(AmbienceWorldTest, WorldEventsSoundLikeTheirWeather) {
    struct Case {
        const char* Kind;
        const char* Detail;
        SfxId Sound;
        bool Plays;
    };
    // The sky arrives in lower case, as the weather names it.
    const Case cases[] = {{"WeatherChanged", "storm", SfxId::Thunder, true},
                          {"WeatherChanged", "drystorm", SfxId::Thunder, true},
                          {"WeatherChanged", "rain", SfxId::Thunder, false},
                          {"CellTransformed", "soil>ice", SfxId::IceCrackle, true},
                          {"CellTransformed", "ice>soil", SfxId::IceCrackle, false},
                          {"SeaLevelChanged", "", SfxId::FloodGurgle, true},
                          {"QuakeStruck", "aftershock", SfxId::QuakeRumble, true}};
    for (const Case& c : cases) {
        // Clears what the previous row left pending; otherwise the thunder of drystorm would make
        // the rain row fail.
        Sfx->StopAll();
        Amb->OnWorldEvent(Event(c.Kind, -1, std::nullopt, 0, std::string(c.Detail)), glm::vec3(0.0f));
        EXPECT_EQ(Pending(c.Sound).has_value(), c.Plays) << c.Kind << " " << c.Detail;
    }
    Sfx->StopAll();
    Amb->OnWorldEvent(Event("WeatherChanged", -1, std::nullopt, 0, std::string("storm")), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Pending(SfxId::Thunder)->Delay, 0.3f);
    EXPECT_FLOAT_EQ(Pending(SfxId::Thunder)->Pitch, 0.85f);
    Sfx->StopAll();
    Amb->OnWorldEvent(Event("QuakeStruck", -1, std::nullopt, 0, std::string("aftershock")), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Pending(SfxId::QuakeRumble)->Pitch, 1.15f);
}

TEST_F(AmbienceWorldTest, ThunderFollowsTheStrikeByItsDistance) {
    const glm::vec3 eye = Camera::Main()->Transform().Position();
    EXPECT_FLOAT_EQ(Amb->ThunderDelay(eye), 0.2f);
    EXPECT_FLOAT_EQ(Amb->ThunderDelay(eye + glm::vec3(340.0f, 0.0f, 0.0f)), 1.5f);
    // The delays fit 0.2 + 3 * distance / 340, capped at 1.5: a distance of 34 gives 0.5, and 340
    // would give 3.2 but stops at the cap. The offset here is upward, so height counts.
    EXPECT_NEAR(Amb->ThunderDelay(eye + glm::vec3(0.0f, 34.0f, 0.0f)), 0.5f, 1e-5f);
    Sfx->StopAll();
    // One strike asks for two sounds: the crack, placed in the world, and thunder that follows by
    // ThunderDelay, here the minimum because the strike is at the eye.
    Amb->OnWorldEvent(Event("LightningStruck", -1, CellKey(0, 0, 1)), eye);
    EXPECT_TRUE(Pending(SfxId::LightningCrack)->Spatial);
    EXPECT_FLOAT_EQ(Pending(SfxId::Thunder)->Delay, 0.2f);
}

}  // namespace
}  // namespace tarvik::test
