/*
 * Runs a match round by round on one shared configuration. CreateRoundSetup prepares a round,
 * RecordRound books its end, the shop commands go to the economy, and BeginNextRound opens the
 * next round once the shop has been visited. RoundNo and RoundRecorded carry the position in this
 * cycle, and an economy exists only from two rounds up, so its absence is the test for a single
 * round throughout. Mutators follow from SetSeed and the round number alone, which lets a coming
 * round be previewed before it starts.
 */
#include "client/match/match_set.h"

#include <algorithm>
#include <utility>

#include "client/match/client_rules.h"
#include "client/match/match_config.h"
#include "core/battle/economy/ai_shopper.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/setup/test_arsenal.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

/// "FIRSTSEA" read as a big-endian number: salt of the first seat of round 1.
constexpr std::uint64_t FirstSeatSalt = 0x4649525354534541ULL;
constexpr std::string_view CommandIdPrefix = "local-";
/// The shell a one-shot round hands every seat.
constexpr std::string_view NovaCoreId = "nova_core";

}  // namespace

MatchSet::MatchSet(std::shared_ptr<MatchConfig> config, std::uint64_t freshSeed) : _config(std::move(config)) {
    static std::uint64_t serials = 0;
    // Counts up before use, so serials start at 1 and 0 never names a set.
    _serial = ++serials;
    if (_config == nullptr) {
        throw ArgumentError("config");
    }
    // Follows the null check because it reads the configuration.
    _rules = ClientRules::For(_config->Map.get(), _config->FriendlyFire);
    SetSeed = _config->FixedSeed.value_or(freshSeed);
    SeatPoints.assign(static_cast<std::size_t>(std::max(0, _config->PlayerCount)), 0.0);
    if (_config->Rounds >= 2) {
        // Written before the economy is built, because the economy receives these same rules.
        _rules->RoundsPerSet = _config->Rounds;
        // This set-up only describes the match to the economy; seed and first seat are
        // placeholders, and each round gets its own from CreateRoundSetup.
        _economy = std::make_unique<SetEconomy>(_rules, _config->CreateSetup(0, 0));
    }
}

MatchSet::~MatchSet() = default;

int MatchSet::Rounds() const {
    return _config->Rounds;
}

bool MatchSet::ShopOpen() const {
    return _economy != nullptr && _economy->ShopOpen();
}

bool MatchSet::SetOver() const {
    // Without an economy the one round is the whole match.
    return _economy != nullptr ? _economy->SetOver() : RoundRecorded;
}

// The steps build on each other: first seat, base set-up, economy, inventories, then the mutator's
// extra shell.
BattleSetup MatchSet::CreateRoundSetup(std::uint64_t seed) {
    MatchConfig& config = *_config;
    int players = config.PlayerCount;
    if (players <= 0) {
        throw ArgumentError("PlayerCount must be positive, was " + std::to_string(players));
    }
    // Against the computer the first seat of a set is drawn, once, so that the human does not always open.
    if (RoundNo == 1 && !_pickedAiFirstSeat && !config.FixedSeed.has_value()) {
        bool anyAi = false;
        for (int seat = 0; seat < players; ++seat) {
            anyAi = anyAi || config.IsAi(seat);
        }
        if (anyAi) {
            std::uint64_t mixed = DeterministicRng::Mix(seed ^ FirstSeatSalt);
            // The remainder is taken unsigned, before the cast, so the seat is never negative. It
            // is written to the shared configuration because later rounds count on from it.
            config.FirstSeat = static_cast<int>(mixed % static_cast<std::uint64_t>(players));
            _pickedAiFirstSeat = true;
        }
    }
    // The opening seat moves on by one each round: with 4 players and first seat 2, rounds 1 to 4
    // open with seats 2, 3, 0 and 1.
    int first = (((config.FirstSeat + RoundNo - 1) % players) + players) % players;
    BattleSetup setup = config.CreateSetup(seed, first);
    if (_economy != nullptr) {
        _economy->Prepare(setup);
    }
    // Comes after the economy's preparation, so explicit inventories replace whatever it put
    // there. They also take precedence over the test arsenal, but in round 1 only.
    if (RoundNo == 1 && config.StartInventories.has_value()) {
        setup.Inventories = config.StartInventories;
    } else if (config.TestArsenal) {
        TestArsenal::Apply(setup, *_rules);
    }
    // Comes last, so the shell is added to the inventories finally chosen; a set-up without
    // inventories gets none.
    if (Mutators::GrantsNovaCore(MutatorForRound(RoundNo)) && setup.Inventories.has_value()) {
        for (SeatInventory& inventory : *setup.Inventories) {
            ++inventory.Ammo[std::string(NovaCoreId)];
        }
    }
    return setup;
}

Mutator MatchSet::MutatorForRound(int roundNo) const {
    if (_economy == nullptr || !_config->MutatorsEnabled) {
        return Mutator::None;
    }
    return Mutators::ForRound(SetSeed, roundNo);
}

std::shared_ptr<const Ruleset> MatchSet::RulesForRound(int roundNo) {
    Mutator mutator = MutatorForRound(roundNo);
    if (mutator == Mutator::None) {
        return _rules;
    }
    // Keeps the changed rules of one round, so repeated calls for it share one object. Asking for
    // another round replaces the cached pointer, but rules already handed out live on with their
    // holders.
    if (_mutatorRules == nullptr || _mutatorRulesRound != roundNo) {
        _mutatorRules = Mutators::Apply(*_rules, mutator);
        _mutatorRulesRound = roundNo;
    }
    return _mutatorRules;
}

void MatchSet::RecordRound(const BattleState* finalState) {
    if (finalState == nullptr || RoundRecorded || !finalState->IsEnded()) {
        return;
    }
    // Set before any booking, so a repeated call cannot add points or pay twice.
    RoundRecorded = true;
    if (finalState->Result != nullptr) {
        RoundResults.push_back(finalState->Result->Clone());
        for (const SeatPlacement& placement : finalState->Result->Placements) {
            // SeatPoints is sized by the player count at launch, so a placement outside it is
            // skipped.
            if (placement.Seat >= 0 && static_cast<std::size_t>(placement.Seat) < SeatPoints.size()) {
                SeatPoints[static_cast<std::size_t>(placement.Seat)] += placement.Points;
            }
        }
    }
    if (_economy == nullptr) {
        return;
    }
    if (PendingPayroll.has_value()) {
        _economy->EndRound(*finalState, *PendingPayroll);
        LastPayouts = std::move(PendingPayroll);
        // Moving from an optional leaves it engaged, so without this reset the next round would
        // appear to have a ledger of its own.
        PendingPayroll.reset();
    } else {
        _economy->EndRound(*finalState);
    }
    for (const BountyGrant& grant : PendingBountyItems) {
        SeatWallet* wallet = _economy->Wallet(grant.Seat);
        // A seat without a wallet loses its grant, since the queue is cleared below either way.
        if (wallet == nullptr || grant.Item.empty()) {
            continue;
        }
        auto found = wallet->Inventory.Items.find(grant.Item);
        if (found != wallet->Inventory.Items.end()) {
            ++found->second;
        } else {
            wallet->Inventory.Items.emplace(grant.Item, 1);
        }
    }
    PendingBountyItems.clear();
}

void MatchSet::BeginNextRound() {
    if (!ShopOpen()) {
        return;
    }
    _economy->StartNextRound();
    // Reopens RecordRound for the new round. The round number is taken from the economy, so the
    // two cannot drift apart.
    RoundRecorded = false;
    RoundNo = _economy->RoundNo();
}

SetEconomy& MatchSet::RequireEconomy() const {
    if (_economy == nullptr) {
        throw InvalidOperationError("A single-round match has no shop");
    }
    return *_economy;
}

ShopResult MatchSet::Buy(int seat, std::string_view id, int packs) {
    // Fetched first, so a call without an economy throws before it uses up a command id. The
    // command lives on the stack for the length of the call.
    SetEconomy& economy = RequireEconomy();
    BuyCommand command(seat, std::string(id), packs);
    std::string commandId = NextCommandId();
    return economy.Buy(commandId, &command);
}

ShopResult MatchSet::Transfer(int seat, int toSeat, int amount) {
    SetEconomy& economy = RequireEconomy();
    TransferCreditsCommand command(seat, toSeat, amount);
    std::string commandId = NextCommandId();
    return economy.Transfer(commandId, &command);
}

ShopResult MatchSet::Finish(int seat) {
    SetEconomy& economy = RequireEconomy();
    FinishShoppingCommand command;
    command.Seat = seat;
    std::string commandId = NextCommandId();
    return economy.FinishShopping(commandId, &command);
}

std::string MatchSet::NextCommandId() {
    ++_shopCommandNo;
    return std::string(CommandIdPrefix) + std::to_string(_shopCommandNo);
}

void MatchSet::GrantBountyCredits(int seat, int amount) {
    if (_economy == nullptr) {
        return;
    }
    // Credits are added at once, while items wait in the queue until RecordRound.
    if (SeatWallet* wallet = _economy->Wallet(seat); wallet != nullptr) {
        wallet->Credits += amount;
    }
}

void MatchSet::QueueBountyItem(int seat, std::string_view item) {
    if (item.empty()) {
        return;
    }
    PendingBountyItems.push_back({seat, std::string(item)});
}

double MatchSet::Points(int seat) const {
    if (seat < 0 || static_cast<std::size_t>(seat) >= SeatPoints.size()) {
        return 0.0;
    }
    return SeatPoints[static_cast<std::size_t>(seat)];
}

// Entries of order beyond the number of seats are left untouched. Points of 3, 5, 5 give 1, 2, 0:
// seat 0 is shifted back twice, and seat 2 stops behind seat 1 because equal points do not shift.
void MatchSet::Standings(std::span<int> order) const {
    std::size_t count = std::min(order.size(), SeatPoints.size());
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = static_cast<int>(i);
    }
    // Insertion sort: stable, so equal points keep the lower seat first.
    for (std::size_t i = 1; i < count; ++i) {
        int seat = order[i];
        std::size_t j = i;
        while (j > 0 && Points(order[j - 1]) < Points(seat)) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = seat;
    }
}

std::vector<std::string> AiShopper::Shop(MatchSet& set, int seat) {
    if (set.Economy() == nullptr) {
        return {};
    }
    // Works on the economy directly and not through Buy, so the set's own command counter does not
    // advance.
    return ShopAll(*set.Economy(), seat);
}

}  // namespace tarvik
