/*
 * Writes the create request's body and compares two requests by that body, so a setting that is
 * not sent makes no difference between them.
 */
#include "client/services/online/rooms/create_room_options.h"

#include <iterator>

#include "client/services/online/rooms/room_api.h"
#include "core/json/json_writer.h"

namespace tarvik {

namespace {

constexpr std::string_view PayrollEconomy = "payroll";

}  // namespace

std::string CreateRoomOptions::ToJson() const {
    JsonWriter w;
    w.BeginObject();
    w.Prop("mapVersionId", MapVersionId);
    w.Prop("rulesetId", RulesetId);
    w.Prop("roundLimit", RoundLimit);
    w.Prop("mode", Teams ? "Teams" : "FreeForAll");
    w.Prop("maxPlayers", MaxPlayers);
    if (Teams) {
        w.Prop("teamCount", TeamCount);
    }
    w.Prop("weather", Weather);
    // Capabilities before the first create index are skipped: with five names and a first index of
    // 2, the third to the fifth are written.
    for (auto flag = std::begin(RoomApi::JoinCapabilities) + RoomApi::FirstCreateCapability;
         flag != std::end(RoomApi::JoinCapabilities); ++flag) {
        w.Prop(*flag, true);
    }
    if (TestArsenal) {
        w.Prop("testArsenal", true);
    }
    w.Prop("publicRoom", PublicRoom);
    // A private room sends the member even when no password is held; a public room leaves it out,
    // whatever Password holds.
    if (!PublicRoom) {
        w.Prop("password", Password.value_or(""));
    }
    if (AutoStartWhenFull) {
        w.Prop("autoStartWhenFull", true);
    }
    if (TurnSeconds > 0) {
        w.Prop("turnSeconds", TurnSeconds);
    }
    w.Prop("spawnMode", SpawnMode);
    if (Economy == PayrollEconomy) {
        w.Prop("economy", PayrollEconomy);
    }
    if (Mutators) {
        w.Prop("mutators", true);
    }
    if (AiSeats > 0) {
        w.Prop("aiSeats", AiSeats);
    }
    w.EndObject();
    return w.ToString();
}

bool CreateRoomOptions::SameAs(const CreateRoomOptions* other) const {
    // In free-for-all, team counts of 2 and 3 compare equal, since neither body carries the count.
    return other != nullptr && ToJson() == other->ToJson();
}

}  // namespace tarvik
