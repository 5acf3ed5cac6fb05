#pragma once

#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "core/battle/moves/move_option.h"
#include "core/contracts/game_command.h"
#include "core/hex/cell_key.h"
#include "core/hex/hex_layout.h"

namespace tarvik {

class BattleState;
class Camera;
class CellHighlighter;
struct Ray;
struct Ruleset;

/// The input mode in which the current seat chooses where its tank drives this turn: the reachable destinations with
/// their paths and fuel, the selected one, and the layers of one tapped column awaiting a choice. The battle
/// controller owns one for the whole battle. A highlighter of none is tolerated everywhere.
class MoveMode {
public:
    MoveMode() = default;

    /// Computes the destinations and shows them, none selected.
    void Enter(const BattleState& s, const Ruleset& rules, int seat, CellHighlighter* highlights, bool jumpJet);
    void Exit(CellHighlighter* highlights);
    /// The world ray of a tap: one lit column selects it, one with several layers asks which, a miss deselects.
    void Tap(const Ray& ray, CellHighlighter* highlights);
    /// Selects a copy of the option (none deselects) and clears the layer choices.
    void Select(const MoveOption* option, CellHighlighter* highlights);
    /// A keyboard step toward a screen direction (x right, y away from the camera).
    void Nudge(glm::vec2 direction, const Camera* camera, CellHighlighter* highlights);
    /// The option `step` places after the selected one, wrapping; none without options.
    [[nodiscard]] const MoveOption* Cycle(int step) const;
    /// A higher (dir > 0) or lower layer of the same column.
    void CycleLayer(int dir, CellHighlighter* highlights);
    /// None without a selection.
    [[nodiscard]] std::optional<MoveCommand> BuildCommand(int seat) const;

    [[nodiscard]] std::span<const MoveOption> Options() const { return _options; }
    /// Lowest layer first.
    [[nodiscard]] std::span<const MoveOption> LayerChoices() const { return _layerChoices; }
    /// The chosen destination; none when nothing is selected.
    [[nodiscard]] const MoveOption* Selected() const { return _selected ? &*_selected : nullptr; }
    [[nodiscard]] const CellKey& Start() const { return _start; }

    bool Active = false;
    /// The destinations were computed with the jump jet.
    bool JumpJet = false;

private:
    [[nodiscard]] int SelectedIndex() const;
    void ShowAll(CellHighlighter* highlights) const;

    std::vector<MoveOption> _options;
    std::vector<MoveOption> _layerChoices;
    std::optional<HexLayout> _layout;
    CellKey _start{0, 0, 0};
    std::optional<MoveOption> _selected;
};

}  // namespace tarvik
