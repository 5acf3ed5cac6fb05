#pragma once

#include <string>

#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleController;

/// The seconds left in the turn while a turn timer runs: a full timer with a bar above the right control column, or
/// a compact label at the top bar's right end while the weapon picker is open. Warm in the last 10 seconds, pulsing
/// toward white each second in the last 5. Virtual units. Main thread only, inside the GUI pass.
class TurnTimerView {
public:
    TurnTimerView() = delete;

    static constexpr float WarnSeconds = 10.0f;
    static constexpr float PulseSeconds = 5.0f;
    static constexpr float Width = 200.0f;
    static constexpr float CompactWidth = 68.0f;
    static constexpr Color Normal{0.88f, 0.95f, 1.0f, 1.0f};
    static constexpr Color Warn{1.0f, 0.42f, 0.32f, 1.0f};

    /// The name of a timer setting: off for 0 or less.
    [[nodiscard]] static std::string Label(int seconds);
    /// The full timer's rect on a virtual screen of that size.
    [[nodiscard]] static Rect Bounds(float width, float height);
    static void Draw(const BattleController& controller, bool pickerOpen);
    /// The full timer centred on centerX with its top at y; nothing for a total of 0 or less.
    static void Draw(float centerX, float y, float secondsLeft, float totalSeconds);
    static void DrawCompact(float x, float y, float secondsLeft);
    [[nodiscard]] static Color TimerColor(float secondsLeft);
    /// Whole seconds shown for a time left: ceil, within 0..99.
    [[nodiscard]] static int ShownSeconds(float secondsLeft);
    /// The cached full and compact texts of whole seconds 0..99.
    [[nodiscard]] static const std::string& Text(int seconds);
    [[nodiscard]] static const std::string& CompactText(int seconds);
};

}  // namespace tarvik
