/*
 * Runs an in-process game server for a test and keeps a client-side copy of the match to compare
 * with it. Requests go out over HTTP through Call and CallWithin and come back as an Answer. Sync
 * asks for what happened after the replica's version and hands the JSON to Replica::Apply, which
 * rebuilds the battle and compares hashes. The server's state is shared through Game and reached
 * through Online->With. A replica has to take a snapshot before it can replay events, and a sync
 * after version 0 asks for one.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/match/maps/map_catalog.h"
#include "client/net/json_view.h"
#include "client/services/online/match/action_event_reader.h"
#include "client/services/online/match/match_sync.h"
#include "core/battle/codec/battle_state_codec.h"
#include "core/battle/codec/snapshot_replay.h"
#include "core/battle/codec/state_hasher.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/command_json.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/canonical/canonical_map_reader.h"
#include "host/net/http_client.h"
#include "server/game_routes.h"
#include "server/online_routes.h"
#include "server/test_server.h"
#include "support/network_test.h"

namespace tarvik::test {

inline constexpr const char* MapVersion = "0f8fad5b-d9cb-469f-a165-70867728950e";
/// A map with an environment, for weather.
inline constexpr const char* WildMapVersion = "5a3c9e1d-7b2f-4c8a-9e6d-1f0b2a3c4d5e";
inline constexpr const char* RulesetGuid = "6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11";
inline constexpr const char* Alice = "t-alice";
inline constexpr const char* Bob = "t-bob";

/// A client's copy of a match, kept only from what the sync sends: snapshots decoded, events replayed, every
/// state checked against the server's hash.
struct Replica {
    explicit Replica(std::shared_ptr<const CompiledMap> map) : Map(std::move(map)) {}

    std::shared_ptr<const CompiledMap> Map;
    // Null until the first snapshot arrives. Batches with an action, or with neither an action nor
    // a new battle, start from it, so they can't be applied before then.
    std::shared_ptr<BattleState> Battle;
    // The version of the last snapshot or batch applied, from which the next sync asks onwards.
    int64_t Version = 0;
    std::string Phase;
    std::string Status;
    // Counts event batches by kind. A snapshot adds nothing here, so whatever happened before it
    // isn't counted.
    std::map<std::string, int> Kinds;
    // Counted rather than asserted, so that a test can also expect a mismatch.
    int HashMismatches = 0;
    std::vector<std::string> Mismatches;
    /// The payouts of the last round that paid.
    std::vector<PayoutView> Payouts;

    /// Validates the sync as the client does and applies it.
    void Apply(const JsonView& sync, const std::string& matchId, int64_t after) {
        MatchProtocol::ValidateSync(sync, matchId, after);
        const MatchSync s = MatchSync::From(sync);
        // Both are overwritten by each sync and don't keep an older value: a sync without a status
        // leaves "", which ends loops that wait on "active".
        Status = s.Status.value_or("");
        Phase = s.Phase.value_or("");
        if (s.IsSnapshot()) {
            Battle = BattleStateCodec::Decode(*s.Snapshot->BattleJson, Map);
            // The version is set before the check, so the hash is taken over a state that carries
            // the head version.
            Battle->Version = s.HeadVersion;
            Check(*Battle, s.StateHash.value_or(""), "snapshot");
            Version = s.HeadVersion;
            return;
        }
        // The order matters: a batch is replayed on the battle the one before it left behind.
        for (const MatchBatch& b : s.Events) {
            std::shared_ptr<BattleState> next;
            if (b.RoundStartBattle.has_value()) {
                // A new round brings its whole starting battle, so nothing of the previous one is
                // carried over.
                next = BattleStateCodec::Decode(*b.RoundStartBattle, Map);
            } else if (b.Action != nullptr) {
                next = SnapshotReplay::Apply(*Battle, *b.Action);
            } else {
                // Nothing to replay: just the version moves on. The copy keeps the state that
                // Battle points to unchanged.
                next = Battle->Clone();
            }
            next->Version = b.Version;
            ++Kinds[b.Kind.value_or("?")];
            // Batches without payouts leave the earlier ones in place, so they can still be read
            // after the match has ended.
            if (b.Payouts.has_value()) {
                Payouts = *b.Payouts;
            }
            // Names the batch as, for example, "ShopAction v12". The state is adopted even on a
            // mismatch, so one wrong hash from the server counts once and the following batches
            // replay from the replica's own result.
            Check(*next, b.StateHash.value_or(""), b.Kind.value_or("?") + " v" + std::to_string(b.Version));
            Battle = next;
            Version = b.Version;
        }
    }

    void Check(const BattleState& state, const std::string& hash, const std::string& what) {
        if (StateHasher::Compute(state) != hash) {
            ++HashMismatches;
            Mismatches.push_back(what);
        }
    }
};

/// The stand-in with the game and online routes, two accounts (Alice, Bob) and one published map; bots act at
/// once and no time is given to show actions.
class OnlineServerTest : public NetworkTest {
protected:
    struct Answer {
        // Stays 0 when no response came, which the tests read as a lost or held request.
        int64_t Status = 0;
        std::string Text;
        JsonView Json;
    };

    void SetUp() override {
        NetworkTest::SetUp();
        Game = std::make_shared<GameServerState>();
        Game->AddAccount(Alice, "alice", "Alice");
        Game->AddAccount(Bob, "bob", "Bob");
        Online = std::make_unique<OnlineStandIn>(Server, Game);
        // The order of publishing fixes the indexes read below: this map is at 0, the wild one at
        // 1.
        EXPECT_TRUE(Online->PublishCatalogMap("three-islands", MapVersion));
        EXPECT_TRUE(Online->PublishCatalogMap("sky-archipelago-wild-s", WildMapVersion));
        EXPECT_FALSE(Online->PublishCatalogMap("no-such-map", "00000000-0000-0000-0000-000000000000"));
        // The maps as a client reads them from the published bytes.
        Online->With([&](OnlineServerState&) {
            const auto read = [](const StandInMap& published) {
                return CanonicalMapReader::FromBytes(std::span<const uint8_t>(
                    reinterpret_cast<const uint8_t*>(published.Bytes.data()), published.Bytes.size()));
            };
            Map = read(Game->Maps.at(0));
            WildMap = read(Game->Maps.at(1));
        });
        Online->With([](OnlineServerState& s) {
            // With all waits at zero a match runs as fast as its commands arrive. A fixture that
            // needs pacing sets its own values after this SetUp.
            s.BotThinkSeconds = 0.0;
            s.PresentSeconds = 0.0;
            s.PaceReplays = false;
            s.ResultsSeconds = 0.0;
        });
    }

    void TearDown() override {
        Online.reset();
        NetworkTest::TearDown();
    }

    Answer Call(const std::string& method, const std::string& path, const std::string& token,
                std::optional<std::string> body = std::nullopt, HttpHeaders headers = {}) {
        return CallWithin(10.0, method, path, token, std::move(body), std::move(headers));
    }

    /// Call with a time-out of its own: a request the server holds ends with status 0.
    Answer CallWithin(double seconds, const std::string& method, const std::string& path, const std::string& token,
                      std::optional<std::string> body = std::nullopt, HttpHeaders headers = {}) {
        HttpRequest request;
        request.Method = method;
        request.Url = Server.Url(path);
        request.TimeoutSeconds = seconds;
        request.Headers = std::move(headers);
        // Set after the caller's headers have been moved in, so those can't be lost by it.
        request.Headers.Set("Authorization", "Bearer " + token);
        if (body.has_value()) {
            request.Headers.Set("Content-Type", "application/json");
            request.Body = std::vector<uint8_t>(body->begin(), body->end());
        }
        Task<HttpResponse> sent = HttpClient::Send(std::move(request));
        Answer answer;
        if (!Await(sent)) {
            ADD_FAILURE() << method << " " << path << " did not finish";
            return answer;
        }
        const HttpResponse& response = sent.Result();
        answer.Status = response.Status;
        answer.Text.assign(response.Body.begin(), response.Body.end());
        // Parsed whatever the status, since a refusal carries its code in the body too.
        answer.Json = JsonView::Parse(answer.Text);
        return answer;
    }

    /// A room body with these members replacing or adding to the defaults (a two-seat free-for-all of one round
    /// that starts when full).
    static std::string RoomBody(const std::string& extra = "") {
        // The extra members are pasted in before the closing brace and so must begin with a comma.
        // With ,"maxPlayers":3 the body names maxPlayers twice, first 2 and then 3, and the tests
        // count on the later one.
        return std::string("{\"mapVersionId\":\"") + MapVersion + "\",\"rulesetId\":\"" + RulesetGuid +
               "\",\"roundLimit\":1,\"mode\":\"FreeForAll\",\"maxPlayers\":2,\"weather\":\"off\","
               "\"publicRoom\":false,\"password\":\"\",\"autoStartWhenFull\":true,\"spawnMode\":\"random\"" +
               extra + "}";
    }

    // The key makes a create repeatable: the same account needs another key for a different body,
    // or it gets KEY_REUSED.
    Answer CreateRoom(const std::string& token, const std::string& body, const std::string& key = "key-1") {
        HttpHeaders headers;
        headers.Set("Idempotency-Key", key);
        return Call("POST", "/api/v1/rooms", token, body, headers);
    }

    /// Alice's room with bots in every other seat; the match id.
    std::string MatchWithBots(const std::string& body) {
        const Answer created = CreateRoom(Alice, body);
        // EXPECT and not ASSERT, because a function that returns a value can't use ASSERT.
        EXPECT_EQ(created.Status, 200) << created.Text;
        EXPECT_GT(Online->SeatBots(created.Json["inviteCode"].Str("")), 0);
        // Counts on the room starting by itself once the bots fill it. A body that turns
        // autoStartWhenFull off would have no match here yet.
        return Online->MatchOfRoom(created.Json["room"]["roomId"].Str(""));
    }

    /// Syncs the replica after its version (a snapshot when it has none).
    void Sync(Replica& replica, const std::string& matchId, const std::string& token = Alice) {
        const int64_t after = replica.Battle == nullptr ? 0 : replica.Version;
        const Answer sync = Call("GET", "/api/v1/matches/" + matchId + "/sync?after=" + std::to_string(after), token);
        // A failed ASSERT leaves just this method. The calling test goes on with a replica that
        // hasn't moved.
        ASSERT_EQ(sync.Status, 200) << sync.Text;
        replica.Apply(sync.Json, matchId, after);
    }

    // Takes over the command. The version, turn number and control epoch tell the server which
    // state the sender had in view; the epoch is 0 until a device claims control.
    static std::string Envelope(const std::string& commandId, int64_t version, int32_t turnNo, int32_t epoch,
                                std::unique_ptr<GameCommand> command) {
        CommandEnvelope envelope;
        envelope.CommandId = commandId;
        envelope.ExpectedVersion = version;
        envelope.TurnNo = turnNo;
        envelope.ControlEpoch = epoch;
        envelope.Command = std::move(command);
        return CommandJson::Write(envelope);
    }

    TestServer Server;
    std::shared_ptr<GameServerState> Game;
    std::shared_ptr<const CompiledMap> Map;
    std::shared_ptr<const CompiledMap> WildMap;
    std::unique_ptr<OnlineStandIn> Online;
};

}  // namespace tarvik::test
