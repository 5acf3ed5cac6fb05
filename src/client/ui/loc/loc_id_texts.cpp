/*
 * Caches what Loc answers for each id, with one map for texts and one for whether the key exists.
 * Both lookups call Sync first, which empties the maps once Loc's version has moved.
 */
#include "client/ui/loc/loc_id_texts.h"

#include "client/ui/loc/loc.h"

namespace tarvik {

LocIdTexts::LocIdTexts(std::string prefix, std::string suffix)
    : _prefix(std::move(prefix)), _suffix(std::move(suffix)) {}

std::optional<std::string> LocIdTexts::Get(std::optional<std::string_view> id,
                                           std::optional<std::string_view> fallback) {
    auto orFallback = [&]() -> std::optional<std::string> {
        return fallback ? std::optional<std::string>(std::string(*fallback)) : std::nullopt;
    };
    if (!id) {
        return orFallback();
    }
    Sync();
    auto found = _map.find(*id);
    if (found == _map.end()) {
        std::string key = KeyOf(*id);
        std::optional<std::string> text;
        // Has runs first and settles Loc's state, so the marker switch read after it is up to
        // date.
        if (Loc::Has(key) || Loc::Markers()) {
            text = Loc::T(key);
        }
        // A missing text is cached as none; the fallback is left out because each call may bring
        // another.
        found = _map.emplace(std::string(*id), std::move(text)).first;
    }
    return found->second ? found->second : orFallback();
}

// Keeps its own map, since in marker mode the text map holds markers for keys the table lacks.
bool LocIdTexts::Exists(std::optional<std::string_view> id) {
    if (!id) {
        return false;
    }
    Sync();
    auto found = _exists.find(*id);
    if (found == _exists.end()) {
        found = _exists.emplace(std::string(*id), Loc::Has(KeyOf(*id))).first;
    }
    return found->second;
}

void LocIdTexts::Sync() {
    if (_version != Loc::Version()) {
        _map.clear();
        _exists.clear();
        _version = Loc::Version();
    }
}

std::string LocIdTexts::KeyOf(std::string_view id) const {
    std::string key;
    key.reserve(_prefix.size() + id.size() + _suffix.size());
    key += _prefix;
    key += id;
    key += _suffix;
    return key;
}

}  // namespace tarvik
