#include <gtest/gtest.h>

#include <set>

#include "client/net/api_client.h"
#include "client/net/i_access_token_source.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/match/match_endpoints.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "server_online/online_fixture.h"

namespace tarvik::test {
namespace {

using OnlineChat = OnlineServerTest;

// Hands the API client the same token for every request. Both arguments are ignored and the task
// is already complete, so asking again neither waits nor brings a different token.
class FixedToken final : public IAccessTokenSource {
public:
    explicit FixedToken(std::string token) : _token(std::move(token)) {}
    Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
        return Tasks::FromResult(std::optional<std::string>(_token));
    }

private:
    std::string _token;
};
using OnlineSocket = OnlineServerTest;

// Walks through one room and its match in a fixed order: the room's chat first, then the match's
// page, masking, refused bodies, the duplicate check, the rate limit and finally a ban. Later
// steps rely on earlier messages, so inserting or moving a message can change the counts and the
// point where the limit bites.
TEST_F(OnlineChat, KeepsTeamsApartAnswersTheNonceAndGuardsItsLimits) {
    const Answer created = CreateRoom(Alice, RoomBody(",\"mode\":\"Teams\",\"teamCount\":2,\"maxPlayers\":3"));
    ASSERT_EQ(created.Status, 200) << created.Text;
    const std::string roomId = created.Json["room"]["roomId"].Str("");
    // The room has three places and Alice holds one, so two bots fill it and its match can be
    // looked up next.
    ASSERT_EQ(Online->SeatBots(created.Json["inviteCode"].Str("")), 2);
    const std::string matchId = Online->MatchOfRoom(roomId);
    const std::string room = "/api/v1/rooms/" + roomId + "/chat";
    const std::string match = "/api/v1/matches/" + matchId + "/chat";

    const Answer sent =
        Call("POST", room, Alice, "{\"clientMsgId\":\"m1\",\"channel\":\"all\",\"text\":\"smoke room n54321\"}");
    ASSERT_EQ(sent.Status, 200) << sent.Text;
    EXPECT_EQ(sent.Json["seq"].Long(0), 1);
    // The same clientMsgId again gets the first answer back word for word, including seq 1,
    // instead of storing a second line.
    EXPECT_EQ(
        Call("POST", room, Alice, "{\"clientMsgId\":\"m1\",\"channel\":\"all\",\"text\":\"smoke room n54321\"}").Text,
        sent.Text);
    // Gives the bot time to answer in the room. The page then holds Alice's line and the bot's
    // reply quoting n54321; a repeat stored by mistake would make it three.
    Settle(1.0);
    const Answer roomPage = Call("GET", room + "?limit=50", Alice);
    ASSERT_EQ(roomPage.Json["messages"].Count(), 2) << roomPage.Text;
    EXPECT_NE(roomPage.Json["messages"][1]["text"].Str("").find("n54321"), std::string::npos);
    EXPECT_EQ(roomPage.Json["headSeq"].Long(0), 2);
    EXPECT_EQ(Call("GET", "/api/v1/rooms/" + roomId, Alice).Json["room"]["chatSeq"].Long(0), 2);

    // In the match: the first bot's quick hello, and only the team note of Alice's own team.
    const Answer page = Call("GET", match + "?limit=50", Alice);
    int quick = 0;
    int notes = 0;
    for (const JsonView& line : page.Json["messages"].Items()) {
        quick += line["kind"].Str("") == "quick" ? 1 : 0;
        // Each team has its own notes, and Alice sits in team 0. A note of another team would fail
        // the team check here and also push the count past 1.
        if (line["channel"].Str("") == "team") {
            EXPECT_EQ(line["team"].Long(-1), 0) << line.ToString();
            EXPECT_NE(line["text"].Str("").find("봇 팀 메모"), std::string::npos);
            ++notes;
        }
    }
    EXPECT_EQ(quick, 1);
    EXPECT_EQ(notes, 1);
    // The match already holds at least the quick hello and the team note, so a page of one line
    // from the start must report that more follow.
    const Answer after = Call("GET", match + "?limit=1&after=0", Alice);
    EXPECT_EQ(after.Json["messages"].Count(), 1);
    EXPECT_TRUE(after.Json["hasMore"].Bool(false));

    // Set on the running server, so it applies to the messages sent from here on. A masked word
    // does not refuse the message: "darn it" is accepted and comes back as "**** it", one star per
    // letter.
    Online->With([](OnlineServerState& s) { s.MaskedWords = {"darn"}; });
    const Answer masked =
        Call("POST", match, Alice, "{\"clientMsgId\":\"m2\",\"channel\":\"team\",\"text\":\"darn it\"}");
    EXPECT_TRUE(masked.Json["masked"].Bool(false));
    EXPECT_EQ(masked.Json["text"].Str(""), "**** it");
    // Body is a std::string because one case builds its text at run time from 121 characters.
    struct Case {
        std::string Body;
        int64_t Status;
        const char* Code;
    };
    // Each case has one thing wrong: a text of spaces only, a text of 121 characters, an unknown
    // preset, and the team channel in a room, where it is not allowed although the match took it
    // for m2.
    for (const Case& c :
         {Case{"{\"clientMsgId\":\"m3\",\"channel\":\"all\",\"text\":\"  \"}", 400, "CHAT_TEXT_EMPTY"},
          Case{"{\"clientMsgId\":\"m4\",\"channel\":\"all\",\"text\":\"" + std::string(121, 'x') + "\"}", 400,
               "CHAT_TEXT_TOO_LONG"},
          Case{"{\"clientMsgId\":\"m5\",\"channel\":\"all\",\"presetId\":\"shout\"}", 400, "CHAT_PRESET_UNKNOWN"},
          Case{"{\"clientMsgId\":\"m6\",\"channel\":\"team\",\"text\":\"hi\"}", 400, "CHAT_CHANNEL_INVALID"}}) {
        // Only the channel case goes to the room. Code is a plain char pointer, so one side is
        // made a std::string to compare the text and not the addresses.
        const Answer refused =
            Call("POST", c.Code == std::string("CHAT_CHANNEL_INVALID") ? room : match, Alice, c.Body);
        EXPECT_EQ(refused.Status, c.Status) << c.Body;
        EXPECT_EQ(refused.Json["code"].Str(""), c.Code) << c.Body;
    }
    // A new id with the text of m2. The replay of m1 was recognised by its id and answered again;
    // this one is recognised by its text and refused as a duplicate.
    const Answer again =
        Call("POST", match, Alice, "{\"clientMsgId\":\"m7\",\"channel\":\"team\",\"text\":\"darn it\"}");
    EXPECT_EQ(again.Status, 429);
    EXPECT_EQ(again.Json["details"]["reason"].Str(""), "duplicate");
    // The texts t0 to t5 all differ, so the duplicate check stays out of the way and only the rate
    // limit can refuse. b0 to b4 pass and b5 gets 429 with a positive time to wait.
    for (int i = 0; i < 6; ++i) {
        const std::string body = "{\"clientMsgId\":\"b" + std::to_string(i) + "\",\"channel\":\"all\",\"text\":\"t" +
                                 std::to_string(i) + "\"}";
        const Answer burst = Call("POST", match, Alice, body);
        EXPECT_EQ(burst.Status, i < 5 ? 200 : 429) << i << burst.Text;
        if (i == 5) {
            EXPECT_EQ(burst.Json["code"].Str(""), "CHAT_RATE_LIMITED");
            EXPECT_GT(burst.Json["details"]["retryAfterSeconds"].Long(0), 0);
        }
    }
    // The burst has just used up the rate limit, yet the next answer must be CHAT_BANNED, so the
    // ban has to be looked at before the limit.
    Online->With([](OnlineServerState& s) { s.ChatBans["alice"] = "2030-01-01T00:00:00.000Z"; });
    const Answer banned = Call("POST", match, Alice, "{\"clientMsgId\":\"m8\",\"channel\":\"all\",\"text\":\"x\"}");
    EXPECT_EQ(banned.Json["code"].Str(""), "CHAT_BANNED");
    EXPECT_EQ(banned.Json["details"]["until"].Str(""), "2030-01-01T00:00:00.000Z");
    // Bob has no seat in this match and is told that it does not exist, not that he may not read
    // it.
    EXPECT_EQ(Call("GET", match, Bob).Json["code"].Str(""), "MATCH_NOT_FOUND");
    EXPECT_TRUE(Game->Complaints.empty()) << Game->Complaints.front();
}

// Each setting is written and then read back with a separate call, which shows that the server
// kept it and did not merely echo it.
TEST_F(OnlineChat, MutesReportsAndTheChatModeStayWithTheAccount) {
    const std::string matchId = MatchWithBots(RoomBody());
    Settle(1.0);
    const Answer page = Call("GET", "/api/v1/matches/" + matchId + "/chat?limit=50", Alice);
    // The id of a line the bot wrote, needed for the reports below; the wait above gives the bot
    // time to write it.
    const std::string botMessage = page.Json["messages"][0]["id"].Str("");
    ASSERT_FALSE(botMessage.empty()) << page.Text;

    // The two ids differ only in case and must collapse into one entry, "bot-1".
    const Answer muted = Call("PUT", "/api/v1/me/mutes", Alice, "{\"userIds\":[\"bot-1\",\"BOT-1\"]}");
    EXPECT_EQ(muted.Json["userIds"].Count(), 1) << muted.Text;
    EXPECT_EQ(Call("GET", "/api/v1/me/mutes", Alice).Json["userIds"][0].Str(""), "bot-1");
    // Builds a list of 201 different ids, u0 to u200, so none collapse and the length alone is
    // wrong. The first id goes in without a comma, and the closing brackets are added in the call.
    std::string many = "{\"userIds\":[";
    for (int i = 0; i < 201; ++i) {
        many += (i > 0 ? ",\"u" : "\"u") + std::to_string(i) + "\"";
    }
    EXPECT_EQ(Call("PUT", "/api/v1/me/mutes", Alice, many + "]}").Json["code"].Str(""), "CHAT_MUTES_INVALID");
    EXPECT_EQ(Call("PUT", "/api/v1/me/mutes", Alice, "{\"userIds\":[\"alice\"]}").Json["code"].Str(""),
              "CHAT_MUTES_INVALID");

    const Answer report =
        Call("POST", "/api/v1/chat/reports", Alice, "{\"messageId\":\"" + botMessage + "\",\"reason\":\"spam\"}");
    EXPECT_EQ(report.Status, 201);
    EXPECT_FALSE(report.Json["reportId"].Str("").empty());
    // One thing is wrong at a time: here an unknown message with a valid reason, next a real
    // message with an unknown reason.
    EXPECT_EQ(Call("POST", "/api/v1/chat/reports", Alice, "{\"messageId\":\"none\",\"reason\":\"spam\"}").Status, 404);
    EXPECT_EQ(Call("POST", "/api/v1/chat/reports", Alice, "{\"messageId\":\"" + botMessage + "\",\"reason\":\"meh\"}")
                  .Json["code"]
                  .Str(""),
              "CHAT_REPORT_INVALID");

    // A 204 carries no body, so only the GET that follows can show the stored mode.
    EXPECT_EQ(Call("PATCH", "/api/v1/me", Alice, "{\"preferences\":{\"chat\":{\"mode\":\"quickOnly\"}}}").Status, 204);
    EXPECT_EQ(Call("GET", "/api/v1/me", Alice).Json["preferences"]["chat"]["mode"].Str(""), "quickOnly");
    EXPECT_EQ(Call("PATCH", "/api/v1/me", Alice, "{\"preferences\":{\"chat\":{\"mode\":\"loud\"}}}").Status, 400);
}

// Drives three sockets by hand: the first subscribes and hears chat and versions, the second tries
// the first one's ticket again, and the third subscribes so that a close with a code can be seen.
TEST_F(OnlineSocket, SubscribesWithATicketAndAnnouncesVersionsAndChat) {
    const std::string matchId = MatchWithBots(RoomBody());
    // Opens a socket and fetches a ticket but does not send it, so the test decides which ticket
    // goes out on which socket. The checks inside are EXPECTs because ASSERT cannot be used in a
    // lambda that returns a value.
    const auto connect = [&] {
        const Answer ticket = Call("POST", "/api/v1/matches/" + matchId + "/ws-ticket", Alice, "{}");
        EXPECT_EQ(ticket.Json["url"].Str(""), "/rt/v1");
        Task<std::shared_ptr<WebSocket>> opened =
            WebSocket::Connect("ws://127.0.0.1:" + std::to_string(Server.Port()) + "/rt/v1", {});
        EXPECT_TRUE(Await(opened));
        return std::pair{opened.Result(), ticket.Json["ticket"].Str("")};
    };
    // The next message whose type is one of these; none when the socket closes or nothing comes in time.
    const auto next = [&](const std::shared_ptr<WebSocket>& socket, const std::set<std::string>& types) -> JsonView {
        // Frames of other types are read and thrown away, so a call also uses up everything that
        // came before its match. Wait for frames in the order they are expected. Each receive may
        // take 5 seconds, and at most 50 frames are read.
        for (int i = 0; i < 50; ++i) {
            Task<std::optional<WebSocketMessage>> received = socket->Receive();
            if (!Await(received, 5.0) || !received.Result().has_value()) {
                return JsonView::Parse("");
            }
            JsonView frame = JsonView::Parse(received.Result()->Data);
            if (types.contains(frame["type"].Str(""))) {
                return frame;
            }
        }
        return JsonView::Parse("");
    };

    auto [socket, ticket] = connect();
    ASSERT_NE(socket, nullptr);
    socket->SendText("{\"type\":\"Auth\",\"ticket\":\"" + ticket + "\"}");
    const JsonView subscribed = next(socket, {"Subscribed"});
    // The subscription reports the match's current version, which is the base that the later
    // MatchAdvanced frame must exceed.
    EXPECT_EQ(subscribed["version"].Long(-1), Online->HeadVersion(matchId));
    socket->SendText("{\"type\":\"Ping\"}");
    EXPECT_EQ(next(socket, {"Pong"})["type"].Str(""), "Pong");

    // Sent over HTTP, the line has to come back over the socket, marked with the match it belongs
    // to.
    Call("POST", "/api/v1/matches/" + matchId + "/chat", Alice,
         "{\"clientMsgId\":\"s1\",\"channel\":\"all\",\"text\":\"smoke chat n11111\"}");
    const JsonView chat = next(socket, {"ChatMessage"});
    EXPECT_EQ(chat["scope"].Str(""), "match");
    EXPECT_EQ(chat["scopeId"].Str(""), matchId);
    EXPECT_GT(chat["message"]["seq"].Long(0), 0);
    // The bot's turn comes to every subscriber as a new version.
    Replica replica{Map};
    Sync(replica, matchId);
    // If the turn is Alice's, the match would wait for her, so she passes to let it move on.
    // Otherwise the bot's own move brings the new version.
    if (replica.Battle->CurrentSeat == 0) {
        Call("POST", "/api/v1/matches/" + matchId + "/commands", Alice,
             Envelope("c1", replica.Version, replica.Battle->TurnNo, 0, std::make_unique<PassCommand>()));
    }
    EXPECT_GT(next(socket, {"MatchAdvanced"})["version"].Long(0), subscribed["version"].Long(0));

    // A used ticket is refused; a drop breaks the connection, a close sends its code.
    auto [second, reused] = connect();
    // Sends the first socket's ticket, already spent; the new one, held in `reused`, is never
    // sent. The server then closes with 4001 and no Subscribed frame arrives.
    second->SendText("{\"type\":\"Auth\",\"ticket\":\"" + ticket + "\"}");
    EXPECT_TRUE(next(second, {"Subscribed"}).IsNull());
    EXPECT_EQ(second->CloseStatus().value_or(WebSocketClose{}).Code, 4001);
    Online->DropSockets(0, matchId);
    // Reads whatever is still queued until the dropped connection shows itself; the state is
    // checked after that.
    EXPECT_TRUE(next(socket, {"Subscribed"}).IsNull());
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    auto [third, fresh] = connect();
    third->SendText("{\"type\":\"Auth\",\"ticket\":\"" + fresh + "\"}");
    EXPECT_FALSE(next(third, {"Subscribed"}).IsNull());
    // With a code and no match named, the third socket gets a proper close, and the client can
    // read 4003 from it.
    Online->DropSockets(4003);
    EXPECT_TRUE(next(third, {"Subscribed"}).IsNull());
    EXPECT_EQ(third->CloseStatus().value_or(WebSocketClose{}).Code, 4003);
    // The stand-in forgets a socket once its own side of the close is done, which can come after the client's.
    bool forgotten = false;
    // Polls up to 500 times with 0.01 seconds between tries, about five seconds, and stops as soon
    // as the list is empty.
    for (int wait = 0; wait < 500 && !forgotten; ++wait) {
        Online->With([&forgotten](OnlineServerState& s) { forgotten = s.Sockets.empty(); });
        if (!forgotten) {
            Settle(0.01);
        }
    }
    Online->With([](OnlineServerState& s) {
        // The first and third sockets subscribed; the second was refused and is not counted.
        EXPECT_EQ(s.SocketsSubscribed, 2);
        EXPECT_TRUE(s.Sockets.empty());
    });
}

// The client's own realtime channel against the stand-in's socket: live after its ticket, told of new versions,
// and back after the server drops it.
TEST_F(OnlineSocket, TheClientsChannelGoesLiveHearsVersionsAndComesBackAfterADrop) {
    const std::string matchId = MatchWithBots(RoomBody());
    auto api = ApiClient::Create(Server.Origin(), ApiAuthMode::Bearer, std::make_shared<FixedToken>(Alice));
    auto channel = RealtimeChannel::Create(std::make_shared<MatchHttp>(api), Server.Origin() + "/", matchId);
    // One pair per notice, version and flag: true for a subscription, false for a new version of
    // the match.
    std::vector<std::pair<int64_t, bool>> notices;
    auto subscription = channel->Notice().Subscribe(
        [&](int64_t version, bool subscribed) { notices.emplace_back(version, subscribed); });
    // Runs the channel and one frame at a time on the test's thread until the condition holds. The
    // condition is tested once more at the end, so one that came true in the last round still
    // counts.
    const auto runUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            channel->Update();
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    channel->Start();
    ASSERT_TRUE(runUntil([&] { return channel->Live(); }));
    ASSERT_FALSE(notices.empty());
    EXPECT_TRUE(notices.front().second);
    // Copied out because the vector goes on growing; it is the base for recognising a later
    // version.
    const int64_t subscribedAt = notices.front().first;
    EXPECT_GE(subscribedAt, 1);

    Replica replica{Map};
    Sync(replica, matchId);
    if (replica.Battle->CurrentSeat == 0) {
        Call("POST", "/api/v1/matches/" + matchId + "/commands", Alice,
             Envelope("c1", replica.Version, replica.Battle->TurnNo, 0, std::make_unique<PassCommand>()));
    }
    // A repeated subscription also carries a version, so those notices are left out and only a
    // real advance counts.
    EXPECT_TRUE(runUntil([&] {
        return std::any_of(notices.begin(), notices.end(),
                           [&](const auto& n) { return !n.second && n.first > subscribedAt; });
    }));

    Online->DropSockets(0, matchId);
    // Live alone could still be true from before the channel noticed the drop. Asking for one drop
    // as well makes sure that this is the new connection.
    EXPECT_TRUE(runUntil([&] { return channel->Drops() == 1 && channel->Live(); }));
    EXPECT_EQ(channel->Connects(), 2);
    // 1006 is the WebSocket code for a connection that ended without a close frame, which is what
    // a drop with code 0 looks like to the client.
    EXPECT_EQ(channel->LastCloseCode(), 1006);
    channel->Stop();
    Settle(0.2);
}

// The client's chat over the client's channel: the latest page brings the bot's greeting, a sent message is
// delivered, and the bot's answer arrives as a pushed frame.
TEST_F(OnlineSocket, TheClientsChatHearsTheBotThroughThePushedFrames) {
    const std::string matchId = MatchWithBots(RoomBody());
    // The greeting and the answer are still expected below, so idle bots must go on chatting.
    Online->With([](OnlineServerState& s) { s.BotsIdle = true; });
    auto api = ApiClient::Create(Server.Origin(), ApiAuthMode::Bearer, std::make_shared<FixedToken>(Alice));
    auto channel = RealtimeChannel::Create(std::make_shared<MatchHttp>(api), Server.Origin(), matchId);
    auto chat = ChatClient::Create(
        api, [] { return std::optional<std::string>("alice"); }, [] { return std::optional<std::string>("Alice"); });
    // The chat does not listen to the channel by itself; the test passes it the frames and each
    // subscription. Both are hooked up before Start so that the first subscription is not missed.
    auto frames = channel->ChatFrame().Subscribe([&](const JsonView& frame) { chat->OnChatFrame(frame); });
    auto notices = channel->Notice().Subscribe([&](int64_t, bool subscribed) {
        if (subscribed) {
            chat->OnSubscribed();
        }
    });
    const auto runUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            channel->Update();
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // The greeting is matched by its preset id, the answer by its text. Alice's own lines are left
    // out, because the line she sends contains n24680 too and would pass for the bot's answer.
    const auto fromBot = [&](std::string_view part) {
        const auto& visible = chat->Store.Visible();
        return std::any_of(visible.begin(), visible.end(), [&](const ChatStore::MessagePtr& m) {
            return !chat->Store.IsMine(*m) && (m->Text.find(part) != std::string::npos || m->PresetId == part);
        });
    };
    Settle(0.8);  // the bot's greeting
    channel->Start();
    chat->Enter(ChatScope::Match, matchId, false, -1);
    // Waits for the live channel as well as the greeting, so the line below is sent only when the
    // answer can be pushed.
    ASSERT_TRUE(runUntil([&] { return channel->Live() && fromBot("hello"); }));
    std::string error;
    ASSERT_TRUE(chat->Send("smoke chat n24680", false, error)) << error;
    EXPECT_TRUE(runUntil([&] { return chat->Delivered == 1 && fromBot("n24680"); }));
    // The answer's text alone would not show how it arrived; this count shows that pushed frames
    // reached the chat.
    EXPECT_GT(chat->FramesApplied, 0);
    chat->Leave();
    channel->Stop();
    Settle(0.2);
}

}  // namespace
}  // namespace tarvik::test
