/*
 * Turns battle codes, enum values and numbers into text for the player, mostly by finding a
 * localisation key in a constant table and passing it to `Loc`. Small numbers, ammunition counts
 * and placings are built on first use and kept in one shared state. The first two hold no
 * localised words and stay for the whole run, while placings are dropped when the `Loc` version
 * changes. The state is filled without a lock, so the functions that use it must not run on two
 * threads at once. Codes without a row mostly appear as they came, so the player still sees
 * something.
 */
#include "client/services/texts/texts.h"

#include <array>
#include <optional>

#include "client/services/feel/ai_personas.h"
#include "client/services/texts/catalog_texts.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

namespace {

// An exclusive bound: 0 to 999 are kept, and 1000 is built anew on each call.
constexpr int CachedNumbers = 1000;
constexpr int CachedAmmo = 100;
constexpr int Placings = 8;

// An empty slot means not built yet. `Places` has one slot more than there are placings, so a
// placing is its own index and slot 0 stays unused.
struct TextsState {
    std::array<std::optional<std::string>, CachedNumbers> Numbers;
    std::array<std::optional<std::string>, CachedAmmo> AmmoTexts;
    std::array<std::optional<std::string>, Placings + 1> Places;
    // The `Loc` version under which the kept placings were built.
    int PlacesLoc = -1;
};

TextsState& State() {
    static TextsState state;
    return state;
}

std::string AmmoText(int n) {
    return "×" + std::to_string(n);
}

struct KeyRow {
    std::string_view Code;
    std::string_view Key;
};

// Codes whose text is a plain lookup.
constexpr std::array<KeyRow, 13> PlainErrors{{
    {"NOT_YOUR_TURN", "error.battle.not_your_turn"},
    {"MATCH_ENDED", "error.battle.match_over"},
    {"HOLD_LIMIT", "error.battle.hold_cap"},
    {"NO_CREDITS", "error.battle.no_credits"},
    {"SHOP_CLOSED", "error.battle.shop_closed"},
    {"PAUSED", "error.battle.paused"},
    {"INVALID_AIM", "error.battle.aim_range"},
    {"UNKNOWN_WEAPON", "error.battle.unknown_shell"},
    {"NO_ITEM", "error.battle.no_item"},
    {"ITEM_LIMIT", "error.battle.item_once"},
    {"NO_AMMO", "error.battle.no_ammo"},
    {"NOT_FOR_SALE", "error.battle.not_sold"},
    {"SET_LIMIT", "error.battle.series_cap"},
}};

// These arrive as the detail of an INVALID_MOVE error, not as codes of their own, so `MoveReason`
// looks them up and `Error` does not.
constexpr std::array<KeyRow, 4> MoveReasons{{
    {"ALREADY_MOVED", "error.battle.moved_already"},
    {"NO_FUEL", "error.battle.no_fuel"},
    {"TOO_LONG", "error.battle.too_far"},
    {"OCCUPIED", "error.battle.tank_there"},
}};

// The battle's own reasons, then the two with which the game server ends an online match: every round played, or
// a side gave up (a token on the result screen tells the player nothing).
constexpr std::array<KeyRow, 6> ResultReasons{{
    {"elimination", "match.last_standing"},
    {"simultaneous_elimination", "match.mutual_ko"},
    {"turn_limit_hp", "match.turn_limit_hp"},
    {"turn_limit_draw", "match.turn_limit_tie"},
    {"completed", "match.played_out"},
    {"forfeit", "match.forfeited"},
}};

// Indexed by the numeric value of `Sky`: value 2 reads "weather.rain". The order must follow the
// enum, as a swapped entry would compile and show the wrong sky.
constexpr std::array<std::string_view, 9> SkyKeys{"weather.clear",    "weather.cloudy",       "weather.rain",
                                                  "weather.downpour", "weather.thunderstorm", "weather.dry_storm",
                                                  "weather.heatwave", "weather.storm",        "weather.fog"};

// Indexed by the value of `WeatherMode` in the same way, so a new mode needs its key at the
// matching place.
constexpr std::array<std::string_view, 4> WeatherModeKeys{"weather.level.off", "weather.level.calm",
                                                          "weather.level.random", "weather.level.chaos"};

constexpr std::array<KeyRow, 7> ForecastKeys{{
    {"aftershock", "hazard.aftershock"},
    {"seaLevel", "hazard.sea_level"},
    {"strikeZone", "hazard.strike_zone"},
    {"ignition", "hazard.ignition"},
    {"quake", "hazard.quake"},
    {"suddenDeath", "hazard.sudden_death"},
    {"floodWarning", "hazard.flood_warning"},
}};

// The length is deduced, so tables of different sizes share this search. The first row with
// exactly this code wins.
template <size_t N>
std::optional<std::string_view> KeyFor(const std::array<KeyRow, N>& rows, std::string_view code) {
    for (const KeyRow& row : rows) {
        if (row.Code == code) {
            return row.Key;
        }
    }
    return std::nullopt;
}

}  // namespace

namespace Texts {

std::string Num(int n) {
    // The lower bound must be tested before the cast to `size_t`, which would turn -1 into a huge
    // index.
    if (n >= 0 && n < CachedNumbers) {
        std::optional<std::string>& slot = State().Numbers[static_cast<size_t>(n)];
        if (!slot) {
            slot = std::to_string(n);
        }
        return *slot;
    }
    return std::to_string(n);
}

std::string Ammo(int n) {
    // A negative count stands for unlimited ammunition; 0 is an ordinary count and gives "×0".
    if (n < 0) {
        return "∞";
    }
    if (n < CachedAmmo) {
        std::optional<std::string>& slot = State().AmmoTexts[static_cast<size_t>(n)];
        if (!slot) {
            slot = AmmoText(n);
        }
        return *slot;
    }
    return AmmoText(n);
}

std::string Place(int placement) {
    TextsState& s = State();
    // Must come before a slot is read, or a placing kept from the previous language would be
    // returned after a switch.
    if (s.PlacesLoc != Loc::Version()) {
        s.Places.fill(std::nullopt);
        s.PlacesLoc = Loc::Version();
    }
    // Placings 1 to 8 have texts of their own, so 3 reads "ui.b.place.3". Others, such as 0 or 9,
    // go into the numbered format and are not kept.
    if (placement < 1 || placement > Placings) {
        return Loc::F("ui.b.place.n", placement);
    }
    std::optional<std::string>& slot = s.Places[static_cast<size_t>(placement)];
    if (!slot) {
        slot = Loc::T("ui.b.place." + std::to_string(placement));
    }
    return *slot;
}

// Seats count from 0 and are shown from 1: seat 0 is "P1", or "AI 1" when the computer player has
// no persona name.
std::string SeatName(int seat, bool isAi) {
    if (isAi) {
        if (std::optional<std::string> persona = AiPersonas::TryName(seat)) {
            return *persona;
        }
        return "AI " + std::to_string(seat + 1);
    }
    return "P" + std::to_string(seat + 1);
}

std::string Error(std::string_view code, std::string_view detail) {
    // For the codes in this table the detail is ignored.
    if (std::optional<std::string_view> key = KeyFor(PlainErrors, code)) {
        return Loc::T(*key);
    }
    if (code == "INVALID_TARGET") {
        std::string text = Loc::T("error.battle.bad_target");
        if (!detail.empty()) {
            text += " (" + std::string(detail) + ")";
        }
        return text;
    }
    if (code == "INVALID_MOVE") {
        return MoveReason(Loc::T("error.battle.cant_move"), detail);
    }
    if (code == "ITEM_NOT_USABLE") {
        std::string text = Loc::T("error.battle.item_not_now");
        // Any other detail is dropped here. The suffix is joined without a space, so its text has
        // to bring its own separator.
        if (detail == "ALREADY_MOVED") {
            text += Loc::T("error.battle.already_moved_suffix");
        }
        return text;
    }
    // An unlisted code is put into the message itself, so the player can still quote it.
    return Loc::F("error.battle.rejected", code);
}

// `message` is finished text, not a key. A known detail such as NO_FUEL is translated and joined
// through a format text, an unknown one follows raw in brackets, and an empty one leaves the
// message alone.
std::string MoveReason(std::string_view message, std::string_view detail) {
    if (std::optional<std::string_view> key = KeyFor(MoveReasons, detail)) {
        return Loc::F("ui.b.error.with_reason", message, Loc::T(*key));
    }
    if (detail.empty()) {
        return std::string(message);
    }
    return std::string(message) + " (" + std::string(detail) + ")";
}

// No reason gives an empty text, while a reason without a row is shown as the raw token.
std::string ResultReason(std::optional<std::string_view> reason) {
    if (!reason) {
        return {};
    }
    if (std::optional<std::string_view> key = KeyFor(ResultReasons, *reason)) {
        return Loc::T(*key);
    }
    return std::string(*reason);
}

std::string SkyName(tarvik::Sky sky) {
    const auto index = static_cast<int32_t>(sky);
    // The value may lie outside the table, so it is checked before indexing: 9 gives "?", as does
    // a negative value.
    if (index < 0 || index >= static_cast<int32_t>(SkyKeys.size())) {
        return "?";
    }
    return Loc::T(SkyKeys[static_cast<size_t>(index)]);
}

std::string WeatherModeName(WeatherMode mode) {
    const auto index = static_cast<int32_t>(mode);
    if (index < 0 || index >= static_cast<int32_t>(WeatherModeKeys.size())) {
        return "?";
    }
    return Loc::T(WeatherModeKeys[static_cast<size_t>(index)]);
}

// Tries this file's table first, then the second-generation names, and last returns the kind
// itself, so a kind listed in both places takes the text from here.
std::string ForecastName(std::string_view kind) {
    if (std::optional<std::string_view> key = KeyFor(ForecastKeys, kind)) {
        return Loc::T(*key);
    }
    if (std::optional<std::string> v3 = CatalogTextsV3::ForecastName(kind)) {
        return *v3;
    }
    return std::string(kind);
}

std::string WeaponName(std::string_view weaponId) {
    return CatalogTexts::WeaponName(weaponId);
}

}  // namespace Texts
}  // namespace tarvik
