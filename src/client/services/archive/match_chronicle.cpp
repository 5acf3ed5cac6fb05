/*
 * Keeps the chronicle of the attached battle session in one process-wide state and turns it into a
 * report when the battle ends. Attach opens a round and subscribes; accepted actions then pass
 * through OnAccepted to the recorder, the practice accumulator and the bounty tracker, and an
 * ended state leads to CloseRound, which adds the round to the set, builds the report and hands
 * the results to the archive. OnRestarted uses snapshots from the round's start to rewind a round
 * that had not closed. Practice and bounty work offline only.
 */
#include "client/services/archive/match_chronicle.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_driver.h"
#include "client/match/session/battle_session.h"
#include "client/services/archive/archive_store.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/archive/award_def.h"
#include "client/services/archive/award_picker.h"
#include "client/services/archive/headline_writer.h"
#include "client/services/archive/persona_assign.h"
#include "client/services/feel/ai_personas.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/feel_signals.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/loc/loc.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/battle/economy/economy_modes.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/stats/archive_accumulator.h"
#include "core/battle/stats/bounty_tracker.h"
#include "core/contracts/match_result.h"
#include "core/math/rounding.h"
#include "host/app/log.h"

namespace tarvik {

namespace {

// Seats below this never carry a bounty: it needs at least four.
constexpr int BountyMinSeats = 4;
// Odd, so the round number and the battle version both reach the lowest bit, which picks the
// wording: round 2 with version 5 gives 2 + 155 = 157, variant 1; version 6 gives 188, variant 0.
constexpr uint32_t HeadlineVersionWeight = 31;
constexpr double PointsDecimals = 10000.0;
constexpr double PointsTie = 1e-9;

// Round, the bounty and the snapshots are renewed by Attach, while Set, PracticeAcc and
// PersonaBySeat carry on through the rounds of one match set. The session is held weakly, so this
// static state does not keep a finished battle alive.
struct ChronicleState {
    ChronicleRecorder Recorder;
    std::weak_ptr<BattleSession> Session;
    Subscription AcceptedSub;
    Subscription RestartedSub;
    Subscription QuoteSub;
    // Held weakly: a new set may take the freed set's address.
    std::weak_ptr<MatchSet> SetOwner;
    // Set once the ended battle has been added to Set. It stops further actions from being
    // recorded and tells OnRestarted whether to keep the round or rewind it.
    bool RoundClosed = false;
    int RoundNo = 0;
    std::unique_ptr<ArchiveAccumulator> PracticeAcc;
    // What OnRestarted rewinds the practice totals to when the round is replayed before its end.
    std::optional<ArchiveSummary> PracticeAtRoundStart;
    std::vector<std::string> PersonaBySeat;
    std::optional<BountyTracker> Bounty;
    std::optional<BountyTracker> BountyAtRoundStart;
    // Seat and amount of the claims already paid out, kept so that a restart can take the same
    // sums back.
    std::vector<std::pair<int, int>> BountyCredits;
    // Length of the set's queue of bounty items when Attach ran; a rewind cuts the queue back to
    // it.
    size_t BountyPendingAtStart = 0;
    std::unique_ptr<ChronicleData> Round;
    std::unique_ptr<ChronicleData> Set;
    std::unique_ptr<RoundReport> LastReport;
    bool Online = false;
};

ChronicleState& State() {
    static ChronicleState state;
    return state;
}

// Compares the ownership of the two pointers, not their addresses. A null set matches nothing, so
// a session without a match set starts with new data at each Attach.
bool SameSet(const std::weak_ptr<MatchSet>& owner, const std::shared_ptr<MatchSet>& set) {
    return set != nullptr && !owner.expired() && !owner.owner_before(set) && !set.owner_before(owner);
}

std::shared_ptr<BattleSession> Attached() {
    return State().Session.lock();
}

MatchSet* MatchOf(const std::shared_ptr<BattleSession>& session) {
    return session != nullptr ? session->Match().get() : nullptr;
}

void SyncBounty(MatchSet& set, const BountyTracker& tracker) {
    set.BountySeat = tracker.TargetSeat;
    set.BountyAmount = tracker.Amount;
}

// The accumulator remembers hit points across actions: a new round starts from the new battle's tanks, so that
// its first hit is not measured against the last round's hit points.
void SeedPractice(ChronicleState& state, const std::shared_ptr<BattleSession>& session) {
    if (state.PracticeAcc != nullptr && session != nullptr) {
        state.PracticeAcc->SeedFrom(session->State().get());
    }
}

std::string WeatherCode(WeatherMode mode) {
    switch (mode) {
        case WeatherMode::Off:
            return "off";
        case WeatherMode::Calm:
            return "calm";
        case WeatherMode::Random:
            return "random";
        case WeatherMode::Chaos:
            return "chaos";
    }
    return "off";
}

void AddOnce(std::vector<std::string>& list, const std::string& code) {
    if (std::find(list.begin(), list.end(), code) == list.end()) {
        list.push_back(code);
    }
}

// Gathers the award codes of the seats that the AI does not play and calls the archive once for
// all of them, or not at all when there are none.
void RecordTrophiesOf(const RoundReport& report, const BattleSession& session) {
    std::vector<std::string> codes;
    for (const AwardResult& award : report.Awards) {
        if (award.Def != nullptr && !session.IsAiSeat(award.Seat)) {
            codes.push_back(award.Def->Id);
        }
    }
    if (!codes.empty()) {
        ArchiveStore::RecordTrophies(codes);
    }
}

}  // namespace

void MatchChronicle::Attach(const std::shared_ptr<BattleSession>& session, BattleWorld* world) {
    // A null session leaves the current attachment as it is.
    if (session == nullptr) {
        return;
    }
    // Ends the previous session's subscriptions before the state is rebuilt, so that none of its
    // actions land in the new round.
    Detach();
    ChronicleState& state = State();
    state.Session = session;
    // A session with a driver counts as online; the branches below depend on this flag.
    state.Online = session->Driver() != nullptr;

    const std::shared_ptr<BattleState>& battle = session->State();
    const int seats = battle != nullptr ? static_cast<int>(battle->Tanks.size()) : 0;
    const std::shared_ptr<MatchSet>& set = session->Match();
    // Another match set or another number of seats starts everything over. The next round of the
    // same set skips this block and so keeps the set's totals, the practice notebook and the
    // personas.
    if (!SameSet(state.SetOwner, set) || state.Set == nullptr || state.Set->SeatCount != seats) {
        state.SetOwner = set;
        state.Set = std::make_unique<ChronicleData>(seats);
        state.RoundNo = 0;
        state.LastReport = nullptr;
        state.PracticeAcc = state.Online ? nullptr : std::make_unique<ArchiveAccumulator>(seats);
        state.PersonaBySeat = BuildPersonaRoster(*session, seats);
        // The address stays valid for the life of the process: the vector is a member of the
        // static state and is refilled in place.
        AiPersonas::SetRoster(&state.PersonaBySeat);
    }

    state.Round = std::make_unique<ChronicleData>(seats);
    state.RoundClosed = false;
    // A new set was put back to 0 above, so its first round is number 1.
    state.RoundNo += 1;
    state.PracticeAtRoundStart.reset();
    if (state.PracticeAcc != nullptr) {
        // Taken after the earlier rounds and before this round's first action.
        state.PracticeAtRoundStart = state.PracticeAcc->Summary.Clone();
    }
    SeedPractice(state, session);
    state.Bounty.reset();
    state.BountyAtRoundStart.reset();
    state.BountyCredits.clear();

    if (!state.Online && set != nullptr && set->IsSet() && seats >= BountyMinSeats && battle != nullptr &&
        battle->Mode == MatchMode::FreeForAll) {
        state.Bounty.emplace();
        // The reset comes before the clone, so a rewind returns to a tracker prepared for this
        // round.
        state.Bounty->ResetForRound(seats, true);
        state.BountyAtRoundStart = state.Bounty->Clone();
        state.BountyPendingAtStart = set->PendingBountyItems.size();
        set->BountySeat = -1;
        set->BountyAmount = 0;
    }

    AwardCeremony::Cancel();
    // The handlers are connected once the round, the snapshots and the bounty are ready for them.
    state.AcceptedSub = session->Accepted.Subscribe(
        [](const ResolveResult& r, const GameCommand& command) { MatchChronicle::OnAccepted(r, command); });
    state.RestartedSub = session->Restarted.Subscribe([] { MatchChronicle::OnRestarted(); });
    state.QuoteSub = FeelSignals::PersonaQuote().Subscribe([](int seat) { MatchChronicle::OnPersonaQuote(seat); });
    FeelDirector::Attach(world, session);
}

// Leaves the round, the set and the last report in place: they can still be read after the battle,
// and the set's totals go on with the next Attach.
void MatchChronicle::Detach() {
    ChronicleState& state = State();
    state.QuoteSub.Reset();
    state.AcceptedSub.Reset();
    state.RestartedSub.Reset();
    state.Session.reset();
}

void MatchChronicle::DetachFrom(const BattleSession& session) {
    // Another session is ignored, so the late end of an old one cannot cut off the session
    // attached since.
    if (Attached().get() == &session) {
        Detach();
    }
}

void MatchChronicle::OnAccepted(const ResolveResult& r, const GameCommand&) {
    ChronicleState& state = State();
    // Actions accepted after the end are dropped, because the round's numbers are already part of
    // the set.
    if (r.Event == nullptr || state.RoundClosed || state.Round == nullptr) {
        return;
    }
    const std::shared_ptr<BattleSession> session = Attached();
    // Without an attached session there is no earlier state. The recorder accepts that, while
    // practice and bounty need a state to compare with and are skipped.
    const BattleState* previous = session != nullptr ? session->PreviousState().get() : nullptr;
    state.Recorder.Record(state.Round.get(), r.Event.get(), previous, r.State.get());
    if (!state.Online && state.PracticeAcc != nullptr && previous != nullptr) {
        state.PracticeAcc->Apply(previous, r.Event.get());
    }
    MatchSet* set = MatchOf(session);
    if (!state.Online && state.Bounty.has_value() && previous != nullptr && set != nullptr) {
        for (const BountyEvent& e : state.Bounty->Feed(previous, r.Event.get(), r.State.get())) {
            // Only a claim pays out; after the loop the set still receives the tracker's current
            // target and amount, whatever the events were.
            if (e.Type != "claimed") {
                continue;
            }
            set->GrantBountyCredits(e.Seat, e.Amount);
            set->QueueBountyItem(e.Seat, e.Item.value_or(""));
            state.BountyCredits.emplace_back(e.Seat, e.Amount);
        }
        SyncBounty(*set, *state.Bounty);
    }
    // Closing comes last, so that the final action is already in the round's statistics, the
    // practice totals and the bounty.
    if (r.State != nullptr && r.State->IsEnded()) {
        CloseRound(*r.State);
    }
}

void MatchChronicle::CloseRound(const BattleState& final) {
    ChronicleState& state = State();
    if (state.Round == nullptr || state.Set == nullptr) {
        return;
    }
    state.RoundClosed = true;
    // Must come before the report: in the last round the set's headline and awards read totals
    // that include this round.
    state.Set->Add(*state.Round);
    const std::shared_ptr<BattleSession> session = Attached();
    MatchSet* set = MatchOf(session);
    const bool offlineSet = !state.Online && set != nullptr && set->IsSet();

    auto report = std::make_unique<RoundReport>();
    // An offline set gives its own round number; otherwise the chronicle's count of attached and
    // replayed rounds is used.
    report->RoundNo = offlineSet ? set->RoundNo : state.RoundNo;
    report->Names = SeatNames(final);
    report->Colors = SeatColors::Build(final);
    // Wraps like the 32-bit sum it stands for: the variant changes with the round and the battle's length.
    const auto seed = static_cast<int>(static_cast<uint32_t>(state.RoundNo) +
                                       HeadlineVersionWeight * static_cast<uint32_t>(final.Version));
    report->Headline = HeadlineWriter::Round(*state.Round, &final, report->Names, seed);
    report->Grudge = HeadlineWriter::Grudge(*state.Round, report->Names);
    report->MvpSeat = AwardPicker::Mvp(state.Round.get());
    // Without an MVP seat the line stays empty.
    if (const SeatStats* mvp = state.Round->Of(report->MvpSeat)) {
        report->MvpLine = MvpLine(*mvp);
    }
    // Takes the MVP seat as input, so the MVP has to be chosen first.
    AwardPicker::Pick(state.Round.get(), report->MvpSeat, report->Awards);
    report->SetFinal = false;
    if (offlineSet) {
        // In a set of 3 rounds this holds from round 3 on; only then are the champion, the front
        // page and the set's awards filled in.
        report->SetFinal = set->RoundNo >= set->Rounds();
        if (report->SetFinal) {
            report->SetMvpSeat = BestSetSeat(*set, final);
            report->SetHeadline = HeadlineWriter::Set(*state.Set, report->SetMvpSeat, report->Names);
            AwardPicker::Pick(state.Set.get(), report->SetMvpSeat, report->SetAwards);
        }
    }
    // The report moves into the state first, so that the reference below is to the same object
    // that LastReport hands out.
    state.LastReport = std::move(report);
    const RoundReport& closed = *state.LastReport;
    AwardCeremony::Prepare(closed, state.Online);
    RecordPractice(final, set, closed.SetFinal);
    if (!state.Online && session != nullptr) {
        RecordTrophiesOf(closed, *session);
    }
}

std::string MatchChronicle::MvpLine(const SeatStats& s) {
    return Loc::F("award.mvp_line", s.DamageDealt, s.Kills, s.CellsDestroyed);
}

std::vector<std::string> MatchChronicle::SeatNames(const BattleState& s) {
    const std::shared_ptr<BattleSession> session = Attached();
    IBattleDriver* driver = session != nullptr ? session->Driver() : nullptr;
    std::vector<std::string> names;
    names.reserve(s.Tanks.size());
    for (size_t i = 0; i < s.Tanks.size(); ++i) {
        const int seat = static_cast<int>(i);
        // The driver's name for the seat wins. An empty one, or a session without a driver, falls
        // back to the general seat name, which depends on whether the AI plays the seat.
        std::string name = driver != nullptr ? driver->StoryName(seat) : std::string();
        if (name.empty()) {
            name = Texts::SeatName(seat, session != nullptr && session->IsAiSeat(seat));
        }
        names.push_back(std::move(name));
    }
    return names;
}

// Ranks the seats by set points and settles ties by the MVP score over the whole set. Gives -1
// when there is no set data or no seat.
int MatchChronicle::BestSetSeat(const MatchSet& set, const BattleState& final) {
    const ChronicleData* data = State().Set.get();
    if (data == nullptr) {
        return -1;
    }
    int best = -1;
    double bestPoints = -std::numeric_limits<double>::max();
    int32_t bestScore = std::numeric_limits<int32_t>::min();
    for (int seat = 0; seat < data->SeatCount; ++seat) {
        double points = set.Points(seat);
        // Until the set has recorded the round, its points lack this battle's placement: 5 points
        // so far and 3 for the placement compare as 8. After recording, adding them again would
        // count them twice.
        if (!set.RoundRecorded && final.Result != nullptr) {
            if (const SeatPlacement* placement = final.Result->PlacementOf(seat)) {
                points += placement->Points;
            }
        }
        const int32_t score = AwardPicker::MvpScore(data->Of(seat));
        // Sums of doubles may differ in the last digits, so points within the tolerance count as
        // equal: 7.0 and 7.0000000001 are a tie and the higher MVP score decides. If that is equal
        // too, the lower seat stays.
        const bool ahead = points > bestPoints + PointsTie;
        const bool tiedWithHigherScore = points >= bestPoints - PointsTie && score > bestScore;
        if (ahead || tiedWithHigherScore) {
            best = seat;
            bestPoints = points;
            bestScore = score;
        }
    }
    return best;
}

std::vector<std::string> MatchChronicle::BuildPersonaRoster(const BattleSession& session, int seats) {
    // Seats that the AI does not play keep an empty code, which the later steps read as having no
    // persona.
    std::vector<std::string> roster(static_cast<size_t>(std::max(0, seats)));
    const std::shared_ptr<BattleState>& battle = session.State();
    const uint64_t seed = battle != nullptr ? battle->Seed : 0;
    for (int seat = 0; seat < seats; ++seat) {
        if (session.IsAiSeat(seat)) {
            roster[static_cast<size_t>(seat)] = std::string(PersonaAssign::ForSeedSeat(seed, seat));
        }
    }
    return roster;
}

void MatchChronicle::OnRestarted() {
    ChronicleState& state = State();
    if (state.Round == nullptr) {
        return;
    }
    const std::shared_ptr<BattleSession> session = Attached();
    if (!state.Online && state.PracticeAcc != nullptr && state.PracticeAtRoundStart.has_value()) {
        // After a closed round the practice totals stand and the snapshot moves up to them; an
        // open round is taken out by rebuilding the accumulator from the snapshot.
        if (state.RoundClosed) {
            state.PracticeAtRoundStart = state.PracticeAcc->Summary.Clone();
        } else {
            // Hands over a copy, so that the snapshot itself is still there for another restart.
            ArchiveSummary start = state.PracticeAtRoundStart->Clone();
            state.PracticeAcc = std::make_unique<ArchiveAccumulator>(&start, state.Set->SeatCount);
        }
    }
    // Has to follow the rebuild above, since hit points seeded into the discarded accumulator
    // would be lost.
    SeedPractice(state, session);
    MatchSet* set = MatchOf(session);
    if (!state.Online && state.Bounty.has_value() && state.BountyAtRoundStart.has_value() && set != nullptr) {
        if (state.RoundClosed) {
            state.BountyAtRoundStart = state.Bounty->Clone();
            state.BountyCredits.clear();
        } else {
            for (const auto& [seat, amount] : state.BountyCredits) {
                // A negative grant reverses the claim: 50 credits paid out are followed by -50.
                set->GrantBountyCredits(seat, -amount);
            }
            state.BountyCredits.clear();
            // With 2 items noted by Attach and 3 now, the last one is removed.
            while (set->PendingBountyItems.size() > state.BountyPendingAtStart) {
                set->PendingBountyItems.pop_back();
            }
            state.Bounty = state.BountyAtRoundStart->Clone();
            SyncBounty(*set, *state.Bounty);
        }
    }
    // Replaying an unfinished round keeps its number.
    if (state.RoundClosed) {
        state.RoundNo += 1;
    }
    // An open round was never added to Set, so emptying Round is enough to forget it.
    state.Round->Clear();
    state.RoundClosed = false;
    AwardCeremony::Cancel();
}

// Works in a fixed order: prepare the payroll between the rounds of a set, end the round in the
// accumulator, then store the result when the set is over. A match that is not a set is stored as
// soon as its battle ends.
void MatchChronicle::RecordPractice(const BattleState& final, MatchSet* set, bool setFinal) {
    ChronicleState& state = State();
    if (state.Online || set == nullptr || state.PracticeAcc == nullptr) {
        return;
    }
    try {
        const MatchConfig& config = set->Config();
        const MatchResult* result = final.Result.get();
        if (EconomyModes::Parse(config.EconomyMode) == EconomyModes::Payroll && set->IsSet() &&
            set->RoundNo < set->Rounds()) {
            // A copy: this round's points are added for the payroll alone, and the set's own
            // points stay as they are.
            std::vector<double> points = set->SeatPoints;
            if (result != nullptr) {
                for (const SeatPlacement& placement : result->Placements) {
                    if (placement.Seat >= 0 && static_cast<size_t>(placement.Seat) < points.size()) {
                        double& p = points[static_cast<size_t>(placement.Seat)];
                        // Keeps four decimals: 2.5 + 1.23456 is scaled to 37345.6, rounded to
                        // 37346 and becomes 3.7346.
                        p = RoundHalfEven((p + placement.Points) * PointsDecimals) / PointsDecimals;
                    }
                }
            }
            // Seats without a wallet carry 0 credits.
            std::vector<int32_t> carried(static_cast<size_t>(std::max(0, config.PlayerCount)));
            if (const SetEconomy* economy = set->Economy()) {
                for (const SeatWallet& wallet : economy->Wallets()) {
                    if (wallet.Seat >= 0 && static_cast<size_t>(wallet.Seat) < carried.size()) {
                        carried[static_cast<size_t>(wallet.Seat)] = wallet.Credits;
                    }
                }
            }
            // Uses the summary as it stands before EndRound below.
            set->PendingPayroll = CombatLedger::BuildFromSummary(&state.PracticeAcc->Summary, &carried, &points);
        }
        state.PracticeAcc->EndRound(&final, result != nullptr ? result->WinnerSeat : -1,
                                    result != nullptr ? result->WinnerTeam : -1, final.Mode == MatchMode::Teams);
        if (!setFinal && set->IsSet()) {
            return;
        }
        std::vector<int> humans;
        for (int seat = 0; seat < config.PlayerCount && seat < MatchConfig::MaxSeats; ++seat) {
            if (config.Seats[static_cast<size_t>(seat)] == SeatKind::Human) {
                humans.push_back(seat);
            }
        }
        // With no human seat there is nobody to keep a notebook for.
        if (humans.empty()) {
            return;
        }
        // Seats without a placement stay at 0, which the comparison below treats as unknown.
        std::vector<int> placements(final.Tanks.size());
        if (result != nullptr) {
            for (size_t seat = 0; seat < placements.size(); ++seat) {
                const SeatPlacement* p = result->PlacementOf(static_cast<int32_t>(seat));
                placements[seat] = p != nullptr ? p->Placement : 0;
            }
        }
        auto placementOf = [&placements](int seat) {
            return seat >= 0 && static_cast<size_t>(seat) < placements.size() ? placements[static_cast<size_t>(seat)]
                                                                              : 0;
        };
        ArchiveSummary& summary = state.PracticeAcc->Summary;
        for (int ai = 0; ai < config.PlayerCount && ai < MatchConfig::MaxSeats; ++ai) {
            if (config.Seats[static_cast<size_t>(ai)] == SeatKind::Human ||
                static_cast<size_t>(ai) >= state.PersonaBySeat.size() ||
                state.PersonaBySeat[static_cast<size_t>(ai)].empty()) {
                continue;
            }
            const std::string& code = state.PersonaBySeat[static_cast<size_t>(ai)];
            for (int human : humans) {
                SeatSummary& record = summary.SeatFor(human);
                // Meeting a persona counts whatever the result; the code is listed once per seat,
                // however often they meet.
                AddOnce(record.PersonasMet, code);
                const int hp = placementOf(human);
                const int ap = placementOf(ai);
                // The lower placement is the better one: first against third beats the persona,
                // while a shared place or an unknown one does not.
                if (hp >= 1 && ap >= 1 && hp < ap) {
                    AddOnce(record.PersonasBeaten, code);
                }
            }
        }
        ArchiveStore::RecordLocalSet(&summary, humans, config.MapSlug, WeatherCode(config.Weather), placements);
    } catch (const std::exception& e) {
        // The failure ends here, so CloseRound goes on; the report was stored before this call and
        // stays available.
        Log::Warning(std::string("practice notebook record failed: ") + e.what());
    }
}

void MatchChronicle::OnPersonaQuote(int seat) {
    ChronicleState& state = State();
    if (state.Online || seat < 0 || static_cast<size_t>(seat) >= state.PersonaBySeat.size()) {
        return;
    }
    const std::string& code = state.PersonaBySeat[static_cast<size_t>(seat)];
    if (!code.empty()) {
        ArchiveStore::RecordPersonaQuote(code);
    }
}

// The pointer is borrowed: a restart empties the object in place, but the next Attach frees it.
const ChronicleData* MatchChronicle::Round() {
    return State().Round.get();
}

const ChronicleData* MatchChronicle::Set() {
    return State().Set.get();
}

// Null until a round of the current set has closed; the next close replaces the report and frees
// this one.
const RoundReport* MatchChronicle::LastReport() {
    return State().LastReport.get();
}

bool MatchChronicle::Online() {
    return State().Online;
}

// Points into the accumulator, which a restart may replace, so the pointer must be fetched again
// afterwards.
const ArchiveSummary* MatchChronicle::Practice() {
    const ChronicleState& state = State();
    return state.PracticeAcc != nullptr ? &state.PracticeAcc->Summary : nullptr;
}

int MatchChronicle::BountyTargetSeat() {
    const ChronicleState& state = State();
    return state.Bounty.has_value() && state.Bounty->Enabled ? state.Bounty->TargetSeat : -1;
}

ChronicleRecorder& MatchChronicle::Recorder() {
    return State().Recorder;
}

void MatchChronicle::ResetForTests() {
    // Disconnects the handlers before the state they use is replaced.
    Detach();
    State() = ChronicleState();
}

}  // namespace tarvik
