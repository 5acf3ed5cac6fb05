#pragma once

#include <cstdint>
#include <string>

#include "client/ui/kit/menu_nav.h"
#include "host/gui/rect.h"

namespace tarvik {

class BattleState;
class IOnlineBattleView;
class IOnlineScreenHost;
class OnlineMatchClient;
enum class ChatMode : std::int32_t;

/// What is drawn over an online match: a status strip (link, whose turn, the clock), a banner while the connection is
/// being re-established, the connecting panel before the battle exists, the blocking prompts (update required,
/// sign-in lost, match error, control taken by another device), the choice between taking control back and only
/// watching, and the in-match menu (resume, controls, display, chat mode, a two-step forfeit, back to the lobby,
/// quit). The menu, prompts and panels take every press on them: nothing under them sees it. The application object
/// makes one per online match. Virtual units. Main thread only.
class OnlineBattleOverlay {
public:
    /// The turn line and the clock line of the status strip.
    struct StatusLines {
        std::string Turn;
        /// Empty when no clock is shown.
        std::string Clock;
    };

    OnlineBattleOverlay(IOnlineScreenHost& app, IOnlineBattleView& ob);

    [[nodiscard]] bool MenuOpen() const { return _menuOpen; }
    void SetMenuOpen(bool open) { _menuOpen = open; }
    /// Drawing passes in which the reconnect banner's condition held.
    [[nodiscard]] int ReconnectBannerFrames() const { return _reconnectBannerFrames; }
    void SetReconnectBannerFrames(int frames) { _reconnectBannerFrames = frames; }
    [[nodiscard]] OnlineMatchClient& Client() const;

    /// The client needs an update, has lost its sign-in or has a fatal error: only the way out is offered.
    [[nodiscard]] bool Blocked() const;
    /// The player chose to only watch, and the client has asked for no new claim since, still needs one and the
    /// match is active.
    [[nodiscard]] bool WatchingOnly() const;
    /// A prompt is due: blocked, or control must be claimed and the player did not choose to watch.
    [[nodiscard]] bool Prompting() const;
    /// The link is reconnecting or the realtime channel retrying.
    [[nodiscard]] bool ReconnectBanner() const;

    /// The menu or a prompt covers the match.
    [[nodiscard]] bool Covering() const;

    /// Opens the menu with the forfeit unarmed.
    void OpenMenu();
    /// Keys of one frame; true when the overlay took them (else the battle HUD gets them).
    bool HandleKeys();
    /// Called in each GUI pass before what lies under the overlay (the HUD, the online shop or result screen, the
    /// match chat) is drawn: while the menu or a prompt covers the match, those are drawn disabled, so a press on
    /// the menu reaches only the menu. `Draw` enables the controls again for its own.
    void Shield();
    /// The full-screen panel while the battle does not exist yet.
    void DrawConnecting();
    /// The strip (when `statusStrip`), then the menu or the prompt.
    void Draw(bool statusStrip);

    /// The turn line and the clock line of the status strip.
    [[nodiscard]] StatusLines MatchModelInfo() const;
    /// Where the status strip stands, for the lines it said last, in virtual units: under the seat list at the
    /// right, or one strip to the left where it would cover the HUD's turn timer.
    [[nodiscard]] Rect StripBounds() const;
    /// The chat display mode `d` steps from `mode`: all, quick only, off, wrapping in both directions.
    [[nodiscard]] static ChatMode StepMode(ChatMode mode, int d);

    [[nodiscard]] bool ConfirmingSurrender() const { return _confirmSurrender; }
    [[nodiscard]] MenuNav& MenuFocus() { return _menu; }
    [[nodiscard]] MenuNav& PromptFocus() { return _prompt; }

private:
    /// What the status strip says, so that its text is made only when that changes.
    struct StripKey {
        int Link = 0;
        /// 0 no battle, 1 catching up, 2 over, 3 shop, 4 my turn, 5 another seat's turn.
        int Turn = 0;
        int Seat = -1;
        bool Spectating = false;
        bool Pending = false;
        /// Whole seconds shown; -1 for no clock.
        int Clock = -1;
        int Loc = -1;
        bool operator==(const StripKey&) const = default;
    };

    [[nodiscard]] StripKey StripKeyNow(bool hudTimer) const;
    void DrawStatus();
    void DrawPrompt();
    void DrawMenu();
    void DrawChatMode(float x, float y, float w);
    void WatchOnly();
    void Surrender();
    /// The state the HUD shows, else the session's; none before the battle exists.
    [[nodiscard]] const BattleState* ShownState() const;
    /// Whether the controller reports a running turn timer.
    [[nodiscard]] bool HudTurnTimer() const;

    IOnlineScreenHost& _app;
    IOnlineBattleView& _ob;
    MenuNav _menu;
    MenuNav _prompt;
    bool _confirmSurrender = false;
    bool _spectateChosen = false;
    int _spectatePrompt = 0;
    bool _menuOpen = false;
    int _reconnectBannerFrames = 0;
    StripKey _stripKey;
    bool _stripBuilt = false;
    std::string _stripText;
    int _stripLines = 1;
};

}  // namespace tarvik
