#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/rooms/room_seat_view.h"
#include "client/services/online/wire/utc_time.h"

namespace tarvik {

class JsonView;

/// One room as the server describes it, read leniently: only its id and its seat array are indispensable.
/// Made fresh by every read and never changed afterwards.
struct RoomView {
    std::string RoomId;
    /// "waiting" until the match starts.
    std::string Status = "waiting";
    std::optional<std::string> HostUserId;
    std::optional<std::string> MapVersionId;
    std::optional<std::string> RulesetId;
    int RoundLimit = 1;
    /// "FreeForAll" or "Teams".
    std::string Mode = "FreeForAll";
    int MaxPlayers = 2;
    int TeamCount = 0;
    // The six settings below come only from the room's nested "options".
    std::string Weather = "off";
    bool TestArsenal = false;
    bool AutoStartWhenFull = false;
    bool PublicRoom = false;
    /// 0 or less: no turn timer.
    int TurnSeconds = 0;
    /// "random" or "map".
    std::string SpawnMode = "map";
    /// UTC.
    std::optional<UtcTime> InviteExpiresAt;
    /// Set once the room's match exists.
    std::optional<std::string> MatchId;
    /// The room chat's last sequence number.
    std::int64_t ChatSeq = 0;
    /// The seats taken, in the server's order.
    std::vector<RoomSeatView> Seats;

    /// Status is exactly "waiting".
    [[nodiscard]] bool Waiting() const { return Status == "waiting"; }
    /// Mode is exactly "Teams".
    [[nodiscard]] bool Teams() const { return Mode == "Teams"; }
    /// At least one seat, and every seat ready.
    [[nodiscard]] bool AllReady() const;
    /// The first seat whose user id equals the given one ignoring case (two absent ids are equal); null for none.
    /// The pointer lives as long as this view.
    [[nodiscard]] const RoomSeatView* SeatOf(const std::optional<std::string>& userId) const;

    /// User ids compared ignoring case; two absent ids are equal.
    [[nodiscard]] static bool SameUser(const std::optional<std::string>& a, const std::optional<std::string>& b);

    /// The room of an answer: its "room" object when it has one, else the answer itself. Throws FormatError
    /// "Incomplete room view" without a non-empty "roomId" or without a "seats" array.
    [[nodiscard]] static RoomView From(const JsonView& answer);
};

}  // namespace tarvik
