#pragma once

#include <array>
#include <memory>
#include <string>

#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
struct GuiStyle;

/// The modal sound dialog: a slider per channel, a mute and a close button, and keys (F7 mutes, Shift+F7 opens and
/// closes, F8 picks a row, F9 and F10 turn it down and up). Opening it over a local battle pauses that battle;
/// closing resumes it only if this panel paused it. Also draws the sound corner button. Main thread only.
class SoundPanel {
public:
    static constexpr float W = 440.0f;
    static constexpr float H = 380.0f;
    /// Volume steps of the keys.
    static constexpr float Step = 0.05f;
    /// Virtual units the corner button's text keeps clear of each side: its rounded border.
    static constexpr float CornerTextInset = 10.0f;

    /// "0%", "5%", ... "100%".
    [[nodiscard]] static const std::array<std::string, 21>& Percents();
    /// The percentage text of a volume, rounded to a step (halves to even) and clamped.
    [[nodiscard]] static const std::string& Pct(float v);

    /// While visible the panel takes F8, F9 and F10; other key users must leave them alone.
    bool Visible = false;
    /// Selected channel row, 0..4.
    [[nodiscard]] int Row() const { return _row; }

    void Toggle(const std::shared_ptr<BattleController>& battle);
    void Open(const std::shared_ptr<BattleController>& battle);
    /// Flushes the preferences and resumes the battle this panel paused.
    void Close();
    /// Each frame: F7 mutes (with Shift: toggles the panel); F8 to F10 work the visible panel.
    void HandleKeys(const std::shared_ptr<BattleController>& battle);

    /// The line under the buttons: the panel's keys, or on a touch screen how the sliders work.
    [[nodiscard]] static const std::string& HintText();
    /// The corner button's label ("audio.corner.on" or "audio.corner.off") and the button style shrunk so that it
    /// fits a button this many pixels wide inside its border.
    [[nodiscard]] static const std::string& CornerText();
    [[nodiscard]] static std::shared_ptr<const GuiStyle> CornerStyle(const std::string& text, float buttonWidthPx);
    /// The panel's title and the style it is drawn in: the bold panel title, shrunk where the text is wider than
    /// this many pixels. The skin's big title style would not fit the title's row.
    [[nodiscard]] static const std::string& TitleText();
    [[nodiscard]] static std::shared_ptr<const GuiStyle> TitleStyle(const std::string& text, float widthPx);
    /// The corner button at a slot in virtual units; nothing while the panel is visible or for an empty slot.
    void DrawCorner(const std::shared_ptr<BattleController>& battle, const Rect& slot);
    /// The panel, while visible; consumes the mouse events behind it.
    void Draw();

    /// The battle this panel paused, if it is still there.
    [[nodiscard]] std::shared_ptr<BattleController> PausedBattle() const { return _paused.lock(); }

private:
    int _row = 0;
    bool _pausedByPanel = false;
    std::weak_ptr<BattleController> _paused;
};

}  // namespace tarvik
