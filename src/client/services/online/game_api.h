#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/services/online/official_map.h"
#include "client/services/online/player_profile.h"
#include "client/services/online/ranking_board.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiClient;
class JsonView;
struct HttpResult;
struct ArchiveChallengeView;
struct ArchiveCosmeticResult;
struct ArchiveDiscovery;
struct ArchiveEntryView;
struct ArchiveHintResult;
struct ArchivePostcardView;
struct ArchiveShowcaseResult;
struct ArchiveSnapshot;

/// The typed client of the game server's account endpoints: session, profile, ranking, tutorial, official maps
/// and the archive. Each operation sends one call through the session's REST client and reads the answer into a
/// plain record; failures (an ApiException, or the cancellation) reach the caller unchanged. The map list also
/// names the rulesets the server offers; the latest successful list's ids are kept here for room creation.
/// Main thread; held by a shared pointer, since operations keep it alive across their waits.
class GameApi : public std::enable_shared_from_this<GameApi> {
public:
    explicit GameApi(std::shared_ptr<ApiClient> client);

    /// The REST client every call goes through; never replaced.
    const std::shared_ptr<ApiClient> Client;

    /// The map list's "rulesetId"; a list without one leaves it as it was.
    std::optional<std::string> DefaultRulesetId;
    /// The map list's "rulesets" members "v5", "v5-classic", "v6", "v13-classic" and "v13"; every list sets them.
    std::optional<std::string> BurialRulesetId;
    std::optional<std::string> ClassicBurialRulesetId;
    std::optional<std::string> DrillRulesetId;
    std::optional<std::string> ClassicDrillRulesetId;
    std::optional<std::string> DisasterRulesetId;
    /// The map list's "allowTestArsenal".
    bool AllowTestArsenal = false;

    /// The label sent by BootstrapAsync when the caller gives none.
    static constexpr const char* DefaultDeviceLabel = "desktop";

    /// Starts this device's game session after a sign-in (retried when transient).
    [[nodiscard]] Task<PlayerProfile> BootstrapAsync(std::optional<std::string> deviceLabel, CancelToken ct);
    /// Cookie mode: the session behind the cookie; also takes the CSRF token for mutating calls.
    [[nodiscard]] Task<PlayerProfile> SessionContextAsync(CancelToken ct);
    /// The account's profile, falling back on `previous` for what the answer lacks.
    [[nodiscard]] Task<PlayerProfile> GetMeAsync(std::optional<PlayerProfile> previous, CancelToken ct);
    /// Stores a new nickname; a bare acknowledgement yields the name sent.
    [[nodiscard]] Task<PlayerProfile> UpdateNicknameAsync(std::string nickname, std::optional<PlayerProfile> previous,
                                                          CancelToken ct);
    [[nodiscard]] Task<RankingBoard> GetRankingAsync(CancelToken ct);
    /// Tells the server that the account finished the tutorial.
    [[nodiscard]] Task<> CompleteTutorialAsync(CancelToken ct);
    /// Ends one game session on the server.
    [[nodiscard]] Task<> LogoutSessionAsync(std::string gameSessionId, CancelToken ct);
    /// Ends every game session of the account.
    [[nodiscard]] Task<> LogoutAllAsync(CancelToken ct);
    /// The official map list, in the server's order; keeps the ruleset ids and the test-arsenal flag.
    [[nodiscard]] Task<std::vector<OfficialMap>> ListMapsAsync(CancelToken ct);
    /// The canonical map file of a version (200), or 304 when `ifNoneMatch` (a quoted tag, sent as given) still
    /// matches. The answer comes back as it came. `maxBodyBytes` bounds the file (the list's announced size with a
    /// margin, `OfficialMap::DownloadLimit`); none keeps the REST client's default.
    [[nodiscard]] Task<HttpResult> GetMapContentAsync(std::optional<std::string> versionId,
                                                      std::optional<std::string> ifNoneMatch, CancelToken ct,
                                                      std::optional<std::int64_t> maxBodyBytes = std::nullopt);

    // The archive: no call here is retried.
    [[nodiscard]] Task<ArchiveSnapshot> GetArchiveAsync(CancelToken ct);
    /// The first page of the codex entries of a kind ("shell", "disaster", "persona").
    [[nodiscard]] Task<std::vector<ArchiveEntryView>> GetArchiveEntriesAsync(std::string kind, CancelToken ct);
    /// The discoveries since an ISO 8601 time; all of them when the time is absent or empty.
    [[nodiscard]] Task<std::vector<ArchiveDiscovery>> GetDiscoveriesAsync(std::optional<std::string> sinceIso,
                                                                          CancelToken ct);
    /// The first page of the postcards.
    [[nodiscard]] Task<std::vector<ArchivePostcardView>> GetPostcardsAsync(CancelToken ct);
    [[nodiscard]] Task<std::vector<ArchiveChallengeView>> GetChallengesAsync(CancelToken ct);
    [[nodiscard]] Task<ArchiveHintResult> BuyHintAsync(std::optional<std::string> kind, std::optional<std::string> code,
                                                       CancelToken ct);
    [[nodiscard]] Task<ArchiveCosmeticResult> BuyCosmeticAsync(std::optional<std::string> kind,
                                                               std::optional<std::string> code, CancelToken ct);
    [[nodiscard]] Task<ArchiveHintResult> ClaimChallengeAsync(std::optional<std::string> code, CancelToken ct);
    /// The answer, unread.
    [[nodiscard]] Task<JsonView> EquipThemeAsync(std::optional<std::string> code, CancelToken ct);
    [[nodiscard]] Task<ArchiveShowcaseResult> PutShowcaseAsync(std::optional<std::string> medal,
                                                               std::optional<std::string> title,
                                                               std::optional<std::string> postcardId, bool isPublic,
                                                               CancelToken ct);
    /// Sends each entry's kind, code and stamps, in order; the answer, unread.
    [[nodiscard]] Task<JsonView> TransferPracticeAsync(std::vector<ArchiveEntryView> entries, CancelToken ct);
};

}  // namespace tarvik
