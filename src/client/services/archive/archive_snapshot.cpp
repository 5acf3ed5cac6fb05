/*
 * Flattens the server's nested archive answer into one struct. From walks the sections in turn,
 * then the top-level lists, and the plain reads each name their own fallback. Two local helpers
 * add optional 64-bit numbers and lists of view structs, whose elements are parsed by the view's
 * own From.
 */
#include "client/services/archive/archive_snapshot.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

namespace {

// Present with a value (even a non-numeric one, which reads as 0); absent or null gives none.
std::optional<int64_t> Optional64(const JsonView& v) {
    // The null test has to come first: Int64 is given 0 as its fallback, so without the test a
    // missing rank position could not be told from position 0.
    if (v.IsNull()) {
        return std::nullopt;
    }
    return ArchiveFields::Int64(v, 0);
}

// T needs a static From that takes a JsonView and returns a T. The result keeps the order of the
// JSON list, and nothing is filtered or merged, so duplicates stay.
template <class T>
std::vector<T> ListOf(const JsonView& v) {
    std::vector<T> items;
    for (const JsonView item : v.Items()) {
        items.push_back(T::From(item));
    }
    return items;
}

}  // namespace

ArchiveSnapshot ArchiveSnapshot::From(const JsonView& v) {
    using namespace ArchiveFields;
    ArchiveSnapshot s;
    const JsonView career = v["career"];
    s.CareerXp = Int64(career["xp"], 0);
    s.LevelXp = Int64(career["levelXp"], 0);
    s.NextXp = Int64(career["nextXp"], 0);
    s.Level = Int32(career["level"], 1);
    s.Prestige = Int32(career["prestige"], 0);
    s.Shards = Int32(career["shards"], 0);
    s.Theme = TextOrNull(career["theme"]);

    const JsonView rank = v["rank"];
    s.RankCode = Text(rank["code"], "trainee");
    s.PeakCode = TextOrNull(rank["peakCode"]);
    s.RankPosition = Optional64(rank["position"]);
    s.RankScore = Optional64(rank["score"]);
    s.PeakAt = TextOrNull(rank["peakAt"]);

    const JsonView codex = v["codex"];
    s.CodexDone = Int32(codex["shell"]["done"], 0);
    s.CodexTotal = Int32(codex["shell"]["total"], 0);
    s.DisasterDone = Int32(codex["disaster"]["done"], 0);
    s.DisasterTotal = Int32(codex["disaster"]["total"], 0);
    s.PersonaDone = Int32(codex["persona"]["done"], 0);
    s.PersonaTotal = Int32(codex["persona"]["total"], 0);

    const JsonView postcards = v["postcards"];
    s.PostcardsTotal = Int32(postcards["total"], 0);
    s.PostcardSets = Int32(postcards["sets"], 0);

    const JsonView showcase = v["showcase"];
    s.ShowcaseMedal = TextOrNull(showcase["medal"]);
    s.ShowcaseTitle = TextOrNull(showcase["title"]);
    s.ShowcasePostcardId = TextOrNull(showcase["postcardId"]);
    s.ShowcasePublic = Flag(showcase["public"], false);
    s.ShowcaseViews = Int64(showcase["views"], 0);

    const JsonView season = v["season"];
    s.SeasonId = TextOrNull(season["id"]);
    s.SeasonPeakCode = TextOrNull(season["peakCode"]);

    s.PracticeTransferred = Flag(v["practiceTransferred"], false);
    s.Medals = ListOf<ArchiveMedalView>(v["medals"]);
    s.Recent = ListOf<ArchiveRecentView>(v["recent"]);
    s.Ribbons = Texts(v["ribbons"]);
    s.Trophies = ListOf<ArchiveTrophyView>(v["trophies"]);
    s.Cosmetics = Texts(v["cosmetics"]);
    return s;
}

}  // namespace tarvik
