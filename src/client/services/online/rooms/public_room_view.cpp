/*
 * Turns one element of the public list into a row, reading each member by key with its own
 * fall-back.
 */
#include "client/services/online/rooms/public_room_view.h"

#include "client/net/json_view.h"
#include "client/services/online/wire/wire_json.h"

namespace tarvik {

PublicRoomView PublicRoomView::From(const JsonView& view) {
    PublicRoomView row;
    row.RoomId = view["roomId"].Str(std::nullopt);
    row.MapVersionId = view["mapVersionId"].Str(std::nullopt);
    // Falls back to empty text, while the ids above stay none, so a missing id can be told apart.
    row.HostNickname = view["hostNickname"].Str("");
    row.Mode = view["mode"].Str("FreeForAll");
    row.PlayerCount = WireJson::Int(view["playerCount"], 0);
    row.MaxPlayers = WireJson::Int(view["maxPlayers"], 0);
    row.TeamCount = WireJson::Int(view["teamCount"], 0);
    return row;
}

}  // namespace tarvik
