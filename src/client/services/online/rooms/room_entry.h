#pragma once

#include <optional>
#include <string>

#include "client/services/online/rooms/room_view.h"

namespace tarvik {

/// The answer of a create or a join: the room, and where the player sits.
struct RoomEntry {
    RoomView Room;
    /// Only a create sets it, from the answer's "inviteCode".
    std::optional<std::string> InviteCode;
    /// The player's seat number from the answer's "seat"; 0 when missing.
    int Seat = 0;
};

/// The account's running room or match on the server.
struct ActiveState {
    /// None when the account sits in no room.
    std::optional<std::string> RoomId;
    /// None when the account plays no match.
    std::optional<std::string> MatchId;
};

}  // namespace tarvik
