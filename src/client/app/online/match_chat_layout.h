#pragma once

#include <optional>

#include "host/gui/rect.h"

namespace tarvik {

/// Where the match chat stands, in virtual units of the skin: the panel's left edge, width, the distance of its bar
/// from the bottom and the top above which it draws nothing.
struct MatchChatPlace {
    bool Shown = true;
    float Left = 8.0f;
    float Width = 0.0f;
    float Top = 64.0f;
    float Bottom = 8.0f;

    /// The chat's right edge, which a neighbour at its right keeps clear of; 0 while hidden.
    [[nodiscard]] float Reserve() const;
};

/// The match chat's place over each screen of an online match, for a canvas of w by h virtual units. Pure.
namespace MatchChatLayout {

/// The gap the chat keeps from its neighbours.
inline constexpr float Gap = 8.0f;
/// The narrowest chat whose bar still holds its toggle, input and quick-chat buttons.
inline constexpr float MinWidth = 300.0f;

/// Over the battle: between the HUD's side columns, above the controls of the player's turn whoever's turn it is
/// (the bar never moves under the player's finger when a turn starts), under the turn-order strip and clear of the
/// status strip (`strip`). While a modal dialog of the HUD is open (`dialog`), the chat moves below it when its bar
/// fits there and is hidden otherwise.
[[nodiscard]] MatchChatPlace Battle(float w, float h, std::optional<Rect> strip, std::optional<Rect> dialog);
/// At the left of the online shop, from under its lines to the bottom.
[[nodiscard]] MatchChatPlace Shop(float w);
/// Beside the result panel where it fits there, else below it; hidden when not even its bar fits below. While the
/// player has hidden the panel (`panelHidden`) the chat keeps the place it has beside it on a wide screen.
[[nodiscard]] MatchChatPlace Result(float w, float h, bool panelHidden);

}  // namespace MatchChatLayout
}  // namespace tarvik
