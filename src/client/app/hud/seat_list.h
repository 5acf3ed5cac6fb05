#pragma once

#include <string>

#include "host/render/shading/color.h"

namespace tarvik {

class BattleController;
class BattleState;
class ItemCatalog;
struct TankState;

/// The panel in the HUD's top-right corner with a row for every tank: colour chip, name, team, hit points with the
/// shield, fuel, held items and status badges, or why a tank is out of play; the current seat's row is highlighted.
/// Virtual units. Main thread only.
class SeatList {
public:
    SeatList() = delete;

    static constexpr float Width = 262.0f;
    static constexpr float RowHeight = 26.0f;
    static constexpr float HeaderHeight = 18.0f;

    static constexpr Color Hp{0.35f, 0.9f, 0.4f, 1.0f};
    static constexpr Color Shield{0.4f, 0.85f, 1.0f, 1.0f};
    static constexpr Color Fuel{1.0f, 0.75f, 0.2f, 1.0f};

    /// 26 a tank plus the header and margins; 26 with no tanks.
    [[nodiscard]] static float Height(const BattleState& state);
    /// The whole panel with its top-left at virtual (x, y).
    static void Draw(const BattleController& controller, float x, float y);
    /// The statistics of one live row.
    static void DrawStats(const TankState& tank, float x, float ry, int maxHp, const ItemCatalog& catalogue);
    /// Why a tank is out of play.
    [[nodiscard]] static const std::string& DeadText(const BattleState& state, const TankState& tank);
    /// The tank's count of every item of the catalogue, added up.
    [[nodiscard]] static int ItemTotal(const TankState& tank, const ItemCatalog& catalogue);
    /// The legend text (rebuilt per language).
    [[nodiscard]] static const std::string& Legend();
};

}  // namespace tarvik
