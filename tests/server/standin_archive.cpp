/*
 * Keeps a player's archive in the account and answers requests about it. RecordMatch folds the
 * deeds of one match into running statistics, codex stamps and the counters of the current week.
 * The body functions only read the account and write it as JSON, working out levels, medal tiers
 * and totals anew for each answer. Claim checks the weekly counters and adds the reward to the
 * shards. Progress and claims are both filed under the week index of the `now` passed in, so a
 * claim sees a match's progress only when both fall in the same week.
 */
#include "server/standin_archive.h"

#include <algorithm>
#include <bit>

#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/archive_challenges.h"
#include "client/services/archive/archive_levels.h"
#include "client/services/archive/archive_medal.h"
#include "client/services/archive/postcard_rules.h"
#include "core/contracts/archive_summary.h"
#include "core/json/json_writer.h"
#include "server/game_routes.h"
#include "server/test_server.h"

namespace tarvik::test::StandInArchive {

namespace {

namespace Stat = ArchiveCatalog::StatCodes;

// These strings are the keys of the account's entry lists and also appear in the JSON and in the
// hint keys, so changing one affects all three.
constexpr std::string_view ShellKind = "shell";
constexpr std::string_view DisasterKind = "disaster";
constexpr std::string_view PersonaKind = "persona";

using EntryList = std::vector<std::pair<std::string, int32_t>>;

// floor rounds down, so a time a fraction of a second before a week begins is not moved into that
// week.
ArchiveChallenges::Instant Seconds(Instant now) {
    return std::chrono::floor<std::chrono::seconds>(now);
}

int32_t WeekOf(Instant now) {
    return ArchiveChallenges::WeekIndex(Seconds(now));
}

bool Contains(const std::vector<std::string>& list, std::string_view code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// ORs the mask into the account's entry of that code and returns how many of the three stamps are new.
int32_t Stamp(EntryList& entries, std::string_view code, int32_t mask) {
    // Returning here keeps an entry from being made for a code that earned no stamp.
    if (mask == 0) {
        return 0;
    }
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == code; });
    if (entry == entries.end()) {
        entries.emplace_back(std::string(code), 0);
        // emplace_back may move the list's storage, so the iterator is taken again from the new
        // end.
        entry = std::prev(entries.end());
    }
    // This must be worked out before the mask is merged, or nothing would look new. If 1 and 2 are
    // both stamp bits, an entry at 1 with mask 3 gains 2, which counts as one new stamp; the same
    // mask again gains 0.
    const int32_t gained = mask & ~entry->second & ArchiveCatalog::AllStamps;
    entry->second |= mask;
    return std::popcount(static_cast<uint32_t>(gained));
}

// Weapons the catalogue does not know are skipped. The entry is filed under the catalogue's id,
// which the later lookup of page and role relies on.
int32_t StampShells(StandInAccount& account, const SeatSummary& seat) {
    int32_t gained = 0;
    auto& entries = account.Entries[std::string(ShellKind)];
    for (const ShellSummary& shell : seat.Shells) {
        const ArchiveShell* entry = ArchiveCatalog::TryGetShell(shell.WeaponId);
        if (entry != nullptr) {
            gained += Stamp(entries, entry->Id, ArchiveCatalog::StampMaskFor(entry, &shell));
        }
    }
    return gained;
}

// Walks only the disasters seen, which is why the first argument of the mask is a constant true. A
// code that is listed as affected, survived or reused but not as seen earns nothing.
int32_t StampDisasters(StandInAccount& account, const SeatSummary& seat) {
    int32_t gained = 0;
    auto& entries = account.Entries[std::string(DisasterKind)];
    for (const std::string& code : seat.DisastersSeen) {
        if (ArchiveCatalog::TryGetDisaster(code) == nullptr) {
            continue;
        }
        const int32_t mask = ArchiveCatalog::DisasterStampMask(true, Contains(seat.DisastersAffected, code),
                                                               Contains(seat.DisastersSurvived, code),
                                                               Contains(seat.DisastersReused, code));
        gained += Stamp(entries, code, mask);
        // The WeatherKinds statistic is the size of this collection, so codes outside the
        // catalogue must not reach it.
        account.DisastersSeen.insert(code);
    }
    return gained;
}

// Most values are added to the account's running sums, so recording the same match twice would
// count it twice. `deeds.Seat` must not be null; RecordMatch checks that first.
void AddStatistics(StandInAccount& account, const StandInMatchDeeds& deeds) {
    const SeatSummary& seat = *deeds.Seat;
    auto& stats = account.Stats;
    const auto add = [&stats](std::string_view code, int64_t amount) { stats[std::string(code)] += amount; };
    add(Stat::FallKills, seat.FallKills);
    add(Stat::EnvironmentKills, seat.EnvironmentKills);
    add(Stat::CellsDestroyed, seat.CellsDestroyed);
    add(Stat::Triples, seat.Triples);
    add(Stat::OverkillHits, seat.OverkillHits);
    add(Stat::LowHpSurvived, seat.LowHpSurvived);
    // A clean win needs both the win and no damage taken at all.
    add(Stat::CleanWins, deeds.Won && seat.DamageTaken == 0 ? 1 : 0);
    add(Stat::SelfOuts, seat.SelfOuts);
    add(Stat::CollapseCells, seat.CollapseCells);
    add(Stat::FireDamage, seat.FireDamage);
    add(Stat::WaterCells, seat.WaterCells);
    add(Stat::ShieldAbsorbed, seat.ShieldAbsorbedTaken);
    add(Stat::MatchesCompleted, deeds.Finished ? 1 : 0);
    // The longest hit is a record and not a sum: with 7 stored, a hit of 5 leaves it at 7 and a
    // hit of 9 raises it to 9. The reference creates the entry at 0 on first use.
    int64_t& longest = stats[std::string(Stat::LongestHit)];
    longest = std::max<int64_t>(longest, seat.LongestHit);
    account.Opponents.insert(deeds.Opponents.begin(), deeds.Opponents.end());
}

// With `complete` an entry counts only when it has all the stamps, otherwise one stamp is enough.
// Bits outside AllStamps are masked off first, so they can neither make an entry count nor stop it
// from being complete.
int32_t CountEntries(const StandInAccount& account, std::string_view kind, bool complete) {
    const auto found = account.Entries.find(std::string(kind));
    if (found == account.Entries.end()) {
        return 0;
    }
    return static_cast<int32_t>(std::count_if(found->second.begin(), found->second.end(), [&](const auto& e) {
        const int32_t stamps = e.second & ArchiveCatalog::AllStamps;
        return complete ? stamps == ArchiveCatalog::AllStamps : stamps != 0;
    }));
}

// A medal's statistic: kept by the matches, or counted from the lists.
int64_t StatValue(const StandInAccount& account, std::string_view code) {
    // The statistics counted from the account's lists are dealt with before the stored ones. They
    // have no entry in Stats, so without these branches they would read as 0.
    if (code == Stat::PostcardsOwned) {
        return static_cast<int64_t>(account.Postcards.size());
    }
    if (code == Stat::CompletedEntries) {
        return CountEntries(account, ShellKind, true) + CountEntries(account, DisasterKind, true) +
               CountEntries(account, PersonaKind, true);
    }
    if (code == Stat::PersonasMet) {
        return CountEntries(account, PersonaKind, false);
    }
    if (code == Stat::WeatherKinds) {
        return static_cast<int64_t>(account.DisastersSeen.size());
    }
    if (code == Stat::DistinctOpponents) {
        return static_cast<int64_t>(account.Opponents.size());
    }
    // find is used because operator[] would add an entry, which a const account does not allow. A
    // statistic never recorded reads as 0.
    const auto found = account.Stats.find(code);
    return found != account.Stats.end() ? found->second : 0;
}

// A set is one postcard of every rarity, so the scarcest rarity decides. Counts of 4, 2 and 3 give
// 2 sets, and a rarity with no postcard gives 0. The total number of postcards is only the
// starting upper bound.
int32_t PostcardSets(const StandInAccount& account) {
    int64_t sets = static_cast<int64_t>(account.Postcards.size());
    for (std::string_view rarity : PostcardRules::Rarities) {
        sets = std::min<int64_t>(sets, std::count_if(account.Postcards.begin(), account.Postcards.end(),
                                                     [&](const StandInPostcard& p) { return p.Rarity == rarity; }));
    }
    return static_cast<int32_t>(sets);
}

// "done" counts entries with at least one stamp, not completed ones, while "total" is the size of
// the catalogue's list.
void WriteCodex(JsonWriter& w, const StandInAccount& account) {
    const auto total = [](const auto& list) { return static_cast<int64_t>(list.size()); };
    w.Name("codex").BeginObject();
    w.Name(ShellKind).BeginObject().Prop("done", CountEntries(account, ShellKind, false));
    w.Prop("total", total(ArchiveCatalog::Shells())).EndObject();
    w.Name(DisasterKind).BeginObject().Prop("done", CountEntries(account, DisasterKind, false));
    w.Prop("total", total(ArchiveCatalog::Disasters())).EndObject();
    w.Name(PersonaKind).BeginObject().Prop("done", CountEntries(account, PersonaKind, false));
    w.Prop("total", total(ArchiveCatalog::Personas())).EndObject();
    w.EndObject();
}

void WriteMedals(JsonWriter& w, const StandInAccount& account) {
    w.Name("medals").BeginArray();
    for (const ArchiveMedal& medal : ArchiveCatalog::Medals()) {
        // The tier follows from the value, and the next threshold follows from the tier, so the
        // order matters. "progress" is the whole value, not the part gained since the last tier.
        const int64_t value = StatValue(account, medal.StatCode);
        const int32_t tier = medal.TierFor(value);
        w.BeginObject().Prop("code", medal.Code).Prop("tier", tier).Prop("progress", value);
        w.Prop("next", int64_t{medal.NextFor(tier)}).EndObject();
    }
    w.EndArray();
}

// The codex page and the role of an entry, as the catalogue gives them (a disaster's and a persona's role is its
// kind); empty for a code the catalogue does not hold.
std::pair<std::string, std::string> PlaceOf(std::string_view kind, std::string_view code) {
    if (kind == ShellKind) {
        const ArchiveShell* shell = ArchiveCatalog::TryGetShell(code);
        return shell != nullptr ? std::pair(shell->Page, shell->Role) : std::pair<std::string, std::string>{};
    }
    // A kind that is neither a disaster nor a persona ends as a null entry and so gives the empty
    // pair.
    const ArchiveCatalog::ArchiveEntryDef* entry = kind == DisasterKind  ? ArchiveCatalog::TryGetDisaster(code)
                                                   : kind == PersonaKind ? ArchiveCatalog::TryGetPersona(code)
                                                                         : nullptr;
    return entry != nullptr ? std::pair(entry->Page, std::string(kind)) : std::pair<std::string, std::string>{};
}

// A week without a recorded match and a metric without a counter both read as 0. The metric must
// be spelled as RecordMatch writes it: "matches", "kills" or "stamps".
int32_t Progress(const StandInAccount& account, int32_t week, std::string_view metric) {
    const auto found = account.WeekProgress.find(week);
    if (found == account.WeekProgress.end()) {
        return 0;
    }
    const auto count = found->second.find(metric);
    return count != found->second.end() ? count->second : 0;
}

// Claims are looked up by week as well as by code, so a challenge that comes back in another week
// can be claimed again.
bool Claimed(const StandInAccount& account, int32_t week, std::string_view code) {
    const auto found = account.ChallengesClaimed.find(week);
    return found != account.ChallengesClaimed.end() && Contains(found->second, code);
}

}  // namespace

void RecordMatch(StandInAccount& account, const StandInMatchDeeds& deeds, Instant now) {
    // Without a seat summary nothing is recorded, not even a finished match.
    if (deeds.Seat == nullptr) {
        return;
    }
    AddStatistics(account, deeds);
    // Stamping changes the account and returns only what was new, so a stamp counts towards the
    // weekly challenge once, in the match that first earned it.
    const int32_t stamps = StampShells(account, *deeds.Seat) + StampDisasters(account, *deeds.Seat);
    auto& week = account.WeekProgress[WeekOf(now)];
    // An unfinished match is left out of "matches", but its kills and stamps still count.
    week["matches"] += deeds.Finished ? 1 : 0;
    week["kills"] += deeds.Seat->Kills;
    week["stamps"] += stamps;
}

std::string SnapshotBody(const StandInAccount& account, Instant now) {
    // Level, prestige and the XP within the level are derived from the stored career XP, so they
    // cannot drift apart from it.
    const ArchiveLevels::Progress career = ArchiveLevels::FromXp(account.CareerXp);
    JsonWriter w;
    w.BeginObject();
    w.Name("career").BeginObject().Prop("xp", account.CareerXp).Prop("levelXp", career.IntoLevelXp);
    w.Prop("nextXp", career.NextLevelXp).Prop("level", career.Level).Prop("prestige", career.Prestige);
    w.Prop("shards", account.Shards).Prop("theme", account.Theme).EndObject();
    // The rank is a fixed answer, the same for each account.
    w.Name("rank").BeginObject().Prop("code", "corporal").Prop("position", int64_t{2}).EndObject();
    WriteCodex(w, account);
    w.Name("postcards").BeginObject().Prop("total", static_cast<int64_t>(account.Postcards.size()));
    w.Prop("sets", PostcardSets(account)).EndObject();
    w.Name("showcase").BeginObject().Prop("medal", account.ShowcaseMedal).Prop("title", account.ShowcaseTitle);
    w.Prop("postcardId", account.ShowcasePostcardId).Prop("public", account.ShowcasePublic).EndObject();
    w.Name("season").BeginObject().Prop("id", ArchiveChallenges::SeasonId(Seconds(now))).EndObject();
    w.Prop("practiceTransferred", account.PracticeTransferred);
    WriteMedals(w, account);
    w.Name("cosmetics").BeginArray();
    for (const std::string& c : account.Cosmetics) {
        w.Value(c);
    }
    w.EndArray().EndObject();
    return w.ToString();
}

std::string EntriesBody(const StandInAccount& account, std::string_view kind) {
    JsonWriter w;
    w.BeginObject().Name("entries").BeginArray();
    // With a named empty list both arms of the conditional are const lvalues, so the account's
    // list is walked without a copy. A kind with no list yields an empty array.
    static const EntryList none;
    const auto found = account.Entries.find(std::string(kind));
    for (const auto& [code, stamps] : found != account.Entries.end() ? found->second : none) {
        const auto [page, role] = PlaceOf(kind, code);
        // Owned hints are stored as kind and code joined by a colon, such as "shell:" followed by
        // the shell's code.
        const bool hint = Contains(account.HintsOwned, std::string(kind) + ":" + code);
        w.BeginObject().Prop("kind", kind).Prop("code", code).Prop("page", page).Prop("role", role);
        w.Prop("stamps", int64_t{stamps}).Prop("hintOwned", hint).EndObject();
    }
    // The cursor is constant, as the whole list is sent in one answer.
    w.EndArray().Prop("nextCursor", "1").EndObject();
    return w.ToString();
}

std::string PostcardsBody(const StandInAccount& account) {
    JsonWriter w;
    w.BeginObject().Name("postcards").BeginArray();
    for (const StandInPostcard& p : account.Postcards) {
        w.BeginObject().Prop("id", p.Id).Prop("mapSlug", p.MapSlug).Prop("weatherCode", p.WeatherCode);
        w.Prop("mode", p.Mode).Prop("rarity", p.Rarity).Prop("stampCode", p.StampCode);
        // The headline code is built from the stamp code: a stamp "x" gives "postcard.headline.x".
        w.Prop("headlineCode", "postcard.headline." + p.StampCode).Prop("createdAt", p.CreatedAt);
        w.Prop("playerCount", p.PlayerCount).Prop("placement", p.Placement).Prop("points", p.Points);
        w.Name("headlineArgs").BeginObject().Prop("placement", p.Placement).Prop("kills", p.Kills).EndObject();
        w.EndObject();
    }
    w.EndArray().EndObject();
    return w.ToString();
}

std::string ChallengesBody(const StandInAccount& account, Instant now) {
    const int32_t week = WeekOf(now);
    JsonWriter w;
    w.BeginObject().Name("challenges").BeginArray();
    for (const ArchiveChallenge* challenge : ArchiveChallenges::ForWeek(week)) {
        // Progress is not capped at the target: 5 kills towards a target of 3 are sent as 5, with
        // "done" true. A claimed challenge keeps its progress, since claiming does not use up the
        // counter.
        const int32_t progress = Progress(account, week, challenge->Metric);
        w.BeginObject().Prop("code", challenge->Code).Prop("metric", challenge->Metric);
        w.Prop("target", challenge->Target).Prop("reward", challenge->RewardShards).Prop("progress", progress);
        w.Prop("done", progress >= challenge->Target).Prop("claimed", Claimed(account, week, challenge->Code));
        w.EndObject();
    }
    w.EndArray().EndObject();
    return w.ToString();
}

// The checks run in a fixed order, and the first that fails decides the error: a challenge not
// offered this week, then one already claimed, then one not finished. The account is changed only
// after all three have passed.
ServerResponse Claim(StandInAccount& account, std::string_view code, Instant now) {
    const int32_t week = WeekOf(now);
    // The list is kept in a local because `found` points into it until the end.
    const std::vector<const ArchiveChallenge*> challenges = ArchiveChallenges::ForWeek(week);
    const auto found = std::find_if(challenges.begin(), challenges.end(),
                                    [&](const ArchiveChallenge* challenge) { return challenge->Code == code; });
    if (found == challenges.end()) {
        return ServerResponse::Error(404, "CHALLENGE_NOT_FOUND");
    }
    if (Claimed(account, week, code)) {
        return ServerResponse::Error(409, "CHALLENGE_ALREADY_CLAIMED");
    }
    // This is the opposite of the test behind "done" in ChallengesBody, so a challenge shown as
    // done there passes here within the same week. The two must change together.
    if (Progress(account, week, (*found)->Metric) < (*found)->Target) {
        return ServerResponse::Error(409, "CHALLENGE_NOT_DONE");
    }
    account.Shards += (*found)->RewardShards;
    // The claim must be noted along with the payment; otherwise the next call would pass the
    // checks and pay again.
    account.ChallengesClaimed[week].emplace_back(code);
    JsonWriter w;
    // "shards" is the balance after the reward: 40 shards and a reward of 15 answer 55.
    w.BeginObject().Prop("charged", false).Prop("ok", true).Prop("shards", account.Shards).Prop("hintKey", "");
    w.EndObject();
    return ServerResponse::Json(200, w.ToString());
}

}  // namespace tarvik::test::StandInArchive
