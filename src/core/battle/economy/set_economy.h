#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/economy/seat_wallet.h"
#include "core/battle/economy/shop_result.h"

namespace tarvik {

class BattleSetup;
class BattleState;
class BuyCommand;
class FinishShoppingCommand;
class TransferCreditsCommand;
struct LedgerLine;
struct Ruleset;

/// The economy of a set of rounds: one wallet per seat, the round number, and whether the shop between rounds is
/// open or the set is over. Executes the shop commands once per command id. The length of the set is the shared
/// ruleset's RoundsPerSet, read when a round ends.
class SetEconomy {
public:
    /// A shop command already executed in this shop phase: its fingerprint and its answer.
    struct ProcessedShopCommand {
        std::string Print;
        ShopResult Result;
    };

    /// Throws ArgumentError for no ruleset or a player count outside 2 to 8. Wallets start with 0 credits and the
    /// loadout; round 1, shop closed.
    SetEconomy(std::shared_ptr<const Ruleset> rules, int32_t playerCount);
    /// With the set-up's player count, and its team map when it plays teams.
    SetEconomy(std::shared_ptr<const Ruleset> rules, const BattleSetup& setup);

    [[nodiscard]] int32_t PlayerCount() const { return _playerCount; }
    /// The team of each seat; only for a set played in teams.
    [[nodiscard]] const std::optional<std::vector<int32_t>>& TeamOf() const { return _teamOf; }
    [[nodiscard]] const Ruleset& Rules() const { return *_rules; }
    /// 1 to RoundsPerSet.
    [[nodiscard]] int32_t RoundNo() const { return _roundNo; }
    [[nodiscard]] bool ShopOpen() const { return _shopOpen; }
    [[nodiscard]] bool SetOver() const { return _setOver; }

    /// The seat's wallet; null for a seat without one.
    [[nodiscard]] SeatWallet* Wallet(int32_t seat);
    [[nodiscard]] const SeatWallet* Wallet(int32_t seat) const;
    /// In seat order.
    [[nodiscard]] const std::vector<SeatWallet>& Wallets() const { return _wallets; }
    /// A copy of every wallet's inventory, in seat order.
    [[nodiscard]] std::vector<SeatInventory> RoundInventories() const;
    /// Gives the set-up the round's inventories and returns it.
    BattleSetup& Prepare(BattleSetup& setup) const;

    /// Ends the round paying every seat the ruleset's CreditsPerShop. Throws InvalidOperationError "Round already
    /// ended" while shopping or after the set, ArgumentError "State does not match the set" for another tank count.
    void EndRound(const BattleState& finalState);
    /// Ends the round paying each seat its ledger line's total; ArgumentError "Ledger does not match the set" for a
    /// ledger of another length.
    void EndRound(const BattleState& finalState, const std::vector<LedgerLine>& ledger);

    /// Rule violations are rejected results; an absent command id is never remembered.
    ShopResult Buy(std::optional<std::string_view> commandId, const BuyCommand* cmd);
    ShopResult FinishShopping(std::optional<std::string_view> commandId, const FinishShoppingCommand* cmd);
    ShopResult Transfer(std::optional<std::string_view> commandId, const TransferCreditsCommand* cmd);

    /// Every wallet has finished shopping.
    [[nodiscard]] bool AllFinished() const;
    /// Closes the shop and advances to the next round; InvalidOperationError "Shop is not open" otherwise.
    void StartNextRound();

private:
    void Finish(const BattleState& finalState, const std::vector<LedgerLine>* ledger);
    template <typename Execute>
    ShopResult Remembered(std::optional<std::string_view> commandId, int32_t seat, std::string print, Execute execute);
    ShopResult BuyOnce(const BuyCommand& cmd);
    ShopResult FinishOnce(const FinishShoppingCommand& cmd);
    ShopResult TransferOnce(const TransferCreditsCommand& cmd);

    std::shared_ptr<const Ruleset> _rules;
    int32_t _playerCount = 0;
    std::optional<std::vector<int32_t>> _teamOf;
    std::vector<SeatWallet> _wallets;
    /// Keyed by seat "|" command id; cleared whenever the shop opens.
    std::map<std::string, ProcessedShopCommand, std::less<>> _processed;
    int32_t _roundNo = 1;
    bool _shopOpen = false;
    bool _setOver = false;
};

}  // namespace tarvik
