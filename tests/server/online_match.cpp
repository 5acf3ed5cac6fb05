// The stand-in's matches: the set played with the core's resolver and economy, every version written as the batch
// the client replays, the match endpoints and the realtime socket, and the bots' turns.

#include <algorithm>
#include <cmath>
#include <map>

#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "core/ai/ai_profile.h"
#include "core/battle/codec/battle_state_codec.h"
#include "core/battle/codec/state_hasher.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/stats/archive_accumulator.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/action_resolved_json.h"
#include "core/contracts/command_json.h"
#include "core/contracts/errors.h"
#include "core/json/json_writer.h"
#include "core/maps/canonical/canonical_map_reader.h"
#include "core/rules/ruleset.h"
#include "server/game_routes.h"
#include "server/online_internal.h"
#include "server/replay_pacing.h"
#include "server/standin_archive.h"

namespace tarvik::test::online {

namespace {

using State = std::shared_ptr<OnlineServerState>;

// Used twice: AddMatchRoutes registers the socket under it, and the ws-ticket answer names it as
// the url, so both stay equal.
constexpr std::string_view SocketPath = "/rt/v1";
// Goes out once, in place of the computed hash, when CorruptNextHash is set. Only the batch text
// carries it: the battle is untouched, and a snapshot answer computes its hash afresh.
constexpr std::string_view WrongHash = "0000000000000000000000000000000000000000000000000000000000000000";

// The parts of one version's batch besides its header; each a JSON text, empty when absent.
struct BatchParts {
    // Not a JSON text but the plain name of the version. Commit also reads it to decide whether
    // the clock restarts, so a new kind restarts it unless it is added to the exceptions there.
    std::string Kind;
    std::string Action;
    std::string Round;
    std::string Result;
    std::string RoundStart;
    std::string Shop;
    std::string Timeout;
    std::string Forfeit;
    // Set only when a round follows a shop: the seats whose shopping the deadline finished, an
    // empty list when everyone finished in time.
    std::string ShopClosed;
    /// Seconds the clients take to play the batch's action back.
    double ShowSeconds = 0.0;
    /// The batch opens the shop: its closing time starts.
    bool OpensShop = false;
};

// Takes an optional so that a plain string converts too: FinalJson hands this function to Array
// for its vector of outcomes.
std::string Text(const std::optional<std::string>& text) {
    JsonWriter w;
    w.Value(text);
    return w.ToString();
}

std::string Number(double value) {
    return JsonWriter::FormatDouble(value);
}

// Joins the elements as they come, without quoting or escaping, so `write` must return a complete
// JSON value. Two seats 0 and 1 give [0,1]; an empty vector gives [].
template <typename T, typename Write>
std::string Array(const std::vector<T>& values, Write write) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i > 0 ? "," : "") + write(values[i]);
    }
    return out + "]";
}

std::string TimeOrNull(const std::optional<Clock::time_point>& time) {
    return time.has_value() ? "\"" + Iso(*time) + "\"" : "null";
}

// Points into match.Seats. The pointer holds for the whole match because seats are added only in
// StartMatch, before the match is stored.
StandInMatchSeat* SeatOfUser(StandInMatch& match, std::string_view userId) {
    for (StandInMatchSeat& seat : match.Seats) {
        if (SameId(seat.UserId, userId)) {
            return &seat;
        }
    }
    return nullptr;
}

// Compares the stored seat number, not the index, so a current seat that names nobody gives
// nullptr instead of reading past the vector.
StandInMatchSeat* SeatAt(StandInMatch& match, int32_t seat) {
    for (StandInMatchSeat& entry : match.Seats) {
        if (entry.Seat == seat) {
            return &entry;
        }
    }
    return nullptr;
}

std::string CountsJson(const std::map<std::string, int32_t, std::less<>>& counts) {
    JsonWriter w;
    w.BeginObject();
    for (const auto& [id, count] : counts) {
        w.Prop(id, count);
    }
    w.EndObject();
    return w.ToString();
}

// A set without an economy has no wallets and gives an empty array, so callers need no check of
// their own.
std::string WalletsJson(const StandInMatch& match) {
    const SetEconomy* economy = match.Set->Economy();
    if (economy == nullptr) {
        return "[]";
    }
    return Array(economy->Wallets(), [](const SeatWallet& wallet) {
        return "{\"seat\":" + std::to_string(wallet.Seat) + ",\"credits\":" + std::to_string(wallet.Credits) +
               ",\"finished\":" + (wallet.FinishedShopping ? "true" : "false") +
               ",\"ammo\":" + CountsJson(wallet.Inventory.Ammo) + ",\"items\":" + CountsJson(wallet.Inventory.Items) +
               ",\"purchased\":" + CountsJson(wallet.PurchasedThisSet) + "}";
    });
}

// Used both in each batch and in the sync answer. Placement, points and outcome appear only after
// EndMatch has filled FinalJson, which is why it does so before it commits the last batch. The
// result arrays are read by seat number, which matches their order because StartMatch numbers the
// seats from 0 upwards.
std::string SeatsJson(const StandInMatch& match) {
    const JsonView final = JsonView::Parse(match.FinalJson);
    return Array(match.Seats, [&](const StandInMatchSeat& seat) {
        JsonWriter w;
        w.BeginObject().Prop("seat", seat.Seat).Prop("userId", seat.UserId).Prop("nickname", seat.Nickname);
        w.Prop("team", seat.Team).Prop("controlEpoch", seat.ControlEpoch).Prop("forfeited", seat.Forfeited);
        if (final.IsObject()) {
            w.Prop("placement", final["placements"][seat.Seat].Long(0));
            w.Prop("points", match.Set->Points(seat.Seat));
            w.Prop("outcome", final["outcomes"][seat.Seat].Str("loss"));
        }
        w.EndObject();
        return w.ToString();
    });
}

std::vector<double> SetPoints(const StandInMatch& match) {
    std::vector<double> points;
    for (const StandInMatchSeat& seat : match.Seats) {
        points.push_back(match.Set->Points(seat.Seat));
    }
    return points;
}

// Counts the sides with at least one seat still in the set. In Teams, seats of teams 0, 0, 1, 1
// with both seats of team 1 forfeited give 1; in a free-for-all every seat is its own side.
// AfterAction ends the match when fewer than 2 are left.
int32_t ActiveSides(const StandInMatch& match) {
    std::vector<int32_t> sides;
    for (const StandInMatchSeat& seat : match.Seats) {
        const int32_t side = match.Mode == "Teams" ? seat.Team : seat.Seat;
        if (!seat.Forfeited && std::find(sides.begin(), sides.end(), side) == sides.end()) {
            sides.push_back(side);
        }
    }
    return static_cast<int32_t>(sides.size());
}

// A seat that a person plays is still in the set.
bool HumanLeft(const StandInMatch& match) {
    return std::any_of(match.Seats.begin(), match.Seats.end(),
                       [](const StandInMatchSeat& seat) { return !seat.Bot && !seat.Forfeited; });
}

Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Derives the times from match.Phase, so callers must set the new phase before Commit gets here.
// Every path rewrites all three times; none survives from the phase before.
void SetTurnClock(OnlineServerState& state, StandInMatch& match) {
    const auto now = state.Now();
    // ShownAt may lie in the past when the clients have long finished the last replay; the count
    // then starts now.
    const auto shown = std::max(now, match.ShownAt);
    match.ShopOpensAt.reset();
    if (match.Phase == "shop") {
        match.InputOpenAt = now;
        match.DeadlineAt = now + Seconds(state.ShopSeconds);
    } else if (match.Phase == "aim") {
        // The turn opens after the replay and a pause, and its time counts from that opening. With
        // a replay that runs 4 more seconds, PresentSeconds 1 and TurnSeconds 30, input opens in 5
        // seconds and closes in 35.
        match.InputOpenAt = shown + Seconds(state.PresentSeconds);
        match.DeadlineAt.reset();
        // Zero turn seconds mean no limit: the deadline stays empty and TickMatches never calls
        // TimeOut for the turn.
        if (match.TurnSeconds > 0) {
            match.DeadlineAt = *match.InputOpenAt + std::chrono::seconds(match.TurnSeconds);
        }
    } else {
        // Between rounds and after the end nobody may act. In "results" the ticker waits for
        // ShopOpensAt instead of a deadline.
        match.InputOpenAt.reset();
        match.DeadlineAt.reset();
        if (match.Phase == "results") {
            match.ShopOpensAt = shown + Seconds(state.ResultsSeconds);
        }
    }
}

// Makes `battle` the state of the next version and stores that version's batch.
void Commit(OnlineServerState& state, StandInMatch& match, std::shared_ptr<BattleState> battle,
            const BatchParts& parts) {
    // Versions start at 1 and each adds exactly one batch below, so version v lies at Batches[v -
    // 1]. SyncAnswer relies on this.
    const int64_t version = ++match.HeadVersion;
    // Shop actions and round or match ends pass the current battle again, whose number is one
    // behind. The clone gets the new number, so that a holder of the earlier state does not see it
    // change.
    if (battle->Version != version) {
        battle = battle->Clone();
        battle->Version = version;
    }
    // Must be worked out before the next statement replaces match.Battle. The first commit has no
    // earlier battle and counts as a new turn.
    const bool newTurn = match.Battle == nullptr || match.Battle->TurnNo != battle->TurnNo ||
                         match.Battle->CurrentSeat != battle->CurrentSeat || match.Battle->RoundNo != battle->RoundNo;
    match.Battle = std::move(battle);
    // Never moves back. A shot that takes 3 seconds to show may end the round, and RoundEnded is
    // then committed at once with 0 seconds; the maximum keeps the 3 seconds, so the results wait
    // for the shot.
    match.ShownAt = std::max(match.ShownAt, state.Now() + Seconds(parts.ShowSeconds));
    // The shop closes at one time for everyone: a purchase does not reopen it.
    if (newTurn || parts.OpensShop || (parts.Kind != "ActionResolved" && parts.Kind != "ShopAction")) {
        // An action that leaves turn, seat and round as they were keeps the running deadline, so a
        // player gains no time by it.
        SetTurnClock(state, match);
    }
    std::string hash = StateHasher::Compute(*match.Battle);
    if (match.CorruptNextHash) {
        // Cleared at once: the next version carries its true hash again.
        match.CorruptNextHash = false;
        hash = std::string(WrongHash);
    }
    JsonWriter w;
    w.BeginObject().Prop("version", version).Prop("kind", parts.Kind).Prop("roundNo", match.Set->RoundNo);
    w.Prop("turnNo", match.Battle->TurnNo).Prop("phase", match.Phase).Prop("currentSeat", match.Battle->CurrentSeat);
    w.Prop("stateHash", hash).EndObject();
    std::string batch = w.ToString();
    // Takes off the closing brace so that the parts, which are JSON texts already, can be appended
    // unescaped. The brace returns after the seats.
    batch.pop_back();
    batch += ",\"inputOpenAt\":" + TimeOrNull(match.InputOpenAt) + ",\"deadlineAt\":" + TimeOrNull(match.DeadlineAt);
    for (const auto& [name, part] :
         {std::pair{"action", &parts.Action}, std::pair{"round", &parts.Round}, std::pair{"result", &parts.Result},
          std::pair{"roundStart", &parts.RoundStart}, std::pair{"shop", &parts.Shop},
          std::pair{"timeout", &parts.Timeout}, std::pair{"forfeit", &parts.Forfeit},
          std::pair{"shopClosed", &parts.ShopClosed}}) {
        // An absent part is left out altogether, not written as null.
        if (!part->empty()) {
            batch += ",\"" + std::string(name) + "\":" + *part;
        }
    }
    batch += ",\"seats\":" + SeatsJson(match) + "}";
    match.Batches.push_back(std::move(batch));
    // Sent after the batch is stored, so a client that syncs on the notice finds it. The notice
    // names only the version; the content comes through the sync route.
    Broadcast(state, match.MatchId, "{\"type\":\"MatchAdvanced\",\"version\":" + std::to_string(version) + "}");
}

// The round's result by seat, with the set's points so far.
std::string RoundJson(const StandInMatch& match) {
    // Seats the result does not name keep placement 0 and 0 points, and placements for seats
    // outside the match are passed over. The set's points are read at the end, so this has to run
    // after RecordRound for them to include the round.
    std::vector<int64_t> placements(match.Seats.size(), 0);
    std::vector<double> points(match.Seats.size(), 0.0);
    const MatchResult* result = match.Battle->Result.get();
    if (result != nullptr) {
        for (const SeatPlacement& placement : result->Placements) {
            if (placement.Seat >= 0 && static_cast<std::size_t>(placement.Seat) < placements.size()) {
                placements[static_cast<std::size_t>(placement.Seat)] = placement.Placement;
                points[static_cast<std::size_t>(placement.Seat)] = placement.Points;
            }
        }
    }
    const auto integer = [](int64_t value) { return std::to_string(value); };
    return "{\"roundNo\":" + std::to_string(match.Set->RoundNo) +
           ",\"reason\":" + Text(result != nullptr ? result->Reason : std::nullopt) +
           ",\"placements\":" + Array(placements, integer) + ",\"points\":" + Array(points, Number) +
           ",\"setPoints\":" + Array(SetPoints(match), Number) + "}";
}

// The set's final standings: by points (a team's by its seats' sum), forfeited seats last.
std::string FinalJson(OnlineServerState& state, const StandInMatch& match, std::string_view reason) {
    const bool teams = match.Mode == "Teams";
    // The key of a side: the team in Teams, otherwise the seat itself. Scores, placements and the
    // winner are all counted by it.
    const auto sideOf = [&](const StandInMatchSeat& seat) { return teams ? seat.Team : seat.Seat; };
    // Each side's score: a seat's points, or a team's sum; a side whose seats all gave up ranks last.
    std::map<int32_t, double> scores;
    std::map<int32_t, bool> playing;
    for (const StandInMatchSeat& seat : match.Seats) {
        // A forfeited seat adds nothing to its team. With 5 points for one seat and 3 for a
        // forfeited partner, the team scores 5, though "points" below still lists the 3.
        scores[sideOf(seat)] += seat.Forfeited ? 0.0 : match.Set->Points(seat.Seat);
        playing[sideOf(seat)] = playing[sideOf(seat)] || !seat.Forfeited;
    }
    for (auto& [side, score] : scores) {
        // Puts a side that gave up entirely below every playing side, including one that scored 0.
        score = playing[side] ? score : -1e9;
    }
    // Starts below the mark of a side that gave up, so a best score is found even if every side
    // did.
    double best = -1e18;
    for (const auto& [side, score] : scores) {
        best = std::max(best, score);
    }
    // Comparing doubles for equality works here because `best` is a copy of one of these very
    // scores.
    const auto leaders = std::count_if(scores.begin(), scores.end(), [&](const auto& s) { return s.second == best; });
    int32_t winner = -1;
    std::vector<int64_t> placements;
    std::vector<double> points;
    std::vector<std::string> outcomes;
    for (const StandInMatchSeat& seat : match.Seats) {
        const double score = scores.at(sideOf(seat));
        // One more than the number of sides with a higher score: scores 10, 10 and 4 give
        // placements 1, 1 and 3. Sides are counted, not seats, so the seats of a team share a
        // placement.
        placements.push_back(
            1 + std::count_if(scores.begin(), scores.end(), [&](const auto& s) { return s.second > score; }));
        points.push_back(match.Set->Points(seat.Seat));
        // Below the best is a loss; at the best it is a win for a single leader and a draw for
        // several.
        outcomes.push_back(score < best ? "loss" : leaders > 1 ? "draw" : "win");
        // Stays -1 on a tie. Afterwards it is a team or a seat depending on the mode, and the
        // other of the two fields is written as -1.
        winner = score == best && leaders == 1 ? sideOf(seat) : winner;
    }
    const auto integer = [](int64_t value) { return std::to_string(value); };
    return "{\"reason\":\"" + std::string(reason) + "\",\"winnerSeat\":" + std::to_string(teams ? -1 : winner) +
           ",\"winnerTeam\":" + std::to_string(teams ? winner : -1) + ",\"placements\":" + Array(placements, integer) +
           ",\"points\":" + Array(points, Number) + ",\"outcomes\":" + Array(outcomes, Text) + ",\"endedAt\":\"" +
           Iso(state.Now()) + "\"}";
}

// The players' archives take what their seats did: the bots' accounts keep none.
void RecordArchives(OnlineServerState& state, const StandInMatch& match) {
    const JsonView final = JsonView::Parse(match.FinalJson);
    for (const StandInMatchSeat& seat : match.Seats) {
        // Searched through because the accounts are not looked up by user id here; the id is
        // inside the entry.
        auto account = std::find_if(state.Game->Accounts.begin(), state.Game->Accounts.end(),
                                    [&](const auto& entry) { return SameId(entry.second.UserId, seat.UserId); });
        if (seat.Bot || account == state.Game->Accounts.end()) {
            continue;
        }
        StandInMatchDeeds deeds;
        deeds.Seat = match.Deeds != nullptr ? match.Deeds->Summary.FindSeat(seat.Seat) : nullptr;
        deeds.Finished = !seat.Forfeited;
        // Reads the result back from FinalJson, so EndMatch must have written that first.
        deeds.Won = final["outcomes"][seat.Seat].Str("") == "win";
        for (const StandInMatchSeat& other : match.Seats) {
            // In a free-for-all everyone else is an opponent, in Teams only the seats of other
            // teams. Bots are listed as well.
            if (other.Seat != seat.Seat && (match.Mode != "Teams" || other.Team != seat.Team)) {
                deeds.Opponents.push_back(other.UserId);
            }
        }
        StandInArchive::RecordMatch(account->second, deeds, state.Now());
    }
}

// Takes `parts` by value and replaces only the kind and the result. A round's result put in by
// AfterAction therefore goes out in the same MatchEnded batch, with no RoundEnded before it.
void EndMatch(OnlineServerState& state, StandInMatch& match, BatchParts parts, std::string_view reason) {
    match.Phase = "end";
    match.Status = "ended";
    // Comes before the archives, which parse it, and before the commit, whose seats show
    // placements and outcomes from it. The status set above already keeps the ticker and new
    // commands away.
    match.FinalJson = FinalJson(state, match, reason);
    RecordArchives(state, match);
    parts.Kind = "MatchEnded";
    parts.Result = match.FinalJson;
    Commit(state, match, match.Battle, parts);
    // The room may be gone by now; the match ends all the same.
    if (auto room = state.Rooms.find(match.RoomId); room != state.Rooms.end()) {
        room->second.Status = "closed";
    }
    RefreshActivity(state);
    BotsGreet(state, match, true);
}

// One line per wallet, `creditsBefore` being in the same wallet order. Without a ledger the whole
// gain counts as base: 300 credits before and 500 now give base 200 and total 200.
std::string PayoutsJson(const StandInMatch& match, const std::vector<int32_t>& creditsBefore) {
    std::string out = "[";
    const SetEconomy& economy = *match.Set->Economy();
    for (std::size_t i = 0; i < economy.Wallets().size(); ++i) {
        const SeatWallet& wallet = economy.Wallets()[i];
        LedgerLine line;
        line.Seat = wallet.Seat;
        line.Base = wallet.Credits - (i < creditsBefore.size() ? creditsBefore[i] : 0);
        line.Total = line.Base;
        if (match.Set->LastPayouts.has_value()) {
            for (const LedgerLine& paid : *match.Set->LastPayouts) {
                // A line the set really paid replaces the plain difference, with its bonuses and
                // penalties.
                line = paid.Seat == wallet.Seat ? paid : line;
            }
        }
        JsonWriter w;
        w.BeginObject().Prop("seat", line.Seat).Prop("base", line.Base).Prop("damage", line.DamageBonus);
        w.Prop("kills", line.KillBonus).Prop("cells", line.CellBonus).Prop("envKills", line.EnvKillBonus);
        w.Prop("repair", line.RepairPenalty).Prop("interest", line.Interest).Prop("catchUp", line.CatchUp);
        w.Prop("trick", line.TrickBonus).Prop("total", line.Total).EndObject();
        out += (i > 0 ? "," : "") + w.ToString();
    }
    return out + "]";
}

// A set that pays by deeds: the round's ledger from what each seat did, handed to the set before it records the
// round (the last round pays nothing).
void PayByDeeds(StandInMatch& match) {
    // Only a match with the payroll economy and more than one round has this accumulator;
    // StartMatch decides it.
    if (match.Payroll == nullptr) {
        return;
    }
    const MatchResult* result = match.Battle->Result.get();
    if (match.Set->RoundNo < match.Set->Rounds()) {
        // The set has not recorded this round yet, so the placements' points are added to a copy.
        // The ledger sees the standings as they will be after the round.
        std::vector<double> points = match.Set->SeatPoints;
        for (const SeatPlacement& placement : result != nullptr ? result->Placements : std::vector<SeatPlacement>{}) {
            if (placement.Seat >= 0 && static_cast<std::size_t>(placement.Seat) < points.size()) {
                double& p = points[static_cast<std::size_t>(placement.Seat)];
                // Rounds to four decimals, so that repeated sums do not drift: 1.23456 becomes
                // 12346 / 10000 = 1.2346.
                p = std::nearbyint((p + placement.Points) * 10000.0) / 10000.0;
            }
        }
        // The credits each seat holds before this round is paid, placed by seat number; a seat
        // without a wallet counts as 0.
        std::vector<int32_t> carried(match.Seats.size(), 0);
        for (const SeatWallet& wallet : match.Set->Economy()->Wallets()) {
            if (wallet.Seat >= 0 && static_cast<std::size_t>(wallet.Seat) < carried.size()) {
                carried[static_cast<std::size_t>(wallet.Seat)] = wallet.Credits;
            }
        }
        // Built from the summary before EndRound below closes the round in the accumulator, and
        // left in the set for RecordRound to find.
        match.Set->PendingPayroll = CombatLedger::BuildFromSummary(&match.Payroll->Summary, &carried, &points);
    }
    match.Payroll->EndRound(match.Battle.get(), result != nullptr ? result->WinnerSeat : -1,
                            result != nullptr ? result->WinnerTeam : -1, match.Battle->Mode == MatchMode::Teams);
}

// After a battle version: the round's end, and then the shop or the end of the set.
void AfterAction(OnlineServerState& state, StandInMatch& match) {
    // PlayCommand calls this after every battle version, and most turns stop here: only an ended
    // battle goes on to pay, record and choose the next phase.
    if (!match.Battle->IsEnded()) {
        return;
    }
    // Noted before the round is paid; PayoutsJson subtracts these from the credits afterwards.
    std::vector<int32_t> creditsBefore;
    if (match.Set->Economy() != nullptr) {
        for (const SeatWallet& wallet : match.Set->Economy()->Wallets()) {
            creditsBefore.push_back(wallet.Credits);
        }
    }
    // Has to come before RecordRound, which works with the payroll this leaves in the set.
    PayByDeeds(match);
    if (const MatchResult* result = match.Battle->Result.get(); match.Deeds != nullptr) {
        match.Deeds->EndRound(match.Battle.get(), result != nullptr ? result->WinnerSeat : -1,
                              result != nullptr ? result->WinnerTeam : -1, match.Battle->Mode == MatchMode::Teams);
    }
    match.Set->RecordRound(match.Battle.get());
    BatchParts parts;
    parts.Round = RoundJson(match);
    match.RoundJsons.push_back(parts.Round);
    const bool givenUp = ActiveSides(match) < 2;
    // The shop is the only way into a next round, so a set without an economy ends with its first
    // finished round.
    if (match.Set->SetOver() || match.Set->Economy() == nullptr || givenUp) {
        EndMatch(state, match, parts, givenUp ? "forfeit" : "completed");
        return;
    }
    // The shop waits until the clients have shown the round's end, its result and its awards.
    match.Phase = "results";
    // Written now but sent only by OpenShop. The wallets stay as they are in between, because
    // CommandAnswer refuses shop commands in the "results" phase.
    match.OpeningShop =
        "{\"open\":true,\"wallets\":" + WalletsJson(match) + ",\"payouts\":" + PayoutsJson(match, creditsBefore) + "}";
    parts.Kind = "RoundEnded";
    Commit(state, match, match.Battle, parts);
}

// Called by the ticker once ShopOpensAt is reached. The battle does not change; the version exists
// to carry the wallets and payouts AfterAction prepared.
void OpenShop(OnlineServerState& state, StandInMatch& match) {
    match.Phase = "shop";
    BatchParts parts;
    parts.Kind = "ShopAction";
    parts.Shop = std::move(match.OpeningShop);
    // Needed because a ShopAction on an unchanged turn would otherwise leave the clock alone, and
    // the shop would have no closing time.
    parts.OpensShop = true;
    // A moved-from string may still hold text, so it is emptied explicitly.
    match.OpeningShop.clear();
    Commit(state, match, match.Battle, parts);
}

// Asked for again at each use because the rules are looked up by round number; a pointer kept from
// an earlier round could be the wrong set.
std::shared_ptr<const Ruleset> RulesNow(const StandInMatch& match) {
    return match.Set->RulesForRound(match.Set->RoundNo);
}

// What became of a command. Code and Detail matter only on a refusal, where CommandAnswer turns
// them into a 422.
struct Resolved {
    bool Accepted = false;
    std::string Code;
    std::optional<std::string> Detail;
};

// Resolves a battle command and commits its version; then the round's end. A surrender also takes the seat out of
// the set, for `forfeitReason`.
Resolved PlayCommand(OnlineServerState& state, StandInMatch& match, const GameCommand& command,
                     std::string_view kind = "ActionResolved", std::string timeout = {},
                     std::string_view forfeitReason = "surrender") {
    // A refusal returns before anything is committed: no version, no batch, no notice. BotTurn
    // relies on this when it tries a pass after a refused plan.
    ResolveResult result = BattleResolver::Resolve(match.Battle, &command, *RulesNow(match));
    if (!result.Accepted) {
        return {false, result.ErrorCode.value_or("REJECTED"), result.ErrorDetail};
    }
    // Both accumulators take the state before the action together with its event, so this must run
    // before Commit replaces match.Battle.
    for (const std::shared_ptr<ArchiveAccumulator>& deeds : {match.Payroll, match.Deeds}) {
        if (deeds != nullptr) {
            deeds->Apply(match.Battle.get(), result.Event.get());
        }
    }
    BatchParts parts;
    parts.Kind = std::string(kind);
    parts.Action = ActionResolvedJson::Write(*result.Event);
    // With pacing off the replay counts as 0 seconds, and the next turn waits only for
    // PresentSeconds.
    parts.ShowSeconds = state.PaceReplays ? ReplaySeconds(result, *RulesNow(match)) : 0.0;
    parts.Timeout = std::move(timeout);
    if (command.Type() == CommandType::Surrender) {
        // A seat that gave up in an earlier round surrenders again in each new one. It is marked
        // already, so those batches carry no second forfeit.
        if (StandInMatchSeat* seat = SeatAt(match, command.Seat); seat != nullptr && !seat->Forfeited) {
            seat->Forfeited = true;
            parts.Forfeit =
                "{\"seat\":" + std::to_string(command.Seat) + ",\"reason\":\"" + std::string(forfeitReason) + "\"}";
        }
    }
    // The seat is marked as forfeited before this, so the batch's own seat list shows it.
    Commit(state, match, result.State, parts);
    AfterAction(state, match);
    // AfterAction may already have ended the match, hence the check of the status. Only a fresh
    // forfeit can take the last person out, so other commands skip the search.
    if (match.Status == "active" && !parts.Forfeit.empty() && !HumanLeft(match)) {
        // Nobody is left to play against the bots: the match ends here.
        BatchParts end;
        EndMatch(state, match, end, "forfeit");
    }
    return {true, {}, {}};
}

// The seats that gave up earlier leave each new round at once.
void SurrenderForfeited(OnlineServerState& state, StandInMatch& match) {
    for (const StandInMatchSeat& seat : match.Seats) {
        // Looked up again for every seat, and the phase with it: each surrender replaces the
        // battle and may end the round or the match, after which the remaining seats have nothing
        // to leave.
        const TankState* tank = match.Battle->Tank(seat.Seat);
        if (seat.Forfeited && match.Phase == "aim" && tank != nullptr && tank->Alive) {
            SurrenderCommand surrender;
            surrender.Seat = seat.Seat;
            PlayCommand(state, match, surrender);
        }
    }
}

void StartRound(OnlineServerState& state, StandInMatch& match, const std::vector<int32_t>& autoFinished) {
    // Only a start from the shop moves the set on. The call from StartMatch plays the round the
    // new set already stands at.
    if (match.Phase == "shop") {
        match.Set->BeginNextRound();
    }
    // Each round gets its own seed, and the same set seed gives the same rounds again: with set
    // seed 100, round 2 uses 102.
    BattleSetup setup = match.Set->CreateRoundSetup(match.Set->SetSeed + static_cast<uint64_t>(match.Set->RoundNo));
    const std::shared_ptr<const Ruleset> rules = RulesNow(match);
    std::shared_ptr<BattleState> battle = BattleFactory::Create(match.Map, rules.get(), &setup);
    // The number Commit is about to give. It is set here because the battle is encoded into the
    // batch before the commit, and it also spares Commit the clone.
    battle->Version = match.HeadVersion + 1;
    BatchParts parts;
    parts.Kind = match.HeadVersion == 0 ? "MatchStarted" : "RoundStarted";
    parts.RoundStart = "{\"roundNo\":" + std::to_string(match.Set->RoundNo) +
                       ",\"battle\":" + BattleStateCodec::EncodePublic(*battle) + "}";
    // The first round follows no shop, so it closes none and sends no wallets.
    if (match.HeadVersion > 0) {
        parts.ShopClosed =
            "{\"autoFinished\":" + Array(autoFinished, [](int32_t seat) { return std::to_string(seat); }) + "}";
        parts.Shop = "{\"open\":false,\"wallets\":" + WalletsJson(match) + "}";
    }
    // Set before the commit, so that the clock is that of a turn and no longer that of the shop.
    match.Phase = "aim";
    Commit(state, match, battle, parts);
    // After Commit match.Battle is the new round's battle. Seeding must also come before the
    // surrenders below, which already feed the accumulators.
    for (const std::shared_ptr<ArchiveAccumulator>& deeds : {match.Payroll, match.Deeds}) {
        if (deeds != nullptr) {
            deeds->SeedFrom(match.Battle.get());
        }
    }
    SurrenderForfeited(state, match);
}

// Sends all wallets, not just the acting seat's, since a transfer changes two of them.
std::string ShopActionJson(const StandInMatch& match, int32_t seat, std::string_view type, const ShopResult& result) {
    JsonWriter w;
    w.BeginObject().Prop("seat", seat).Prop("type", type).Prop("id", result.Id);
    w.Prop("unitsAdded", result.UnitsAdded).Prop("charged", result.Charged);
    w.Prop("creditsAfter", result.CreditsAfter).EndObject();
    std::string out = w.ToString();
    out.pop_back();
    return out + ",\"wallets\":" + WalletsJson(match) + "}";
}

Resolved PlayShopCommand(OnlineServerState& state, StandInMatch& match, const std::string& commandId,
                         const GameCommand& command) {
    // The economy exists whenever the phase is "shop": AfterAction ends a set without one instead
    // of leading to the shop.
    SetEconomy& economy = *match.Set->Economy();
    ShopResult result;
    std::string_view type;
    switch (command.Type()) {
        case CommandType::Buy:
            result = economy.Buy(commandId, static_cast<const BuyCommand*>(&command));
            type = "buy";
            break;
        case CommandType::FinishShopping:
            result = economy.FinishShopping(commandId, static_cast<const FinishShoppingCommand*>(&command));
            type = "finish";
            break;
        // Takes every other type for a transfer and casts to it, so callers must let only the
        // types of IsShopCommand through. A new shop command needs a case here and an entry there.
        default:
            result = economy.Transfer(commandId, static_cast<const TransferCreditsCommand*>(&command));
            type = "transfer";
            break;
    }
    if (!result.Accepted) {
        return {false, result.ErrorCode.value_or("REJECTED"), result.Detail};
    }
    BatchParts parts;
    parts.Kind = "ShopAction";
    parts.Shop = ShopActionJson(match, command.Seat, type, result);
    Commit(state, match, match.Battle, parts);
    // The last seat to finish starts the round without waiting for the deadline. That command then
    // yields two versions or more: the ShopAction and the RoundStarted after it.
    if (economy.AllFinished()) {
        StartRound(state, match, {});
    }
    return {true, {}, {}};
}

bool IsShopCommand(const GameCommand& command) {
    return command.Type() == CommandType::Buy || command.Type() == CommandType::FinishShopping ||
           command.Type() == CommandType::TransferCredits;
}

std::string SnapshotJson(const StandInMatch& match) {
    std::string out = "{\"version\":" + std::to_string(match.HeadVersion) + ",\"phase\":\"" + match.Phase +
                      "\",\"roundNo\":" + std::to_string(match.Set->RoundNo) +
                      ",\"roundLimit\":" + std::to_string(match.RoundLimit) + ",\"mode\":\"" + match.Mode + "\"";
    out += ",\"setPoints\":" + Array(SetPoints(match), Number);
    out += ",\"timeouts\":" + Array(match.Seats, [](const StandInMatchSeat& s) { return std::to_string(s.Timeouts); });
    out += ",\"forfeited\":" +
           Array(match.Seats, [](const StandInMatchSeat& s) { return std::string(s.Forfeited ? "true" : "false"); });
    out += ",\"rounds\":" + Array(match.RoundJsons, [](const std::string& round) { return round; });
    if (const SetEconomy* economy = match.Set->Economy(); economy != nullptr) {
        // Both must hold: during "results" the shop is still closed to the clients, whatever the
        // economy says.
        const bool shopOpen = economy->ShopOpen() && match.Phase == "shop";
        out += ",\"economy\":{\"shopOpen\":" + std::string(shopOpen ? "true" : "false") +
               ",\"setOver\":" + (economy->SetOver() ? "true" : "false") + ",\"wallets\":" + WalletsJson(match) + "}";
    }
    out += ",\"bounty\":{\"seat\":" + std::to_string(match.Set->BountySeat) +
           ",\"amount\":" + std::to_string(match.Set->BountyAmount) + "}";
    out += ",\"result\":" + (match.FinalJson.empty() ? std::string("null") : match.FinalJson);
    return out + ",\"battle\":" + BattleStateCodec::EncodePublic(*match.Battle) + "}";
}

ServerResponse SyncAnswer(OnlineServerState& state, StandInMatch& match, int64_t after) {
    // A client with nothing, or with a version this match has not reached, gets the whole state.
    // One that is level with the head gets "events" with an empty list.
    const bool snapshot = after <= 0 || after > match.HeadVersion;
    // Taken from the last batch, so a deliberately wrong hash shows up here as well. There is
    // always a batch, because StartMatch commits version 1.
    const std::string stateHash = JsonView::Parse(match.Batches.back())["stateHash"].Str("");
    const auto chat = state.Chats.find("match/" + match.MatchId);
    JsonWriter w;
    w.BeginObject().Prop("matchId", match.MatchId).Prop("roomId", match.RoomId);
    w.Prop("mapVersionId", match.MapVersionId).Prop("rulesetId", match.RulesetId).Prop("status", match.Status);
    w.Prop("headVersion", match.HeadVersion).Prop("serverNow", Iso(state.Now()));
    w.Prop("stateHash", snapshot ? StateHasher::Compute(*match.Battle) : stateHash).Prop("phase", match.Phase);
    w.Prop("roundNo", match.Set->RoundNo).Prop("turnNo", match.Battle->TurnNo);
    w.Prop("format", snapshot ? "snapshot" : "events");
    w.Prop("chatSeq", chat == state.Chats.end() ? int64_t{0} : chat->second.HeadSeq).EndObject();
    std::string body = w.ToString();
    body.pop_back();
    body += ",\"inputOpenAt\":" + TimeOrNull(match.InputOpenAt) + ",\"deadlineAt\":" + TimeOrNull(match.DeadlineAt);
    body += ",\"seats\":" + SeatsJson(match);
    if (snapshot) {
        body += ",\"events\":[],\"snapshot\":" + SnapshotJson(match);
    } else {
        body += ",\"events\":[";
        // With head 5 and after 3 this sends versions 4 and 5, which lie at indices 3 and 4.
        for (int64_t version = after + 1; version <= match.HeadVersion; ++version) {
            body += (version > after + 1 ? "," : "") + match.Batches[static_cast<std::size_t>(version - 1)];
        }
        body += "]";
    }
    return ServerResponse::Json(200, body + "}");
}

std::string DetailJson(const std::optional<std::string>& detail) {
    return "{\"detail\":" + Text(detail) + "}";
}

ServerResponse CommandAnswer(OnlineServerState& state, StandInMatch& match, StandInMatchSeat& seat,
                             const ServerRequest& request) {
    if (!request.Header("Content-Type").value_or("").starts_with("application/json")) {
        // Only noted for the test to find; the command is still handled.
        state.Game->Complaints.push_back("command without a JSON content type");
    }
    const JsonView body = request.Json();
    const std::string commandId = body["commandId"].Str("");
    if (!body.IsObject() || commandId.empty()) {
        return Refuse(400, "BAD_COMMAND");
    }
    // Receipts are kept under the lower-case id, so a repeat in other letter case is recognised.
    const std::string key = Lower(commandId);
    // Looked up before the status, epoch and version checks. A client that lost the answer and
    // repeats its command gets the first answer again, even though the head has moved on or the
    // match is over.
    if (auto done = match.Receipts.find(key); done != match.Receipts.end()) {
        // The same id with a body that differs in any byte is another command and is refused, not
        // replayed.
        if (done->second.first != request.Body) {
            return Refuse(409, "KEY_REUSED");
        }
        ++match.Repeated;
        return ServerResponse::Json(200, done->second.second);
    }
    if (match.Status != "active") {
        return Refuse(409, "MATCH_NOT_ACTIVE");
    }
    if (seat.Forfeited) {
        return Refuse(409, "FORFEITED");
    }
    CommandEnvelope envelope;
    try {
        // The seat handed to the parser is the signed-in user's.
        envelope = CommandJson::Parse(request.Body, seat.Seat);
    } catch (const FormatError& error) {
        return Refuse(400, "BAD_COMMAND", DetailJson(std::string(error.what())));
    }
    if (envelope.Command == nullptr) {
        return Refuse(400, "BAD_COMMAND");
    }
    // Each claim-control raises the seat's epoch, so a device that held control before is refused
    // until it claims it again.
    if (envelope.ControlEpoch != seat.ControlEpoch) {
        return Refuse(409, "STALE_CONTROL");
    }
    // The client decided on a state that is no longer the latest. The head version in the answer
    // tells it how far to catch up.
    if (envelope.ExpectedVersion != match.HeadVersion) {
        return Refuse(409, "STALE_VERSION", "{\"headVersion\":" + std::to_string(match.HeadVersion) + "}");
    }
    const bool shop = IsShopCommand(*envelope.Command);
    // Refuses a shop command outside the shop, a battle command inside it, and a battle command
    // during "results".
    if (shop != (match.Phase == "shop") || (!shop && match.Phase != "aim")) {
        return Refuse(409, "WRONG_PHASE");
    }
    // Covers battle commands only. In the shop a late command still counts until the ticker has
    // closed it.
    if (!shop && match.DeadlineAt.has_value() && state.Now() > *match.DeadlineAt) {
        return Refuse(409, "DEADLINE_PASSED");
    }
    // Noted beforehand because one command may commit several versions. At head 7, a shot that
    // ends the round becomes version 8 and RoundEnded version 9: acceptedVersion 8, headVersion 9.
    const int64_t accepted = match.HeadVersion + 1;
    const Resolved resolved = shop ? PlayShopCommand(state, match, commandId, *envelope.Command)
                                   : PlayCommand(state, match, *envelope.Command);
    if (!resolved.Accepted) {
        return Refuse(422, resolved.Code, DetailJson(resolved.Detail));
    }
    // The count is of consecutive run-out turns, so any committed command of the player starts it
    // afresh.
    seat.Timeouts = 0;
    ++match.Committed;
    JsonWriter w;
    w.BeginObject().Prop("commandId", commandId).Prop("result", "committed").Prop("acceptedVersion", accepted);
    w.Prop("headVersion", match.HeadVersion).EndObject();
    // Only committed commands leave a receipt; after a refusal the same id may be sent again, even
    // with another body.
    match.Receipts[key] = {request.Body, w.ToString()};
    return ServerResponse::Json(200, w.ToString());
}

using Handler = std::function<ServerResponse(OnlineServerState&, StandInMatch&, StandInMatchSeat&,
                                             const StandInAccount&, const ServerRequest&)>;

// A match route for a user seated in the match.
RouteHandler Seated(const State& state, Handler handler) {
    // Wraps a handler with the checks all match routes share: the CSRF check, the sign-in, then
    // the seat. The shared pointer is captured by value, so the state lives as long as the route.
    return [state, handler = std::move(handler)](const ServerRequest& request) {
        if (CallerOf(*state->Game, request).CsrfRefused) {
            return CsrfRefusal();
        }
        StandInAccount* account = Caller(*state, request);
        if (account == nullptr) {
            return Refuse(401, "UNAUTHENTICATED");
        }
        auto match = state->Matches.find(request.Params.at("id"));
        // An unknown match and a match the user does not sit in give the same 404.
        StandInMatchSeat* seat = match != state->Matches.end() ? SeatOfUser(match->second, account->UserId) : nullptr;
        if (seat == nullptr) {
            return Refuse(404, "MATCH_NOT_FOUND");
        }
        return handler(*state, match->second, *seat, *account, request);
    };
}

void OnSocketFrame(OnlineServerState& state, const std::shared_ptr<WebSocketPeer>& peer, const std::string& text) {
    // Keeps every frame, also those refused below, for tests to look at.
    state.SocketFrames.push_back(text);
    const JsonView frame = JsonView::Parse(text);
    const std::string type = frame["type"].Str("");
    if (type == "Auth") {
        auto ticket = state.Tickets.find(frame["ticket"].Str(""));
        // A socket is authorised once: a second Auth closes it just like an unknown ticket, and
        // leaves the ticket unused.
        if (ticket == state.Tickets.end() || state.SocketUsers.contains(peer.get())) {
            peer->Close(4001, "bad ticket");
            return;
        }
        // Copies both ids, because the next statement destroys the entry they come from. The
        // ticket is spent from then on, even if its match turns out to be missing.
        const auto [userId, matchId] = ticket->second;
        state.Tickets.erase(ticket);
        auto match = state.Matches.find(matchId);
        if (match == state.Matches.end()) {
            peer->Close(4004, "no match");
            return;
        }
        state.SocketUsers[peer.get()] = userId;
        state.Sockets.emplace(matchId, peer);
        ++state.SocketsSubscribed;
        // The version lets the client see at once whether it missed something before it
        // subscribed.
        peer->Send("{\"type\":\"Subscribed\",\"matchId\":\"" + matchId +
                   "\",\"version\":" + std::to_string(match->second.HeadVersion) + "}");
    } else if (!state.SocketUsers.contains(peer.get())) {
        // Any other frame before a successful Auth ends the connection. Once authorised, unknown
        // types are ignored.
        peer->Close(4001, "not authorised");
    } else if (type == "Ping") {
        peer->Send("{\"type\":\"Pong\"}");
    }
}

void OnSocketClosed(OnlineServerState& state, const std::shared_ptr<WebSocketPeer>& peer) {
    // The users are keyed by the peer's address, so the entry must go with the peer: a later
    // connection at the same address would otherwise count as authorised.
    state.SocketUsers.erase(peer.get());
    // Sockets are kept by match id, so finding the peer means walking them all. A peer that never
    // authorised is in neither container, and nothing happens.
    for (auto it = state.Sockets.begin(); it != state.Sockets.end();) {
        it = it->second == peer ? state.Sockets.erase(it) : std::next(it);
    }
}

void BotTurn(OnlineServerState& state, StandInMatch& match) {
    const int32_t current = match.Battle->CurrentSeat;
    const StandInMatchSeat* seat = SeatAt(match, current);
    if (seat == nullptr || !seat->Bot || state.BotsIdle) {
        return;
    }
    const auto think = std::chrono::milliseconds(static_cast<long long>(state.BotThinkSeconds * 1000.0));
    // The bot waits until input is open plus its thinking time: 1.5 seconds become 1500 ms after
    // InputOpenAt. An empty InputOpenAt keeps it waiting.
    if (!match.InputOpenAt.has_value() || state.Now() < *match.InputOpenAt + think) {
        return;
    }
    std::unique_ptr<GameCommand> plan;
    try {
        LocalBattle battle(match.Battle, std::const_pointer_cast<Ruleset>(RulesNow(match)));
        // The seed moves with the head version, so plans vary from turn to turn while the same
        // state and seed can be planned again.
        plan = battle.PlanAi(AiProfile::Easy(), state.Seed + static_cast<uint64_t>(match.HeadVersion),
                             match.Set->BountySeat);
    } catch (const std::exception&) {
        // A failed plan is treated like none at all, and the bot passes below.
        plan.reset();
    }
    // PlayCommand runs only if there is a plan, and an accepted one is committed right here. No
    // plan or a refused one leads to the pass.
    if (plan == nullptr || !PlayCommand(state, match, *plan).Accepted) {
        PassCommand pass;
        pass.Seat = current;
        if (const Resolved passed = PlayCommand(state, match, pass); !passed.Accepted) {
            // Not even a pass goes through: the bot waits for the next version instead of trying every tick.
            state.Game->Complaints.push_back("bot of seat " + std::to_string(current) + " cannot pass: " + passed.Code);
            // Without an opening time the check above returns on every tick, until a commit sets
            // the clock again.
            match.InputOpenAt.reset();
        }
    }
}

void BotsShop(OnlineServerState& state, StandInMatch& match) {
    const auto think = std::chrono::milliseconds(static_cast<long long>(state.BotThinkSeconds * 1000.0));
    if (state.BotsIdle || !match.InputOpenAt.has_value() || state.Now() < *match.InputOpenAt + think) {
        return;
    }
    for (const StandInMatchSeat& seat : match.Seats) {
        const SeatWallet* wallet = match.Set->Economy()->Wallet(seat.Seat);
        // Seats of people who gave up are finished here too; otherwise the shop could close only
        // at its deadline.
        if ((seat.Bot || seat.Forfeited) && wallet != nullptr && !wallet->FinishedShopping) {
            FinishShoppingCommand finish;
            finish.Seat = seat.Seat;
            PlayShopCommand(state, match, NewId(state, "bot-finish"), finish);
            // One seat per tick. The finish may have been the last one and started the next round,
            // and then the rest of the loop would act on a closed shop.
            return;
        }
    }
}

void TimeOut(OnlineServerState& state, StandInMatch& match) {
    if (match.Phase == "shop") {
        std::vector<int32_t> finished;
        for (const StandInMatchSeat& seat : match.Seats) {
            const SeatWallet* wallet = match.Set->Economy()->Wallet(seat.Seat);
            if (wallet != nullptr && !wallet->FinishedShopping) {
                FinishShoppingCommand finish;
                finish.Seat = seat.Seat;
                // Goes straight to the economy and not through PlayShopCommand, so no version is
                // made for each seat. The single RoundStarted batch names them all in
                // autoFinished.
                static_cast<void>(match.Set->Economy()->FinishShopping(NewId(state, "auto-finish"), &finish));
                finished.push_back(seat.Seat);
            }
        }
        StartRound(state, match, finished);
        return;
    }
    StandInMatchSeat* seat = SeatAt(match, match.Battle->CurrentSeat);
    if (seat == nullptr) {
        return;
    }
    // Raised before the command is played, so the notice already counts this turn. With
    // TimeoutsToForfeit 3, two run-out turns in a row pass and the third surrenders.
    ++seat->Timeouts;
    const bool forfeit = seat->Timeouts >= state.TimeoutsToForfeit;
    const std::string notice = "{\"seat\":" + std::to_string(seat->Seat) +
                               ",\"consecutive\":" + std::to_string(seat->Timeouts) +
                               ",\"forfeited\":" + (forfeit ? "true" : "false") + "}";
    std::unique_ptr<GameCommand> command;
    if (forfeit) {
        command = std::make_unique<SurrenderCommand>();
    } else {
        command = std::make_unique<PassCommand>();
    }
    command->Seat = seat->Seat;
    if (const Resolved timedOut = PlayCommand(state, match, *command, "TurnTimedOut", notice, "timeout");
        !timedOut.Accepted) {
        state.Game->Complaints.push_back("the run-out turn of seat " + std::to_string(seat->Seat) +
                                         " was refused: " + timedOut.Code);
        // Drops the deadline, so that the ticker does not count the same turn as run out again on
        // every tick.
        match.DeadlineAt.reset();
    }
}

}  // namespace

// Also gives -1 for everyone in a free-for-all, because StartMatch gives those seats no team.
int32_t TeamOfUser(const StandInMatch& match, std::string_view userId) {
    for (const StandInMatchSeat& seat : match.Seats) {
        if (SameId(seat.UserId, userId)) {
            return seat.Team;
        }
    }
    return -1;
}

void Broadcast(OnlineServerState& state, std::string_view matchId, const std::string& text, int32_t team) {
    const auto match = state.Matches.find(std::string(matchId));
    auto [begin, end] = state.Sockets.equal_range(std::string(matchId));
    for (auto it = begin; it != end; ++it) {
        auto user = state.SocketUsers.find(it->second.get());
        // A negative team reaches all sockets of the match. For a team message, a socket whose
        // match or user cannot be found is left out.
        if (team >= 0 && (match == state.Matches.end() || user == state.SocketUsers.end() ||
                          TeamOfUser(match->second, user->second) != team)) {
            continue;
        }
        it->second->Send(text);
    }
}

void StartMatch(OnlineServerState& state, StandInRoom& room) {
    auto map = std::find_if(state.Game->Maps.begin(), state.Game->Maps.end(),
                            [&](const StandInMap& m) { return SameId(m.VersionId, room.MapVersionId); });
    if (map == state.Game->Maps.end()) {
        // Thrown before the room or the matches change, so a failed start leaves the room as it
        // was.
        throw std::runtime_error("the room's map is not published");
    }
    StandInMatch match;
    match.MatchId = NewId(state, "match");
    match.RoomId = room.RoomId;
    match.MapVersionId = room.MapVersionId;
    match.RulesetId = room.RulesetId;
    match.RoundLimit = room.RoundLimit;
    match.Mode = room.Mode;
    match.TurnSeconds = room.TurnSeconds;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(map->Bytes.data()), map->Bytes.size());
    match.Map = CanonicalMapReader::FromBytes(bytes);

    auto config = std::make_shared<MatchConfig>();
    config->Map = match.Map;
    config->MapSlug = map->Slug;
    config->PlayerCount = static_cast<int>(room.Seats.size());
    // The set knows no bots: their turns come from BotTurn and BotsShop, which go by the Bot mark
    // of the match's seats.
    config->Seats.fill(SeatKind::Human);
    config->Mode = room.Mode == "Teams" ? MatchMode::Teams : MatchMode::FreeForAll;
    config->TeamCount = std::max(2, room.TeamCount);
    config->Rounds = room.RoundLimit;
    config->Weather = room.Weather == "calm"     ? WeatherMode::Calm
                      : room.Weather == "random" ? WeatherMode::Random
                      : room.Weather == "chaos"  ? WeatherMode::Chaos
                                                 : WeatherMode::Off;
    config->EconomyMode = room.Economy == "payroll" ? "payroll" : "flat";
    config->MutatorsEnabled = room.Mutators;
    config->TurnSeconds = room.TurnSeconds;
    config->SpawnMode = room.SpawnMode == "map" ? SpawnMode::MapSpawns : SpawnMode::Random;
    config->TestArsenal = room.TestArsenal;
    // Drawn from the state's seed and counter, so equal values of both give the same set again.
    config->FixedSeed = state.Seed + static_cast<uint64_t>(state.Counter);
    for (std::size_t i = 0; i < room.Seats.size(); ++i) {
        const StandInSeat& seat = room.Seats[i];
        StandInMatchSeat entry;
        // Seat numbers are the indices of the room's seats. Results, points and placements are
        // stored by this number throughout.
        entry.Seat = static_cast<int32_t>(i);
        entry.UserId = seat.UserId;
        entry.Nickname = seat.Nickname;
        // In Teams a seat without a team joins team 0; in other modes -1 marks that there is none.
        // The config below gets 0 in both cases.
        entry.Team = room.Mode == "Teams" ? std::max(0, seat.Team) : -1;
        entry.Bot = seat.Bot;
        match.Seats.push_back(entry);
        config->Teams[i] = std::max(0, entry.Team);
    }
    match.Set = std::make_shared<MatchSet>(config, *config->FixedSeed);
    if (match.Set->IsSet() && config->EconomyMode == "payroll") {
        match.Payroll = std::make_shared<ArchiveAccumulator>(config->PlayerCount);
    }
    match.Deeds = std::make_shared<ArchiveAccumulator>(config->PlayerCount);

    room.Status = "playing";
    room.MatchId = match.MatchId;
    // Stored before the round starts, because the first commit already broadcasts and Broadcast
    // looks the match up by its id. The local match is moved from and must not be used afterwards.
    StandInMatch& stored = state.Matches[match.MatchId] = std::move(match);
    state.MatchOrder.push_back(stored.MatchId);
    StartRound(state, stored, {});
    RefreshActivity(state);
    BotsGreet(state, stored, false);
}

void AddMatchRoutes(TestServer& server, const std::shared_ptr<OnlineServerState>& state) {
    server.Route("GET", "/api/v1/matches/{id}/sync",
                 Seated(state, [](OnlineServerState& s, StandInMatch& m, StandInMatchSeat&, const StandInAccount&,
                                  const ServerRequest& r) {
                     const std::optional<std::string> after = r.QueryParam("after");
                     if (!after.has_value()) {
                         s.Game->Complaints.push_back("sync without after");
                     }
                     // A missing or non-numeric value becomes 0, which SyncAnswer answers with a
                     // snapshot.
                     return SyncAnswer(s, m, std::atoll(after.value_or("0").c_str()));
                 }));
    server.Route("POST", "/api/v1/matches/{id}/commands",
                 Seated(state, [](OnlineServerState& s, StandInMatch& m, StandInMatchSeat& seat, const StandInAccount&,
                                  const ServerRequest& r) { return CommandAnswer(s, m, seat, r); }));
    server.Route("POST", "/api/v1/matches/{id}/claim-control",
                 Seated(state, [](OnlineServerState& s, StandInMatch&, StandInMatchSeat& seat, const StandInAccount&,
                                  const ServerRequest& r) {
                     if (r.Body != "{}") {
                         // An odd body is noted for the test, and the claim still goes through.
                         s.Game->Complaints.push_back("claim-control body " + r.Body);
                     }
                     ++seat.ControlEpoch;
                     return ServerResponse::Json(200, "{\"controlEpoch\":" + std::to_string(seat.ControlEpoch) + "}");
                 }));
    server.Route("POST", "/api/v1/matches/{id}/ws-ticket",
                 Seated(state, [](OnlineServerState& s, StandInMatch& m, StandInMatchSeat&, const StandInAccount& a,
                                  const ServerRequest& r) {
                     if (r.Body != "{}") {
                         s.Game->Complaints.push_back("ws-ticket body " + r.Body);
                     }
                     const std::string ticket = NewId(s, "ticket") + std::to_string(s.Now().time_since_epoch().count());
                     // Binds the ticket to this user and match. The socket's Auth frame sends only
                     // the ticket, and OnSocketFrame takes both ids from here.
                     s.Tickets[ticket] = {a.UserId, m.MatchId};
                     return ServerResponse::Json(
                         200, "{\"ticket\":\"" + ticket + "\",\"url\":\"" + std::string(SocketPath) + "\"}");
                 }));
    WebSocketHandlers handlers;
    handlers.Opened = [state](const std::shared_ptr<WebSocketPeer>&) { ++state->SocketsOpened; };
    handlers.Received = [state](const std::shared_ptr<WebSocketPeer>& peer, const std::string& text) {
        OnSocketFrame(*state, peer, text);
    };
    handlers.Closed = [state](const std::shared_ptr<WebSocketPeer>& peer) { OnSocketClosed(*state, peer); };
    server.WebSocketRoute(std::string(SocketPath), std::move(handlers));
}

// Takes at most one step per match and tick, and a run-out deadline goes before a bot's turn. The
// phases "aim" and "shop" are left by play or by time, "results" only by its time.
void TickMatches(OnlineServerState& state) {
    for (auto& [id, match] : state.Matches) {
        if (match.Status != "active") {
            continue;
        }
        // Strictly later, as in CommandAnswer: a command that arrives exactly at the deadline is
        // still accepted and the turn has not yet run out.
        if (match.DeadlineAt.has_value() && state.Now() > *match.DeadlineAt) {
            TimeOut(state, match);
        } else if (match.Phase == "aim") {
            BotTurn(state, match);
        } else if (match.Phase == "shop") {
            BotsShop(state, match);
        } else if (match.ShopOpensAt.has_value() && state.Now() >= *match.ShopOpensAt) {
            OpenShop(state, match);
        }
    }
}

}  // namespace tarvik::test::online
