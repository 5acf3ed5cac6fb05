#pragma once

#include <optional>
#include <span>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleController;
class Camera;
class FeelDirector;
class KillFeedLog;
class ScreenFxState;

/// Draws the battle feel overlays that the feel director keeps: vignette, flash and letterbox over the whole
/// screen, the marks of the current player's last two shots, pulsing warnings over threatened tanks, the damage
/// numbers, the personas' speech bubbles, the kill feed under the seat list and the callout banner. It only reads
/// the director; all timing and pruning happen in its feeds. Repaint pass only; virtual units (UiSkin).
class CalloutLayer {
public:
    CalloutLayer() = delete;

    static constexpr Color Threat{1.0f, 0.3f, 0.2f, 1.0f};
    static constexpr Color Strip{0.03f, 0.04f, 0.07f, 1.0f};
    /// The lowest virtual y a speech bubble's top may take: bubbles never rise into the top HUD band.
    static constexpr float TopHud = 152.0f;

    /// Every GUI pass of the battle HUD's world layer; draws only on repaint, and only for a director bound to the
    /// controller's world.
    static void Draw(BattleController& controller);
    /// Every GUI pass of the world layer before the tanks' tags, drawn on repaint like `Draw`: the marks of the last
    /// shots lie on the ground, so that a tag with nowhere else to go keeps its name readable over them.
    static void DrawGroundMarks(BattleController& controller);
    /// The virtual point of a world point in front of the camera; false (and (0, 0)) behind it.
    static bool Project(const Camera& camera, glm::vec3 world, glm::vec2& out);

    static void DrawScreenFx(const ScreenFxState& fx);
    /// The marks of the current seat's last two shots.
    static void DrawLastShots(BattleController& controller, const FeelDirector& director, const Camera& camera);
    /// The latest mark's caption, after the tags: beside its mark and off the other labels, or left out where it
    /// finds no such place.
    static void DrawLastShotCaption(BattleController& controller, const FeelDirector& director, const Camera& camera);
    /// The marks of the last shots show: the current seat can act and aims.
    [[nodiscard]] static bool LastShotsShown(BattleController& controller);
    /// The virtual point of the current seat's last shot i (0 the latest); false where there is none or it lies
    /// behind the camera.
    static bool LastShotPoint(BattleController& controller, const FeelDirector& director, const Camera& camera, int i,
                              glm::vec2& g);
    /// The box of a last shot's mark at its point.
    [[nodiscard]] static Rect LastShotMark(glm::vec2 g);
    /// A GUI rect meets one of the last shots' marks drawn in this frame or the one before; the tags keep off them.
    [[nodiscard]] static bool MeetsMark(const Rect& gui);
    /// The latest mark's caption as drawn in this frame, GUI pixels; none where it was left out.
    [[nodiscard]] static std::optional<Rect> DrawnCaption();
    /// The ink of the latest mark's caption, centred in its row under the mark.
    [[nodiscard]] static Rect CaptionInk(glm::vec2 g);
    static void DrawThreats(BattleController& controller, const FeelDirector& director, const Camera& camera);
    /// The box of the warning mark over a seat's tank at unscaled time `now`; false (and an empty box) for a seat
    /// that shows none.
    static bool ThreatMark(BattleController& controller, const FeelDirector& director, const Camera& camera, int seat,
                           float now, Rect& mark);
    /// Where a live bubble's box (without its tail) goes of itself, virtual units, and its projected anchor g; false
    /// for a bubble that is not drawn.
    static bool PlaceBubble(BattleController& controller, const FeelDirector& director, const Camera& camera, int slot,
                            Rect& box, glm::vec2& g);
    /// The tail under a bubble's box.
    static constexpr float BubbleTail = 8.0f;
    static void DrawBubbles(BattleController& controller, const FeelDirector& director, const Camera& camera);
    static void DrawKillFeed(BattleController& controller, const KillFeedLog& feed);
    static void DrawBanner(const BattleController& controller, const FeelDirector& director);
    /// The banner's width on a canvas `width` units wide: at most 720, and narrower still to stay clear of the
    /// kill feed's column where that leaves it MinBannerWidth, else of the HUD's side columns where that does.
    [[nodiscard]] static float BannerWidth(float width);
    /// The banner's plate in its resting place on a canvas (virtual units), `plate` high: centred, BannerWidth wide,
    /// a fifth of the way down, and lower where its band (from the start of its slide, with a sub) would reach into
    /// the HUD's top band, which ends at `topBand` (the turn chips and the forecast panel, which a short canvas
    /// such as a phone's brings down to a fifth of its height). Where the band would meet `keepClear`, the daily
    /// challenge's badge under the seat list, it narrows to end left of the badge while that leaves it
    /// MinBannerWidth, and otherwise rests below the badge. Where the band then meets the tutorial's `card`, it rests
    /// below the card. Where it meets one of the tanks' `tags`, it rests below the nearest tag that leaves its band
    /// free, while the plate still ends above the aim panel.
    [[nodiscard]] static Rect BannerPlace(float width, float height, float plate, const std::optional<Rect>& keepClear,
                                          const std::optional<Rect>& card = std::nullopt,
                                          std::span<const Rect> tags = {}, float topBand = 0.0f);
    /// The current banner's plate in its resting place (virtual units): its own place while no tag of this frame
    /// stands in its band, else the place it stepped to while that stays free; empty without a current callout.
    [[nodiscard]] static Rect BannerRect(const BattleController& controller, const FeelDirector& director);
    /// The top of the kill feed: 16 under the seat list and 8 under the daily badge `keepClear`, if any, or under
    /// the banner's band (placed under the HUD's `topBand`) where the banner does not end left of the feed's column.
    [[nodiscard]] static float KillFeedTop(float seatListHeight, float width, float height,
                                           const std::optional<Rect>& keepClear = std::nullopt, float topBand = 0.0f);
    /// The box the kill feed's plates cover now (virtual units), under what covers the battle in its column (an
    /// online match's connection strip); empty without lines.
    [[nodiscard]] static Rect KillFeedRect(BattleController& controller, const KillFeedLog& feed);
    /// A GUI rect meets the kill feed drawn in this frame or the one before; the tags keep off it as off the panels.
    [[nodiscard]] static bool MeetsKillFeed(const Rect& gui);
    /// The least width the banner is narrowed to for the kill feed's or the daily badge's sake.
    static constexpr float MinBannerWidth = 420.0f;

    /// The wrapped height in virtual units of a bubble's text at a width, cached per slot, text and UI scale.
    [[nodiscard]] static float BubbleHeight(int slot, const std::string& text, float width);

    /// Forgets the bubble heights (tests).
    static void ResetForTests();
};

}  // namespace tarvik
