// A minute of a match between two computer players, its mixed sound pulled frame by frame from the host mixer into
// build/test-pictures/audio/match-minute.wav, with its levels beside it (a text table and a picture of the loudness
// of every tenth of a second): the sound must be neither silent, clipped nor broken (NaN or infinite).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/boot.h"
#include "client/app/game_app.h"
#include "client/app/recording/audio_capture.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/maps/map_library.h"
#include "client/match/match_config.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_director.h"
#include "core/maps/validation/map_load_result.h"
#include "host/app/app.h"
#include "host/audio/audio.h"
#include "host/render/gpu/graphics.h"
#include "host/render/images/png.h"
#include "host/render/shading/color.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"

namespace tarvik::test {
namespace {

// At 60 frames a second and 48000 sample frames a second, each game frame accounts for 800 sample
// frames, and the whole run is 3600 game frames.
constexpr int Fps = 60;
constexpr int Seconds = 60;
constexpr int Rate = 48000;
// Relative to the working directory and not a temporary folder, so the results stay there to be
// heard and looked at.
const std::filesystem::path Folder = "build/test-pictures/audio";

class MatchSoundTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        // A fatal failure here skips the test body, but TearDown still runs and has to cope with
        // the steps below not having happened.
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << "no OpenGL ES context: " << failure;
        Audio::Reset();
        SfxDirector::ResetPlayed();
        // Ties game time to the frame count and not to the clock, so 3600 frames make one minute
        // however fast they run.
        Time::SetCaptureStep(1.0f / Fps);
        GameLaunchOptions::Reset();
        GameLaunchOptions::SetSuppressGuide(true);
    }
    void TearDown() override {
        // The scene is emptied and one more frame run while the audio and the fixed step are still
        // in place. The settings reset after that are static and would otherwise carry over into
        // the next test.
        Scene::Clear();
        Frames(1);
        GameLaunchOptions::Reset();
        Time::SetCaptureStep(std::nullopt);
        Audio::Reset();
        HostTest::TearDown();
        Graphics::EndFrame();
    }
};

struct Levels {
    double Rms = 0.0;
    float Peak = 0.0f;
    long Clipped = 0;
    long Broken = 0;
};

// Takes samples of both channels as one run. For 0.6 and -0.8 the squares sum to 1.0, so Rms is
// the root of 0.5, about 0.707, and Peak is 0.8.
Levels Measure(std::span<const float> samples) {
    Levels levels;
    double sum = 0.0;
    for (float s : samples) {
        // Skipped once counted, as a single NaN would turn the whole sum into NaN.
        if (!std::isfinite(s)) {
            ++levels.Broken;
            continue;
        }
        const float a = std::abs(s);
        levels.Peak = std::max(levels.Peak, a);
        levels.Clipped += a >= 0.999f ? 1 : 0;
        sum += static_cast<double>(s) * s;
    }
    // An empty span gives 0 and not 0 / 0.
    levels.Rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    return levels;
}

// The loudness of every tenth of a second as bars, in decibels from -60 (bottom) to 0 (top), peaks in red.
void WriteLevelPicture(const std::vector<Levels>& slices, const std::filesystem::path& path) {
    // Two pixel columns per slice, so the minute's 600 slices make a picture 1200 wide.
    const int width = static_cast<int>(slices.size()) * 2;
    const int height = 120;
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height, Color32{20, 24, 30, 255});
    auto rows = [&](double value) {
        // Zero has no logarithm, so silence goes to the bottom of the scale. At 120 rows for 60 dB
        // a row is half a decibel: 0.1 is -20 dB and gives 80 rows. The clamp keeps values above
        // full scale inside the picture.
        const double db = value > 0.0 ? 20.0 * std::log10(value) : -60.0;
        return std::clamp(static_cast<int>((db + 60.0) / 60.0 * height), 0, height);
    };
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const int rms = rows(slices[i].Rms);
        const int peak = rows(slices[i].Peak);
        for (int x = static_cast<int>(i) * 2; x < static_cast<int>(i) * 2 + 2; ++x) {
            // A peak is never below the Rms of its slice, so running up to the peak covers both
            // bars. With Rms 0.1 and peak 0.5, rows 0 to 79 are green and 80 to 106 red.
            for (int y = 0; y < peak; ++y) {
                pixels[static_cast<std::size_t>(y) * width + x] =
                    y < rms ? Color32{90, 200, 120, 255} : Color32{200, 80, 70, 255};
            }
        }
    }
    const std::vector<std::uint8_t> png = Png::Encode(width, height, pixels);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
}

TEST_F(MatchSoundTest, AMinuteOfAMatchIsNeitherSilentClippedNorBroken) {
    tarvik::Boot::OnAfterSceneLoad();
    GameApp* app = Scene::FindFirst<GameApp>();
    ASSERT_NE(app, nullptr);
    // The sound bank is synthesised on worker threads in real time.
    for (int i = 0; i < 3000 && !(TarvikAudio::Instance() != nullptr && TarvikAudio::Instance()->Bank().Ready()); ++i) {
        Frames(1);
        // Frames run faster than real time, so the workers need a true pause. 3000 rounds of at
        // least 10 ms give them 30 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(TarvikAudio::Instance(), nullptr);
    ASSERT_TRUE(TarvikAudio::Instance()->Bank().Ready()) << "the sound bank was not built in 30 s";

    std::optional<MapLoadResult> load;
    std::optional<std::string> error;
    ASSERT_TRUE(MapLibrary::TryLoad("three-islands", load, error)) << error.value_or("");
    MatchConfig config = MatchConfig::QuickPractice("three-islands", "three-islands", load->Map);
    // Computer players in both seats keep the match going without input, and the fixed seed takes
    // one source of difference between runs away.
    config.Seats[0] = SeatKind::AiNormal;
    config.Seats[1] = SeatKind::AiNormal;
    config.FixedSeed = 20261203;
    config.PassDevicePrompt = false;
    ASSERT_TRUE(app->StartMatch(config));

    std::filesystem::create_directories(Folder);
    const std::string wav = (Folder / "match-minute.wav").string();
    std::string why;
    std::unique_ptr<AudioCapture> capture = AudioCapture::TryStart(wav, Fps, why);
    ASSERT_NE(capture, nullptr) << why;
    for (int frame = 0; frame < Fps * Seconds; ++frame) {
        // The game frame runs first, then its share of the sound is pulled. One pull per frame is
        // what makes the length come out right.
        Frames(1);
        capture->Frame();
    }
    // Closed before the error, the length and the bytes on disk are looked at, so that they
    // describe a finished recording.
    capture->Close();
    ASSERT_FALSE(capture->Error) << *capture->Error;
    EXPECT_EQ(capture->SampleFrames(), static_cast<std::int64_t>(Rate) * Seconds);

    const std::vector<std::uint8_t> bytes = [&] {
        std::ifstream file(wav, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    // 48000 x 60 sample frames, two channels, four bytes each: 23040000 bytes after the header.
    // This is an ASSERT because the subtraction and the copy below rely on the size.
    ASSERT_EQ(bytes.size(), AudioCapture::HeaderBytes + static_cast<std::size_t>(Rate) * Seconds * 2 * 4);
    std::vector<float> samples((bytes.size() - AudioCapture::HeaderBytes) / 4);
    std::memcpy(samples.data(), bytes.data() + AudioCapture::HeaderBytes, samples.size() * 4);

    // A tenth of a second is 4800 sample frames, so 9600 floats with the two channels interleaved.
    const std::size_t slice = static_cast<std::size_t>(Rate) / 10 * 2;
    std::vector<Levels> slices;
    int quiet = 0;
    std::string table = "second\trms_db\tpeak\n";
    for (std::size_t at = 0; at + slice <= samples.size(); at += slice) {
        slices.push_back(Measure(std::span<const float>(samples.data() + at, slice)));
        // 1e-4 is -80 dB, far below the floor of the picture.
        quiet += slices.back().Rms < 1e-4 ? 1 : 0;
    }
    for (std::size_t s = 0; s < slices.size(); s += 10) {
        // Each second is measured again from its ten slices' samples, since averaging ten Rms
        // values would not give the Rms of the whole.
        std::vector<float> second(samples.begin() + static_cast<long>(s * slice),
                                  samples.begin() + static_cast<long>(std::min(samples.size(), (s + 10) * slice)));
        const Levels l = Measure(second);
        table += fmt::format("{}\t{:.1f}\t{:.3f}\n", s / 10, l.Rms > 0.0 ? 20.0 * std::log10(l.Rms) : -999.0, l.Peak);
    }
    const Levels all = Measure(samples);
    table += fmt::format("all\t{:.1f}\t{:.3f}\tclipped {}\tbroken {}\tlaunches {}\n", 20.0 * std::log10(all.Rms),
                         all.Peak, all.Clipped, all.Broken, AudioCapture::LaunchCount());
    // Table and picture are written before the levels are judged, so a run that fails below still
    // leaves them to look at.
    std::ofstream(Folder / "match-minute-levels.txt") << table;
    WriteLevelPicture(slices, Folder / "match-minute-levels.png");

    EXPECT_EQ(all.Broken, 0);
    EXPECT_GT(all.Rms, 0.003) << "silent";  // about -50 dB over the whole minute
    // 5760000 samples allow fewer than 576 at full scale, one in ten thousand.
    EXPECT_LT(all.Clipped, static_cast<long>(samples.size() / 10000)) << "clipped";
    // Fewer than 300 of the 600 slices may be quiet; the Rms of the whole minute could be carried
    // by a few loud moments.
    EXPECT_LT(quiet, static_cast<int>(slices.size()) / 2) << "silent most of the time";
    // Other sounds could satisfy the level checks, so this one asks that something was launched.
    EXPECT_GT(AudioCapture::LaunchCount(), 0) << "no shot was fired in a minute";
}

}  // namespace
}  // namespace tarvik::test
