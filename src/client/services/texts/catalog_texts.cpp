/*
 * Turns catalogue ids into the player's texts by putting a prefix and a suffix round the id and
 * looking the result up, with a fallback chosen for each kind of text. Plain lookups share one set
 * of tables, while descriptions that depend on the rules go straight to `Loc` under versioned
 * keys. The functions of the second namespace first filter by tier, weapon id or icon prefix and
 * then hand over to the first, so a changed fallback there shows in both. The rest reads weapon
 * effects and battle state to choose a radius, a rain note or a colour.
 */
#include "client/services/texts/catalog_texts.h"

#include <algorithm>

#include "client/ui/loc/loc.h"
#include "client/ui/loc/loc_id_texts.h"
#include "core/battle/state/battle_state.h"
#include "core/effects/rain_damp.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/rain_intensity.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"
#include "core/rules/weapon_ids_v3.h"

namespace tarvik {

namespace {

struct Tables {
    LocIdTexts TierNames{"tier.", ""};
    LocIdTexts WeaponNames{"weapon.", ".name"};
    LocIdTexts WeaponDescs{"weapon.", ".desc"};
    LocIdTexts WeaponGlyphs{"weapon.", ".glyph"};
    LocIdTexts ItemNames{"item.", ".name"};
    LocIdTexts ItemDescs{"item.", ".desc"};
    LocIdTexts ItemGlyphs{"item.", ".glyph"};
    LocIdTexts StatusGlyphs{"status.", ".glyph"};
    LocIdTexts LocalNames{"weather.local.", ""};
};

// Built on the first call rather than at program start, so it does not depend on the order in
// which other files' statics are set up.
Tables& T() {
    static Tables tables;
    return tables;
}

// Serves ids whose suffix is picked at run time: "mole" with ".desc_v6" gives
// "weapon.mole.desc_v6".
std::string Key(std::string_view id, std::string_view suffix) {
    return "weapon." + std::string(id) + std::string(suffix);
}

bool OneOf(std::string_view id, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

struct StatusColour {
    std::string_view Kind;
    Color Colour;
};

// The size is written out, so a new row needs it raised. A size above the number of rows would add
// rows with an empty `Kind`, which an empty status would then match.
constexpr std::array<StatusColour, 9> StatusColours{{
    {"blind", {0.55f, 0.6f, 0.7f, 1.0f}},
    {"drown", {0.4f, 0.8f, 1.0f, 1.0f}},
    {"burn", {1.0f, 0.48f, 0.2f, 1.0f}},
    {"smoke", {0.7f, 0.7f, 0.7f, 1.0f}},
    {"flash", {1.0f, 0.95f, 0.6f, 1.0f}},
    {"electrified", {1.0f, 0.85f, 0.3f, 1.0f}},
    {"jam", {0.45f, 0.9f, 0.55f, 1.0f}},
    {"buried", {0.78f, 0.6f, 0.4f, 1.0f}},
    {"shaken", {0.95f, 0.6f, 0.3f, 1.0f}},
}};

}  // namespace

namespace CatalogTexts {

// The result is dereferenced at once, which is why a fallback goes in with the id; `Glyph` passes
// none and hands the optional on.
std::string TierName(std::string_view tier) {
    return *T().TierNames.Get(tier, tier);
}

bool HasTier(std::span<const WeaponDef* const> weapons, std::string_view tier) {
    return std::any_of(weapons.begin(), weapons.end(),
                       [tier](const WeaponDef* w) { return w != nullptr && w->Tier == tier; });
}

// "heavy" gives 2. An unknown tier shares 0 with "basic", so a caller cannot tell the two apart
// from the index.
int TierIndex(std::optional<std::string_view> tier) {
    if (!tier) {
        return 0;
    }
    auto found = std::find(Tiers.begin(), Tiers.end(), *tier);
    return found != Tiers.end() ? static_cast<int>(found - Tiers.begin()) : 0;
}

std::string WeaponName(std::string_view id) {
    return *T().WeaponNames.Get(id, id);
}

std::string WeaponDescription(std::string_view id) {
    return *T().WeaponDescs.Get(id, "");
}

// Walks the rules from top to bottom and falls back to the plain description. An id that a block
// names but whose extra condition fails is not settled there: it goes on to the later rules.
std::string WeaponDescription(std::string_view id, const Ruleset* rules) {
    if (rules == nullptr) {
        return WeaponDescription(id);
    }
    const Ruleset& r = *rules;
    // The first rule that matches wins.
    if (r.ProjectileWindZones && r.HasWeatherV3()) {
        if (id == "gale") {
            return Loc::T("weapon.gale.desc_v13");
        }
        // Without this pair of rules, twister can still get its v7 text further down, while gale
        // has just the plain one left.
        if (id == "twister") {
            return Loc::T("weapon.twister.desc_v13");
        }
    }
    if (r.ThreeCellShells) {
        if (id == "drill") {
            return Loc::T("weapon.drill.desc_v10");
        }
        if (id == "roller") {
            return Loc::T("weapon.roller.desc_v10");
        }
        if (id == "firespill" && r.FireTrailDrops > 0) {
            return Loc::T("weapon.firespill.desc_v10");
        }
        // With `DeepCavityDepth` 0 this falls through, and deep_charge takes the v6 text if
        // `DrillOnlyPenetrates` is set, else the plain one.
        if (id == "deep_charge" && r.DeepCavityDepth > 0) {
            return Loc::T("weapon.deep_charge.desc_v10");
        }
        if (id == "nova_core" && r.DeepCavityDepth > 0) {
            return Loc::T("weapon.nova_core.desc_v10");
        }
        if (id == "mole" && r.MoleBurrows) {
            return Loc::T("weapon.mole.desc_v10");
        }
    }
    // Settles landslide whichever way `DisasterInteractions` stands, so its v7 text is reached
    // just when `LandslideFlow` is off.
    if (r.LandslideFlow && id == "landslide") {
        return Loc::T(r.DisasterInteractions ? "weapon.landslide.desc_v9" : "weapon.landslide.desc_v9_classic");
    }
    // Has to stand before the proximity charge rule, which also names tidebomb and would otherwise
    // give the v8 text first.
    if (r.DisasterInteractions && r.DisasterBalance && id == "tidebomb") {
        return Loc::T("weapon.tidebomb.desc_v11");
    }
    if (Ruleset::HasProximityCharges(r.RulesetId)) {
        if (id == "tidebomb") {
            return Loc::T("weapon.tidebomb.desc_v8");
        }
        if (id == "sapper_charge") {
            return Loc::T("weapon.sapper_charge.desc_v8");
        }
    }
    if (r.DisasterInteractions && OneOf(id, {"firespill", "raincloud", "boltshell", "twister", "quakeshell",
                                             "floodshell", "landslide", "fogshell"})) {
        return Loc::T(Key(id, ".desc_v7"));
    }
    // drill gets here when `ThreeCellShells` is off, since that block returns for it without a
    // further condition.
    if (r.DrillOnlyPenetrates && OneOf(id, {"drill", "deep_charge", "mole", "lance"})) {
        return Loc::T(Key(id, ".desc_v6"));
    }
    return WeaponDescription(id);
}

// Judged by the text table, not by a list of weapons: an id without a ".name" text counts as no
// weapon.
bool IsWeapon(std::string_view id) {
    return Loc::Has(Key(id, ".name"));
}

std::string ItemName(std::string_view id) {
    return *T().ItemNames.Get(id, id);
}

std::string ItemDescription(std::string_view id) {
    return *T().ItemDescs.Get(id, "");
}

// Weapons are tried before items, so an id found in both tables gets the weapon's glyph. The whole
// id is tried before its "item_" prefix is cut off.
std::optional<std::string> Glyph(std::optional<std::string_view> id) {
    if (!id || id->empty()) {
        return std::nullopt;
    }
    if (T().WeaponGlyphs.Exists(*id)) {
        return T().WeaponGlyphs.Get(*id);
    }
    if (T().ItemGlyphs.Exists(*id)) {
        return T().ItemGlyphs.Get(*id);
    }
    if (id->starts_with("item_")) {
        // 5 is the length of "item_". The remainder is looked up among the items alone, not among
        // the weapons.
        std::string_view rest = id->substr(5);
        if (T().ItemGlyphs.Exists(rest)) {
            return T().ItemGlyphs.Get(rest);
        }
    }
    return std::nullopt;
}

std::string UseKindText(ItemUseKind kind) {
    switch (kind) {
        case ItemUseKind::Passive:
            return Loc::T("item.use.passive");
        case ItemUseKind::FreeAction:
            return Loc::T("item.use.free_action");
        case ItemUseKind::TurnAction:
            return Loc::T("item.use.turn_action");
        case ItemUseKind::MoveFlag:
            return Loc::T("item.use.move_flag");
    }
    // Reached when `kind` holds a number that no case names, which a C++ enum can do after a cast.
    return {};
}

}  // namespace CatalogTexts

namespace CatalogTextsV3 {

std::optional<std::string> TierName(std::string_view tier) {
    if (tier == "disaster" || tier == "mobility") {
        return CatalogTexts::TierName(tier);
    }
    return std::nullopt;
}

// For a second-generation weapon without a name text the result holds the id, not none.
std::optional<std::string> WeaponName(std::string_view id) {
    return WeaponIdsV3::IsV3(id) ? std::optional<std::string>(CatalogTexts::WeaponName(id)) : std::nullopt;
}

// An empty string means a second-generation weapon without a description text; none means a weapon
// of another sort.
std::optional<std::string> WeaponDescription(std::string_view id) {
    return WeaponIdsV3::IsV3(id) ? std::optional<std::string>(CatalogTexts::WeaponDescription(id)) : std::nullopt;
}

std::optional<std::string> Glyph(std::optional<std::string_view> iconKey) {
    if (!iconKey || iconKey->empty()) {
        return std::nullopt;
    }
    if (iconKey->starts_with("icon_")) {
        // The plain lookup may cut a second prefix: "icon_item_x" becomes "item_x" here and can
        // then be found as the item "x".
        return CatalogTexts::Glyph(iconKey->substr(5));
    }
    return CatalogTexts::Glyph(iconKey);
}

int AreaRadius(const WeaponDef* w) {
    if (w == nullptr) {
        return -1;
    }
    // One of the three is enough: a second-generation weapon passes whatever its tier.
    if (w->Tier != "disaster" && w->Tier != "mobility" && !WeaponIdsV3::IsV3(w->WeaponId)) {
        return -1;
    }
    // Radii 2 and 5 give 5. Starting at -1 keeps a weapon without effects apart from one whose
    // largest radius is 0.
    int radius = -1;
    for (const EffectDef& effect : w->Effects) {
        radius = std::max(radius, effect.Radius);
    }
    return radius;
}

bool IsFireShell(const WeaponDef* w) {
    if (w == nullptr) {
        return false;
    }
    // The test needs the weapon and an effect together, so a weapon with an empty effect list
    // gives false.
    return std::any_of(w->Effects.begin(), w->Effects.end(),
                       [&](const EffectDef& effect) { return RainDamp::IsFire(*w, effect); });
}

std::optional<std::string> RainTag(const BattleState* s, const Ruleset& rules, const WeaponDef* w) {
    // The order matters: `s` is tested before `s->Env`, and `Environment` before its `V3`, so
    // nothing empty is dereferenced. The rain queries come last, once there is an environment to
    // ask.
    if (s == nullptr || !s->Env || !rules.Environment || !rules.Environment->V3 || !IsFireShell(w) ||
        !RainIntensity::AnyRain(s->Env.get())) {
        return std::nullopt;
    }
    // Rain is certain by now, so a global intensity of 0 means that it falls locally. When both
    // kinds fall, the global note wins.
    return Loc::T(RainIntensity::Global(s->Env.get()) > 0 ? "weather.rain_tag.global" : "weather.rain_tag.local");
}

std::string StatusGlyph(std::string_view kind) {
    return *T().StatusGlyphs.Get(kind, "?");
}

// Compares the kind exactly, case included; a kind without a row is drawn white.
Color StatusColor(std::string_view kind) {
    for (const StatusColour& row : StatusColours) {
        if (row.Kind == kind) {
            return row.Colour;
        }
    }
    return Color::White();
}

// The tab has a key of its own, separate from the tier name that `TierName` looks up.
std::optional<std::string> TabName(std::string_view tier) {
    return tier == "disaster" ? std::optional<std::string>(Loc::T("tier.disaster_tab")) : std::nullopt;
}

std::string LocalName(std::string_view kind) {
    return *T().LocalNames.Get(kind, kind);
}

// None, rather than the kind itself, lets `Texts::ForecastName` choose its own fallback.
std::optional<std::string> ForecastName(std::string_view kind) {
    if (kind == "gullyRisk") {
        return Loc::T("forecast.gully_risk");
    }
    if (kind == "mudslideRisk") {
        return Loc::T("forecast.mudslide_risk");
    }
    if (kind == "dryWind") {
        return Loc::T("forecast.dry_wind");
    }
    return std::nullopt;
}

}  // namespace CatalogTextsV3
}  // namespace tarvik
