/*
 * Draws the battle callouts over the scene: screen effects, marks on earlier shots, threat
 * markers, popped-up numbers, speech bubbles, the kill feed and the banner. Draw is the entry
 * point for a repaint; it reads what FeelDirector holds and projects world anchors through the
 * rig's camera into the skin's virtual units. Rectangles for the banner and bubbles are worked out
 * first, so that labels painted earlier can step aside for things painted later. The one state
 * kept here between frames is a cache of measured bubble heights, which is dropped when the UI
 * scale changes.
 */
#include "client/ui/hud/callout_layer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/app/battle/battle_controller.h"
#include "client/feel/feel_director.h"
#include "client/ui/hud/feel_styles.h"
#include "client/ui/hud/label_clearance.h"
#include "client/ui/hud/loc_text.h"
#include "client/ui/hud/popper_view.h"
#include "client/ui/hud/seat_list.h"
#include "client/ui/hud/tank_tags.h"
#include "client/ui/kit/gui_text.h"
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

// Effects at or below this strength are skipped, which saves full-screen draws that would hardly
// show.
constexpr float EffectFloor = 0.01f;
constexpr float LetterboxShare = 0.09f;
constexpr float ShotLift = 0.1f;
constexpr float ShotLighten = 0.35f;
// Upper bound on the seats DrawThreats visits, whatever the number of tanks in the world.
constexpr int ThreatSeats = 8;
constexpr float BubbleWidth = 230.0f;
constexpr float BubbleTextWidth = 214.0f;
// The tail under a bubble's box.
constexpr float BubbleTail = 8.0f;
constexpr Color BubbleBox{0.97f, 0.97f, 0.94f, 1.0f};
constexpr Color FeedPlate{0.05f, 0.07f, 0.1f, 1.0f};
constexpr float FeedWidth = 330.0f;
// Distance from the screen's right edge to the feed's left edge: 330 of plate plus a margin of 8.
// BannerWidth and KillFeedTop use it too, so moving the feed also changes how the banner is sized.
constexpr float FeedRight = 338.0f;
constexpr float FeedRow = 26.0f;
constexpr float BannerMaxWidth = 720.0f;
constexpr float BannerSlide = -24.0f;
constexpr float BannerTopShare = 0.2f;
constexpr float BannerPlate = 68.0f;
constexpr float BannerPlateSub = 94.0f;
// Room kept between the banner and the kill feed or a bubble moved below it.
constexpr float BannerGap = 8.0f;
// Seconds the banner takes to slide in, and a bubble to fade in and out.
constexpr float BannerSlideSeconds = 0.12f;
constexpr float BubbleFadeInSeconds = 0.15f;
constexpr float BubbleFadeOutSeconds = 0.4f;
// The threat marker pulses at this rate, in radians a second.
constexpr float ThreatPulse = 18.0f;

// One cached measurement. Known is separate from Text because an empty Text would otherwise match
// an empty line that was never measured.
struct BubbleSlot {
    std::string Text;
    float Height = 0.0f;
    bool Known = false;
};

// Scale starts at -1, which no real scale equals, so the first BubbleHeight call goes through the
// invalidation path.
struct LayerState {
    std::array<BubbleSlot, 2> Bubbles;
    float Scale = -1.0f;
};

// Built on first use and shared by all callers; ResetForTests assigns a new value to this same
// object.
LayerState& State() {
    static LayerState state;
    return state;
}

// Bubble births, feed births and banner starts are subtracted from this value, so they must be
// stamped from the same unscaled clock.
float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color WithAlpha(Color c, float a) {
    return {c.R, c.G, c.B, a};
}

// Paints a plain rectangle by tinting a white texture. The alpha argument replaces the colour's
// own, so the 1.0 in the plate constants has no effect here. The previous tint is put back because
// it is global to the GUI and would colour later draws.
void Fill(const Rect& r, Color c, float alpha) {
    const Color saved = Gui::Tint();
    Gui::SetTint(WithAlpha(c, alpha));
    Gui::DrawTexture(r, *UiSkin::Tex({1.0f, 1.0f, 1.0f, 1.0f}));
    Gui::SetTint(saved);
}

bool ViewShown(const TankView* view) {
    return view != nullptr && view->Object().ActiveInScene();
}

}  // namespace

// Returns false for a point on or behind the camera plane, where the projected x and y would not
// be a usable position; out is then zero and callers skip the item.
bool CalloutLayer::Project(const Camera& camera, glm::vec3 world, glm::vec2& out) {
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    if (screen.z <= 0.0f) {
        out = glm::vec2(0.0f);
        return false;
    }
    out = UiSkin::ScreenToVirtual({screen.x, screen.y});
    return true;
}

void CalloutLayer::Draw(BattleController& controller) {
    FeelDirector* director = FeelDirector::Current();
    BattleWorld* world = controller.World();
    // The director may still belong to another battle's world, whose seats and anchors would not
    // fit this one. Passes other than repaint draw nothing.
    if (director == nullptr || world == nullptr || director->World() != world || !Gui::IsRepaint()) {
        return;
    }
    // Comes before the drawing because the calls below dereference the shared styles and textures.
    FeelStyles::Ensure();
    DrawScreenFx(director->ScreenFx);
    CameraRig* rig = controller.Rig();
    // Without a camera the world-anchored items are left out, while the kill feed and banner,
    // which need no projection, are still drawn.
    if (const Camera* camera = rig != nullptr ? rig->Camera() : nullptr) {
        // The last shot's caption and the numbers keep clear of the banner and of the bubbles (tail included),
        // which are drawn after them.
        std::array<Rect, 1 + QuipDirector::MaxBubbles> clear{BannerRect(*director)};
        for (int slot = 0; slot < QuipDirector::MaxBubbles; ++slot) {
            Rect box;
            glm::vec2 g;
            if (PlaceBubble(controller, *director, *camera, slot, box, g)) {
                // Entry 0 is the banner, so slot 0 goes to entry 1; slots without a placed bubble
                // keep a default Rect. The 8 is the tail height and has to agree with BubbleTail
                // and the tail drawn in DrawBubbles.
                clear[static_cast<size_t>(slot) + 1] = {box.X, box.Y, box.Width, box.Height + 8.0f};
            }
        }
        DrawLastShots(controller, *director, *camera, clear);
        DrawThreats(controller, *director, *camera);
        PopperView::Draw(director->Popper, *camera, clear);
        DrawBubbles(controller, *director, *camera);
    }
    DrawKillFeed(controller, director->KillFeed);
    DrawBanner(*director);
}

// Works in raw screen pixels from Gui::ScreenSize, not through UiSkin::V, so the effects cover the
// whole screen at any UI scale.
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
        // The bars grow with the effect's strength: at 1.0 on a screen 1080 high, each is 97.2
        // pixels.
        const float bar = fx.Letterbox * screen.y * LetterboxShare;
        Fill({0.0f, 0.0f, screen.x, bar}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
        Fill({0.0f, screen.y - bar, screen.x, bar}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    }
}

void CalloutLayer::DrawLastShots(BattleController& controller, const FeelDirector& director, const Camera& camera,
                                 std::span<const Rect> clear) {
    // The marks are an aiming aid, shown just while the player can act and is in aim mode.
    if (!controller.CanAct() || controller.Mode != InputMode::Aim) {
        return;
    }
    const BattleWorld* world = controller.World();
    const int seat = controller.CurrentSeat();
    const int n = director.LastShots.Count(seat);
    for (int i = 0; i < n; ++i) {
        const glm::vec3 anchor =
            WorldSpace::TopFace(world->Layout(), director.LastShots.Cell(seat, i)) + glm::vec3(0.0f, ShotLift, 0.0f);
        glm::vec2 g;
        if (!Project(camera, anchor, g)) {
            continue;
        }
        const Color c = controller.SeatColor(seat);
        // Moves each channel 35% of the way to white, so 0.2 becomes 0.48 and 1.0 stays put. Entry
        // 0 is nearly opaque and the older marks are half faded.
        const Color colour{c.R + (1.0f - c.R) * ShotLighten, c.G + (1.0f - c.G) * ShotLighten,
                           c.B + (1.0f - c.B) * ShotLighten, i == 0 ? 0.95f : 0.5f};
        FeelStyles::ShadowLabel(UiSkin::V(g.x - 30.0f, g.y - 18.0f, 60.0f, 36.0f), "×", *FeelStyles::Marker(), colour);
        if (i == 0) {
            // The mark stays on its cell; its caption steps off the tanks' tags, the banner and the bubbles.
            std::array<Rect, TankTags::MaxDrawn + 1 + QuipDirector::MaxBubbles> keepOff{};
            const std::span<const Rect> tags = TankTags::DrawnTags();
            std::copy(tags.begin(), tags.end(), keepOff.begin());
            // Tags take their place first and the banner and bubble rectangles fill what is left,
            // so this copy cannot run past the array.
            const size_t extra = std::min(clear.size(), keepOff.size() - tags.size());
            std::copy_n(clear.begin(), extra, keepOff.begin() + static_cast<std::ptrdiff_t>(tags.size()));
            const Rect caption = LabelClearance::KeepClear({g.x - 60.0f, g.y + 12.0f, 120.0f, 22.0f},
                                                           std::span<const Rect>(keepOff.data(), tags.size() + extra),
                                                           0.0f, UiSkin::Height(), 2.0f);
            FeelStyles::ShadowLabel(UiSkin::V(caption.X, caption.Y, caption.Width, caption.Height),
                                    LocText::Of("ui.a.callout.last_shot"), *UiSkin::Styles().SmallCenter, colour);
        }
    }
}

void CalloutLayer::DrawThreats(BattleController& controller, const FeelDirector& director, const Camera& camera) {
    const BattleWorld* world = controller.World();
    const float now = Now();
    // Swings between 0.1 and 1.0 about three times a second, so the marker dims but never quite
    // vanishes.
    const float a = FeelStyles::Alpha(std::sin(now * ThreatPulse) * 0.45f + 0.55f);
    const int seats = std::min(static_cast<int>(world->Tanks().size()), ThreatSeats);
    for (int seat = 0; seat < seats; ++seat) {
        if (!director.Threats.IsThreatened(seat, now)) {
            continue;
        }
        const TankView* view = world->Tank(seat);
        if (!ViewShown(view)) {
            continue;
        }
        glm::vec2 g;
        if (!Project(camera, view->TagAnchor(), g)) {
            continue;
        }
        // The three fills form an exclamation mark: a dark backing 40 high, a stroke of 24 and a
        // dot of 8, with 2 units of border around them and a gap of 4 between stroke and dot.
        Fill(UiSkin::V(g.x - 5.0f, g.y - 116.0f, 10.0f, 40.0f), {0.0f, 0.0f, 0.0f, 1.0f}, a * 0.8f);
        Fill(UiSkin::V(g.x - 3.0f, g.y - 114.0f, 6.0f, 24.0f), Threat, a);
        Fill(UiSkin::V(g.x - 3.0f, g.y - 86.0f, 6.0f, 8.0f), Threat, a);
    }
}

// Called twice per repaint for a live slot, once to reserve space and once to paint, so it must
// give the same answer both times. On false, box is not set and must not be used.
bool CalloutLayer::PlaceBubble(BattleController& controller, const FeelDirector& director, const Camera& camera,
                               int slot, Rect& box, glm::vec2& g) {
    const QuipDirector::Bubble& bubble = director.Quips.At(slot);
    if (!bubble.Live) {
        return false;
    }
    const TankView* view = controller.World()->Tank(bubble.Seat);
    // A bubble follows its tank while the view is shown, and falls back to the stored anchor once
    // the tank is gone or hidden.
    const glm::vec3 anchor = ViewShown(view) ? view->TagAnchor() : bubble.Anchor;
    if (!Project(camera, anchor, g)) {
        return false;
    }
    // The bubble holds the line's key; its text follows the language.
    const float h = BubbleHeight(slot, LocText::Of(bubble.Text), BubbleTextWidth);
    const float boxH = h + 12.0f;
    // Centres the 230-wide box on the anchor and keeps 4 units free at either screen edge. The
    // clamp needs a virtual width of at least 238 to have a valid range.
    const float x = std::clamp(g.x - 115.0f, 4.0f, UiSkin::Width() - 234.0f);
    // With a text height of 40 the box is 52 high; for an anchor at y 400 it spans 278 to 330 and
    // the tail ends at 338.
    const float y = std::max(g.y - 70.0f - boxH, TopHud);
    // A bubble, tail included, never hides under the banner nor covers a tank's tag: it climbs over them while it
    // stays out of the top HUD band, and otherwise waits below them.
    std::array<Rect, TankTags::MaxDrawn + 1> keepOff{BannerRect(director)};
    const std::span<const Rect> tags = TankTags::DrawnTags();
    // The banner holds entry 0, and the tag count is capped to the remaining room.
    const size_t count = 1 + std::min(tags.size(), keepOff.size() - 1);
    std::copy_n(tags.begin(), count - 1, keepOff.begin() + 1);
    const Rect clear =
        LabelClearance::KeepClear({x, y, BubbleWidth, boxH + BubbleTail}, std::span<const Rect>(keepOff.data(), count),
                                  TopHud, UiSkin::Height(), BannerGap);
    // Only the vertical position is taken from the cleared rectangle, and the height goes back to
    // the box without its tail.
    box = {x, clear.Y, BubbleWidth, boxH};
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
        const QuipDirector::Bubble& bubble = director.Quips.At(slot);
        const float age = now - bubble.Born;
        // The product of both ramps: the first rises from birth, the second falls to zero as the
        // age reaches Life.
        const float alpha = FeelStyles::Alpha(Clamp01(age / BubbleFadeInSeconds) *
                                              Clamp01((QuipDirector::Life - age) / BubbleFadeOutSeconds));
        const float x = box.X;
        const float y = box.Y;
        const float boxH = box.Height;
        Fill(UiSkin::V(x, y, BubbleWidth, boxH), BubbleBox, alpha * 0.95f);
        Fill(UiSkin::V(x, y, 6.0f, boxH), bubble.Color, alpha * 0.95f);
        // The tail points at the anchor but stays at least 8 units inside both ends of the box,
        // even when the box was pushed sideways by the screen edge.
        Fill(UiSkin::V(std::clamp(g.x - 6.0f, x + 8.0f, x + 210.0f), y + boxH, 12.0f, 8.0f), BubbleBox, alpha * 0.95f);
        const Color saved = Gui::Tint();
        Gui::SetTint({1.0f, 1.0f, 1.0f, FeelStyles::TextAlpha(alpha)});
        GuiText::Label(FeelStyles::Snap(UiSkin::V(x + 10.0f, y + 6.0f, BubbleTextWidth, boxH - 12.0f)),
                       LocText::Of(bubble.Text), *FeelStyles::Bubble());
        Gui::SetTint(saved);
    }
}

// Wrapping text is costly to measure, so the height is kept per slot until the text or scale
// changes. The width is not part of the key: PlaceBubble passes the same constant each time. A
// slot outside the two-entry array makes at() throw.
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
        // Measured in scaled pixels and divided back into virtual units; a scale of zero gives
        // height 0 instead of a division by zero.
        s.Height = scale > 0.0f ? FeelStyles::Bubble()->CalcHeight(text, scale * width) / scale : 0.0f;
    }
    return s.Height;
}

void CalloutLayer::DrawKillFeed(BattleController& controller, const KillFeedLog& feed) {
    if (feed.Count() == 0) {
        return;
    }
    std::shared_ptr<const BattleState> shown = controller.Shown();
    // A missing battle state counts as a seat list of zero height.
    float y = KillFeedTop(shown != nullptr ? SeatList::Height(*shown) : 0.0f, UiSkin::Width(), UiSkin::Height());
    const float x = UiSkin::Width() - FeedRight;
    const float now = Now();
    for (int i = 0; i < feed.Count(); ++i) {
        const KillFeedLog::Entry& line = feed.Line(i);
        // The value is the seconds the line has left, so it falls below 1, and the line starts to
        // fade, in its last second.
        const float a = FeelStyles::Alpha(line.Born - now + KillFeedLog::Life);
        Fill(UiSkin::V(x, y, FeedWidth, 24.0f), FeedPlate, a * 0.75f);
        Fill(UiSkin::V(x + 325.0f, y, 5.0f, 24.0f), line.Color, a * 0.75f);
        const Color saved = Gui::Tint();
        Gui::SetTint({1.0f, 1.0f, 1.0f, FeelStyles::TextAlpha(a)});
        GuiText::Label(UiSkin::V(x + 6.0f, y, 312.0f, 24.0f), line.Text, *FeelStyles::Feed());
        Gui::SetTint(saved);
        y += FeedRow;
    }
}

void CalloutLayer::DrawBanner(const FeelDirector& director) {
    const CalloutFeed::Entry* entry = director.Callouts.Current();
    if (entry == nullptr) {
        return;
    }
    const float t = Now() - entry->Start;
    // Reaches 1 when Hold has passed and 0 after Fade more seconds; before that it is above 1.
    const float alpha = FeelStyles::Alpha((CalloutFeed::Hold + CalloutFeed::Fade - t) / CalloutFeed::Fade);
    const float textAlpha = FeelStyles::TextAlpha(alpha);
    const bool noSub = entry->Sub.empty();
    const float screenWidth = UiSkin::Width();
    const float bw = BannerWidth(screenWidth);
    const float x = (screenWidth - bw) / 2.0f;
    // Starts 24 units high and settles at 0: halfway through, at 0.06 seconds, the offset is -12.
    // An entry whose start is still ahead stays at -24, as a negative t would push it further up.
    const float slide = t < 0.0f ? BannerSlide : (1.0f - std::min(t / BannerSlideSeconds, 1.0f)) * BannerSlide;
    const float y = slide + UiSkin::Height() * BannerTopShare;
    const float plate = noSub ? BannerPlate : BannerPlateSub;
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

// At width 1920 the cap of 720 applies. At 1280 the room beside the feed is 1280 - 692 = 588, used
// if it is not below MinBannerWidth; otherwise the banner keeps its wider size and KillFeedTop
// moves the feed down.
float CalloutLayer::BannerWidth(float width) {
    const float bw = std::min(width - 16.0f, BannerMaxWidth);
    // Centred, the banner ends BannerGap left of the kill feed's column.
    const float clear = width - 2.0f * (FeedRight + BannerGap);
    return clear >= MinBannerWidth ? std::min(bw, clear) : bw;
}

// Gives the banner's resting place, without the slide, so labels keeping clear of it don't move
// during the slide-in. It must match the plate in DrawBanner, including the 2 units above the
// title. With no current entry the result is a default Rect.
Rect CalloutLayer::BannerRect(const FeelDirector& director) {
    const CalloutFeed::Entry* entry = director.Callouts.Current();
    if (entry == nullptr) {
        return {};
    }
    const float screenWidth = UiSkin::Width();
    const float bw = BannerWidth(screenWidth);
    return {(screenWidth - bw) / 2.0f, UiSkin::Height() * BannerTopShare - 2.0f, bw,
            entry->Sub.empty() ? BannerPlate : BannerPlateSub};
}

float CalloutLayer::KillFeedTop(float seatListHeight, float width, float height) {
    const float top = seatListHeight + 16.0f;
    const float bw = BannerWidth(width);
    if ((width + bw) / 2.0f <= width - FeedRight) {
        return top;  // the banner ends left of the feed
    }
    // Screens too narrow for both side by side keep the feed below the band the banner may take, whether one
    // shows or not, so that the feed never jumps.
    const float bandBottom = height * BannerTopShare - 2.0f + BannerPlateSub;
    return std::max(top, bandBottom + BannerGap);
}

// Clears the cached texts and heights, so measurements from one test don't carry over into the
// next.
void CalloutLayer::ResetForTests() {
    State() = LayerState();
}

}  // namespace tarvik
