/*
 * Copies one seat object of a server answer into a plain struct, each read naming its own
 * fall-back.
 */
#include "client/services/online/rooms/room_seat_view.h"

#include "client/net/json_view.h"
#include "client/services/online/wire/wire_json.h"

namespace tarvik {

RoomSeatView RoomSeatView::From(const JsonView& view) {
    RoomSeatView seat;
    // The fall-backs from here on equal the struct's member defaults. Change both together, or a
    // seat read from an incomplete answer differs from a default-built one.
    seat.Seat = WireJson::Int(view["seat"], 0);
    seat.UserId = view["userId"].Str(std::nullopt);
    seat.Nickname = view["nickname"].Str("");
    seat.Ready = view["ready"].Bool(false);
    seat.Team = WireJson::Int(view["team"], -1);
    seat.IsHost = view["isHost"].Bool(false);
    seat.RankCode = view["rankCode"].Str("trainee");
    seat.ShowcaseMedal = view["showcaseMedal"].Str("");
    seat.ShowcaseMedalTier = WireJson::Int(view["showcaseMedalTier"], 0);
    seat.CareerLevel = WireJson::Int(view["careerLevel"], 1);
    return seat;
}

}  // namespace tarvik
