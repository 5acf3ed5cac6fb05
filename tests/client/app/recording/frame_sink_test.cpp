/*
 * Exercises the frame sinks from the producer's side: a test rents a buffer, pushes it, and a
 * writer thread hands it to WriteFrame while the test goes on. Finish then waits up to a limit and
 * returns either nothing or the text of what went wrong. CountingSink stands in for a real sink,
 * so order, waiting and failure can be provoked at will. The later tests drive FfmpegSink against
 * small shell scripts that misbehave in a chosen way, and JpgSink against a temporary folder.
 * Counts are read after Finish, when the writer has had its chance to drain the queue.
 */
#include "client/app/recording/frame_sink.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/recording/ffmpeg_sink.h"
#include "client/app/recording/jpg_sink.h"
#include "client/app/recording/record_options.h"
#include "recording_fixture.h"

namespace tarvik {
namespace {

// A sink whose writer counts frames, can be held, and fails on a chosen frame.
class CountingSink final : public FrameSink {
public:
    // The writer is started here and not in the base constructor, because it calls the WriteFrame
    // override and reads _failAt, neither of which is ready until this body runs. A frame is 4 x 2
    // pixels of 4 bytes, 32 bytes. A failAt of -1 matches no index.
    CountingSink(int failAt) : FrameSink(4, 2), _failAt(failAt) { StartWriter(); }
    ~CountingSink() override {
        // Released before the join: a held writer would loop in WriteFrame for good and the join
        // would not return. The join belongs in this destructor because the writer still uses
        // members of this class.
        Release();
        JoinWriter();
    }
    void Hold() { _held = true; }
    void Release() { _held = false; }
    std::atomic<int> Seen{0};
    // Filled by the writer without a lock, so a test reads it only after Finish has returned.
    std::vector<std::uint8_t> FirstBytes;

protected:
    void WriteFrame(std::span<const std::uint8_t> rgba, int index) override {
        while (_held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Thrown before the count goes up, so the failing frame is missing from Seen.
        if (index == _failAt) {
            throw std::runtime_error("disk gone");
        }
        if (index == 0) {
            // Copied, since the span shows a pooled buffer that a later frame may overwrite.
            FirstBytes.assign(rgba.begin(), rgba.end());
        }
        ++Seen;
    }

private:
    int _failAt;
    std::atomic<bool> _held{false};
};

TEST(FrameSink, WritesInOrderAndRecyclesBuffers) {
    CountingSink sink(-1);
    EXPECT_EQ(sink.FrameBytes(), 32u);
    FrameBuffer first = sink.Rent();
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first[5], 0);  // a new buffer is black
    // Marks the first frame alone, so the byte checked at the end proves which frame arrived as
    // index 0.
    first[5] = 77;
    sink.Push(std::move(first));
    for (int i = 0; i < 20; ++i) {
        sink.Push(sink.Rent());
    }
    EXPECT_EQ(sink.Finish(10000), std::nullopt);
    EXPECT_EQ(sink.Written(), 21);
    EXPECT_EQ(sink.Seen, 21);
    EXPECT_EQ(sink.FirstBytes[5], 77);
    // Finished: frames go straight back to the pool.
    sink.Push(sink.Rent());
    EXPECT_EQ(sink.Written(), 21);
}

TEST(FrameSink, AFailureStopsWritingButNotCounting) {
    CountingSink sink(2);
    for (int i = 0; i < 5; ++i) {
        sink.Push(sink.Rent());
    }
    std::optional<std::string> error = sink.Finish(10000);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "runtime_error: disk gone");
    // Frames 0 and 1 were written and frame 2 threw. This number is exact, while Written gets only
    // an upper bound.
    EXPECT_EQ(sink.Seen, 2);
    EXPECT_LE(sink.Written(), 5);
    // The error stays readable after Finish has returned it.
    EXPECT_EQ(sink.Error(), error);
}

TEST(FrameSink, CaptureWaitsForAWriterSixFramesBehind) {
    CountingSink sink(-1);
    sink.Hold();
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        for (int i = 0; i < 9; ++i) {
            sink.Push(sink.Rent());
            // Raised after Push returns, so a push that is still waiting is not counted.
            ++pushed;
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline keeps a sink that blocks too early from hanging the test; the check below then
    // fails instead.
    while (pushed < 7 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Gives an eighth push time to slip through. Without the pause the check could pass at the
    // very moment the count reached 7.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // One frame is in the writer's hands, six wait in the queue: the eighth push waits.
    EXPECT_EQ(pushed, 7);
    // The producer is blocked inside Push, so the join would hang unless the writer moves again.
    // The check above is an EXPECT for the same reason: returning early would destroy a joinable
    // thread and end the program.
    sink.Release();
    producer.join();
    EXPECT_EQ(sink.Finish(10000), std::nullopt);
    EXPECT_EQ(sink.Written(), 9);
}

TEST(FrameSink, AWriterThatDoesNotFinishInTimeIsReported) {
    CountingSink sink(-1);
    sink.Hold();
    // The hold only works inside WriteFrame, so the writer needs a frame to get stuck on.
    sink.Push(sink.Rent());
    EXPECT_EQ(sink.Finish(50), "writer did not finish in time");
    sink.Release();
    sink.Dispose();
}

RecordOptions OptionsIn(const test::TempFolder& folder) {
    RecordOptions o;
    o.Directory = folder.Path().string();
    o.Name = "clip";
    o.Fps = 30;
    return o;
}

TEST(FfmpegSink, PassesAnArgumentVector) {
    RecordOptions o;
    o.Directory = "-rel";
    o.Name = "x";
    o.Fps = 25;
    o.Crf = 20;
    o.Preset = "fast";
    const std::vector<std::string> flipped = FfmpegSink::Arguments(o, 640, 360, true);
    // The crop rounds each side down to an even number, 641 to 640 for instance, as yuv420p with
    // libx264 needs. The output path is made absolute, so a folder called "-rel" cannot be read as
    // an option.
    const std::vector<std::string> want = {"-hide_banner",
                                           "-loglevel",
                                           "warning",
                                           "-y",
                                           "-f",
                                           "rawvideo",
                                           "-pix_fmt",
                                           "rgba",
                                           "-s",
                                           "640x360",
                                           "-framerate",
                                           "25",
                                           "-i",
                                           "-",
                                           "-vf",
                                           "vflip,crop=trunc(iw/2)*2:trunc(ih/2)*2",
                                           "-c:v",
                                           "libx264",
                                           "-preset",
                                           "fast",
                                           "-crf",
                                           "20",
                                           "-pix_fmt",
                                           "yuv420p",
                                           "-movflags",
                                           "+faststart",
                                           (std::filesystem::current_path() / "-rel/x.mp4").string()};
    EXPECT_EQ(flipped, want);
    // Index 15 is the value after "-vf"; without the flip only the crop remains.
    EXPECT_EQ(FfmpegSink::Arguments(o, 640, 360, false)[15], "crop=trunc(iw/2)*2:trunc(ih/2)*2");
}

TEST(FfmpegSink, AnEncoderThatDiesCostsTheVideoOnly) {
    test::TempFolder folder;
    const std::string encoder = test::FakeEncoder(folder, "enc", "echo 'bad input' >&2\nexit 7");
    FfmpegSink sink(encoder, OptionsIn(folder), 64, 32, true);
    // A frame is 64 x 32 x 4 = 8192 bytes, so twelve make 98304, more than the 65536 a Linux pipe
    // holds by default. With nobody reading, they cannot all be written.
    for (int i = 0; i < 12; ++i) {
        sink.Push(sink.Rent());
    }
    std::optional<std::string> error = sink.Finish(10000);
    ASSERT_TRUE(error);
    // Either the write failed first or the exit is reported with the encoder's last words.
    EXPECT_TRUE(*error == "runtime_error: the encoder's input is closed" || *error == "ffmpeg exit 7: bad input")
        << *error;
    // The frame that failed is not counted; frames pushed after the failure are not queued.
    EXPECT_LT(sink.Written(), 12);
    sink.Dispose();
}

TEST(FfmpegSink, AnEncoderThatExitsBadlyIsReportedWithItsTail) {
    test::TempFolder folder;
    // Reads everything, then fails with a long complaint: only its last 600 characters are kept.
    const std::string encoder =
        test::FakeEncoder(folder, "enc",
                          "cat > /dev/null\ni=0; while [ $i -lt 100 ]; do echo \"line $i of complaint\" >&2; "
                          "i=$((i+1)); done\necho 'the end' >&2\nexit 2");
    FfmpegSink sink(encoder, OptionsIn(folder), 64, 32, false);
    for (int i = 0; i < 3; ++i) {
        sink.Push(sink.Rent());
    }
    // The script's cat ends only at end of input, so the sink has to close the pipe before it
    // waits for the exit code.
    std::optional<std::string> error = sink.Finish(10000);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with("ffmpeg exit 2: ")) << *error;
    EXPECT_TRUE(error->ends_with("the end"));
    // The complaint runs to about 2000 characters, so the tail is full: 15 characters of prefix
    // plus TailChars. The final newline is not part of it, as the text ends in "the end".
    EXPECT_EQ(error->size(), std::string("ffmpeg exit 2: ").size() + FfmpegSink::TailChars);
    EXPECT_EQ(sink.Written(), 3);
}

TEST(FfmpegSink, AHangingEncoderIsEndedAndTheWriterJoined) {
    test::TempFolder folder;
    struct Case {
        std::string Body;
        std::string Want;
    };
    // Both scripts use exec, so the sleep replaces the shell and ending that one process leaves no
    // child holding the pipes open.
    const std::vector<Case> cases = {
        // Reads all, never exits.
        {"cat > /dev/null\nexec sleep 30", "ffmpeg did not exit in time"},
        // Never reads: the writer is stuck on a full pipe and must be let go before the sink is freed.
        {"exec sleep 30", "writer did not finish in time"},
    };
    for (const Case& c : cases) {
        const std::string encoder = test::FakeEncoder(folder, "enc", c.Body);
        auto sink = std::make_unique<FfmpegSink>(encoder, OptionsIn(folder), 256, 256, false);
        // Four frames stay below the queue's limit of six, so Push does not block even when the
        // writer is stuck. One frame is 256 x 256 x 4 = 262144 bytes, which overfills a default
        // Linux pipe on its own.
        for (int i = 0; i < 4; ++i) {
            sink->Push(sink->Rent());
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(sink->Finish(300), c.Want);
        // Far below the script's 30 seconds, which shows that the encoder was ended and not waited
        // for.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        sink->Dispose();
        sink.reset();
    }
}

TEST(FfmpegSink, AProgramThatCannotStartThrows) {
    test::TempFolder folder;
    const std::string notProgram = folder / "plain.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // sink tries to run it.
    std::ofstream(notProgram) << "not a program";
    EXPECT_THROW(FfmpegSink(notProgram, OptionsIn(folder), 64, 32, false), std::runtime_error);
}

TEST(JpgSink, NumbersItsFilesFromOne) {
    EXPECT_EQ(JpgSink::FileName(0), "000001.jpg");
    EXPECT_EQ(JpgSink::FileName(41), "000042.jpg");
    test::TempFolder folder;
    const std::string dir = folder / "frames";
    {
        // The test does not create the folder, so the sink has to. The inner block destroys the
        // sink before the files are looked for.
        JpgSink sink(dir, 16, 8, true);
        for (int i = 0; i < 3; ++i) {
            sink.Push(sink.Rent());
        }
        EXPECT_EQ(sink.Finish(10000), std::nullopt);
        EXPECT_EQ(sink.Written(), 3);
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "000001.jpg"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "000003.jpg"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "000004.jpg"));
}

}  // namespace
}  // namespace tarvik
