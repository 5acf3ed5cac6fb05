// The two localisation tables hold together: the same keys, the same placeholders, every key the client's source
// names literally, given the arguments its texts use, and every catalogue family the interface looks up by id.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "client/app/display/display_policy.h"
#include "client/match/maps/map_catalog.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/postcard_rules.h"
#include "client/services/feel/ai_personas.h"
#include "client/services/feel/callout_texts.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/quip_director.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/support/loc_fixture.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/korean_font.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "client/ui/loc/loc_table.h"
#include "core/battle/statuses/status_kinds.h"
#include "core/env/local_weather/local_weather.h"
#include "core/rules/ruleset.h"
#include "core/text/utf16.h"
#include "host/system/resources.h"
#include "host/text/font.h"

namespace tarvik {
namespace {

// Works on the tables Loc loads itself, with English as the current language. Loc notes a key
// missing from the current table even when a Korean text stands in for it, so under English a gap
// in that table shows up in MissingKeys. The arguments are set before the reset, which makes Loc
// decide from them.
class LocTablesTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        CommandLine::SetArgs({"-tarvik-lang", "en"});
        Loc::ResetForTests();
    }
    static const LocTable& En() { return Loc::Table(GameLanguage::En); }
    static const LocTable& Ko() { return Loc::Table(GameLanguage::Ko); }

    // Every ruleset the game knows, for the weapons and descriptions they bring.
    static std::vector<std::shared_ptr<Ruleset>> AllRulesets() {
        std::vector<std::shared_ptr<Ruleset>> all;
        for (const RulesetVersion& version : Ruleset::Chain()) {
            all.push_back(version.Build());
        }
        return all;
    }
};

TEST_F(LocTablesTest, BothTablesLoadCleanlyWithTheSameKeysAndPlaceholders) {
    EXPECT_TRUE(En().Errors().empty());
    EXPECT_TRUE(Ko().Errors().empty());
    // Two empty tables would also agree with each other, so a minimum size is required first.
    ASSERT_GT(En().Count(), 300u);
    std::vector<std::string> en = En().Keys();
    std::vector<std::string> ko = Ko().Keys();
    std::sort(en.begin(), en.end());
    std::sort(ko.begin(), ko.end());
    EXPECT_EQ(en, ko);
    for (const std::string& key : en) {
        const std::string* ko = Ko().TryGet(key);
        // The key lists may differ, since the comparison above reports and goes on. This names the
        // English key that has no Korean text and stops before the null pointer is read.
        ASSERT_NE(ko, nullptr) << key;
        // Placeholders gives sorted names without repeats, so a translation may use them in
        // another order or more than once, but may not drop or add one.
        EXPECT_EQ(LocFormat::Placeholders(*En().TryGet(key)), LocFormat::Placeholders(*ko)) << key;
        EXPECT_FALSE(ko->empty()) << key;
        EXPECT_FALSE(En().TryGet(key)->empty()) << key;
    }
}

// Reads the files as text, because a parsed table no longer shows their layout or order.
TEST_F(LocTablesTest, FilesAreFlatSortedAndOneKeyToALine) {
    for (std::string_view code : {"en", "ko"}) {
        std::optional<std::string> text = Resources::ReadText("Localization/" + std::string(code));
        ASSERT_TRUE(text) << code;
        std::istringstream lines(*text);
        std::string line;
        std::string previous;
        // Accepts one entry on a line: two spaces of indent, a key of small letters, digits, _ and
        // dots, a string, and an optional comma. A blank line or a nested object fails.
        std::regex entry(R"re(^  "([a-z0-9_.]+)": ".*",?$)re");
        while (std::getline(lines, line)) {
            if (line == "{" || line == "}") {
                continue;
            }
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, entry)) << code << ": " << line;
            // Strictly less, so a key written twice fails as well as one out of order. The empty
            // text it starts from lies before the first key.
            EXPECT_LT(previous, match[1].str()) << code;
            previous = match[1].str();
        }
    }
}

// Looks for src/client beside each resource root and returns the first parent directory that has
// it, or nothing when the sources are not there. Both callers then fail their assertion rather
// than scan nothing.
std::optional<std::filesystem::path> SourceRoot() {
    for (const std::filesystem::path& root : Resources::Roots()) {
        if (std::filesystem::exists(root.parent_path() / "src" / "client")) {
            return root.parent_path();
        }
    }
    return std::nullopt;
}

// The client's C++ sources, each with its path.
std::vector<std::pair<std::filesystem::path, std::string>> ClientSources(const std::filesystem::path& root) {
    std::vector<std::pair<std::filesystem::path, std::string>> sources;
    for (const auto& file : std::filesystem::recursive_directory_iterator(root / "src" / "client")) {
        if (file.path().extension() != ".cpp" && file.path().extension() != ".h") {
            continue;
        }
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        sources.emplace_back(file.path(), text.str());
    }
    return sources;
}

// The arguments of the call or braced list that opens at `open`, split at its top-level commas; strings and
// character literals are skipped whole.
std::vector<std::string> Arguments(const std::string& source, size_t open) {
    // The opening bracket brings the depth to 1, and only commas at depth 1 split. ("k", f(1, 2),
    // {3}) gives three pieces, "k", f(1, 2) and {3}, the last two with their leading blank. Inner
    // brackets stay in the pieces, so a piece can be searched again. Source that ends before the
    // bracket closes returns just the pieces finished so far.
    std::vector<std::string> arguments;
    std::string current;
    int depth = 0;
    for (size_t at = open; at < source.size(); ++at) {
        const char c = source[at];
        if (c == '"' || c == '\'') {
            const size_t start = at;
            for (++at; at < source.size() && source[at] != c; ++at) {
                // Steps over the character after a backslash, so an escaped quote does not end the
                // literal. The loop stops on the closing quote, and the outer loop's step moves
                // past it.
                at += source[at] == '\\' ? 1 : 0;
            }
            current += source.substr(start, at - start + 1);
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ == 0) {
                continue;
            }
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                // The closing bracket ends the last piece, so an empty pair of brackets yields one
                // empty piece.
                arguments.push_back(current);
                return arguments;
            }
        } else if (c == ',' && depth == 1) {
            arguments.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    return arguments;
}

// A key that a table lacks counts as using no placeholders.
std::set<std::string> PlaceholderSet(const std::string* text) {
    std::set<std::string> names;
    if (text != nullptr) {
        for (const std::string& name : LocFormat::Placeholders(*text)) {
            names.insert(name);
        }
    }
    return names;
}

// Positions are written as names so that they compare with what Placeholders returns: a count of 2
// gives "0" and "1".
std::set<std::string> Indices(size_t count) {
    std::set<std::string> indices;
    for (size_t i = 0; i < count; ++i) {
        indices.insert(std::to_string(i));
    }
    return indices;
}

TEST_F(LocTablesTest, EveryLiteralKeyOfTheClientIsInTheEnglishTable) {
    std::optional<std::filesystem::path> root = SourceRoot();
    ASSERT_TRUE(root) << "source tree not found";
    // Loc calls, the app shell's calls, the cached and archive lookups, the screens' own short lookups and the
    // designated key fields of its name tables.
    const std::regex call(
        R"re((?:Loc::(T|F|FNamed|Plural|Has|TIn)\((?:GameLanguage::\w+,\s*)?|AppText::[TF]\(|LocText::Of\(|ArchiveScreenText::OfCode\(|\b(?:Text|Line)\(|\.Key = )"([a-z0-9_]+\.[a-z0-9_.]+)")re");
    // In a match, group 1 holds the Loc function and is empty for the other lookups. Group 2 holds
    // the key, which must contain a dot, so a call with an undotted string is not counted.
    int found = 0;
    for (const auto& [path, source] : ClientSources(*root)) {
        const std::filesystem::path& file = path;
        for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it) {
            ++found;
            const std::string key = (*it)[2].str();
            if (key.ends_with('.')) {
                // A prefix the code completes ("ui.b.place." + placing): some key must begin with it.
                const std::vector<std::string> keys = En().Keys();
                EXPECT_TRUE(
                    std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return k.starts_with(key); }))
                    << key << " in " << file;
            } else if ((*it)[1].str() == "Plural") {
                // Plural is given the stem of the key and adds .one or .other itself, so the stem
                // alone need not exist.
                EXPECT_TRUE(En().Has(key + ".one") && En().Has(key + ".other")) << key << " in " << file;
            } else {
                EXPECT_TRUE(En().Has(key)) << key << " in " << file;
            }
        }
    }
    // The scan must see the calls at all.
    EXPECT_GT(found, 20);
}

// Compares what a call passes with what the texts in both languages use, by reading the source as
// text. Whether the key exists is left to the test above.
TEST_F(LocTablesTest, EveryLiteralKeyIsGivenTheArgumentsItsTextsUse) {
    std::optional<std::filesystem::path> root = SourceRoot();
    ASSERT_TRUE(root) << "source tree not found";
    const std::regex call(R"re((Loc::(?:T|F|FNamed|Plural)|AppText::[TF]|LocText::Of)\(\s*"([a-z0-9_.]+)")re");
    const std::regex name(R"re(\{\s*"([a-z0-9_]+)")re");
    int checked = 0;
    for (const auto& [file, source] : ClientSources(*root)) {
        for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string function = (*it)[1].str();
            const std::string key = (*it)[2].str();
            // The match starts at the function name, so the name's length leads to the opening
            // bracket. The first piece is the key, which is why the counts below take one off.
            const std::vector<std::string> arguments =
                Arguments(source, static_cast<size_t>(it->position(0)) + function.size());
            ASSERT_FALSE(arguments.empty()) << key << " in " << file;
            std::set<std::string> given;
            std::vector<std::string> keys = {key};
            // Indexed arguments must match the texts exactly: Loc::F with two arguments after the
            // key requires {0} and {1} and nothing else. A call that takes no branch below, such
            // as Loc::T, gives nothing, so its text must hold no placeholder.
            bool exact = true;
            if (function == "Loc::F") {
                given = Indices(arguments.size() - 1);
            } else if (function == "AppText::F" && arguments.size() == 2) {
                // The shell passes its arguments as one braced list.
                const size_t open = source.find('{', static_cast<size_t>(it->position(0)));
                // The key cannot hold a brace, so the first one after the start of the call opens
                // the list; {a, b} gives 0 and 1.
                given = Indices(Arguments(source, open).size());
            } else if (function == "Loc::Plural" && arguments.size() >= 2) {
                // The key and the count are taken off, and the count is offered as n: a call with
                // a key, a count and one more argument gives 0 and n. A singular text may leave
                // the number out, hence no exact match.
                given = Indices(arguments.size() - 2);
                given.insert("n");
                keys = {key + ".one", key + ".other"};
                exact = false;
            } else if (function == "Loc::FNamed" && arguments.size() == 2) {
                // Each pair opens with a brace and a quoted name, so {{"name", a}, {"n", b}} gives
                // name and n. Only names written as literals are seen.
                for (auto n = std::sregex_iterator(arguments[1].begin(), arguments[1].end(), name);
                     n != std::sregex_iterator(); ++n) {
                    given.insert((*n)[1].str());
                }
                exact = false;
            }
            for (const std::string& k : keys) {
                // Both languages are checked, since a text could use a placeholder that its
                // counterpart lacks.
                for (const LocTable* table : {&En(), &Ko()}) {
                    const std::set<std::string> used = PlaceholderSet(table->TryGet(k));
                    if (exact) {
                        EXPECT_EQ(used, given) << k << " in " << file;
                    } else {
                        // std::includes needs sorted ranges, which std::set provides.
                        EXPECT_TRUE(std::includes(given.begin(), given.end(), used.begin(), used.end()))
                            << k << " in " << file;
                    }
                }
            }
            ++checked;
        }
    }
    // Guards against a pattern that has stopped matching, which would let the loop pass with
    // nothing checked.
    EXPECT_GT(checked, 500);
}

// Works in two ways: keys built here are tested with Has, while the calls whose result is dropped
// are made for the lookups inside them, whose misses Loc collects for the last check.
TEST_F(LocTablesTest, EveryCatalogueFamilyIsPresent) {
    // A set, because rulesets may share weapons and an id needs testing only once.
    std::set<std::string> weapons;
    for (const auto& rules : AllRulesets()) {
        ASSERT_NE(rules, nullptr);
        for (const auto& weapon : rules->Weapons->All()) {
            weapons.insert(*weapon->WeaponId);
            // The description for each ruleset, variants included, comes from the table.
            (void)CatalogTexts::WeaponDescription(*weapon->WeaponId, rules.get());
        }
    }
    for (const std::string& id : weapons) {
        for (std::string_view suffix : {".name", ".desc", ".glyph"}) {
            EXPECT_TRUE(En().Has("weapon." + id + std::string(suffix))) << id << suffix;
        }
    }
    const std::shared_ptr<ItemCatalog> items = ItemCatalog::CreateV2();
    for (const auto& item : items->All()) {
        for (std::string_view suffix : {".name", ".desc", ".glyph"}) {
            EXPECT_TRUE(En().Has("item." + *item->ItemId + std::string(suffix))) << *item->ItemId << suffix;
        }
        EXPECT_FALSE(CatalogTexts::UseKindText(item->UseKind).empty());
    }
    for (std::string_view tier : CatalogTexts::Tiers) {
        EXPECT_TRUE(En().Has("tier." + std::string(tier))) << tier;
    }
    for (std::string_view kind :
         {StatusKinds::Blind, StatusKinds::Flash, StatusKinds::Jam, StatusKinds::Shaken, StatusKinds::Smoke,
          StatusKinds::Electrified, StatusKinds::Buried, std::string_view("burn"), std::string_view("drown")}) {
        EXPECT_TRUE(En().Has("status." + std::string(kind) + ".glyph")) << kind;
    }
    for (std::string_view kind : {LocalWeatherKinds::Cloud, LocalWeatherKinds::Fog, LocalWeatherKinds::Smoke,
                                  LocalWeatherKinds::Tornado, LocalWeatherKinds::DirtCloud, LocalWeatherKinds::Flood,
                                  LocalWeatherKinds::Quake, LocalWeatherKinds::Lightning}) {
        EXPECT_TRUE(En().Has("weather.local." + std::string(kind))) << kind;
    }
    for (const KeyBinding& row : KeyBindings::All()) {
        (void)row.Label();
        (void)row.KeysText();
        (void)row.TouchText();
    }
    for (int sky = 0; sky < SkyCount; ++sky) {
        (void)Texts::SkyName(static_cast<Sky>(sky));
    }
    for (int mode = 0; mode < 4; ++mode) {
        (void)Texts::WeatherModeName(static_cast<WeatherMode>(mode));
    }
    for (int place = 0; place <= 9; ++place) {
        (void)Texts::Place(place);
    }
    for (std::string_view code :
         {"NOT_YOUR_TURN", "MATCH_ENDED", "HOLD_LIMIT", "NO_CREDITS", "SHOP_CLOSED", "PAUSED", "INVALID_AIM",
          "UNKNOWN_WEAPON", "NO_ITEM", "ITEM_LIMIT", "NO_AMMO", "NOT_FOR_SALE", "SET_LIMIT", "INVALID_TARGET", "FOO"}) {
        (void)Texts::Error(code, "");
    }
    for (std::string_view detail : {"ALREADY_MOVED", "NO_FUEL", "TOO_LONG", "OCCUPIED"}) {
        (void)Texts::Error("INVALID_MOVE", detail);
        (void)Texts::Error("ITEM_NOT_USABLE", detail);
    }
    // The message is evaluated only on failure, so begin() is read only when the set has an entry.
    // A key with just a Korean text is listed here too.
    EXPECT_TRUE(Loc::MissingKeys().empty()) << *Loc::MissingKeys().begin();
}

TEST_F(LocTablesTest, GlyphsAreOneOrTwoDrawableCharacters) {
    std::shared_ptr<Font> font = KoreanFont::Get();
    ASSERT_NE(font, nullptr);
    for (const std::string& key : En().Keys()) {
        if (key.ends_with(".glyph")) {
            const std::string& glyph = *En().TryGet(key);
            // Steps by whole code points: the position grows by the bytes just decoded, because a
            // character outside ASCII takes several bytes in UTF-8. Index 0 is the glyph a font
            // shows for a character it lacks.
            for (size_t at = 0; at < glyph.size();) {
                const Utf16::Decoded c = Utf16::DecodeAt(glyph, at);
                EXPECT_NE(font->Resolve(c.CodePoint, false).Index, 0u) << key;
                at += c.Bytes;
            }
            // Counted in UTF-16 units, so a single character above U+FFFF already uses up both.
            const size_t units = Utf16::Length(*En().TryGet(key));
            EXPECT_TRUE(units >= 1 && units <= 2) << key;
            EXPECT_EQ(*En().TryGet(key), *Ko().TryGet(key)) << key;
        }
    }
}

TEST_F(LocTablesTest, EveryComposedFeelArchiveAndShellKeyIsInBothTables) {
    std::set<std::string> keys;
    // Goes one past TrickShot, so the keys given for the value after it are covered too. A kind
    // without a title or sub key returns nothing and is skipped.
    for (int kind = 0; kind <= static_cast<int>(CalloutKind::TrickShot) + 1; ++kind) {
        for (const auto& key : {CalloutTexts::TitleKey(static_cast<CalloutKind>(kind)),
                                CalloutTexts::SubKey(static_cast<CalloutKind>(kind))}) {
            if (key.has_value()) {
                keys.insert(*key);
            }
        }
    }
    // CauseKey is asked with both parts empty, then with each fall reason and each damage kind on
    // its own, so the general key is required along with the specific ones.
    keys.insert(CalloutTexts::CauseKey("", ""));
    for (std::string_view reason : CalloutTexts::FallReasons) {
        keys.insert(CalloutTexts::CauseKey(reason, ""));
    }
    for (std::string_view damage : CalloutTexts::KnownDamage) {
        keys.insert(CalloutTexts::CauseKey("", damage));
    }
    // Begins one below the first persona index, so the keys given for -1 must exist too. Each
    // persona and trigger is asked for with picks 0 to 2.
    for (int persona = -1; persona < AiPersonas::Count; ++persona) {
        for (int trigger = 0; trigger <= static_cast<int>(QuipTrigger::Win); ++trigger) {
            for (int pick = 0; pick < 3; ++pick) {
                keys.insert(QuipLines::Key(persona, static_cast<QuipTrigger>(trigger), pick));
            }
        }
    }
    for (const AiPersonas::Persona& persona : AiPersonas::All()) {
        keys.insert(std::string(persona.NameKey));
    }
    for (std::string_view key : FeelSettings::IntensityKeys) {
        keys.insert(std::string(key));
    }
    for (QuipMode mode : {QuipMode::Off, QuipMode::On, QuipMode::AiOnly}) {
        keys.insert(std::string(FeelSettings::QuipKey(mode)));
    }
    // Every stamp the postcard judge can give, over the corners of its inputs.
    for (int bits = 0; bits < 1 << 10; ++bits) {
        // Each bit switches one choice, so the 1024 rounds run through all mixes of the values
        // below. Bit 2 counts in the second argument only while bit 1 is off, where it gives 1 or
        // 0, and it also sets the last argument together with bit 3. Codes that come up again are
        // dropped by the set.
        auto on = [&](int bit) { return (bits >> bit & 1) != 0; };
        keys.insert(PostcardRules::Judge(on(0), on(1) ? 3 : on(2), on(3) ? 0 : 5, on(4) ? 1 : 2, on(5) ? 8 : 2, on(6),
                                         on(7) ? 1 : 0, on(8) ? 2 : 0, on(9) ? 3 : 0, on(2) && on(3))
                        .HeadlineCode);
    }
    // The shell's names go through its lookup: record what it asks for.
    AppText::SetLookup([&](std::string_view key) {
        // Returning the key as its own text lets the calls below run without a table while their
        // keys are collected.
        keys.insert(std::string(key));
        return std::string(key);
    });
    for (const std::string& slug : ArchiveCatalog::OfficialMaps()) {
        (void)MapCatalog::DisplayName(slug);
    }
    // Runs from -1 to the number of names, one step outside the range on each side, so the keys
    // asked for by sizes out of range are recorded too.
    for (int size = -1; size <= static_cast<int>(DisplayPolicy::NameKeys.size()); ++size) {
        (void)DisplayPolicy::Name(static_cast<UiSize>(size));
    }
    // The lookup holds the local set by reference and would outlive it, so it is taken out before
    // the test returns.
    AppText::SetLookup({});
    // Requires a minimum of distinct keys, so that the loops above cannot pass by adding next to
    // nothing.
    EXPECT_GE(keys.size(), 216u + 17 + 16);
    for (const std::string& key : keys) {
        // A table's own Has knows no Korean fallback, so both tables are asked.
        EXPECT_TRUE(En().Has(key)) << key;
        EXPECT_TRUE(Ko().Has(key)) << key;
    }
}

}  // namespace
}  // namespace tarvik
