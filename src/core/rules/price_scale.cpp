/*
 * Adjusts shop prices by player count. Apply walks the rules in list order and lets the first one
 * that matches set the price, so the order of the list decides between overlapping rules.
 */
#include "core/rules/price_scale.h"

#include <algorithm>
#include <cstdint>

namespace tarvik {

bool PriceScale::Applies(std::string_view id, int playerCount) const {
    if (playerCount < MinPlayers || playerCount > MaxPlayers || !Ids) {
        return false;
    }
    return std::find(Ids->begin(), Ids->end(), id) != Ids->end();
}

int PriceScale::Apply(const std::vector<std::shared_ptr<PriceScale>>& scales, std::string_view id, int basePrice,
                      int playerCount) {
    if (playerCount <= 0 || basePrice <= 0) {
        return basePrice;
    }
    for (const std::shared_ptr<PriceScale>& scale : scales) {
        if (scale && scale->Applies(id, playerCount)) {
            // Multiplying before dividing, in 64 bits, keeps the product exact; dividing by 1000
            // and multiplying by 10 drops the last digit. A base of 250 at 110 % gives 27500, then
            // 27, then 270.
            int64_t scaled = static_cast<int64_t>(basePrice) * scale->Percent / 1000 * 10;
            return static_cast<int>(scaled);
        }
    }
    return basePrice;
}

std::vector<std::shared_ptr<PriceScale>> PriceScale::CreateDefault() {
    // Two rules share this list; their player ranges do not overlap, and with three or four
    // players no default rule applies.
    auto heavy =
        std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"meteor_swarm", "chainbolt", "gale"});
    auto defensive =
        std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"hexshield", "airbrake", "wingsail"});
    return {
        std::make_shared<PriceScale>(PriceScale{.MinPlayers = 2, .MaxPlayers = 2, .Percent = 80, .Ids = heavy}),
        std::make_shared<PriceScale>(PriceScale{.MinPlayers = 5, .MaxPlayers = 8, .Percent = 110, .Ids = heavy}),
        std::make_shared<PriceScale>(PriceScale{.MinPlayers = 5, .MaxPlayers = 8, .Percent = 90, .Ids = defensive}),
    };
}

}  // namespace tarvik
