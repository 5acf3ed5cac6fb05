#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
class BattleState;

/// The battle HUD's top bar (turn line, wind row, turn-order strip, the AI-aiming note), its bounds, the compact
/// layout rule the HUD panels share, the world tags entry and the arrow text of a wind relative to the camera.
/// Virtual units. Main thread only.
class HudPanels {
public:
    HudPanels() = delete;

    /// Up, then clockwise in steps of 45 degrees.
    static constexpr std::array<std::string_view, 8> Arrows{"↑", "↗", "→", "↘", "↓", "↙", "←", "↖"};
    /// The turn-order strip's top and bottom edges, under the bar.
    static constexpr float TurnStripTop = 68.0f;
    static constexpr float TurnStripBottom = 92.0f;
    /// The AI-aiming note's row under the strip.
    static constexpr float AiNoteTop = 96.0f;
    static constexpr float AiNoteBottom = 120.0f;

    /// The HUD is shorter than 560 or narrower than 900 virtual units.
    [[nodiscard]] static bool Compact();
    /// Forgets the cached turn line, so that a new battle never shows the last one's.
    static void ResetCaches();
    /// Draws the bar; `pickerOpen` narrows the wind row for the compact turn timer at the bar's right end. The bar and
    /// the turn strip each give way to `covered` (virtual units), a modal panel drawn over them: what it would partly
    /// cover is left out rather than shown above and through it.
    static void TopBar(BattleController& c, bool pickerOpen, std::optional<Rect> covered = std::nullopt);
    /// The bar's virtual rect: centred, or in compact layout squeezed between the weather panel and the seat list.
    [[nodiscard]] static Rect TopBarBounds(const BattleController& c);
    /// Same, for a virtual width and whether the shown state has an environment (pure).
    [[nodiscard]] static Rect TopBarBounds(float width, bool compact, bool hasEnvironment);
    /// The turn line, formatted only when the turn, the seat, its name or the language changes.
    [[nodiscard]] static const std::string& TurnText(const BattleController& c, const BattleState& s);
    /// The chips of the coming turns, centred in width w; nothing where the strip would meet `covered`.
    static void TurnStrip(const BattleController& c, const BattleState& s, float w,
                          std::optional<Rect> covered = std::nullopt);
    /// 0..7 into `Arrows` for a wind (x, z) seen from a camera yaw in degrees; 0 for no wind.
    [[nodiscard]] static int ArrowIndex(int wx, int wz, float cameraYaw);
    /// The arrow, a space and the rounded strength; the calm text for no wind.
    [[nodiscard]] static std::string WindText(int wx, int wz, float cameraYaw);
    /// The tank tags, the last-known positions and the floating texts; the tags give way to `covered` as the bar does.
    static void WorldTags(BattleController& c, std::optional<Rect> covered = std::nullopt);
    /// The AI-aiming note's plate, GUI pixels, while an AI seat thinks and nothing plays back; none otherwise. The
    /// plate is remembered for `MeetsAiNote`.
    [[nodiscard]] static std::optional<Rect> AiNotePlate(const BattleController& c);
    /// Where the note's plate stands when it shows, virtual units: as wide as its text in the current language.
    [[nodiscard]] static Rect AiNotePlace(const BattleController& c);
    /// A GUI rect meets the note's plate of this frame or the one before. The note takes no clicks, but the tanks'
    /// tags keep off it as off the panels.
    [[nodiscard]] static bool MeetsAiNote(const Rect& gui);
    /// The note's plate of this frame or the one before, GUI pixels; none while the note is not shown.
    [[nodiscard]] static std::optional<Rect> RecentAiNote();

private:
    /// The bar's plate, turn line and wind row.
    static void Bar(BattleController& c, const BattleState& shown, const Rect& bounds, bool pickerOpen);
};

}  // namespace tarvik
