/*
 * Runs the money and stock of a set of rounds, with one wallet per seat. EndRound takes the stock
 * off the tanks, pays the seats and opens the shop; Buy, Transfer and FinishShopping then act on
 * the wallets until StartNextRound closes it, and Prepare hands the stock to the next battle.
 * After the last round the wallets are emptied and the shop stays closed. Commands pass through
 * Remembered, which makes a resent command id harmless.
 */
#include "core/battle/economy/set_economy.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/battle/economy/combat_ledger.h"
#include "core/battle/economy/shop_rules.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

// Upper limit for credits and unit counts.
constexpr int64_t IntMax = std::numeric_limits<int32_t>::max();

/// Credits and counts only grow by bounded steps, but a long set with bounties must not wrap into debt.
int32_t SaturatedAdd(int32_t value, int64_t delta) {
    return static_cast<int32_t>(std::min(int64_t{value} + delta, IntMax));
}

ShopResult Accepted(int32_t creditsAfter) {
    ShopResult result;
    result.Accepted = true;
    result.CreditsAfter = creditsAfter;
    return result;
}

ShopResult ShopClosed(std::optional<std::string> detail = std::nullopt) {
    return ShopResult::Reject("SHOP_CLOSED", std::move(detail));
}

ShopResult InvalidSeat(int32_t seat) {
    return ShopResult::Reject("INVALID_SEAT", "seat " + std::to_string(seat));
}

constexpr std::string_view SeatFinished = "seat finished shopping";

}  // namespace

SetEconomy::SetEconomy(std::shared_ptr<const Ruleset> rules, int32_t playerCount) : _rules(std::move(rules)) {
    if (_rules == nullptr) {
        throw ArgumentError("rules must not be null");
    }
    if (playerCount < BattleSetup::MinPlayers || playerCount > BattleSetup::MaxPlayers) {
        throw ArgumentError("playerCount must be between 2 and 8, was " + std::to_string(playerCount));
    }
    _playerCount = playerCount;
    _wallets.reserve(static_cast<size_t>(playerCount));
    // Wallets are added in seat order, so that a wallet's index is its seat; Wallet relies on
    // this.
    for (int32_t seat = 0; seat < playerCount; ++seat) {
        SeatWallet wallet;
        wallet.Seat = seat;
        wallet.Inventory = SeatInventory::FromLoadout(*_rules);
        _wallets.push_back(std::move(wallet));
    }
}

SetEconomy::SetEconomy(std::shared_ptr<const Ruleset> rules, const BattleSetup& setup)
    : SetEconomy(std::move(rules), setup.PlayerCount) {
    // Teams are kept only for a team battle; without them TransferOnce refuses every transfer.
    if (setup.Mode == MatchMode::Teams && setup.TeamOf.has_value()) {
        _teamOf = setup.TeamOf;
    }
}

SeatWallet* SetEconomy::Wallet(int32_t seat) {
    return seat >= 0 && static_cast<size_t>(seat) < _wallets.size() ? &_wallets[static_cast<size_t>(seat)] : nullptr;
}

const SeatWallet* SetEconomy::Wallet(int32_t seat) const {
    return seat >= 0 && static_cast<size_t>(seat) < _wallets.size() ? &_wallets[static_cast<size_t>(seat)] : nullptr;
}

// Copies in seat order, so later purchases do not reach a setup that was already prepared.
std::vector<SeatInventory> SetEconomy::RoundInventories() const {
    std::vector<SeatInventory> inventories;
    inventories.reserve(_wallets.size());
    for (const SeatWallet& wallet : _wallets) {
        inventories.push_back(wallet.Inventory.Clone());
    }
    return inventories;
}

BattleSetup& SetEconomy::Prepare(BattleSetup& setup) const {
    setup.Inventories = RoundInventories();
    return setup;
}

void SetEconomy::EndRound(const BattleState& finalState) {
    // No ledger means flat pay: every seat gets CreditsPerShop.
    Finish(finalState, nullptr);
}

void SetEconomy::EndRound(const BattleState& finalState, const std::vector<LedgerLine>& ledger) {
    if (ledger.size() != _wallets.size()) {
        throw ArgumentError("Ledger does not match the set");
    }
    Finish(finalState, &ledger);
}

void SetEconomy::Finish(const BattleState& finalState, const std::vector<LedgerLine>* ledger) {
    // An open shop means this round has already been paid; StartNextRound must come before the
    // next EndRound. This check and the next run before any wallet changes.
    if (_setOver || _shopOpen) {
        throw InvalidOperationError("Round already ended");
    }
    if (finalState.Tanks.size() != _wallets.size()) {
        throw ArgumentError("State does not match the set");
    }
    // Replaces the stock with what the tank still holds, so ammunition fired in the round is gone.
    // This also happens after the last round, before the wallets are emptied.
    for (SeatWallet& wallet : _wallets) {
        wallet.Inventory = SeatInventory::FromTank(*finalState.Tank(wallet.Seat), *_rules);
    }
    // With RoundsPerSet 3, a _roundNo of 2 opens the shop and 3 ends the set.
    if (_roundNo < _rules->RoundsPerSet) {
        _shopOpen = true;
        // Command ids are remembered for one shop phase. AiShopper uses the same ids in every
        // phase, and without this its purchases would be answered with the results of the previous
        // one.
        _processed.clear();
        for (SeatWallet& wallet : _wallets) {
            wallet.FinishedShopping = false;
            int32_t pay = _rules->CreditsPerShop;
            if (ledger != nullptr) {
                // Matched by seat and not by position, so the ledger may come in any order; a seat
                // without a line is paid 0.
                const auto line = std::find_if(ledger->begin(), ledger->end(),
                                               [&](const LedgerLine& l) { return l.Seat == wallet.Seat; });
                pay = line != ledger->end() ? line->Total : 0;
            }
            wallet.Credits = SaturatedAdd(wallet.Credits, pay);
        }
        return;
    }
    // Set for good: another EndRound throws, and since _shopOpen stays false, new shop commands
    // are rejected with SHOP_CLOSED.
    _setOver = true;
    for (SeatWallet& wallet : _wallets) {
        wallet.Credits = 0;
        wallet.Inventory = SeatInventory();
        wallet.PurchasedThisSet.clear();
    }
}

void SetEconomy::StartNextRound() {
    if (!_shopOpen) {
        throw InvalidOperationError("Shop is not open");
    }
    // Seats still shopping do not hold this back; a caller that wants to wait for them asks
    // AllFinished first.
    _shopOpen = false;
    ++_roundNo;
}

bool SetEconomy::AllFinished() const {
    return std::all_of(_wallets.begin(), _wallets.end(), [](const SeatWallet& w) { return w.FinishedShopping; });
}

// Runs a command at most once per seat and command id within a shop phase. The print is the
// command's content as text: the same id with the same print returns the first result marked as a
// duplicate, and with another print it is rejected. A command without an id runs every time.
template <typename Execute>
ShopResult SetEconomy::Remembered(std::optional<std::string_view> commandId, int32_t seat, std::string print,
                                  Execute execute) {
    std::string key;
    if (commandId.has_value()) {
        // The seat is part of the key, so two seats may use the same id: "0|a1" and "1|a1" are
        // different commands.
        key = std::to_string(seat) + "|" + std::string(*commandId);
        const auto found = _processed.find(key);
        // Looked up before any shop check, so a resent purchase still gets its first answer after
        // the seat has finished or the shop has closed.
        if (found != _processed.end()) {
            if (found->second.Print == print) {
                return found->second.Result.AsDuplicate();
            }
            return ShopResult::Reject("DUPLICATE_COMMAND", "commandId already used for another command");
        }
    }
    ShopResult result = execute();
    if (commandId.has_value()) {
        // Rejections are stored too: a purchase refused for lack of credits stays refused under
        // its id, and a new attempt needs a new id.
        _processed.insert_or_assign(std::move(key), ProcessedShopCommand{std::move(print), result});
    }
    return result;
}

ShopResult SetEconomy::Buy(std::optional<std::string_view> commandId, const BuyCommand* cmd) {
    if (cmd == nullptr) {
        return ShopResult::Reject("UNKNOWN_COMMAND", "null command");
    }
    // Two packs of "drill" print as "buy|drill|2". The seat is left out because the key already
    // holds it.
    std::string print = "buy|" + cmd->WeaponId.value_or(std::string()) + "|" + std::to_string(cmd->Quantity);
    return Remembered(commandId, cmd->Seat, std::move(print), [&] { return BuyOnce(*cmd); });
}

ShopResult SetEconomy::FinishShopping(std::optional<std::string_view> commandId, const FinishShoppingCommand* cmd) {
    if (cmd == nullptr) {
        return ShopResult::Reject("UNKNOWN_COMMAND", "null command");
    }
    return Remembered(commandId, cmd->Seat, "finish", [&] { return FinishOnce(*cmd); });
}

ShopResult SetEconomy::Transfer(std::optional<std::string_view> commandId, const TransferCreditsCommand* cmd) {
    if (cmd == nullptr) {
        return ShopResult::Reject("UNKNOWN_COMMAND", "null command");
    }
    std::string print = "transfer|" + std::to_string(cmd->ToSeat) + "|" + std::to_string(cmd->Amount);
    return Remembered(commandId, cmd->Seat, std::move(print), [&] { return TransferOnce(*cmd); });
}

ShopResult SetEconomy::BuyOnce(const BuyCommand& cmd) {
    if (!_shopOpen) {
        return ShopClosed();
    }
    SeatWallet* wallet = Wallet(cmd.Seat);
    if (wallet == nullptr) {
        return InvalidSeat(cmd.Seat);
    }
    if (wallet->FinishedShopping) {
        return ShopClosed(std::string(SeatFinished));
    }
    // Decides on the offer, the limits and the credits before anything is changed, so a rejected
    // purchase leaves the wallet as it was.
    ShopRules::CheckResult check = ShopRules::Check(*_rules, *wallet, cmd.WeaponId, cmd.Quantity, _playerCount);
    if (check.Code.has_value()) {
        return ShopResult::Reject(std::move(*check.Code), std::move(check.Detail));
    }
    const ShopOffer& offer = *check.Offer;
    // The check bounds both products below 2^31.
    const int32_t charged = offer.Price * cmd.Quantity;
    // Quantity counts packs, while stock and set limits count units: 2 packs of 3 at a price of
    // 100 charge 200 and add 6 units.
    const int32_t units = offer.PackSize * cmd.Quantity;
    wallet->Credits -= charged;
    SeatInventory::CountMap& counts = offer.IsItem ? wallet->Inventory.Items : wallet->Inventory.Ammo;
    const auto held = counts.find(offer.Id);
    const int32_t have = held != counts.end() ? held->second : 0;
    counts.insert_or_assign(offer.Id, SaturatedAdd(have, units));
    const auto purchased = wallet->PurchasedThisSet.find(offer.Id);
    const int32_t bought = purchased != wallet->PurchasedThisSet.end() ? purchased->second : 0;
    // Kept apart from the stock, which shrinks as units are used; this count is cleared only when
    // the set ends.
    wallet->PurchasedThisSet.insert_or_assign(offer.Id, SaturatedAdd(bought, units));
    ShopResult result = Accepted(wallet->Credits);
    result.Id = offer.Id;
    result.UnitsAdded = units;
    result.Charged = charged;
    return result;
}

ShopResult SetEconomy::FinishOnce(const FinishShoppingCommand& cmd) {
    if (!_shopOpen) {
        return ShopClosed();
    }
    SeatWallet* wallet = Wallet(cmd.Seat);
    if (wallet == nullptr) {
        return InvalidSeat(cmd.Seat);
    }
    // Finishing again under a new id is accepted and changes nothing.
    wallet->FinishedShopping = true;
    return Accepted(wallet->Credits);
}

ShopResult SetEconomy::TransferOnce(const TransferCreditsCommand& cmd) {
    if (!_shopOpen) {
        return ShopClosed();
    }
    SeatWallet* from = Wallet(cmd.Seat);
    if (from == nullptr) {
        return InvalidSeat(cmd.Seat);
    }
    if (from->FinishedShopping) {
        return ShopClosed(std::string(SeatFinished));
    }
    // Needs both the ruleset's permission and the teams taken from the setup.
    if (!_rules->TeamCreditTransfer || !_teamOf.has_value()) {
        return ShopResult::Reject("INVALID_TARGET", "transfers need a team set");
    }
    SeatWallet* to = Wallet(cmd.ToSeat);
    const std::vector<int32_t>& teams = *_teamOf;
    const auto inTeams = [&](int32_t seat) { return seat >= 0 && static_cast<size_t>(seat) < teams.size(); };
    // Both seats are checked against the team list before it is indexed. The seat itself is no
    // valid target, though it shares its own team.
    if (to == nullptr || cmd.ToSeat == cmd.Seat || !inTeams(cmd.Seat) || !inTeams(cmd.ToSeat) ||
        teams[static_cast<size_t>(cmd.Seat)] != teams[static_cast<size_t>(cmd.ToSeat)]) {
        return ShopResult::Reject("INVALID_TARGET", "target is not a teammate");
    }
    // A negative amount would pass the credit check below and draw credits from the teammate.
    if (cmd.Amount <= 0) {
        return ShopResult::Reject("INVALID_QUANTITY");
    }
    // Rejected instead of capped as in SaturatedAdd: the sender pays the full amount, so capping
    // the receiver would make credits vanish.
    if (int64_t{to->Credits} + cmd.Amount > IntMax) {
        return ShopResult::Reject("INVALID_QUANTITY", "credits overflow");
    }
    if (from->Credits < cmd.Amount) {
        return ShopResult::Reject("NO_CREDITS", "credits " + std::to_string(from->Credits));
    }
    // Past all checks both sides change by the same amount, which keeps the team's sum constant.
    // The result reports the sender's balance.
    from->Credits -= cmd.Amount;
    to->Credits += cmd.Amount;
    ShopResult result = Accepted(from->Credits);
    result.Charged = cmd.Amount;
    return result;
}

}  // namespace tarvik
