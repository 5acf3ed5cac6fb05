#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "client/match/client_rules.h"
#include "client/net/dev_password_login.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/services/online/match/match_sync.h"
#include "client/services/online/wire/utc_time.h"
#include "core/ai/ai_profile.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/battle/economy/shop_rules.h"
#include "core/battle/resolver/local_battle.h"
#include "core/contracts/effect_event.h"
#include "core/rules/ruleset.h"
#include "game/password_sign_in.h"
#include "server_online/online_fixture.h"

namespace tarvik::test {
namespace {

using OnlineRooms = OnlineServerTest;
using OnlineMatches = OnlineServerTest;

// Follows one private room from creation through invitation, joining and readiness to a running
// match, with the refusals a lobby has to tell apart along the way.
TEST_F(OnlineRooms, AnswerAsTheLobbyReadsThem) {
    // Without this the room would start as soon as Bob takes the second seat, and the start and
    // ready steps below could not be tried.
    const std::string body = RoomBody(",\"autoStartWhenFull\":false");
    const Answer created = CreateRoom(Alice, body);
    ASSERT_EQ(created.Status, 200) << created.Text;
    const std::string roomId = created.Json["room"]["roomId"].Str("");
    const std::string code = created.Json["inviteCode"].Str("");
    EXPECT_EQ(code.size(), 8u);
    // The fallback values in these reads differ from the expected ones, so a missing member fails
    // the check instead of passing by chance.
    EXPECT_EQ(created.Json["seat"].Long(-1), 0);
    EXPECT_EQ(created.Json["room"]["seats"].Count(), 1);
    EXPECT_FALSE(created.Json["room"]["options"]["autoStartWhenFull"].Bool(true));
    // A repeated create with the same key and body is the same room; the same key with another body is refused.
    EXPECT_EQ(CreateRoom(Alice, body).Text, created.Text);
    EXPECT_EQ(CreateRoom(Alice, RoomBody(",\"maxPlayers\":3")).Json["code"].Str(""), "KEY_REUSED");
    EXPECT_EQ(CreateRoom(Alice, body, "key-2").Json["code"].Str(""), "ALREADY_IN_ROOM");
    EXPECT_EQ(Call("GET", "/api/v1/me", Alice).Json["activeRoomId"].Str(""), roomId);
    EXPECT_EQ(Call("GET", "/api/v1/rooms", Bob).Json["rooms"].Count(), 0);  // private

    // Path is a bare pointer, and one case points into the string join, which therefore has to
    // outlive the loop.
    struct Case {
        const char* Path;
        std::string Body;
        int64_t Status;
        const char* Code;
    };
    const std::string join = "/api/v1/rooms/join";
    for (const Case& c : {Case{join.c_str(), "{\"code\":\"ZZZZZZZZ\"}", 404, "INVITE_NOT_FOUND"},
                          Case{"/api/v1/rooms/nope/join", "{}", 404, "ROOM_NOT_FOUND"}}) {
        const Answer refused = Call("POST", c.Path, Bob, c.Body);
        EXPECT_EQ(refused.Status, c.Status) << c.Path;
        EXPECT_EQ(refused.Json["code"].Str(""), c.Code) << c.Path;
    }
    const Answer joined = Call("POST", join, Bob, "{\"code\":\"" + code + "\",\"supportsBurial\":true}");
    ASSERT_EQ(joined.Status, 200) << joined.Text;
    EXPECT_EQ(joined.Json["seat"].Long(-1), 1);
    EXPECT_EQ(Call("GET", "/api/v1/rooms/" + roomId, Alice).Json["room"]["seats"].Count(), 2);

    const std::string start = "/api/v1/rooms/" + roomId + "/start";
    // Bob is refused for not being the host, and Alice, who is, because nobody has reported ready
    // yet.
    EXPECT_EQ(Call("POST", start, Bob, "{}").Json["code"].Str(""), "HOST_ONLY");
    EXPECT_EQ(Call("POST", start, Alice, "{}").Json["code"].Str(""), "NOT_READY");
    for (const char* token : {Alice, Bob}) {
        const Answer ready = Call("PUT", "/api/v1/rooms/" + roomId + "/ready", token, "{\"ready\":true}");
        EXPECT_EQ(ready.Status, 200) << ready.Text;
    }
    const Answer started = Call("POST", start, Alice, "{}");
    ASSERT_EQ(started.Status, 200) << started.Text;
    const std::string matchId = started.Json["matchId"].Str("");
    EXPECT_FALSE(matchId.empty());
    // The match id reaches Bob through the room and through his own account, though it was Alice
    // who started it.
    EXPECT_EQ(Call("GET", "/api/v1/rooms/" + roomId, Bob).Json["room"]["matchId"].Str(""), matchId);
    EXPECT_EQ(Call("GET", "/api/v1/me", Bob).Json["activeMatchId"].Str(""), matchId);
    // A player can't leave by the room route while the match runs; giving up goes through the
    // match's commands.
    EXPECT_EQ(Call("POST", "/api/v1/rooms/" + roomId + "/leave", Bob, "{}").Json["code"].Str(""), "ROOM_PLAYING");
    EXPECT_EQ(Call("GET", "/api/v1/rooms/" + roomId, Alice, std::nullopt).Status, 200);
    EXPECT_EQ(Call("GET", "/api/v1/rooms/" + roomId, "nobody").Status, 401);
    // The message after << is built just when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(Game->Complaints.empty()) << Game->Complaints.front();
}

// Two people in a three-seat room never fill it, so it stays open and can be handed on and
// emptied.
TEST_F(OnlineRooms, APublicRoomIsListedJoinedFromTheListAndHandedOnWhenTheHostLeaves) {
    // A public room sends no password.
    const Answer created =
        CreateRoom(Alice, std::string("{\"mapVersionId\":\"") + MapVersion + "\",\"rulesetId\":\"" + RulesetGuid +
                              "\",\"roundLimit\":1,\"mode\":\"FreeForAll\","
                              "\"maxPlayers\":3,\"weather\":\"off\",\"publicRoom\":true}");
    ASSERT_EQ(created.Status, 200) << created.Text;
    const std::string roomId = created.Json["room"]["roomId"].Str("");
    // Bob isn't a member at this point: he finds the room through the list and joins by its id,
    // without an invite code.
    const Answer list = Call("GET", "/api/v1/rooms", Bob);
    ASSERT_EQ(list.Json["rooms"].Count(), 1) << list.Text;
    const JsonView row = list.Json["rooms"][0];
    EXPECT_EQ(row["roomId"].Str(""), roomId);
    EXPECT_EQ(row["hostNickname"].Str(""), "Alice");
    EXPECT_EQ(row["playerCount"].Long(0), 1);
    EXPECT_EQ(row["maxPlayers"].Long(0), 3);
    const Answer joined = Call("POST", "/api/v1/rooms/" + roomId + "/join", Bob, "{\"supportsBurial\":true}");
    ASSERT_EQ(joined.Status, 200) << joined.Text;
    EXPECT_EQ(joined.Json["seat"].Long(-1), 1);

    EXPECT_EQ(Call("POST", "/api/v1/rooms/" + roomId + "/leave", Alice, "{}").Status, 204);
    const Answer handedOn = Call("GET", "/api/v1/rooms/" + roomId, Bob);
    // The host's place passes to the one who stays. Alice's seat is gone from the count as well,
    // not just marked empty.
    EXPECT_EQ(handedOn.Json["room"]["hostUserId"].Str(""), "bob");
    EXPECT_EQ(handedOn.Json["room"]["seats"].Count(), 1);
    // The room still exists for Bob, but to someone who has left it the server answers as if it
    // didn't.
    EXPECT_EQ(Call("GET", "/api/v1/rooms/" + roomId, Alice).Status, 404);
    EXPECT_EQ(Call("POST", "/api/v1/rooms/" + roomId + "/leave", Bob, "{}").Status, 204);
    // Once the last person is out, the room is gone for him too, from the list and from his
    // account.
    EXPECT_EQ(Call("GET", "/api/v1/rooms/" + roomId, Bob).Status, 404);
    EXPECT_EQ(Call("GET", "/api/v1/rooms", Bob).Json["rooms"].Count(), 0);
    EXPECT_TRUE(Call("GET", "/api/v1/me", Bob).Json["activeRoomId"].IsNull());
}

TEST_F(OnlineRooms, BotsFillARoomThatStartsByItselfAndAPrivatePasswordGuardsIt) {
    const Answer created = CreateRoom(Alice, RoomBody(",\"maxPlayers\":3,\"password\":\"open sesame\""));
    ASSERT_EQ(created.Status, 200) << created.Text;
    const std::string code = created.Json["inviteCode"].Str("");
    // A wrong password takes no seat, which is why there are still two left for the bots below.
    const Answer wrong = Call("POST", "/api/v1/rooms/join", Bob, "{\"code\":\"" + code + "\",\"password\":\"x\"}");
    EXPECT_EQ(wrong.Json["code"].Str(""), "ROOM_PASSWORD_INVALID");
    // Three seats less Alice's makes two bots. They are seated without giving the password, and
    // filling the room starts the match.
    EXPECT_EQ(Online->SeatBots(code), 2);
    const std::string roomId = created.Json["room"]["roomId"].Str("");
    const Answer room = Call("GET", "/api/v1/rooms/" + roomId, Alice);
    EXPECT_EQ(room.Json["room"]["seats"].Count(), 3);
    EXPECT_EQ(room.Json["room"]["status"].Str(""), "playing");
    EXPECT_FALSE(room.Json["room"]["matchId"].Str("").empty());
    // Asking again for a room that is full and playing seats nobody, and isn't an error.
    EXPECT_EQ(Online->SeatBots(code), 0);
    // A private room may have a password, as the one above shows, but this one isn't accepted, and
    // the code is the same as for a required one.
    EXPECT_EQ(CreateRoom(Bob, RoomBody(",\"password\":\"abc\"")).Json["code"].Str(""), "ROOM_PASSWORD_REQUIRED");
    // The default body already has a password member, so making the room public is enough to be
    // refused. The test of the public room writes its body by hand to leave that member out.
    EXPECT_EQ(CreateRoom(Bob, RoomBody(",\"publicRoom\":true")).Json["code"].Str(""), "ROOM_PASSWORD_NOT_ALLOWED");
}

TEST_F(OnlineRooms, TheInviteFileCallsTheBotsAndTheLastPersonLeavingEndsTheMatch) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tarvik-standin-invite.txt";
    // A file left by an earlier run would hold an old code, so it goes before the watching begins.
    std::filesystem::remove(file);
    Online->WatchInviteFile(file.string());
    const Answer created = CreateRoom(Alice, RoomBody(",\"maxPlayers\":3"));
    ASSERT_EQ(created.Status, 200) << created.Text;
    // The stream is a temporary and closes at the end of this statement, so the code is on disk
    // before the wait starts.
    std::ofstream(file) << created.Json["inviteCode"].Str("") << "\n";
    // Time for the server to notice the file, seat two bots and start the match.
    Settle(0.5);
    const std::string matchId = Online->MatchOfRoom(created.Json["room"]["roomId"].Str(""));
    ASSERT_FALSE(matchId.empty());
    Replica replica{Map};
    Sync(replica, matchId);
    EXPECT_EQ(replica.Battle->PlayerCount(), 3);
    // Alice gives up; two bots alone do not play on.
    const Answer surrendered = Call("POST", "/api/v1/matches/" + matchId + "/commands", Alice,
                                    Envelope("give-up", Online->HeadVersion(matchId), replica.Battle->TurnNo, 0,
                                             std::make_unique<SurrenderCommand>()));
    // The bots act at once, so one of them may commit between reading the head version and the
    // command's arrival. The second try syncs first and uses a new command id, since its body
    // differs.
    if (surrendered.Json["code"].Str("") == "STALE_VERSION") {
        Sync(replica, matchId);
        Call("POST", "/api/v1/matches/" + matchId + "/commands", Alice,
             Envelope("give-up-2", Online->HeadVersion(matchId), replica.Battle->TurnNo, 0,
                      std::make_unique<SurrenderCommand>()));
    }
    Sync(replica, matchId);
    EXPECT_EQ(replica.Status, "ended");
    EXPECT_EQ(replica.HashMismatches, 0);
    // Events are counted and snapshots aren't, so this also shows that the end reached the replica
    // as a batch on top of its first snapshot.
    EXPECT_EQ(replica.Kinds["MatchEnded"], 1);
    // The room's chat closes along with the match, even for Alice, who was a member to the end.
    const Answer closed = Call("POST", "/api/v1/rooms/" + created.Json["room"]["roomId"].Str("") + "/chat", Alice,
                               R"({"clientMsgId":"late","channel":"all","text":"anyone?"})");
    EXPECT_EQ(closed.Json["code"].Str(""), "CHAT_CLOSED");
    std::filesystem::remove(file);
}

// Checks a window rather than a moment: after half a second Alice must still be alone, and after
// about two and a half both bots must be seated and the match running.
TEST_F(OnlineRooms, PlayedByHandTheBotsJoinEachNewRoomAMomentAfterItOpens) {
    Online->JoinEveryRoom();
    const Answer created = CreateRoom(Alice, RoomBody(",\"maxPlayers\":3"));
    ASSERT_EQ(created.Status, 200) << created.Text;
    const std::string roomId = created.Json["room"]["roomId"].Str("");
    Settle(0.5);
    EXPECT_EQ(Call("GET", "/api/v1/rooms/" + roomId, Alice).Json["room"]["seats"].Count(), 1)
        << "the player sees the room open before anyone joins";
    // Adds to the half second already waited, so the bots have until about 2.5 seconds after the
    // room opened.
    Settle(2.0);
    const Answer room = Call("GET", "/api/v1/rooms/" + roomId, Alice);
    EXPECT_EQ(room.Json["room"]["seats"].Count(), 3);
    EXPECT_EQ(room.Json["room"]["status"].Str(""), "playing");
}

TEST_F(OnlineRooms, TheTestBuildsSignInTradesAPasswordForTheAccountsToken) {
    // One user with a password and the token it is traded for, which is the token the fixture gave
    // Alice's account.
    AddDevLoginRoute(Server, Game, {{"alice-user", {"pw-1", Alice}}});
    // The hook is set on the class and not on an object, so it would stay in place for later
    // tests. It is cleared again further down.
    DevPasswordLogin::SetTestSignIn(PasswordSignIn);
    ServerConfig config;
    config.apiBaseUrl = Server.Origin() + "/";
    // Folds three outcomes into one value: the token, nothing when the server refuses the
    // password, and "no sign-in" when no token source could be made at all.
    const auto token = [&](const std::string& user, const std::string& password) -> std::optional<std::string> {
        std::shared_ptr<IAccessTokenSource> tokens;
        if (!DevPasswordLogin::TryCreate(config, user, password, tokens)) {
            return std::string("no sign-in");
        }
        Task<std::optional<std::string>> got = tokens->GetAccessTokenAsync(false, {});
        EXPECT_TRUE(Await(got));
        return got.Result();
    };
    EXPECT_EQ(token("alice-user", "pw-1"), std::optional<std::string>(Alice));
    EXPECT_EQ(token("alice-user", "wrong"), std::nullopt);
    // With no user and password there is no source to ask, which is a different result from being
    // refused.
    EXPECT_EQ(token("", ""), std::optional<std::string>("no sign-in"));
    DevPasswordLogin::SetTestSignIn(nullptr);
    // The same user and password that worked before now find no sign-in, since the hook is gone.
    EXPECT_EQ(token("alice-user", "pw-1"), std::optional<std::string>("no sign-in"));
    EXPECT_TRUE(Game->Complaints.empty()) << Game->Complaints.front();
    // The last two calls had no source to ask with, so this is the request with the wrong
    // password. It names the client just as a successful one does.
    const std::optional<ServerRequest> request = Server.LastRequest("/dev/token");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->FormField("client_id"), "game-e2e");
}

// Alice plays her turns with the computer's plan on her replica, a bot plays the other seat; every version the
// sync brings replays onto the server's state hash, through both rounds, the shop and the end.
class OnlineSets : public OnlineServerTest, public ::testing::WithParamInterface<const char*> {};

// Alice's side of the match is driven entirely by what the sync delivers: her replica decides
// whose turn it is, which phase it is and what to send. The server is asked directly just for the
// shop's closing time and for the final hash.
TEST_P(OnlineSets, AWholeSetReplaysOnTheServersHashThroughTheShop) {
    const std::string economy = GetParam();
    // Two rounds give one shop between them, which is what the purchase and the payouts below
    // need.
    const std::string matchId = MatchWithBots(RoomBody(",\"roundLimit\":2,\"economy\":\"" + economy + "\""));
    ASSERT_FALSE(matchId.empty());
    Replica replica{Map};
    const std::shared_ptr<Ruleset> rules = ClientRules::For(Map.get(), true);
    const std::vector<ShopOffer> offers = ShopRules::Offers(*rules, 2);
    int commands = 0;
    int bought = 0;
    // Fixed at the start and raised with each plan, so that a plan the rules refuse isn't followed
    // by the very same one.
    uint64_t seed = 7;
    // Both this and the 400 commands stop a match that hangs. The loop then ends early and the
    // check for "ended" reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    Sync(replica, matchId);
    while (replica.Status == "active" && std::chrono::steady_clock::now() < deadline && commands < 400) {
        std::unique_ptr<GameCommand> command;
        // Decided before the counter is raised, because the receipt below still needs to know
        // whether this command was the purchase.
        const bool buying = replica.Phase == "shop" && bought == 0 && !offers.empty();
        if (replica.Phase == "shop") {
            if (buying) {
                command = std::make_unique<BuyCommand>(0, offers.front().Id, 1);
                ++bought;
            } else {
                command = std::make_unique<FinishShoppingCommand>();
            }
        } else if (replica.Phase == "aim" && replica.Battle->CurrentSeat == 0) {
            // In the bot's turn no command is made, and the loop just waits and syncs.
            command = LocalBattle(replica.Battle, rules).PlanAi(AiProfile::Easy(), seed++, -1);
        }
        if (command != nullptr) {
            command->Seat = 0;
            const std::string id = "cmd-" + std::to_string(++commands);
            // Reads the deadline inside With, on the server's own state, since the receipt doesn't
            // carry it here.
            const auto shopCloses = [&] {
                std::optional<std::chrono::system_clock::time_point> at;
                Online->With([&](OnlineServerState& s) { at = s.Matches.at(matchId).DeadlineAt; });
                return at;
            };
            const auto closingBefore = shopCloses();
            const Answer receipt = Call("POST", "/api/v1/matches/" + matchId + "/commands", Alice,
                                        Envelope(id, replica.Version, replica.Battle->TurnNo, 0, std::move(command)));
            if (receipt.Status == 200) {
                // The replica hasn't synced yet, so its version is still the one the command was
                // built on. A command sent at version 12 must be accepted as 13.
                EXPECT_EQ(receipt.Json["acceptedVersion"].Long(0), replica.Version + 1);
                EXPECT_EQ(receipt.Json["result"].Str(""), "committed");
                EXPECT_EQ(receipt.Json["commandId"].Str(""), id);
                if (buying) {
                    EXPECT_EQ(shopCloses(), closingBefore) << "a purchase keeps the shop's closing time";
                }
            } else if (receipt.Status != 422) {
                // A plan the rules refuse answers 422; a bot that acted first makes the command stale.
                EXPECT_EQ(receipt.Json["code"].Str(""), "STALE_VERSION") << receipt.Text;
                // A stale purchase didn't happen, so the counter goes back and it is tried again.
                // After a 422 it stays raised, and the next command finishes shopping instead of
                // repeating an offer the rules refused.
                bought -= buying ? 1 : 0;
            }
        } else {
            Settle(0.05);
        }
        // Done after both branches, so a bot's moves are picked up while waiting as well as after
        // a command.
        Sync(replica, matchId);
        ASSERT_EQ(replica.HashMismatches, 0) << replica.Mismatches.front();
    }
    EXPECT_EQ(replica.Status, "ended");
    for (const char* kind : {"ActionResolved", "RoundEnded", "ShopAction", "RoundStarted", "MatchEnded"}) {
        // Indexing the map adds a zero for a kind that never came, which then fails the check by
        // name.
        EXPECT_GT(replica.Kinds[kind], 0) << kind;
    }
    EXPECT_EQ(StateHasher::Compute(*replica.Battle), Online->StateHash(matchId));
    // Every seat was paid for the first round: the flat amount, or by deeds from the base pay up.
    ASSERT_EQ(replica.Payouts.size(), 2u);
    for (const PayoutView& payout : replica.Payouts) {
        EXPECT_GT(payout.Total, 0) << payout.Seat;
        // By payroll the base is the same constant for every seat and deeds may add to it. With
        // the flat economy the base is the whole payout.
        if (economy == "payroll") {
            EXPECT_EQ(payout.Base, CombatLedger::BasePay) << payout.Seat;
        } else {
            EXPECT_EQ(payout.Base, payout.Total) << payout.Seat;
        }
    }
    // A fresh client's snapshot of the ended match carries the result and the same hash.
    Replica fresh{Map};
    // Starts from version 0 and so gets a snapshot, checked against its hash without any of the
    // batches replayed above.
    Sync(fresh, matchId, Alice);
    EXPECT_EQ(fresh.HashMismatches, 0);
    const Answer history = Call("GET", "/api/v1/me/matches?limit=10", Alice);
    // The match moves from the account's active match to its history: it is listed once there, and
    // activeMatchId becomes null.
    ASSERT_EQ(history.Json["matches"].Count(), 1) << history.Text;
    EXPECT_EQ(history.Json["matches"][0]["matchId"].Str(""), matchId);
    EXPECT_TRUE(Call("GET", "/api/v1/me", Alice).Json["activeMatchId"].IsNull());
    EXPECT_TRUE(Game->Complaints.empty()) << Game->Complaints.front();
}

// Runs the whole set twice, since the two economies differ in the payouts and so in the states
// that get hashed.
INSTANTIATE_TEST_SUITE_P(Economies, OnlineSets, ::testing::Values("flat", "payroll"));

// Two people, each with a replica of their own, play a match through to its end on the same hash as the server:
// on a plain map, and on one with an environment under the wildest weather.
class OnlineDuels : public OnlineServerTest, public ::testing::WithParamInterface<bool> {};

// Both replicas replay the same batches independently, so they must agree with each other as well
// as with the server.
TEST_P(OnlineDuels, TwoPlayersEndOnTheServersHash) {
    const bool wild = GetParam();
    const std::shared_ptr<const CompiledMap> map = wild ? WildMap : Map;
    std::string body = RoomBody(wild ? ",\"weather\":\"chaos\"" : "");
    if (wild) {
        // Swaps the id in place, so that the body names one map and not two.
        body.replace(body.find(MapVersion), std::string(MapVersion).size(), WildMapVersion);
    }
    const Answer created = CreateRoom(Alice, body);
    // Bob's join fills the two seats and starts the match, so the answer to it already carries the
    // match id.
    const Answer joined =
        Call("POST", "/api/v1/rooms/join", Bob, "{\"code\":\"" + created.Json["inviteCode"].Str("") + "\"}");
    ASSERT_EQ(joined.Status, 200) << joined.Text;
    const std::string matchId = joined.Json["room"]["matchId"].Str("");
    ASSERT_FALSE(matchId.empty());
    const std::shared_ptr<Ruleset> rules = ClientRules::For(map.get(), true);
    // The entries are copied into the map while their Battle is still null. From the first sync
    // on, each replica has a battle of its own.
    std::map<std::string, Replica> replicas{{Alice, Replica{map}}, {Bob, Replica{map}}};
    Answer sync = Call("GET", "/api/v1/matches/" + matchId + "/sync?after=0", Alice);
    std::map<int64_t, std::string> tokens;
    for (const JsonView& seat : sync.Json["seats"].Items()) {
        // Who sits where is read from the match instead of being assumed from the order of
        // joining. A command has to be sent with the token of the player whose seat is to move.
        tokens[seat["seat"].Long(-1)] = seat["userId"].Str("") == "alice" ? Alice : Bob;
    }
    uint64_t seed = 11;
    // An upper bound for a match that doesn't end. The check on the status after the loop then
    // fails.
    for (int turn = 0; turn < 300; ++turn) {
        for (auto& [token, replica] : replicas) {
            // Both sync before the status is looked at, so on leaving the loop Bob's replica has
            // had the chance to take in the end too.
            Sync(replica, matchId, token);
            ASSERT_EQ(replica.HashMismatches, 0) << replica.Mismatches.front();
        }
        // Alice's replica serves to plan for both seats, which works because both copies describe
        // the same state.
        Replica& mover = replicas.at(Alice);
        if (mover.Status != "active") {
            break;
        }
        const int32_t seat = mover.Battle->CurrentSeat;
        std::unique_ptr<GameCommand> plan = LocalBattle(mover.Battle, rules).PlanAi(AiProfile::Easy(), seed++, -1);
        const Answer receipt =
            Call("POST", "/api/v1/matches/" + matchId + "/commands", tokens.at(seat),
                 Envelope("t" + std::to_string(turn), mover.Version, mover.Battle->TurnNo, 0, std::move(plan)));
        // The rules may refuse the computer's plan. A refused command leaves the version as it
        // was, so a pass can go out on the same version, under an id of its own, and the match
        // moves on.
        if (receipt.Status != 200) {
            Call("POST", "/api/v1/matches/" + matchId + "/commands", tokens.at(seat),
                 Envelope("p" + std::to_string(turn), mover.Version, mover.Battle->TurnNo, 0,
                          std::make_unique<PassCommand>()));
        }
    }
    EXPECT_EQ(replicas.at(Alice).Status, "ended");
    EXPECT_GT(replicas.at(Alice).Kinds["ActionResolved"], 2);
    EXPECT_EQ(replicas.at(Bob).Version, replicas.at(Alice).Version);
    // The hashes are computed from the replayed battles themselves, so they would show a drift
    // even if the versions were equal.
    EXPECT_EQ(StateHasher::Compute(*replicas.at(Bob).Battle), Online->StateHash(matchId));
    EXPECT_EQ(StateHasher::Compute(*replicas.at(Alice).Battle), Online->StateHash(matchId));
    // The result ranks the seats by their points: the higher one wins, or both draw.
    const JsonView result = Call("GET", "/api/v1/matches/" + matchId + "/sync?after=0", Bob).Json["snapshot"]["result"];
    const std::vector<std::string> outcomes = result["outcomes"].StrList();
    ASSERT_EQ(outcomes.size(), 2u) << result.ToString();
    const bool draw = outcomes[0] == "draw";
    // A draw holds for both or for neither.
    EXPECT_EQ(outcomes[1] == "draw", draw);
    if (!draw) {
        // With the outcomes "loss" and "win" the winner is 1. Then outcomes[0] must be "loss",
        // winnerSeat 1, placements[1] first and placements[0] second.
        const int winner = outcomes[0] == "win" ? 0 : 1;
        EXPECT_EQ(outcomes[1 - winner], "loss");
        EXPECT_EQ(result["winnerSeat"].Long(-2), winner);
        EXPECT_EQ(result["placements"][winner].Long(0), 1);
        EXPECT_EQ(result["placements"][1 - winner].Long(0), 2);
    }
    if (wild) {
        // Makes sure that the wild case really played with an environment, and didn't pass as a
        // second plain match.
        EXPECT_NE(replicas.at(Alice).Battle->Env, nullptr);
    }
}

// False plays the plain map without weather, true the wild map under chaos.
INSTANTIATE_TEST_SUITE_P(Maps, OnlineDuels, ::testing::Values(false, true));

// The faults a command must survive: a lost receipt, a 500, another device's claim; and the refusals by which
// the client learns that its command is gone.
TEST_F(OnlineMatches, NoCommandIsLostOrAppliedTwice) {
    // With idle bots the head moves just by Alice's commands and by deadlines, so exact versions
    // can be expected below.
    Online->With([](OnlineServerState& s) { s.BotsIdle = true; });
    const std::string matchId = MatchWithBots(RoomBody());
    Replica replica{Map};
    // Alice must be the current seat for a pass; otherwise the idle bot's turn runs out first.
    const auto aliceTurn = [&] {
        Sync(replica, matchId);
        if (replica.Battle->CurrentSeat != 0) {
            // Setting the deadline to the server's present time ends the idle bot's turn without
            // waiting for it.
            Online->With([&](OnlineServerState& s) { s.Matches.at(matchId).DeadlineAt = s.Now(); });
            Settle(0.5);
            Sync(replica, matchId);
        }
        ASSERT_EQ(replica.Battle->CurrentSeat, 0);
    };
    aliceTurn();
    const std::string path = "/api/v1/matches/" + matchId + "/commands";
    const int64_t before = replica.Version;
    // Kept as one string, so each resend is the same command byte for byte. The id's mixed case
    // matters further down.
    const std::string pass = Envelope("AbC-1", before, replica.Battle->TurnNo, 0, std::make_unique<PassCommand>());

    // Both requests fail before the command is applied, so the head stays where it was and the id
    // is still free.
    Online->FailMatchRequests(2, matchId);
    EXPECT_EQ(Call("POST", path, Alice, pass).Status, 500);
    EXPECT_EQ(Call("POST", path, Alice, pass).Status, 500);
    EXPECT_EQ(Online->HeadVersion(matchId), before);

    Online->LoseNextReceipt();
    // Status 0 tells the client nothing: the command has in fact been committed, as the head
    // version shows.
    EXPECT_EQ(Call("POST", path, Alice, pass).Status, 0);
    EXPECT_EQ(Online->HeadVersion(matchId), before + 1);
    // The server knows the id and answers with the version from the first time, without applying
    // the pass again.
    const Answer resent = Call("POST", path, Alice, pass);
    ASSERT_EQ(resent.Status, 200) << resent.Text;
    EXPECT_EQ(resent.Json["acceptedVersion"].Long(0), before + 1);
    EXPECT_EQ(Online->HeadVersion(matchId), before + 1);
    Online->With([&](OnlineServerState& s) {
        // Of the four sends, the two that failed count nowhere, the one with the lost receipt is
        // the commit, and the last is the repeat. One receipt serves both of these.
        EXPECT_EQ(s.Matches.at(matchId).Committed, 1);
        EXPECT_EQ(s.Matches.at(matchId).Repeated, 1);
        EXPECT_EQ(s.Matches.at(matchId).Receipts.size(), 1u);
    });

    // A command in flight when the client dies: held and never applied, or applied with its answer held; the
    // restarted client's resend is applied once either way.
    aliceTurn();
    const int64_t held = replica.Version;
    const std::string next =
        Envelope("c-held", replica.Version, replica.Battle->TurnNo, 0, std::make_unique<PassCommand>());
    // False holds the command before it is applied: the client gives up after a second and the
    // head hasn't moved.
    Online->HoldNextCommands(1, false);
    EXPECT_EQ(CallWithin(1.0, "POST", path, Alice, next).Status, 0);
    EXPECT_EQ(Online->HeadVersion(matchId), held);
    // True applies the command and holds the answer, so the same time-out now leaves the head one
    // further.
    Online->HoldNextCommands(1, true);
    EXPECT_EQ(CallWithin(1.0, "POST", path, Alice, next).Status, 0);
    EXPECT_EQ(Online->HeadVersion(matchId), held + 1);
    EXPECT_EQ(Call("POST", path, Alice, next).Json["acceptedVersion"].Long(0), held + 1);
    EXPECT_EQ(Online->HeadVersion(matchId), held + 1);

    struct Case {
        std::string Body;
        const char* Code;
    };
    Sync(replica, matchId);
    const int32_t turn = replica.Battle->TurnNo;
    // Another device takes over and raises the epoch from 0 to 1, so envelopes that still say 0 no
    // longer have control.
    const int32_t epoch = Online->ClaimFromOtherDevice(matchId, "alice");
    EXPECT_EQ(epoch, 1);
    // The last three cases are wrong in one way apiece: an old epoch, then the right epoch with a
    // version one behind, then both right but a shop command outside the shop.
    for (const Case& c : {
             // Differs from the earlier "AbC-1" just in case, yet it is the same id with another
             // body, so ids are compared without regard to case. This answer comes first, although
             // the version and the epoch are wrong too.
             Case{Envelope("abc-1", before + 5, turn, 0, std::make_unique<PassCommand>()), "KEY_REUSED"},
             Case{Envelope("c-2", replica.Version, turn, 0, std::make_unique<PassCommand>()), "STALE_CONTROL"},
             Case{Envelope("c-3", replica.Version - 1, turn, epoch, std::make_unique<PassCommand>()), "STALE_VERSION"},
             Case{Envelope("c-4", replica.Version, turn, epoch, std::make_unique<FinishShoppingCommand>()),
                  "WRONG_PHASE"},
         }) {
        const Answer refused = Call("POST", path, Alice, c.Body);
        EXPECT_EQ(refused.Json["code"].Str(""), c.Code) << refused.Text;
    }
    // None of the refusals added a version.
    EXPECT_EQ(Online->HeadVersion(matchId), held + 1);
    const Answer claimed = Call("POST", "/api/v1/matches/" + matchId + "/claim-control", Alice, "{}");
    // Claiming back raises the epoch again, to 2; it doesn't return to the old number.
    EXPECT_EQ(claimed.Json["controlEpoch"].Long(-1), 2);
    // Bob has an account but no seat in this match, and is told it doesn't exist.
    EXPECT_EQ(Call("GET", "/api/v1/matches/" + matchId + "/sync?after=0", Bob).Status, 404);
    Sync(replica, matchId);
    EXPECT_EQ(replica.HashMismatches, 0);
}

TEST_F(OnlineMatches, AWrongHashIsCaughtByTheReplayAndTheSnapshotIsRight) {
    const std::string matchId = MatchWithBots(RoomBody());
    Replica replica{Map};
    Sync(replica, matchId);
    // Spoils the hash that is sent and not the state, so the server's battle and later snapshots
    // stay right.
    Online->CorruptNextStateHash(matchId);
    const int64_t start = replica.Version;
    // Waits until some version is committed, whoever makes it, for about five seconds at least.
    for (int i = 0; i < 100 && Online->HeadVersion(matchId) <= start; ++i) {
        if (replica.Battle->CurrentSeat == 0) {
            // The replica isn't synced inside the loop, so a second pass has the same id and body
            // as the first and counts as a repeat, not as a reused key.
            Call("POST", "/api/v1/matches/" + matchId + "/commands", Alice,
                 Envelope("p", replica.Version, replica.Battle->TurnNo, 0, std::make_unique<PassCommand>()));
        }
        Settle(0.05);
    }
    Sync(replica, matchId);
    // Exactly one: the replica keeps the state it computed itself, so batches after the spoilt one
    // match again.
    EXPECT_EQ(replica.HashMismatches, 1);
    Replica fresh{Map};
    Sync(fresh, matchId);
    EXPECT_EQ(fresh.HashMismatches, 0);
}

// Nobody acts here, neither the bot nor Alice, so deadlines alone bring the match to its end.
TEST_F(OnlineMatches, ARunOutTurnIsPassedAndThirdTimeForfeited) {
    Online->With([](OnlineServerState& s) { s.BotsIdle = true; });
    const std::string matchId = MatchWithBots(RoomBody(",\"turnSeconds\":30"));
    Replica replica{Map};
    // If the two seats take turns, the fifth expiry is the third for the seat that began, so six
    // leave one to spare.
    for (int i = 0; i < 6 && replica.Status != "ended"; ++i) {
        Online->ExpireDeadline(matchId);
        Settle(0.4);
        Sync(replica, matchId);
    }
    EXPECT_EQ(replica.Status, "ended");
    EXPECT_EQ(replica.HashMismatches, 0);
    // Asking after version 1 brings the batches themselves, where version 0 would bring a snapshot
    // without the timeouts.
    const Answer sync = Call("GET", "/api/v1/matches/" + matchId + "/sync?after=1", Alice);
    int forfeits = 0;
    for (const JsonView& batch : sync.Json["events"].Items()) {
        if (batch["timeout"].IsObject()) {
            EXPECT_EQ(batch["kind"].Str(""), "TurnTimedOut");
            forfeits += batch["timeout"]["forfeited"].Bool(false) ? 1 : 0;
        }
    }
    // A forfeit ends a two-seat match, so there can be one at most, and the other timeouts must
    // say they aren't one.
    EXPECT_EQ(forfeits, 1);
}

// Alice and Bob in a two-seat room of these members, on a server clock that moves only when the test says.
class OnlinePacing : public OnlineServerTest {
protected:
    void SetUp() override {
        OnlineServerTest::SetUp();
        // Comes after the base SetUp, which turns pacing off and sets these times to zero.
        Online->With([this](OnlineServerState& s) {
            // The server now reads the fixture's own time, which stands still until Advance moves
            // it.
            s.Clock = [this] { return _now; };
            s.PaceReplays = true;
            s.PresentSeconds = Present;
            s.ResultsSeconds = Results;
        });
    }
    void TearDown() override {
        // The clock refers to this fixture, so it is taken away first, while Online still exists:
        // the base TearDown destroys it.
        Online->With([](OnlineServerState& s) { s.Clock = nullptr; });
        OnlineServerTest::TearDown();
    }

    // Bob's join fills the room and starts the match. The seats are then noted with their tokens,
    // which Move relies on, so a test calls this first.
    std::string MatchOfTwo(const std::string& extra) {
        const Answer created = CreateRoom(Alice, RoomBody(extra));
        const Answer joined =
            Call("POST", "/api/v1/rooms/join", Bob, "{\"code\":\"" + created.Json["inviteCode"].Str("") + "\"}");
        EXPECT_EQ(joined.Status, 200) << joined.Text;
        std::string matchId = joined.Json["room"]["matchId"].Str("");
        for (const JsonView& seat :
             Call("GET", "/api/v1/matches/" + matchId + "/sync?after=0", Alice).Json["seats"].Items()) {
            _tokens[seat["seat"].Long(-1)] = seat["userId"].Str("") == "alice" ? Alice : Bob;
        }
        return matchId;
    }

    /// The command of the seat to move, sent by its player; the receipt's status.
    int64_t Move(const std::string& matchId, const Replica& replica, std::unique_ptr<GameCommand> command) {
        const int32_t seat = replica.Battle->CurrentSeat;
        command->Seat = seat;
        // The running number gives each command a fresh id, so no move is taken for a repeat of an
        // earlier one.
        return Call("POST", "/api/v1/matches/" + matchId + "/commands", _tokens.at(seat),
                    Envelope("c" + std::to_string(++_sent), replica.Version, replica.Battle->TurnNo, 0,
                             std::move(command)))
            .Status;
    }

    /// The batches after a version, as the client reads them.
    std::vector<MatchBatch> After(const std::string& matchId, int64_t version) {
        return MatchSync::From(
                   Call("GET", "/api/v1/matches/" + matchId + "/sync?after=" + std::to_string(version), Alice).Json)
            .Events;
    }

    void Advance(double seconds) {
        // The time is changed inside With because the server reads it too. The wait afterwards is
        // real time, in which the server can act on the new hour.
        Online->With([&](OnlineServerState&) {
            _now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        });
        Settle(0.3);
    }

    // Cut to milliseconds, the precision of the times it is compared with.
    [[nodiscard]] UtcTime Now() const { return std::chrono::time_point_cast<std::chrono::milliseconds>(_now); }

    static constexpr double Present = 0.5;
    static constexpr double Results = 12.0;

private:
    using Clock = std::chrono::system_clock;
    // Starts on a whole second and moves just through Advance, so differences between times don't
    // depend on how long the test takes.
    Clock::time_point _now = std::chrono::time_point_cast<std::chrono::seconds>(Clock::now());
    std::map<int64_t, std::string> _tokens;
    int _sent = 0;
};

TEST_F(OnlinePacing, TheNextTurnsClockStartsOnceTheShotHasBeenPlayedBack) {
    const std::string matchId = MatchOfTwo(",\"turnSeconds\":30");
    Replica replica{Map};
    Sync(replica, matchId);
    // The clock stands still, so this is also the moment at which the server takes the shot.
    const UtcTime fired = Now();
    ASSERT_EQ(Move(matchId, replica, std::make_unique<FireCommand>(0, "standard", 0, 450, 60)), 200);
    const std::vector<MatchBatch> shot = After(matchId, replica.Version);
    ASSERT_EQ(shot.size(), 1u);
    ASSERT_NE(shot[0].Action, nullptr);
    int32_t lastTick = 0;
    // Takes the highest tick of all the effects, without relying on the last in the list being the
    // latest.
    for (const EffectEvent& e : shot[0].Action->OrderedEffects) {
        lastTick = std::max(lastTick, e.Tick);
    }
    // At most five seconds of flight are asked for. If a tick were 0.02 seconds, a last tick of
    // 100 would give 2 seconds, and one of 400 would give 5 and not 8.
    const double flight = std::min(lastTick * ClientRules::For(Map.get(), true)->TickSeconds, 5.0);
    // A shot that lands at once would make the checks on the delay say nothing.
    ASSERT_GT(flight, 0.5) << "a shell that flies for a while";
    ASSERT_TRUE(shot[0].InputOpenAt.has_value() && shot[0].DeadlineAt.has_value());
    const double shown = SecondsBetween(fired, *shot[0].InputOpenAt);
    EXPECT_GE(shown, flight + Present);
    // The full 30 seconds count from the moment input opens, so watching the shot costs the next
    // player no time.
    EXPECT_DOUBLE_EQ(SecondsBetween(*shot[0].InputOpenAt, *shot[0].DeadlineAt), 30.0);

    // A pass has nothing to fly: the next turn opens soon after it.
    Sync(replica, matchId);
    // Brings the clock to the moment the turn opens, so that nothing left of the shot's delay is
    // measured with the pass.
    Advance(shown);
    const UtcTime passed = Now();
    ASSERT_EQ(Move(matchId, replica, std::make_unique<PassCommand>()), 200);
    const std::vector<MatchBatch> pass = After(matchId, replica.Version);
    ASSERT_EQ(pass.size(), 1u);
    ASSERT_TRUE(pass[0].InputOpenAt.has_value());
    // Shorter than after the shot, but never less than the fixed time for showing an action, which
    // the next check holds it to.
    EXPECT_LT(SecondsBetween(passed, *pass[0].InputOpenAt), shown);
    EXPECT_GE(SecondsBetween(passed, *pass[0].InputOpenAt), Present);
    EXPECT_TRUE(Game->Complaints.empty()) << Game->Complaints.front();
}

TEST_F(OnlinePacing, TheShopOpensOnlyOnceTheRoundsResultHasBeenShown) {
    const std::string matchId = MatchOfTwo(",\"roundLimit\":2,\"economy\":\"flat\"");
    Replica replica{Map};
    Sync(replica, matchId);
    // Both pass until the turn limit ends the round.
    for (int turn = 0; turn < 200 && replica.Phase == "aim"; ++turn) {
        // The clock isn't advanced between these passes, and they are accepted all the same. The
        // sync after each one gives the next its version and seat.
        ASSERT_EQ(Move(matchId, replica, std::make_unique<PassCommand>()), 200);
        Sync(replica, matchId);
    }
    ASSERT_EQ(replica.Phase, "results");
    // Asks from one version back, which brings just the batch that led to this phase.
    const std::vector<MatchBatch> ended = After(matchId, replica.Version - 1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].Kind, "RoundEnded");
    ASSERT_NE(ended[0].Round, nullptr);
    EXPECT_EQ(ended[0].Round->RoundNo, 1);
    EXPECT_FALSE(ended[0].ShopOpened);
    EXPECT_FALSE(ended[0].DeadlineAt.has_value()) << "no clock runs while the result is shown";
    const Answer early =
        Call("POST", "/api/v1/matches/" + matchId + "/commands", Alice,
             Envelope("early", replica.Version, replica.Battle->TurnNo, 0, std::make_unique<FinishShoppingCommand>()));
    // The version is current, so the refusal is about the phase alone: the shop can't be finished
    // before it has opened.
    EXPECT_EQ(early.Json["code"].Str(""), "WRONG_PHASE");
    // The fallback is true, so a snapshot without this member fails the check as well.
    EXPECT_FALSE(Call("GET", "/api/v1/matches/" + matchId + "/sync?after=0", Alice)
                     .Json["snapshot"]["economy"]["shopOpen"]
                     .Bool(true));

    // Eleven of the twelve seconds: the server must not have moved on yet.
    Advance(Results - 1.0);
    EXPECT_EQ(Online->HeadVersion(matchId), replica.Version) << "the award cards are still on screen";
    // Fifteen seconds in all, past the twelve, so the shop opens with a batch of its own.
    Advance(4.0);
    const std::vector<MatchBatch> opened = After(matchId, replica.Version);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Phase, "shop");
    EXPECT_TRUE(opened[0].ShopOpened);
    ASSERT_TRUE(opened[0].Wallets.has_value() && opened[0].Payouts.has_value());
    EXPECT_EQ(opened[0].Wallets->size(), 2u);
    ASSERT_TRUE(opened[0].DeadlineAt.has_value());
    double shopSeconds = 0.0;
    Online->With([&](OnlineServerState& s) { shopSeconds = s.ShopSeconds; });
    // The clock jumped from 11 to 15 seconds, so the server first saw the results' time run out at
    // 15. The shop's time counts from there and not from 12, and the players get all of it.
    EXPECT_DOUBLE_EQ(SecondsBetween(Now(), *opened[0].DeadlineAt), shopSeconds);
    EXPECT_TRUE(Game->Complaints.empty()) << Game->Complaints.front();
}

}  // namespace
}  // namespace tarvik::test
