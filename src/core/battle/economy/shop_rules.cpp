/*
 * Decides what the shop sells and whether a wallet may take a purchase. TryOffer turns a catalogue
 * definition into an offer priced for the player count, and both the full list and the purchase
 * check are built on it, so they agree on prices and on what is for sale. Check stops at the first
 * rule that fails and hands back its code. The ruleset and the wallet are only read; charging and
 * adding units is up to the caller.
 */
#include "core/battle/economy/shop_rules.h"

#include <fmt/format.h>

#include "core/battle/economy/seat_wallet.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/price_scale.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik {
namespace {

// The first value above the int32_t maximum, 2147483648; totals must stay below it.
constexpr int64_t IntRange = int64_t{1} << 31;

ShopRules::CheckResult Rejected(std::string_view code, std::optional<ShopOffer> offer,
                                std::optional<std::string> detail = std::nullopt) {
    return {std::string(code), std::move(detail), std::move(offer)};
}

// A template because weapon and item definitions are separate types that share these field names.
// The price is still the base price here.
template <typename Def>
ShopOffer OfferOf(std::string_view id, bool isItem, const Def& def) {
    ShopOffer offer;
    offer.Id = std::string(id);
    offer.IsItem = isItem;
    offer.Price = def.Cost;
    offer.PackSize = def.BuyQuantity;
    offer.MaxHold = def.MaxHold;
    offer.PerSetLimit = def.PerSetLimit;
    return offer;
}

}  // namespace

std::optional<ShopOffer> ShopRules::TryOffer(const Ruleset& rules, std::optional<std::string_view> id,
                                             int32_t playerCount) {
    std::optional<ShopOffer> offer;
    if (const WeaponDef* weapon = rules.Weapons->TryGet(id)) {
        if (weapon->UnlimitedAmmo() || weapon->BuyQuantity < 1) {
            return std::nullopt;
        }
        offer = OfferOf(*id, false, *weapon);
    } else if (const ItemDef* item = rules.Items->TryGet(id)) {
        if (item->BuyQuantity < 1) {
            return std::nullopt;
        }
        offer = OfferOf(*id, true, *item);
    } else {
        return std::nullopt;
    }
    offer->Price = PriceScale::Apply(rules.PriceScales, offer->Id, offer->Price, playerCount);
    return offer;
}

std::vector<ShopOffer> ShopRules::Offers(const Ruleset& rules, int32_t playerCount) {
    std::vector<ShopOffer> offers;
    for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
        if (std::optional<ShopOffer> offer = TryOffer(rules, weapon->WeaponId, playerCount)) {
            offers.push_back(std::move(*offer));
        }
    }
    for (const std::shared_ptr<ItemDef>& item : rules.Items->All()) {
        if (std::optional<ShopOffer> offer = TryOffer(rules, item->ItemId, playerCount)) {
            offers.push_back(std::move(*offer));
        }
    }
    return offers;
}

ShopRules::CheckResult ShopRules::Check(const Ruleset& rules, const SeatWallet& wallet,
                                        std::optional<std::string_view> id, int32_t packs, int32_t playerCount) {
    // Comes before the id is judged, so 0 packs of an unknown id is INVALID_QUANTITY. The cap also
    // keeps the 64-bit products below far from overflow.
    if (packs < 1 || packs > MaxPacksPerBuy) {
        return Rejected("INVALID_QUANTITY", TryOffer(rules, id, playerCount));
    }
    std::optional<ShopOffer> offer = TryOffer(rules, id, playerCount);
    if (!offer.has_value()) {
        // Looked up again only to choose the code: a weapon with unlimited ammunition is known but
        // has no offer, so it is NOT_FOR_SALE. An id in neither catalogue gets UNKNOWN_WEAPON,
        // even if an item was meant.
        const bool known = rules.Weapons->TryGet(id) != nullptr || rules.Items->TryGet(id) != nullptr;
        return Rejected(known ? "NOT_FOR_SALE" : "UNKNOWN_WEAPON", std::nullopt);
    }
    const int64_t have = offer->IsItem ? wallet.Inventory.ItemCount(offer->Id) : wallet.Inventory.AmmoCount(offer->Id);
    const int64_t units = int64_t{packs} * offer->PackSize;
    const int64_t cost = int64_t{packs} * offer->Price;
    // A price of 30,000,000 for 99 packs comes to 2,970,000,000 and is refused here, before any
    // limit or the credits are looked at. A cost of 0 passes.
    if (units < 1 || cost < 0 || cost >= IntRange || units + have >= IntRange) {
        return Rejected("INVALID_QUANTITY", std::move(offer));
    }
    // Counted in units, not packs: with a limit of 10 and packs of 5, a seat holding 5 may buy
    // one, a seat holding 6 may not. The detail is formatted before the offer is moved, since it
    // reads the offer.
    if (offer->MaxHold > 0 && units + have > offer->MaxHold) {
        std::string detail = fmt::format("holding {} of {}", have, offer->MaxHold);
        return Rejected("HOLD_LIMIT", std::move(offer), std::move(detail));
    }
    // Counts what was bought in the set, whatever the seat still holds; an id without an entry
    // counts as 0.
    const auto purchased = wallet.PurchasedThisSet.find(offer->Id);
    const int64_t bought = purchased != wallet.PurchasedThisSet.end() ? purchased->second : 0;
    if (offer->PerSetLimit > 0 && units + bought > offer->PerSetLimit) {
        std::string detail = fmt::format("bought {} of {} this set", bought, offer->PerSetLimit);
        return Rejected("SET_LIMIT", std::move(offer), std::move(detail));
    }
    // Last in the order, so NO_CREDITS means that every other rule was met. Credits equal to the
    // cost are enough.
    if (wallet.Credits < cost) {
        std::string detail = fmt::format("credits {}", wallet.Credits);
        return Rejected("NO_CREDITS", std::move(offer), std::move(detail));
    }
    return {std::nullopt, std::nullopt, std::move(offer)};
}

}  // namespace tarvik
