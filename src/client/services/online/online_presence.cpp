/*
 * Sends a presence request at intervals and keeps the counts from its answer for the label. Update
 * decides on each call whether a pulse is due and starts at most one at a time. The pulse runs
 * detached and shares the State with the object, so it can finish after the object is destroyed.
 * Before storing an answer it checks that the account and match are still those it was sent for.
 */
#include "client/services/online/online_presence.h"

#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/net/guid.h"
#include "client/services/online/online_log.h"
#include "client/ui/loc/loc.h"
#include "core/contracts/errors.h"
#include "core/json/json_writer.h"
#include "host/app/time.h"

namespace tarvik {

struct OnlinePresence::State {
    UserSource User;
    std::shared_ptr<ApiClient> Client;
    std::string Instance = Guid::NewText();
    // The time from which the next pulse may start; 0 means at once.
    float Next = 0.0f;
    float ReceivedAt = 0.0f;
    bool Pending = false;
    bool HasCounts = false;
    std::optional<std::string> Account;
    std::optional<std::string> Match;
    std::int32_t Online = 0;
    std::int32_t Playing = 0;
    std::int32_t Waiting = 0;
    // Set when the presence (and so its session) is gone: a late answer then touches nothing of theirs.
    bool Closed = false;
};

namespace {

float Now() {
    return static_cast<float>(Time::RealSinceStartup());
}

std::int32_t Narrow(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

std::string PresenceBody(const std::string& instance, const std::optional<std::string>& matchId) {
    JsonWriter writer;
    writer.BeginObject().Prop("instanceId", instance);
    if (matchId && !matchId->empty()) {
        writer.Prop("matchId", *matchId);
    }
    writer.EndObject();
    return writer.ToString();
}

void ReadCounts(OnlinePresence::State& state, const JsonView& answer) {
    // All three counts are checked before one is stored, so an incomplete answer leaves the
    // earlier counts and their age as they were. Pulse catches the exception and logs it.
    if (!answer.Has("online") || !answer.Has("playing") || !answer.Has("waiting")) {
        throw FormatError("presence answer lacks online, playing or waiting");
    }
    state.Online = Narrow(answer["online"].Long(0));
    state.Playing = Narrow(answer["playing"].Long(0));
    state.Waiting = Narrow(answer["waiting"].Long(0));
    state.ReceivedAt = Now();
    state.HasCounts = true;
}

// Not awaited by anyone; holds the state so that it outlives a presence dropped while the request runs.
Task<> Pulse(std::shared_ptr<OnlinePresence::State> state, std::string user, std::optional<std::string> matchId) {
    state->Pending = true;
    std::exception_ptr failure;
    try {
        ApiCall call = ApiCall::Json("POST", "/api/v1/presence", PresenceBody(state->Instance, matchId));
        std::shared_ptr<ApiClient> client = state->Client;
        JsonView answer = co_await client->SendJsonAsync(std::move(call));
        // Closed is tested first, since the user source may be called only while the presence
        // exists. Signing out or changing account during the request makes the comparison fail and
        // the answer is dropped.
        bool sameAccount = !state->Closed && state->User && state->User() == std::optional<std::string>(user);
        if (sameAccount && state->Match == matchId) {
            ReadCounts(*state, answer);
        }
    } catch (const TaskCancelled&) {
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("presence", failure);
    }
    // Reached after success, failure and cancellation alike; if it stayed set, Update would never
    // send again.
    state->Pending = false;
}

}  // namespace

OnlinePresence::OnlinePresence(UserSource user, std::shared_ptr<ApiClient> client) : _state(std::make_shared<State>()) {
    _state->User = std::move(user);
    _state->Client = std::move(client);
}

OnlinePresence::~OnlinePresence() {
    _state->Closed = true;
    // The user source reads the session that owns this presence; it must not be called once that is gone.
    _state->User = nullptr;
}

void OnlinePresence::Update(const std::optional<std::string>& matchId) {
    State& state = *_state;
    std::optional<std::string> user = state.User ? state.User() : std::nullopt;
    if (user != state.Account) {
        state.Account = user;
        // The counts were fetched for the previous account, so the label shows none until a new
        // answer arrives. A change of match keeps them and only makes a pulse due.
        state.HasCounts = false;
        state.Next = 0.0f;
    }
    if (matchId != state.Match) {
        state.Match = matchId;
        state.Next = 0.0f;
    }
    // Account and match were recorded above even when a pulse is in flight, so Next stays 0 and
    // the new state is sent by the first Update after it ends.
    if (!user || state.Pending || !state.Client) {
        return;
    }
    float now = Now();
    if (now >= state.Next) {
        // Set before the request starts, so a failed pulse also waits the full interval.
        state.Next = now + IntervalSeconds;
        Pulse(_state, *user, matchId).Detach();
    }
}

std::string OnlinePresence::Label() const {
    const State& state = *_state;
    // The limit spans three intervals: counts received at second 100 show until just before 145,
    // so a single lost pulse does not blank the label.
    if (state.HasCounts && Now() - state.ReceivedAt < FreshSeconds) {
        return Loc::F("online.presence_counts", state.Online, state.Playing, state.Waiting);
    }
    return Loc::T("online.presence_unavailable");
}

const std::string& OnlinePresence::Instance() const {
    return _state->Instance;
}

bool OnlinePresence::Pending() const {
    return _state->Pending;
}

}  // namespace tarvik
