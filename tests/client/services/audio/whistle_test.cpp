/*
 * Follows the whistle of a flying shell in a live world. The first test lets a fired shell run its
 * course, moving the world one step and then the whistle, and checks sound, pitch and position on
 * the way. The second takes a shell in flight and places it by hand, so that climb speed and
 * distance to the camera are known exactly.
 */
#include "audio_world_fixture.h"
#include "client/services/audio/flight_whistle.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/projectile_view.h"
#include "host/render/cameras/camera.h"

namespace tarvik::test {
namespace {

using FlightWhistleWorldTest = AudioWorldTest;

TEST_F(FlightWhistleWorldTest, AFlyingShellWhistlesAndTheWhistleFadesWhenItLands) {
    LoopVoice voice(nullptr, "ShellWhistle", SfxId::Whistle, BuiltBank(), 0.6f);
    FlightWhistle whistle(voice);
    Controller->Fire();
    bool heard = false;
    bool bent = true;
    // The step limit keeps a shell that never lands from hanging the test.
    for (int i = 0; i < 60 * 20 && World->IsPlaying(); ++i) {
        Tick();
        whistle.Update(World, Step, 1.0f, 1.0f);
        if (World->ActiveShell() != nullptr && World->ReplayTick() >= 0.0f) {
            // One audible step is enough for heard, while a single wrong pitch makes bent false
            // for good.
            heard = heard || voice.Playing();
            // Pitch is the frequency divided by the base, so pitch times 900 must give it back,
            // within 500 to 1400 Hz.
            const float hz = FlightWhistle::FrequencyFor(whistle.VerticalSpeed());
            bent = bent && voice.Pitch >= 500.0f / FlightWhistle::BaseHz - 1e-6f &&
                   voice.Pitch <= 1400.0f / FlightWhistle::BaseHz + 1e-6f &&
                   std::abs(voice.Pitch * 900.0f - hz) < 0.01f;
            EXPECT_EQ(voice.Object()->Transform().Position(), World->ActiveShell()->Transform().Position());
        }
    }
    EXPECT_TRUE(heard);
    EXPECT_TRUE(bent);
    // The whistle fades instead of stopping dead, so it needs a few more updates before the voice
    // is silent.
    for (int i = 0; i < 12; ++i) {
        whistle.Update(World, Step, 1.0f, 1.0f);
    }
    EXPECT_FALSE(voice.Playing());
}

TEST_F(FlightWhistleWorldTest, SlowMotionKeepsTheClimbsBendAndANearShellIsLoud) {
    LoopVoice voice(nullptr, "ShellWhistle", SfxId::Whistle, BuiltBank(), 0.6f);
    FlightWhistle whistle(voice);
    Controller->Fire();
    // Waits until the shell exists and its replay has begun; before that there is nothing to
    // whistle.
    for (int i = 0; i < 60 * 5 && (World->ActiveShell() == nullptr || World->ReplayTick() < 0.0f); ++i) {
        Tick();
    }
    ProjectileView* shell = World->ActiveShell();
    ASSERT_NE(shell, nullptr);
    const glm::vec3 eye = Rig->Camera()->Transform().Position();
    // At half speed the shell climbs 2.5 m a second on screen: 5 m a second in full-speed terms.
    glm::vec3 p = eye + glm::vec3(0.0f, 0.0f, 20.0f);
    // Repeated steps give the measured speed time to settle. Only the whistle is updated here, as
    // a world tick could move the shell off its set path.
    for (int i = 0; i < 120; ++i) {
        p.y += 2.5f * Step;
        shell->Transform().SetPosition(p);
        whistle.Update(World, Step, 0.5f, 1.0f);
    }
    EXPECT_NEAR(whistle.VerticalSpeed(), 5.0f, 1e-3f);
    // A climb of 5 m a second gives 1175 Hz. Half speed halves that once, at the end; a bend taken
    // from the on-screen 2.5 would come out lower.
    EXPECT_NEAR(voice.Pitch, 0.5f * 1175.0f / FlightWhistle::BaseHz, 1e-4f);
    EXPECT_EQ(voice.Object()->Transform().Position(), p);

    const struct {
        float Distance;
        float Target;
    } cases[] = {{10.0f, 1.0f}, {36.0f, 0.5f}, {60.0f, 0.0f}};
    for (const auto& c : cases) {
        shell->Transform().SetPosition(eye + glm::vec3(c.Distance, 0.0f, 0.0f));
        whistle.Update(World, Step, 1.0f, 1.0f);
        // Distance is measured from the camera. Target is checked because the audible level only
        // moves towards it over several updates.
        EXPECT_NEAR(voice.Target, c.Target, 1e-5f) << c.Distance;
    }
}

}  // namespace
}  // namespace tarvik::test
