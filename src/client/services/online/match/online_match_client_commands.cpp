// The seat's commands: envelopes, the send loop with its resends, receipts and refusals.
#include <algorithm>

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/backoff.h"
#include "client/net/guid.h"
#include "client/services/online/match/match_endpoints.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync_protocol.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/match/running_flag.h"
#include "client/services/online/online_log.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/command_envelope.h"
#include "core/contracts/command_json.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"

namespace tarvik {

namespace {

// What the send loop does after a failed send.
enum class AfterFailure { End, RetryAfter, Resend };

}  // namespace

bool OnlineMatchClient::Submit(const GameCommand& cmd) {
    if (Pending != nullptr || Model == nullptr || Model->Battle == nullptr || NeedsClaim || Blocked() || !Active() ||
        Stopped() || Model->Version < LastReceiptVersion) {
        return false;
    }
    CommandEnvelope envelope;
    envelope.CommandId = Guid::NewText();
    envelope.ExpectedVersion = Model->Version;
    envelope.TurnNo = Model->Battle->TurnNo;
    envelope.ControlEpoch = MyEpoch;
    envelope.Command = cmd.Clone();

    auto p = std::make_shared<PendingCommand>();
    p->MatchId = MatchId;
    p->CommandId = *envelope.CommandId;
    p->Body = CommandJson::Write(envelope);
    p->ExpectedVersion = envelope.ExpectedVersion;
    p->ControlEpoch = MyEpoch;
    p->Command = std::shared_ptr<const GameCommand>(cmd.Clone());
    Pending = p;
    PendingFailures = 0;

    PendingCommandStore::Save(p.get(), UserId().value_or(std::string()));
    SendPending();
    return true;
}

std::shared_ptr<const GameCommand> OnlineMatchClient::OwnCommandFor(int64_t version) const {
    auto found = _ownCommands.find(version);
    return found != _ownCommands.end() ? found->second : nullptr;
}

void OnlineMatchClient::SendPending() {
    if (_sending) {
        return;
    }
    SendLoop(shared_from_this()).Detach();
}

void OnlineMatchClient::WakeResend() {
    if (Pending == nullptr) {
        return;
    }
    if (!_sending) {
        SendPending();
    } else if (_resendWake != nullptr) {
        _resendWake->Cancel();
    }
}

Task<> OnlineMatchClient::SendLoop(std::shared_ptr<OnlineMatchClient> self) {
    if (self->_sending) {
        co_return;
    }
    RunningFlag sending(self->_sending);
    while (self->Pending != nullptr && !self->Stopped() && !self->Blocked()) {
        std::shared_ptr<PendingCommand> p = self->Pending;
        ++p->Attempts;
        if (p->Attempts >= 2) {
            ++self->Resends;
        }

        // Each wait stays out of the try that handles its failure (see Task::Settled).
        std::shared_ptr<MatchHttp> http = self->_http;
        CancelToken token = self->_cts.Token();
        Task<JsonView> sent = http->CommandAsync(self->MatchId, p->Body, token);
        co_await sent.Settled();

        std::exception_ptr failure;
        JsonView receipt;
        try {
            receipt = sent.Result();
            token.ThrowIfCancelled();
            if (self->DropNextAck) {
                self->DropNextAck = false;
                ++self->AcksDropped;
                throw ApiException(ApiError::Network("ack dropped"));
            }
            if (!MatchProtocol::Confirmed(receipt, p->CommandId, p->ExpectedVersion)) {
                throw FormatError("Invalid command receipt");
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            self->OnReceipt(p, receipt["acceptedVersion"].Long(0), receipt["commandId"].Str(std::nullopt));
            co_return;
        }

        AfterFailure next = AfterFailure::End;
        double wait = 0.0;
        try {
            std::rethrow_exception(failure);
        } catch (const TaskCancelled&) {
        } catch (const ApiException& ex) {
            if (self->Stopped()) {
                // The stored entry survives for the next start.
            } else if (ex.Error().IsRetryable() || ex.Status() >= 500) {
                OnlineLog::Failure("match.command", ex);
                int32_t n = self->PendingFailures++;
                const std::optional<int32_t>& retryAfter = ex.Error().RetryAfterSeconds;
                if (retryAfter && *retryAfter >= 1) {
                    next = AfterFailure::RetryAfter;
                    wait = std::min(static_cast<double>(*retryAfter), MaxRetryAfterSeconds);
                } else {
                    next = AfterFailure::Resend;
                    wait = Backoff::DelaySeconds(std::min(n, 4));
                }
            } else {
                OnlineLog::Failure("match.refused", ex);
                self->OnRefused(p, ex);
            }
        } catch (const std::exception& ex) {
            if (!self->Stopped()) {
                OnlineLog::Failure("match.receipt", ex);
                if (self->Pending == p) {
                    int32_t n = self->PendingFailures++;
                    if (self->PendingFailures >= MaxReceiptFailures) {
                        // The command stays pending and stored: a later start sends it again.
                        self->FatalError = Loc::F("net.match.state_failed", std::string(NamedFailure::NameOf(ex)));
                    } else {
                        next = AfterFailure::Resend;
                        wait = Backoff::DelaySeconds(n);
                    }
                }
            }
        } catch (...) {
        }
        if (next == AfterFailure::End) {
            co_return;
        }

        Task<> waited =
            next == AfterFailure::RetryAfter ? Backoff::Delay(wait, self->_cts.Token()) : ResendDelay(self, wait);
        co_await waited.Settled();
        try {
            waited.Result();
        } catch (...) {
            // Only the client's own cancellation ends a wait with a failure.
            co_return;
        }
    }
}

Task<> OnlineMatchClient::ResendDelay(std::shared_ptr<OnlineMatchClient> self, double seconds) {
    auto wake = std::make_shared<CancelSource>(CancelSource::LinkedTo(self->_cts.Token()));
    self->_resendWake = wake;
    bool cancelled = false;
    try {
        CancelToken token = wake->Token();
        co_await Backoff::Delay(seconds, token);
    } catch (const TaskCancelled&) {
        cancelled = true;
    }
    if (self->_resendWake == wake) {
        self->_resendWake.reset();
    }
    // Woken early through the wake source alone: the wait simply ends.
    if (cancelled && self->Stopped()) {
        throw TaskCancelled();
    }
}

void OnlineMatchClient::ClearPending() {
    Pending.reset();
    PendingFailures = 0;
    PendingCommandStore::Clear(UserId().value_or(std::string()));
}

void OnlineMatchClient::OnReceipt(const std::shared_ptr<PendingCommand>& p, int64_t acceptedVersion,
                                  std::optional<std::string> commandId) {
    LastReceiptCommandId = std::move(commandId);
    LastReceiptVersion = acceptedVersion;
    if (p->Command != nullptr) {
        _ownCommands[acceptedVersion] = p->Command;
    }
    ClearPending();
    _knownHead = std::max(_knownHead, acceptedVersion);
    if (!_syncing && (Model == nullptr || Model->Version < acceptedVersion)) {
        SyncNow();
    }
}

void OnlineMatchClient::OnRefused(const std::shared_ptr<PendingCommand>& p, const ApiException& ex) {
    ClearPending();
    const std::string& code = ex.Code();
    if (code == "STALE_VERSION") {
        Say(Loc::T("error.lobby.stale"));
    } else if (code == "DEADLINE_PASSED") {
        Say(Loc::T("error.lobby.input_timeout"));
    } else if (code == "STALE_CONTROL") {
        bool claimedSince = ControlClaimed && p->ControlEpoch < MyEpoch;
        if (!claimedSince) {
            RequireClaim(Loc::T("net.match.other_device"));
        }
    } else if (code == "KEY_REUSED" || code == "MATCH_NOT_ACTIVE" || code == "FORFEITED" || code == "WRONG_PHASE") {
    } else if (ex.Status() == 401) {
        LoginLost = true;
    } else if (ex.Status() == 404) {
        FatalError = Loc::T("error.lobby.match_missing");
    } else if (ex.Status() == 426) {
        UpgradeRequired = true;
    } else {
        std::optional<std::string> detail =
            ex.Error().Details.IsObject() ? ex.Error().Details["detail"].Str(std::nullopt) : std::nullopt;
        Rejected.Raise(code, detail);
    }
    SyncNow();
}

}  // namespace tarvik
