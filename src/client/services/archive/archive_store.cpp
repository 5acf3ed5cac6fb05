/*
 * Keeps the progress of local matches in one process-wide state and mirrors it in a JSON file. The
 * first EnsureLoaded reads the file into that state; the record methods load first, change the
 * state in memory and then write all of it back through Save. Recording joins new stamp bits to
 * the old ones with OR, while trophies and stars are counters. Load and save failures end in a log
 * line and a flag, and a further flag makes the next save set an unread file aside first.
 */
#include "client/services/archive/archive_store.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "client/net/json_view.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/durable_file.h"
#include "client/services/archive/postcard_rules.h"
#include "core/contracts/archive_summary.h"
#include "core/contracts/award_rules.h"
#include "core/json/json_writer.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/system/folders.h"

namespace tarvik {

namespace {

// A win gives these stars in place of the kill star, not on top of it: a winner with two kills
// gets 3, a loser with two kills gets 1.
constexpr int32_t WinStars = 3;
constexpr int32_t KillStars = 1;
// A single bit of a persona's stamp mask, tested and set with bit operations: a mask of 3 becomes
// 7 once it is added.
constexpr int32_t QuotedStamp = 4;

struct StoreState {
    // Means that a load was tried, not that it succeeded; LoadFailed tells the two apart.
    bool Loaded = false;
    bool LoadFailed = false;
    // Holds the outcome of the latest save only: the next one that succeeds clears it, whereas
    // LoadFailed stays until a reset.
    bool SaveFailed = false;
    // The file on disk holds something this notebook did not read; it is copied aside before it is replaced.
    bool KeepOriginal = false;
    int32_t PracticeStars = 0;
    std::string UpdatedAt;
    StampMap ShellStamps;
    StampMap PersonaStamps;
    StampMap DisasterStamps;
    StampMap Trophies;
    std::vector<PracticePostcard> Postcards;
};

// Built on first use and alive until the process ends, so the references the getters return keep
// pointing at a living object.
StoreState& State() {
    static StoreState state;
    return state;
}

// A 32-bit field of the file keeps the low 32 bits of a larger number, as every reader of our files does.
int32_t ToInt32(int64_t value) {
    // For example 4294967301, which is 2^32 + 5, gives 5, while -1 has all its low bits set and
    // comes back as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Counts only grow, and one read from an edited or damaged notebook may already be the largest a 32-bit field holds:
// it stays there rather than wrapping to a negative number.
int32_t SaturatingAdd(int32_t count, int32_t gain) {
    // The sum is taken in 64 bits because a 32-bit addition would overflow before the clamp could
    // see it: 2147483647 + 1 becomes 2147483648 and is clamped back to 2147483647.
    const int64_t sum = static_cast<int64_t>(count) + gain;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The current UTC instant as the round-trip ISO 8601 form: seven fractional digits and the offset +00:00.
std::string UtcNowText() {
    using namespace std::chrono;
    const int64_t millis = Time::UtcMillis();
    const sys_time<milliseconds> at{milliseconds(millis)};
    // Rounding down to the day keeps the time within the day from being negative, also for an
    // instant before 1970.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{at - day};
    // The clock only gives milliseconds, so four literal zeros fill the fraction up to seven
    // digits: 7 ms is written as .0070000.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}0000+00:00", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count(), clock.subseconds().count());
}

std::string ErrnoText(int error) {
    // A failed stream operation need not set errno, and code 0 would read as success in the log,
    // so a general input/output error stands in for it.
    return std::error_code(error != 0 ? error : EIO, std::generic_category()).message();
}

std::string Text(const JsonView& v, std::string_view fallback) {
    return v.Str(fallback);
}

// Adds to the state it is given: postcards are appended and stamps set one by one, so it expects a
// state that is still empty.
void LoadFrom(const JsonView& root, StoreState& state) {
    state.PracticeStars = ToInt32(root["practiceStars"].Long(0));
    state.UpdatedAt = Text(root["updatedAt"], "");
    ArchiveStore::ReadStamps(root["entries"], state.ShellStamps);
    ArchiveStore::ReadStamps(root["personas"], state.PersonaStamps);
    ArchiveStore::ReadStamps(root["disasters"], state.DisasterStamps);
    ArchiveStore::ReadStamps(root["trophies"], state.Trophies);
    for (const JsonView& item : root["postcards"].Items()) {
        PracticePostcard card;
        card.MapSlug = Text(item["mapSlug"], "");
        card.WeatherCode = Text(item["weatherCode"], "off");
        card.Rarity = Text(item["rarity"], "common");
        card.StampCode = Text(item["stampCode"], "finish");
        card.Placement = ToInt32(item["placement"].Long(0));
        card.CreatedAt = Text(item["createdAt"], "");
        state.Postcards.push_back(std::move(card));
    }
}

// The member names must stay the same as those LoadFrom reads; renaming one side alone makes the
// next load fall back to defaults for that member. Shell stamps go under "entries".
std::string BuildText(const StoreState& state) {
    JsonWriter w;
    w.BeginObject();
    w.Prop("schemaVersion", ArchiveStore::SchemaVersion);
    w.Prop("practiceStars", state.PracticeStars);
    w.Prop("updatedAt", state.UpdatedAt);
    ArchiveStore::WriteStamps(w, "entries", state.ShellStamps);
    ArchiveStore::WriteStamps(w, "personas", state.PersonaStamps);
    ArchiveStore::WriteStamps(w, "disasters", state.DisasterStamps);
    ArchiveStore::WriteStamps(w, "trophies", state.Trophies);
    w.Name("postcards").BeginArray();
    for (const PracticePostcard& card : state.Postcards) {
        w.BeginObject();
        w.Prop("mapSlug", card.MapSlug);
        w.Prop("weatherCode", card.WeatherCode);
        w.Prop("rarity", card.Rarity);
        w.Prop("stampCode", card.StampCode);
        w.Prop("placement", card.Placement);
        w.Prop("createdAt", card.CreatedAt);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.ToString();
}

// Copies the notebook that could not be read beside it, under a name no earlier copy has.
void CopyAside(StoreState& state, const std::filesystem::path& path) {
    std::error_code error;
    // The file may have gone since it was loaded; then there is nothing to keep and the save goes
    // on.
    if (!std::filesystem::exists(path, error)) {
        state.KeepOriginal = false;
        return;
    }
    std::filesystem::path aside = path;
    aside += fmt::format(".unreadable-{}", Time::UtcMillis());
    // The counter comes in when the plain name is taken, as by a copy made in the same
    // millisecond: after .unreadable-1000 comes .unreadable-1000-1.
    for (int n = 1; std::filesystem::exists(aside, error); ++n) {
        aside = path;
        aside += fmt::format(".unreadable-{}-{}", Time::UtcMillis(), n);
    }
    // Throwing here ends the save before the rename, so the original stays in place and
    // KeepOriginal stays set for the next try. A folder under the notebook's name ends here too,
    // as copy_file takes only regular files.
    if (!std::filesystem::copy_file(path, aside, error) || error) {
        throw std::runtime_error(fmt::format("cannot keep the unreadable notebook as {}: {}", aside.string(),
                                             error ? error.message() : "not a file"));
    }
    Log::Warning(fmt::format("the practice notebook could not be read; kept as {}", aside.string()));
    state.KeepOriginal = false;
}

}  // namespace

std::filesystem::path ArchiveStore::Path() {
    return Folders::Data() / FileName;
}

void ArchiveStore::EnsureLoaded() {
    StoreState& state = State();
    if (state.Loaded) {
        return;
    }
    // Set before the reading starts, so a failed load is not tried again by the record methods or
    // by Save, each of which calls EnsureLoaded.
    state.Loaded = true;
    try {
        const std::filesystem::path path = Path();
        std::error_code error;
        // A missing notebook is the normal first start: the state keeps its defaults and no
        // failure is flagged.
        if (!std::filesystem::exists(path, error)) {
            return;
        }
        // Whatever this reading does not take in must survive the next save.
        state.KeepOriginal = true;
        // On some platforms a folder opens as a stream and fails only when read, so it is ruled
        // out beforehand with a clear message.
        if (std::filesystem::is_directory(path, error)) {
            throw std::runtime_error("it is a folder");
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw std::runtime_error(ErrnoText(errno));
        }
        std::ostringstream text;
        // For an empty file this sets failbit on the string stream, not on the input, so the
        // content is simply empty and no error is raised.
        text << in.rdbuf();
        if (in.bad()) {
            throw std::runtime_error(ErrnoText(errno));
        }
        const std::string content = std::move(text).str();
        JsonView root = JsonView::Parse(content);
        // An object is read whole, and an empty file has nothing to keep.
        if (root.IsObject() || content.empty()) {
            state.KeepOriginal = false;
        }
        LoadFrom(root, state);
    } catch (const std::exception& e) {
        Log::Warning(std::string("practice notebook load failed: ") + e.what());
        // The exception stops here, so callers carry on with whatever the state holds and learn of
        // the failure only through this flag.
        state.LoadFailed = true;
    }
}

void ArchiveStore::Save() {
    // Without this, a save made before the first load would replace the notebook with an empty
    // one.
    EnsureLoaded();
    StoreState& state = State();
    // Set before the text is built, so the file carries the time of its own save.
    state.UpdatedAt = UtcNowText();
    try {
        const std::filesystem::path path = Path();
        std::filesystem::path temporary = path;
        // The temporary file sits beside the notebook, so the rename stays within one folder and
        // does not have to move data between file systems.
        temporary += ".tmp";
        const std::string text = BuildText(state);
        if (state.KeepOriginal) {
            CopyAside(state, path);
        }
        try {
            DurableFile::Write(temporary, text);
        } catch (...) {
            // An error of the removal is dropped on purpose, so that the exception of the write,
            // which holds the real cause, is the one logged.
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw;
        }
        // One step: the notebook is either the old file or the new one, never a mix.
        std::error_code error;
        std::filesystem::rename(temporary, path, error);
        if (error) {
            throw std::runtime_error(error.message());
        }
        DurableFile::SyncFolder(path.parent_path());
        Folders::FileCommitted(path);
        state.SaveFailed = false;
    } catch (const std::exception& e) {
        Log::Warning(std::string("practice notebook save failed: ") + e.what());
        // The state in memory keeps its changes, so a later save that succeeds writes them as
        // well.
        state.SaveFailed = true;
    }
}

void ArchiveStore::RecordLocalSet(const ArchiveSummary* summary, std::span<const int> humanSeats,
                                  const std::optional<std::string>& mapSlug,
                                  const std::optional<std::string>& weatherCode, std::span<const int> placements) {
    EnsureLoaded();
    if (summary == nullptr || humanSeats.empty()) {
        return;
    }
    StoreState& state = State();
    int32_t stars = 0;
    for (size_t h = 0; h < humanSeats.size(); ++h) {
        const int seat = humanSeats[h];
        const SeatSummary* s = summary->FindSeat(seat);
        // If this skips the first human seat, the set gives no postcard and no stars: those belong
        // to index 0 alone and do not pass to the next seat.
        if (s == nullptr) {
            continue;
        }
        for (const ShellSummary& shell : s->Shells) {
            const ArchiveShell* entry = ArchiveCatalog::TryGetShell(shell.WeaponId);
            if (entry == nullptr) {
                continue;
            }
            const int32_t m = ArchiveCatalog::StampMaskFor(entry, &shell);
            // A shell that earned nothing gets no entry, which keeps zero values out of the map
            // and the file.
            if (m != 0) {
                state.ShellStamps.Set(shell.WeaponId, m | state.ShellStamps.Get(shell.WeaponId));
            }
        }
        auto has = [](const std::vector<std::string>& list, const std::string& code) {
            return std::find(list.begin(), list.end(), code) != list.end();
        };
        // The union of seen and reused, each id once: an id may stand in both lists, and one that
        // was only reused must still be visited.
        std::vector<std::string> disasters;
        for (const auto* list : {&s->DisastersSeen, &s->DisastersReused}) {
            for (const std::string& id : *list) {
                if (!has(disasters, id)) {
                    disasters.push_back(id);
                }
            }
        }
        for (const std::string& id : disasters) {
            if (ArchiveCatalog::TryGetDisaster(id) == nullptr) {
                continue;
            }
            const int32_t m =
                ArchiveCatalog::DisasterStampMask(has(s->DisastersSeen, id), has(s->DisastersAffected, id),
                                                  has(s->DisastersSurvived, id), has(s->DisastersReused, id));
            state.DisasterStamps.Set(id, m | state.DisasterStamps.Get(id));
        }
        for (const std::string& code : s->PersonasMet) {
            const int32_t old = state.PersonaStamps.Get(code);
            // Met is passed as true because the loop runs over the personas met. Beaten reflects
            // this set only; a win from an earlier set comes back through the OR with the old
            // mask.
            const int32_t m =
                ArchiveCatalog::PersonaStampMask(true, has(s->PersonasBeaten, code), (old & QuotedStamp) != 0);
            state.PersonaStamps.Set(code, m | old);
        }
        // Stamps go to each human seat; everything below is for the first one only.
        if (h != 0) {
            continue;
        }
        // A seat outside the list counts as unplaced: with two placements, seat 3 gives 0. The
        // sign is tested before the cast because a negative seat would turn into a huge index.
        const int placement =
            seat >= 0 && static_cast<size_t>(seat) < placements.size() ? placements[static_cast<size_t>(seat)] : 0;
        const bool won = placement == 1;
        stars = won ? WinStars : (s->Kills > 0 ? KillStars : 0);
        PostcardRules::Verdict verdict = PostcardRules::Judge(
            won, s->Kills, s->DamageTaken, placement, static_cast<int32_t>(summary->Seats.size()), false, s->SelfOuts,
            s->FallKills, static_cast<int32_t>(s->DisastersSeen.size()), summary->FinalKillWasEnvironment);
        PracticePostcard card;
        card.MapSlug = mapSlug.value_or("");
        card.WeatherCode = weatherCode.value_or("off");
        card.Rarity = std::move(verdict.Rarity);
        card.StampCode = std::move(verdict.StampCode);
        card.Placement = placement;
        card.CreatedAt = UtcNowText();
        // New cards go to the front, so the cut below drops the oldest: with 30 cards stored, the
        // 31st pushes out the last one. The cut also shortens a longer list that came from the
        // file.
        state.Postcards.insert(state.Postcards.begin(), std::move(card));
        if (state.Postcards.size() > static_cast<size_t>(MaxPostcards)) {
            state.Postcards.resize(static_cast<size_t>(MaxPostcards));
        }
    }
    state.PracticeStars = SaturatingAdd(state.PracticeStars, stars);
    // One save covers all the seats, so the file is written once per set.
    Save();
}

void ArchiveStore::RecordPersonaQuote(std::string_view code) {
    if (code.empty() || ArchiveCatalog::TryGetPersona(code) == nullptr) {
        return;
    }
    EnsureLoaded();
    StoreState& state = State();
    const int32_t old = state.PersonaStamps.Get(code);
    // The stamp is already there, so returning spares a rewrite of the file for each further
    // quote.
    if ((old & QuotedStamp) != 0) {
        return;
    }
    state.PersonaStamps.Set(code, old | QuotedStamp);
    Save();
}

void ArchiveStore::RecordTrophies(std::span<const std::string> awardCodes) {
    EnsureLoaded();
    StoreState& state = State();
    bool changed = false;
    for (const std::string& code : awardCodes) {
        if (code.empty()) {
            continue;
        }
        const int32_t old = state.Trophies.Get(code);
        const int32_t count = SaturatingAdd(old, 1);
        // The count stays the same only at the 32-bit maximum, and then there is nothing to save.
        // A code listed twice counts twice, so 4 becomes 6.
        if (count != old) {
            state.Trophies.Set(code, count);
            changed = true;
        }
    }
    if (changed) {
        Save();
    }
}

int32_t ArchiveStore::Get(const StampMap& map, std::string_view key) {
    return map.Get(key);
}

int32_t ArchiveStore::TrophyStars(int32_t count) {
    return AwardRules::TrophyStars(count);
}

void ArchiveStore::ReadStamps(const JsonView& raw, StampMap& into) {
    const JsonValue* node = raw.Raw();
    const JsonObject* object = node != nullptr ? node->AsObject() : nullptr;
    if (object == nullptr) {
        return;
    }
    for (const auto& [name, value] : *object) {
        // Wrapping the value in a view reads it with the same Long call as the other numbers. An
        // entry of the same name is replaced; other entries of the map stay.
        into.Set(name, ToInt32(JsonView(std::make_shared<const JsonValue>(value)).Long(0)));
    }
}

void ArchiveStore::WriteStamps(JsonWriter& w, std::string_view name, const StampMap& stamps) {
    w.Name(name).BeginObject();
    for (const auto& [key, value] : stamps) {
        w.Prop(key, value);
    }
    w.EndObject();
}

// Like the other getters below, this does not load the notebook; before EnsureLoaded has run it
// gives the default.
int32_t ArchiveStore::PracticeStars() {
    return State().PracticeStars;
}

// Changes memory only, so the value reaches the file with the next Save. Load first, or a later
// first load may overwrite it.
void ArchiveStore::SetPracticeStars(int32_t stars) {
    State().PracticeStars = stars;
}

int32_t ArchiveStore::PracticeLevel() {
    // The division drops the remainder: 19 stars give level 1, 20 give level 2, and from 380 on
    // (380 / 20 + 1 = 20) the level stays at 20.
    return std::min(MaxLevel, State().PracticeStars / StarsPerLevel + 1);
}

bool ArchiveStore::LoadFailed() {
    return State().LoadFailed;
}

bool ArchiveStore::SaveFailed() {
    return State().SaveFailed;
}

const StampMap& ArchiveStore::ShellStamps() {
    return State().ShellStamps;
}

const StampMap& ArchiveStore::PersonaStamps() {
    return State().PersonaStamps;
}

const StampMap& ArchiveStore::DisasterStamps() {
    return State().DisasterStamps;
}

const StampMap& ArchiveStore::Trophies() {
    return State().Trophies;
}

// This is the live list: recording a set shifts its elements and may reallocate it, so do not hold
// iterators or element references across a record call.
const std::vector<PracticePostcard>& ArchiveStore::Postcards() {
    return State().Postcards;
}

const std::string& ArchiveStore::UpdatedAt() {
    return State().UpdatedAt;
}

void ArchiveStore::ResetForTests() {
    // Assigns in place, so references handed out earlier now show the empty state. The file on
    // disk is not touched, and the next EnsureLoaded reads it again.
    State() = StoreState();
}

}  // namespace tarvik
