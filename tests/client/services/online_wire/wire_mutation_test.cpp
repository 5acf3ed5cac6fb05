/*
 * Runs the match readers over seed JSON through three mutation tests: sync documents, resolved
 * actions and short match answers. Each test pairs its seeds with a function that parses a text
 * and calls the readers on it. What they return is not compared with anything, so a run is about
 * whether the calls get through. Actions that could be read are also written back, which makes the
 * writer face whatever the reader lets pass. The Action text is a seed of its own and is also
 * embedded in the first sync seed, so an edit to it changes both tests.
 */
#include <string>
#include <string_view>
#include <vector>

#include "client/net/json_view.h"
#include "client/services/online/match/action_event_reader.h"
#include "client/services/online/match/match_endpoints.h"
#include "client/services/online/match/match_sync.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/action_resolved_json.h"
#include "core/contracts/errors.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

// The adjacent literals are joined into one document at compile time, so each piece has to end
// exactly where the next goes on, commas included. Its version 8 and state hash are repeated by
// the event that wraps it in SyncSeeds.
constexpr const char* Action =
    R"({"version":8,"turnNo":3,"seat":1,"commandType":"Fire","orderedEffects":[{"kind":"Fired","tick":0,)"
    R"("projectileId":1,"seat":1,"cell":[1,2,0],"aimYaw10":900,"aimPitch10":450},{"kind":"Damage","tick":30,)"
    R"("seat":0,"cell":[3,0,1],"toCell":[3,0,2],"amount":25,"detail":"direct","sourceSeat":1,"stage":"world"}],)"
    R"("changedCells":[{"cell":[3,0,1],"material":null,"durability":0,"objectId":0}],"tanksAfter":[{"seat":0,)"
    R"("support":[3,0,0],"buriedSupport":[3,0,-1],"hp":75,"fuel":20,"alive":true,"yawDeg":90,"ammo":{"dirt":2},)"
    R"("items":{},"fuelBonus":0,"moveBonus":0,"shieldHp":0,"shieldSourceSeat":-1,"itemUses":1,)"
    R"("eliminatedAtVersion":0}],"hazards":[{"id":1,"kind":"fire","ownerSeat":1,"cell":[1,1,0],"cyclesLeft":2}],)"
    R"("charges":[{"id":1,"ownerSeat":0,"hostCell":[0,1,0],"fuseTurn":5}],"changedOverlays":[[1,1,1,"moss",3,0]],)"
    R"("changedFire":[{"cell":[1,1,0],"burnLeft":2,"kind":"surface","owner":1}],"changedObjects":[{"id":4,)"
    R"("change":"felled","dir":2,"type":"tree","base":[2,2,1]}],"world":{"lap":2,"sky":"rain","skyPhasesLeft":1,)"
    R"("wetLevel":1,"seaLevel":3,"windMax":5,"forecast":["clear","rain"],"pending":[{"kind":"quake",)"
    R"("center":[0,0],"radius":2,"value":9}]},"env":"v1;rain","phaseAfter":"Aim","nextSeat":0,"windAfter":[2,-1],)"
    R"("battle":{"turnNo":4,"moved":false,"lapNo":2,"lapActedSeats":"3","nextHazardId":2,"nextChargeId":2,)"
    R"("teamCursor":[0,1]},"stateHash":"ab12","result":{"winnerSeat":1,"reason":"last_tank","winnerTeam":-1,)"
    R"("placements":[{"seat":1,"team":0,"placement":1,"points":2.5}]}})";

std::vector<std::string> SyncSeeds() {
    // The header ends in a comma and leaves the object open; each seed below adds its own members
    // and closes it. The first seat spells out its nulls and the second leaves those members out,
    // so both forms of an absent value are seeded.
    const std::string header =
        R"({"matchId":"m-1","roomId":"r-1","mapVersionId":"v-1","rulesetId":"rs","status":"active",)"
        R"("serverNow":"2026-12-29T02:45:00.123Z","stateHash":"ab12","phase":"battle","roundNo":1,"turnNo":4,)"
        R"("inputOpenAt":"2026-12-29T02:45:01Z","deadlineAt":"2026-12-29T02:46:00+09:00","chatSeq":5,)"
        R"("seats":[{"seat":0,"userId":"u-0","nickname":"Ann","team":0,"controlEpoch":1,"forfeited":false,)"
        R"("placement":null,"points":null,"outcome":null},{"seat":1,"userId":"u-1","nickname":"Bo","team":1,)"
        R"("controlEpoch":2}],)";
    // One seed per format: "events" carries versions 8 and 9 up to head version 9, and "snapshot"
    // carries a snapshot whose version 4 equals its head version.
    return {
        header +
            R"("headVersion":9,"format":"events","events":[{"version":8,"kind":"ActionResolved",)"
            R"("roundNo":1,"turnNo":4,"phase":"battle","currentSeat":0,"stateHash":"ab12","action":)" +
            std::string(Action) +
            R"(},{"version":9,"kind":"RoundEnded","round":{"roundNo":1,"reason":"last_tank","placements":[1,2],)"
            R"("points":[2,0],"setPoints":[2,0]},"shop":{"open":true,"wallets":[{"seat":0,"credits":300,)"
            R"("finished":false,"ammo":{"dirt":1},"items":{},"purchased":{}}],"payouts":[{"seat":0,"base":100,)"
            R"("total":100}]},"bounty":[{"type":"placed","seat":0,"target":1,"amount":50,"item":null}],)"
            R"("timeout":{"seat":1,"consecutive":1,"forfeited":false},"forfeit":{"seat":1,"reason":"left"},)"
            R"("shopClosed":{"autoFinished":[1]},"roundStart":{"roundNo":2,"battle":{"turnNo":1}},"seats":[]}]})",
        header + R"("headVersion":4,"format":"snapshot","snapshot":{"version":4,"phase":"shop","roundNo":2,)"
                 R"("roundLimit":3,"mode":"FreeForAll","setPoints":[1,0.5],"timeouts":[0,1],"forfeited":[false,true],)"
                 R"("rounds":[{"roundNo":1,"placements":[1,2]}],"economy":{"shopOpen":true,"setOver":false,)"
                 R"("wallets":[{"seat":1,"credits":20}]},"bounty":{"seat":0,"amount":150},"result":{"reason":"x",)"
                 R"("winnerSeat":0,"outcomes":["win","loss"]},"battle":{"format":1,"tanks":[]}}})",
    };
}

void ReadSync(std::string_view text) {
    const JsonView v = JsonView::Parse(std::optional<std::string_view>(text));
    const MatchSync sync = MatchSync::From(v);
    for (const MatchBatch& batch : sync.Events) {
        // An event need not carry an action: the RoundEnded one of version 9 has none.
        if (batch.Action != nullptr) {
            (void)ActionResolvedJson::Write(*batch.Action);
        }
    }
    // A text that MatchSync::From rejects by throwing never gets here. The id "m-1" is the matchId
    // of both seeds.
    MatchProtocol::ValidateSync(v, "m-1", 7);
}

void ReadAction(std::string_view text) {
    // An empty pointer means that no action came out of the text, and there is nothing to write.
    if (std::shared_ptr<ActionResolved> action =
            ActionResolvedReader::Read(JsonView::Parse(std::optional<std::string_view>(text)))) {
        (void)ActionResolvedJson::Write(*action);
    }
}

void ReadMatchAnswers(std::string_view text) {
    // One text serves three readers, so the seed holds the members of several answers at once. Its
    // commandId is the "c-1" passed to Confirmed.
    const JsonView v = JsonView::Parse(std::optional<std::string_view>(text));
    (void)MatchProtocol::Confirmed(v, "c-1", 12);
    // The FormatError is swallowed here so that ReadTicket still runs on the same text. Confirmed
    // and ReadTicket stand outside the try, and an exception from them would leave the function.
    try {
        (void)MatchHttp::ReadControlEpoch(v);
    } catch (const FormatError&) {
    }
    (void)MatchHttp::ReadTicket(v);
}

TARVIK_MUTATION_TEST(MatchSync, FormatError, SyncSeeds(), ReadSync);
TARVIK_MUTATION_TEST(ActionResolvedEvent, std::nullptr_t, std::vector<std::string>{Action}, ReadAction);
// The parentheses keep a comma between seeds from splitting the macro argument, as braces don't
// protect commas from the preprocessor.
TARVIK_MUTATION_TEST(MatchAnswers, FormatError,
                     (std::vector<std::string>{
                         R"({"commandId":"c-1","result":"committed","acceptedVersion":13,"controlEpoch":2,)"
                         R"("ticket":"t-1","url":"/rt/v1"})"}),
                     ReadMatchAnswers);

}  // namespace
}  // namespace tarvik
