/*
 * Checks how channel volumes and mute are rounded, stored and loaded, and how they reach the
 * output. AudioPrefs keeps its values in memory beside the stored Preferences, so the tests
 * compare both sides.
 */
#include "audio_fixture.h"
#include "client/services/audio/sfx_bus.h"

namespace tarvik::test {
namespace {

using AudioPrefs::Channel;

class AudioPrefsTest : public AudioTest {};

TEST_F(AudioPrefsTest, VolumesAreStoredInStepsOfFiveHundredthsWithHalvesToEven) {
    struct Case {
        Channel C;
        float In;
        float Stored;
    };
    // Halves go to the even step: 0.125 / 0.05 = 2.5 becomes 2, stored as 0.1, while 0.375 gives
    // 7.5 and becomes 8, stored as 0.4.
    const Case cases[] = {{Channel::Sfx, 0.333f, 0.35f},
                          {Channel::Sfx, 0.125f, 0.1f},
                          {Channel::Sfx, 0.375f, 0.4f},
                          {Channel::Master, -1.0f, 0.0f},
                          {Channel::Music, 7.0f, 1.0f}};
    for (const Case& c : cases) {
        AudioPrefs::Set(c.C, c.In);
        EXPECT_FLOAT_EQ(AudioPrefs::Get(c.C), c.Stored) << c.In;
        const std::string key = std::string(AudioPrefs::Prefix) + std::string(AudioPrefs::Keys[static_cast<int>(c.C)]);
        // The fallback of -5 lies outside the range, so a missing key cannot pass for a stored
        // volume.
        EXPECT_FLOAT_EQ(Preferences::GetFloat(key, -5.0f), c.Stored) << c.In;
    }
    // The last Sfx case stored 0.4.
    EXPECT_EQ(AudioPrefs::Percent(Channel::Sfx), 40);
}

TEST_F(AudioPrefsTest, AValueThatRoundsToTheStoredOneWritesNothing) {
    AudioPrefs::Set(Channel::Ui, 0.5f);
    // Deleting the stored keys leaves the value in memory, so a key found afterwards could only
    // come from a new write. 0.51 rounds back to 0.5, and nothing is written.
    Preferences::DeleteAll();
    AudioPrefs::Set(Channel::Ui, 0.51f);
    EXPECT_FALSE(Preferences::Has("Tarvik.Audio.Ui"));
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Ui), 0.5f);
}

TEST_F(AudioPrefsTest, LoadTakesDefaultsForMissingKeysAndClampsStoredOnes) {
    // Written past AudioPrefs::Set, which would have clamped them before storing.
    Preferences::SetFloat("Tarvik.Audio.Master", 3.0f);
    Preferences::SetFloat("Tarvik.Audio.Music", -2.0f);
    Preferences::SetInt("Tarvik.Audio.Muted", 7);
    AudioPrefs::Load();
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Master), 1.0f);
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Music), 0.0f);
    // No key was stored for these two channels, so their defaults show.
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Sfx), 0.9f);
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Ambience), 0.7f);
    EXPECT_TRUE(AudioPrefs::Muted());
}

TEST_F(AudioPrefsTest, MuteSilencesTheListenerAndKeepsEveryChannel) {
    AudioPrefs::Set(Channel::Master, 0.6f);
    AudioPrefs::SetMuted(true);
    EXPECT_EQ(Preferences::GetInt("Tarvik.Audio.Muted", 0), 1);
    EXPECT_FLOAT_EQ(AudioPrefs::ListenerVolume(), 0.0f);
    // Mute acts on the listener's volume and leaves the master as set, which is why unmuting
    // brings back 0.6.
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Master), 0.6f);
    AudioPrefs::SetMuted(false);
    EXPECT_FLOAT_EQ(AudioPrefs::ListenerVolume(), 0.6f);
}

TEST_F(AudioPrefsTest, ABusTakesItsOwnChannelNeverTheMaster) {
    AudioPrefs::Set(Channel::Master, 0.2f);
    AudioPrefs::Set(Channel::Ui, 0.35f);
    // The result is 0.35 and not 0.2 * 0.35 = 0.07: the master already acts on the listener, and
    // multiplying it in here would apply it twice.
    EXPECT_FLOAT_EQ(AudioPrefs::Bus(SfxBus::Ui), 0.35f);
    EXPECT_FLOAT_EQ(AudioPrefs::Bus(SfxBus::Sfx), 0.9f);
    EXPECT_FLOAT_EQ(AudioPrefs::Bus(SfxBus::Music), 0.55f);
    EXPECT_FLOAT_EQ(AudioPrefs::Bus(SfxBus::Ambience), 0.7f);
}

}  // namespace
}  // namespace tarvik::test
