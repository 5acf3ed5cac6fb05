#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvik {

class BattleController;
class BattleState;
class Camera;
struct Ruleset;

/// A seat's conditions as small square badges (burning, flooded, the recorded status effects, buried), the wind line
/// for a viewer whose wind reading is hidden, and the last-known-position ghosts of tanks the viewer no longer sees.
/// Virtual units. Main thread only, inside the GUI pass.
class StatusHud {
public:
    StatusHud() = delete;

    static constexpr float Badge = 20.0f;
    static constexpr int Burning = 1;
    static constexpr int Flooded = 2;
    static constexpr float GhostMargin = 80.0f;
    static constexpr float GhostBottom = 250.0f;
    static constexpr float GhostTop = 70.0f;
    /// The known status kinds in ordinal order, which is the badge order.
    static constexpr std::array<std::string_view, 7> Kinds{"blind", "buried", "electrified", "flash",
                                                           "jam",   "shaken", "smoke"};

    /// Badges of the seat.
    [[nodiscard]] static int Count(const BattleState* state, const Ruleset* ruleset, int seat);
    /// Draws the seat's badges right-aligned to x, top y, each size square; returns (size + 2) × Count.
    static float Badges(const BattleState* state, const Ruleset* ruleset, int seat, float x, float y, float size);
    /// The wind line for a viewer whose reading is hidden, naming the cause.
    [[nodiscard]] static const std::string& HiddenWind(const BattleState& state, int seat);
    /// The last-known-position ghosts for the viewing seat.
    static void DrawGhosts(const BattleController& controller, const Camera& camera);

    /// Exposure bits of the seat this frame; 0 outside seats 0..15.
    [[nodiscard]] static int Exposure(const BattleState* state, const Ruleset* ruleset, int seat);
    static void DrawBadge(std::string_view kind, std::string_view text, float x, float y, float size);
    [[nodiscard]] static const std::string& BadgeText(int i);
    [[nodiscard]] static const std::string& HazardText(int i);
    /// Forgets the exposure cache (tests).
    static void ResetForTests();
};

}  // namespace tarvik
