// Which device controls the seat: control epochs and the claim.
#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/online/match/match_endpoints.h"
#include "client/online/match/online_match_client.h"
#include "client/online/match/running_flag.h"
#include "client/online/online_log.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

// Before a claim, the first epoch seen becomes the baseline and only growth beyond it raises a
// prompt. With a baseline of 3, seeing 4 while active moves the baseline to 4 and prompts once;
// seeing 4 again does nothing.
void OnlineMatchClient::ObserveEpoch(int32_t epoch) {
    if (!ControlClaimed) {
        if (_baseEpoch < 0) {
            _baseEpoch = epoch;
            MyEpoch = epoch;
            return;
        }
        MyEpoch = epoch;
        // The baseline stays put while the match is inactive, so a rise first seen then still
        // prompts if it is observed again once active.
        if (epoch > _baseEpoch && Active()) {
            _baseEpoch = epoch;
            RequireClaim(Loc::T("error.lobby.control_taken"));
        }
        return;
    }
    // MyEpoch is left at the value the claim returned, so higher epochs keep landing here; the
    // NeedsClaim guard in RequireClaim absorbs the repeats.
    if (epoch > MyEpoch && Active()) {
        RequireClaim(Loc::T("error.lobby.control_taken"));
    }
}

void OnlineMatchClient::RequireClaim(const std::optional<std::string>& message) {
    if (NeedsClaim) {
        return;
    }
    NeedsClaim = true;
    ++ClaimPrompts;
    if (message) {
        Say(*message);
    }
}

// Raises the same prompt as RequireClaim but without a message, and only when a positive epoch has
// been observed.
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

// The by-value self keeps the client alive while the detached request is pending.
Task<> OnlineMatchClient::ClaimCore(std::shared_ptr<OnlineMatchClient> self) {
    if (self->_claiming) {
        co_return;
    }
    RunningFlag claiming(self->_claiming);
    std::exception_ptr failure;
    int32_t epoch = 0;
    try {
        std::shared_ptr<MatchHttp> http = self->_http;
        CancelToken token = self->_cts.Token();
        epoch = co_await http->ClaimControlAsync(self->MatchId, token);
        // A cancellation during the request must reach the failure path, or a reply arriving late
        // would still be recorded as a claim.
        token.ThrowIfCancelled();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // This switches ObserveEpoch to comparing against MyEpoch, so the new epoch has to be
        // stored along with it.
        self->ControlClaimed = true;
        self->NeedsClaim = false;
        self->MyEpoch = epoch;
        self->Say(Loc::T("net.match.claimed"));
        self->SyncNow();
        co_return;
    }
    if (self->Stopped()) {
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
    } catch (const ApiException& ex) {
        OnlineLog::Failure("match.claim", ex);
        // A 401 only marks the login as lost; other API errors are described to the player.
        if (ex.Status() == 401) {
            self->LoginLost = true;
        } else {
            self->Say(Loc::F("net.match.claim_failed", ex.Error().Describe()));
        }
    } catch (...) {
        OnlineLog::Failure("match.claim", failure);
        self->Say(Loc::F("net.match.claim_failed", Loc::T("error.network")));
        self->SyncNow();
    }
}

}  // namespace tarvik
