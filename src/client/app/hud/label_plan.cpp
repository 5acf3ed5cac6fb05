/*
 * Plans once per repainted frame where the battle's floating labels go, and tells the drawing code
 * how far each one moves from its natural place. `Ensure` gathers the boxes that stay put, then
 * the box each label wants, has `LabelClearance` place them in the order they were added, and last
 * finds a place for the caption. The results live in one shared state stamped with the frame
 * number. `Shift`, `CaptionLeftOut` and `Fixed` answer with zero, false and an empty span when the
 * stamp is of another frame, so `Ensure` has to run before them in the frame.
 */
#include "client/app/hud/label_plan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/label_clearance.h"
#include "client/app/hud/popper_view.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/weather_panel.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/quip_director.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/fx/damage_popper.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

using LabelClearance::Want;

constexpr int Stacks = DamagePopper::MaxSeats;
constexpr int PopLabels = DamagePopper::MaxSeats;
constexpr int Bubbles = QuipDirector::MaxBubbles;
// The shifts of every kind side by side, in this order: numbers, labels, floating texts, bubbles, the caption.
constexpr int FirstPopLabel = Stacks;
constexpr int FirstFeed = FirstPopLabel + PopLabels;
constexpr int FirstBubble = FirstFeed + LabelPlan::MaxFeed;
// The caption's slot holds only its shift: it is placed apart from the others and never enters
// `Wants`.
constexpr int CaptionSlot = FirstBubble + Bubbles;
constexpr int Slots = CaptionSlot + 1;
// The room each kind keeps off what it steps around.
constexpr float NumberGap = 4.0f;
constexpr float FeedGap = 2.0f;
constexpr float BubbleGap = 8.0f;
constexpr float CaptionGap = 2.0f;
// Room for the fixed boxes and the labels without growing in a steady frame.
constexpr size_t KeepOffRoom = 256;

// Two kinds of index meet here. `Wants`, `Owners` and `Placed` run in parallel in the order of
// adding, and only their first `Count` entries belong to the current plan; `Shifts` is indexed by
// slot. `Owners` leads from the first kind to the second.
struct PlanState {
    std::int64_t Frame = -1;
    std::vector<Rect> KeepOff;
    // The boxes at the front of KeepOff that stay where they are; the hazards' labels of the last repaint follow
    // them, then the placed labels.
    size_t FixedCount = 0;
    std::array<Want, Slots> Wants{};
    std::array<int, Slots> Owners{};
    std::array<Rect, Slots> Placed{};
    std::array<glm::vec2, Slots> Shifts{};
    int Count = 0;
    // The caption found no free place beside its mark.
    bool CaptionOut = false;
};

PlanState& State() {
    static PlanState state;
    return state;
}

// An index outside its kind's range gives -1 instead of running on into the slots of the next
// kind.
int SlotOf(LabelPlan::Kind kind, int index) {
    const auto within = [index](int first, int count) { return index >= 0 && index < count ? first + index : -1; };
    switch (kind) {
        case LabelPlan::Kind::Stack:
            return within(0, Stacks);
        case LabelPlan::Kind::PopLabel:
            return within(FirstPopLabel, PopLabels);
        case LabelPlan::Kind::Feed:
            return within(FirstFeed, LabelPlan::MaxFeed);
        case LabelPlan::Kind::Bubble:
            return within(FirstBubble, Bubbles);
        case LabelPlan::Kind::Caption:
            return within(CaptionSlot, 1);
    }
    return -1;
}

// An earlier want is placed first and later ones step around it, so the order of the calls is the
// order of precedence.
void AddWant(PlanState& plan, int slot, const Rect& box, float top, float gap) {
    if (plan.Count < Slots) {
        plan.Wants[static_cast<size_t>(plan.Count)] = {box, top, gap};
        plan.Owners[static_cast<size_t>(plan.Count)] = slot;
        plan.Count += 1;
    }
}

// What stays where it is: the tags, the HUD panels, the tanks, and with a feel director the banner, the kill feed, the
// threat marks and the marks of the last shots.
void AddFixed(PlanState& plan, BattleController& controller, const FeelDirector* director, const Camera& camera) {
    const std::span<const Rect> tags = TankTags::DrawnTags();
    plan.KeepOff.insert(plan.KeepOff.end(), tags.begin(), tags.end());
    const Rect safe = UiSkin::Safe();
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    // The published rects are GUI pixels, while the plan works in virtual units from the safe
    // area's corner. With that corner at x = 100 and a scale of 2, a rect at pixel x = 300 lands
    // at (300 - 100) / 2 = 100.
    for (const Rect& r : UiSkin::PublishedRects()) {
        plan.KeepOff.push_back({(r.X - safe.X) / scale, (r.Y - safe.Y) / scale, r.Width / scale, r.Height / scale});
    }
    // `Ensure` returns before this point when there is no world, so the pointer is not tested
    // here. A concealed tank adds no box: labels stepping around an empty spot would give its
    // position away.
    for (const TankView* view : controller.World()->Tanks()) {
        Rect body;
        if (view != nullptr && view->Object().ActiveInScene() && !StatusPresenter::IsConcealed(view->Seat()) &&
            LabelPlan::BodyBox(camera, view->Transform().Position(), body)) {
            plan.KeepOff.push_back(body);
        }
    }
    if (director == nullptr) {
        return;
    }
    // The banner's and the kill feed's rects go in even when empty, since `Meets` lets a box
    // without width or height meet nothing.
    plan.KeepOff.push_back(CalloutLayer::BannerRect(controller, *director));
    plan.KeepOff.push_back(CalloutLayer::KillFeedRect(controller, director->KillFeed));
    const auto now = static_cast<float>(Time::UnscaledNow());
    for (int seat = 0; seat < DamagePopper::MaxSeats; ++seat) {
        Rect mark;
        if (CalloutLayer::ThreatMark(controller, *director, camera, seat, now, mark)) {
            plan.KeepOff.push_back(mark);
        }
    }
    if (CalloutLayer::LastShotsShown(controller)) {
        for (int i = 0; i < 2; ++i) {
            glm::vec2 g;
            if (CalloutLayer::LastShotPoint(controller, *director, camera, i, g)) {
                plan.KeepOff.push_back(CalloutLayer::LastShotMark(g));
            }
        }
    }
}

void AddPopper(PlanState& plan, const DamagePopper& popper, const Camera& camera, float now) {
    for (int seat = 0; seat < Stacks; ++seat) {
        const DamagePopper::Stack* stack = popper.StackOf(seat);
        PopperView::StackPlace place;
        if (stack != nullptr && PopperView::PlaceStack(*stack, camera, now, place)) {
            // The ink, not the centre, is what must stay clear, so the limit on the centre is
            // carried over to the ink's top. With the centre at 100, the ink's top at 90 and a
            // limit of 60, the ink may climb to 90 - 40 = 50, which puts the centre at 60.
            const Rect ink = PopperView::StackInk(*stack, place);
            // The number's centre may climb to the popper's top limit and no higher.
            AddWant(plan, seat, ink, ink.Y - (place.Y - PopperView::TopLimit), NumberGap);
        }
    }
    // Labels past the last slot of their kind get no want and so no shift.
    for (int i = 0; i < std::min(popper.LabelCount(), PopLabels); ++i) {
        const DamagePopper::Label& label = popper.LabelAt(i);
        Rect row;
        if (PopperView::PlaceLabel(label, camera, now, row)) {
            const Rect ink = PopperView::LabelInk(label, row);
            // The limit applies to the row's top: ink that starts 3 below the row may climb to
            // `TopLimit` + 3.
            AddWant(plan, FirstPopLabel + i, ink, PopperView::TopLimit + (ink.Y - row.Y), NumberGap);
        }
    }
}

void AddFeed(PlanState& plan, const FloatingTextFeed& feed, const Camera& camera) {
    const double now = Time::UnscaledNow();
    int index = 0;
    for (const FloatingTextFeed::Entry& entry : feed.Entries()) {
        if (index >= LabelPlan::MaxFeed) {
            break;
        }
        Rect row;
        Rect ink;
        float alpha = 0.0f;
        if (TankTags::PlaceFeed(entry, camera, now, row, ink, alpha)) {
            AddWant(plan, FirstFeed + index, ink, TankTags::FeedTop + (ink.Y - row.Y), FeedGap);
        }
        // Entries that could not be placed are counted too, so that a slot stays tied to the
        // entry's position in the feed.
        index += 1;
    }
}

void AddBubbles(PlanState& plan, BattleController& controller, const FeelDirector& director, const Camera& camera) {
    for (int slot = 0; slot < Bubbles; ++slot) {
        Rect box;
        glm::vec2 g;
        if (CalloutLayer::PlaceBubble(controller, director, camera, slot, box, g)) {
            // The box is lengthened by the tail so that other labels keep off the tail as well.
            // Its top-left corner is unchanged, so the shift applies to the bubble as it is.
            AddWant(plan, FirstBubble + slot, {box.X, box.Y, box.Width, box.Height + CalloutLayer::BubbleTail},
                    CalloutLayer::TopHud, BubbleGap);
        }
    }
}

// The caption names its mark, so it stays beside it: under the mark, else over it, to its right or to its left,
// whichever is first free of everything placed so far. Where none is, it is left out rather than drawn far off, where
// it would read as naming something else.
void PlaceCaption(PlanState& plan, BattleController& controller, const FeelDirector& director, const Camera& camera) {
    glm::vec2 g;
    if (!CalloutLayer::LastShotsShown(controller) || !CalloutLayer::LastShotPoint(controller, director, camera, 0, g)) {
        return;
    }
    const Rect own = CalloutLayer::CaptionInk(g);
    const Rect mark = CalloutLayer::LastShotMark(g);
    // Centres the caption's height on the mark's point for the two side places: a point at y = 200
    // and a height of 16 give 192.
    const float beside = g.y - own.Height / 2.0f;
    // The order is the order of preference. The first place keeps the caption's own y unless that
    // is less than `CaptionGap` under the mark.
    const std::array<Rect, 4> places{
        Rect{own.X, std::max(own.Y, mark.Y + mark.Height + CaptionGap), own.Width, own.Height},
        Rect{own.X, mark.Y - CaptionGap - own.Height, own.Width, own.Height},
        Rect{mark.X + mark.Width + CaptionGap, beside, own.Width, own.Height},
        Rect{mark.X - CaptionGap - own.Width, beside, own.Width, own.Height},
    };
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    // The whole box has to lie on the HUD. `KeepOff` already holds the placed labels here, so the
    // caption gives way to them as well as to the fixed boxes.
    const auto free = [&](const Rect& r) {
        if (r.X < 0.0f || r.Y < 0.0f || r.X + r.Width > width || r.Y + r.Height > height) {
            return false;
        }
        return std::none_of(plan.KeepOff.begin(), plan.KeepOff.end(),
                            [&r](const Rect& other) { return LabelClearance::Meets(r, other); });
    };
    // Set before the search and cleared by the first hit. The early return above leaves it false,
    // because then there is no caption to leave out.
    plan.CaptionOut = true;
    for (const Rect& place : places) {
        if (free(place)) {
            plan.Shifts[CaptionSlot] = {place.X - own.X, place.Y - own.Y};
            plan.CaptionOut = false;
            plan.KeepOff.push_back(place);
            return;
        }
    }
}

}  // namespace

// Gives the screen bounds of an upright box standing on `base`. If one corner cannot be projected
// the whole call fails and `box` is not written, since bounds from the remaining corners would be
// too small.
bool LabelPlan::BodyBox(const Camera& camera, glm::vec3 base, Rect& box) {
    glm::vec2 lo{0.0f};
    glm::vec2 hi{0.0f};
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner number choose the x side, the height and the z side:
        // corner 5 (binary 101) is +x, at the base, +z.
        const glm::vec3 at =
            base + glm::vec3((corner & 1) != 0 ? BodyReach : -BodyReach, (corner & 2) != 0 ? BodyHeight : 0.0f,
                             (corner & 4) != 0 ? BodyReach : -BodyReach);
        glm::vec2 g;
        if (!CalloutLayer::Project(camera, at, g)) {
            return false;
        }
        // The first corner sets both bounds. Starting from (0, 0) would stretch the box to the
        // screen's origin.
        lo = corner == 0 ? g : glm::min(lo, g);
        hi = corner == 0 ? g : glm::max(hi, g);
    }
    box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

// Bounds the outline of a cell's top face in the same way as `BodyBox`, and also fails without
// writing `box` when one corner cannot be projected.
bool LabelPlan::FaceBox(const Camera& camera, const HexLayout& layout, const CellKey& cell, Rect& box) {
    const glm::vec3 centre = WorldSpace::TopFace(layout, cell);
    const float radius = WorldSpace::HexRadius(layout);
    glm::vec2 lo{0.0f};
    glm::vec2 hi{0.0f};
    for (int k = 0; k < WorldSpace::CornerCount; ++k) {
        glm::vec2 g;
        if (!CalloutLayer::Project(camera, centre + WorldSpace::Corner(k, radius), g)) {
            return false;
        }
        lo = k == 0 ? g : glm::min(lo, g);
        hi = k == 0 ? g : glm::max(hi, g);
    }
    box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

void LabelPlan::Ensure(BattleController& controller, const Camera& camera) {
    PlanState& plan = State();
    // Only the first repaint call of a frame plans; later calls in that frame share its result.
    if (!Gui::IsRepaint() || plan.Frame == Time::FrameCount()) {
        return;
    }
    // The stamp is set and the old results are cleared before the test for a world, so a frame
    // without one counts as planned with no shifts and shows nothing of an earlier plan.
    plan.Frame = Time::FrameCount();
    plan.Shifts.fill(glm::vec2(0.0f));
    plan.Count = 0;
    plan.CaptionOut = false;
    plan.FixedCount = 0;
    // Clearing keeps the vector's storage, so the reserve below allocates only when the capacity
    // is still under `KeepOffRoom`.
    plan.KeepOff.clear();
    plan.KeepOff.reserve(KeepOffRoom);
    BattleWorld* world = controller.World();
    if (world == nullptr) {
        return;
    }
    const FeelDirector* director = FeelDirector::Current();
    // A director that belongs to another world would add marks and labels of a battle that is not
    // this one, so it is treated as absent.
    if (director != nullptr && director->World() != world) {
        director = nullptr;
    }
    AddFixed(plan, controller, director, camera);
    // Taken before anything else is appended, because `Fixed` hands out exactly this many boxes
    // from the front.
    plan.FixedCount = plan.KeepOff.size();
    // The hazards' labels come later in the pass and step off the fixed boxes alone: the labels here keep off where
    // they were drawn last.
    const std::span<const Rect> hazards = WeatherPanel::RecentInks();
    plan.KeepOff.insert(plan.KeepOff.end(), hazards.begin(), hazards.end());
    // Damage numbers and their labels choose first, then floating texts, then bubbles; each kind
    // steps around those placed before it.
    if (director != nullptr) {
        AddPopper(plan, director->Popper, camera, static_cast<float>(Time::UnscaledNow()));
    }
    if (world->Feed != nullptr) {
        AddFeed(plan, *world->Feed, camera);
    }
    if (director != nullptr) {
        AddBubbles(plan, controller, *director, camera);
    }
    const auto count = static_cast<size_t>(plan.Count);
    LabelClearance::PlaceAll(plan.KeepOff, std::span<const Want>(plan.Wants.data(), count),
                             std::span<Rect>(plan.Placed.data(), count),
                             {0.0f, 0.0f, UiSkin::Width(), UiSkin::Height()});
    // If the only want is the stack of seat 2, entry 0 has owner 2 and writes `Shifts[2]`. Wanted
    // at (100, 80) and placed at (100, 56), it gets the shift (0, -24).
    for (size_t i = 0; i < count; ++i) {
        const Rect& want = plan.Wants[i].Box;
        plan.Shifts[static_cast<size_t>(plan.Owners[i])] = {plan.Placed[i].X - want.X, plan.Placed[i].Y - want.Y};
    }
    if (director != nullptr) {
        PlaceCaption(plan, controller, *director, camera);
    }
}

// A label that added no want this frame also reads zero, since the shifts are cleared before
// planning.
glm::vec2 LabelPlan::Shift(Kind kind, int index) {
    const PlanState& plan = State();
    const int slot = SlotOf(kind, index);
    if (slot < 0 || plan.Frame != Time::FrameCount()) {
        return glm::vec2(0.0f);
    }
    return plan.Shifts[static_cast<size_t>(slot)];
}

bool LabelPlan::CaptionLeftOut() {
    const PlanState& plan = State();
    return plan.Frame == Time::FrameCount() && plan.CaptionOut;
}

std::span<const Rect> LabelPlan::Fixed() {
    const PlanState& plan = State();
    if (plan.Frame != Time::FrameCount()) {
        return {};
    }
    // The span points into the shared vector, which the next plan clears and refills, so it is not
    // to be kept beyond the frame.
    return std::span<const Rect>(plan.KeepOff.data(), plan.FixedCount);
}

void LabelPlan::ResetForTests() {
    // The fresh state has frame -1, so the next repaint plans again even if the frame number has
    // not moved on.
    State() = PlanState();
}

}  // namespace tarvik
