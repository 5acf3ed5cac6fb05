/*
 * Runs a battle in one of two forms behind one interface. Without a driver, Tick gathers think
 * time, PlayAiTurn plans a command and sends it through Submit, and the LocalBattle held here
 * resolves it. With a driver, Submit and Tick hand over to it, and results come back through
 * ApplyRemote or ResetRemote, which wrap the given state in a new LocalBattle. Each path updates
 * the session's members before it raises Accepted or Restarted, because handlers may read or end
 * the session.
 */
#include "client/match/session/battle_session.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_driver.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"

namespace tarvik {
namespace {

constexpr std::string_view PausedCode = "PAUSED";
/// 100-nanosecond ticks from the year 1 to 1970-01-01.
constexpr std::int64_t TicksAtUnixEpoch = 621355968000000000LL;
constexpr std::int64_t TicksPerMillisecond = 10000;

}  // namespace

BattleSession::BattleSession(std::shared_ptr<MatchSet> match, IBattleDriver* driver)
    : _match(std::move(match)), _driver(driver) {
    if (_match == nullptr) {
        throw ArgumentError("match");
    }
    _config = _match->SharedConfig();
    _map = _config->Map;
}

// The nullptr selects the private constructor: converting it to a raw pointer ranks above building
// a shared_ptr, so this constructor does not call itself. The match is therefore checked before
// this body reads it.
BattleSession::BattleSession(std::shared_ptr<MatchSet> match, std::shared_ptr<BattleSetup> setup)
    : BattleSession(std::move(match), nullptr) {
    if (setup == nullptr) {
        throw ArgumentError("setup");
    }
    Rules = _match->RulesForRound(_match->RoundNo);
    _setup = std::move(setup);
    _aiSeed = _setup->Seed ^ AiSeedMix;
    // A negative count cast to size_t would become a huge reservation, hence the floor of 0.
    _profiles.reserve(static_cast<std::size_t>(std::max(0, _setup->PlayerCount)));
    for (int seat = 0; seat < _setup->PlayerCount; ++seat) {
        _profiles.push_back(_config->AiFor(seat));
    }
    _battle = std::make_unique<LocalBattle>(_map, Rules, *_setup);
}

BattleSession::BattleSession(std::shared_ptr<MatchSet> match, std::shared_ptr<BattleState> state,
                             std::shared_ptr<const Ruleset> rules, IBattleDriver* driver)
    : BattleSession(std::move(match), driver) {
    Rules = rules != nullptr ? std::move(rules) : std::shared_ptr<const Ruleset>(_match->Rules());
    // The tank count has to be read before the state is moved into the LocalBattle below.
    if (state != nullptr) {
        _profiles.assign(state->Tanks.size(), AiProfile::Normal());
    }
    _battle = std::make_unique<LocalBattle>(std::move(state), Rules);
}

// Defined here because unique_ptr needs the complete LocalBattle to delete it, and the header only
// declares that class.
BattleSession::~BattleSession() = default;

std::uint64_t BattleSession::NewSeed() {
    const std::int64_t ticks = Time::UtcMillis() * TicksPerMillisecond + TicksAtUnixEpoch;
    // The tick counter wraps as a signed 32-bit count of milliseconds, then is widened with its sign.
    const auto millis = static_cast<std::int64_t>(Time::RealSinceStartup() * 1000.0);
    // The detour through 64 bits keeps the conversion defined after 2,147,483,647 ms (about 24.9
    // days), where a direct cast from double to 32 bits would not be.
    const auto tickCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(millis)));
    // The shift drops the sign extension and leaves 32 zero bits below, so the seed's low half
    // comes from the UTC ticks alone. An uptime of 1.5 s gives 1500 << 32.
    const auto high = static_cast<std::uint64_t>(static_cast<std::int64_t>(tickCount)) << 32;
    return static_cast<std::uint64_t>(ticks) ^ high;
}

const std::shared_ptr<BattleState>& BattleSession::State() const {
    return _battle->State();
}

bool BattleSession::IsOver() const {
    return _battle->IsOver();
}

bool BattleSession::IsAiSeat(int seat) const {
    return _config->IsAi(seat);
}

bool BattleSession::IsAiTurn() const {
    if (_driver != nullptr || IsOver()) {
        return false;
    }
    return _config->IsAi(State()->CurrentSeat);
}

bool BattleSession::IsHumanTurn() const {
    if (IsOver()) {
        return false;
    }
    const int seat = State()->CurrentSeat;
    return _driver != nullptr ? _driver->CanCommand(seat) : !_config->IsAi(seat);
}

AiProfile BattleSession::AiFor(int seat) const {
    if (seat >= 0 && static_cast<std::size_t>(seat) < _profiles.size()) {
        return _profiles[static_cast<std::size_t>(seat)];
    }
    return AiProfile::Normal();
}

ResolveResult BattleSession::Submit(const GameCommand& command) {
    // Checked before the driver, so a pause refuses commands in the driven form too.
    if (Paused) {
        return ResolveResult::Reject(State(), PausedCode, std::nullopt);
    }
    if (_driver != nullptr) {
        return _driver->Submit(command);
    }
    // Fetched before resolving but stored only on acceptance, so a rejected command leaves
    // PreviousState as it was.
    std::shared_ptr<BattleState> before = State();
    ResolveResult result = _battle->Submit(command);
    if (!result.Accepted) {
        return result;
    }
    _previousState = std::move(before);
    // A handler may end the session: nothing of it is touched after the raise.
    Accepted.Raise(result, command);
    return result;
}

void BattleSession::Restart(std::uint64_t seed) {
    // Without a set-up (a driven battle) there is nothing to start again from.
    if (_driver != nullptr || _setup == nullptr) {
        return;
    }
    _setup->Seed = seed;
    // Mixed as in the constructor, so restarting with the same seed also repeats the AI's starting
    // seed.
    _aiSeed = seed ^ AiSeedMix;
    _battle = std::make_unique<LocalBattle>(_map, Rules, *_setup);
    _previousState = nullptr;
    _aiTimer = 0.0f;
    Paused = false;
    ++_restarts;
    Restarted.Raise();
}

void BattleSession::ApplyRemote(std::shared_ptr<BattleState> before, const ResolveResult& result,
                                const GameCommand& command) {
    _battle = std::make_unique<LocalBattle>(result.State, Rules);
    _previousState = std::move(before);
    Accepted.Raise(result, command);
}

void BattleSession::ResetRemote(std::shared_ptr<BattleState> state) {
    // Built with the Rules of this moment: a driver that changes the ruleset must assign it before
    // calling this.
    _battle = std::make_unique<LocalBattle>(std::move(state), Rules);
    _previousState = nullptr;
    ++_restarts;
    Restarted.Raise();
}

void BattleSession::Tick(float deltaSeconds, bool viewBusy) {
    if (_driver != nullptr) {
        _driver->Tick(deltaSeconds, viewBusy);
        return;
    }
    // With the default 0.9 s and frames of 0.5 s, the first idle frame reaches 0.5 and waits, the
    // second reaches 1.0 and plays. A busy frame between them would start the count again.
    if (!Paused && !viewBusy && IsAiTurn() && !AiSuspended) {
        _aiTimer += deltaSeconds;
        if (_aiTimer < AiThinkSeconds) {
            return;
        }
        // Cleared before the AI plays, since the session may be gone afterwards.
        _aiTimer = 0.0f;
        PlayAiTurn();
        return;
    }
    // A pause keeps the think time gathered so far; anything else starts it again.
    if (!Paused) {
        _aiTimer = 0.0f;
    }
}

void BattleSession::PlayAiTurn() {
    const int seat = State()->CurrentSeat;
    const AiProfile profile = AiFor(seat);
    const std::unique_ptr<GameCommand> command = _battle->PlanAi(profile, _aiSeed, _match->BountySeat);
    // Advanced before Submit, so each plan gets its own seed and a handler that restarts the
    // session does not have its new seed changed afterwards.
    ++_aiSeed;
    const bool accepted = command != nullptr && Submit(*command).Accepted;
    // A seat that found no legal command passes, so that the battle never stalls on it. An accepted command may have
    // ended the session, so nothing of it is touched then.
    if (!accepted) {
        Submit(PassCommand(seat));
    }
}

}  // namespace tarvik
