/*
 * Turns one element of the history answer into a row, giving each member its own fall-back so that
 * a missing one does not cost the rest.
 */
#include "client/services/online/rooms/match_history_row.h"

#include "client/net/json_view.h"
#include "client/services/online/wire/wire_json.h"

namespace tarvik {

MatchHistoryRow MatchHistoryRow::From(const JsonView& view) {
    MatchHistoryRow row;
    row.MatchId = view["matchId"].Str(std::nullopt);
    row.EndedAt = WireJson::Time(view["endedAt"]);
    row.Mode = view["mode"].Str(std::nullopt);
    row.RoundLimit = WireJson::Int(view["roundLimit"], 1);
    row.MapVersionId = view["mapVersionId"].Str(std::nullopt);
    row.Players = WireJson::Int(view["players"], 0);
    // A missing seat reads the same as the first seat, 0, whereas a placement of 0 stays distinct
    // from the winner's 1.
    row.Seat = WireJson::Int(view["seat"], 0);
    row.Placement = WireJson::Int(view["placement"], 0);
    row.Points = WireJson::Num(view["points"], 0.0);
    row.Outcome = view["outcome"].Str(std::nullopt);
    row.Forfeited = view["forfeited"].Bool(false);
    return row;
}

}  // namespace tarvik
