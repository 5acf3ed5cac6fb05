// The archive endpoints of the game API: reads of the account's archive and its purchases and settings.
#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/net/api_path.h"
#include "client/net/json_view.h"
#include "client/services/archive/archive_challenge_view.h"
#include "client/services/archive/archive_cosmetic_result.h"
#include "client/services/archive/archive_discovery.h"
#include "client/services/archive/archive_entry_view.h"
#include "client/services/archive/archive_hint_result.h"
#include "client/services/archive/archive_postcard_view.h"
#include "client/services/archive/archive_showcase_result.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/game_api.h"
#include "core/json/json_writer.h"

namespace tarvik {

namespace {

// The paths below are this root plus a suffix; an empty suffix addresses the archive itself.
constexpr const char* ArchiveRoot = "/api/v1/me/archive";

// Joins the parts as they are, without escaping, so caller text must be encoded before it is
// passed in.
std::string ArchivePath(std::string_view rest) {
    return std::string(ArchiveRoot) + std::string(rest);
}

// Only the named list of the answer object is read; paging members and anything else are ignored.
template <class T>
std::vector<T> ListOf(const JsonView& answer, const char* member) {
    // Elements keep the answer's order, and T needs a static From that takes a JsonView. A list
    // without elements gives an empty vector.
    std::vector<T> items;
    for (const JsonView item : answer[member].Items()) {
        items.push_back(T::From(item));
    }
    return items;
}

// Neither value is checked here; absent ones are passed to the writer as they are. Kind "shell"
// with code "a1" gives {"kind":"shell","code":"a1"}.
std::string KindCodeBody(const std::optional<std::string>& kind, const std::optional<std::string>& code) {
    JsonWriter w;
    w.BeginObject().Prop("kind", kind).Prop("code", code).EndObject();
    return w.ToString();
}

// Shared by claiming a challenge and equipping a theme, so a change to this body reaches both
// endpoints.
std::string CodeBody(const std::optional<std::string>& code) {
    JsonWriter w;
    w.BeginObject().Prop("code", code).EndObject();
    return w.ToString();
}

}  // namespace

Task<ArchiveSnapshot> GameApi::GetArchiveAsync(CancelToken ct) {
    // After this copy the coroutine no longer touches `this`. The same holds for the other
    // operations in this file, none of which writes a member.
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Get(ArchivePath(""));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ArchiveSnapshot::From(answer);
}

Task<std::vector<ArchiveEntryView>> GameApi::GetArchiveEntriesAsync(std::string kind, CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    // The kind is caller text and is encoded before it joins the query. The cursor is fixed at 0
    // and no later page is requested, so "shell" asks for
    // /api/v1/me/archive/entries?kind=shell&cursor=0 and nothing beyond.
    ApiCall call = ApiCall::Get(ArchivePath("/entries?kind=" + ApiPath::QueryValue(kind) + "&cursor=0"));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ListOf<ArchiveEntryView>(answer, "entries");
}

Task<std::vector<ArchiveDiscovery>> GameApi::GetDiscoveriesAsync(std::optional<std::string> sinceIso, CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    std::string path = ArchivePath("/discoveries");
    // An empty time is treated like an absent one, so a bare "since=" is never sent. The value is
    // escaped because an ISO time may carry an offset such as +02:00, and a plain plus in a query
    // is commonly read as a space.
    if (sinceIso.has_value() && !sinceIso->empty()) {
        path += "?since=" + ApiPath::Escape(*sinceIso);
    }
    ApiCall call = ApiCall::Get(std::move(path));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ListOf<ArchiveDiscovery>(answer, "discoveries");
}

Task<std::vector<ArchivePostcardView>> GameApi::GetPostcardsAsync(CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Get(ArchivePath("/postcards?cursor=0"));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    // The paging members are not handed on, so the caller gets no sign of whether more postcards
    // exist.
    co_return ListOf<ArchivePostcardView>(answer, "postcards");
}

Task<std::vector<ArchiveChallengeView>> GameApi::GetChallengesAsync(CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Get(ArchivePath("/challenges"));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ListOf<ArchiveChallengeView>(answer, "challenges");
}

Task<ArchiveHintResult> GameApi::BuyHintAsync(std::optional<std::string> kind, std::optional<std::string> code,
                                              CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Json("POST", ArchivePath("/hint"), KindCodeBody(kind, code));
    // A failure here does not tell whether the purchase took effect: the request may have reached
    // the server before the answer was lost.
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ArchiveHintResult::From(answer);
}

Task<ArchiveCosmeticResult> GameApi::BuyCosmeticAsync(std::optional<std::string> kind, std::optional<std::string> code,
                                                      CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    // The body has the same shape as that of a hint purchase; the path alone tells the server
    // which of the two is meant.
    ApiCall call = ApiCall::Json("POST", ArchivePath("/cosmetic"), KindCodeBody(kind, code));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ArchiveCosmeticResult::From(answer);
}

Task<ArchiveHintResult> GameApi::ClaimChallengeAsync(std::optional<std::string> code, CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Json("POST", ArchivePath("/challenge/claim"), CodeBody(code));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    // A claim is read into the same record as a hint purchase, so a change to that record's reader
    // affects both operations.
    co_return ArchiveHintResult::From(answer);
}

Task<JsonView> GameApi::EquipThemeAsync(std::optional<std::string> code, CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    ApiCall call = ApiCall::Json("POST", ArchivePath("/theme"), CodeBody(code));
    co_return co_await client->SendJsonAsync(std::move(call), ct);
}

Task<ArchiveShowcaseResult> GameApi::PutShowcaseAsync(std::optional<std::string> medal,
                                                      std::optional<std::string> title,
                                                      std::optional<std::string> postcardId, bool isPublic,
                                                      CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    JsonWriter w;
    // All four settings go to the writer on each call, absent ones included; this method has no
    // separate way to say that one stays unchanged.
    w.BeginObject().Prop("medal", medal).Prop("title", title).Prop("postcardId", postcardId).Prop("public", isPublic);
    w.EndObject();
    ApiCall call = ApiCall::Json("PUT", ArchivePath("/showcase"), w.ToString());
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ArchiveShowcaseResult::From(answer);
}

Task<JsonView> GameApi::TransferPracticeAsync(std::vector<ArchiveEntryView> entries, CancelToken ct) {
    std::shared_ptr<ApiClient> client = Client;
    JsonWriter w;
    w.BeginObject().Name("entries").BeginArray();
    // The entries were passed by value, so the coroutine owns them. An empty vector still sends
    // {"entries":[]}, and one entry with kind "shell", code "a1" and 3 stamps sends
    // {"entries":[{"kind":"shell","code":"a1","stamps":3}]}.
    for (const ArchiveEntryView& e : entries) {
        // The braces turn the count into a 64-bit integer and would not compile for a type whose
        // values might not fit.
        w.BeginObject().Prop("kind", e.Kind).Prop("code", e.Code).Prop("stamps", int64_t{e.Stamps}).EndObject();
    }
    // Closed in the reverse order of opening, the array before the object around it, and before
    // the text is taken.
    w.EndArray().EndObject();
    ApiCall call = ApiCall::Json("POST", ArchivePath("/practice-transfer"), w.ToString());
    co_return co_await client->SendJsonAsync(std::move(call), ct);
}

}  // namespace tarvik
