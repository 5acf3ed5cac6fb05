#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/text_fit.h"
#include "core/battle/economy/shop_rules.h"

namespace tarvik {

class IOnlineBattleView;
struct WalletView;

/// The shop between the rounds of an online match: round and time left, the last round's placings and set totals,
/// the player's credits and payout, the offers, the other seats' progress and the done button. Purchases and the end
/// of shopping are match commands sent through the match client; the screen keeps no shopping state and reads
/// everything from the model the server's answers build. Virtual units. Main thread only.
class OnlineShopScreen {
public:
    explicit OnlineShopScreen(IOnlineBattleView& ob);

    /// Purchases submitted from this screen.
    [[nodiscard]] int Buys() const { return _buys; }
    /// Width at the left kept free for the match chat, right of which the offers and the footer start; the
    /// application object sets it.
    float LeftReserve = 0.0f;

    /// The player's wallet; none without a model or without a wallet of my seat.
    [[nodiscard]] const WalletView* Wallet() const;
    /// The wallet exists and is marked finished.
    [[nodiscard]] bool Finished() const;
    /// A command may go out now: an unfinished wallet, nothing pending, not watching, no claim needed.
    [[nodiscard]] bool CanSend() const;
    /// The between-round offers for this match, built once the battle session exists; empty before.
    [[nodiscard]] const std::vector<ShopOffer>& Offers();
    /// Submits the purchase of one pack; false when it may not or the client declines it.
    bool Buy(const ShopOffer* offer);
    /// Submits the end of shopping; false when it may not or the client declines it.
    bool Finish();
    /// F finishes shopping; otherwise the focus ring.
    void HandleKeys();
    void Draw();

    /// The line of the presented round's placings and set totals, and the bounty; empty without a round.
    [[nodiscard]] std::string RoundLine() const;
    /// The other seats' shopping progress; empty without a model.
    [[nodiscard]] std::string Others() const;

private:
    [[nodiscard]] std::string WalletLine() const;
    void DrawOffers(float w, float h);
    /// The offers' button style for rows `rowPx` pixels high: the skin's, or a one-line copy with a font that fits.
    [[nodiscard]] const TextFit::StylePtr& RowStyle(float rowPx);

    IOnlineBattleView& _ob;
    MenuNav _nav;
    std::optional<std::vector<ShopOffer>> _offers;
    std::vector<ShopOffer> _none;
    int _buys = 0;
    TextFit::StylePtr _rowStyle;
    TextFit::StylePtr _rowStyleBase;
};

}  // namespace tarvik
