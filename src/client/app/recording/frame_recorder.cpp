/*
 * Turns each rendered frame outside a cut into one video frame, with one step of sound beside it.
 * Init sets the fixed time step and creates the recorder, whose routine then calls EndOfFrameStep.
 * That opens the sink on the first frame to be recorded, and Capture sends the picture from Grab
 * through a read-back into a buffer rented from the sink. A picture that fails is replaced by a
 * repeat, so the frame count does not slip. Finish drains the read-backs, then ends the sink, then
 * muxes the sound, because each stage needs the whole output of the one before.
 */
#include "client/app/recording/frame_recorder.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>

#include <fmt/format.h>

#include "client/app/recording/audio_capture.h"
#include "client/app/recording/ffmpeg_sink.h"
#include "client/app/recording/jpg_sink.h"
#include "client/app/recording/record_clock.h"
#include "client/app/recording/record_marks.h"
#include "client/ui/loc/loc.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/async/routine.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/color.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// Asynchronous read-back keeps at most this many requests waiting before it blocks on the oldest.
constexpr int MaxWaiting = ReadbackSlots::MaxInFlight - 1;

// The recorder is tested again after the wait, because it may be destroyed or finished while the
// routine is suspended.
Routine RecordEveryFrame(Ref<FrameRecorder> recorder) {
    while (recorder) {
        // A run that draws the screen on demand draws it in every frame the recording copies.
        Graphics::RequestScreen();
        co_await Wait::EndOfFrame();
        if (!recorder || recorder->IsFinished()) {
            co_return;
        }
        recorder->EndOfFrameStep();
    }
}

// Rounds down to an even size of at least 2: 1081 gives 1080, and 0 or 1 gives 2.
int EvenDown(int size) {
    return std::max(2, size - size % 2);
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// A text inserted into the summary: quotes become single quotes and backslashes slashes, and control
// characters (the encoder's error lines) become spaces so the file stays one line of JSON.
std::string SummaryText(const std::string& text) {
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), '"', '\'');
    std::replace(plain.begin(), plain.end(), '\\', '/');
    return RecordMarks::Esc(plain);
}

// The error-code overloads make an unreadable path count as missing instead of throwing. Open
// falls back to JPEG files when this is false.
bool IsExistingFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
}

}  // namespace

// Both are defined here because the header only forward-declares FrameSink and AudioCapture, and
// their unique_ptr members need the complete types.
FrameRecorder::FrameRecorder() = default;
FrameRecorder::~FrameRecorder() = default;

FrameRecorder* FrameRecorder::Init() {
    std::optional<RecordOptions> options = RecordOptions::FromArgs(CommandLine::Args());
    if (!options) {
        return nullptr;
    }
    if (Platform::Kind() == PlatformKind::Web) {
        // A page has no folder to film into, no encoder to start and no thread to write with.
        Log::Warning("[Record] " + Loc::T("record.web_absent"));
        return nullptr;
    }
    std::error_code error;
    std::filesystem::create_directories(options->Directory, error);
    if (error) {
        Log::Warning("[Record] cannot create " + options->Directory + ": " + error.message());
    }
    const float step = 1.0f / static_cast<float>(options->Fps);
    Time::SetCaptureStep(step);
    RecordClock::Begin(step);
    // The host keeps running in the background on its own.
    RecordOptions::CinematicActive = options->Cinematic;
    SceneObject& object = Scene::Create(std::string(ObjectName));
    FrameRecorder& recorder = object.Add<FrameRecorder>();
    // Path and rate are copied out now because the move into Configure leaves nothing reliable in
    // the options.
    const std::string video = options->VideoPath();
    const int fps = options->Fps;
    recorder.Configure(std::move(*options));
    RecordMarks::SetRecorder(&recorder);
    Log::Info(fmt::format("[Record] enabled, {} fps, output {}", fps, video));
    return &recorder;
}

// Does nothing without a registered recorder, which is the case before Init and again once Finish
// has run.
void FrameRecorder::Suspend(bool on, std::string_view why) {
    if (FrameRecorder* recorder = RecordMarks::Recorder()) {
        recorder->SetSuspended(on, why);
    }
}

void FrameRecorder::Reset() {
    RecordMarks::Reset();
    RecordClock::Reset();
    RecordOptions::CinematicActive = false;
    Time::SetCaptureStep(std::nullopt);
}

void FrameRecorder::Configure(RecordOptions options) {
    _o = std::move(options);
}

// Counts requested frames, failed ones included, so 90 requests at 30 fps give 3.0 s. Without
// options it is 0.
float FrameRecorder::VideoSeconds() const {
    return _o ? static_cast<float>(_requested) / static_cast<float>(_o->Fps) : 0.0f;
}

void FrameRecorder::Awake() {
    // The handler captures this, so OnDestroy has to release the subscription before the object
    // goes away.
    _quitting = App::Quitting().Subscribe([this] { Finish(); });
}

void FrameRecorder::Start() {
    if (RecordOptions::CinematicActive) {
        if (Window* window = Window::Main()) {
            window->SetCursorVisible(false);
        }
    }
    StartRoutine(RecordEveryFrame(this));
}

void FrameRecorder::OnDestroy() {
    Finish();
    _quitting.Reset();
}

void FrameRecorder::EndOfFrameStep() {
    // Set on the first call even while suspended, so the real time in the summary includes cuts.
    if (!_realStart) {
        _realStart = Time::RealSinceStartup();
    }
    if (_finished || _stopped || _suspended || !_o) {
        return;
    }
    // Opening waits for the first frame to be recorded and takes the screen size of that moment. A
    // failure is latched in _stopped, or every later frame would try to start the sink again.
    if (!_sink && !Open()) {
        _stopped = true;
        return;
    }
    if (_audio) {
        if (_audio->LaunchStarted()) {
            RecordMarks::Add("sfx", AudioCapture::LaunchLabel);
        }
        // One audio step goes with each Capture call, and Capture counts one frame even when its
        // picture fails, which keeps sound and video the same length.
        _audio->Frame();
    }
    Capture();
}

// Fixes the output size for the whole recording, then chooses the sink and starts the sound. A
// sink that cannot start makes this return false, while missing sound only leaves a note for the
// audio status and the video goes on.
bool FrameRecorder::Open() {
    _width = EvenDown(Graphics::ScreenWidth());
    _height = EvenDown(Graphics::ScreenHeight());
    _async = Graphics::SupportsAsyncReadback();
    // Both of the host's read-backs, of the screen and of a texture, give the bottom row first.
    _vflip = _o->VFlip == -1 || _o->VFlip == 1;
    try {
        // With no encoder file the frames become JPEGs, and _ffmpeg stays false so that
        // FinishAudio does not try to mux.
        if (!IsExistingFile(_o->FfmpegPath)) {
            _sink = std::make_unique<JpgSink>(_o->FramesDir(), _width, _height, _vflip);
            _ffmpeg = false;
        } else {
            _sink = std::make_unique<FfmpegSink>(_o->FfmpegPath, *_o, _width, _height, _vflip);
            _ffmpeg = true;
        }
        _sink->StallTimeoutMs = SinkTimeoutMs;
    } catch (const std::exception& failure) {
        _error = std::string("cannot start the encoder: ") + failure.what();
        Log::Warning("[Record] " + *_error);
        SetEnabled(false);
        return false;
    }
    if (_o->Audio) {
        std::string why;
        _audio = AudioCapture::TryStart(_o->AudioPath(), _o->Fps, why);
        if (!_audio) {
            _audioNote = why;
            Log::Warning("[Record] no audio: " + why);
        }
    } else {
        _audioNote = "off";
    }
    std::string audio =
        _audio ? fmt::format(", audio {} Hz x{}", _audio->Rate(), _audio->Channels()) : std::string(", no audio");
    Log::Info(fmt::format("[Record] {}x{}{}{}, vflip {}{}", _width, _height, _ffmpeg ? " -> ffmpeg" : " -> jpg frames",
                          _async ? ", async read-back" : ", sync read-back", TrueFalse(_vflip), audio));
    return true;
}

void FrameRecorder::Capture() {
    // Counted ahead of the grab, so VideoSeconds also covers a frame whose picture fails.
    ++_requested;
    RenderTexture* grabbed = nullptr;
    try {
        grabbed = &Grab();
    } catch (const std::exception& failure) {
        // Still one frame for every recorded frame, so the picture keeps pace with the sound.
        Log::Warning(std::string("[Record] frame not captured: ") + failure.what());
        // Going straight to the sink keeps the order, because every earlier Capture has already
        // drained its own request.
        Repeat();
        return;
    }
    RenderTexture& output = *grabbed;
    if (_async) {
        while (_pendingCount > MaxWaiting) {
            Drain(true);
        }
        // The free place is head plus count, wrapped at Count. Drain takes from the head, so the
        // oldest request leaves first.
        _pending[static_cast<std::size_t>((_pendingHead + _pendingCount) % ReadbackSlots::Count)] =
            _slots.Request(output, _width, _height);
        ++_pendingCount;
        Drain(false);
        return;
    }
    // The output texture already holds the frame at the output size, scaled when the window is odd-sized
    // or was resized, so every frame reads back whole.
    FrameBuffer buffer = _sink->Rent();
    try {
        // One pixel is four bytes: a 1280x720 buffer holds 3,686,400 bytes and so 921,600 pixels.
        std::span<Color32> pixels(reinterpret_cast<Color32*>(buffer.data()), buffer.size() / 4);
        Graphics::ReadTarget(&output, 0, 0, _width, _height, 0, 0, _width, pixels);
    } catch (const std::exception&) {
        ++_dropped;  // pushed unchanged: a repeat of an earlier frame, or black
    }
    PushFrame(std::move(buffer));
}

// Returns a texture of exactly _width x _height whichever way the picture was made, as the
// read-backs rely on that size. The texture is reused, so its content lasts only until the next
// Grab.
RenderTexture& FrameRecorder::Grab() {
    if (!_outRt) {
        _outRt = std::make_shared<RenderTexture>(_width, _height);
        _outRt->Name = "TarvikRecordOutput";
    }
    if (_o->Offscreen) {
        if (Camera* camera = Camera::Main()) {
            // The camera's own target is held here while the recording texture stands in for it,
            // and goes back after the render so later drawing is not redirected.
            std::shared_ptr<RenderTexture> own = camera->Target;
            camera->Target = _outRt;
            camera->Render();
            camera->Target = std::move(own);
        } else {
            // Without a main camera the texture is cleared to opaque black, or it would still show
            // the frame before.
            RenderTexture* active = RenderTexture::Active();
            RenderTexture::SetActive(_outRt.get());
            Graphics::Clear(true, true, Color{0.0f, 0.0f, 0.0f, 1.0f});
            RenderTexture::SetActive(active);
        }
        return *_outRt;
    }
    const int screenWidth = Graphics::ScreenWidth();
    const int screenHeight = Graphics::ScreenHeight();
    if (screenWidth == _width && screenHeight == _height) {
        Graphics::CopyScreen(*_outRt);
        return *_outRt;
    }
    // A 1281x721 window has a 1280x720 output, so every frame comes through here. The texture is
    // made once and kept while the window keeps its size; _resized therefore reaches 1 without any
    // resize and 2 after the first one.
    if (!_screenRt || _screenRt->Width() != screenWidth || _screenRt->Height() != screenHeight) {
        _screenRt = std::make_shared<RenderTexture>(std::max(1, screenWidth), std::max(1, screenHeight));
        _screenRt->Name = "TarvikRecordScreen";
        ++_resized;
    }
    Graphics::CopyScreen(*_screenRt);
    Graphics::Blit(*_screenRt, _outRt.get());
    return *_outRt;
}

void FrameRecorder::Drain(bool /*block*/) {
    // The host completes a read-back when it is requested, so a blocking drain never has to wait.
    while (_pendingCount > 0) {
        const ReadbackSlots::Readback request = _pending[static_cast<std::size_t>(_pendingHead)];
        _pendingHead = (_pendingHead + 1) % ReadbackSlots::Count;
        --_pendingCount;
        // Taken for failed requests too: Take advances its own position, and skipping a call would
        // pair every later request with the wrong slot.
        std::span<const std::uint8_t> pixels = _slots.Take();
        if (request.Failed) {
            Repeat();
            continue;
        }
        // The pixels are copied because the slot is filled again by a later request, while a
        // pushed buffer belongs to the sink.
        FrameBuffer buffer = _sink->Rent();
        std::memcpy(buffer.data(), pixels.data(), std::min(buffer.size(), pixels.size()));
        PushFrame(std::move(buffer));
    }
}

// _captured counts every hand-over, repeats included, even if the sink has failed and returns the
// buffer to its pool unwritten.
void FrameRecorder::PushFrame(FrameBuffer buffer) {
    _sink->Push(std::move(buffer));
    ++_captured;
}

// The rented buffer is pushed as it comes: a recycled one shows an earlier frame, a new one is all
// zero.
void FrameRecorder::Repeat() {
    ++_dropped;
    PushFrame(_sink->Rent());
}

void FrameRecorder::SetSuspended(bool on, std::string_view why) {
    // Ignoring an unchanged state keeps the marks in begin and end pairs and avoids a second Pause
    // or Resume.
    if (_suspended == on) {
        return;
    }
    RecordMarks::Add(on ? "cut-begin" : "cut-end", why);
    _suspended = on;
    if (on) {
        // Nothing is filmed during a cut, so game time is released from the fixed step until the
        // cut ends.
        Time::SetCaptureStep(std::nullopt);
        if (_audio) {
            _audio->Pause();
        }
        return;
    }
    if (_o) {
        Time::SetCaptureStep(1.0f / static_cast<float>(_o->Fps));
    }
    if (_audio && !_audio->Resume()) {
        // The video goes on, and the note appears in brackets in the final audio status.
        _audioNote = "restarting the audio capture failed after a cut";
    }
}

void FrameRecorder::Finish() {
    if (_finished) {
        return;
    }
    // Set before the work, so quitting followed by destruction ends the recording once, and the
    // routine stops at its next frame.
    _finished = true;
    // Another recorder may be registered by now, and its registration must stay.
    if (RecordMarks::Recorder() == this) {
        RecordMarks::SetRecorder(nullptr);
    }
    // Nothing was filmed, so there is no video to end and no marks file to write.
    if (!_sink) {
        return;
    }
    // The last read-backs must reach the sink before its Finish, after which a pushed frame only
    // returns to the pool.
    Drain(true);
    if (_audio) {
        _audio->Close();
    }
    std::optional<std::string> error = _sink->Finish(SinkTimeoutMs);
    if (!error) {
        error = _error;
    }
    // Read while the sink still exists. It gives the video length for the mux: 300 frames at 30
    // fps are 10 s.
    const int written = _sink->Written();
    _sink->Dispose();
    _sink.reset();
    _audioStatus = FinishAudio(_ffmpeg && !error, static_cast<double>(written) / _o->Fps);
    const double realSeconds = _realStart ? std::max(0.0, Time::RealSinceStartup() - *_realStart) : 0.0;
    const std::string summary = Summary(realSeconds, written, error);
    try {
        RecordMarks::Write(_o->MarksPath(), _o->Fps, written, _width, _height, _o->Name, summary);
    } catch (const std::exception& failure) {
        // An earlier error is kept, since it is the likelier cause of what the user sees.
        if (!error) {
            error = failure.what();
        }
    }
    _outRt.reset();
    _screenRt.reset();
    _slots.Dispose();
    _finalError = error;
    std::string line =
        fmt::format("[Record] done: {} frames ({:.1f} s video) in {:.1f} s, dropped {}, audio {}", written,
                    static_cast<double>(written) / _o->Fps, realSeconds, _dropped, _audioStatus);
    if (error) {
        line += ", error " + *error;
    }
    Log::Info(line);
}

// Gives the audio status, and muxes only when sound was captured without error and the encoder
// finished the video. JPEG runs and failed videos keep the WAV file alone.
std::string FrameRecorder::FinishAudio(bool videoOk, double videoSeconds) {
    if (!_audio) {
        return "none (" + _audioNote.value_or("off") + ")";
    }
    if (_audio->Error) {
        return "failed (" + *_audio->Error + ")";
    }
    if (!videoOk) {
        return "wav only (no mp4)";
    }
    // Mux gives a reason when it fails and nothing when it succeeds, so a value here means the
    // sound stays outside the video.
    if (std::optional<std::string> reason =
            AudioCapture::Mux(_o->FfmpegPath, _o->VideoPath(), _o->AudioPath(), MuxTimeoutMs, videoSeconds)) {
        return "wav only (" + *reason + ")";
    }
    return _audioNote ? "aac (" + *_audioNote + ")" : std::string("aac");
}

// Builds JSON fields without the enclosing braces, for RecordMarks::Write to place. 300 frames
// written in 20 s give a captureFps of 15.0, and zero real time gives 0 instead of a division by
// zero.
std::string FrameRecorder::Summary(double realSeconds, int written, const std::optional<std::string>& error) const {
    const double captureFps = realSeconds > 0.0 ? written / realSeconds : 0.0;
    const int rate = _audio ? _audio->Rate() : 0;
    const int channels = _audio ? _audio->Channels() : 0;
    const double audioSeconds = _audio ? _audio->Seconds() : 0.0;
    return fmt::format(R"("realSeconds":{:.1f},"captureFps":{:.1f},"dropped":{},"written":{},"resized":{},"vflip":{},)"
                       R"("cinematic":{},"unscaledTime":{:.2f},"gameTime":{:.2f},"error":"{}","audio":"{}",)"
                       R"("audioRate":{},"audioChannels":{},"audioSeconds":{:.3f})",
                       realSeconds, captureFps, _dropped, written, _resized, _vflip ? "true" : "false",
                       _o->Cinematic ? "true" : "false", Time::UnscaledNow(), Time::Now(),
                       SummaryText(error.value_or("")), SummaryText(_audioStatus), rate, channels, audioSeconds);
}

}  // namespace tarvik
