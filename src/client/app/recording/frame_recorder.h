#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/app/recording/readback_slots.h"
#include "client/app/recording/record_options.h"
#include "host/app/event.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class AudioCapture;
class FrameSink;
class RenderTexture;

/// Films the game: at the end of every rendered frame, after the GUI, it captures the picture at a
/// fixed frame rate and hands it to a writer thread (the encoder, or numbered JPEG files without
/// one); the mixed sound goes into a WAV file that is muxed into the video at the end, and a marks
/// file lists timed events. While it records, every frame advances game time by exactly one frame
/// step, so the video plays at real speed however slowly it was made. It lives on its own scene
/// object "TarvikRecorder", made by `Init` only when the game is started with "-tarvik-record DIR".
/// Main thread only.
class FrameRecorder final : public Behaviour {
public:
    static constexpr int MaxInFlight = ReadbackSlots::MaxInFlight;
    static constexpr std::string_view ObjectName = "TarvikRecorder";

    FrameRecorder();
    ~FrameRecorder() override;

    /// Start-up: reads the switches and, when recording is on, sets the frame step and makes the recorder.
    static FrameRecorder* Init();
    /// Cuts a stretch out of the recording (on) or goes on recording (off); `why` labels the cut marks.
    static void Suspend(bool on, std::string_view why);

    /// Takes the options; before its first frame.
    void Configure(RecordOptions options);
    [[nodiscard]] const std::optional<RecordOptions>& Options() const { return _o; }

    /// Seconds of video asked for so far.
    [[nodiscard]] float VideoSeconds() const;
    [[nodiscard]] int Requested() const { return _requested; }
    [[nodiscard]] int Captured() const { return _captured; }
    [[nodiscard]] int Dropped() const { return _dropped; }
    [[nodiscard]] int Resized() const { return _resized; }
    [[nodiscard]] int OutputWidth() const { return _width; }
    [[nodiscard]] int OutputHeight() const { return _height; }
    [[nodiscard]] bool VFlip() const { return _vflip; }
    [[nodiscard]] bool IsFinished() const { return _finished; }
    /// Why the encoder did not start, or none.
    [[nodiscard]] const std::optional<std::string>& StartError() const { return _error; }
    /// The audio status of the finished recording, as in the marks file.
    [[nodiscard]] const std::string& AudioStatus() const { return _audioStatus; }
    /// The error of the finished recording, or none.
    [[nodiscard]] const std::optional<std::string>& FinalError() const { return _finalError; }

    /// Milliseconds the writer and the encoder are given to finish (and capture waits on a writer that takes no
    /// frame), and the mux to run.
    int SinkTimeoutMs = 180000;
    int MuxTimeoutMs = 120000;

    /// Ends the recording: drains the read-backs, closes the sound, finishes the video and writes
    /// the marks. Runs once (on quitting and on destruction).
    void Finish();

    /// The recorder's step at the end of a rendered frame (its routine calls it).
    void EndOfFrameStep();

    /// Process-wide state back to start-up (tests).
    static void Reset();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool Open();
    void Capture();
    RenderTexture& Grab();
    void Drain(bool block);
    void PushFrame(FrameBuffer buffer);
    void Repeat();
    void SetSuspended(bool on, std::string_view why);
    [[nodiscard]] std::string FinishAudio(bool videoOk, double videoSeconds);
    [[nodiscard]] std::string Summary(double realSeconds, int written, const std::optional<std::string>& error) const;

    std::optional<RecordOptions> _o;
    std::unique_ptr<FrameSink> _sink;
    std::shared_ptr<RenderTexture> _screenRt;
    std::shared_ptr<RenderTexture> _outRt;
    std::array<ReadbackSlots::Readback, ReadbackSlots::Count> _pending;
    int _pendingHead = 0;
    int _pendingCount = 0;
    ReadbackSlots _slots;
    int _width = 0;
    int _height = 0;
    int _captured = 0;
    int _requested = 0;
    int _dropped = 0;
    int _resized = 0;
    bool _vflip = false;
    bool _async = false;
    bool _finished = false;
    bool _suspended = false;
    bool _stopped = false;
    bool _ffmpeg = false;
    std::optional<double> _realStart;
    std::optional<std::string> _error;
    std::optional<std::string> _audioNote;
    std::unique_ptr<AudioCapture> _audio;
    std::string _audioStatus;
    std::optional<std::string> _finalError;
    Subscription _quitting;
};

}  // namespace tarvik
