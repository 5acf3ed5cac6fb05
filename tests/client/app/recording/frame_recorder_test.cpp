/*
 * Runs the recorder over real frames in a headless GL window and then reads what it left on disk:
 * a video or numbered pictures, a WAV and a JSON list of marks. Start fixes the clock's step
 * first, so the frames a test runs give an exact length of picture and sound. Finish must come
 * before the files are read. Failing encoders are played by shell scripts, and tests that need the
 * real one are skipped without it. Recorder, marks, clock and audio are static state, so fixtures
 * and tests reset them. The last tests cover the browser, the escaping of marks and the recording
 * clock.
 */
#include "client/app/recording/frame_recorder.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/recording/audio_capture.h"
#include "client/app/recording/frame_sink.h"
#include "client/app/recording/record_clock.h"
#include "client/app/recording/record_marks.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/ui/loc/loc.h"
#include "core/json/mini_json.h"
#include "host/app/frame.h"
#include "host/app/launch_options.h"
#include "host/audio/audio.h"
#include "host/audio/audio_clip.h"
#include "host/audio/mixer.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/scene/scene_object.h"
#include "host/system/allocation_counter.h"
#include "host/system/platform.h"
#include "recording_fixture.h"
#include "support/host_fixture.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

constexpr Color Red{0.9f, 0.1f, 0.1f, 1.0f};
constexpr Color Blue{0.1f, 0.1f, 0.9f, 1.0f};

// Paints the screen red above and blue below, as a frame's drawing would.
class Painter final : public Behaviour {
protected:
    void LateUpdate() override {
        // No active target means the screen itself, whatever an earlier camera left bound.
        RenderTexture::SetActive(nullptr);
        const int w = Graphics::ScreenWidth();
        const int h = Graphics::ScreenHeight();
        // GL counts rows from the bottom, so the rectangle at y 0 is the lower half. A recording
        // that forgot to turn the picture over would show blue on top.
        Graphics::ClearRect(0, 0, w, h / 2, true, true, Blue);
        // The subtraction gives an odd row to the upper half: a height of 201 has 100 blue rows
        // and 101 red ones, with no gap.
        Graphics::ClearRect(0, h / 2, w, h - h / 2, true, true, Red);
    }
};

class FrameRecorderTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        Window* window = test::HeadlessGlWindow(&failure);
        ASSERT_NE(window, nullptr) << failure;
        // A context is attached once and then shared by later tests, which is why the screen size
        // is set again for each.
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(256, 256);
        }
        Graphics::SetScreenSize(256, 256);
        FrameRecorder::Reset();
        Audio::Reset();
        std::vector<float> tone(48000);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            tone[i] = 0.4f * std::sin(static_cast<float>(i) * 0.06f);
        }
        _tone = AudioClip::Create("tone", std::move(tone), 48000);
        Mixer::VoiceSettings loop;
        loop.Loop = true;
        Audio::Engine().Start(0, *_tone, loop, 0.0, Mixer::StartTime::Now(), 1);
        // The painter is in the scene before any recorder, so there is something to copy from the
        // first recorded frame.
        Scene::Create("Painter").Add<Painter>();
    }
    void TearDown() override {
        // The scene goes first, so a recorder still in it is gone before the static state and the
        // audio are reset.
        Scene::Clear();
        FrameRecorder::Reset();
        Audio::Reset();
        // One test resizes the screen, and the next must not inherit that.
        Graphics::SetScreenSize(256, 256);
        HostTest::TearDown();
    }

    // An empty ffmpeg path makes the recorder write numbered pictures to a folder. At 30 frames a
    // second, each frame comes with 48000 / 30 = 1600 sample frames of sound.
    [[nodiscard]] RecordOptions Options(std::string ffmpeg) const {
        RecordOptions o;
        o.Directory = Folder.Path().string();
        o.Name = "clip";
        o.Fps = 30;
        o.Preset = "ultrafast";
        o.FfmpegPath = std::move(ffmpeg);
        return o;
    }

    // What Init does, with these options.
    FrameRecorder& Start(RecordOptions o) {
        // The step and the clock take the rate from the options before these are moved into the
        // recorder further down.
        Time::SetCaptureStep(1.0f / static_cast<float>(o.Fps));
        RecordClock::Begin(1.0f / static_cast<float>(o.Fps));
        FrameRecorder& recorder = Scene::Create(std::string(FrameRecorder::ObjectName)).Add<FrameRecorder>();
        recorder.Configure(std::move(o));
        RecordMarks::SetRecorder(&recorder);
        // The scene owns the recorder, so the reference is dead once its object is destroyed and a
        // frame has run.
        return recorder;
    }

    [[nodiscard]] JsonValue Marks() const {
        // The marks are read from disk, so this is called after Finish.
        std::ifstream file(Folder / "clip.marks.json");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return MiniJson::Parse(text);
    }

    [[nodiscard]] int FilesIn(const std::string& dir) const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
            ++count;
        }
        return count;
    }

    test::TempFolder Folder;

private:
    std::shared_ptr<const AudioClip> _tone;
};

std::string Text(const JsonValue& marks, std::string_view key) {
    // A missing key and one that holds no text both give "<missing>", so a check for an empty
    // error text cannot pass because the key is absent.
    const JsonValue* value = marks.Find(key);
    return value != nullptr && value->AsString() != nullptr ? *value->AsString() : "<missing>";
}

std::int64_t Integer(const JsonValue& marks, std::string_view key) {
    // -1 stands for a missing or non-integer value; the counts and sizes read this way are not
    // negative.
    const JsonValue* value = marks.Find(key);
    return value != nullptr && value->AsInteger() != nullptr ? *value->AsInteger() : -1;
}

// Durations of the video and sound streams, as the encoder's probe reads them.
std::optional<std::pair<double, double>> StreamSeconds(const std::string& file) {
    // The probe prints one line a stream, such as "video,0.666667". The result is empty if the
    // probe could not be run.
    std::optional<std::vector<std::string>> lines =
        test::RunLines(test::RealEncoder("ffprobe"),
                       {"-v", "error", "-show_entries", "stream=codec_type,duration", "-of", "csv=p=0", file});
    if (!lines) {
        return std::nullopt;
    }
    // A stream that is not listed keeps -1, which fails the comparison of lengths.
    double video = -1.0;
    double audio = -1.0;
    for (const std::string& line : *lines) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) {
            continue;
        }
        (line.substr(0, comma) == "video" ? video : audio) = std::stod(line.substr(comma + 1));
    }
    return std::make_pair(video, audio);
}

TEST_F(FrameRecorderTest, TheVideoIsUprightWithSoundOfTheSameLengthOnScreenAndOffscreen) {
    if (test::RealEncoder().empty() || test::RealEncoder("ffprobe").empty()) {
        GTEST_SKIP() << "the encoder is not installed (scripts/test installs it)";
    }
    // The screen pass copies what the painter drew; the offscreen pass adds a main camera and
    // films that instead.
    for (const bool offscreen : {false, true}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "screen");
        Camera* camera = nullptr;
        if (offscreen) {
            // The main camera fills only the upper half of its target with red.
            camera = &Scene::Create("Main Camera").Add<Camera>();
            camera->IsMain = true;
            camera->Clear = CameraClear::SolidColor;
            camera->Background = Red;
            camera->Viewport = {0.0f, 0.5f, 1.0f, 0.5f};
        }
        // Marks of the first pass would otherwise be counted in the second, which expects exactly
        // one.
        RecordMarks::Reset();
        RecordOptions o = Options(test::RealEncoder());
        o.Offscreen = offscreen;
        FrameRecorder& recorder = Start(o);
        // 20 frames at 30 a second make two thirds of a second.
        Frames(20);
        RecordMarks::Add("shot", "title");
        recorder.Finish();
        EXPECT_EQ(recorder.FinalError(), std::nullopt);
        EXPECT_EQ(recorder.AudioStatus(), "aac");
        EXPECT_EQ(recorder.Dropped(), 0);
        // The copied rows run from the bottom up while a video starts at the top, so the picture
        // has to be flipped on the way.
        EXPECT_TRUE(recorder.VFlip());

        const std::string video = Folder / "clip.mp4";
        EXPECT_FALSE(std::filesystem::exists(Folder / "clip.wav"));  // now the video's sound track
        std::optional<std::pair<double, double>> seconds = StreamSeconds(video);
        ASSERT_TRUE(seconds);
        EXPECT_NEAR(seconds->first, 20.0 / 30.0, 0.001);
        // The sound is as long as the picture.
        EXPECT_NEAR(seconds->second, seconds->first, 0.005);

        std::optional<test::Picture> picture = test::DecodeFirstPicture(video, 256, 256, Folder);
        ASSERT_TRUE(picture);
        // Decoded rows count from the top: 20 is near the upper edge and 236 equally near the
        // lower one.
        EXPECT_TRUE(test::Reddish(picture->At(128, 20))) << "the top must be red";
        EXPECT_FALSE(test::Reddish(picture->At(128, 236))) << "the bottom must not";

        const JsonValue marks = Marks();
        EXPECT_EQ(Integer(marks, "frames"), 20);
        EXPECT_EQ(Integer(marks, "width"), 256);
        EXPECT_EQ(Text(marks, "audio"), "aac");
        EXPECT_EQ(Text(marks, "error"), "");
        ASSERT_NE(marks.Find("marks"), nullptr);
        ASSERT_EQ(marks.Find("marks")->AsArray()->size(), 1u);
        EXPECT_EQ(Text(marks.Find("marks")->AsArray()->at(0), "label"), "title");

        recorder.Object().Destroy();
        if (camera != nullptr) {
            camera->Object().Destroy();
        }
        // The destroyed objects leave the scene with a frame, before the next pass makes a
        // recorder of the same name.
        Frames(1);
        // Without this the second pass could read the first one's video.
        std::filesystem::remove(video);
    }
}

// The sound track ends with the picture whether the WAV came out exactly as long, longer (a resumed cut's first
// frame brings a real-time step of samples) or shorter.
TEST(Mux, TheSoundIsPaddedAndCutToThePicture) {
    if (test::RealEncoder().empty() || test::RealEncoder("ffprobe").empty()) {
        GTEST_SKIP() << "the encoder is not installed (scripts/test installs it)";
    }
    test::TempFolder folder;
    // Exactly the picture's length, then 9600 sample frames (0.2 s) too many, then 12000 (0.25 s)
    // too few.
    for (const std::uint64_t sampleFrames : {32000ull, 41600ull, 20000ull}) {
        SCOPED_TRACE(sampleFrames);
        // 20 frames at 30 a second: two thirds of a second of picture, which would take 32000 sample frames.
        const std::string video = folder / "clip.mp4";
        ASSERT_TRUE(test::RunLines(test::RealEncoder(), {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                                                         "-i", "testsrc=size=64x64:rate=30", "-frames:v", "20", "-c:v",
                                                         "libx264", "-pix_fmt", "yuv420p", video}));
        const std::string wav = folder / "clip.wav";
        {
            std::vector<float> samples(sampleFrames * 2);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                // Two neighbouring floats belong to one sample frame, so both channels get the
                // same value.
                const std::size_t frame = i / 2;
                samples[i] = 0.3f * std::sin(static_cast<float>(frame) * 0.05f);
            }
            // The header wants the size in bytes: 32000 frames are 64000 floats and 256000 bytes.
            const auto header = AudioCapture::Header(samples.size() * 4, 48000, 2);
            // The inner block closes this stream, so the whole WAV is on disk before the join
            // reads it.
            std::ofstream file(wav, std::ios::binary);
            file.write(reinterpret_cast<const char*>(header.data()), header.size());
            file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
        }
        // The picture's length is passed in, and the sound is fitted to it rather than to the WAV.
        ASSERT_EQ(AudioCapture::Mux(test::RealEncoder(), video, wav, 60000, 20.0 / 30.0), std::nullopt);
        std::optional<std::pair<double, double>> seconds = StreamSeconds(video);
        ASSERT_TRUE(seconds);
        EXPECT_NEAR(seconds->first, 20.0 / 30.0, 0.001);
        EXPECT_NEAR(seconds->second, seconds->first, 0.005);
    }
}

TEST_F(FrameRecorderTest, WithoutAnEncoderFramesGoToAFolderAndTheSoundStaysBeside) {
    // A path where no file exists leads to the folder of pictures. It is not treated as a failed
    // start, unlike a file that exists but is not a program.
    FrameRecorder& recorder = Start(Options((Folder / "no-such-encoder")));
    Frames(5);
    recorder.Finish();
    EXPECT_EQ(recorder.FinalError(), std::nullopt);
    EXPECT_EQ(recorder.AudioStatus(), "wav only (no mp4)");
    const std::string frames = Folder / "clip-frames";
    EXPECT_EQ(FilesIn(frames), 5);
    // Pictures are numbered from 1 with six digits, so their names sort in the order of the
    // frames.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(frames) / "000001.jpg"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(frames) / "000005.jpg"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "clip.mp4"));
    // 5 frames of 1600 sample frames of stereo float.
    EXPECT_EQ(std::filesystem::file_size(Folder / "clip.wav"), 44u + 5u * 1600u * 8u);
    // The encoder is needed here just to decode a picture; the checks above hold without it.
    if (!test::RealEncoder().empty()) {
        std::optional<test::Picture> picture =
            test::DecodeFirstPicture((std::filesystem::path(frames) / "000003.jpg").string(), 256, 256, Folder);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(test::Reddish(picture->At(128, 20)));
        EXPECT_FALSE(test::Reddish(picture->At(128, 236)));
    }
}

// A run that draws the screen on demand still draws it in every frame the recording copies from it.
TEST_F(FrameRecorderTest, ARunThatDrawsTheScreenOnDemandDrawsItInEveryRecordedFrame) {
    // Turns drawing on demand off again however the test ends, including an early return from a
    // failed assertion.
    struct Restore {
        ~Restore() { Graphics::SetScreenOnDemand(false); }
    } restore;
    std::vector<bool> drawn;
    // The choice whether to draw is made in the render stage and read at the present stage, after
    // it. Both subscriptions are kept until the test ends.
    const Subscription decide = FrameHooks::Add(FrameStage::Render, [] { Graphics::BeginScreenFrame(); });
    const Subscription seen =
        FrameHooks::Add(FrameStage::Present, [&drawn] { drawn.push_back(Graphics::ScreenDrawn()); });
    Graphics::SetScreenOnDemand(true);
    // The first frame takes what an earlier recording may have asked for.
    Frames(2);
    ASSERT_FALSE(drawn.back()) << "without a recording the screen is not drawn";
    // Drops the frames before the recording, so that what follows is compared with exactly four.
    drawn.clear();
    FrameRecorder& recorder = Start(Options(""));
    Frames(4);
    recorder.Finish();
    // The first entry matters most: the recorder has to ask for the screen early enough for its
    // very first frame.
    EXPECT_EQ(drawn, std::vector<bool>(4, true));
    EXPECT_EQ(recorder.Captured(), 4);
}

TEST_F(FrameRecorderTest, OddSizedAndResizedWindowsAreScaledIntoTheOutput) {
    Graphics::SetScreenSize(255, 201);
    FrameRecorder& recorder = Start(Options(""));
    Frames(3);
    Graphics::SetScreenSize(200, 150);
    Frames(3);
    Graphics::SetScreenSize(256, 256);
    Frames(3);
    // The size is fixed by the first frame, 255 by 201, with each side rounded down to an even
    // number, as video with halved colour planes needs. Later windows, smaller or larger, are
    // scaled into it.
    EXPECT_EQ(recorder.OutputWidth(), 254);
    EXPECT_EQ(recorder.OutputHeight(), 200);
    recorder.Finish();
    // A change of size costs no frame: three at each of the three sizes.
    EXPECT_EQ(recorder.Captured(), 9);
    EXPECT_EQ(recorder.Dropped(), 0);
    EXPECT_EQ(recorder.Resized(), 3);
    EXPECT_EQ(FilesIn(Folder / "clip-frames"), 9);
    const JsonValue marks = Marks();
    EXPECT_EQ(Integer(marks, "dropped"), 0);
    EXPECT_EQ(Integer(marks, "resized"), 3);
    if (!test::RealEncoder().empty()) {
        // A frame of the smaller window still fills the whole picture.
        std::optional<test::Picture> picture = test::DecodeFirstPicture(
            (std::filesystem::path(Folder / "clip-frames") / "000005.jpg").string(), 254, 200, Folder);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(test::Reddish(picture->At(127, 10)));
        EXPECT_FALSE(test::Reddish(picture->At(127, 190)));
    }
}

TEST_F(FrameRecorderTest, ASteadyRecordedFrameAllocatesNothing) {
    FrameRecorder& recorder = Start(Options(""));
    // Frames come at a game's pace, not as fast as the test can step them, so the writer keeps up as it does in play.
    const auto paced = [this](int count) {
        for (int i = 0; i < count; ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
    };
    // A warm-up: buffers and other one-time allocations are made here, before anything is
    // measured.
    paced(40);
    // On a loaded machine the writer can fall further behind than it ever did before, and the pool then takes one
    // more buffer. That is all a frame may allocate, and the pool never holds more than can be in circulation: the
    // queue, the frame the writer is writing and the one capture holds, so a steady stretch is soon reached.
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(recorder.OutputWidth()) * recorder.OutputHeight() * 4;
    constexpr std::uint64_t InCirculation = FrameSink::QueueFrames + 2;
    std::uint64_t grown = 0;
    // Starts at a value other than 0 so that the loop runs at least once.
    std::uint64_t steady = 1;
    // The pool may grow by one buffer in each of InCirculation stretches, and one more stretch is
    // left to show no growth. The loop ends at the first stretch that allocates nothing.
    for (std::uint64_t stretch = 0; stretch <= InCirculation && steady != 0; ++stretch) {
        // Counts the main thread alone, so the writer thread's own allocations stay out of it.
        const std::uint64_t before = AllocationCounter::MainThreadBytes();
        paced(20);
        steady = AllocationCounter::MainThreadBytes() - before;
        // Whole buffers give a remainder of 0, and so does no allocation; a stray string or list
        // would leave a rest.
        ASSERT_EQ(steady % frameBytes, 0u) << "a frame allocated something besides a frame buffer";
        grown += steady / frameBytes;
    }
    EXPECT_EQ(steady, 0u);
    EXPECT_LE(grown, InCirculation);
    recorder.Finish();
    // The warm-up of 40 and at least one stretch of 20.
    EXPECT_GE(recorder.Captured(), 60);
}

TEST_F(FrameRecorderTest, ACutAddsTwoMarksAtOneTimeAndNoFrames) {
    FrameRecorder& recorder = Start(Options(""));
    Frames(3);
    FrameRecorder::Suspend(true, "perf");
    // During a cut the fixed step is lifted and the game runs on real time; it returns when the
    // cut ends.
    EXPECT_EQ(Time::CaptureStep(), std::nullopt);
    Frames(4);
    FrameRecorder::Suspend(true, "perf");  // unchanged: nothing
    FrameRecorder::Suspend(false, "perf");
    EXPECT_EQ(Time::CaptureStep(), std::optional<float>(1.0f / 30.0f));
    Frames(2);
    recorder.Finish();
    // Three frames before the cut and two after it; the four between are not recorded.
    EXPECT_EQ(recorder.Captured(), 5);
    const JsonValue marks = Marks();
    const auto& list = *marks.Find("marks")->AsArray();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Text(list[0], "kind"), "cut-begin");
    EXPECT_EQ(Text(list[1], "kind"), "cut-end");
    EXPECT_EQ(Text(list[1], "label"), "perf");
    // Three frames at 30 a second are 0.1 s. The cut adds no recorded time, so its end carries the
    // same time as its beginning.
    EXPECT_EQ(*list[0].Find("t")->AsDouble(), 0.1);
    EXPECT_EQ(*list[1].Find("t")->AsDouble(), 0.1);
    // The sound is as long as the five recorded frames.
    EXPECT_EQ(std::filesystem::file_size(Folder / "clip.wav"), 44u + 5u * 1600u * 8u);
}

TEST_F(FrameRecorderTest, ALaunchSoundIsMarkedOnceButNotDuringACut) {
    // The counters are static, and launches counted by earlier tests must not show up here.
    SfxDirector::ResetPlayed();
    FrameRecorder& recorder = Start(Options(""));
    Frames(2);
    // Raising the counter is enough to pose as a played sound: the recorder looks for a change in
    // the count from one frame to the next.
    SfxDirector::Played[static_cast<std::size_t>(SfxId::LaunchFire)] += 1;
    SfxDirector::Played[static_cast<std::size_t>(SfxId::Impact1)] += 1;  // not a launch
    Frames(2);
    FrameRecorder::Suspend(true, "menu");
    // A launch in a cut is dropped for good. It must not turn up late, as a change noticed in the
    // first frame after the cut.
    SfxDirector::Played[static_cast<std::size_t>(SfxId::LaunchBlast)] += 1;
    Frames(1);
    FrameRecorder::Suspend(false, "menu");
    Frames(1);
    // Two launches heard in the same frame make one mark.
    SfxDirector::Played[static_cast<std::size_t>(SfxId::LaunchWater)] += 2;
    Frames(1);
    recorder.Finish();
    SfxDirector::ResetPlayed();
    const JsonValue marks = Marks();
    const auto& list = *marks.Find("marks")->AsArray();
    std::vector<std::string> kinds;
    for (const JsonValue& mark : list) {
        kinds.push_back(Text(mark, "kind") + ":" + Text(mark, "label"));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"sfx:launch", "cut-begin:menu", "cut-end:menu", "sfx:launch"}));
    // Marked at the frame that heard it: the third and the sixth recorded frames.
    EXPECT_EQ(*list[0].Find("t")->AsDouble(), 0.067);
    // Two recorded frames precede the first mark, 2 / 30 = 0.067, and five precede the last, 5 /
    // 30 = 0.167. The frame in the cut does not count.
    EXPECT_EQ(*list[3].Find("t")->AsDouble(), 0.167);
}

TEST_F(FrameRecorderTest, AnEncoderThatDiesOrHangsCostsNothingElse) {
    struct Case {
        std::string Name;
        std::string Body;
        std::string ErrorStart;
        int Frames;
    };
    // The first script quits after 100000 bytes, less than one picture of 262144. The second reads
    // everything but does not exit. The third reads nothing, and its three frames can wait in the
    // queue, so the trouble shows at Finish.
    const std::vector<Case> cases = {
        {"dies", "head -c 100000 > /dev/null\necho 'encoder crashed' >&2\nexit 1", "runtime_error: the encoder", 8},
        {"hangs", "cat > /dev/null\nexec sleep 30", "ffmpeg did not exit in time", 8},
        {"stalls", "exec sleep 30", "writer did not finish in time", 3},
        // More frames than the queue holds: capture gives the writer up instead of hanging the game.
        {"stops-reading", "exec sleep 30", "writer stopped taking frames", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FrameRecorder& recorder = Start(Options(test::FakeEncoder(Folder, "enc-" + c.Name, c.Body)));
        // Cuts the waiting to a fraction of a second, far below the scripts' 30 seconds of sleep.
        // It is set before the first frame runs.
        recorder.SinkTimeoutMs = 400;
        Frames(c.Frames);
        recorder.Finish();
        ASSERT_TRUE(recorder.FinalError());
        EXPECT_TRUE(recorder.FinalError()->starts_with(c.ErrorStart)) << *recorder.FinalError();
        EXPECT_EQ(recorder.AudioStatus(), "wav only (no mp4)");
        // The sound of every recorded frame is kept, and the marks say how far the video got.
        const auto frames = static_cast<std::uint64_t>(c.Frames);
        // Sound is written apart from the video, so its length follows the frames played and not
        // those the encoder took.
        EXPECT_EQ(std::filesystem::file_size(Folder / "clip.wav"), 44u + frames * 1600u * 8u);
        const JsonValue marks = Marks();
        // The exact count depends on how far the writer got, so just its bounds are checked.
        EXPECT_LE(Integer(marks, "frames"), static_cast<std::int64_t>(frames));
        EXPECT_GE(Integer(marks, "frames"), 0);
        EXPECT_TRUE(Text(marks, "error").starts_with(c.ErrorStart)) << Text(marks, "error");
        recorder.Object().Destroy();
        Frames(1);
    }
}

TEST_F(FrameRecorderTest, AnEncoderThatCannotStartRecordsNothing) {
    // The file exists but cannot be run, so starting it fails. This ends the recording instead of
    // falling back to a folder of pictures.
    const std::string notProgram = Folder / "plain.txt";
    std::ofstream(notProgram) << "not a program";
    FrameRecorder& recorder = Start(Options(notProgram));
    Frames(3);
    ASSERT_TRUE(recorder.StartError());
    EXPECT_TRUE(recorder.StartError()->starts_with("cannot start the encoder: ")) << *recorder.StartError();
    EXPECT_FALSE(recorder.Enabled());
    // Finish after a failed start must leave no marks and no sound file behind.
    recorder.Finish();
    EXPECT_FALSE(std::filesystem::exists(Folder / "clip.marks.json"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "clip.wav"));
    EXPECT_FALSE(Audio::Capturing());
}

TEST_F(FrameRecorderTest, QuittingAndDestructionFinishOnce) {
    FrameRecorder& recorder = Start(Options(""));
    Frames(2);
    recorder.Finish();
    // Destroying a recorder also finishes it, so the earlier Finish has to make this second one do
    // nothing.
    recorder.Object().Destroy();
    Frames(1);
    int done = 0;
    for (const auto& [level, line] : Logged) {
        // The log line stands for one completed finish, and counting it shows that there was no
        // second.
        done += line.starts_with("[Record] done: 2 frames") ? 1 : 0;
    }
    EXPECT_EQ(done, 1);
    // The recorder has taken itself out of RecordMarks, so a late mark has no dead object to
    // reach.
    EXPECT_FALSE(RecordMarks::Recording());
    RecordMarks::Add("shot", "late");  // no recorder: nothing
    EXPECT_TRUE(RecordMarks::Marks().empty());
}

class RecorderInTheBrowserTest : public test::HostTest {
protected:
    void TearDown() override {
        // Arguments and platform are global to the process; left in place, they would make later
        // tests look like a browser run with the record switch.
        CommandLine::SetArgs({});
        Platform::Reset();
        FrameRecorder::Reset();
        HostTest::TearDown();
    }
};

TEST_F(RecorderInTheBrowserTest, TheSwitchGetsOneWarningThatTheBrowserCannotFilmAndNothingStarts) {
    // A folder that nothing may create; that it is still absent at the end shows that the recorder
    // stopped before touching the disk.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarvik-record-web-unused";
    CommandLine::SetArgs({"tarvik", "-tarvik-record", folder.string(), "-tarvik-record-fps", "30"});
    Platform::SetKind(PlatformKind::Web);
    EXPECT_EQ(FrameRecorder::Init(), nullptr);
    // Log lines wait in a queue and reach Logged with this call.
    Log::DeliverPending();
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Record] " + Loc::T("record.web_absent")));
    int warnings = 0;
    for (const auto& [level, line] : Logged) {
        warnings += level == LogLevel::Warning ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Scene::Find(std::string(FrameRecorder::ObjectName)), nullptr);
    EXPECT_EQ(RecordMarks::Recorder(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Time still runs on the clocks, not on a recording's steps.
    Frames(3);
    // The fixture's ordinary frame is 1 / 60 s. A recording started with the switch's 30 would
    // give 1 / 30.
    EXPECT_NEAR(Time::UnscaledDelta(), 1.0 / 60.0, 1e-6);
}

TEST(RecordMarks, EscapesTexts) {
    EXPECT_EQ(RecordMarks::Esc(std::nullopt), "");
    EXPECT_EQ(RecordMarks::Esc(""), "");
    EXPECT_EQ(RecordMarks::Esc("a\"b\\c"), "a\\\"b\\\\c");
    // Line breaks and tabs turn into one space each, which keeps a mark on one line. Quotes and
    // backslashes are escaped for JSON, and text beyond ASCII passes unchanged.
    EXPECT_EQ(RecordMarks::Esc("line\nnext\ttab"), "line next tab");
    EXPECT_EQ(RecordMarks::Esc("한글"), "한글");
}

TEST(RecordClock, WaitsOnTheRecordingsTime) {
    RecordClock::Reset();
    Time::Reset();
    // Real time is set to 5 while unscaled time stays at 0, so the two sources can be told apart:
    // the clock reads 5 before Begin and 0 after it.
    Time::SetRealSinceStartup(5.0);
    EXPECT_FALSE(RecordClock::Active());
    EXPECT_FLOAT_EQ(RecordClock::Now(), 5.0f);
    RecordClock::Begin(0.5f);
    EXPECT_TRUE(RecordClock::Active());
    EXPECT_FLOAT_EQ(RecordClock::FrameDelta(), 0.5f);
    EXPECT_FLOAT_EQ(RecordClock::Now(), 0.0f);  // the host's unscaled time
    RecordClock::Reset();
    Time::Reset();
}

}  // namespace
}  // namespace tarvik
