#include "client/app/hud/callout_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/label_clearance.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/popper_view.h"
#include "client/app/hud/seat_list.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/tutorial_overlay.h"
#include "client/app/screens/daily_hud.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/services/feel/feel_director.h"
#include "client/ui/kit/feel_styles.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"

namespace tarvik {

namespace {

constexpr float EffectFloor = 0.01f;
constexpr float LetterboxShare = 0.09f;
constexpr float ShotLift = 0.1f;
constexpr float ShotLighten = 0.35f;
constexpr float LatestShotAlpha = 0.95f;
constexpr float EarlierShotAlpha = 0.5f;
constexpr int ThreatSeats = 8;
constexpr float BubbleWidth = 230.0f;
constexpr float BubbleTextWidth = 214.0f;
constexpr float MarkW = 60.0f;
constexpr float MarkH = 36.0f;
constexpr float CaptionW = 120.0f;
constexpr float CaptionH = 22.0f;
// The caption's row starts this far under the mark's point.
constexpr float CaptionDrop = 12.0f;
constexpr Color BubbleBox{0.97f, 0.97f, 0.94f, 1.0f};
constexpr Color FeedPlate{0.05f, 0.07f, 0.1f, 1.0f};
constexpr float FeedWidth = 330.0f;
constexpr float FeedRight = 338.0f;
constexpr float FeedRow = 26.0f;
constexpr float FeedPlateHeight = 24.0f;
constexpr float BannerMaxWidth = 720.0f;
constexpr float BannerSlide = -24.0f;
constexpr float BannerTopShare = 0.2f;
constexpr float BannerPlate = 68.0f;
constexpr float BannerPlateSub = 94.0f;
// Room kept between the banner and the kill feed.
constexpr float BannerGap = 8.0f;
// The seat list with its margin from the right edge: the wider of the HUD's two side columns.
constexpr float SideColumn = SeatList::Width + 8.0f;
// A banner that steps down off the tanks' tags ends this far above the canvas's bottom: the aim panel's height and a
// gap.
constexpr float BannerAimPanelClear = 126.0f + BannerGap;
// Seconds the banner takes to slide in, and a bubble to fade in and out.
constexpr float BannerSlideSeconds = 0.12f;
constexpr float BubbleFadeInSeconds = 0.15f;
constexpr float BubbleFadeOutSeconds = 0.4f;
// The threat marker pulses at this rate, in radians a second.
constexpr float ThreatPulse = 18.0f;

struct BubbleSlot {
    std::string Text;
    float Height = 0.0f;
    bool Known = false;
};

struct LayerState {
    std::array<BubbleSlot, 2> Bubbles;
    float Scale = -1.0f;
    // The marks of the last shots as drawn, GUI pixels, and the frame that drew them; the tags step off these.
    std::array<Rect, 2> Marks{};
    int MarkCount = 0;
    std::int64_t MarkFrame = -1;
    // The latest mark's caption as drawn, GUI pixels, and the frame that drew it.
    std::optional<Rect> Caption;
    std::int64_t CaptionFrame = -1;
    // The kill feed as drawn, GUI pixels, and the frame that drew it.
    Rect Feed{};
    std::int64_t FeedFrame = -1;
};

LayerState& State() {
    static LayerState state;
    return state;
}

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color WithAlpha(Color c, float a) {
    return {c.R, c.G, c.B, a};
}

void Fill(const Rect& r, Color c, float alpha) {
    const Color saved = Gui::Tint();
    Gui::SetTint(WithAlpha(c, alpha));
    Gui::DrawTexture(r, *UiSkin::Tex({1.0f, 1.0f, 1.0f, 1.0f}));
    Gui::SetTint(saved);
}

bool ViewShown(const TankView* view) {
    return view != nullptr && view->Object().ActiveInScene();
}

// The feel director whose overlays this pass draws: one bound to the controller's world, on the repaint pass.
FeelDirector* DrawnDirector(BattleController& controller) {
    FeelDirector* director = FeelDirector::Current();
    const BattleWorld* world = controller.World();
    if (director == nullptr || world == nullptr || director->World() != world || !Gui::IsRepaint()) {
        return nullptr;
    }
    return director;
}

const Camera* RigCamera(BattleController& controller) {
    CameraRig* rig = controller.Rig();
    return rig != nullptr ? rig->Camera() : nullptr;
}

// The seat colour lightened toward white; the latest shot's mark and caption stand out, the one before is faint.
Color ShotColour(BattleController& controller, int shot) {
    const Color c = controller.SeatColor(controller.CurrentSeat());
    return {c.R + (1.0f - c.R) * ShotLighten, c.G + (1.0f - c.G) * ShotLighten, c.B + (1.0f - c.B) * ShotLighten,
            shot == 0 ? LatestShotAlpha : EarlierShotAlpha};
}

/// The daily challenge's badge that the banner and the feed keep clear of; none outside a daily battle.
std::optional<Rect> DailyBadge(const BattleSession* session) {
    if (session == nullptr) {
        return std::nullopt;
    }
    std::shared_ptr<const BattleState> state = session->State();
    return DailyHud::Bounds(session->Config().ChallengeDay, state.get());
}

// Where the current banner rests after stepping off a tag: kept while it stands and stays free, so that it does not
// follow every move of the tags. Keyed by the entry, the time it became current and the place it would take without
// tags; an entry's address alone is no identity, since entries are recycled.
struct BannerRest {
    const CalloutFeed::Entry* Entry = nullptr;
    float Start = 0.0f;
    Rect Base;
    Rect Place;
};

BannerRest& CurrentRest() {
    static BannerRest rest;
    return rest;
}

}  // namespace

bool CalloutLayer::Project(const Camera& camera, glm::vec3 world, glm::vec2& out) {
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    if (screen.z <= 0.0f) {
        out = glm::vec2(0.0f);
        return false;
    }
    out = UiSkin::ScreenToVirtual({screen.x, screen.y});
    return true;
}

void CalloutLayer::DrawGroundMarks(BattleController& controller) {
    const FeelDirector* director = DrawnDirector(controller);
    const Camera* camera = RigCamera(controller);
    if (director == nullptr || camera == nullptr) {
        return;
    }
    FeelStyles::Ensure();
    DrawLastShots(controller, *director, *camera);
}

void CalloutLayer::Draw(BattleController& controller) {
    FeelDirector* director = DrawnDirector(controller);
    if (director == nullptr) {
        return;
    }
    FeelStyles::Ensure();
    DrawScreenFx(director->ScreenFx);
    if (const Camera* camera = RigCamera(controller)) {
        LabelPlan::Ensure(controller, *camera);
        DrawLastShotCaption(controller, *director, *camera);
        DrawThreats(controller, *director, *camera);
        PopperView::Draw(director->Popper, *camera);
        DrawBubbles(controller, *director, *camera);
    }
    DrawKillFeed(controller, director->KillFeed);
    DrawBanner(controller, *director);
}

void CalloutLayer::DrawScreenFx(const ScreenFxState& fx) {
    const glm::vec2 screen = Gui::ScreenSize();
    const Color saved = Gui::Tint();
    if (fx.Vignette > EffectFloor) {
        Gui::SetTint({1.0f, 1.0f, 1.0f, fx.Vignette});
        Gui::DrawTexture({0.0f, 0.0f, screen.x, screen.y}, *FeelStyles::Vignette());
    }
    Gui::SetTint(saved);
    if (fx.Flash > EffectFloor) {
        Fill({0.0f, 0.0f, screen.x, screen.y}, {1.0f, 0.97f, 0.9f, 1.0f}, fx.Flash);
    }
    if (fx.Letterbox > EffectFloor) {
        const float bar = fx.Letterbox * screen.y * LetterboxShare;
        Fill({0.0f, 0.0f, screen.x, bar}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
        Fill({0.0f, screen.y - bar, screen.x, bar}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    }
}

bool CalloutLayer::LastShotsShown(BattleController& controller) {
    return controller.CanAct() && controller.Mode == InputMode::Aim;
}

bool CalloutLayer::LastShotPoint(BattleController& controller, const FeelDirector& director, const Camera& camera,
                                 int i, glm::vec2& g) {
    const int seat = controller.CurrentSeat();
    if (i < 0 || i >= director.LastShots.Count(seat)) {
        return false;
    }
    const glm::vec3 anchor = WorldSpace::TopFace(controller.World()->Layout(), director.LastShots.Cell(seat, i)) +
                             glm::vec3(0.0f, ShotLift, 0.0f);
    return Project(camera, anchor, g);
}

Rect CalloutLayer::LastShotMark(glm::vec2 g) {
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    const glm::vec2 ink = FeelStyles::Marker()->CalcSize("×") / scale;
    const float w = std::min(ink.x, MarkW);
    const float h = std::min(ink.y, MarkH);
    return {g.x - w / 2.0f, g.y - h / 2.0f, w, h};
}

bool CalloutLayer::MeetsMark(const Rect& gui) {
    const LayerState& state = State();
    if (Time::FrameCount() - state.MarkFrame > 1) {
        return false;
    }
    for (int i = 0; i < state.MarkCount; ++i) {
        if (LabelClearance::Meets(gui, state.Marks[static_cast<size_t>(i)])) {
            return true;
        }
    }
    return false;
}

Rect CalloutLayer::CaptionInk(glm::vec2 g) {
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    const glm::vec2 ink = UiSkin::Styles().SmallCenter->CalcSize(LocText::Of("ui.a.callout.last_shot")) / scale;
    const float w = std::min(ink.x + 4.0f, CaptionW);
    const float h = std::min(ink.y, CaptionH);
    return {g.x - w / 2.0f, g.y + CaptionDrop + (CaptionH - h) / 2.0f, w, h};
}

void CalloutLayer::DrawLastShots(BattleController& controller, const FeelDirector& director, const Camera& camera) {
    LayerState& state = State();
    state.MarkCount = 0;
    state.MarkFrame = Time::FrameCount();
    if (!LastShotsShown(controller)) {
        return;
    }
    const int seat = controller.CurrentSeat();
    const int n = director.LastShots.Count(seat);
    for (int i = 0; i < n; ++i) {
        glm::vec2 g;
        if (!LastShotPoint(controller, director, camera, i, g)) {
            continue;
        }
        FeelStyles::ShadowLabel(UiSkin::V(g.x - MarkW / 2.0f, g.y - MarkH / 2.0f, MarkW, MarkH), "×",
                                *FeelStyles::Marker(), ShotColour(controller, i));
        if (state.MarkCount < static_cast<int>(state.Marks.size())) {
            const Rect mark = LastShotMark(g);
            state.Marks[static_cast<size_t>(state.MarkCount)] = UiSkin::V(mark.X, mark.Y, mark.Width, mark.Height);
            state.MarkCount += 1;
        }
    }
}

void CalloutLayer::DrawLastShotCaption(BattleController& controller, const FeelDirector& director,
                                       const Camera& camera) {
    LayerState& state = State();
    state.Caption.reset();
    state.CaptionFrame = Time::FrameCount();
    glm::vec2 g;
    if (!LastShotsShown(controller) || !LastShotPoint(controller, director, camera, 0, g)) {
        return;
    }
    // The caption takes a free place beside its mark; where it finds none, or would lie on a tag, the mark goes
    // without its caption.
    if (LabelPlan::CaptionLeftOut()) {
        return;
    }
    const glm::vec2 shift = LabelPlan::Shift(LabelPlan::Kind::Caption, 0);
    Rect ink = CaptionInk(g);
    ink.X += shift.x;
    ink.Y += shift.y;
    const std::span<const Rect> tags = TankTags::DrawnTags();
    if (std::any_of(tags.begin(), tags.end(), [&ink](const Rect& tag) { return ink.Overlaps(tag); })) {
        return;
    }
    FeelStyles::ShadowLabel(UiSkin::V(g.x - CaptionW / 2.0f + shift.x, g.y + CaptionDrop + shift.y, CaptionW, CaptionH),
                            LocText::Of("ui.a.callout.last_shot"), *UiSkin::Styles().SmallCenter,
                            ShotColour(controller, 0));
    state.Caption = UiSkin::V(ink.X, ink.Y, ink.Width, ink.Height);
}

std::optional<Rect> CalloutLayer::DrawnCaption() {
    const LayerState& state = State();
    if (state.CaptionFrame != Time::FrameCount()) {
        return std::nullopt;
    }
    return state.Caption;
}

bool CalloutLayer::ThreatMark(BattleController& controller, const FeelDirector& director, const Camera& camera,
                              int seat, float now, Rect& mark) {
    mark = {};
    const BattleWorld* world = controller.World();
    const int seats = std::min(static_cast<int>(world->Tanks().size()), ThreatSeats);
    if (seat < 0 || seat >= seats || !director.Threats.IsThreatened(seat, now)) {
        return false;
    }
    const TankView* view = world->Tank(seat);
    glm::vec2 g;
    if (!ViewShown(view) || !Project(camera, view->TagAnchor(), g)) {
        return false;
    }
    mark = {g.x - 5.0f, g.y - 116.0f, 10.0f, 40.0f};
    return true;
}

void CalloutLayer::DrawThreats(BattleController& controller, const FeelDirector& director, const Camera& camera) {
    const float now = Now();
    const float a = FeelStyles::Alpha(std::sin(now * ThreatPulse) * 0.45f + 0.55f);
    for (int seat = 0; seat < ThreatSeats; ++seat) {
        Rect mark;
        if (!ThreatMark(controller, director, camera, seat, now, mark)) {
            continue;
        }
        const float x = mark.X + 5.0f;
        const float y = mark.Y + 116.0f;
        Fill(UiSkin::V(x - 5.0f, y - 116.0f, 10.0f, 40.0f), {0.0f, 0.0f, 0.0f, 1.0f}, a * 0.8f);
        Fill(UiSkin::V(x - 3.0f, y - 114.0f, 6.0f, 24.0f), Threat, a);
        Fill(UiSkin::V(x - 3.0f, y - 86.0f, 6.0f, 8.0f), Threat, a);
    }
}

bool CalloutLayer::PlaceBubble(BattleController& controller, const FeelDirector& director, const Camera& camera,
                               int slot, Rect& box, glm::vec2& g) {
    const QuipDirector::Bubble& bubble = director.Quips.At(slot);
    if (!bubble.Live) {
        return false;
    }
    const TankView* view = controller.World()->Tank(bubble.Seat);
    const glm::vec3 anchor = ViewShown(view) ? view->TagAnchor() : bubble.Anchor;
    if (!Project(camera, anchor, g)) {
        return false;
    }
    // The bubble holds the line's key; its text follows the language.
    const float h = BubbleHeight(slot, LocText::Of(bubble.Text), BubbleTextWidth);
    const float boxH = h + 12.0f;
    const float x = std::clamp(g.x - 115.0f, 4.0f, UiSkin::Width() - 234.0f);
    box = {x, std::max(g.y - 70.0f - boxH, TopHud), BubbleWidth, boxH};
    return true;
}

void CalloutLayer::DrawBubbles(BattleController& controller, const FeelDirector& director, const Camera& camera) {
    const float now = Now();
    for (int slot = 0; slot < QuipDirector::MaxBubbles; ++slot) {
        Rect box;
        glm::vec2 g;
        if (!PlaceBubble(controller, director, camera, slot, box, g)) {
            continue;
        }
        const glm::vec2 shift = LabelPlan::Shift(LabelPlan::Kind::Bubble, slot);
        box.X += shift.x;
        box.Y += shift.y;
        const QuipDirector::Bubble& bubble = director.Quips.At(slot);
        const float age = now - bubble.Born;
        const float alpha = FeelStyles::Alpha(Clamp01(age / BubbleFadeInSeconds) *
                                              Clamp01((QuipDirector::Life - age) / BubbleFadeOutSeconds));
        const float x = box.X;
        const float y = box.Y;
        const float boxH = box.Height;
        Fill(UiSkin::V(x, y, BubbleWidth, boxH), BubbleBox, alpha * 0.95f);
        Fill(UiSkin::V(x, y, 6.0f, boxH), bubble.Color, alpha * 0.95f);
        // A bubble moved below its speaker points up at it.
        const float tailY = y > g.y ? y - BubbleTail : y + boxH;
        Fill(UiSkin::V(std::clamp(g.x - 6.0f, x + 8.0f, x + 210.0f), tailY, 12.0f, BubbleTail), BubbleBox,
             alpha * 0.95f);
        const Color saved = Gui::Tint();
        Gui::SetTint({1.0f, 1.0f, 1.0f, FeelStyles::TextAlpha(alpha)});
        GuiText::Label(FeelStyles::Snap(UiSkin::V(x + 10.0f, y + 6.0f, BubbleTextWidth, boxH - 12.0f)),
                       LocText::Of(bubble.Text), *FeelStyles::Bubble());
        Gui::SetTint(saved);
    }
}

float CalloutLayer::BubbleHeight(int slot, const std::string& text, float width) {
    LayerState& state = State();
    const float scale = UiSkin::Scale();
    if (scale != state.Scale) {
        state.Scale = scale;
        for (BubbleSlot& s : state.Bubbles) {
            s.Known = false;
        }
    }
    BubbleSlot& s = state.Bubbles.at(static_cast<size_t>(slot));
    if (!s.Known || s.Text != text) {
        s.Text = text;
        s.Known = true;
        s.Height = scale > 0.0f ? FeelStyles::Bubble()->CalcHeight(text, scale * width) / scale : 0.0f;
    }
    return s.Height;
}

void CalloutLayer::DrawKillFeed(BattleController& controller, const KillFeedLog& feed) {
    LayerState& state = State();
    state.FeedFrame = Time::FrameCount();
    state.Feed = {};
    if (feed.Count() == 0) {
        return;
    }
    const Rect box = KillFeedRect(controller, feed);
    state.Feed = UiSkin::V(box.X, box.Y, box.Width, box.Height);
    const float x = box.X;
    float y = box.Y;
    const float now = Now();
    for (int i = 0; i < feed.Count(); ++i) {
        const KillFeedLog::Entry& line = feed.Line(i);
        const float a = FeelStyles::Alpha(line.Born - now + KillFeedLog::Life);
        Fill(UiSkin::V(x, y, FeedWidth, FeedPlateHeight), FeedPlate, a * 0.75f);
        Fill(UiSkin::V(x + 325.0f, y, 5.0f, FeedPlateHeight), line.Color, a * 0.75f);
        const Color saved = Gui::Tint();
        Gui::SetTint({1.0f, 1.0f, 1.0f, FeelStyles::TextAlpha(a)});
        GuiText::Label(UiSkin::V(x + 6.0f, y, 312.0f, FeedPlateHeight), line.Text, *FeelStyles::Feed());
        Gui::SetTint(saved);
        y += FeedRow;
    }
}

void CalloutLayer::DrawBanner(const BattleController& controller, const FeelDirector& director) {
    const CalloutFeed::Entry* entry = director.Callouts.Current();
    if (entry == nullptr) {
        return;
    }
    const float t = Now() - entry->Start;
    const float alpha = FeelStyles::Alpha((CalloutFeed::Hold + CalloutFeed::Fade - t) / CalloutFeed::Fade);
    const float textAlpha = FeelStyles::TextAlpha(alpha);
    const bool noSub = entry->Sub.empty();
    const float plate = noSub ? BannerPlate : BannerPlateSub;
    const Rect rest = BannerRect(controller, director);
    const float bw = rest.Width;
    const float x = rest.X;
    const float slide = t < 0.0f ? BannerSlide : (1.0f - std::min(t / BannerSlideSeconds, 1.0f)) * BannerSlide;
    const float y = slide + rest.Y + 2.0f;
    Fill(UiSkin::V(x, y - 2.0f, bw, plate), Strip, alpha * 0.62f);
    Fill(UiSkin::V(x, y - 2.0f, bw, 3.0f), entry->Color, alpha * 0.9f);
    Fill(UiSkin::V(x, y + plate - 5.0f, bw, 3.0f), entry->Color, alpha * 0.9f);
    // Long names in the sub, or a narrowed banner, shrink the text to the plate rather than run past it.
    const Rect title = UiSkin::V(x, y, bw, 64.0f);
    FeelStyles::ShadowLabel(title, entry->Title, *TextFit::Style(FeelStyles::Banner(), entry->Title, title.Width),
                            WithAlpha(entry->Color, textAlpha));
    if (!noSub) {
        const Rect sub = UiSkin::V(x, y + 60.0f, bw, 28.0f);
        FeelStyles::ShadowLabel(sub, entry->Sub, *TextFit::Style(FeelStyles::BannerSub(), entry->Sub, sub.Width),
                                {1.0f, 1.0f, 1.0f, textAlpha});
    }
}

float CalloutLayer::BannerWidth(float width) {
    const float bw = std::min(width - 16.0f, BannerMaxWidth);
    // Centred, the banner ends BannerGap left of the kill feed's column.
    const float clear = width - 2.0f * (FeedRight + BannerGap);
    if (clear >= MinBannerWidth) {
        return std::min(bw, clear);
    }
    // Else, as on a phone's browser, it keeps off the HUD's side columns (the mode buttons and the weapon at the
    // left, the wider seat list at the right), which its band meets once it rests under the turn chips.
    const float between = width - 2.0f * (SideColumn + BannerGap);
    return between >= MinBannerWidth ? std::min(bw, between) : bw;
}

Rect CalloutLayer::BannerPlace(float width, float height, float plate, const std::optional<Rect>& keepClear,
                               const std::optional<Rect>& card, std::span<const Rect> tags, float topBand) {
    float bw = BannerWidth(width);
    float top = std::max(height * BannerTopShare - 2.0f, topBand + BannerGap - BannerSlide);
    // Every banner, with a sub or without, takes the same place, so that one callout after another never jumps.
    const Rect band{(width - bw) / 2.0f, top + BannerSlide, bw, BannerPlateSub - BannerSlide};
    if (keepClear.has_value() && band.Overlaps(*keepClear)) {
        const float narrowed = 2.0f * (keepClear->XMin() - BannerGap) - width;
        if (narrowed >= MinBannerWidth) {
            bw = std::min(bw, narrowed);
        } else {
            top = keepClear->YMax() + BannerGap - BannerSlide;
        }
    }
    // The tutorial's card stays readable: the banner rests under it.
    const Rect moved{(width - bw) / 2.0f, top + BannerSlide, bw, BannerPlateSub - BannerSlide};
    if (card.has_value() && moved.Overlaps(*card)) {
        top = card->YMax() + BannerGap - BannerSlide;
    }
    // The tanks' names stay readable: a banner over a tag rests below the nearest tag that leaves it a free band,
    // still above the aim panel; where none does, it stays.
    const auto meets = [&](float at) {
        const Rect band{(width - bw) / 2.0f, at + BannerSlide, bw, BannerPlateSub - BannerSlide};
        if (card.has_value() && band.Overlaps(*card)) {
            return true;
        }
        return std::any_of(tags.begin(), tags.end(), [&band](const Rect& tag) { return band.Overlaps(tag); });
    };
    // A banner reaching into the kill feed's column would step down onto the feed, which stands below it there.
    const bool besideFeed = (width + bw) / 2.0f <= width - FeedRight;
    if (besideFeed && meets(top)) {
        const float lowest = height - BannerAimPanelClear - BannerPlateSub;
        std::optional<float> below;
        for (const Rect& tag : tags) {
            const float at = tag.YMax() + BannerGap - BannerSlide;
            if (at > top && at <= lowest && (!below.has_value() || at < *below) && !meets(at)) {
                below = at;
            }
        }
        top = below.value_or(top);
    }
    return {(width - bw) / 2.0f, top, bw, plate};
}

Rect CalloutLayer::BannerRect(const BattleController& controller, const FeelDirector& director) {
    const CalloutFeed::Entry* entry = director.Callouts.Current();
    if (entry == nullptr) {
        return {};
    }
    const float plate = entry->Sub.empty() ? BannerPlate : BannerPlateSub;
    const std::span<const Rect> tags = TankTags::DrawnTags();
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    const std::optional<Rect> badge = DailyBadge(director.Session());
    const std::optional<Rect> card = TutorialOverlay::RecentCard();
    const float topBand = BattleHud::TopBandBottom(controller);
    const auto tagUnder = [&tags](const Rect& place) {
        const Rect band{place.X, place.Y + BannerSlide, place.Width, BannerPlateSub - BannerSlide};
        return std::any_of(tags.begin(), tags.end(), [&band](const Rect& tag) { return band.Overlaps(tag); });
    };
    // Its own place while no tag stands there; else the place it stepped to while that stays free; else a new one.
    const Rect base = BannerPlace(width, height, plate, badge, card, {}, topBand);
    if (!tagUnder(base)) {
        return base;
    }
    BannerRest& rest = CurrentRest();
    if (rest.Entry == entry && rest.Start == entry->Start && rest.Base == base && !tagUnder(rest.Place)) {
        return rest.Place;
    }
    rest = {entry, entry->Start, base, BannerPlace(width, height, plate, badge, card, tags, topBand)};
    return rest.Place;
}

float CalloutLayer::KillFeedTop(float seatListHeight, float width, float height, const std::optional<Rect>& keepClear,
                                float topBand) {
    // The daily badge stands under the seat list too, in the feed's column: the feed starts under it.
    const float top = std::max(seatListHeight + 16.0f, keepClear.has_value() ? keepClear->YMax() + BannerGap : 0.0f);
    const Rect banner = BannerPlace(width, height, BannerPlateSub, keepClear, std::nullopt, {}, topBand);
    if (banner.XMax() <= width - FeedRight) {
        return top;  // the banner ends left of the feed
    }
    // Screens too narrow for both side by side keep the feed below the band the banner may take, whether one
    // shows or not, so that the feed never jumps.
    return std::max(top, banner.YMax() + BannerGap);
}

Rect CalloutLayer::KillFeedRect(BattleController& controller, const KillFeedLog& feed) {
    if (feed.Count() == 0) {
        return {};
    }
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    float top = KillFeedTop(shown != nullptr ? SeatList::Height(*shown) : 0.0f, UiSkin::Width(), UiSkin::Height(),
                            DailyBadge(&controller.Session()), BattleHud::TopBandBottom(controller));
    // The last row's plate ends short of the next row.
    const float height = static_cast<float>(feed.Count()) * FeedRow - (FeedRow - FeedPlateHeight);
    const float x = UiSkin::Width() - FeedRight;
    // What lies over the battle in the feed's column (an online match's connection strip, under the seat list too)
    // would hide its lines: the feed starts under it.
    const Rect safe = UiSkin::Safe();
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    for (const Rect& gui : UiSkin::CoveredRects()) {
        const Rect cover{(gui.X - safe.X) / scale, (gui.Y - safe.Y) / scale, gui.Width / scale, gui.Height / scale};
        if (cover.Overlaps({x, top, FeedWidth, height})) {
            top = cover.YMax() + BannerGap;
        }
    }
    return {x, top, FeedWidth, height};
}

bool CalloutLayer::MeetsKillFeed(const Rect& gui) {
    const LayerState& state = State();
    return Time::FrameCount() - state.FeedFrame <= 1 && LabelClearance::Meets(gui, state.Feed);
}

void CalloutLayer::ResetForTests() {
    State() = LayerState();
}

}  // namespace tarvik
