#include "client/scenarios/smoke_tag_watch.h"

#include <algorithm>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "client/app/hud/hud_panels.h"
#include "client/app/hud/tank_tags.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/rect.h"

namespace tarvik {
namespace {

// A tag's boxes are its lines' boxes, leading included: boxes that meet by no more than this are not covering.
constexpr float Leading = 1.0f;

bool Cover(const Rect& a, const Rect& b) {
    const float across = std::min(a.XMax(), b.XMax()) - std::max(a.X, b.X);
    const float down = std::min(a.YMax(), b.YMax()) - std::max(a.Y, b.Y);
    return across > Leading && down > Leading;
}

std::string Describe(const Rect& r) {
    return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", r.X, r.Y, r.Width, r.Height);
}

}  // namespace

void SmokeTagWatch::Look() {
    const std::span<const Rect> boxes = TankTags::DrawnTags();
    const std::span<const int> seats = TankTags::DrawnTagSeats();
    if (boxes.empty() || seats.size() != boxes.size()) {
        return;
    }
    ++_frames;
    bool overlap = false;
    for (size_t i = 0; i < boxes.size() && !overlap; ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (seats[i] != seats[j] && Cover(boxes[i], boxes[j])) {
                overlap = true;
                if (_first.empty()) {
                    _first = fmt::format("seat {} at {} meets seat {} at {}", seats[i] + 1, Describe(boxes[i]),
                                         seats[j] + 1, Describe(boxes[j]));
                }
                break;
            }
        }
    }
    _overlaps += overlap ? 1 : 0;
    const std::optional<Rect> note = HudPanels::RecentAiNote();
    if (!note.has_value()) {
        return;
    }
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Rect& box = boxes[i];
        if (Cover(UiSkin::V(box.X, box.Y, box.Width, box.Height), *note)) {
            ++_overNote;
            if (_firstOnNote.empty()) {
                _firstOnNote = fmt::format(
                    "seat {} at {} on the note at {}", seats[i] + 1, Describe(box),
                    Describe({note->X / scale, note->Y / scale, note->Width / scale, note->Height / scale}));
            }
            return;
        }
    }
}

}  // namespace tarvik
