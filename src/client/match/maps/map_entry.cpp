/*
 * Turns an entry's radius and player limits into menu text, looked up on each call and not stored.
 */
#include "client/match/maps/map_entry.h"

#include "client/ui/loc/app_text.h"

namespace tarvik {
namespace {

constexpr int SmallBelowRadius = 9;
constexpr int MediumBelowRadius = 15;

}  // namespace

std::string MapEntry::SizeLabel() const {
    // The limits are exclusive: 8 is small, 9 and 14 are medium, 15 is large.
    if (Radius < SmallBelowRadius) {
        return AppText::T("app.map.size.s");
    }
    return AppText::T(Radius < MediumBelowRadius ? "app.map.size.m" : "app.map.size.l");
}

std::string MapEntry::PlayersLabel() const {
    // Equal limits show one number, not a range such as 4 to 4.
    if (MinPlayers == MaxPlayers) {
        return AppText::F("mode.players", {static_cast<long long>(MinPlayers)});
    }
    return AppText::F("app.map.players_range", {static_cast<long long>(MinPlayers), MaxPlayers});
}

}  // namespace tarvik
