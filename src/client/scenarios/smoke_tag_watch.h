#pragma once

#include <string>

namespace tarvik {

class BattleController;

/// Watches, frame after frame, the tanks' tags: that every tank in view has its tag (its name with the bar), and
/// that the tags keep apart where they can: no box of one tank's tag (its name with the bar, its badges, its turn
/// marker) covers one of another tank's, and none covers the AI-aiming note, unless the layout found that tag no free
/// spot (then the frame counts as a forced overlap); boxes that meet by a unit or less, a line's leading, do not
/// count. A tank is in view when its middle projects onto the screen in front of the camera and it is not hidden
/// from the player. Call `Look` at the end of a frame, after the GUI was drawn; frames in which the HUD drew no tags
/// at all (a hand-over, a result over the battle) are not looked at. Main thread only.
class SmokeTagWatch {
public:
    void Look(const BattleController* controller);

    /// Frames looked at that drew tags.
    [[nodiscard]] int Frames() const { return _frames; }
    /// Frames in which a tank in view had no tag.
    [[nodiscard]] int Untagged() const { return _untagged; }
    /// Frames in which two tanks' tags met, and in which a tag met the note, though it had a free spot.
    [[nodiscard]] int Overlaps() const { return _overlaps; }
    /// Frames in which tags met only where one of them found no free spot.
    [[nodiscard]] int ForcedOverlaps() const { return _forcedOverlaps; }
    [[nodiscard]] int OverNote() const { return _overNote; }
    /// The first tank in view without a tag, the first meeting of two tags and of a tag with the note, for the
    /// report; empty while there was none.
    [[nodiscard]] const std::string& FirstUntagged() const { return _firstUntagged; }
    [[nodiscard]] const std::string& First() const { return _first; }
    [[nodiscard]] const std::string& FirstOnNote() const { return _firstOnNote; }

private:
    void LookForUntagged(const BattleController& controller);

    int _frames = 0;
    int _untagged = 0;
    int _overlaps = 0;
    int _forcedOverlaps = 0;
    int _overNote = 0;
    std::string _firstUntagged;
    std::string _first;
    std::string _firstOnNote;
};

}  // namespace tarvik
