/*
 * Runs the client's built-in audio checks as a unit test, and tests the helper that gathers their
 * failures as text.
 */
#include "audio_fixture.h"
#include "client/app/audio/audio_cases.h"

namespace tarvik::test {
namespace {

using AudioSelfCheckTest = AudioTest;

TEST_F(AudioSelfCheckTest, TheBuiltInChecksAllPass) {
    const std::vector<std::string> failures = AudioCases::Run();
    // Each failure is reported separately, so one run shows them all.
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
    // The playlist case cleans up after itself.
    Frames(1);
    EXPECT_EQ(Scene::Find("PlaylistCheck"), nullptr);
}

TEST_F(AudioSelfCheckTest, AFailedCheckIsCollectedNotThrown) {
    std::vector<std::string> list;
    // A passing check leaves the list alone; a failed one appends its text.
    AudioCases::Check(list, true, "fine");
    AudioCases::Check(list, false, "variants sfx_x");
    EXPECT_EQ(list, std::vector<std::string>{"variants sfx_x"});
}

}  // namespace
}  // namespace tarvik::test
