/*
 * Holds one seat's choice of a move: the reachable destinations, the selected one and the layers
 * still waiting for an answer. Enter fills the list and keeps its own copy of the layout; taps,
 * nudges and layer steps then change the selection through Select, which stores it by value and
 * refreshes the highlighter through ShowAll. BuildCommand reads the selection and leaves the mode
 * as it is, while Exit empties the lists and hides the highlights.
 */
#include "client/app/hud/move_mode.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "client/app/hud/cell_pick.h"
#include "client/world/overlays/cell_highlighter.h"
#include "client/world/scene/world_space.h"
#include "core/battle/moves/move_rules.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/view_math.h"
#include "host/scene/transform.h"

namespace tarvik {

// Entering again while active starts afresh: the old selection and layer choices are gone before
// the new list is shown. A seat without a tank gets cell 0, 0, 0 as its start.
void MoveMode::Enter(const BattleState& s, const Ruleset& rules, int seat, CellHighlighter* highlights, bool jumpJet) {
    Active = true;
    JumpJet = jumpJet;
    _layout = s.Layout();
    const TankState* tank = s.Tank(seat);
    _start = tank != nullptr ? tank->Support : CellKey{0, 0, 0};
    _selected.reset();
    _options.clear();
    _layerChoices.clear();
    _options = MoveRules::Reachable(s, rules, seat, jumpJet);
    ShowAll(highlights);
}

void MoveMode::Exit(CellHighlighter* highlights) {
    _selected.reset();
    Active = false;
    JumpJet = false;
    _options.clear();
    _layerChoices.clear();
    if (highlights != nullptr) {
        highlights->Hide();
    }
}

void MoveMode::Tap(const Ray& ray, CellHighlighter* highlights) {
    if (!Active || highlights == nullptr) {
        return;
    }
    std::vector<MoveOption> hits = highlights->Pick(ray);
    // Old choices are dropped on each handled tap, so a miss also closes an open level question.
    _layerChoices.clear();
    if (hits.size() == 1) {
        Select(&hits.front(), highlights);
    } else if (hits.size() > 1) {
        // The panel asks which level; the selection stays as it was meanwhile.
        _layerChoices = std::move(hits);
    } else {
        Select(nullptr, highlights);
    }
}

void MoveMode::Select(const MoveOption* option, CellHighlighter* highlights) {
    // Copy first: the option may live in the layer choices emptied below.
    std::optional<MoveOption> chosen;
    if (option != nullptr) {
        chosen = *option;
    }
    _selected = std::move(chosen);
    _layerChoices.clear();
    ShowAll(highlights);
}

void MoveMode::Nudge(glm::vec2 direction, const Camera* camera, CellHighlighter* highlights) {
    if (!Active || _options.empty() || camera == nullptr || !_layout) {
        return;
    }
    // An open level question comes first: a nudge in any direction answers it with the lowest
    // layer and moves no further.
    if (!_layerChoices.empty()) {
        MoveOption lowest = _layerChoices.front();
        Select(&lowest, highlights);
        return;
    }
    const HexLayout& layout = *_layout;
    glm::vec3 origin = WorldSpace::TopFace(layout, _selected ? _selected->Destination : _start);
    const CellPick::ScreenAim aim = CellPick::Aim(*camera, direction);

    const MoveOption* best = nullptr;
    float bestScore = FLT_MAX;
    for (const MoveOption& option : _options) {
        // Other layers of the selected column do not compete here, so the search looks for a
        // different column; CycleLayer changes the level within one.
        if (_selected && option.Destination.SameColumn(_selected->Destination)) {
            continue;
        }
        const std::optional<float> score =
            CellPick::Score(aim, WorldSpace::TopFace(layout, option.Destination) - origin);
        // The lowest score wins, and on a tie the option earlier in the list stays.
        if (score.has_value() && *score < bestScore) {
            bestScore = *score;
            best = &option;
        }
    }
    // When no option gets a score, the nudge steps through the list instead: (-1, 0) sums to -1
    // and goes back one, (0, 1) goes forward one.
    if (best == nullptr) {
        best = Cycle(direction.x + direction.y >= 0.0f ? 1 : -1);
    }
    Select(best, highlights);
}

const MoveOption* MoveMode::Cycle(int step) const {
    const int n = static_cast<int>(_options.size());
    if (n == 0) {
        return nullptr;
    }
    int i = SelectedIndex();
    // A C++ remainder keeps the sign of the dividend, so n is added before the second one. With 5
    // options, index 0 and step -1 give -1, then 4; index 4 and step 1 give 0. No selection counts
    // as -1, so step 1 begins at index 0.
    return &_options[static_cast<size_t>(((i + step) % n + n) % n)];
}

void MoveMode::CycleLayer(int dir, CellHighlighter* highlights) {
    if (!Active) {
        return;
    }
    if (!_layerChoices.empty()) {
        MoveOption pick = dir > 0 ? _layerChoices.back() : _layerChoices.front();
        Select(&pick, highlights);
        return;
    }
    if (!_selected) {
        return;
    }
    const CellKey here = _selected->Destination;
    const MoveOption* best = nullptr;
    int bestDiff = 0;
    for (const MoveOption& option : _options) {
        if (!option.Destination.SameColumn(here)) {
            continue;
        }
        int diff = option.Destination.Layer - here.Layer;
        if ((dir > 0 && diff > 0) || (dir < 0 && diff < 0)) {
            // Keeps the nearest layer on the wanted side: going up from layer 1 with options at 2
            // and 4 compares 1 with 3 and takes 2. With no layer on that side the selection stays.
            if (best == nullptr || std::abs(diff) < bestDiff) {
                best = &option;
                bestDiff = std::abs(diff);
            }
        }
    }
    if (best != nullptr) {
        Select(best, highlights);
    }
}

std::optional<MoveCommand> MoveMode::BuildCommand(int seat) const {
    if (!_selected) {
        return std::nullopt;
    }
    MoveCommand command(seat, _selected->Path);
    if (JumpJet) {
        command.UseItem = "jump_jet";
    }
    return command;
}

int MoveMode::SelectedIndex() const {
    if (!_selected) {
        return -1;
    }
    for (size_t i = 0; i < _options.size(); ++i) {
        // The selection is a copy and not a pointer into the list, so it is found again by its
        // destination.
        if (_options[i].Destination == _selected->Destination) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MoveMode::ShowAll(CellHighlighter* highlights) const {
    // There is no layout before the first Enter, so nothing can be shown until then.
    if (highlights == nullptr || !_layout) {
        return;
    }
    std::optional<CellKey> marked;
    if (_selected) {
        marked = _selected->Destination;
    }
    highlights->Show(*_layout, _options, marked);
}

}  // namespace tarvik
