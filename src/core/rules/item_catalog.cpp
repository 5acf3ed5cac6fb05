/*
 * Builds item catalogues that keep insertion order in a vector and find items by id through a map.
 * Both hold the same shared ItemDef objects, but the map key is a copy of the id, so changing an
 * item's ItemId later does not change where it is found.
 */
#include "core/rules/item_catalog.h"

#include <utility>

#include "core/contracts/errors.h"

namespace tarvik {

namespace {

// The id must be set, as it is dereferenced unchecked; "blink" gives "icon_item_blink".
std::shared_ptr<ItemDef> Entry(ItemDef item) {
    item.IconKey = "icon_item_" + *item.ItemId;
    return std::make_shared<ItemDef>(std::move(item));
}

// Creates new objects on each call, so two catalogues never share a default item.
std::vector<std::shared_ptr<ItemDef>> DefaultItems() {
    using enum ItemUseKind;
    return {
        Entry({.ItemId = "airbrake", .UseKind = Passive, .Cost = 150, .BuyQuantity = 2, .MaxHold = 3}),
        Entry({.ItemId = "fuelcell", .UseKind = FreeAction, .Cost = 100, .BuyQuantity = 1, .MaxHold = 3}),
        Entry({.ItemId = "hexshield", .UseKind = FreeAction, .Cost = 350, .BuyQuantity = 1, .MaxHold = 2}),
        Entry({.ItemId = "wingsail", .UseKind = Passive, .Cost = 450, .BuyQuantity = 1, .MaxHold = 1}),
        Entry({.ItemId = "jump_jet", .UseKind = MoveFlag, .Cost = 200, .BuyQuantity = 2, .MaxHold = 2}),
        Entry({.ItemId = "anchor_plate", .UseKind = FreeAction, .Cost = 300, .BuyQuantity = 1, .MaxHold = 2}),
        Entry({.ItemId = "repair_drone", .UseKind = TurnAction, .Cost = 350, .BuyQuantity = 1, .MaxHold = 2}),
        Entry({.ItemId = "blink", .UseKind = TurnAction, .Cost = 600, .BuyQuantity = 1, .MaxHold = 1}),
    };
}

}  // namespace

ItemCatalog::ItemCatalog(std::vector<std::shared_ptr<ItemDef>> items) {
    for (const std::shared_ptr<ItemDef>& item : items) {
        if (!item || !item->ItemId) {
            throw ArgumentError("Item without an id");
        }
        if (!_byId.emplace(*item->ItemId, item).second) {
            throw ArgumentError("Duplicate item " + *item->ItemId);
        }
    }
    // Moved only after the loop, which still reads the items through references into this vector.
    _all = std::move(items);
}

std::shared_ptr<ItemCatalog> ItemCatalog::CreateDefault() {
    return std::make_shared<ItemCatalog>(DefaultItems());
}

std::shared_ptr<ItemCatalog> ItemCatalog::CreateV2() {
    std::vector<std::shared_ptr<ItemDef>> items = DefaultItems();
    items.push_back(
        Entry({.ItemId = "stormrod", .UseKind = ItemUseKind::FreeAction, .Cost = 200, .BuyQuantity = 1, .MaxHold = 1}));
    return std::make_shared<ItemCatalog>(std::move(items));
}

const ItemDef* ItemCatalog::TryGet(std::optional<std::string_view> id) const {
    if (!id) {
        return nullptr;
    }
    // The map's std::less<> comparator allows a search by string_view without building a string.
    // The pointer returned below does not own the item.
    auto it = _byId.find(*id);
    return it == _byId.end() ? nullptr : it->second.get();
}

}  // namespace tarvik
