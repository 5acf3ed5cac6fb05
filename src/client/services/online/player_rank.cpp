/*
 * Turns one JSON ranking row into a PlayerRank and builds the localisation key for its rank name.
 */
#include "client/services/online/player_rank.h"

#include "client/net/json_view.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

std::string PlayerRank::Label() const {
    return Loc::T("rank." + (Code.empty() ? std::string("trainee") : Code));
}

PlayerRank PlayerRank::From(const JsonView& v) {
    PlayerRank rank;
    rank.Nickname = v["nickname"].Str(std::nullopt);
    // The same fallback as in Label, so a row without a code is labelled like one with an empty
    // code.
    rank.Code = v["rankCode"].Str("trainee");
    rank.Position = v["position"].Long(0);
    rank.Score = v["score"].Long(0);
    rank.Wins = v["wins"].Long(0);
    rank.Draws = v["draws"].Long(0);
    rank.Losses = v["losses"].Long(0);
    rank.IsSelf = v["isSelf"].Bool(false);
    return rank;
}

}  // namespace tarvik
