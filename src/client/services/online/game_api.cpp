/*
 * Turns each account operation into an HTTP call and reads the JSON answers into plain records. An
 * operation first copies a shared pointer, to the REST client or to the whole object when it
 * writes members after the wait, so the GameApi may be released while the call runs. It then
 * builds the call and awaits it. Nothing is caught, so a failure skips the steps after the wait.
 * Listing the maps is what fills the ruleset ids, so it must have succeeded before they are of
 * use.
 */
#include "client/services/online/game_api.h"

#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/net/api_path.h"
#include "client/net/http_result.h"
#include "client/net/json_view.h"
#include "core/json/json_writer.h"

namespace tarvik {

namespace {

// Names the map's own media type and plain JSON without q-values, so HTTP treats both as equally
// welcome.
constexpr const char* MapContentAccept = "application/vnd.tarvik.map+json, application/json";

// Takes the call by value and hands it back with the flag set, so it can wrap a factory call in
// one expression. A call that does not pass through here keeps the flag's default.
ApiCall Retried(ApiCall call) {
    call.RetryTransient = true;
    return call;
}

}  // namespace

GameApi::GameApi(std::shared_ptr<ApiClient> client) : Client(std::move(client)) {}

Task<PlayerProfile> GameApi::BootstrapAsync(std::optional<std::string> deviceLabel, CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    JsonWriter body;
    // An absent label becomes "desktop"; an empty one counts as given and is sent as it is.
    body.BeginObject().Prop("deviceLabel", deviceLabel.value_or(DefaultDeviceLabel)).EndObject();
    ApiCall call = Retried(ApiCall::Json("POST", "/api/v1/sessions/bootstrap", body.ToString()));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return PlayerProfile::From(answer, nullptr);
}

Task<PlayerProfile> GameApi::SessionContextAsync(CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = Retried(ApiCall::Get("/api/v1/session-context"));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    std::optional<std::string> token = answer.FirstStr({"csrfToken", "csrf"});
    // An answer without a token must not wipe the one in use, so the client's present token is
    // read and set again.
    if (!token.has_value()) {
        token = client->CsrfToken();
    }
    client->SetCsrfToken(std::move(token));
    co_return PlayerProfile::From(answer, nullptr);
}

Task<PlayerProfile> GameApi::GetMeAsync(std::optional<PlayerProfile> previous, CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Get("/api/v1/me");
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    // The pointer leads into this coroutine's own copy of `previous`, which lives in its frame
    // across the wait; the caller's object is not touched.
    co_return PlayerProfile::From(answer, previous.has_value() ? &*previous : nullptr);
}

Task<PlayerProfile> GameApi::UpdateNicknameAsync(std::string nickname, std::optional<PlayerProfile> previous,
                                                 CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    JsonWriter body;
    body.BeginObject().Prop("nickname", nickname).EndObject();
    ApiCall call = ApiCall::Json("PATCH", "/api/v1/me", body.ToString());
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    PlayerProfile p = PlayerProfile::From(answer, previous.has_value() ? &*previous : nullptr);
    // A bare acknowledgement carries no name: the one just sent is the account's now.
    const std::string echoed = answer["nickname"].Str("");
    // The sent name replaces the parsed one only if the answer has neither a non-empty top-level
    // nickname nor a user object. So {"ok":true} yields the sent name, while {"user":{}} keeps
    // whatever the profile reader made of it.
    if (echoed.empty() && !answer["user"].IsObject()) {
        p.Nickname = nickname;
    }
    co_return p;
}

Task<RankingBoard> GameApi::GetRankingAsync(CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Get("/api/v1/ranking");
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return RankingBoard::From(answer);
}

Task<> GameApi::CompleteTutorialAsync(CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Json("POST", "/api/v1/tutorial/complete", "{}");
    co_await client->SendAsync(std::move(call), ct);
}

Task<> GameApi::LogoutSessionAsync(std::string gameSessionId, CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call;
    call.Method = "DELETE";
    call.Path = "/api/v1/sessions/" + ApiPath::Segment(gameSessionId);
    co_await client->SendAsync(std::move(call), ct);
}

Task<> GameApi::LogoutAllAsync(CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Json("POST", "/api/v1/sessions/logout-all", "{}");
    co_await client->SendAsync(std::move(call), ct);
}

Task<std::vector<OfficialMap>> GameApi::ListMapsAsync(CancelToken ct) {
    // Members are written after the wait, so the whole object is kept alive here and not just its
    // client.
    std::shared_ptr<GameApi> self = shared_from_this();
    ApiCall call = Retried(ApiCall::Get("/api/v1/maps"));
    const JsonView root = co_await self->Client->SendJsonAsync(std::move(call), ct);
    std::optional<std::string> defaultId = root["rulesetId"].Str(std::nullopt);
    if (defaultId.has_value()) {
        self->DefaultRulesetId = std::move(defaultId);
    }
    // These ids and the flag are overwritten even when this list lacks them, so an offer the
    // server withdrew does not linger. All of it happens after the answer has arrived: a failed
    // call leaves the earlier values in place.
    const JsonView rulesets = root["rulesets"];
    self->BurialRulesetId = rulesets["v5"].Str(std::nullopt);
    self->ClassicBurialRulesetId = rulesets["v5-classic"].Str(std::nullopt);
    self->DrillRulesetId = rulesets["v6"].Str(std::nullopt);
    self->ClassicDrillRulesetId = rulesets["v13-classic"].Str(std::nullopt);
    self->DisasterRulesetId = rulesets["v13"].Str(std::nullopt);
    self->AllowTestArsenal = root["allowTestArsenal"].Bool(false);
    std::vector<OfficialMap> maps;
    for (const JsonView item : root.FirstArray({"maps", "items"}).Items()) {
        maps.push_back(OfficialMap::From(item));
    }
    co_return maps;
}

Task<HttpResult> GameApi::GetMapContentAsync(std::optional<std::string> versionId,
                                             std::optional<std::string> ifNoneMatch, CancelToken ct,
                                             std::optional<std::int64_t> maxBodyBytes) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call =
        Retried(ApiCall::Get("/api/v1/map-versions/" + ApiPath::Segment(versionId.value_or("")) + "/content"));
    call.Headers.Set("Accept", MapContentAccept);
    // An empty tag counts as none, and the request is then unconditional.
    if (ifNoneMatch.has_value() && !ifNoneMatch->empty()) {
        call.Headers.Set("If-None-Match", *ifNoneMatch);
    }
    // Set with or without a tag, so the caller must look at the status itself;
    // `MapCache::FetchAsync` handles a 304 in both cases.
    call.AllowNotModified = true;
    call.MaxBodyBytes = maxBodyBytes;
    co_return co_await client->SendAsync(std::move(call), ct);
}

}  // namespace tarvik
