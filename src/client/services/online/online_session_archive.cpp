// The account session's copy of the archive and the operations on it. None of them is a busy operation: they run
// beside the busy runner and beside each other, catch every failure, and drop an answer when the account changed
// while it was under way.
#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "client/net/json_view.h"
#include "client/net/named_failure.h"
#include "client/services/archive/archive_cosmetic_result.h"
#include "client/services/archive/archive_hint_result.h"
#include "client/services/archive/archive_showcase_result.h"
#include "client/services/archive/archive_store.h"
#include "client/services/archive/stamp_map.h"
#include "client/services/online/game_api.h"
#include "client/services/online/online_log.h"
#include "client/services/online/online_session.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

// Background loads cannot be cancelled: they pass a token that never fires.
const CancelToken Background;
// 86,400,000 milliseconds. The LL suffix makes the whole product 64-bit, matching the clock value
// it is subtracted from.
constexpr int64_t DiscoveryWindowMillis = 24LL * 60 * 60 * 1000;
// The discoveries' time carries seven fractional digits; the clock gives milliseconds.
constexpr int64_t TicksPerMilli = 10000;

// Rethrows the stored exception to get its type back. The pointer must not be null; callers test
// it first. Whatever does not derive from std::exception has no what() and is described by its
// name instead.
std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return std::string(NamedFailure::NameOf(failure));
    }
}

// The local practice notebook's stamps as entries: shells, then disasters, then personas, each in the notebook's
// order.
std::vector<ArchiveEntryView> PracticeNotebookEntries() {
    // Must come before the three stamp maps are read below.
    ArchiveStore::EnsureLoaded();
    std::vector<ArchiveEntryView> entries;
    const auto add = [&entries](const StampMap& stamps, const char* kind) {
        for (const auto& [code, value] : stamps) {
            ArchiveEntryView entry;
            entry.Kind = kind;
            entry.Code = code;
            entry.Stamps = value;
            entries.push_back(std::move(entry));
        }
    };
    add(ArchiveStore::ShellStamps(), "shell");
    add(ArchiveStore::DisasterStamps(), "disaster");
    add(ArchiveStore::PersonaStamps(), "persona");
    return entries;
}

// Refills the existing vector instead of replacing it, so a reference to the list itself stays
// valid. References and iterators to its elements do not survive the clear.
template <class T>
void ReplaceInPlace(std::vector<T>& list, std::vector<T> items) {
    list.clear();
    for (T& item : items) {
        list.push_back(std::move(item));
    }
}

}  // namespace

// The loading flags are deliberately not reset: a load still under way clears its own flag when it
// ends, and clearing it here would let a second load start beside the first.
void OnlineSession::ResetArchive() {
    Archive.reset();
    ArchiveFailed = false;
    ArchiveEntries.clear();
    DisasterEntries.clear();
    PersonaEntries.clear();
    ArchiveDiscoveries.clear();
    ArchivePostcards.clear();
    ArchiveChallenges.clear();
    // Drops reloads queued for the account that is leaving. Running kinds stay in
    // _entriesLoadingKinds, so a request made after the next sign-in is queued again behind them.
    _entriesRefreshAgain.clear();
}

std::vector<ArchiveEntryView>& OnlineSession::EntriesOfKind(std::string_view kind) {
    if (kind == "disaster") {
        return DisasterEntries;
    }
    if (kind == "persona") {
        return PersonaEntries;
    }
    // An empty or unknown kind also lands here, which is how a hint bought without a kind reaches
    // the shell list.
    return ArchiveEntries;
}

bool OnlineSession::BeginEntriesLoad(const std::string& kind) {
    // insert reports false when the kind is already present, meaning its load is running. The
    // queue is a set too, so three requests during one load lead to a single reload.
    if (!_entriesLoadingKinds.insert(kind).second) {
        _entriesRefreshAgain.insert(kind);
        return false;
    }
    return true;
}

void OnlineSession::EndEntriesLoad(const std::string& kind) {
    // The kind must be released before the reload below, because RefreshArchiveEntries calls
    // BeginEntriesLoad, which would otherwise just queue it again.
    _entriesLoadingKinds.erase(kind);
    // The erase runs before the profile test, so the queued request is used up even when nobody is
    // signed in and cannot fire later.
    if (_entriesRefreshAgain.erase(kind) > 0 && Profile.has_value()) {
        RefreshArchiveEntries(kind);
    }
}

// A load that is already running may have read the server before the transfer. Both kinds of load
// queue a further run in that case, so the new stamps still arrive.
void OnlineSession::RefreshAfterTransfer() {
    RefreshArchive();
    RefreshArchiveEntries("shell");
    RefreshArchiveEntries("disaster");
    RefreshArchiveEntries("persona");
}

std::string OnlineSession::DiscoveriesSince(int64_t utcMillis) {
    using namespace std::chrono;
    const int64_t since = utcMillis - DiscoveryWindowMillis;
    const sys_time<milliseconds> instant{milliseconds(since)};
    // floor rounds to the earlier day even for instants before 1970, which keeps the time of day
    // from being negative; a truncating cast would not.
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{instant - day};
    // For utcMillis 86,401,234 the instant is 1,234 ms and the text is
    // 1970-01-01T00:00:01.2340000+00:00. The fraction is 234 * 10000 = 2340000; for 5 ms it is
    // 50000, which the padding turns into 0050000.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}+00:00", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count(), time.subseconds().count() * TicksPerMilli);
}

// --- Loads -----------------------------------------------------------------------------------------------------

void OnlineSession::RefreshArchive() {
    // The coroutine's `self` parameter owns a reference to the session, so the detached load can
    // outlive the caller's. The guards sit inside ArchiveCore, not here.
    ArchiveCore(shared_from_this()).Detach();
}

Task<> OnlineSession::ArchiveCore(std::shared_ptr<OnlineSession> self) {
    if (!self->Profile.has_value()) {
        co_return;
    }
    // Requests during a load are remembered in one flag, so however many arrive, one reload
    // follows.
    if (self->ArchiveLoading) {
        self->_archiveRefreshAgain = true;
        co_return;
    }
    // Copied before the wait: afterwards the profile may be gone or belong to someone else, and
    // this id tells whether the answer still applies.
    const std::optional<std::string> userId = self->Profile->UserId;
    self->ArchiveLoading = true;
    self->ArchiveFailed = false;
    std::exception_ptr failure;
    try {
        ArchiveSnapshot snapshot = co_await self->Api->GetArchiveAsync(Background);
        if (self->SameAccount(userId)) {
            self->Archive = std::move(snapshot);
        }
    } catch (...) {
        // Only stored here, so that success and failure both pass through the cleanup that clears
        // the loading flag.
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive", failure);
        // The log gets every failure, but the screen's failure flag is raised only for the account
        // that asked.
        if (self->SameAccount(userId)) {
            self->ArchiveFailed = true;
        }
    }
    // Has to be cleared before the queued reload starts, or that reload would see a load running
    // and only queue itself.
    self->ArchiveLoading = false;
    if (self->_archiveRefreshAgain) {
        // Reset before reloading; left set, each finished load would start another for as long as
        // someone is signed in.
        self->_archiveRefreshAgain = false;
        if (self->Profile.has_value()) {
            self->RefreshArchive();
        }
    }
}

void OnlineSession::RefreshArchiveEntries(std::string kind) {
    // The order matters: a signed-out call returns before BeginEntriesLoad marks the kind, since
    // no load would follow to release it.
    if (!Profile.has_value() || !BeginEntriesLoad(kind)) {
        return;
    }
    EntriesCore(shared_from_this(), std::move(kind)).Detach();
}

Task<> OnlineSession::EntriesCore(std::shared_ptr<OnlineSession> self, std::string kind) {
    // Relies on the caller having checked the profile; an empty one must not reach this line.
    const std::optional<std::string> userId = self->Profile->UserId;
    std::exception_ptr failure;
    try {
        std::vector<ArchiveEntryView> entries = co_await self->Api->GetArchiveEntriesAsync(kind, Background);
        if (self->SameAccount(userId)) {
            // Runs only after a successful answer, so a failed reload leaves the previous entries
            // on screen.
            ReplaceInPlace(self->EntriesOfKind(kind), std::move(entries));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.entries", failure);
    }
    // Stands outside the try and runs on every outcome, including a dropped answer. Skipping it
    // would leave the kind marked as running and block its later loads.
    self->EndEntriesLoad(kind);
}

void OnlineSession::RefreshPostcards() {
    // Unlike the codex loads, a request during a running load is dropped and not queued.
    // Challenges and discoveries do the same.
    if (!Profile.has_value() || _postcardsLoading) {
        return;
    }
    PostcardsCore(shared_from_this()).Detach();
}

Task<> OnlineSession::PostcardsCore(std::shared_ptr<OnlineSession> self) {
    const std::optional<std::string> userId = self->Profile->UserId;
    self->_postcardsLoading = true;
    std::exception_ptr failure;
    try {
        std::vector<ArchivePostcardView> postcards = co_await self->Api->GetPostcardsAsync(Background);
        if (self->SameAccount(userId)) {
            ReplaceInPlace(self->ArchivePostcards, std::move(postcards));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.postcards", failure);
    }
    // Reached after success and failure alike; otherwise the guard in RefreshPostcards would turn
    // away every later request.
    self->_postcardsLoading = false;
}

void OnlineSession::RefreshChallenges() {
    if (!Profile.has_value() || _challengesLoading) {
        return;
    }
    ChallengesCore(shared_from_this()).Detach();
}

Task<> OnlineSession::ChallengesCore(std::shared_ptr<OnlineSession> self) {
    const std::optional<std::string> userId = self->Profile->UserId;
    self->_challengesLoading = true;
    std::exception_ptr failure;
    try {
        std::vector<ArchiveChallengeView> challenges = co_await self->Api->GetChallengesAsync(Background);
        if (self->SameAccount(userId)) {
            // The fresh list replaces the old one whole, including any Claimed mark ClaimCore set
            // locally.
            ReplaceInPlace(self->ArchiveChallenges, std::move(challenges));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.challenges", failure);
    }
    self->_challengesLoading = false;
}

void OnlineSession::RefreshDiscoveries() {
    if (!Profile.has_value() || _discoveriesLoading) {
        return;
    }
    DiscoveriesCore(shared_from_this()).Detach();
}

Task<> OnlineSession::DiscoveriesCore(std::shared_ptr<OnlineSession> self) {
    const std::optional<std::string> userId = self->Profile->UserId;
    self->_discoveriesLoading = true;
    std::exception_ptr failure;
    try {
        // The window is computed for each load from the current clock, so it moves forward with
        // every refresh.
        std::optional<std::string> since = DiscoveriesSince(Time::UtcMillis());
        std::vector<ArchiveDiscovery> discoveries =
            co_await self->Api->GetDiscoveriesAsync(std::move(since), Background);
        if (self->SameAccount(userId)) {
            ReplaceInPlace(self->ArchiveDiscoveries, std::move(discoveries));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.discoveries", failure);
    }
    self->_discoveriesLoading = false;
}

// --- Purchases and settings ------------------------------------------------------------------------------------

void OnlineSession::BuyArchiveHint(std::optional<std::string> kind, std::optional<std::string> code) {
    if (!Profile.has_value() || !code.has_value() || code->empty()) {
        return;
    }
    // The code is known to be present and not empty here, so the coroutine takes a plain string.
    HintCore(shared_from_this(), std::move(kind), std::move(*code)).Detach();
}

Task<> OnlineSession::HintCore(std::shared_ptr<OnlineSession> self, std::optional<std::string> kind, std::string code) {
    const std::optional<std::string> userId = self->Profile->UserId;
    std::exception_ptr failure;
    try {
        // `kind` and `code` are passed without a move because both are needed after the wait to
        // find the entry.
        ArchiveHintResult result = co_await self->Api->BuyHintAsync(kind, code, Background);
        if (self->SameAccount(userId)) {
            if (self->Archive.has_value()) {
                // Takes the balance from the answer instead of subtracting a price locally.
                self->Archive->Shards = result.Shards;
            }
            // Separate from the snapshot test above: the entry lists load on their own and may be
            // filled while no snapshot is there.
            for (ArchiveEntryView& entry : self->EntriesOfKind(kind.value_or(""))) {
                if (entry.Code == code) {
                    entry.HintOwned = true;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.hint", failure);
        // Only the status line tells the player; Failed stays untouched because it belongs to busy
        // operations.
        self->Status = LocMessage::Of("archive.hint_failed", MessageOf(failure));
    }
}

void OnlineSession::BuyCosmetic(std::optional<std::string> kind, std::optional<std::string> code) {
    if (!Profile.has_value() || !code.has_value() || code->empty()) {
        return;
    }
    CosmeticCore(shared_from_this(), std::move(kind), std::move(*code)).Detach();
}

Task<> OnlineSession::CosmeticCore(std::shared_ptr<OnlineSession> self, std::optional<std::string> kind,
                                   std::string code) {
    const std::optional<std::string> userId = self->Profile->UserId;
    std::exception_ptr failure;
    try {
        ArchiveCosmeticResult result = co_await self->Api->BuyCosmeticAsync(kind, code, Background);
        // Balance and owned cosmetics both live in the snapshot, so without one there is nothing
        // to update.
        if (self->SameAccount(userId) && self->Archive.has_value()) {
            self->Archive->Shards = result.Shards;
            // Owned cosmetics are kept as kind, colon, code: kind "a" with code "b" gives "a:b",
            // and a missing kind gives ":b".
            const std::string owned = kind.value_or("") + ":" + code;
            std::vector<std::string>& cosmetics = self->Archive->Cosmetics;
            // A snapshot loaded during the wait may already list the purchase, so it is added only
            // when absent.
            if (std::find(cosmetics.begin(), cosmetics.end(), owned) == cosmetics.end()) {
                cosmetics.push_back(owned);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.cosmetic", failure);
        self->Status = LocMessage::Of("archive.hint_failed", MessageOf(failure));
    }
}

void OnlineSession::PutShowcase(std::optional<std::string> medal, std::optional<std::string> title,
                                std::optional<std::string> postcardId, bool isPublic) {
    // Being signed in is the only condition; absent medal, title or postcard values are passed on
    // as they are.
    if (!Profile.has_value()) {
        return;
    }
    ShowcaseCore(shared_from_this(), std::move(medal), std::move(title), std::move(postcardId), isPublic).Detach();
}

Task<> OnlineSession::ShowcaseCore(std::shared_ptr<OnlineSession> self, std::optional<std::string> medal,
                                   std::optional<std::string> title, std::optional<std::string> postcardId,
                                   bool isPublic) {
    const std::optional<std::string> userId = self->Profile->UserId;
    std::exception_ptr failure;
    try {
        ArchiveShowcaseResult result =
            co_await self->Api->PutShowcaseAsync(medal, title, postcardId, isPublic, Background);
        if (self->SameAccount(userId) && self->Archive.has_value()) {
            // The snapshot takes the values the server answered with, not the ones that were
            // requested.
            self->Archive->ShowcaseMedal = result.Medal;
            self->Archive->ShowcaseTitle = result.Title;
            self->Archive->ShowcasePostcardId = result.PostcardId;
            self->Archive->ShowcasePublic = result.Public;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.showcase", failure);
        self->Status = LocMessage::Of("archive.showcase_failed", MessageOf(failure));
    }
}

void OnlineSession::ClaimChallenge(std::optional<std::string> code) {
    if (!Profile.has_value() || !code.has_value() || code->empty()) {
        return;
    }
    ClaimCore(shared_from_this(), std::move(*code)).Detach();
}

Task<> OnlineSession::ClaimCore(std::shared_ptr<OnlineSession> self, std::string code) {
    const std::optional<std::string> userId = self->Profile->UserId;
    std::exception_ptr failure;
    try {
        // The answer has the same type as a hint purchase; only its shard balance is used here.
        ArchiveHintResult result = co_await self->Api->ClaimChallengeAsync(code, Background);
        if (self->SameAccount(userId)) {
            if (self->Archive.has_value()) {
                self->Archive->Shards = result.Shards;
            }
            // Marks the challenge at once, without waiting for a reload of the list.
            for (ArchiveChallengeView& challenge : self->ArchiveChallenges) {
                if (challenge.Code == code) {
                    challenge.Claimed = true;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failed claim is only logged: the status line stays and the challenge keeps its
        // unclaimed state.
        OnlineLog::Failure("archive.challenge", failure);
    }
}

void OnlineSession::EquipTheme(std::optional<std::string> code) {
    if (!Profile.has_value() || !code.has_value() || code->empty()) {
        return;
    }
    ThemeCore(shared_from_this(), std::move(*code)).Detach();
}

Task<> OnlineSession::ThemeCore(std::shared_ptr<OnlineSession> self, std::string code) {
    const std::optional<std::string> userId = self->Profile->UserId;
    std::exception_ptr failure;
    try {
        co_await self->Api->EquipThemeAsync(code, Background);
        if (self->SameAccount(userId) && self->Archive.has_value()) {
            // Set only once the call has returned without throwing, so a refused theme leaves the
            // previous one in the snapshot.
            self->Archive->Theme = code;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.theme", failure);
    }
}

void OnlineSession::TransferPractice() {
    if (!Profile.has_value()) {
        return;
    }
    TransferCore(shared_from_this()).Detach();
}

Task<> OnlineSession::TransferCore(std::shared_ptr<OnlineSession> self) {
    const std::optional<std::string> userId = self->Profile->UserId;
    std::exception_ptr failure;
    bool transferred = false;
    try {
        // Inside the try, so an exception while reading the notebook is logged and shown like a
        // failed transfer.
        std::vector<ArchiveEntryView> entries = PracticeNotebookEntries();
        co_await self->Api->TransferPracticeAsync(std::move(entries), Background);
        if (self->SameAccount(userId) && self->Archive.has_value()) {
            // Updates the shown snapshot right away; the reload started below replaces it later.
            self->Archive->PracticeTransferred = true;
        }
        // Set whether or not the account still matches, and reached only when the call did not
        // throw.
        transferred = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("archive.transfer", failure);
        self->Status = LocMessage::Of("archive.hint_failed", MessageOf(failure));
    }
    // The server now holds the notebook's stamps, whoever is signed in here.
    if (transferred) {
        // Needs no profile check, because each load it starts tests the profile itself and does
        // nothing when signed out.
        self->RefreshAfterTransfer();
    }
}

}  // namespace tarvik
