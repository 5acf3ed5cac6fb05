#pragma once

#include <optional>
#include <string>

#include "host/gui/rect.h"

namespace tarvik {

/// One line that the display tells the player over whatever screen is up, for a few seconds: full screen that
/// the desktop refused. Main thread.
namespace DisplayNotice {

/// How long a notice stays, in seconds of real time.
inline constexpr double ShowSeconds = 6.0;
/// The card's height, UI units.
inline constexpr float CardHeight = 48.0f;

/// Shows the text from now on, in place of any notice still showing.
void Show(std::string text);
/// The notice showing now; empty when none is, or while it waits.
[[nodiscard]] const std::string& Current();
/// While held (a modal such as a language selector is open), the notice is not drawn and its time stands still;
/// released, it shows again for the time it had left.
void SetHeld(bool held);
/// Draws the notice, if one is showing, as a card centred across the top with its top edge at `top` (UI units).
void Draw(float top);
/// The same, narrowed and moved aside to keep off the panels left and right of it that the last repaint published
/// (a battle's columns of controls, its seat list, a card beside the view); over a panel across the middle it stands
/// all the same.
void DrawBetweenPanels(float top);
/// Draws the notice, if one is showing, as a card on `slot` (UI units): the place a screen keeps for it.
void DrawOn(const Rect& slot);
/// The same on a card as wide as the text wants within `span` (UI units), centred in it, no taller than a card;
/// where the text is too long for one line across the span, the card fills the span and the text wraps in it.
void DrawWithin(const Rect& span);
/// The card drawn over the battle's view (`DrawBetweenPanels`) in this frame's repaint or the one before, UI units;
/// none when no notice was drawn there, as when it stood on a screen's own place for it. The battle's camera keeps
/// the tanks and their tags out from under it.
[[nodiscard]] std::optional<Rect> RecentOverView();
/// No notice (tests).
void Reset();

}  // namespace DisplayNotice
}  // namespace tarvik
