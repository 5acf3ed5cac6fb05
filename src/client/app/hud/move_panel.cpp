/*
 * Draws the control panel of the move mode in immediate mode and passes its presses on to the
 * controller and the mode. Draw picks between the selected destination, the hint with its legend
 * and the notice that no move exists, then lays the level dialog over them while layer choices are
 * open. The texts live in one shared cache, and each group remembers what it was built for, so a
 * frame without changes formats nothing. RefreshTexts has to run before the two lines are read, as
 * reading them does not rebuild them.
 */
#include "client/app/hud/move_panel.h"

#include <algorithm>
#include <optional>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/move_mode.h"
#include "client/app/screens/controls_guide.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "host/gui/gui.h"

namespace tarvik::MovePanel {

namespace {

constexpr float PanelLeft = 244.0f;
constexpr float TextLeft = 254.0f;
constexpr float MinPanelWidth = 160.0f;
// Width of the HUD that the panel leaves to others: at 1280 the text area is 1280 - 496 = 784
// wide, and at 600 the 104 left over is raised to the minimum of 160.
constexpr float PanelReserve = 496.0f;
constexpr float DialogWidth = 300.0f;
constexpr float ChoiceStep = 62.0f;

/// The option the lines were built for, by value: an option is known by its destination and cost.
struct OptionKey {
    CellKey Destination;
    int FuelCost = 0;
    friend bool operator==(const OptionKey&, const OptionKey&) = default;
};

// The empty option and the -1 values mark texts that were not built yet. Each group of texts has
// its own language version, because the groups are refreshed at different times.
struct Cache {
    std::optional<OptionKey> TextFor;
    int FuelFor = -1;
    int TextLoc = -1;
    std::string Line1;
    std::string Line2;
    int LegendLoc = -1;
    std::string LegendTouch;
    std::string LegendKeys;
    /// The dialog's button labels, by choice, rebuilt with the choices or the language.
    std::vector<std::string> ChoiceLabels;
    std::vector<OptionKey> ChoiceFor;
    int ChoiceLoc = -1;
};

// One cache serves every caller and is created on first use; the references handed out by Legend,
// Line1 and Line2 point into it, so their text changes with the next rebuild.
Cache& State() {
    static Cache cache;
    return cache;
}

CellHighlighter* Highlighter(BattleController& c) {
    BattleWorld* world = c.World();
    return world != nullptr ? world->Highlights() : nullptr;
}

const std::vector<std::string>& ChoiceLabels(std::span<const MoveOption> choices) {
    Cache& cache = State();
    // The sizes are compared first, which keeps the loop below within both lists. A different
    // order of the same choices also counts as a change, since labels are matched to choices by
    // index.
    bool same = cache.ChoiceLoc == Loc::Version() && cache.ChoiceFor.size() == choices.size();
    for (size_t i = 0; same && i < choices.size(); ++i) {
        same = cache.ChoiceFor[i] == OptionKey{choices[i].Destination, choices[i].FuelCost};
    }
    if (!same) {
        cache.ChoiceFor.clear();
        cache.ChoiceLabels.clear();
        for (const MoveOption& choice : choices) {
            // Key and label are added together, so index i means the same choice in both lists and
            // in the span passed in.
            cache.ChoiceFor.push_back({choice.Destination, choice.FuelCost});
            cache.ChoiceLabels.push_back(Loc::F("ui.b.move.level_choice", choice.Destination.Layer, choice.FuelCost));
        }
        cache.ChoiceLoc = Loc::Version();
    }
    return cache.ChoiceLabels;
}

}  // namespace

void Draw(BattleController& c, float w, float h) {
    const UiStyles& styles = UiSkin::Styles();
    MoveMode* move = c.Move();
    const float a = std::max(MinPanelWidth, w - PanelReserve);
    // The background is drawn before the mode is checked, so the panel keeps its place on screen
    // even without a mode.
    Gui::Box(UiSkin::R(PanelLeft, h - 160, a + 8, 152), {}, *styles.Panel);
    if (move == nullptr) {
        return;
    }
    const bool touch = ControlsGuide::PreferTouch();
    const std::shared_ptr<BattleState>& state = c.State();
    const TankState* tank = state ? state->Tank(c.CurrentSeat()) : nullptr;
    const MoveOption* selected = move->Selected();
    if (!move->Options().empty() && selected != nullptr) {
        // Without a tank there is no fuel or level to compare with, and the lines keep the text
        // last built.
        if (tank != nullptr) {
            RefreshTexts(*selected, *tank);
        }
        const Cache& cache = State();
        GuiText::Label(UiSkin::R(TextLeft, h - 152, a, 34), cache.Line1, *styles.Label);
        GuiText::Label(UiSkin::R(TextLeft, h - 118, a, 34), cache.Line2, *styles.Label);
        if (GuiText::Button(UiSkin::R(TextLeft, h - 70, 160, 56), LocText::Of("ui.b.move.confirm"), *styles.Big)) {
            c.ConfirmMove();
        }
        // Cancel only drops the selection; the mode stays active with its options, so the hint and
        // legend come back.
        if (GuiText::Button(UiSkin::R(422, h - 70, 120, 56), LocText::Of("hud.cancel"), *styles.Button)) {
            move->Select(nullptr, Highlighter(c));
        }
    } else if (!move->Options().empty()) {
        GuiText::Label(UiSkin::R(TextLeft, h - 150, a, 40),
                       LocText::Of(touch ? "hud.tap_lit" : "ui.b.move.tap_lit_keys"), *styles.Label);
        GuiText::Label(UiSkin::R(TextLeft, h - 110, a, 30), Legend(touch), *styles.Small);
    } else {
        GuiText::Label(UiSkin::R(TextLeft, h - 150, a, 40), LocText::Of("hud.no_move"), *styles.Label);
    }
    // The choices are read again after the buttons above: a cancel has emptied them by now, and
    // the dialog is then not drawn. They can be open beside a selection, because a tap on several
    // layers leaves the old one in place.
    if (!move->LayerChoices().empty()) {
        DrawLayerChoice(c, move->LayerChoices(), w, h);
    }
}

const std::string& Legend(bool touch) {
    Cache& cache = State();
    // Both variants are built together, so switching between touch and keys needs no rebuild.
    if (cache.LegendLoc != Loc::Version()) {
        cache.LegendTouch = Loc::F("ui.b.move.legend", "<color=#50dcff>■</color>", "<color=#ffd250>■</color>");
        cache.LegendKeys = cache.LegendTouch + "   " + Loc::T("ui.b.move.legend_keys");
        cache.LegendLoc = Loc::Version();
    }
    return touch ? cache.LegendTouch : cache.LegendKeys;
}

void RefreshTexts(const MoveOption& o, const TankState& tank) {
    Cache& cache = State();
    OptionKey key{o.Destination, o.FuelCost};
    if (cache.TextFor == key && cache.FuelFor == tank.Fuel && cache.TextLoc == Loc::Version()) {
        return;
    }
    // Layers are compared with the one the tank stands on: target 3 from layer 1 reads as 2 levels
    // up, target 0 from layer 2 as 2 levels down.
    const int target = o.Destination.Layer;
    const int here = tank.Support.Layer;
    std::string level;
    if (target == here) {
        level = Loc::T("hud.same_level");
    } else if (target > here) {
        level = Loc::F("hud.levels_up", target - here);
    } else {
        level = Loc::F("hud.levels_down", here - target);
    }
    cache.Line1 = Loc::F("ui.b.move.destination", target, level);
    if (!ControlsGuide::PreferTouch()) {
        cache.Line1 += Loc::T("ui.b.move.change_level");
    }
    // The fuel left counts the bonus and never shows below zero: 5 fuel, 2 bonus and a cost of 3
    // leave 4, while a cost of 9 would give -2 and shows 0.
    cache.Line2 = Loc::F("ui.b.move.fuel", o.FuelCost, std::max(0, tank.Fuel + tank.FuelBonus - o.FuelCost));
    cache.TextFor = key;
    cache.FuelFor = tank.Fuel;
    cache.TextLoc = Loc::Version();
}

const std::string& Line1() {
    return State().Line1;
}

const std::string& Line2() {
    return State().Line2;
}

void DrawLayerChoice(BattleController& c, std::span<const MoveOption> choices, float w, float h) {
    const UiStyles& styles = UiSkin::Styles();
    const int n = static_cast<int>(choices.size());
    // Three choices make 62 * 3 + 60 = 246. At a height of 720 the dialog then starts at (720 -
    // 246) / 2 - 40 = 197; on low screens it stops at 80 from the top.
    const float panelHeight = ChoiceStep * static_cast<float>(n) + 60;
    const float x = (w - DialogWidth) / 2;
    const float y = std::max(80.0f, (h - panelHeight) / 2 - 40);
    Gui::Box(UiSkin::R(x, y, DialogWidth, panelHeight), {}, *styles.Panel);
    GuiText::Label(UiSkin::R(x, y + 6, DialogWidth, 40), LocText::Of("hud.which_level"), *styles.CenterBold);
    const std::vector<std::string>& labels = ChoiceLabels(choices);
    for (int i = 0; i < n; ++i) {
        // The choices run from the lowest layer up, so the rows walk them backwards: with three,
        // row 0 shows index 2.
        const size_t index = static_cast<size_t>(n - 1 - i);
        Rect r = UiSkin::R(x + 16, y + 50 + ChoiceStep * static_cast<float>(i), 268, 54);
        if (GuiText::Button(r, labels[index], *styles.Button)) {
            // The span from Draw views the mode's own list, which Select clears, so the option is
            // copied out before the call.
            MoveOption chosen = choices[index];
            if (MoveMode* move = c.Move()) {
                move->Select(&chosen, Highlighter(c));
            }
            // Selecting empties the list being walked.
            break;
        }
    }
}

void ResetForTests() {
    State() = Cache{};
}

}  // namespace tarvik::MovePanel
