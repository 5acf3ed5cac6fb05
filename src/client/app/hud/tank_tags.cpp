#include "client/app/hud/tank_tags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/status_hud.h"
#include "client/app/online/online_battle.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/online/match/match_model.h"
#include "client/ui/kit/feel_styles.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "core/math/rounding.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

constexpr int MaxSeats = 16;

struct TagStyles {
    TextFit::StylePtr Name;
    TextFit::StylePtr ActiveName;
    TextFit::StylePtr Marker;
    TextFit::StylePtr Source;
};

TagStyles& Styles() {
    static TagStyles styles;
    return styles;
}

/// The fitted name of one seat, kept while the name, the style and the width stay.
struct FittedName {
    std::string Name;
    TextFit::StylePtr Style;
    float Width = -1.0f;
    std::string Text;
    TextFit::StylePtr Fitted;
};

std::array<FittedName, MaxSeats>& Names() {
    static std::array<FittedName, MaxSeats> names;
    return names;
}

struct BountyText {
    int Amount = -1;
    int Loc = -1;
    std::string Text;
};

const std::string& Bounty(int amount) {
    static BountyText cache;
    if (cache.Amount != amount || cache.Loc != Loc::Version()) {
        cache.Amount = amount;
        cache.Loc = Loc::Version();
        cache.Text = Loc::F("shop.bounty.amount", amount);
    }
    return cache.Text;
}

const FittedName& FitName(const BattleController& controller, int seat, const TextFit::StylePtr& style, float widthPx) {
    FittedName& entry = Names()[static_cast<size_t>(seat)];
    const bool known = seat < static_cast<int>(controller.SeatNames.size());
    const bool same = entry.Style == style && entry.Width == widthPx &&
                      (known ? entry.Name == controller.SeatNames[static_cast<size_t>(seat)]
                             : entry.Name == controller.SeatName(seat));
    if (!same) {
        entry.Name = controller.SeatName(seat);
        entry.Style = style;
        entry.Width = widthPx;
        entry.Text = TextFit::Fit(style, entry.Name, widthPx, entry.Fitted);
    }
    return entry;
}

static_assert(TankTags::MaxDrawn == 2 * MaxSeats + 2);

/// The boxes the tags of the current GUI pass cover, and the lines of their names.
struct Drawn {
    std::array<Rect, TankTags::MaxDrawn> Boxes{};
    // The seat whose tag drew each box.
    std::array<int, TankTags::MaxDrawn> Seats{};
    size_t Count = 0;
    std::array<Rect, MaxSeats> Names{};
    size_t NameCount = 0;
    // The seats whose tags found no spot off the HUD and lie over a panel: they are painted once the panels are, so
    // that they read over the panel rather than vanish under it.
    std::array<int, MaxSeats> Late{};
    size_t LateCount = 0;
    std::int64_t Frame = -1;
};

Drawn& DrawnBoxes() {
    static Drawn drawn;
    return drawn;
}

void Cover(int seat, const Rect& box) {
    Drawn& drawn = DrawnBoxes();
    if (drawn.Count < drawn.Boxes.size()) {
        drawn.Boxes[drawn.Count] = box;
        drawn.Seats[drawn.Count] = seat;
        drawn.Count += 1;
    }
}

Color Lighten(Color c, float alpha) {
    return {c.R + (1.0f - c.R) * 0.25f, c.G + (1.0f - c.G) * 0.25f, c.B + (1.0f - c.B) * 0.25f, alpha};
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A GUI rect over a HUD panel of the last repaint, over the kill feed or over the AI-aiming note, which are no
// panels but cover the world alike while they show.
bool OverPanels(const Rect& r) {
    return UiSkin::OverlapsHud(r) || CalloutLayer::MeetsKillFeed(r) || HudPanels::MeetsAiNote(r);
}

// The turn marker stands this far above the tag's point, or on the tank's anchor where the tag sits below the tank.
constexpr float MarkerRise = 48.0f;

// The box the turn marker covers over its whole bob, around its point m, in units of `scale`.
Rect MarkerBox(glm::vec2 m, float scale) {
    return {(m.x - 30.0f) * scale, (m.y - 48.0f) * scale, 60.0f * scale, 52.0f * scale};
}

TextFit::StylePtr Sized(const TextFit::StylePtr& from, int px) {
    auto style = std::make_shared<GuiStyle>(*from);
    style->FontSize = px;
    return style;
}

/// What the tags of one GUI pass share.
struct TagPass {
    BattleController* Controller = nullptr;
    const NameTagLayout* Layout = nullptr;
    std::shared_ptr<const BattleState> Shown;
    Rect Safe;
    float Bob = 0.0f;
    float Scale = 1.0f;
    int32_t BountySeat = -1;
    int32_t BountyAmount = 0;
    // A modal panel drawn over the world after the tags (virtual units): the tags it would cover give way to it.
    std::optional<Rect> Covered;
};

TagPass MakePass(BattleController& controller, const NameTagLayout& layout, std::shared_ptr<const BattleState> shown) {
    TagPass pass;
    pass.Controller = &controller;
    pass.Layout = &layout;
    pass.Shown = std::move(shown);
    pass.Safe = UiSkin::Safe();
    pass.Bob = std::sin(static_cast<float>(Time::UnscaledNow()) * 5.0f) * 4.0f;
    pass.Scale = UiSkin::Scale();
    // An online match's bounty is the server's; a local set keeps its own.
    const auto* online = dynamic_cast<const OnlineBattle*>(controller.Session().Driver());
    if (online != nullptr && online->Model() != nullptr) {
        pass.BountySeat = online->Model()->BountySeat;
        pass.BountyAmount = online->Model()->BountyAmount;
    } else if (const MatchSet* match = controller.Session().Match().get(); match != nullptr) {
        pass.BountySeat = match->BountySeat;
        pass.BountyAmount = match->BountyAmount;
    }
    return pass;
}

/// The plate under a tag painted over a panel, and how far it reaches past the tag, virtual units.
constexpr Color OverPanelPlate{0.0f, 0.0f, 0.0f, 0.82f};
constexpr float OverPanelPad = 3.0f;

/// What one call does with a tag: paint it and keep what it covers for the other labels; only keep that, for a tag
/// painted later over the panels; or only paint it, in that later pass.
enum class TagStep { Both, CoverOnly, PaintOnly };

void DrawTag(const TagPass& pass, int seat, TagStep step) {
    const BattleState& shown = *pass.Shown;
    const NameTagLayout& layout = *pass.Layout;
    BattleController& controller = *pass.Controller;
    glm::vec2 p{0.0f};
    float alpha = 0.0f;
    if (seat < 0 || seat >= shown.PlayerCount() || seat >= MaxSeats || StatusPresenter::IsConcealed(seat) ||
        !layout.TryGet(seat, p, alpha)) {
        return;
    }
    const TankState* tank = shown.Tank(seat);
    if (tank == nullptr) {
        return;
    }
    const float scale = pass.Scale;
    const float a = RoundHalfEven(std::max(alpha, 0.8f) * 20.0f) * 0.05f;
    const TagStyles& styles = Styles();
    const Ruleset& rules = controller.Rules();
    const bool active = seat == shown.CurrentSeat && !shown.IsEnded();
    const FittedName& name =
        FitName(controller, seat, active ? styles.ActiveName : styles.Name, TankTags::LabelW * scale);
    const glm::vec2 g{(p.x - pass.Safe.X) / scale, (p.y - pass.Safe.Y) / scale + 12.0f};
    // The name's line down to the bar, as wide as the tag or the name's ink where that is wider (a name may take
    // the whole label): a dead tank's tag is its name alone. The line is centred in the name's box and higher than
    // it where the font is.
    const glm::vec2 text = name.Fitted->CalcSize(name.Text) / scale;
    const float ink = std::min(text.x + 4.0f, TankTags::LabelW);
    const float coverW = std::max(TankTags::NameW, ink);
    const Rect line{g.x - ink / 2.0f, g.y - 46.0f + (TankTags::NameH - text.y) / 2.0f, ink, text.y};
    const float top = std::min(line.Y, g.y - 46.0f);
    const float bottom = std::max(line.Y + line.Height, g.y - 46.0f + (tank->Alive ? 39.0f : TankTags::NameH));
    const Rect cover{g.x - coverW / 2.0f, top, coverW, bottom - top};
    if (pass.Covered.has_value() && pass.Covered->Overlaps(cover)) {
        return;
    }
    Drawn& drawn = DrawnBoxes();
    // A wreck's tag, a name with no health, gives way to what the panel says.
    if (step == TagStep::Both && tank->Alive && layout.Forced(seat) &&
        OverPanels(UiSkin::V(cover.X, cover.Y, cover.Width, cover.Height))) {
        if (drawn.LateCount < drawn.Late.size()) {
            drawn.Late[drawn.LateCount] = seat;
            drawn.LateCount += 1;
            step = TagStep::CoverOnly;
        }
    }
    const bool paint = step != TagStep::CoverOnly;
    const bool keep = step != TagStep::PaintOnly;
    if (step == TagStep::PaintOnly) {
        // Over a panel the tag stands on a plate of its own, so that the panel's texts do not run through it.
        UiSkin::Fill(UiSkin::V(cover.X - OverPanelPad, cover.Y - OverPanelPad, cover.Width + 2.0f * OverPanelPad,
                               cover.Height + 2.0f * OverPanelPad),
                     OverPanelPlate);
    }
    if (paint) {
        UiSkin::OutlinedLabel(UiSkin::V(g.x - 92.0f, g.y - 46.0f, TankTags::LabelW, TankTags::NameH), name.Text,
                              *name.Fitted, Lighten(controller.SeatColor(seat), a));
    }
    if (pass.BountySeat == seat && pass.BountyAmount > 0 && tank->Alive) {
        const Rect r = UiSkin::V(g.x - 60.0f, g.y - 70.0f, 120.0f, 20.0f);
        if (!OverPanels(r)) {
            if (paint) {
                UiSkin::OutlinedLabel(r, Bounty(pass.BountyAmount), *styles.Name, {1.0f, 0.82f, 0.25f, a});
            }
            if (keep) {
                Cover(seat, {g.x - 60.0f, g.y - 70.0f, 120.0f, 20.0f});
            }
        }
    }
    // Only a tag laid out as the leading one has room kept for its marker: in the frame a turn passes, the marker
    // waits for the layout.
    if (active && layout.Led() == seat && paint) {
        TankTags::DrawMarker(layout, seat, g, pass.Bob, pass.Safe);
    }
    if (keep) {
        Cover(seat, cover);
        if (drawn.NameCount < drawn.Names.size()) {
            drawn.Names[drawn.NameCount] = line;
            drawn.NameCount += 1;
        }
    }
    if (!tank->Alive) {
        return;
    }
    if (paint) {
        TankTags::DrawHp(UiSkin::V(g.x - TankTags::BarW / 2.0f, g.y - 18.0f, TankTags::BarW, TankTags::BarH),
                         static_cast<float>(tank->Hp) / static_cast<float>(std::max(1, rules.MaxHp)));
    }
    const float badges = paint ? StatusHud::Badges(&shown, &rules, seat, g.x - 40.0f, g.y - 24.0f, StatusHud::Badge)
                               : static_cast<float>(StatusHud::Count(&shown, &rules, seat)) * (StatusHud::Badge + 2.0f);
    if (keep && badges > 0.0f) {
        Cover(seat, {g.x - 40.0f - badges, g.y - 24.0f, badges - 2.0f, StatusHud::Badge});
    }
}

}  // namespace

void TankTags::EnsureStyles() {
    TagStyles& s = Styles();
    const UiStyles& skin = UiSkin::Styles();
    if (s.Name != nullptr && s.Source == skin.Center) {
        return;
    }
    s.Source = skin.Center;
    s.Name = Sized(skin.Center, std::max(UiSkin::Px(20), MinFontPx));
    s.ActiveName = Sized(skin.CenterBold, std::max(UiSkin::Px(22), 15));
    s.Marker = Sized(skin.CenterBold, std::max(UiSkin::Px(36), 28));
}

bool TankTags::NearHud(const Rect& box) {
    const float m = HudMargin * UiSkin::Scale();
    return OverPanels({box.X - m, box.Y - m, box.Width + 2.0f * m, box.Height + 2.0f * m});
}

void TankTags::Draw(BattleController& controller, std::optional<Rect> covered) {
    CameraRig* rig = controller.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    BattleWorld* world = controller.World();
    if (camera == nullptr || world == nullptr) {
        return;
    }
    Drawn& drawn = DrawnBoxes();
    drawn.Count = 0;
    drawn.NameCount = 0;
    drawn.LateCount = 0;
    drawn.Frame = Time::FrameCount();
    EnsureStyles();
    const float scale = UiSkin::Scale();
    if (world->Tags != nullptr) {
        NameTagLayout& layout = *world->Tags;
        layout.TagPixels = {NameW * scale, 43.0f * scale};
        layout.AbovePixels = 35.0f * scale;
        if (!layout.Blocked) {
            layout.Blocked = &TankTags::NearHud;
        }
        if (!layout.Crowded) {
            layout.Crowded = &CalloutLayer::MeetsMark;
        }
        if (!layout.Concealed) {
            layout.Concealed = &StatusPresenter::IsConcealed;
        }
    }
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    if (world->Tags != nullptr) {
        // The tank whose turn it is keeps its tag and marker in view, and the other tags keep off the marker.
        NameTagLayout& layout = *world->Tags;
        layout.Leading = shown != nullptr && !shown->IsEnded() ? shown->CurrentSeat : -1;
        layout.MarkerOverTag = MarkerBox({0.0f, 12.0f - MarkerRise}, scale);
        layout.MarkerAtAnchor = MarkerBox({0.0f, 0.0f}, scale);
    }
    if (world->Tags != nullptr && shown != nullptr) {
        // The AI's note comes in the frame its turn begins, after the tags were laid out, and a battle's first frame
        // is drawn before its world laid them out: then they are laid out here, off the note, before they are drawn.
        const bool noteWasShown = HudPanels::RecentAiNote().has_value();
        const bool noteCame = HudPanels::AiNotePlate(controller).has_value() && !noteWasShown;
        if (noteCame || !world->Tags->LaidOut()) {
            world->Tags->Update(camera, world->Tanks());
        }
        TagPass pass = MakePass(controller, *world->Tags, shown);
        pass.Covered = covered;
        for (TankView* view : world->Tanks()) {
            if (view != nullptr && view->Object().ActiveInScene()) {
                DrawTag(pass, view->Seat(), TagStep::Both);
            }
        }
    }
    StatusHud::DrawGhosts(controller, *camera);
    DrawFeed(controller, *camera);
}

void TankTags::DrawOverPanels(BattleController& controller) {
    const Drawn& drawn = DrawnBoxes();
    BattleWorld* world = controller.World();
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    if (drawn.Frame != Time::FrameCount() || drawn.LateCount == 0 || world == nullptr || world->Tags == nullptr ||
        shown == nullptr) {
        return;
    }
    const TagPass pass = MakePass(controller, *world->Tags, shown);
    for (size_t i = 0; i < drawn.LateCount; ++i) {
        DrawTag(pass, drawn.Late[i], TagStep::PaintOnly);
    }
}

void TankTags::DrawMarker(const NameTagLayout& layout, int seat, glm::vec2 point, float bob, const Rect& safe) {
    const float scale = UiSkin::Scale();
    glm::vec2 anchor{0.0f};
    bool below = false;
    glm::vec2 m{point.x, point.y - MarkerRise};
    if (layout.TryGetAnchor(seat, anchor, below) && below) {
        m = {(anchor.x - safe.X) / scale, (anchor.y - safe.Y) / scale};
    }
    // Shown while its whole bob keeps off the panels, so that it does not blink at a panel's edge; covered over the
    // whole bob, so that texts stepping around it hold still.
    const Rect reach = MarkerBox(m, 1.0f);
    if (!OverPanels(UiSkin::V(reach.X, reach.Y, reach.Width, reach.Height))) {
        UiSkin::OutlinedLabel(UiSkin::V(m.x - 30.0f, m.y - 44.0f + bob, 60.0f, 44.0f), "▼", *Styles().Marker,
                              Color::White());
        Cover(seat, reach);
    }
}

Color TankTags::HpColor(float fraction) {
    if (fraction > 0.5f) {
        return Lerp(HpMid, HpHigh, Clamp01((fraction - 0.5f) * 2.0f));
    }
    return Lerp(HpLow, HpMid, Clamp01(fraction * 2.0f));
}

Rect TankTags::HpRect(const Rect& rect) {
    Rect r = rect;
    if (r.Height < 6.0f) {
        r.Y -= 6.0f - r.Height;
        r.Height = 6.0f;
    }
    return r;
}

void TankTags::DrawHp(const Rect& rect, float fraction) {
    UiSkin::Bar(HpRect(rect), fraction, HpColor(fraction));
}

void TankTags::DrawFeed(BattleController& controller, const Camera& camera) {
    const BattleWorld* world = controller.World();
    if (world == nullptr || world->Feed == nullptr || !Gui::IsRepaint()) {
        return;
    }
    LabelPlan::Ensure(controller, camera);
    const double now = Time::UnscaledNow();
    const GuiStyle& style = *UiSkin::Styles().CenterBold;
    int index = 0;
    for (const FloatingTextFeed::Entry& entry : world->Feed->Entries()) {
        Rect row;
        Rect ink;
        float alpha = 0.0f;
        if (PlaceFeed(entry, camera, now, row, ink, alpha)) {
            const glm::vec2 shift = LabelPlan::Shift(LabelPlan::Kind::Feed, index);
            UiSkin::OutlinedLabel(UiSkin::V(row.X + shift.x, row.Y + shift.y, row.Width, row.Height), entry.Text, style,
                                  {entry.Color.R, entry.Color.G, entry.Color.B, alpha});
        }
        index += 1;
    }
}

bool TankTags::PlaceFeed(const FloatingTextFeed::Entry& entry, const Camera& camera, double now, Rect& row,
                         Rect& inkBox, float& alpha) {
    const auto age = static_cast<float>(now - entry.Born);
    const glm::vec3 at = entry.Position + glm::vec3(0.0f, age * 0.6f, 0.0f);
    const glm::vec3 screen = camera.WorldToScreenPoint(at);
    if (screen.z <= 0.0f) {
        return false;
    }
    alpha = FeelStyles::TextAlpha(1.5f * (1.0f - age / FloatingTextFeed::Lifetime));
    if (alpha <= 0.0f) {
        return false;
    }
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    const glm::vec2 v = UiSkin::ScreenToVirtual({screen.x, screen.y});
    row = FeedRow(v, UiSkin::Styles().CenterBold->CalcSize(entry.Text) / scale, inkBox);
    return true;
}

Rect TankTags::FeedRow(glm::vec2 point, glm::vec2 ink, Rect& inkBox) {
    // Only the ink steps around other labels: the text's own width and height, centred in its row.
    const float width = std::min(ink.x + 4.0f, FeedRowW);
    const float height = std::min(ink.y, FeedRowH);
    const Rect row{point.x - FeedRowW / 2.0f, std::max(point.y - 100.0f, FeedTop), FeedRowW, FeedRowH};
    inkBox = {point.x - width / 2.0f, row.Y + (FeedRowH - height) / 2.0f, width, height};
    return row;
}

std::span<const Rect> TankTags::DrawnTags() {
    const Drawn& drawn = DrawnBoxes();
    if (drawn.Frame != Time::FrameCount()) {
        return {};
    }
    return {drawn.Boxes.data(), drawn.Count};
}

bool TankTags::DrawnThisFrame() {
    return DrawnBoxes().Frame == Time::FrameCount();
}

std::span<const int> TankTags::DrawnTagSeats() {
    const Drawn& drawn = DrawnBoxes();
    if (drawn.Frame != Time::FrameCount()) {
        return {};
    }
    return {drawn.Seats.data(), drawn.Count};
}

std::span<const Rect> TankTags::DrawnNames() {
    const Drawn& drawn = DrawnBoxes();
    if (drawn.Frame != Time::FrameCount()) {
        return {};
    }
    return {drawn.Names.data(), drawn.NameCount};
}

}  // namespace tarvik
