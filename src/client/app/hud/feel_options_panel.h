#pragma once

#include <array>
#include <string>

#include "host/gui/rect.h"

namespace tarvik {

/// While a battle is paused: the feel intensity, camera shake and persona banter settings as three buttons, in a
/// side panel beside the pause menu or, on narrow screens, in a row below its buttons; F8, F9 and F10 change the
/// same settings unless the sound panel is open, which takes those keys. Virtual units (UiSkin).
class FeelOptionsPanel {
public:
    FeelOptionsPanel() = delete;

    static constexpr float PanelW = 256.0f;
    static constexpr float PanelH = 214.0f;
    static constexpr float PauseW = 360.0f;
    /// The least virtual height at which the compact row is shown.
    static constexpr float CompactMinHeight = 499.0f;

    /// After the pause menu in every paused GUI pass: keys, texts, drawing.
    static void Draw();
    /// F8 intensity, F9 shake, F10 banter, on a key-down GUI event; a handled key is used up.
    static void HandleKeys();
    /// Rebuilds the three button texts after a setting or the language changed.
    static void Refresh();
    /// The row of three buttons with its top at y.
    static void DrawCompact(float y);
    /// The compact row's three buttons (virtual units) with their top at y on a canvas of width x height: centred,
    /// but right of the paused battle's sound corner where the row comes down beside it.
    [[nodiscard]] static std::array<Rect, 3> CompactRects(float y, float width, float height);
    /// The top of the compact row on a screen of that virtual height: 111 above the bottom, but never over the
    /// pause panel and its last row of buttons (main menu and quit).
    [[nodiscard]] static float CompactTop(float height);

    static void CycleIntensity();
    static void ToggleShake();
    static void CycleBanter();

    /// The three button texts (intensity, shake, banter).
    [[nodiscard]] static const std::string& Text(int i);
    /// Forgets the texts (tests).
    static void ResetForTests();
};

}  // namespace tarvik
