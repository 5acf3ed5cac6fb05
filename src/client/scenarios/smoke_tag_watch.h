#pragma once

#include <string>

namespace tarvik {

/// Watches, frame after frame, that the tanks' tags keep apart: no box of one tank's tag (its name with the bar, its
/// badges, its turn marker) covers one of another tank's, and none covers the AI-aiming note; boxes that meet by a
/// unit or less, a line's leading, do not count. Call `Look` at the end of a frame, after the GUI was drawn. Main
/// thread only.
class SmokeTagWatch {
public:
    void Look();

    /// Frames looked at that drew tags.
    [[nodiscard]] int Frames() const { return _frames; }
    /// Frames in which two tanks' tags met, and in which a tag met the note.
    [[nodiscard]] int Overlaps() const { return _overlaps; }
    [[nodiscard]] int OverNote() const { return _overNote; }
    /// The first meeting of two tags and of a tag with the note, for the report; empty while there was none.
    [[nodiscard]] const std::string& First() const { return _first; }
    [[nodiscard]] const std::string& FirstOnNote() const { return _firstOnNote; }

private:
    int _frames = 0;
    int _overlaps = 0;
    int _overNote = 0;
    std::string _first;
    std::string _firstOnNote;
};

}  // namespace tarvik
