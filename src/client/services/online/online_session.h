#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/archive/archive_challenge_view.h"
#include "client/services/archive/archive_discovery.h"
#include "client/services/archive/archive_entry_view.h"
#include "client/services/archive/archive_postcard_view.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/downloaded_map.h"
#include "client/services/online/official_map.h"
#include "client/services/online/player_profile.h"
#include "client/services/online/ranking_board.h"
#include "client/ui/loc/loc_message.h"
#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiClient;
class ApiError;
class GameApi;
class IAccessTokenSource;
class OidcSession;
class OnlinePresence;
class RequestFailure;
class ServerConfig;

/// The account session of online play: it owns the REST client and game API of one server configuration, the
/// identity provider's session, the signed-in profile and everything the online screens show about the account
/// (status line, ranking, archive, official maps and their downloads). Screens read its fields every frame and call
/// its operations, none of which waits.
///
/// The player's operations (resume, sign-in, maps, download, nickname, sign-out) run one at a time in the busy
/// runner; a request while one runs is dropped. Background loads (ranking, archive) run beside them, cannot be
/// cancelled, and drop an answer when the account changed meanwhile. Every operation keeps the session alive
/// until it ends, so a session may be replaced while its loads still run. Made only through Create; main thread.
class OnlineSession final : public std::enable_shared_from_this<OnlineSession> {
    struct Passkey {};

public:
    /// The normal session: bearer tokens from the identity provider (or, with cookie sessions, the cookie).
    [[nodiscard]] static std::shared_ptr<OnlineSession> Create(const ServerConfig& config);
    /// A session over an external token source (developer sign-in, scenarios); it never resumes by itself.
    [[nodiscard]] static std::shared_ptr<OnlineSession> Create(const ServerConfig& config,
                                                               std::shared_ptr<IAccessTokenSource> tokens);
    OnlineSession(Passkey, const ServerConfig& config);
    ~OnlineSession();
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

    // Read by every screen; written by the session (Downloads also by the lobby's and the match's map loaders).
    std::unique_ptr<ServerConfig> Config;
    /// The identity provider's session; none with cookie sessions and with an external token source.
    std::shared_ptr<OidcSession> Oidc;
    std::shared_ptr<GameApi> Api;
    std::shared_ptr<OnlinePresence> Presence;
    /// Verified official maps by version id.
    std::map<std::string, std::shared_ptr<const DownloadedMap>> Downloads;
    /// The signed-in account; none when signed out.
    std::optional<PlayerProfile> Profile;
    std::vector<OfficialMap> Maps;
    /// The status line shown while no busy operation runs, put into words when shown.
    LocMessage Status;
    bool Busy = false;
    /// The running busy operation's label; the last one's afterwards.
    LocMessage BusyLabel;
    std::optional<RankingBoard> Ranking;
    bool RankingLoading = false;
    bool RankingFailed = false;
    std::optional<ArchiveSnapshot> Archive;
    bool ArchiveLoading = false;
    bool ArchiveFailed = false;
    /// Codex entries of kind "shell".
    std::vector<ArchiveEntryView> ArchiveEntries;
    std::vector<ArchiveEntryView> DisasterEntries;
    std::vector<ArchiveEntryView> PersonaEntries;
    std::vector<ArchiveDiscovery> ArchiveDiscoveries;
    std::vector<ArchivePostcardView> ArchivePostcards;
    std::vector<ArchiveChallengeView> ArchiveChallenges;
    /// The last busy operation failed (a cancel is no failure).
    bool Failed = false;
    /// The last resume failed transiently: the hub offers to reconnect.
    bool CanRetryResume = false;

    [[nodiscard]] bool SignedIn() const { return Profile.has_value(); }
    /// How the sign-in is kept on the device, for the hub.
    [[nodiscard]] std::string TokenProtection() const;
    /// The device's model name, " / ", the platform's name, trimmed; sent when the game session starts.
    [[nodiscard]] static std::string DeviceLabel();
    /// DeviceLabel of a given model and platform name.
    [[nodiscard]] static std::string DeviceLabelOf(std::string_view model, std::string_view platform);

    // Sign-in and resume.
    /// Runs the steps after a sign-in over the external token source, as a busy operation.
    void SignInWithTokens();
    /// The hub was shown: the first time, the silent resume starts as a busy operation.
    void OnScreenOpened();
    /// Resumes once more (the hub's reconnect button).
    void RetryResume();
    /// Browser sign-in; `forceLogin` makes the identity provider ask for the credentials again.
    void Login(bool forceLogin);
    /// Cancels the running busy operation; nothing when idle.
    void Cancel();
    /// The busy runner: runs `work` with a cancellation unless an operation runs already, and ends with the
    /// operation's failure text when it fails. `work` must not be a coroutine lambda with captures.
    void Run(LocMessage label, std::function<Task<>(CancelToken)> work);
    /// The REST client's 403.
    void OnForbidden(const ApiError* e);
    [[nodiscard]] Task<> ResumeAsync(CancelToken ct);
    [[nodiscard]] Task<> ResumeCoreAsync(CancelToken ct);
    [[nodiscard]] Task<> AfterLoginAsync(CancelToken ct);
    /// A failure worth offering a reconnect for: no answer, a 5xx or an unexpected failure.
    [[nodiscard]] static bool IsTransient(const std::exception_ptr& ex);

    // Ranking and maps.
    /// Background load: reports a pending tutorial completion, then loads the ranking board.
    void RefreshRanking();
    /// Loads the official map list into Maps and writes the map status.
    [[nodiscard]] Task<> LoadMapsAsync(CancelToken ct);
    /// Reloads the official map list, as a busy operation.
    void RefreshMaps();
    /// Fetches and verifies one official map into Downloads, as a busy operation.
    void Download(OfficialMap map);
    /// The kept download of the map's version while its hash still matches the catalogue's; else none.
    [[nodiscard]] std::shared_ptr<const DownloadedMap> DownloadFor(const OfficialMap& map) const;
    /// Stores a new nickname (trimmed; nothing for an empty one or while signed out), as a busy operation.
    void SaveNickname(const std::optional<std::string>& nickname);
    /// Signs out of this device or of all devices, as a busy operation; the account ends signed out locally
    /// even when the server call fails.
    void Logout(bool allDevices);

    // The archive: background operations beside the busy runner, each dropping answers for another account.
    /// Empties the account's archive data, leaving the running loads to finish.
    void ResetArchive();
    /// The entry list of a codex kind: "disaster", "persona", else the shell list.
    [[nodiscard]] std::vector<ArchiveEntryView>& EntriesOfKind(std::string_view kind);
    /// Marks a codex load as running; false (and the load queued once more) when one of that kind runs.
    bool BeginEntriesLoad(const std::string& kind);
    /// Ends a codex load, starting its queued reload while signed in.
    void EndEntriesLoad(const std::string& kind);
    /// Reloads the snapshot and the three codex kinds after a practice transfer.
    void RefreshAfterTransfer();
    void RefreshArchive();
    void RefreshArchiveEntries(std::string kind);
    void RefreshPostcards();
    void RefreshChallenges();
    /// The discoveries of the last 24 hours.
    void RefreshDiscoveries();
    void BuyArchiveHint(std::optional<std::string> kind, std::optional<std::string> code);
    void BuyCosmetic(std::optional<std::string> kind, std::optional<std::string> code);
    void PutShowcase(std::optional<std::string> medal, std::optional<std::string> title,
                     std::optional<std::string> postcardId, bool isPublic);
    void ClaimChallenge(std::optional<std::string> code);
    void EquipTheme(std::optional<std::string> code);
    /// Copies the local practice notebook's stamps onto the account.
    void TransferPractice();

    /// The UTC instant 24 hours before `utcMillis` in the form the discoveries ask for:
    /// yyyy-MM-ddTHH:mm:ss.fffffff+00:00.
    [[nodiscard]] static std::string DiscoveriesSince(int64_t utcMillis);

private:
    void Wire(const std::shared_ptr<ApiClient>& client);
    void OnLoginRequired(const ApiError& e);
    [[nodiscard]] bool SameAccount(const std::optional<std::string>& userId) const;

    static Task<> RunCore(std::shared_ptr<OnlineSession> self, LocMessage label,
                          std::function<Task<>(CancelToken)> work);
    /// The status line of an operation that failed.
    [[nodiscard]] static LocMessage FailedStatus(const LocMessage& label, const RequestFailure& failure);
    static Task<> RankingCore(std::shared_ptr<OnlineSession> self);
    static Task<> LoginCore(std::shared_ptr<OnlineSession> self, bool forceLogin, CancelToken ct);
    static Task<> DownloadCore(std::shared_ptr<OnlineSession> self, OfficialMap map, CancelToken ct);
    static Task<> NicknameCore(std::shared_ptr<OnlineSession> self, std::string nick, CancelToken ct);
    static Task<> LogoutCore(std::shared_ptr<OnlineSession> self, bool allDevices, CancelToken ct);
    static Task<> ArchiveCore(std::shared_ptr<OnlineSession> self);
    static Task<> EntriesCore(std::shared_ptr<OnlineSession> self, std::string kind);
    static Task<> PostcardsCore(std::shared_ptr<OnlineSession> self);
    static Task<> ChallengesCore(std::shared_ptr<OnlineSession> self);
    static Task<> DiscoveriesCore(std::shared_ptr<OnlineSession> self);
    static Task<> HintCore(std::shared_ptr<OnlineSession> self, std::optional<std::string> kind, std::string code);
    static Task<> CosmeticCore(std::shared_ptr<OnlineSession> self, std::optional<std::string> kind, std::string code);
    static Task<> ShowcaseCore(std::shared_ptr<OnlineSession> self, std::optional<std::string> medal,
                               std::optional<std::string> title, std::optional<std::string> postcardId, bool isPublic);
    static Task<> ClaimCore(std::shared_ptr<OnlineSession> self, std::string code);
    static Task<> ThemeCore(std::shared_ptr<OnlineSession> self, std::string code);
    static Task<> TransferCore(std::shared_ptr<OnlineSession> self);

    std::set<std::string> _entriesRefreshAgain;
    std::unique_ptr<CancelSource> _cts;
    bool _opened = false;
    bool _rankingRefreshAgain = false;
    bool _challengesLoading = false;
    bool _archiveRefreshAgain = false;
    std::set<std::string> _entriesLoadingKinds;
    bool _discoveriesLoading = false;
    bool _postcardsLoading = false;
    Subscription _loginRequired;
    Subscription _forbidden;
};

}  // namespace tarvik
