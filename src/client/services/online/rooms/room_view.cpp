/*
 * Turns a room answer into a RoomView and answers questions about its seats. From first settles
 * which object holds the room and refuses it without its indispensable parts, then fills the other
 * members with fall-backs and hands each seat element to RoomSeatView::From. SeatOf finds a player
 * through SameUser, so both follow one rule for comparing ids.
 */
#include "client/services/online/rooms/room_view.h"

#include <algorithm>

#include "client/net/json_view.h"
#include "client/services/online/wire/wire_json.h"
#include "core/contracts/errors.h"
#include "core/text/text_case.h"

namespace tarvik {

bool RoomView::SameUser(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Also keeps the dereferences below valid: past this point both ids are present. An absent id
    // never equals a present one, not even an empty one.
    if (!a.has_value() || !b.has_value()) {
        return a.has_value() == b.has_value();
    }
    return TextCase::EqualsIgnoringCase(*a, *b);
}

bool RoomView::AllReady() const {
    // all_of is true for an empty range, so the first test is what keeps a room without seats from
    // counting as ready.
    return !Seats.empty() && std::all_of(Seats.begin(), Seats.end(), [](const RoomSeatView& s) { return s.Ready; });
}

const RoomSeatView* RoomView::SeatOf(const std::optional<std::string>& userId) const {
    for (const RoomSeatView& seat : Seats) {
        if (SameUser(seat.UserId, userId)) {
            return &seat;
        }
    }
    return nullptr;
}

RoomView RoomView::From(const JsonView& answer) {
    const JsonView nested = answer["room"];
    // A "room" that is present but not an object is passed over, and the answer itself is read as
    // the room.
    const JsonView room = nested.IsObject() ? nested : answer;
    const std::optional<std::string> id = room["roomId"].Str(std::nullopt);
    const JsonView seats = room["seats"];
    if (!id.has_value() || id->empty() || !seats.IsArray()) {
        throw FormatError("Incomplete room view");
    }
    RoomView r;
    r.RoomId = *id;
    r.Status = room["status"].Str("waiting");
    r.HostUserId = room["hostUserId"].Str(std::nullopt);
    r.MapVersionId = room["mapVersionId"].Str(std::nullopt);
    r.RulesetId = room["rulesetId"].Str(std::nullopt);
    r.RoundLimit = WireJson::Int(room["roundLimit"], 1);
    r.Mode = room["mode"].Str("FreeForAll");
    r.MaxPlayers = WireJson::Int(room["maxPlayers"], 2);
    r.TeamCount = WireJson::Int(room["teamCount"], 0);
    // The settings are read from "options" only: keys of the same names beside them are another server's.
    const JsonView options = room["options"];
    r.Weather = options["weather"].Str("off");
    r.TestArsenal = options["testArsenal"].Bool(false);
    r.AutoStartWhenFull = options["autoStartWhenFull"].Bool(false);
    r.PublicRoom = options["publicRoom"].Bool(false);
    r.TurnSeconds = WireJson::Int(options["turnSeconds"], 0);
    r.SpawnMode = options["spawnMode"].Str("map");
    r.InviteExpiresAt = WireJson::Time(room["inviteExpiresAt"]);
    r.MatchId = room["matchId"].Str(std::nullopt);
    r.ChatSeq = room["chatSeq"].Long(0);
    r.Seats.reserve(static_cast<std::size_t>(seats.Count()));
    for (const JsonView seat : seats.Items()) {
        r.Seats.push_back(RoomSeatView::From(seat));
    }
    return r;
}

}  // namespace tarvik
