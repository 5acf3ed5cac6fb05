/*
 * Fires a shell and follows its whistle frame by frame: it must sound in flight, sit at the
 * shell's position, bend with the vertical speed, and stop soon after the landing.
 */
#include "audio_world_fixture.h"
#include "client/audio/flight_whistle.h"
#include "client/world/fx/projectile_view.h"

namespace tarvik::test {
namespace {

using FlightWhistleWorldTest = AudioWorldTest;

TEST_F(FlightWhistleWorldTest, AFlyingShellWhistlesAndTheWhistleFadesWhenItLands) {
    LoopVoice voice(nullptr, "ShellWhistle", SfxId::Whistle, BuiltBank(), 0.6f);
    FlightWhistle whistle(voice);
    Controller->Fire();
    bool heard = false;
    // Starts true and stays so until one frame is out of range; the other flag shows that the
    // whistle played at all.
    bool bent = true;
    for (int i = 0; i < 60 * 20 && World->IsPlaying(); ++i) {
        Tick();
        whistle.Update(World, Step, 1.0f, 1.0f);
        if (World->ActiveShell() != nullptr && World->ReplayTick() >= 0.0f) {
            heard = heard || voice.Playing();
            const float hz = FlightWhistle::FrequencyFor(whistle.VerticalSpeed());
            // A pitch of 1 stands for 900 Hz, so 1350 Hz is a pitch of 1.5. The frequency has to
            // stay within 500 to 1400 Hz.
            bent = bent && voice.Pitch >= 500.0f / FlightWhistle::BaseHz - 1e-6f &&
                   voice.Pitch <= 1400.0f / FlightWhistle::BaseHz + 1e-6f &&
                   std::abs(voice.Pitch * 900.0f - hz) < 0.01f;
            EXPECT_EQ(voice.Object()->Transform().Position(), World->ActiveShell()->Transform().Position());
        }
    }
    EXPECT_TRUE(heard);
    EXPECT_TRUE(bent);
    // No shell flies any more, and twelve further steps must be enough for the fade to finish.
    for (int i = 0; i < 12; ++i) {
        whistle.Update(World, Step, 1.0f, 1.0f);
    }
    EXPECT_FALSE(voice.Playing());
}

}  // namespace
}  // namespace tarvik::test
