/*
 * Serves localised texts from one table per language, with the current language and all other
 * state in a single object made on first use. A text call first settles the language through
 * EnsureReady; Lookup then fetches the active and the Korean table and lets LocResolver::Resolve
 * choose what to show. Changes of language or tables update the state, move the version and only
 * then raise the event, so that listeners read the new values.
 */
#include "client/ui/loc/loc.h"

#include <optional>

#include <fmt/format.h>

#include "client/ui/loc/language_settings.h"
#include "client/ui/loc/loc_table.h"
#include "host/app/log.h"
#include "host/system/resources.h"

namespace tarvik {

namespace {

struct LocState {
    // Indexed by the GameLanguage value; a null slot is not loaded yet, while a missing resource
    // leaves the empty table.
    std::array<std::shared_ptr<const LocTable>, 2> Tables;
    std::set<std::string> MissingSet;
    bool Ready = false;
    GameLanguage Current = GameLanguage::Ko;
    int Version = 0;
    bool Markers = false;
    LanguageSource Source = LanguageSource::Default;
};

LocState& State() {
    static LocState state;
    return state;
}

// Outlives every reset, so that subscriptions taken before a test's reset stay valid.
Event<GameLanguage>& ChangedEvent() {
    static Event<GameLanguage> changed;
    return changed;
}

#ifdef NDEBUG
constexpr bool DebugBuild = false;
#else
constexpr bool DebugBuild = true;
#endif

void EnsureReady() {
    LocState& s = State();
    if (s.Ready) {
        return;
    }
    // Set before the calls below, so that a call back into Loc from them returns at once instead
    // of starting over.
    s.Ready = true;
    s.Markers = LanguageSettings::MarkersRequested();
    s.Current = LanguageSettings::Resolve(s.Source);
    Log::Info(std::string("[Loc] language ") + std::string(LanguageCodes::Code(s.Current)) + " (" +
              std::string(LanguageSourceName(s.Source)) + ")");
}

// The reference holds until UseTables or ResetForTests replaces the slot, so it is not to be kept
// across those calls.
const LocTable& LoadedTable(GameLanguage lang) {
    LocState& s = State();
    std::shared_ptr<const LocTable>& slot = s.Tables[static_cast<size_t>(lang)];
    if (slot) {
        return *slot;
    }
    std::string code(LanguageCodes::Code(lang));
    if (std::optional<std::string> text = Resources::ReadText("Localization/" + code)) {
        slot = LocTable::Parse(*text);
    } else {
        // Filling the slot keeps later lookups from reading the resource and logging the error
        // again.
        slot = LocTable::Empty();
        Log::Error("[Loc] Resources/Localization/" + code + ".json is missing");
    }
    for (const std::string& error : slot->Errors()) {
        Log::Error(fmt::format("[Loc] {}.json: {}", code, error));
    }
    return *slot;
}

void ReportMissing(GameLanguage lang, std::string_view key) {
    LocState& s = State();
    std::string entry = std::string(LanguageCodes::Code(lang)) + ":" + std::string(key);
    // The key is recorded even when nothing is logged, because MissingKeys hands out this set; a
    // repeated key is not added and so not logged twice.
    auto [where, added] = s.MissingSet.insert(entry);
    if (added && (DebugBuild || s.Markers)) {
        Log::Warning("[Loc] missing key " + *where);
    }
}

std::string Lookup(GameLanguage lang, std::string_view key) {
    const LocTable& active = LoadedTable(lang);
    // For Korean both references name the same table, which Resolve detects by address to skip a
    // second search.
    const LocTable& fallback = LoadedTable(GameLanguage::Ko);
    bool missing = false;
    std::string text = LocResolver::Resolve(active, fallback, key, State().Markers, missing);
    if (missing) {
        ReportMissing(lang, key);
    }
    return text;
}

}  // namespace

namespace Loc {

std::string T(std::string_view key) {
    EnsureReady();
    return Lookup(State().Current, key);
}

std::string TIn(GameLanguage lang, std::string_view key) {
    EnsureReady();
    return Lookup(lang, key);
}

std::string FormatArgs(std::string_view key, std::span<const LocArg> args) {
    return LocFormat::Format(T(key), args);
}

std::string FNamed(std::string_view key, std::initializer_list<LocNamedArg> named) {
    return LocFormat::Format(T(key), {}, std::span<const LocNamedArg>(named.begin(), named.size()));
}

std::string PluralArgs(std::string_view key, int count, std::span<const LocArg> args) {
    EnsureReady();
    // The suffix depends on the current language, so the full key is built before the lookup:
    // "mail" with a count of 3 looks up "mail.other".
    std::string text = Lookup(State().Current, LocFormat::PluralKey(State().Current, key, count));
    const LocNamedArg n{"n", LocArg(count)};
    return LocFormat::Format(text, args, std::span<const LocNamedArg>(&n, 1));
}

bool Has(std::string_view key) {
    EnsureReady();
    return LoadedTable(State().Current).Has(key);
}

GameLanguage Current() {
    EnsureReady();
    return State().Current;
}

std::string_view CurrentCode() {
    return LanguageCodes::Code(Current());
}

// Needs no EnsureReady, since settling the language does not move the version.
int Version() {
    return State().Version;
}

// False until a call that settles the state has run, whatever the command line says.
bool Markers() {
    return State().Markers;
}

LanguageSource Source() {
    return State().Source;
}

const std::set<std::string>& MissingKeys() {
    return State().MissingSet;
}

Event<GameLanguage>& Changed() {
    return ChangedEvent();
}

void SetLanguage(GameLanguage lang, bool save) {
    EnsureReady();
    LocState& s = State();
    // Comes before the early return, so that confirming the current language still stores it and
    // keeps Redetect from replacing it.
    if (save) {
        LanguageSettings::Save(lang);
        s.Source = LanguageSource::Saved;
    }
    if (lang == s.Current) {
        return;
    }
    s.Current = lang;
    s.MissingSet.clear();
    ++s.Version;
    ChangedEvent().Raise(lang);
}

void Redetect() {
    EnsureReady();
    LocState& s = State();
    if (s.Source == LanguageSource::Saved || s.Source == LanguageSource::CommandLine) {
        return;
    }
    LanguageSource source = LanguageSource::Default;
    GameLanguage lang = LanguageSettings::Resolve(source);
    // Stored here because SetLanguage without saving leaves the source alone, and the source can
    // change while the language stays the same.
    s.Source = source;
    SetLanguage(lang, false);
}

void UseTables(const std::shared_ptr<const LocTable>& ko, const std::shared_ptr<const LocTable>& en) {
    EnsureReady();
    LocState& s = State();
    // A null slot would make LoadedTable read the resource, so an absent table becomes the empty
    // one.
    s.Tables[static_cast<size_t>(GameLanguage::Ko)] = ko ? ko : LocTable::Empty();
    s.Tables[static_cast<size_t>(GameLanguage::En)] = en ? en : LocTable::Empty();
    s.MissingSet.clear();
    ++s.Version;
    ChangedEvent().Raise(s.Current);
}

const LocTable& Table(GameLanguage lang) {
    EnsureReady();
    return LoadedTable(lang);
}

void ResetForTests() {
    // The version keeps counting, so that caches filled before the reset never pass for fresh.
    int version = State().Version + 1;
    State() = LocState{};
    State().Version = version;
}

}  // namespace Loc

namespace LocResolver {

std::string Marker(std::string_view key) {
    std::string marker(MarkerOpen);
    marker += key;
    marker += MarkerClose;
    return marker;
}

std::string Resolve(const LocTable& active, const LocTable& fallback, std::string_view key, bool markers,
                    bool& missing) {
    if (const std::string* text = active.TryGet(key)) {
        missing = false;
        return *text;
    }
    // Stays true even when the fallback supplies a text, so that the gap is still reported.
    missing = true;
    if (markers) {
        return Marker(key);
    }
    if (&fallback != &active) {
        if (const std::string* text = fallback.TryGet(key)) {
            return *text;
        }
    }
    return std::string(key);
}

}  // namespace LocResolver
}  // namespace tarvik
