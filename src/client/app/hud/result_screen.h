#pragma once

#include <array>
#include <string>
#include <string_view>

#include "client/ui/kit/menu_nav.h"

namespace tarvik {

class BattleController;
class BattleState;
class GameApp;
class MatchSet;

/// The panel over the battlefield when a local battle or a round of a set has ended: headline, subline, a row per
/// seat (place, name, team, hit points, points of the round and of the set) and the next steps (rematch and setup,
/// or the shop between rounds; main menu; view the map). It collapses to a bar so the final field can be seen.
/// Virtual units. Main thread only.
class ResultScreen {
public:
    static constexpr int MaxRows = 8;
    static constexpr int Columns = 6;
    static constexpr std::array<std::string_view, Columns> Heads{
        "ui.a.result.col_rank", "ui.a.result.col_player", "ui.a.result.col_team",
        "ui.a.result.col_hp",   "ui.a.result.col_points", "ui.a.result.col_series_points"};
    static constexpr std::array<float, Columns> ColW{58.0f, 120.0f, 50.0f, 72.0f, 80.0f, 100.0f};

    ResultScreen(GameApp& app, BattleController& controller);

    /// The award ceremony's keys first, then the menu keys while expanded.
    void HandleKeys();
    void ToggleHidden() { _collapsed = !_collapsed; }
    [[nodiscard]] bool Collapsed() const { return _collapsed; }
    void Draw();

    /// The texts of the last build (tests).
    [[nodiscard]] const std::string& HeadlineText() const { return _headline; }
    [[nodiscard]] const std::string& SublineText() const { return _subline; }
    [[nodiscard]] int OrderAt(int row) const { return _order.at(static_cast<size_t>(row)); }
    [[nodiscard]] const std::string& Cell(int row, int column) const;
    [[nodiscard]] int ShownColumns() const { return _shownCount; }
    [[nodiscard]] int ShownColumn(int i) const { return _shown.at(static_cast<size_t>(i)); }
    [[nodiscard]] float ColumnX(int i) const { return _x.at(static_cast<size_t>(i)); }

    /// Rebuilds the rows and texts for the state and set now.
    void Build(const MatchSet* set);
    /// Points × 100, halves to even, as a number text.
    [[nodiscard]] static std::string Score(double points);
    /// The only seat that is not an AI seat; -1 for none or several.
    [[nodiscard]] int SoleHuman() const;

private:
    void DrawCollapsed();
    void DrawButtons(const MatchSet* set, float x, float y, float bw);
    void SortByPlacement(const BattleState& state);
    [[nodiscard]] static int PlacementOf(const BattleState& state, int seat);
    [[nodiscard]] std::string Headline(const BattleState& state, const MatchSet* set) const;
    [[nodiscard]] std::string SetHeadline(const MatchSet& set, const BattleState& state) const;

    GameApp& _app;
    BattleController& _c;
    MenuNav _nav;
    std::array<int, MaxRows> _order{};
    int _rows = 0;
    std::array<std::array<std::string, Columns>, MaxRows> _cells;
    std::array<int, Columns> _shown{};
    std::array<float, Columns> _x{};
    int _shownCount = 0;
    bool _collapsed = false;
    long long _key = -1;
    std::string _headline;
    std::string _subline;
    /// Headings and button texts, made again after a language change.
    void EnsureTexts();
    std::array<std::string, Columns> _heads;
    std::array<std::string, 7> _buttons;
    int _textsLoc = -1;
};

}  // namespace tarvik
