#include "client/scenarios/smoke_tag_watch.h"

#include <optional>
#include <span>

#include <fmt/format.h>

#include "client/app/hud/hud_panels.h"
#include "client/app/hud/tank_tags.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/rect.h"

namespace tarvik {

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
            if (seats[i] != seats[j] && boxes[i].Overlaps(boxes[j])) {
                overlap = true;
                if (_first.empty()) {
                    _first = fmt::format("seat {} at {:.0f},{:.0f} {:.0f}x{:.0f} meets seat {} at {:.0f},{:.0f}",
                                         seats[i] + 1, boxes[i].X, boxes[i].Y, boxes[i].Width, boxes[i].Height,
                                         seats[j] + 1, boxes[j].X, boxes[j].Y);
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
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Rect& box = boxes[i];
        if (UiSkin::V(box.X, box.Y, box.Width, box.Height).Overlaps(*note)) {
            ++_overNote;
            if (_first.empty()) {
                _first = fmt::format("seat {} at {:.0f},{:.0f} on the AI's note", seats[i] + 1, box.X, box.Y);
            }
            return;
        }
    }
}

}  // namespace tarvik
