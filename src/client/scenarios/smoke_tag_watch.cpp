/*
 * Checks the tags drawn in a frame for three things: tanks in view without a tag, tags of
 * different tanks that cover each other, and tags that cover the AI note. Look reads the boxes and
 * seats that TankTags drew, calls LookForUntagged, then goes through the pairs and the note. Each
 * counter rises by at most one a frame, and the first case of each kind is kept as text for the
 * report. Tags that the layout marks as forced are excused.
 */
#include "client/scenarios/smoke_tag_watch.h"

#include <algorithm>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/tank_tags.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "host/gui/rect.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

// A tag's boxes are its lines' boxes, leading included: boxes that meet by no more than this are not covering.
constexpr float Leading = 1.0f;

// The overlap on each axis is the nearer far edge minus the farther near edge, negative when the
// boxes are apart. Both must exceed the leading: boxes spanning 0 to 10 and 9 to 19 share 1 and do
// not cover, while 8 to 18 shares 2 and may.
bool Cover(const Rect& a, const Rect& b) {
    const float across = std::min(a.XMax(), b.XMax()) - std::max(a.X, b.X);
    const float down = std::min(a.YMax(), b.YMax()) - std::max(a.Y, b.Y);
    return across > Leading && down > Leading;
}

std::string Describe(const Rect& r) {
    return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", r.X, r.Y, r.Width, r.Height);
}

}  // namespace

void SmokeTagWatch::Look(const BattleController* controller) {
    if (!TankTags::DrawnThisFrame()) {
        return;
    }
    const std::span<const Rect> boxes = TankTags::DrawnTags();
    const std::span<const int> seats = TankTags::DrawnTagSeats();
    // Box i belongs to seat i of the other list, so lists of unequal length cannot be paired and
    // the frame is not counted.
    if (seats.size() != boxes.size()) {
        return;
    }
    // Counted before the search for untagged tanks, which writes this number into its text.
    ++_frames;
    if (controller != nullptr) {
        LookForUntagged(*controller);
    }
    // A tag that found no free spot (the layout says so) may cover others: that is counted, not faulted.
    const NameTagLayout* layout =
        controller != nullptr && controller->World() != nullptr ? controller->World()->Tags.get() : nullptr;
    // Without a layout no tag counts as forced, so every meeting is then a real overlap.
    const auto forced = [layout](int seat) { return layout != nullptr && layout->Forced(seat); };
    bool overlap = false;
    bool forcedOverlap = false;
    for (size_t i = 0; i < boxes.size() && !overlap; ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // One tank may have several boxes, and those may touch each other.
            if (seats[i] == seats[j] || !Cover(boxes[i], boxes[j])) {
                continue;
            }
            // A forced meeting does not end the search, since a later pair may still be a real
            // overlap.
            if (forced(seats[i]) || forced(seats[j])) {
                forcedOverlap = true;
                continue;
            }
            overlap = true;
            if (_first.empty()) {
                _first = fmt::format("seat {} at {} meets seat {} at {}", seats[i] + 1, Describe(boxes[i]),
                                     seats[j] + 1, Describe(boxes[j]));
            }
            break;
        }
    }
    _overlaps += overlap ? 1 : 0;
    // A frame with both kinds counts as a real overlap alone.
    _forcedOverlaps += forcedOverlap && !overlap ? 1 : 0;
    const std::optional<Rect> note = HudPanels::RecentAiNote();
    if (!note.has_value()) {
        return;
    }
    // The floor keeps the divisions below from dividing by zero.
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Rect& box = boxes[i];
        // The box goes through UiSkin::V to be compared with the note; for the text the note is
        // divided by the scale instead, so that both are told in the tags' units.
        if (!forced(seats[i]) && Cover(UiSkin::V(box.X, box.Y, box.Width, box.Height), *note)) {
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

// Projects the centre of each tank that is active, seated and not concealed, and looks for its
// seat among the drawn tags. It stops at the first one missing, so a frame counts once however
// many lack a tag.
void SmokeTagWatch::LookForUntagged(const BattleController& controller) {
    const BattleWorld* world = controller.World();
    const CameraRig* rig = controller.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    if (world == nullptr || camera == nullptr || shown == nullptr) {
        return;
    }
    const std::span<const int> tagged = TankTags::DrawnTagSeats();
    const auto width = static_cast<float>(camera->PixelWidth());
    const auto height = static_cast<float>(camera->PixelHeight());
    for (const TankView* view : world->Tanks()) {
        if (view == nullptr || !view->Object().ActiveInScene() || view->Seat() < 0 ||
            view->Seat() >= shown->PlayerCount() || StatusPresenter::IsConcealed(view->Seat())) {
            continue;
        }
        const glm::vec3 s = camera->WorldToScreenPoint(view->Center());
        // Drops centres behind the camera or almost at it, and those outside the picture; its
        // edges still count as inside.
        if (s.z <= 0.1f || s.x < 0.0f || s.x > width || s.y < 0.0f || s.y > height) {
            continue;
        }
        if (std::find(tagged.begin(), tagged.end(), view->Seat()) == tagged.end()) {
            ++_untagged;
            if (_firstUntagged.empty()) {
                // Subtracting from the height makes the reported y run from the top: 1000 in a
                // picture 1080 high becomes 80.
                _firstUntagged = fmt::format("seat {} at {:.0f},{:.0f} of {:.0f}x{:.0f} in frame {}", view->Seat() + 1,
                                             s.x, height - s.y, width, height, _frames);
            }
            return;
        }
    }
}

}  // namespace tarvik
