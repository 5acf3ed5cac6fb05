/*
 * Spends an AI seat's credits by trying the Priority list from the top and sending one single-pack
 * BuyCommand per entry. It keeps no account of its own: prices, limits and credits are judged by
 * SetEconomy::Buy, and a refusal just moves on to the next entry. A final FinishShopping closes
 * the seat, so a second call in the same shop phase buys nothing.
 */
#include "core/battle/economy/ai_shopper.h"

#include "core/battle/economy/set_economy.h"
#include "core/contracts/game_command.h"
#include "core/rules/item_catalog.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"

namespace tarvik {
namespace {

constexpr int32_t Passes = 2;
/// The lead picks open the priority list.
constexpr size_t LeadPicks = 3;

bool Sold(const Ruleset& rules, std::string_view id) {
    return rules.Weapons->TryGet(id) != nullptr || rules.Items->TryGet(id) != nullptr;
}

}  // namespace

std::vector<std::string> AiShopper::ShopAll(SetEconomy& economy, int32_t seat) {
    std::vector<std::string> bought;
    const SeatWallet* wallet = economy.Wallet(seat);
    if (wallet == nullptr || wallet->FinishedShopping) {
        return bought;
    }
    // Seats 0 to 7 lead with 0, 0, 2, 1, 0, 0, 2, 1.
    const auto lead = static_cast<size_t>(seat * 3 % 4 % 3);
    for (int32_t pass = 0; pass < Passes; ++pass) {
        // Pass 0 skips the two lead picks of other seats; pass 1 skips none, so an id can be
        // bought twice.
        for (size_t j = 0; j < Priority.size(); ++j) {
            if (pass == 0 && j < LeadPicks && j != lead) {
                continue;
            }
            const std::string_view id = Priority[j];
            if (!Sold(economy.Rules(), id)) {
                continue;
            }
            // Pass and index make each id unique within the phase; a repeated id would return the
            // remembered result instead of buying again.
            const std::string commandId =
                "ai" + std::to_string(seat) + "-" + std::to_string(pass) + "-" + std::to_string(j);
            const BuyCommand buy(seat, std::string(id), 1);
            if (economy.Buy(commandId, &buy).Accepted) {
                bought.emplace_back(id);
            }
        }
    }
    FinishShoppingCommand finish;
    finish.Seat = seat;
    (void)economy.FinishShopping("ai" + std::to_string(seat) + "-finish", &finish);
    return bought;
}

}  // namespace tarvik
