/*
 * Checks how a match sync is validated and read, and the rules for receipts and catch-up that rest
 * on the same version numbers. ValidateSync is strict and throws on a bad header or a gap in the
 * versions. MatchSync::From is lenient and fills in defaults, so the reading tests can use partial
 * bodies that validation would refuse. Versions go up by one per event: a client at version N
 * needs the events from N + 1 to the head, or a snapshot taken at the head. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/net/json_view.h"
#include "client/services/online/match/match_sync.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/errors.h"

namespace tarvik {
namespace {

// Sync writes this id by default and Validate expects it, so a case fails on the id only if it
// passes another one. Its letters allow an upper-case variant.
constexpr const char* MatchId = "3f2b8c1e-6d4a-4e2b-9f1a-7c5d3e9b2a10";

// A sync header with the given head version and the rest of the body spliced in.
std::string Sync(std::int64_t head, const std::string& rest, const std::string& id = MatchId) {
    // The rest is spliced in as it is and has to be a list of JSON members. The comma is left out
    // when it is empty, as a trailing one would break the JSON.
    return R"({"matchId":")" + id + R"(","mapVersionId":"m-1","seats":[],"headVersion":)" + std::to_string(head) +
           (rest.empty() ? "" : "," + rest) + "}";
}

// "" when the sync is valid, else the failure's message.
std::string Validate(const std::string& json, std::int64_t after) {
    // Parsing stands inside the try too, so a FormatError from either call becomes a message to
    // compare.
    try {
        MatchProtocol::ValidateSync(JsonView::Parse(json), MatchId, after);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "";
}

// The message tells which check failed. A wrong root, match id, map version, seat list or negative
// head is "Invalid". A body that does not cover the versions up to the head is "Incomplete", and
// the right number of events with a gap is "Non-consecutive".
TEST(MatchSyncTest, ValidationChecksTheHeaderThenTheVersionArithmetic) {
    // A snapshot has to carry the head version, but the version asked after does not matter: head
    // 0 passes after 0 and after 9.
    const std::string snapshot0 = R"("format":"snapshot","snapshot":{"version":0,"battle":{}})";
    // Head 7 after 5 needs 7 - 5 = 2 events, versions 6 and 7. The same two events after 0 are
    // incomplete, because seven would be needed.
    const std::string events67 = R"("format":"events","events":[{"version":6},{"version":7}])";
    struct Case {
        std::string Json;
        std::int64_t After;
        const char* Failure;
    };
    // An empty event list is valid when the head equals the version asked after, but a head of 4
    // after 5 is refused. Format names must match in letter case and match ids need not. Versions
    // may be written as "6" or 7.0.
    const Case cases[] = {
        {Sync(0, snapshot0), 0, ""},
        {Sync(0, snapshot0), 9, ""},
        {Sync(5, R"("format":"events","events":[])"), 5, ""},
        {Sync(7, events67), 5, ""},
        {Sync(7, events67, "3F2B8C1E-6D4A-4E2B-9F1A-7C5D3E9B2A10"), 5, ""},
        {Sync(7, R"("format":"events","events":[{"version":6},{"version":8}])"), 5, "Non-consecutive match sync"},
        {Sync(7, R"("format":"events","events":[{"version":"6"},{"version":7.0}])"), 5, ""},
        {Sync(7, R"("format":"events","events":[{"version":6},{"version":7},{}])"), 5, "Incomplete match sync"},
        {Sync(7, events67), 0, "Incomplete match sync"},
        {Sync(4, R"("format":"events","events":[])"), 5, "Incomplete match sync"},
        {Sync(7, R"("format":"events","events":{})"), 5, "Incomplete match sync"},
        {Sync(7, R"("format":"Events","events":[{"version":6},{"version":7}])"), 5, "Incomplete match sync"},
        {Sync(3, R"("format":"snapshot","snapshot":{"version":2,"battle":{}})"), 0, "Incomplete match sync"},
        {Sync(3, R"("format":"snapshot","snapshot":{"version":3,"battle":"{}"})"), 0, "Incomplete match sync"},
        {Sync(-1, snapshot0), 0, "Invalid match sync"},
        {Sync(0, snapshot0, "another-match"), 0, "Invalid match sync"},
        {R"({"mapVersionId":"m","seats":[],"headVersion":0,"format":"snapshot","snapshot":{"version":0,"battle":{}}})",
         0, "Invalid match sync"},
        {R"({"matchId":")" + std::string(MatchId) +
             R"(","mapVersionId":"","seats":[],"headVersion":0,"format":"snapshot","snapshot":{"version":0,"battle":{}}})",
         0, "Invalid match sync"},
        {R"({"matchId":")" + std::string(MatchId) +
             R"(","mapVersionId":"m","seats":{},"headVersion":0,"format":"snapshot","snapshot":{"version":0,"battle":{}}})",
         0, "Invalid match sync"},
        {"[1,2]", 0, "Invalid match sync"},
        {"not json", 0, "Invalid match sync"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Validate(c.Json, c.After), c.Failure) << c.Json << " after " << c.After;
    }
}

// The input mixes proper members with odd ones: numbers as text, text as a number, nulls and list
// elements of the wrong kind. None of them makes the read fail; each has a defined outcome below.
TEST(MatchSyncTest, TheHeaderSeatsAndSnapshotAreReadWithTheirDefaults) {
    const MatchSync sync = MatchSync::From(JsonView::Parse(R"({
        "matchId": "M1", "roomId": 77, "mapVersionId": "map", "status": "active", "headVersion": "12",
        "serverNow": "2026-12-29T02:45:00Z", "phase": "battle", "format": "snapshot", "chatSeq": 40,
        "seats": [
            {"seat": 1, "userId": "u-1", "nickname": "Ann", "controlEpoch": 3, "points": null, "placement": 2},
            {"seat": "2", "team": 1, "forfeited": true, "points": "x", "outcome": "win"},
            "not an object"
        ],
        "snapshot": {
            "version": 12, "roundNo": 2, "setPoints": [1, 0.5], "forfeited": [false, true],
            "rounds": [{"roundNo": 1, "placements": [1, 2]}, 5],
            "economy": {"shopOpen": true, "wallets": [{"seat": 1, "credits": 300, "ammo": {"dirt": 2}}]},
            "bounty": {"seat": 0, "amount": 150},
            "result": {"winnerSeat": 1, "outcomes": ["win", null, "loss"]},
            "battle": {"version": 12, "tanks": []}
        }
    })"));
    EXPECT_EQ(sync.MatchId, "M1");
    // A numeric room id is turned into text, just as the head version given as text becomes a
    // number.
    EXPECT_EQ(sync.RoomId, "77");
    EXPECT_TRUE(sync.Active());
    EXPECT_TRUE(sync.IsSnapshot());
    EXPECT_EQ(sync.HeadVersion, 12);
    EXPECT_TRUE(sync.ServerNow.has_value());
    // The header has no roundNo and falls back to 1. The snapshot's 2 is not copied up, so the two
    // round numbers can differ.
    EXPECT_EQ(sync.RoundNo, 1);
    EXPECT_EQ(sync.TurnNo, 1);
    EXPECT_EQ(sync.RulesetId, std::nullopt);
    EXPECT_EQ(sync.DeadlineAt, std::nullopt);
    EXPECT_EQ(sync.ChatSeq, 40);

    ASSERT_EQ(sync.Seats.size(), 3u);
    EXPECT_EQ(sync.Seats[0].Team, -1);
    EXPECT_EQ(sync.Seats[0].ControlEpoch, 3);
    // Null counts as absent and stays nullopt, whereas the unreadable "x" of the next seat is
    // present and gives 0.0.
    EXPECT_EQ(sync.Seats[0].Points, std::nullopt);
    EXPECT_EQ(sync.Seats[0].Placement, 2);
    EXPECT_EQ(sync.Seats[1].Seat, 2);
    EXPECT_EQ(sync.Seats[1].Team, 1);
    EXPECT_TRUE(sync.Seats[1].Forfeited);
    EXPECT_EQ(sync.Seats[1].Points, 0.0);
    EXPECT_EQ(sync.Seats[1].Placement, std::nullopt);
    // The text in the seat list is not dropped but kept as a seat with defaults, so three elements
    // give three seats.
    EXPECT_EQ(sync.Seats[2].Seat, 0);
    EXPECT_EQ(sync.Seats[2].UserId, std::nullopt);

    const SnapshotView& snap = *sync.Snapshot;
    EXPECT_EQ(snap.Version, 12);
    EXPECT_EQ(snap.RoundNo, 2);
    EXPECT_EQ(snap.RoundLimit, 1);
    EXPECT_EQ(snap.SetPoints, (std::vector<double>{1.0, 0.5}));
    EXPECT_EQ(snap.Timeouts, std::nullopt);
    // The element 5 is kept as a null pointer, so positions match the wire and code that walks the
    // rounds must check for null.
    ASSERT_EQ(snap.Rounds.size(), 2u);
    EXPECT_EQ(snap.Rounds[0]->Placements, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(snap.Rounds[1], nullptr);
    EXPECT_TRUE(snap.ShopOpen);
    EXPECT_FALSE(snap.SetOver);
    // Nullopt would mean that the snapshot brought no wallets, which is not the same as an empty
    // list.
    ASSERT_TRUE(snap.Wallets.has_value());
    ASSERT_EQ(snap.Wallets->size(), 1u);
    EXPECT_EQ((*snap.Wallets)[0].Credits, 300);
    EXPECT_EQ((*snap.Wallets)[0].Ammo.at("dirt"), 2);
    EXPECT_EQ(snap.BountySeat, 0);
    EXPECT_EQ(snap.BountyAmount, 150);
    ASSERT_NE(snap.Result, nullptr);
    EXPECT_EQ(snap.Result->WinnerTeam, -1);
    // A null outcome is dropped, so "loss" moves from index 2 to index 1.
    EXPECT_EQ(snap.Result->Outcomes, (std::vector<std::string>{"win", "loss"}));
    // The battle is kept as text and written compactly, without the spaces of the input.
    EXPECT_EQ(snap.BattleJson, R"({"version":12,"tanks":[]})");
}

// Members of the wrong kind count as missing, not as errors. Without an economy object the wallets
// stay nullopt, and without a bounty object the seat is -1, since 0 is a seat.
TEST(MatchSyncTest, ASnapshotWithoutEconomyOrBountyKeepsItsDefaults) {
    const MatchSync sync = MatchSync::From(JsonView::Parse(
        R"({"format":"snapshot","snapshot":{"economy":[],"bounty":"x","rounds":{}},"events":"none","seats":{}})"));
    ASSERT_NE(sync.Snapshot, nullptr);
    EXPECT_EQ(sync.Snapshot->Wallets, std::nullopt);
    EXPECT_EQ(sync.Snapshot->BountySeat, -1);
    EXPECT_TRUE(sync.Snapshot->Rounds.empty());
    EXPECT_EQ(sync.Snapshot->BattleJson, std::nullopt);
    EXPECT_TRUE(sync.Events.empty());
    EXPECT_TRUE(sync.Seats.empty());
    // The format name alone does not make a snapshot; an array in place of the object is not
    // enough. The status is compared with its letter case, so "Active" is not active.
    EXPECT_FALSE(MatchSync::From(JsonView::Parse(R"({"format":"snapshot","snapshot":[1]})")).IsSnapshot());
    EXPECT_FALSE(MatchSync::From(JsonView::Parse(R"({"status":"Active"})")).Active());
}

// The shop member has two uses that the batch keeps apart. The first event describes a purchase
// and fills Shop. The second opens the shop, sets ShopOpened and leaves Shop null, although it
// names a seat as well.
TEST(MatchSyncTest, BatchesReadTheirShopRoundAndNoticeMembers) {
    const MatchSync sync = MatchSync::From(JsonView::Parse(R"({"events":[
        {"version": 6, "kind": "ShopAction", "roundNo": 2, "shop": {"seat": 1, "type": "buy", "id": "dirt",
         "unitsAdded": 2, "charged": 40, "creditsAfter": 260}},
        {"version": 7, "kind": "RoundEnded", "shop": {"open": true, "seat": 1, "wallets": [{"seat": 0}],
         "payouts": [{"seat": 0, "base": 100, "envKills": 2, "catchUp": 5, "total": 107}]},
         "round": {"placements": [2, 1], "points": [0, 1], "setPoints": [0.5, 1.5]},
         "shopClosed": {}, "bounty": [{"type": "placed", "target": 1, "amount": 50}, 3]},
        {"version": 8, "kind": "RoundStarted", "roundNo": 3, "roundStart": {"battle": {"turnNo": 1}},
         "shopClosed": {"autoFinished": [1, "2", "x"]}, "seats": [{"seat": 0}]},
        {"version": 9, "kind": "TurnTimedOut", "timeout": {"seat": 1, "consecutive": 2, "forfeited": true},
         "forfeit": {"seat": 1, "reason": "timeouts"}},
        {"version": 10, "kind": "MatchEnded", "result": {"winnerSeat": 0}, "action": [1]},
        {"version": 11, "phase": "end", "shop": {"open": false}, "timeout": 5},
        "junk"
    ]})"));
    // The text "junk" still gives a batch with defaults, so the indexes used below match the
    // positions in the input.
    ASSERT_EQ(sync.Events.size(), 7u);
    const MatchBatch& shop = sync.Events[0];
    EXPECT_FALSE(shop.ShopOpened);
    ASSERT_NE(shop.Shop, nullptr);
    EXPECT_EQ(shop.Shop->Id, "dirt");
    EXPECT_EQ(shop.Shop->CreditsAfter, 260);
    EXPECT_EQ(shop.Wallets, std::nullopt);
    // Nullopt means that the batch has no shopClosed member. The next batch has an empty one and
    // gives an empty list instead.
    EXPECT_EQ(shop.AutoFinished, std::nullopt);
    // The event's roundNo is 2, but without a roundStart member no round starts and this stays 0.
    EXPECT_EQ(shop.RoundStartNo, 0);
    EXPECT_FALSE(shop.Ended());

    const MatchBatch& ended = sync.Events[1];
    EXPECT_TRUE(ended.ShopOpened);
    EXPECT_EQ(ended.Shop, nullptr);
    ASSERT_TRUE(ended.Wallets.has_value());
    EXPECT_EQ(ended.Wallets->size(), 1u);
    ASSERT_TRUE(ended.Payouts.has_value());
    EXPECT_EQ((*ended.Payouts)[0].EnvKills, 2);
    EXPECT_EQ((*ended.Payouts)[0].CatchUp, 5);
    EXPECT_EQ((*ended.Payouts)[0].Total, 107);
    ASSERT_NE(ended.Round, nullptr);
    // The round object has no number of its own and reads 0; the batch's round is not filled in.
    EXPECT_EQ(ended.Round->RoundNo, 0);
    EXPECT_EQ(ended.Round->SetPoints, (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(ended.AutoFinished, std::vector<std::int32_t>{});
    ASSERT_TRUE(ended.BountyEvents.has_value());
    ASSERT_EQ(ended.BountyEvents->size(), 2u);
    EXPECT_EQ((*ended.BountyEvents)[0].Target, 1);
    // The element 3 is no object but stays in the list, with -1 for its seat.
    EXPECT_EQ((*ended.BountyEvents)[1].Seat, -1);
    EXPECT_EQ(ended.Seats, std::nullopt);

    const MatchBatch& started = sync.Events[2];
    // The number comes from the batch's roundNo, 3, because roundStart itself holds only the
    // battle.
    EXPECT_EQ(started.RoundStartNo, 3);
    EXPECT_EQ(started.RoundStartBattle, R"({"turnNo":1})");
    // The text "2" is read as a number and the unreadable "x" becomes 0, so the list keeps its
    // length.
    EXPECT_EQ(started.AutoFinished, (std::vector<std::int32_t>{1, 2, 0}));
    ASSERT_TRUE(started.Seats.has_value());
    EXPECT_EQ(started.Seats->size(), 1u);

    const MatchBatch& timedOut = sync.Events[3];
    ASSERT_NE(timedOut.Timeout, nullptr);
    EXPECT_EQ(timedOut.Timeout->Consecutive, 2);
    EXPECT_TRUE(timedOut.Timeout->Forfeited);
    // A timeout without a reason gets "timeout".
    EXPECT_EQ(timedOut.Timeout->Reason, "timeout");
    ASSERT_NE(timedOut.Forfeit, nullptr);
    // A forfeit member counts as forfeited even though its JSON does not say so.
    EXPECT_TRUE(timedOut.Forfeit->Forfeited);
    EXPECT_EQ(timedOut.Forfeit->Consecutive, 0);
    EXPECT_EQ(timedOut.Forfeit->Reason, "timeouts");

    // The batch of kind MatchEnded counts as ended. So does the next one, which has no kind and no
    // result but carries the phase "end".
    EXPECT_TRUE(sync.Events[4].Ended());
    EXPECT_EQ(sync.Events[4].Action, nullptr);
    ASSERT_NE(sync.Events[4].Result, nullptr);
    EXPECT_TRUE(sync.Events[5].Ended());
    EXPECT_EQ(sync.Events[5].Shop, nullptr);
    // A timeout or action that is no object gives a null pointer, so both must be checked before
    // use.
    EXPECT_EQ(sync.Events[5].Timeout, nullptr);
    // The defaults of a batch are version 0 and round 1.
    EXPECT_EQ(sync.Events[6].Version, 0);
    EXPECT_EQ(sync.Events[6].RoundNo, 1);
}

// Each accessor checks against its own array, as the three can differ in length. A seat below 0 or
// past the end gives 0, 0.0 or nullopt instead of reading outside.
TEST(MatchSyncTest, PerSeatAccessorsOfTheResultStayInsideTheirArrays) {
    const std::shared_ptr<const FinalView> result =
        FinalView::From(JsonView::Parse(R"({"placements":[1,2],"points":[3.5],"outcomes":["win",null,"loss"]})"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->PlacementOf(1), 2);
    EXPECT_EQ(result->PlacementOf(2), 0);
    EXPECT_EQ(result->PlacementOf(-1), 0);
    EXPECT_EQ(result->PointsOf(0), 3.5);
    EXPECT_EQ(result->PointsOf(1), 0.0);
    // The null between the two texts is dropped on reading, so "loss" sits at index 1 and index 2
    // is past the end.
    EXPECT_EQ(result->OutcomeOf(1), "loss");
    EXPECT_EQ(result->OutcomeOf(2), std::nullopt);
    EXPECT_EQ(result->OutcomeOf(-5), std::nullopt);
    const std::shared_ptr<const FinalView> empty = FinalView::From(JsonView::Parse("{}"));
    EXPECT_EQ(empty->PlacementOf(0), 0);
    EXPECT_TRUE(empty->Outcomes.empty());
    // An empty object still gives a view with empty arrays; a root that is no object gives null.
    EXPECT_EQ(FinalView::From(JsonView::Parse("[]")), nullptr);
}

// A receipt confirms a command if the ids match in any letter case, the result is exactly
// "committed" and the accepted version is one above the expected: 12 needs 13, and 12 itself does
// not do. An empty or missing id confirms nothing, even when the command id is empty too.
TEST(MatchSyncTest, ReceiptsConfirmOnlyTheirOwnCommittedVersion) {
    struct Case {
        const char* Receipt;
        const char* CommandId;
        std::int64_t Expected;
        bool Confirms;
    };
    // The INT64_MAX case has no next version, and adding one would overflow a signed integer. It
    // has to come out as false without relying on that sum.
    const Case cases[] = {
        {R"({"commandId":"c-1","result":"committed","acceptedVersion":13})", "c-1", 12, true},
        {R"({"commandId":"C-1","result":"committed","acceptedVersion":"13"})", "c-1", 12, true},
        {R"({"commandId":"c-1","result":"committed","acceptedVersion":13.0})", "c-1", 12, true},
        {R"({"commandId":"c-1","result":"Committed","acceptedVersion":13})", "c-1", 12, false},
        {R"({"commandId":"c-1","result":"committed","acceptedVersion":12})", "c-1", 12, false},
        {R"({"commandId":"c-2","result":"committed","acceptedVersion":13})", "c-1", 12, false},
        {R"({"commandId":"c-1","result":"committed"})", "c-1", 12, false},
        {R"({"commandId":"","result":"committed","acceptedVersion":13})", "", 12, false},
        {R"({"result":"committed","acceptedVersion":13})", "", 12, false},
        {R"({"commandId":"c-1","result":"committed","acceptedVersion":-9223372036854775807})", "c-1", INT64_MAX, false},
        {R"([])", "c-1", 12, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchProtocol::Confirmed(JsonView::Parse(c.Receipt), c.CommandId, c.Expected), c.Confirms)
            << c.Receipt;
    }
}

// Two things must hold: the second number is below the fourth, and something has moved, either the
// second past the first or the fourth past the third. (5, 6, 9, 9) polls because 6 is above 5, and
// (5, 5, 8, 9) because 9 is above 8. (5, 5, 9, 9) is behind, but nothing moved, so polling stops.
// With 9 or 10 against 9 it is no longer behind.
TEST(MatchSyncTest, CatchUpPollsOnlyWhileBehindAndMoving) {
    EXPECT_TRUE(MatchProtocol::NeedsCatchUp(5, 6, 9, 9));
    EXPECT_TRUE(MatchProtocol::NeedsCatchUp(5, 5, 8, 9));
    EXPECT_FALSE(MatchProtocol::NeedsCatchUp(5, 5, 9, 9));
    EXPECT_FALSE(MatchProtocol::NeedsCatchUp(5, 9, 8, 9));
    EXPECT_FALSE(MatchProtocol::NeedsCatchUp(5, 10, 8, 9));
}

}  // namespace
}  // namespace tarvik
