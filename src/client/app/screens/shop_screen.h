#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/kit/menu_nav.h"
#include "core/battle/economy/shop_rules.h"

namespace tarvik {

class GameApp;
class MatchSet;
struct SeatWallet;

/// The shop between the rounds of a local set, on one device. The computer's seats shop when the screen is made;
/// the people then shop one after another in seat order, each with an optional 20-second clock and, when the match
/// asks for it, a hand-off panel between two people. When the last person is done (at once, or after 2.5 s, when
/// there is none) every open wallet is closed and the app starts the next round. Holds no money of its own: every
/// purchase, transfer and end of shopping goes through the match set. Main thread only.
class ShopScreen {
public:
    static constexpr int SeatSeconds = 20;
    static constexpr int TransferStep = 100;
    static constexpr float AutoContinueSeconds = 2.5f;
    static constexpr float ToastSeconds = 2.0f;
    static constexpr float LeaveSeconds = 2.0f;

    ShopScreen(GameApp& app, MatchSet& set);

    void HandleKeys();
    void Update();
    void Draw();
    /// Stops the seat's clock for a frame the guide or display options cover it.
    void HoldTimer(float seconds) { _deadline += seconds; }

    [[nodiscard]] int CurrentSeat() const;
    [[nodiscard]] bool InHandoff() const { return _handoff && CurrentSeat() >= 0; }
    [[nodiscard]] float SecondsLeft() const;
    [[nodiscard]] int LastShopper() const { return _humans.empty() ? -1 : _humans.back(); }
    [[nodiscard]] bool Done() const;
    [[nodiscard]] int Tab() const { return _tab; }
    void SetTab(int tab);
    void SelectOffer(std::string_view id);
    void FinishSeat();
    void AcknowledgeHandoff();
    void InvalidateRows() { _rowsFor = -1; }
    void Toast(std::string text);

    /// One pack of an offer for a seat; false when the economy refused it.
    bool Buy(int seat, int offer);
    /// TransferStep credits to a team mate; false when refused.
    bool Transfer(int seat, int mate);
    /// The tab of an offer, or -1 when it is in none.
    [[nodiscard]] int TabOf(int offer) const;
    [[nodiscard]] static int TabCount();
    [[nodiscard]] static int ItemTab() { return TabCount() - 1; }
    /// The coloured text of a purchase check's reason code.
    [[nodiscard]] static const std::string& ReasonText(std::string_view code);

    [[nodiscard]] const std::vector<ShopOffer>& Offers() const { return _offers; }
    [[nodiscard]] const std::vector<std::string>& AiLog() const { return _aiLog; }
    [[nodiscard]] const std::vector<int>& Humans() const { return _humans; }
    [[nodiscard]] int Selected() const { return _selected; }
    [[nodiscard]] const std::optional<std::string>& ToastText() const { return _toast; }
    [[nodiscard]] const std::vector<std::optional<std::string>>& Checks() const { return _check; }
    [[nodiscard]] MenuNav& Nav() { return _nav; }
    /// Rebuilds the per-offer texts and checks when the seat, its credits or the language changed.
    void RefreshRows(int seat, const SeatWallet& wallet);

private:
    void StartSeat(bool handoff);
    void Continue();
    void LeaveRequest();
    [[nodiscard]] std::vector<int> Mates(int seat) const;
    void DrawHandoff(int seat, float W, float H);
    void DrawAiSummary(float W, float H);
    void DrawOffers(int seat, const SeatWallet& wallet, float x, float y, float w, float h);
    void DrawDescription(float x, float y, float w, float h);
    void DrawTransfers(int seat, const SeatWallet& wallet, float x, float y);
    void DrawToast(float W, float H);

    GameApp& _app;
    MatchSet& _set;
    MenuNav _nav;
    std::vector<ShopOffer> _offers;
    std::vector<int> _tabOf;
    std::vector<int> _humans;
    std::vector<std::string> _aiLog;
    int _turn = 0;
    int _tab = 0;
    bool _handoff = false;
    float _deadline = 0.0f;
    float _autoContinueAt = -1.0f;
    std::optional<std::string> _toast;
    float _toastUntil = 0.0f;
    float _leaveArmedUntil = -1.0f;
    int _selected = -1;
    int _hover = -1;
    int _focusRow = -1;
    std::vector<std::string> _priceText;
    std::vector<std::string> _names;
    std::vector<std::string> _heldText;
    std::vector<std::optional<std::string>> _check;
    int _rowsFor = -1;
    int _rowsCredits = -1;
    int _rowsLoc = -1;
    int _priceLoc = -1;
    std::string _descFor;
    std::string _descTitle;
    std::string _descText;
    int _descLoc = -1;
    std::vector<int> _shown;
    /// Rebuilds the fixed texts for a new language and the seat's own texts for a new seat.
    void RefreshLabels(int seat);
    std::string _buyLabel;
    std::string _header;
    std::vector<std::string> _tabLabels;
    std::string _doneLabel, _tabEmpty, _hint, _hintTouch, _transferLabel, _readyLabel, _handoffNote, _aiLogLabel,
        _nextRoundLabel;
    int _labelsLoc = -1;
    std::string _handoffTitle;
    std::vector<std::string> _transferLabels;
    std::vector<int> _mates;
    int _seatLabelsFor = -1;
    int _seatLabelsLoc = -1;
    std::string _seatLine;
    int _seatLineSeat = -1;
    int _seatLineCredits = -1;
    int _seatLineSeconds = -1;
    int _seatLineLoc = -1;
};

}  // namespace tarvik
