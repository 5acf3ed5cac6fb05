/*
 * Holds one process-wide list of timed marks and a pointer to the recorder whose video time stamps
 * them. `Add` and `Segment` append while a recorder is set, and `Write` turns the list into JSON
 * without clearing it. Taking the recorder away keeps the marks, so they can still be written
 * afterwards; `Reset` drops both.
 */
#include "client/app/recording/record_marks.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "client/app/recording/frame_recorder.h"

namespace tarvik::RecordMarks {

namespace {

constexpr std::size_t InitialCapacity = 1024;

struct MarksState {
    std::vector<Mark> Marks;
    // Not owned: nothing here deletes it, and `Add` calls through it, so it must stay alive for as
    // long as it is set.
    FrameRecorder* Recorder = nullptr;

    MarksState() { Marks.reserve(InitialCapacity); }
};

MarksState& State() {
    static MarksState state;
    return state;
}

}  // namespace

std::vector<Mark>& Marks() {
    return State().Marks;
}

FrameRecorder* Recorder() {
    return State().Recorder;
}

void SetRecorder(FrameRecorder* recorder) {
    State().Recorder = recorder;
}

bool Recording() {
    return State().Recorder != nullptr;
}

void Add(std::string_view kind, std::string_view label) {
    FrameRecorder* recorder = Recorder();
    if (recorder == nullptr) {
        return;
    }
    Marks().push_back(Mark{recorder->VideoSeconds(), std::string(kind), std::string(label)});
}

void Segment(std::string_view kind, bool begin, std::string_view label) {
    std::string name(kind);
    name += begin ? "-begin" : "-end";
    Add(name, label);
}

std::string Esc(std::optional<std::string_view> text) {
    std::string out;
    if (!text || text->empty()) {
        return out;
    }
    out.reserve(text->size() + 8);
    for (char c : *text) {
        // The cast matters where `char` is signed: bytes of a multi-byte UTF-8 character would be
        // negative there and turn into spaces.
        if (static_cast<unsigned char>(c) < 32) {
            out.push_back(' ');
            continue;
        }
        if (c == '"' || c == '\\') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

void Write(const std::string& path, int fps, int frames, int width, int height, std::string_view scenario,
           std::string_view extra) {
    const std::vector<Mark>& marks = Marks();
    std::string json;
    json.reserve(64 * marks.size() + 256);
    // 90 frames at 60 fps give 1.500 seconds; an fps of 0 or less gives 0 instead of a division by
    // zero.
    const double seconds = fps > 0 ? static_cast<double>(frames) / fps : 0.0;
    json += fmt::format(R"({{"scenario":"{}","fps":{},"frames":{},"seconds":{:.3f},"width":{},"height":{})",
                        Esc(scenario), fps, frames, seconds, width, height);
    // Inserted as it stands, without escaping, so it must be ready-made `"key":value` fields with
    // no leading comma and no braces around them.
    if (!extra.empty()) {
        json += ',';
        json += extra;
    }
    json += R"(,"marks":[)";
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (i > 0) {
            json += ',';
        }
        json += fmt::format(R"({{"t":{:.3f},"kind":"{}","label":"{}"}})", marks[i].Time, Esc(marks[i].Kind),
                            Esc(marks[i].Label));
    }
    json += "]}";
    // Replaced whole: the new file is written beside the old one and renamed over it.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(json.data(), static_cast<std::streamsize>(json.size()));
        // Flushing first brings a delayed write error into the stream's state, so a failed write
        // throws before the rename can touch the old file.
        file.flush();
        if (!file) {
            std::remove(temporary.c_str());
            throw std::runtime_error("cannot write " + path);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot replace " + path);
    }
}

void Reset() {
    MarksState& state = State();
    state.Marks.clear();
    state.Recorder = nullptr;
}

}  // namespace tarvik::RecordMarks
