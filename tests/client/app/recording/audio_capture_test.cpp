/*
 * Checks that captured game sound becomes a WAV as long as its picture, and that the WAV is then
 * joined to the video without losing either on failure. The capture tests fix the clock's step,
 * run a host frame and then call the capture's Frame, which takes in what the mixer made. Pausing
 * or closing pads the stretch, so lengths are final after that. The join is tried with small shell
 * scripts as the encoder, so those tests look at files and arguments, not at real media. Audio is
 * shared static state and is reset around each capture test.
 */
#include "client/app/recording/audio_capture.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "host/audio/audio.h"
#include "host/audio/audio_clip.h"
#include "host/audio/mixer.h"
#include "recording_fixture.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// Reads four bytes with the lowest first, as WAV stores its numbers: 80 BB 00 00 in hex gives
// 48000. The top byte is made unsigned before the shift, since a byte of 128 or more moved up 24
// bits does not fit a signed int. The caller keeps at + 3 inside the vector.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Channels are interleaved, so stereo frame n lies at 2n and 2n + 1. The input must hold at least
// the header, or the unsigned subtraction wraps round. Copying with memcpy avoids reading floats
// through a byte pointer.
std::vector<float> SamplesOf(const std::vector<std::uint8_t>& wav) {
    std::vector<float> samples((wav.size() - AudioCapture::HeaderBytes) / 4);
    std::memcpy(samples.data(), wav.data() + AudioCapture::HeaderBytes, samples.size() * 4);
    return samples;
}

TEST(AudioCaptureHeader, DescribesFloatSamplesAndClampsTheSize) {
    std::array<std::uint8_t, 44> h = AudioCapture::Header(4800, 48000, 2);
    std::vector<std::uint8_t> bytes(h.begin(), h.end());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4800 of data plus the other 36 of the 44
    // header bytes.
    EXPECT_EQ(U32At(bytes, 4), 4836u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U32At(bytes, 16), 16u);
    EXPECT_EQ(bytes[20] | (bytes[21] << 8), 3);  // IEEE float
    EXPECT_EQ(bytes[22] | (bytes[23] << 8), 2);
    EXPECT_EQ(U32At(bytes, 24), 48000u);
    // Bytes a second are 48000 * 2 channels * 4 bytes; one frame of both channels takes 8.
    EXPECT_EQ(U32At(bytes, 28), 384000u);
    EXPECT_EQ(bytes[32] | (bytes[33] << 8), 8);
    EXPECT_EQ(bytes[34] | (bytes[35] << 8), 32);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(U32At(bytes, 40), 4800u);

    // Five billion bytes do not fit the 32-bit fields. The data size stops 36 short of the largest
    // value, so that the RIFF size, which adds 36, lands on it exactly instead of wrapping.
    h = AudioCapture::Header(5'000'000'000ull, 48000, 2);
    bytes.assign(h.begin(), h.end());
    EXPECT_EQ(U32At(bytes, 40), 4294967259u);
    EXPECT_EQ(U32At(bytes, 4), 4294967295u);
}

TEST(AudioCaptureHeader, ChannelsBySpeakerMode) {
    EXPECT_EQ(AudioCapture::ChannelsOf(SpeakerMode::Mono), 1);
    EXPECT_EQ(AudioCapture::ChannelsOf(SpeakerMode::Stereo), 2);
    EXPECT_EQ(AudioCapture::ChannelsOf(SpeakerMode::Quad), 4);
    EXPECT_EQ(AudioCapture::ChannelsOf(SpeakerMode::Surround), 5);
    EXPECT_EQ(AudioCapture::ChannelsOf(SpeakerMode::Mode5Point1), 6);
    EXPECT_EQ(AudioCapture::ChannelsOf(SpeakerMode::Mode7Point1), 8);
    // Prologic folds its surround sound into a stereo pair, hence two channels.
    EXPECT_EQ(AudioCapture::ChannelsOf(SpeakerMode::Prologic), 2);
}

class AudioCaptureTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Audio::Reset();
    }
    void TearDown() override {
        Audio::Reset();
        HostTest::TearDown();
    }

    // A steady tone on voice 0, so captured stretches are told apart from padding.
    void PlayTone() {
        std::vector<float> tone(48000);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            // The offset moves the wave to between -0.25 and 0.75, so that it does not start on
            // zero. The test below takes a zero sample as a sign of padding.
            tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f) + 0.25f;
        }
        _tone = AudioClip::Create("tone", std::move(tone), 48000);
        Mixer::VoiceSettings settings;
        // The clip is one second long; looping keeps the voice sounding for a stretch of any
        // length.
        settings.Loop = true;
        Audio::Engine().Start(0, *_tone, settings, 0.0, Mixer::StartTime::Now(), 1);
    }

    test::TempFolder Folder;

private:
    // Start is given a plain reference, so the fixture holds the clip while the voice loops.
    std::shared_ptr<const AudioClip> _tone;
};

TEST_F(AudioCaptureTest, AStretchIsPaddedWithSilenceToItsVideoLength) {
    PlayTone();
    // Each frame brings 700 sample frames where a 60 fps video frame expects 800.
    Time::SetCaptureStep(700.0f / 48000.0f);
    const std::string path = Folder / "a.wav";
    std::string why;
    std::unique_ptr<AudioCapture> capture = AudioCapture::TryStart(path, 60, why);
    ASSERT_NE(capture, nullptr) << why;
    Frames(1);
    capture->Frame();
    // Closing ends the stretch: one video frame at 60 a second needs 48000 / 60 = 800 sample
    // frames, and the missing 100 are added as zeros.
    capture->Close();
    EXPECT_FALSE(capture->Error);
    EXPECT_EQ(capture->SampleFrames(), 800);
    EXPECT_DOUBLE_EQ(capture->Seconds(), 800.0 / 48000.0);

    const std::vector<std::uint8_t> wav = test::ReadBytes(path);
    ASSERT_EQ(wav.size(), 44u + 800u * 8u);
    EXPECT_EQ(U32At(wav, 40), 800u * 8u);
    // The header carries the final sizes, padding included, although they are not known when the
    // capture starts.
    EXPECT_EQ(U32At(wav, 4), 800u * 8u + 36u);
    const std::vector<float> samples = SamplesOf(wav);
    for (std::size_t frame = 0; frame < 700; ++frame) {
        ASSERT_NE(samples[frame * 2], 0.0f) << "captured frame " << frame;
    }
    for (std::size_t frame = 700; frame < 800; ++frame) {
        ASSERT_EQ(samples[frame * 2], 0.0f) << "padded frame " << frame;
        ASSERT_EQ(samples[frame * 2 + 1], 0.0f);
    }
}

TEST_F(AudioCaptureTest, PaddingRoundsHalvesToEvenAndNeverCuts) {
    struct Case {
        int Rate, Fps;
        std::int64_t Want;
    };
    // One video frame of an empty stretch: 25 / 2 = 12.5 gives 12; 27 / 2 = 13.5 gives 14.
    for (const Case& c : {Case{25, 2, 12}, Case{27, 2, 14}, Case{48000, 60, 800}}) {
        const std::string path = Folder / "r.wav";
        AudioCapture capture(path, c.Rate, 2, c.Fps);
        // A capture built directly, without TryStart, takes no sound until it is resumed.
        ASSERT_TRUE(capture.Resume());
        Time::SetCaptureStep(0.0001f);  // far fewer samples than the video frame needs
        Frames(1);
        capture.Frame();
        // Read before the pause adds its padding. What the host really delivered sets a floor,
        // because a stretch may grow to the wanted length but is not shortened to it.
        const std::int64_t got = capture.SampleFrames();
        capture.Pause();
        EXPECT_EQ(capture.SampleFrames(), std::max(got, c.Want)) << c.Rate << "/" << c.Fps;
        capture.Close();
    }
    // More samples than expected are kept as they are.
    const std::string path = Folder / "long.wav";
    AudioCapture capture(path, 48000, 2, 60);
    ASSERT_TRUE(capture.Resume());
    // 900 sample frames arrive where 800 are expected, and the surplus stays.
    Time::SetCaptureStep(900.0f / 48000.0f);
    Frames(1);
    capture.Frame();
    capture.Close();
    EXPECT_EQ(capture.SampleFrames(), 900);
}

TEST_F(AudioCaptureTest, ACutPausesTheHostCaptureAndLaterStretchesAddUp) {
    PlayTone();
    Time::SetCaptureStep(1.0f / 60.0f);
    std::string why;
    std::unique_ptr<AudioCapture> capture = AudioCapture::TryStart(Folder / "c.wav", 60, why);
    ASSERT_NE(capture, nullptr);
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        capture->Frame();
    }
    capture->Pause();
    EXPECT_FALSE(Audio::Capturing());
    Frames(5);  // not recorded
    // Calling Frame during a pause must be harmless: the total below has the three frames before
    // the cut and the two after it, and none of the five between.
    capture->Frame();
    EXPECT_TRUE(capture->Resume());
    EXPECT_TRUE(Audio::Capturing());
    for (int i = 0; i < 2; ++i) {
        Frames(1);
        capture->Frame();
    }
    capture->Close();
    EXPECT_FALSE(Audio::Capturing());
    EXPECT_EQ(capture->SampleFrames(), 5 * 800);
}

TEST_F(AudioCaptureTest, AFileThatCannotBeMadeGivesNoCapture) {
    std::string why;
    EXPECT_EQ(AudioCapture::TryStart(Folder / "missing/dir/x.wav", 60, why), nullptr);
    // The message names the file without its folder.
    EXPECT_EQ(why, "cannot write x.wav: No such file or directory");
    EXPECT_FALSE(Audio::Capturing());
}

// /dev/full can be opened like a file, but writing to it fails as if the disk had no space left.
TEST_F(AudioCaptureTest, AFullDiskIsAWriteError) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    PlayTone();
    Time::SetCaptureStep(1.0f / 60.0f);
    AudioCapture capture("/dev/full", 48000, 2, 60);
    ASSERT_TRUE(capture.Resume());
    // Output may be buffered, so the error can come some frames after the first write. The bound
    // ends the loop if none shows up.
    for (int i = 0; i < 200 && !capture.Error; ++i) {
        Frames(1);
        capture.Frame();
    }
    capture.Close();
    ASSERT_TRUE(capture.Error);
    // Which of the two is reported depends on whether the data was flushed during a write or at
    // the close.
    EXPECT_TRUE(capture.Error->starts_with("wav write: ") || capture.Error->starts_with("wav close: "))
        << *capture.Error;
}

// --- Muxing, with stand-ins for the encoder ---

class MuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Video = Folder / "clip.mp4";
        Wav = Folder / "clip.wav";
        std::ofstream(Video) << "silent video";
        std::ofstream(Wav) << "sound";
    }
    [[nodiscard]] std::string Contents(const std::string& path) const {
        // A file that is missing reads as an empty text.
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    test::TempFolder Folder;
    std::string Video;
    std::string Wav;
};

TEST_F(MuxTest, ASuccessfulMuxReplacesTheVideoAndDropsTheWav) {
    // Writes its arguments one a line, and the output named by the last one.
    const std::string encoder =
        test::FakeEncoder(Folder, "enc",
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                          "for a in \"$@\"; do last=\"$a\"; done\nprintf 'with sound' > \"$last\"");
    EXPECT_EQ(AudioCapture::Mux(encoder, Video, Wav, 10000, 1.0), std::nullopt);
    EXPECT_EQ(Contents(Video), "with sound");
    EXPECT_FALSE(std::filesystem::exists(Wav));
    EXPECT_FALSE(std::filesystem::exists(Video + ".av.mp4"));
    // Every path is one whole argument, absolute, so none can be read as a switch.
    std::vector<std::string> args;
    std::ifstream lines(Folder / "args");
    for (std::string line; std::getline(lines, line);) {
        args.push_back(line);
    }
    // The script saw the same arguments, in the same order, that MuxArguments builds, so the
    // checks on that list hold for what is really run.
    EXPECT_EQ(args, AudioCapture::MuxArguments(Video, Wav, Video + ".av.mp4", 1.0));
    ASSERT_EQ(args.size(), 29u);
    EXPECT_EQ(args[5], Video);
    EXPECT_EQ(args[7], Wav);
    EXPECT_EQ(args.back(), Video + ".av.mp4");
}

TEST_F(MuxTest, RelativePathsStartingWithADashStayPaths) {
    // Made absolute, "-y.mp4" begins with a slash and cannot pass for the encoder's switch -y.
    const std::vector<std::string> args = AudioCapture::MuxArguments("-y.mp4", "-i.wav", "-o.mp4", 1.0);
    EXPECT_EQ(args[5], (std::filesystem::current_path() / "-y.mp4").string());
    EXPECT_EQ(args[7], (std::filesystem::current_path() / "-i.wav").string());
    EXPECT_EQ(args.back(), (std::filesystem::current_path() / "-o.mp4").string());
}

TEST_F(MuxTest, AFailedMuxLeavesTheVideoAndTheWav) {
    struct Case {
        std::string Body;
        int TimeoutMs;
        std::string Want;
    };
    // A bad exit code, a good exit without a file, a good exit with an empty file, and a run
    // longer than its time limit. The sleep uses exec to take the shell's place, so stopping the
    // process stops the sleep too.
    const std::vector<Case> cases = {
        {"exit 3", 10000, "audio mux: ffmpeg exit 3"},
        {"exit 0", 10000, "audio mux: no output"},
        {"for a in \"$@\"; do last=\"$a\"; done\n: > \"$last\"", 10000, "audio mux: no output"},
        {"exec sleep 30", 300, "audio mux timed out"},
    };
    for (const Case& c : cases) {
        const std::string encoder = test::FakeEncoder(Folder, "enc", c.Body);
        EXPECT_EQ(AudioCapture::Mux(encoder, Video, Wav, c.TimeoutMs, 1.0), c.Want);
        EXPECT_EQ(Contents(Video), "silent video") << c.Want;
        EXPECT_EQ(Contents(Wav), "sound") << c.Want;
        // A half-made output must not stay beside the video.
        EXPECT_FALSE(std::filesystem::exists(Video + ".av.mp4")) << c.Want;
    }
    std::optional<std::string> missing = AudioCapture::Mux(Folder / "no-such-encoder", Video, Wav, 1000, 1.0);
    ASSERT_TRUE(missing);
    // The words after the prefix come from the system, so they are not compared.
    EXPECT_TRUE(missing->starts_with("audio mux: ")) << *missing;
    EXPECT_EQ(Contents(Video), "silent video");
}

TEST_F(MuxTest, AMoveThatFailsNeverLosesBothCopies) {
    // The video's place is taken by a folder with something in it, so the new file cannot be moved there.
    const std::string blocked = Folder / "blocked.mp4";
    // A plain file cannot be renamed over a folder, so the encoder succeeds and the last step, the
    // move, is what fails.
    std::filesystem::create_directory(blocked);
    std::ofstream(std::filesystem::path(blocked) / "keep") << "x";
    const std::string encoder =
        test::FakeEncoder(Folder, "enc", "for a in \"$@\"; do last=\"$a\"; done\nprintf 'with sound' > \"$last\"");
    std::optional<std::string> result = AudioCapture::Mux(encoder, blocked, Wav, 10000, 1.0);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->starts_with("audio mux: ")) << *result;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(blocked) / "keep"));
    EXPECT_EQ(Contents(Wav), "sound");
}

}  // namespace
}  // namespace tarvik
