/*
 * Answers the game's HTTP API from memory: handlers for sessions, maps, accounts and the archive
 * read and change one shared GameServerState, so what one route changes shows in later answers.
 * Nearly all of them run behind Signed, which lets CallerOf find the account by bearer token or
 * session cookie and turns the request away before the handler sees it. Bodies are read through
 * JsonBody, which notes a malformed request in the state's Complaints and leaves the refusal to
 * the handler. AddAccount, AddMap and StartCookieSession fill the state that the routes serve.
 */
#include "server/game_routes.h"

#include <algorithm>
#include <cctype>
#include <random>

#include <fmt/format.h>

#include "client/net/json_view.h"
#include "core/json/json_writer.h"
#include "core/maps/canonical/canonical_map.h"
#include "server/standin_archive.h"
#include "server/test_server.h"

namespace tarvik::test {

namespace {

constexpr int64_t HintCost = 10;
constexpr int64_t CosmeticCost = 40;
// Used both to check the Accept header and as the Content-Type of the answer, so the two can't
// drift apart.
constexpr const char* MapContentType = "application/vnd.tarvik.map+json";

using State = std::shared_ptr<GameServerState>;

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold for bytes above 0x7F.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The result is a view into `text`, not a copy: it is valid only while the string lives and stays
// unchanged.
std::span<const uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Decides which cookie requests must carry a CSRF token: every method but GET and HEAD.
bool IsMutating(const ServerRequest& request) {
    return request.Method != "GET" && request.Method != "HEAD";
}

// Gives two digits per byte, so 16 bytes make 32 characters. The padding in the format keeps the
// length fixed, with 5 written as "05". The generator is seeded once and shared by all calls.
std::string RandomHex(std::size_t bytes) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        text += fmt::format("{:02x}", static_cast<unsigned>(random() & 0xFF));
    }
    return text;
}

// The "Set-Cookie" value that ends the cookie session in the browser.
constexpr const char* ClearedSessionCookie = "session=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax";

// A JSON body must come as one, with its content type.
std::optional<JsonView> JsonBody(GameServerState& state, const ServerRequest& request) {
    const std::optional<std::string> type = request.Header("Content-Type");
    // Only the start of the type is compared, so "application/json; charset=utf-8" passes too. An
    // absent header is noted in the complaint as "none".
    if (!type.has_value() || type->rfind("application/json", 0) != 0) {
        state.Complaints.push_back(request.Method + " " + request.Path + ": content type " + type.value_or("none"));
        return std::nullopt;
    }
    const JsonView body = request.Json();
    // An array, a bare value or text that doesn't parse to an object is refused alike, so handlers
    // may index the result by name without checking its kind first.
    if (!body.IsObject()) {
        state.Complaints.push_back(request.Method + " " + request.Path + ": body is not an object: " + request.Body);
        return std::nullopt;
    }
    return body;
}

ServerResponse Unauthenticated() {
    return ServerResponse::Error(401, "UNAUTHENTICATED");
}

ServerResponse BadRequest() {
    return ServerResponse::Error(400, "BAD_REQUEST");
}

// Writes just the member "user" with its value. The caller must have an object open, and must
// close it, since the profile, nickname and session-context answers each add members of their own
// around it.
void WriteUser(JsonWriter& w, const StandInAccount& account) {
    w.Name("user").BeginObject().Prop("id", account.UserId).Prop("nickname", account.Nickname).Name("roles");
    w.BeginArray();
    for (const std::string& role : account.Roles) {
        w.Value(role);
    }
    w.EndArray().EndObject();
}

std::string ProfileBody(const StandInAccount& account, bool withActivity) {
    JsonWriter w;
    w.BeginObject();
    WriteUser(w, account);
    // The bootstrap answer leaves this part out; GET /api/v1/me includes it.
    if (withActivity) {
        w.Prop("activeRoomId", account.ActiveRoomId).Prop("activeMatchId", account.ActiveMatchId);
        w.Name("preferences").BeginObject().Name("chat").BeginObject().Prop("mode", account.ChatMode);
        w.EndObject().EndObject();
    }
    w.Prop("gameSessionId", account.GameSessionId).EndObject();
    return w.ToString();
}

// Wraps a handler that needs the signed-in account.
RouteHandler Signed(
    const State& state,
    const std::function<ServerResponse(GameServerState&, StandInAccount&, const ServerRequest&)>& handler) {
    // The closure copies the shared pointer and the handler, so the state lives at least as long
    // as any route that uses it.
    return [state, handler](const ServerRequest& request) {
        const RequestCaller caller = CallerOf(*state, request);
        // The CSRF check comes first: a refused caller still has its account set, so testing only
        // the account would let the request through. The handler can then rely on an account that
        // is not null.
        if (caller.CsrfRefused) {
            return CsrfRefusal();
        }
        if (caller.Account == nullptr) {
            return Unauthenticated();
        }
        return handler(*state, *caller.Account, request);
    };
}

// Ends the cookie sessions that `ends` picks; when the request came through one of them, its answer clears the
// cookie.
ServerResponse EndCookieSessions(GameServerState& state, const RequestCaller& caller,
                                 const std::function<bool(const GameServerState::CookieSession&)>& ends) {
    // Callers pass in a RequestCaller worked out beforehand. After this erase the request's own
    // session might be gone, and looking it up again by its cookie would no longer find the
    // account.
    std::erase_if(state.CookieSessions, [&ends](const auto& entry) { return ends(entry.second); });
    ServerResponse answer = ServerResponse::Empty(204);
    if (!caller.CookieSession.empty()) {
        answer.Headers.Set("Set-Cookie", ClearedSessionCookie);
    }
    return answer;
}

void AddSessionRoutes(TestServer& server, const State& state) {
    server.Route("POST", "/api/v1/sessions/bootstrap",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBody(s, r);
                     if (!body.has_value() || !(*body)["deviceLabel"].Str(std::nullopt).has_value()) {
                         return BadRequest();
                     }
                     // The number comes from how many sessions were ended so far, by any account:
                     // user u1 gets "gs-u1-1" at first and "gs-u1-2" once one session was deleted.
                     // Two bootstraps with no deletion between them get the same id.
                     a.GameSessionId = "gs-" + a.UserId + "-" + std::to_string(s.EndedSessions.size() + 1);
                     return ServerResponse::Json(200, ProfileBody(a, false));
                 }));
    server.Route("GET", "/api/v1/me", Signed(state, [](GameServerState&, StandInAccount& a, const ServerRequest&) {
                     return ServerResponse::Json(200, ProfileBody(a, true));
                 }));
    server.Route("PATCH", "/api/v1/me",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBody(s, r);
                     if (!body.has_value()) {
                         return BadRequest();
                     }
                     // One request changes either the chat mode or the nickname. When a mode is
                     // present it decides the answer alone, 204 or 400, and a nickname in the same
                     // body is not looked at.
                     if (const JsonView mode = (*body)["preferences"]["chat"]["mode"]; mode.Raw() != nullptr) {
                         const std::string name = mode.Str("");
                         if (name != "all" && name != "quickOnly" && name != "off") {
                             return ServerResponse::Error(400, "PREFERENCES_INVALID");
                         }
                         a.ChatMode = name;
                         return ServerResponse::Empty(204);
                     }
                     const std::string nickname = (*body)["nickname"].Str("");
                     // The length is counted in bytes: 24 times 4 is 96, room for 24 characters of
                     // four bytes, the most that UTF-8 uses for one.
                     if (nickname.empty() || nickname.size() > size_t{24} * 4) {
                         return ServerResponse::Error(400, "NICKNAME_INVALID");
                     }
                     a.Nickname = nickname;
                     JsonWriter w;
                     w.BeginObject();
                     WriteUser(w, a);
                     w.EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
    server.Route("DELETE", "/api/v1/sessions/{id}",
                 Signed(state, [](GameServerState& s, StandInAccount&, const ServerRequest& r) {
                     const std::string id = r.Params.at("id");
                     // The id is recorded whether or not a cookie session has it, so sessions
                     // opened through bootstrap with a bearer token are listed as well.
                     s.EndedSessions.push_back(id);
                     return EndCookieSessions(s, CallerOf(s, r),
                                              [&id](const auto& session) { return session.GameSession == id; });
                 }));
    server.Route("POST", "/api/v1/sessions/logout-all",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     // The body is compared as raw text, so even "{ }" is noted. The note doesn't
                     // stop the logout.
                     if (r.Body != "{}") {
                         s.Complaints.push_back("logout-all body " + r.Body);
                     }
                     ++s.LogoutAllCount;
                     // Sessions hold an account key, not a user id, so the key is looked up first.
                     // Comparing user ids then also ends sessions opened under another key of the
                     // same user. A session whose key has no account is left alone.
                     return EndCookieSessions(s, CallerOf(s, r), [&s, &a](const auto& session) {
                         auto owner = s.Accounts.find(session.Account);
                         return owner != s.Accounts.end() && owner->second.UserId == a.UserId;
                     });
                 }));
    // Cookie sessions: the account behind the "session" cookie, its CSRF token and its game session.
    server.Route("GET", "/api/v1/session-context", [state](const ServerRequest& r) {
        const RequestCaller caller = CallerOf(*state, r);
        if (caller.CookieSession.empty() || caller.Account == nullptr) {
            return Unauthenticated();
        }
        JsonWriter w;
        w.BeginObject();
        WriteUser(w, *caller.Account);
        auto session = state->CookieSessions.find(caller.CookieSession);
        if (session != state->CookieSessions.end()) {
            w.Prop("csrfToken", session->second.Csrf).Prop("gameSessionId", session->second.GameSession);
        } else {
            // Reached when the cookie holds an account's own key. There is no stored session then,
            // so the token is derived exactly as CallerOf derives it, and no game session id is
            // given. The two places must change together, or later changing requests would be
            // refused.
            w.Prop("csrfToken", "csrf-" + caller.Account->UserId);
        }
        w.EndObject();
        return ServerResponse::Json(200, w.ToString());
    });
}

void AddMapRoutes(TestServer& server, const State& state) {
    server.Route("GET", "/api/v1/maps", Signed(state, [](GameServerState& s, StandInAccount&, const ServerRequest&) {
                     JsonWriter w;
                     w.BeginObject().Name("maps").BeginArray();
                     for (const StandInMap& map : s.Maps) {
                         w.BeginObject().Prop("mapId", map.MapId).Prop("slug", map.Slug).Prop("title", map.Title);
                         w.Prop("versionId", map.VersionId).Prop("versionNo", map.VersionNo).Prop("sha256", map.Sha256);
                         w.Prop("sizeBytes", static_cast<int64_t>(map.Bytes.size())).EndObject();
                     }
                     w.EndArray();
                     // Without a ruleset id the member is left out altogether, not written as
                     // null.
                     if (s.RulesetId.has_value()) {
                         w.Prop("rulesetId", *s.RulesetId);
                     }
                     w.Name("rulesets").BeginObject();
                     for (const auto& [name, id] : s.Rulesets) {
                         w.Prop(name, id);
                     }
                     w.EndObject().Prop("allowTestArsenal", s.AllowTestArsenal).EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
    server.Route("GET", "/api/v1/map-versions/{id}/content",
                 Signed(state, [](GameServerState& s, StandInAccount&, const ServerRequest& r) {
                     const std::string accept = r.Header("Accept").value_or("");
                     // A missing or different Accept header is only noted; the content is served
                     // all the same.
                     if (accept.find(MapContentType) == std::string::npos) {
                         s.Complaints.push_back("map content without the map type in Accept: " + accept);
                     }
                     // GUIDs name the same version in either letter case.
                     const std::string id = Lower(r.Params.at("id"));
                     auto found = std::find_if(s.Maps.begin(), s.Maps.end(),
                                               [&](const StandInMap& m) { return Lower(m.VersionId) == id; });
                     if (found == s.Maps.end()) {
                         return ServerResponse::Error(404, "MAP_VERSION_NOT_FOUND");
                     }
                     const std::string tag = "\"" + found->Sha256 + "\"";
                     ServerResponse response;
                     response.Headers.Set("ETag", tag);
                     // The tag must match whole, quotes included. A request without the header
                     // compares unequal and gets the full content, and a list of tags or a weak
                     // one doesn't match either. The 304 carries the tag but no body.
                     if (r.Header("If-None-Match") == tag) {
                         response.Status = 304;
                         return response;
                     }
                     response.Status = 200;
                     response.Headers.Set("Content-Type", MapContentType);
                     // ServedBytes, when set, replaces the body alone. The tag and the hash and
                     // size in the map list still describe Bytes, so a client can be handed
                     // content that doesn't match its announced hash.
                     response.Body = found->ServedBytes.value_or(found->Bytes);
                     return response;
                 }));
    server.Route("GET", "/api/v1/rulesets/{id}",
                 Signed(state, [](GameServerState& s, StandInAccount&, const ServerRequest& r) {
                     // Only the requested id is lowered, so the keys of RulesetBodies must be
                     // stored in lower case to be found by this route.
                     auto found = s.RulesetBodies.find(Lower(r.Params.at("id")));
                     if (found == s.RulesetBodies.end()) {
                         return ServerResponse::Error(404, "RULESET_NOT_FOUND");
                     }
                     ServerResponse response;
                     const std::string tag = "\"" + found->second.ContentHash + "\"";
                     response.Headers.Set("ETag", tag);
                     if (r.Header("If-None-Match") == tag) {
                         response.Status = 304;
                         return response;
                     }
                     JsonWriter w;
                     w.BeginObject()
                         .Prop("rulesetId", found->first)
                         .Prop("contentHash", found->second.ContentHash)
                         .Name("catalog");
                     // The writer is stopped right after the name "catalog", with its object still
                     // open; the stored catalog text and the closing brace are appended by hand.
                     // Catalog must therefore be one complete JSON value, and it reaches the
                     // client byte for byte, without being reformatted.
                     std::string body = w.ToString() + found->second.Catalog + "}";
                     return ServerResponse::Json(200, std::move(body));
                 }));
}

void AddAccountRoutes(TestServer& server, const State& state) {
    server.Route("GET", "/api/v1/ranking",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest&) {
                     JsonWriter w;
                     w.BeginObject()
                         .Prop("registeredPlayers", s.RegisteredPlayers)
                         .Prop("rankedPlayers", static_cast<int64_t>(s.Accounts.size()));
                     w.Prop("tutorialCompleted", a.TutorialCompleted);
                     // Score, rank and position are fixed; of the caller's own data only the
                     // nickname and the tutorial flag appear. The second row under "leaders"
                     // repeats the caller with the same position 2, so the two must be changed
                     // together.
                     w.Name("me")
                         .BeginObject()
                         .Prop("nickname", a.Nickname)
                         .Prop("rankCode", "corporal")
                         .Prop("position", int64_t{2});
                     w.Prop("score", int64_t{1200})
                         .Prop("wins", int64_t{3})
                         .Prop("draws", int64_t{1})
                         .Prop("losses", int64_t{2});
                     w.Prop("isSelf", true).EndObject();
                     w.Name("leaders").BeginArray();
                     w.BeginObject()
                         .Prop("nickname", "Leader")
                         .Prop("rankCode", "colonel")
                         .Prop("position", int64_t{1})
                         .Prop("score", int64_t{2000})
                         .EndObject();
                     w.BeginObject()
                         .Prop("nickname", a.Nickname)
                         .Prop("rankCode", "corporal")
                         .Prop("position", int64_t{2})
                         .Prop("isSelf", true)
                         .EndObject();
                     w.EndArray().EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
    server.Route("POST", "/api/v1/tutorial/complete",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     // The content of the object doesn't matter, but it has to be there with its
                     // content type: "{}" is enough.
                     if (!JsonBody(s, r).has_value()) {
                         return BadRequest();
                     }
                     a.TutorialCompleted = true;
                     return ServerResponse::Json(200, R"({"ok":true})");
                 }));
    server.Route(
        "POST", "/api/v1/presence", Signed(state, [](GameServerState& s, StandInAccount&, const ServerRequest& r) {
            const std::optional<JsonView> body = JsonBody(s, r);
            if (!body.has_value() || !(*body)["instanceId"].Str(std::nullopt).has_value()) {
                return BadRequest();
            }
            JsonWriter w;
            // The three counts come straight from the state; the request doesn't change them.
            w.BeginObject().Prop("online", s.Online).Prop("playing", s.Playing).Prop("waiting", s.Waiting).EndObject();
            return ServerResponse::Json(200, w.ToString());
        }));
}

void AddArchiveRoutes(TestServer& server, const State& state) {
    server.Route("GET", "/api/v1/me/archive",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest&) {
                     return ServerResponse::Json(200, StandInArchive::SnapshotBody(a, s.Now()));
                 }));
    server.Route("GET", "/api/v1/me/archive/entries",
                 Signed(state, [](GameServerState&, StandInAccount& a, const ServerRequest& r) {
                     return ServerResponse::Json(200,
                                                 StandInArchive::EntriesBody(a, r.QueryParam("kind").value_or("")));
                 }));
    server.Route("GET", "/api/v1/me/archive/discoveries",
                 Signed(state, [](GameServerState&, StandInAccount&, const ServerRequest&) {
                     return ServerResponse::Json(
                         200, R"({"discoveries":[{"matchId":"m1","xp":40,"breakdown":{"levelsGained":1,)"
                              R"("postcard":{"rarity":"rare","stamp":"victory","id":"pc9"},"pages":["basic"]}}]})");
                 }));
    server.Route("GET", "/api/v1/me/archive/postcards",
                 Signed(state, [](GameServerState&, StandInAccount& a, const ServerRequest&) {
                     return ServerResponse::Json(200, StandInArchive::PostcardsBody(a));
                 }));
    server.Route("GET", "/api/v1/me/archive/challenges",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest&) {
                     return ServerResponse::Json(200, StandInArchive::ChallengesBody(a, s.Now()));
                 }));
    server.Route("POST", "/api/v1/me/archive/hint",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBody(s, r);
                     if (!body.has_value()) {
                         return BadRequest();
                     }
                     // The balance is checked before anything changes, so a refused purchase
                     // leaves no trace and an accepted one can't take the balance below zero: 10
                     // shards buy one hint and leave 0, while 9 are refused.
                     if (a.Shards < HintCost) {
                         return ServerResponse::Error(409, "NOT_ENOUGH_SHARDS");
                     }
                     a.Shards -= HintCost;
                     // Recorded as "kind:code" without looking for an earlier purchase, so buying
                     // the same hint again costs again and adds a second entry.
                     a.HintsOwned.push_back((*body)["kind"].Str("") + ":" + (*body)["code"].Str(""));
                     JsonWriter w;
                     w.BeginObject()
                         .Prop("charged", true)
                         .Prop("ok", true)
                         .Prop("shards", a.Shards)
                         .Prop("hintKey", "hint.x")
                         .EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
    server.Route("POST", "/api/v1/me/archive/cosmetic",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBody(s, r);
                     if (!body.has_value()) {
                         return BadRequest();
                     }
                     if (a.Shards < CosmeticCost) {
                         return ServerResponse::Error(409, "NOT_ENOUGH_SHARDS");
                     }
                     a.Shards -= CosmeticCost;
                     // Kept in the same "kind:code" form as the hints, and likewise without a
                     // check for what the account already has.
                     a.Cosmetics.push_back((*body)["kind"].Str("") + ":" + (*body)["code"].Str(""));
                     JsonWriter w;
                     w.BeginObject().Prop("ok", true).Prop("charged", true).Prop("shards", a.Shards).EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
    server.Route("POST", "/api/v1/me/archive/challenge/claim",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBody(s, r);
                     // The conditional keeps an absent body from being dereferenced; a bad body
                     // and a missing code then end in the same 400.
                     const std::optional<std::string> code =
                         body.has_value() ? (*body)["code"].Str(std::nullopt) : std::nullopt;
                     if (!code.has_value()) {
                         return BadRequest();
                     }
                     return StandInArchive::Claim(a, *code, s.Now());
                 }));
    server.Route("POST", "/api/v1/me/archive/theme",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBody(s, r);
                     if (!body.has_value()) {
                         return BadRequest();
                     }
                     // A body without a code is valid and clears the theme, because the fallback
                     // is no value.
                     a.Theme = (*body)["code"].Str(std::nullopt);
                     return ServerResponse::Json(200, R"({"ok":true})");
                 }));
    server.Route("PUT", "/api/v1/me/archive/showcase",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBody(s, r);
                     if (!body.has_value()) {
                         return BadRequest();
                     }
                     // This replaces the showcase as a whole: a member that the request leaves out
                     // is cleared, and "public" falls back to false. The answer repeats what was
                     // stored.
                     a.ShowcaseMedal = (*body)["medal"].Str(std::nullopt);
                     a.ShowcaseTitle = (*body)["title"].Str(std::nullopt);
                     a.ShowcasePostcardId = (*body)["postcardId"].Str(std::nullopt);
                     a.ShowcasePublic = (*body)["public"].Bool(false);
                     JsonWriter w;
                     w.BeginObject()
                         .Prop("medal", a.ShowcaseMedal)
                         .Prop("title", a.ShowcaseTitle)
                         .Prop("postcardId", a.ShowcasePostcardId);
                     w.Prop("public", a.ShowcasePublic).EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
    server.Route("POST", "/api/v1/me/archive/practice-transfer",
                 Signed(state, [](GameServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBody(s, r);
                     if (!body.has_value() || !(*body)["entries"].IsArray()) {
                         return BadRequest();
                     }
                     int64_t count = 0;
                     for (const JsonView entry : (*body)["entries"].Items()) {
                         // Indexing creates the list when the account has no entries of this kind
                         // yet.
                         auto& list = a.Entries[entry["kind"].Str("")];
                         const std::string code = entry["code"].Str("");
                         const int32_t stamps = static_cast<int32_t>(entry["stamps"].Long(0));
                         auto found =
                             std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == code; });
                         if (found == list.end()) {
                             list.emplace_back(code, stamps);
                         } else {
                             // Stamps are bits and are merged, so none already earned is lost: 1
                             // stored and 4 sent give 5. Sending the same transfer twice changes
                             // nothing the second time.
                             found->second |= stamps;
                         }
                         // Counts the entries sent, not the ones that were new, so a repeated
                         // transfer reports the same number.
                         ++count;
                     }
                     a.PracticeTransferred = true;
                     JsonWriter w;
                     w.BeginObject().Prop("ok", true).Prop("transferred", count).EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
}

}  // namespace

std::chrono::system_clock::time_point GameServerState::Now() const {
    // An unset Clock means the real time; setting one lets the snapshot, challenges and claims be
    // answered for a chosen moment.
    return Clock ? Clock() : std::chrono::system_clock::now();
}

std::string GameServerState::AddAccount(std::string token, std::string userId, std::string nickname) {
    StandInAccount account;
    account.UserId = std::move(userId);
    account.Nickname = std::move(nickname);
    account.Roles = {"player"};
    // The token is copied as the key because it is also returned. An account already stored under
    // that token is replaced.
    Accounts[token] = std::move(account);
    return token;
}

std::string GameServerState::StartCookieSession(const std::string& accountKey) {
    std::string id = RandomHex(16);
    // A key without an account is allowed and stands in for the user id. CallerOf finds no account
    // for such a session, so its requests are answered as not signed in.
    const std::string userId = Accounts.count(accountKey) != 0 ? Accounts.at(accountKey).UserId : accountKey;
    // The fields are the account key, the CSRF token and the game session. With user u1 and an id
    // that starts with 1a2b3c4d, the last is "gs-u1-web-1a2b3c4d".
    CookieSessions[id] = {accountKey, RandomHex(16), "gs-" + userId + "-web-" + id.substr(0, 8)};
    return id;
}

std::optional<std::string> RequestCookie(const ServerRequest& request, std::string_view name) {
    // The views below point into this string, so it has to be a named copy that outlives the loop.
    const std::string header = request.Header("Cookie").value_or("");
    std::string_view rest = header;
    while (!rest.empty()) {
        std::size_t end = rest.find(';');
        // Without a semicolon the end is npos, which makes the pair the whole rest and ends the
        // loop after it.
        std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ') {
            pair.remove_prefix(1);
        }
        // Only the first equals sign splits the pair, so "a=1; session=x=y" gives "x=y" for
        // "session". A pair without one is skipped, and the first pair of the wanted name wins.
        std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

RequestCaller CallerOf(GameServerState& state, const ServerRequest& request) {
    RequestCaller caller;
    // A bearer token settles the matter, even an unknown one: the cookie is then not consulted.
    // Such callers need no CSRF token, and their CookieSession stays empty.
    if (const std::optional<std::string> token = request.Bearer()) {
        auto found = state.Accounts.find(*token);
        // AccountOfToken is asked only for tokens that aren't account keys themselves; the key it
        // returns must in turn exist in Accounts.
        if (found == state.Accounts.end() && state.AccountOfToken) {
            found = state.Accounts.find(state.AccountOfToken(*token));
        }
        caller.Account = found == state.Accounts.end() ? nullptr : &found->second;
        return caller;
    }
    const std::optional<std::string> cookie = RequestCookie(request, "session");
    if (!cookie.has_value() || cookie->empty()) {
        return caller;
    }
    std::string csrf;
    auto session = state.CookieSessions.find(*cookie);
    // A cookie may also hold an account's own key, whose CSRF token is derived from the user.
    auto found = state.Accounts.find(session != state.CookieSessions.end() ? session->second.Account : *cookie);
    if (found == state.Accounts.end()) {
        return caller;
    }
    csrf = session != state.CookieSessions.end() ? session->second.Csrf : "csrf-" + found->second.UserId;
    caller.CookieSession = *cookie;
    caller.Account = &found->second;
    // A missing header compares unequal to the expected token and is refused like a wrong one. The
    // account stays set beside the refusal, so callers must look at CsrfRefused before they use
    // it.
    if (IsMutating(request) && request.Header("X-CSRF-Token") != csrf) {
        caller.CsrfRefused = true;
    }
    return caller;
}

ServerResponse CsrfRefusal() {
    return ServerResponse::Error(403, "CSRF_INVALID");
}

StandInMap& GameServerState::AddMap(std::string slug, std::string versionId, std::string bytes) {
    StandInMap map;
    map.MapId = "map-" + slug;
    // Title and hash are taken before `slug` and `bytes` are moved from; in the other order they
    // would be made from emptied strings.
    map.Title = slug;
    map.Slug = std::move(slug);
    map.VersionId = std::move(versionId);
    map.Sha256 = CanonicalMap::Sha256Hex(BytesOf(bytes));
    map.Bytes = std::move(bytes);
    Maps.push_back(std::move(map));
    return Maps.back();
}

// All groups get the same state, so an account or map added to it later is served without
// registering the routes again.
void AddGameRoutes(TestServer& server, const std::shared_ptr<GameServerState>& state) {
    AddSessionRoutes(server, state);
    AddMapRoutes(server, state);
    AddAccountRoutes(server, state);
    AddArchiveRoutes(server, state);
}

}  // namespace tarvik::test
