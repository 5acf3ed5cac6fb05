#pragma once

#include <array>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/render/color.h"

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
    static void DrawLastShots(BattleController& controller, const FeelDirector& director, const Camera& camera);
    static void DrawThreats(BattleController& controller, const FeelDirector& director, const Camera& camera);
    static void DrawBubbles(BattleController& controller, const FeelDirector& director, const Camera& camera);
    static void DrawKillFeed(BattleController& controller, const KillFeedLog& feed);
    static void DrawBanner(const FeelDirector& director);
    /// The wrapped height in virtual units of a bubble's text at a width, cached per slot, text and UI scale.
    [[nodiscard]] static float BubbleHeight(int slot, const std::string& text, float width);

    /// Forgets the bubble heights (tests).
    static void ResetForTests();
};

}  // namespace tarvik
