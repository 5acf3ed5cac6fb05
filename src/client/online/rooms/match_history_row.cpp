#include "client/online/rooms/match_history_row.h"

#include "client/net/json_view.h"
#include "client/online/rooms/room_fields.h"

namespace tarvik {

MatchHistoryRow MatchHistoryRow::From(const JsonView& view) {
    MatchHistoryRow row;
    row.MatchId = view["matchId"].Str(std::nullopt);
    row.EndedAt = RoomFields::Time(view["endedAt"]);
    row.Mode = view["mode"].Str(std::nullopt);
    row.RoundLimit = RoomFields::Int(view["roundLimit"], 1);
    row.MapVersionId = view["mapVersionId"].Str(std::nullopt);
    row.Players = RoomFields::Int(view["players"], 0);
    row.Seat = RoomFields::Int(view["seat"], 0);
    row.Placement = RoomFields::Int(view["placement"], 0);
    row.Points = RoomFields::Num(view["points"], 0.0);
    row.Outcome = view["outcome"].Str(std::nullopt);
    row.Forfeited = view["forfeited"].Bool(false);
    return row;
}

}  // namespace tarvik
