#include "client/app/online/match_chat_layout.h"

#include <algorithm>

#include "client/app/chat/chat_panel.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/screens/online/online_result_screen.h"

namespace tarvik {
namespace {

constexpr float ChatTop = 64.0f;
// Over the battle: between the HUD's side columns, above the controls of the player's turn.
constexpr float BattleLeft = 248.0f;
constexpr float BattleSideRoom = 496.0f;
constexpr float BattleMaxWidth = 440.0f;
constexpr float BattleBottom = 168.0f;
// Beside the online shop.
constexpr float ShopTop = 120.0f;
constexpr float ShopShare = 0.3f;
constexpr float ShopMaxWidth = 360.0f;
// Beside the result panel.
constexpr float ResultGap = 16.0f;
constexpr float ResultMinWidth = 260.0f;
constexpr float ResultMaxWidth = 440.0f;
/// Between the chat's bar and a panel above it.
constexpr float BarGap = 4.0f;

}  // namespace

float MatchChatPlace::Reserve() const {
    return Shown ? Left + Width : 0.0f;
}

MatchChatPlace MatchChatLayout::Battle(float w, float h, std::optional<Rect> strip, std::optional<Rect> dialog) {
    MatchChatPlace place;
    place.Left = BattleLeft;
    place.Width = std::min(w - BattleSideRoom, BattleMaxWidth);
    // The history would cover the chips of the coming turns.
    place.Top = std::max(ChatTop, HudPanels::TurnStripBottom + BarGap);
    // Above the controls on every turn, not only the player's: a bar that moved down while another seat plays would
    // lie where the power bar comes at the turn's start, and a tap meant for the chat would set the power.
    place.Bottom = BattleBottom;
    if (dialog.has_value()) {
        // The controls under a modal dialog take no input: the chat may lie over them, below the dialog.
        place.Bottom = Gap;
        place.Top = dialog->YMax() + BarGap;
        place.Shown = h - place.Bottom - ChatPanel::BarHeight >= place.Top;
        return place;
    }
    const Rect span{place.Left, place.Top, place.Width, h - place.Bottom - place.Top};
    if (strip.has_value() && span.Overlaps(*strip)) {
        const float narrowed = strip->XMin() - Gap - place.Left;
        if (narrowed >= MinWidth) {
            place.Width = narrowed;
        } else {
            place.Top = std::max(place.Top, strip->YMax() + BarGap);
        }
    }
    return place;
}

MatchChatPlace MatchChatLayout::Shop(float w) {
    MatchChatPlace place;
    place.Top = ShopTop;
    place.Left = Gap;
    place.Bottom = Gap;
    place.Width = std::min(ShopShare * w, ShopMaxWidth);
    return place;
}

MatchChatPlace MatchChatLayout::Result(float w, float h, bool panelHidden) {
    MatchChatPlace place;
    place.Top = ChatTop;
    place.Left = Gap;
    place.Bottom = Gap;
    const float beside = (w - OnlineResultScreen::PanelWidth) / 2.0f - ResultGap;
    place.Width = std::clamp(beside, ResultMinWidth, ResultMaxWidth);
    if (beside >= ResultMinWidth || panelHidden) {
        return place;
    }
    // Too narrow beside the panel: the bar goes under it, as low as the screen allows.
    place.Top = OnlineResultScreen::PanelBounds(w, h).YMax() + BarGap;
    place.Bottom = std::min(Gap, h - place.Top - ChatPanel::BarHeight);
    place.Shown = place.Bottom >= 0.0f;
    return place;
}

}  // namespace tarvik
