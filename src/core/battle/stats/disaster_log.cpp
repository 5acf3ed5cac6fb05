/*
 * Works out from an action's effect events which disasters were under way, whom they struck and
 * who turned them on an enemy, and writes the codes into the seat summaries. TrackDisasters first
 * collects the codes of the whole action, then reads each event again against that list, because
 * an event such as a push names no disaster itself. Damage details go through the table in
 * DisasterCodeOfDamage. Survive copies from DisastersSeen, so it gives a full result only after
 * the round's actions have been tracked.
 */
#include "core/battle/stats/disaster_log.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/stats/effect_reading.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/archive_summary.h"
#include "core/contracts/effect_kinds.h"

namespace tarvik::DisasterLog {

namespace {

using EffectReading::DetailIs;
using EffectReading::IsCliffDetail;
using EffectReading::IsKind;

/// The disaster kinds whose reuse against an enemy is credited first, in this order.
constexpr std::array<std::string_view, 6> ReusePriority = {"quake",     "landslide", "tornado",
                                                           "dirtcloud", "flood",     "tide"};

bool Holds(std::span<const std::string_view> codes, std::string_view code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void AddDistinct(std::vector<std::string>& list, std::string_view code) {
    if (std::find(list.begin(), list.end(), code) == list.end()) {
        list.emplace_back(code);
    }
}

/// A disaster code as an optional view, for the branches that may give none; the literals live for the program.
std::optional<std::string_view> Code(std::string_view code) {
    return code;
}

// Checks only b for a negative seat; the caller has to rule out a negative a.
bool IsEnemy(const BattleState& before, int32_t a, int32_t b) {
    return b >= 0 && b != a && !before.AreAllies(a, b);
}

/// The disaster the event shows under way; none for an event of no disaster.
std::optional<std::string_view> DisasterCodeOf(const EffectEvent& e) {
    if (IsKind(e, EffectKinds::WeatherChanged)) {
        if (DetailIs(e.Detail, "rain") || DetailIs(e.Detail, "downpour")) {
            return Code("rain");
        }
        if (DetailIs(e.Detail, "fog")) {
            return Code("fog");
        }
        if (DetailIs(e.Detail, "heatwave")) {
            return Code("wildfire");
        }
        if (DetailIs(e.Detail, "storm") || DetailIs(e.Detail, "drystorm")) {
            return Code("lightning");
        }
        if (DetailIs(e.Detail, "windstorm")) {
            return Code("tornado");
        }
        return std::nullopt;
    }
    if (IsKind(e, EffectKinds::HazardTicked)) {
        // Both arms of the conditional must share a type, which is why Code returns an optional: a
        // bare view and nullopt would not compile.
        return DetailIs(e.Detail, "fire") ? Code("wildfire") : std::nullopt;
    }
    if (IsKind(e, EffectKinds::Mudslide)) {
        return Code("landslide");
    }
    if (IsKind(e, EffectKinds::LightningStruck) || IsKind(e, EffectKinds::LightningChained)) {
        return Code("lightning");
    }
    if (IsKind(e, EffectKinds::SeaLevelChanged) || IsKind(e, EffectKinds::WaterPoured) ||
        IsKind(e, EffectKinds::WaterSpilled)) {
        return Code("flood");
    }
    if (IsKind(e, EffectKinds::TidalWave)) {
        return Code("tide");
    }
    if (IsKind(e, EffectKinds::FireIgnited) || IsKind(e, EffectKinds::FireSpread)) {
        return Code("wildfire");
    }
    if (IsKind(e, EffectKinds::QuakeStruck)) {
        return Code("quake");
    }
    if (!IsKind(e, EffectKinds::LocalWeatherAdded) || !e.Detail.has_value()) {
        return std::nullopt;
    }
    // The detail is "id:kind", or the bare kind.
    std::string_view kind = *e.Detail;
    // "12:tornado" has its colon at index 2, so the kind is "tornado"; without a colon the whole
    // detail is the kind.
    if (const size_t colon = kind.find(':'); colon != std::string_view::npos) {
        kind = kind.substr(colon + 1);
    }
    if (kind == "cloud") {
        return Code("rain");
    }
    static constexpr std::array<std::string_view, 7> SameWord = {"quake", "smoke",     "tornado",  "fog",
                                                                 "flood", "dirtcloud", "lightning"};
    // Returns the array's literal rather than `kind`, which points into the event's string and
    // would dangle once the event is gone.
    for (const std::string_view word : SameWord) {
        if (kind == word) {
            return word;
        }
    }
    return std::nullopt;
}

/// The first of ReusePriority among `codes`.
std::optional<std::string_view> FirstReuseCode(std::span<const std::string_view> codes) {
    // Walks the priority list, not `codes`, so the order of events has no say: a tornado followed
    // by a quake still gives "quake".
    for (const std::string_view code : ReusePriority) {
        if (Holds(codes, code)) {
            return code;
        }
    }
    return std::nullopt;
}

/// The disaster of `codes` that the event turns against its target; none when it uses none.
std::optional<std::string_view> ReuseCodeOf(const EffectEvent& e, std::span<const std::string_view> codes) {
    if (IsKind(e, EffectKinds::TankDamaged)) {
        // This detail and "buried" count only when the action also shows their disaster; a "crush"
        // with no "landslide" under way gives none.
        if (DetailIs(e.Detail, "crush")) {
            return Holds(codes, "landslide") ? Code("landslide") : std::nullopt;
        }
        if (DetailIs(e.Detail, "buried")) {
            return Holds(codes, "dirtcloud") ? Code("dirtcloud") : std::nullopt;
        }
        if (DetailIs(e.Detail, "fall")) {
            return FirstReuseCode(codes);
        }
        // The other details name their disaster by themselves, so `codes` is not consulted: "burn"
        // gives "wildfire" even if the action shows no fire.
        return DisasterCodeOfDamage(e.Detail);
    }
    if (IsKind(e, EffectKinds::TankPushed) || IsKind(e, EffectKinds::TankRelocated) ||
        IsKind(e, EffectKinds::TankFell) || (IsKind(e, EffectKinds::TankEliminated) && IsCliffDetail(e.Detail))) {
        return FirstReuseCode(codes);
    }
    return std::nullopt;
}

/// The first disaster under way, for the world's harm that names none.
std::optional<std::string_view> AnyCode(std::span<const std::string_view> codes) {
    if (codes.empty()) {
        return std::nullopt;
    }
    // `codes` keeps the order of appearance, so this is the disaster the action showed first.
    return codes.front();
}

/// The disasters the action shows, in the order they first appear.
std::vector<std::string_view> CodesUnderWay(const ActionResolved& ev) {
    std::vector<std::string_view> codes;
    for (const EffectEvent& e : ev.OrderedEffects) {
        const std::optional<std::string_view> code = DisasterCodeOf(e);
        if (code.has_value() && !Holds(codes, *code)) {
            codes.push_back(*code);
        }
    }
    return codes;
}

/// The disaster that struck the event's seat; none when the event harms no one by a disaster.
std::optional<std::string_view> AffectingCode(const EffectEvent& e, std::span<const std::string_view> codes) {
    // Any stage counts as the world's here, whatever its value.
    const bool world = e.Stage.has_value();
    std::optional<std::string_view> affected;
    if (IsKind(e, EffectKinds::TankDamaged)) {
        affected = DisasterCodeOfDamage(e.Detail);
        // A named cause wins; only world damage without one, such as "fall", falls back to the
        // first disaster. The same "fall" outside the world phase marks nobody as affected.
        if (!affected.has_value() && world) {
            affected = AnyCode(codes);
        }
    } else if (IsKind(e, EffectKinds::StatusApplied)) {
        if (DetailIs(e.Detail, "blind")) {
            affected = Code("fog");
        } else if (DetailIs(e.Detail, "smoke")) {
            affected = Code("smoke");
        }
    } else if (world && (IsKind(e, EffectKinds::TankPushed) || IsKind(e, EffectKinds::TankRelocated) ||
                         IsKind(e, EffectKinds::TankFell))) {
        affected = AnyCode(codes);
    }
    return affected;
}

}  // namespace

void TrackDisasters(ArchiveSummary& summary, const BattleState& before, const ActionResolved& ev) {
    // Collected before any event is judged, so harm early in the action can be laid to a disaster
    // that a later event shows.
    const std::vector<std::string_view> codes = CodesUnderWay(ev);
    // Uses the state before the action, so a tank that this action destroys still counts as having
    // seen its disasters.
    for (const TankState& tank : before.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        SeatSummary& seen = summary.SeatFor(tank.Seat);
        for (const std::string_view code : codes) {
            AddDistinct(seen.DisastersSeen, code);
        }
    }

    for (const EffectEvent& e : ev.OrderedEffects) {
        const std::optional<std::string_view> affected = AffectingCode(e, codes);
        if (affected.has_value() && e.Seat >= 0) {
            AddDistinct(summary.SeatFor(e.Seat).DisastersAffected, *affected);
        }

        // Harm from the world phase has been recorded as affecting its seat, but no player is
        // credited with it.
        if (e.Stage.has_value()) {
            continue;
        }
        const std::optional<std::string_view> reused = ReuseCodeOf(e, codes);
        // An event without a source seat falls to the acting seat: if seat 2 acts while only a
        // tornado is under way and enemy seat 5 is pushed, seat 2 gets "tornado" as reused.
        const int32_t credited = e.SourceSeat.value_or(ev.Seat);
        if (reused.has_value() && e.Seat >= 0 && credited >= 0 && IsEnemy(before, credited, e.Seat)) {
            AddDistinct(summary.SeatFor(credited).DisastersReused, *reused);
        }
    }
}

void Survive(SeatSummary& seat) {
    // DisastersSeen is left as it is, and a repeated call adds nothing, since AddDistinct skips
    // codes already there.
    for (const std::string& code : seat.DisastersSeen) {
        AddDistinct(seat.DisastersSurvived, code);
    }
}

std::optional<std::string_view> DisasterCodeOfDamage(const std::optional<std::string>& detail) {
    if (!detail.has_value()) {
        return std::nullopt;
    }
    struct Entry {
        std::string_view Detail;
        std::string_view Code;
    };
    // Several details share a code, and the match is on the full text. The returned view points at
    // a literal here, so it outlives `detail`.
    static constexpr std::array<Entry, 11> Codes = {{
        {.Detail = "drown", .Code = "flood"},
        {.Detail = "arc", .Code = "lightning"},
        {.Detail = "shock", .Code = "lightning"},
        {.Detail = "lightning", .Code = "lightning"},
        {.Detail = "quake", .Code = "quake"},
        {.Detail = "burn", .Code = "wildfire"},
        {.Detail = "fire", .Code = "wildfire"},
        {.Detail = "tornado", .Code = "tornado"},
        {.Detail = "crush", .Code = "landslide"},
        {.Detail = "rockfall", .Code = "landslide"},
        {.Detail = "buried", .Code = "dirtcloud"},
    }};
    for (const Entry& entry : Codes) {
        if (*detail == entry.Detail) {
            return entry.Code;
        }
    }
    return std::nullopt;
}

}  // namespace tarvik::DisasterLog
