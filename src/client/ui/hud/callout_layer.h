#pragma once

#include <array>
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
    /// The virtual point of a world point in front of the camera; false (and (0, 0)) behind it.
    static bool Project(const Camera& camera, glm::vec3 world, glm::vec2& out);

    static void DrawScreenFx(const ScreenFxState& fx);
    /// The caption of the latest mark also keeps off `clear` (the banner and the bubbles).
    static void DrawLastShots(BattleController& controller, const FeelDirector& director, const Camera& camera,
                              std::span<const Rect> clear);
    static void DrawThreats(BattleController& controller, const FeelDirector& director, const Camera& camera);
    /// Where a live bubble's box (without its tail) goes, virtual units, and its projected anchor g; false for a
    /// bubble that is not drawn.
    static bool PlaceBubble(BattleController& controller, const FeelDirector& director, const Camera& camera, int slot,
                            Rect& box, glm::vec2& g);
    static void DrawBubbles(BattleController& controller, const FeelDirector& director, const Camera& camera);
    static void DrawKillFeed(BattleController& controller, const KillFeedLog& feed);
    static void DrawBanner(const FeelDirector& director);
    /// The banner's width on a canvas `width` units wide: at most 720, and narrower still to stay clear of the
    /// kill feed's column where that leaves it MinBannerWidth.
    [[nodiscard]] static float BannerWidth(float width);
    /// The current banner's plate in its resting place (virtual units); empty without a current callout.
    [[nodiscard]] static Rect BannerRect(const FeelDirector& director);
    /// The top of the kill feed: 16 under the seat list, or under the banner's band where the banner cannot be
    /// narrowed clear of the feed's column.
    [[nodiscard]] static float KillFeedTop(float seatListHeight, float width, float height);
    /// The least width the banner is narrowed to for the kill feed's sake.
    static constexpr float MinBannerWidth = 420.0f;

    /// The wrapped height in virtual units of a bubble's text at a width, cached per slot, text and UI scale.
    [[nodiscard]] static float BubbleHeight(int slot, const std::string& text, float width);

    /// Forgets the bubble heights (tests).
    static void ResetForTests();
};

}  // namespace tarvik
