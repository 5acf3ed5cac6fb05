#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class FrameRecorder;

/// Timed events of a recording (shots, AI stretches, launch sounds, cuts) for later editing,
/// written beside the video as one line of JSON. Main thread only.
namespace RecordMarks {

struct Mark {
    /// Seconds of video.
    float Time = 0.0f;
    std::string Kind;
    std::string Label;
};

/// The marks so far, in the order added.
[[nodiscard]] std::vector<Mark>& Marks();
/// The recorder while it records; none otherwise.
[[nodiscard]] FrameRecorder* Recorder();
void SetRecorder(FrameRecorder* recorder);
[[nodiscard]] bool Recording();

/// Adds a mark at the current video time; nothing while no recorder records.
void Add(std::string_view kind, std::string_view label);
/// Adds kind + "-begin" or kind + "-end".
void Segment(std::string_view kind, bool begin, std::string_view label);
/// Writes the marks file, replacing an old one; `extra` is the recorder's summary fields. Throws
/// std::runtime_error when the file cannot be written.
void Write(const std::string& path, int fps, int frames, int width, int height, std::string_view scenario,
           std::string_view extra);
/// A text as it stands inside a JSON string: control characters become spaces, quotes and
/// backslashes are escaped.
[[nodiscard]] std::string Esc(std::optional<std::string_view> text);

/// Back to start-up: no marks, no recorder (tests).
void Reset();

}  // namespace RecordMarks
}  // namespace tarvik
