// Which device controls the seat: control epochs and the claim.
#include "client/net/api_error.h"
#include "client/services/online/match/match_endpoints.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/match/running_flag.h"
#include "client/services/online/online_log.h"
#include "client/services/online/request_outcome.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

namespace {

constexpr std::int64_t Unauthorized = 401;

}  // namespace

// Before this device has claimed, the first epoch seen becomes the baseline and raises no prompt.
// Example: 3 arrives first, so base and MyEpoch are 3; then 4 arrives while active, so both become
// 4 and a claim is required; a second 4 is not above the base and changes nothing.
void OnlineMatchClient::ObserveEpoch(int32_t epoch) {
    if (!ControlClaimed) {
        if (_baseEpoch < 0) {
            _baseEpoch = epoch;
            MyEpoch = epoch;
            return;
        }
        MyEpoch = epoch;
        if (epoch > _baseEpoch && Active()) {
            _baseEpoch = epoch;
            RequireClaim(Loc::T("error.lobby.control_taken"));
        }
        return;
    }
    // After a claim MyEpoch stays at the claimed value, so an equal or lower epoch, such as one in
    // a late answer, is ignored.
    if (epoch > MyEpoch && Active()) {
        RequireClaim(Loc::T("error.lobby.control_taken"));
    }
}

void OnlineMatchClient::RequireClaim(const std::optional<std::string>& message) {
    // ClaimPrompts counts only changes from unneeded to needed; a repeat neither counts nor shows
    // its message again.
    if (NeedsClaim) {
        return;
    }
    NeedsClaim = true;
    ++ClaimPrompts;
    if (message) {
        Say(*message);
    }
}

void OnlineMatchClient::OfferClaimIfControlled() {
    if (ControlClaimed || MyEpoch <= 0 || !Active() || NeedsClaim) {
        return;
    }
    NeedsClaim = true;
    ++ClaimPrompts;
}

void OnlineMatchClient::ClaimControl() {
    if (_claiming) {
        return;
    }
    ClaimCore(shared_from_this()).Detach();
}

Task<> OnlineMatchClient::ClaimCore(std::shared_ptr<OnlineMatchClient> self) {
    if (self->_claiming) {
        co_return;
    }
    // The flag refers into the client, which the self parameter keeps alive until the coroutine's
    // locals are gone.
    RunningFlag claiming(self->_claiming);
    RequestFailure failure;
    int32_t epoch = 0;
    try {
        std::shared_ptr<MatchHttp> http = self->_http;
        CancelToken token = self->_cts.Token();
        epoch = co_await http->ClaimControlAsync(self->MatchId, token);
        token.ThrowIfCancelled();
    } catch (...) {
        failure = RequestFailure(std::current_exception());
    }
    if (!failure.Failed()) {
        self->ControlClaimed = true;
        self->NeedsClaim = false;
        // Taking the granted epoch as MyEpoch keeps ObserveEpoch from treating this device's own
        // claim as a takeover.
        self->MyEpoch = epoch;
        self->Say(Loc::T("net.match.claimed"));
        self->SyncNow();
        co_return;
    }
    // A stopped client or a cancelled request ends without a message or a log entry.
    if (self->Stopped() || failure.Cancelled()) {
        co_return;
    }
    OnlineLog::Failure("match.claim", failure.Exception());
    if (const std::optional<ApiError>& error = failure.Api()) {
        if (error->Status == Unauthorized) {
            self->LoginLost = true;
        } else {
            self->Say(Loc::F("net.match.claim_failed", error->Describe()));
        }
        co_return;
    }
    self->Say(Loc::F("net.match.claim_failed", Loc::T("error.network")));
    self->SyncNow();
}

}  // namespace tarvik
