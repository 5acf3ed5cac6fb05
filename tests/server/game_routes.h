#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::test {

class TestServer;
struct ServerRequest;
struct ServerResponse;

/// One postcard of an account's album, as the postcard list serves it.
struct StandInPostcard {
    std::string Id;
    std::string MapSlug;
    std::string WeatherCode = "off";
    /// "freeforall" or "teams".
    std::string Mode = "freeforall";
    std::string Rarity = "common";
    std::string StampCode = "finish";
    /// ISO-8601 UTC.
    std::string CreatedAt;
    int32_t PlayerCount = 0;
    int32_t Placement = 0;
    int32_t Points = 0;
    int32_t Kills = 0;
};

/// An account of the stand-in game server, reached by its bearer token.
struct StandInAccount {
    std::string UserId;
    std::string Nickname;
    std::vector<std::string> Roles;
    /// Made by the bootstrap.
    std::string GameSessionId;
    bool TutorialCompleted = false;
    int64_t Shards = 100;
    std::vector<std::string> Cosmetics;
    std::optional<std::string> Theme;
    std::optional<std::string> ShowcaseMedal;
    std::optional<std::string> ShowcaseTitle;
    std::optional<std::string> ShowcasePostcardId;
    bool ShowcasePublic = false;
    bool PracticeTransferred = false;
    /// Codex entries by kind: code and stamp mask.
    std::map<std::string, std::vector<std::pair<std::string, int32_t>>> Entries;
    std::vector<std::string> HintsOwned;
    /// The career's whole XP; the snapshot gives the level it reaches on the game's level curve.
    int64_t CareerXp = 420;
    /// The album, newest first. Two cards of earlier weeks to begin with.
    std::vector<StandInPostcard> Postcards{{.Id = "pc1",
                                            .MapSlug = "three-islands",
                                            .WeatherCode = "calm",
                                            .Rarity = "notable",
                                            .StampCode = "victory",
                                            .CreatedAt = "2025-10-01T08:00:00.000Z",
                                            .PlayerCount = 2,
                                            .Placement = 1,
                                            .Points = 100,
                                            .Kills = 1},
                                           {.Id = "pc2",
                                            .MapSlug = "twin-plateaus-m",
                                            .CreatedAt = "2025-09-20T19:30:00.000Z",
                                            .PlayerCount = 4,
                                            .Placement = 3,
                                            .Points = 40}};
    /// The career's statistics by the stat code of the medal that counts it (see ArchiveCatalog::StatCodes), from
    /// the matches the account finished here. The counts of the lists (postcards, completed entries, personas met)
    /// are not kept here: they are counted from the lists when served.
    std::map<std::string, int64_t, std::less<>> Stats;
    /// The user ids of everyone the account played against, and the disasters it has seen.
    std::set<std::string> Opponents;
    std::set<std::string> DisastersSeen;
    /// What counts toward the weekly challenges, by week index (ArchiveChallenges::WeekIndex) and metric
    /// ("matches", "kills", "stamps", "postcards").
    std::map<int32_t, std::map<std::string, int32_t, std::less<>>> WeekProgress;
    /// The challenge codes claimed, by week index.
    std::map<int32_t, std::vector<std::string>> ChallengesClaimed;
    /// The waiting or playing room and the running match of the account; the online routes keep them.
    std::optional<std::string> ActiveRoomId;
    std::optional<std::string> ActiveMatchId;
    /// The chat mode of the account's preferences ("all", "quickOnly", "off"); none until set.
    std::optional<std::string> ChatMode;
};

/// One published map version: the canonical bytes and their hash.
struct StandInMap {
    std::string MapId;
    std::string Slug;
    std::string Title;
    /// A GUID, 36 characters with hyphens.
    std::string VersionId;
    int64_t VersionNo = 1;
    std::string Bytes;
    /// SHA-256 of Bytes, lower-case hexadecimal; the list and the entity tag carry it.
    std::string Sha256;
    /// Served instead of Bytes when set (a server that sends the wrong file).
    std::optional<std::string> ServedBytes;
};

/// What the stand-in game server holds. Routes run on the server's thread under TestServer::StateMutex.
struct GameServerState {
    /// Accounts by bearer token.
    std::map<std::string, StandInAccount> Accounts;
    /// For tokens an identity provider issued: the key in Accounts of the token's account ("" for none).
    std::function<std::string(const std::string& token)> AccountOfToken;
    std::vector<StandInMap> Maps;
    /// The map list's "rulesetId" and "rulesets" members ("v13", "v13-classic"); none leaves them out.
    std::optional<std::string> RulesetId = std::string("6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11");
    std::map<std::string, std::string> Rulesets{{"v13", "6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11"},
                                                {"v13-classic", "0b7a4c1e-92d3-4f0a-8e61-5c2d7b9a4f30"}};
    bool AllowTestArsenal = false;
    /// The ruleset answer by GUID (36 lower-case characters): its content hash and the catalogue's JSON.
    struct Ruleset {
        std::string ContentHash;
        std::string Catalog = "{}";
    };
    std::map<std::string, Ruleset> RulesetBodies{
        {"6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11", {"sha256:rules-v13-1", R"({"weapons":["standard"]})"}}};
    int64_t RegisteredPlayers = 12;
    int64_t Online = 3;
    int64_t Playing = 1;
    int64_t Waiting = 2;
    /// Game session ids ended one by one, and how many times every session was ended.
    std::vector<std::string> EndedSessions;
    int LogoutAllCount = 0;
    /// Request problems the routes found (wrong method, header or body); a test expects none.
    std::vector<std::string> Complaints;
    /// The web sign-in's cookie sessions by the value of the "session" cookie: the key in Accounts of the signed-in
    /// account and the session's CSRF token, which its requests other than GET and HEAD carry in "X-CSRF-Token".
    struct CookieSession {
        std::string Account;
        std::string Csrf;
        /// The game session id the session context reports; ending it ends the cookie session.
        std::string GameSession;
    };
    std::map<std::string, CookieSession> CookieSessions;
    /// Where the server's time comes from (the archive's weeks and seasons); the system clock by default.
    std::function<std::chrono::system_clock::time_point()> Clock;

    [[nodiscard]] std::chrono::system_clock::time_point Now() const;
    /// Adds an account and returns its bearer token.
    std::string AddAccount(std::string token, std::string userId, std::string nickname);
    /// Publishes a map version made of these canonical bytes.
    StandInMap& AddMap(std::string slug, std::string versionId, std::string bytes);
    /// Signs the account of that key in with a new cookie session and returns the cookie's value.
    std::string StartCookieSession(const std::string& accountKey);
};

/// Who sent a request: the account of its bearer token or, without one, of its "session" cookie. A cookie
/// session's request other than GET and HEAD without the session's "X-CSRF-Token" is refused (`CsrfRefused`).
struct RequestCaller {
    StandInAccount* Account = nullptr;
    /// The value of the request's cookie session; "" for a bearer token.
    std::string CookieSession;
    bool CsrfRefused = false;
};
[[nodiscard]] RequestCaller CallerOf(GameServerState& state, const ServerRequest& request);
/// The value of one cookie of the request's "Cookie" header; none when absent.
[[nodiscard]] std::optional<std::string> RequestCookie(const ServerRequest& request, std::string_view name);
/// The answer to a cookie session's request that lacks its CSRF token: 403 {"code":"CSRF_INVALID"}.
[[nodiscard]] ServerResponse CsrfRefusal();

/// The game server's routes under /api/v1: session bootstrap, the profile (with the active room and match and the
/// chat preferences; PATCH takes a nickname or preferences.chat.mode), sign-out, the session context,
/// official maps and their content (entity tag, 304), rulesets (304), ranking, tutorial, presence and the archive
/// (StandInArchive).
/// Every route but the session context wants a known bearer token or cookie session and answers 401
/// {"code":"UNAUTHENTICATED"} otherwise. The session context answers the account of the "session" cookie and its CSRF
/// token; ending the cookie's game session (or all of the account's) ends the cookie session and clears the cookie.
void AddGameRoutes(TestServer& server, const std::shared_ptr<GameServerState>& state);

}  // namespace tarvik::test
