/*
 * Checks the lookups that turn ids, counts, error codes and rule sets into the words a player
 * reads. The fixture loads a small table of Korean and English pairs and selects English, so an
 * expected string is a value from that table, built from one, or a fallback such as the raw id or
 * a question mark. Some tests swap the table for an empty one in marker mode, where a lookup
 * answers with the key in brackets and so shows which key was chosen. Language and command line
 * are set through static calls, so a test changes them before the lookups that depend on them.
 */
#include <gtest/gtest.h>

#include "client/services/feel/ai_personas.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc_id_texts.h"
#include "core/battle/state/battle_state.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik {
namespace {

class TextsTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        // The first list is Korean, the second English, each alternating key and value. The Korean
        // list has only three keys, so switching to Korean also exercises lookups that have no
        // translation, such as weapon.drill.name.
        UsePairs({"ui.b.place.1", "1위", "ui.b.place.n", "{0}위", "ai.persona.granny", "할머니"},
                 {"ui.b.place.1",
                  "1st",
                  "ui.b.place.n",
                  "#{0}",
                  "error.battle.bad_target",
                  "Bad target",
                  "error.battle.cant_move",
                  "Can't move",
                  "error.battle.no_fuel",
                  "no fuel",
                  "ui.b.error.with_reason",
                  "{0}: {1}",
                  "error.battle.item_not_now",
                  "Not now",
                  "error.battle.already_moved_suffix",
                  " (moved)",
                  "error.battle.rejected",
                  "Refused {0}",
                  "hazard.quake",
                  "Quake",
                  "forecast.dry_wind",
                  "Dry wind",
                  "match.mutual_ko",
                  "Both out",
                  "match.played_out",
                  "Played to the end",
                  "match.forfeited",
                  "Ended by forfeit",
                  "weather.fog",
                  "Fog",
                  "weapon.drill.name",
                  "Drill",
                  "weapon.drill.desc_v10",
                  "v10",
                  "weapon.lance.desc_v6",
                  "v6",
                  "weapon.lance.desc",
                  "plain",
                  "weapon.tidebomb.desc_v11",
                  "v11",
                  "weapon.tidebomb.desc_v8",
                  "v8",
                  "item.blink.glyph",
                  "B",
                  "weapon.drill.glyph",
                  "D",
                  "tier.heavy",
                  "Heavy",
                  "status.burn.glyph",
                  "F",
                  "weather.rain_tag.global",
                  "rain",
                  "weather.rain_tag.local",
                  "cloud"});
        Loc::SetLanguage(GameLanguage::En, false);
    }
};

TEST_F(TextsTest, CountersAndPlacings) {
    EXPECT_EQ(Texts::Num(999), "999");
    // Four digits come out plain, with no grouping mark.
    EXPECT_EQ(Texts::Num(1000), "1000");
    EXPECT_EQ(Texts::Num(-1), "-1");
    // A count of -1 shows the infinity sign, while 0 is an ordinary count and keeps its
    // multiplication sign.
    EXPECT_EQ(Texts::Ammo(-1), "∞");
    EXPECT_EQ(Texts::Ammo(0), "×0");
    EXPECT_EQ(Texts::Ammo(150), "×150");
    EXPECT_EQ(Texts::Place(1), "1st");
    // Only place 1 has a key of its own. Other numbers go through ui.b.place.n, where {0} takes
    // the number, so 9 gives #9 and even 0 gives #0.
    EXPECT_EQ(Texts::Place(0), "#0");
    EXPECT_EQ(Texts::Place(9), "#9");
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_EQ(Texts::Place(1), "1위");
    // Seats count from 0 and shown names from 1, so seat 2 is P3.
    EXPECT_EQ(Texts::SeatName(2, false), "P3");
    // Seat -1 finds no persona and falls back to the numbered name, where -1 + 1 gives AI 0.
    EXPECT_EQ(Texts::SeatName(-1, true), "AI 0");
    // An AI seat goes by its persona's name, in the current language.
    ASSERT_EQ(AiPersonas::TryNameKey(0), "ai.persona.granny");
    EXPECT_EQ(Texts::SeatName(0, true), "할머니");
}

// A rejection is the sentence for its code plus the reason. A reason with a text of its own is
// joined through the "{0}: {1}" pattern, one without is added raw in parentheses, and an empty one
// adds nothing.
TEST_F(TextsTest, RejectionsAndReasons) {
    EXPECT_EQ(Texts::Error("INVALID_TARGET", ""), "Bad target");
    EXPECT_EQ(Texts::Error("INVALID_TARGET", "X"), "Bad target (X)");
    EXPECT_EQ(Texts::Error("INVALID_MOVE", "NO_FUEL"), "Can't move: no fuel");
    EXPECT_EQ(Texts::Error("INVALID_MOVE", "ODD"), "Can't move (ODD)");
    EXPECT_EQ(Texts::Error("INVALID_MOVE", ""), "Can't move");
    // This reason is a suffix: its text starts with its own space and is attached directly,
    // without the colon pattern.
    EXPECT_EQ(Texts::Error("ITEM_NOT_USABLE", "ALREADY_MOVED"), "Not now (moved)");
    // A code with no sentence of its own is put into error.battle.rejected, so the player still
    // sees which code it was.
    EXPECT_EQ(Texts::Error("FOO"), "Refused FOO");
    EXPECT_EQ(Texts::ResultReason("simultaneous_elimination"), "Both out");
    // The game server ends an online match with reasons of its own.
    EXPECT_EQ(Texts::ResultReason("completed"), "Played to the end");
    EXPECT_EQ(Texts::ResultReason("forfeit"), "Ended by forfeit");
    EXPECT_EQ(Texts::ResultReason("other"), "other");
    EXPECT_EQ(Texts::ResultReason(std::nullopt), "");
    // The words for quake come from a hazard key, while dryWind below maps to forecast.dry_wind,
    // so the id cannot simply be appended to one prefix.
    EXPECT_EQ(Texts::ForecastName("quake"), "Quake");
    EXPECT_EQ(Texts::ForecastName("dryWind"), "Dry wind");
    EXPECT_EQ(Texts::ForecastName("nothing"), "nothing");
    EXPECT_EQ(Texts::SkyName(Sky::Fog), "Fog");
    // A number that matches no enumerator must give a question mark instead of failing; the
    // weather mode below does the same for a negative one.
    EXPECT_EQ(Texts::SkyName(static_cast<Sky>(99)), "?");
    EXPECT_EQ(Texts::WeatherModeName(static_cast<WeatherMode>(-1)), "?");
}

TEST_F(TextsTest, IdTablesFallBackWithoutReportingAndFollowTheLanguage) {
    // The table joins prefix, id and suffix, so drill looks up weapon.drill.name.
    LocIdTexts names("weapon.", ".name");
    EXPECT_EQ(names.Get("drill", "x"), "Drill");
    EXPECT_EQ(names.Get("ghost", "x"), "x");
    EXPECT_EQ(names.Get(std::nullopt, "x"), "x");
    EXPECT_FALSE(names.Has("ghost"));
    // None of the misses above may be recorded as a missing key, since the caller supplied a
    // fallback or only asked.
    EXPECT_TRUE(Loc::MissingKeys().empty());
    Loc::SetLanguage(GameLanguage::Ko, false);
    // The same object has already answered in English. It must look again after the switch, and as
    // Korean lacks this key, the fallback comes back and not the earlier "Drill".
    EXPECT_EQ(names.Get("drill", "x"), "x");
    EXPECT_FALSE(names.Exists("drill"));
}

TEST_F(TextsTest, IdTablesShowMarkersInMarkerMode) {
    // The marker tests keep one order: arguments first, then the reset, then an empty table, so
    // that each key looked up afterwards is missing.
    CommandLine::SetArgs({"-tarvik-l10n-markers", "-tarvik-lang", "en"});
    Loc::ResetForTests();
    UsePairs({}, {});
    LocIdTexts names("weapon.", ".name");
    // The marker wins over the caller's fallback, which would otherwise hide the missing key.
    EXPECT_EQ(names.Get("ghost", "x"), "[!weapon.ghost.name]");
    // A marker is not a text, so the key still counts as absent.
    EXPECT_FALSE(names.Exists("ghost"));
}

TEST_F(TextsTest, CatalogueNamesGlyphsAndTiers) {
    EXPECT_EQ(CatalogTexts::TierIndex("mobility"), 5);
    // An unknown tier and no tier at all both land on index 0 instead of failing.
    EXPECT_EQ(CatalogTexts::TierIndex("unknown"), 0);
    EXPECT_EQ(CatalogTexts::TierIndex(std::nullopt), 0);
    WeaponDef heavy;
    heavy.Tier = "heavy";
    // The null entry comes first, so the search has to step over it to reach the heavy weapon.
    const std::vector<const WeaponDef*> weapons{nullptr, &heavy};
    EXPECT_TRUE(CatalogTexts::HasTier(weapons, "heavy"));
    EXPECT_FALSE(CatalogTexts::HasTier(weapons, "basic"));
    EXPECT_FALSE(CatalogTexts::HasTier({}, "heavy"));
    EXPECT_EQ(CatalogTexts::TierName("heavy"), "Heavy");
    EXPECT_EQ(CatalogTexts::TierName("odd"), "odd");
    // A missing name falls back to the id, but a missing description to empty text, so no raw id
    // appears where a sentence belongs.
    EXPECT_EQ(CatalogTexts::WeaponName("ghost"), "ghost");
    EXPECT_EQ(CatalogTexts::WeaponDescription("ghost"), "");
    EXPECT_EQ(CatalogTexts::Glyph("drill"), "D");
    // The prefix in item_blink leads to item.blink.glyph, and icon_item_blink reaches the same
    // glyph through the V3 lookup.
    EXPECT_EQ(CatalogTexts::Glyph("item_blink"), "B");
    EXPECT_EQ(CatalogTexts::Glyph("ghost"), std::nullopt);
    EXPECT_EQ(CatalogTextsV3::Glyph("icon_item_blink"), "B");
    EXPECT_EQ(CatalogTextsV3::Glyph(""), std::nullopt);
    EXPECT_EQ(CatalogTextsV3::StatusGlyph("burn"), "F");
    EXPECT_EQ(CatalogTextsV3::StatusGlyph("unknown"), "?");
    EXPECT_EQ(CatalogTextsV3::StatusColor("unknown"), Color::White());
    EXPECT_EQ(CatalogTextsV3::StatusColor("drown"), (Color{0.4f, 0.8f, 1.0f, 1.0f}));
    EXPECT_EQ(CatalogTextsV3::ForecastName("rain"), std::nullopt);
    EXPECT_EQ(CatalogTextsV3::TabName("basic"), std::nullopt);
    // The table does hold tier.heavy and weapon.drill.name, and CatalogTexts finds the tier above.
    // The V3 lookups still give no value for these ids, which is different from giving an empty
    // text.
    EXPECT_EQ(CatalogTextsV3::TierName("heavy"), std::nullopt);
    EXPECT_EQ(CatalogTextsV3::WeaponName("drill"), std::nullopt);
}

TEST_F(TextsTest, DescriptionsFollowTheRulesInPlay) {
    Ruleset both;
    both.ThreeCellShells = true;
    both.DrillOnlyPenetrates = true;
    EXPECT_EQ(CatalogTexts::WeaponDescription("drill", &both), "v10");
    EXPECT_EQ(CatalogTexts::WeaponDescription("lance", &both), "v6");
    // Without a rule set no versioned text can be chosen, so the plain description is used even
    // though desc_v6 exists.
    EXPECT_EQ(CatalogTexts::WeaponDescription("lance", nullptr), "plain");
    Ruleset tide;
    tide.DisasterInteractions = true;
    tide.DisasterBalance = std::make_shared<DisasterBalance>();
    tide.RulesetId = std::string(Ruleset::RulesV11Id);
    EXPECT_EQ(CatalogTexts::WeaponDescription("tidebomb", &tide), "v11");
    // Only the balance goes: the id still names v11 and the interactions stay on. That alone moves
    // the text from v11 to v8, so the id by itself does not decide.
    tide.DisasterBalance.reset();
    EXPECT_EQ(CatalogTexts::WeaponDescription("tidebomb", &tide), "v8");
}

TEST_F(TextsTest, TheFirstMatchingRulesetRuleChoosesTheDescriptionKey) {
    // Marker mode shows which key each description came from.
    CommandLine::SetArgs({"-tarvik-l10n-markers", "-tarvik-lang", "en"});
    Loc::ResetForTests();
    UsePairs({}, {});
    // This set has the wind settings and DisasterInteractions. It gives twister desc_v13, while
    // the next set, with DisasterInteractions but no wind settings, gives desc_v7, so the wind
    // rule has to be asked first.
    Ruleset winds;
    winds.ProjectileWindZones = true;
    winds.DisasterInteractions = true;
    winds.Environment = std::make_shared<EnvironmentRules>();
    winds.Environment->V3 = std::make_shared<WeatherV3Rules>();
    Ruleset shells;  // three-cell shells without fire trails: the fire spill falls through to the next rule
    shells.ThreeCellShells = true;
    shells.DisasterInteractions = true;
    // LandslideFlow alone gives desc_v9_classic. DisasterInteractions alone gives desc_v7, as the
    // set above shows, and both together give desc_v9 at the end of the test.
    Ruleset slides;
    slides.LandslideFlow = true;
    Ruleset charges;
    // No flag is set here, so the id alone has to select the v8 text.
    charges.RulesetId = std::string(Ruleset::RulesV8Id);
    struct Case {
        const Ruleset* Rules;
        std::string_view Id;
        std::string_view Key;
    };
    // mole is the case that no rule matches: it passes them all and ends at the plain desc key.
    for (const Case& c :
         {Case{&winds, "gale", "weapon.gale.desc_v13"}, Case{&winds, "twister", "weapon.twister.desc_v13"},
          Case{&shells, "twister", "weapon.twister.desc_v7"}, Case{&shells, "firespill", "weapon.firespill.desc_v7"},
          Case{&shells, "landslide", "weapon.landslide.desc_v7"}, Case{&shells, "mole", "weapon.mole.desc"},
          Case{&slides, "landslide", "weapon.landslide.desc_v9_classic"},
          Case{&shells, "roller", "weapon.roller.desc_v10"},
          Case{&charges, "sapper_charge", "weapon.sapper_charge.desc_v8"}}) {
        EXPECT_EQ(CatalogTexts::WeaponDescription(c.Id, c.Rules), "[!" + std::string(c.Key) + "]") << c.Id;
    }
    // With trail drops the same set now answers v10 instead of v7 for firespill, so the trail rule
    // stands before the interactions rule.
    shells.FireTrailDrops = 2;
    EXPECT_EQ(CatalogTexts::WeaponDescription("firespill", &shells), "[!weapon.firespill.desc_v10]");
    slides.DisasterInteractions = true;
    EXPECT_EQ(CatalogTexts::WeaponDescription("landslide", &slides), "[!weapon.landslide.desc_v9]");
}

TEST_F(TextsTest, ItemsUseKindsAndWeatherNames) {
    EXPECT_EQ(CatalogTexts::ItemName("ghost"), "ghost");
    EXPECT_EQ(CatalogTexts::ItemDescription("ghost"), "");
    // The table has weather.fog as "Fog", but this lookup does not use that key and returns the id
    // unchanged.
    EXPECT_EQ(CatalogTextsV3::LocalName("fog"), "fog");
    EXPECT_TRUE(CatalogTexts::IsWeapon("drill"));
    EXPECT_FALSE(CatalogTexts::IsWeapon("blink"));
    // An unknown use kind gives empty text, unlike an unknown sky, which gives a question mark.
    EXPECT_EQ(CatalogTexts::UseKindText(static_cast<ItemUseKind>(9)), "");

    CommandLine::SetArgs({"-tarvik-l10n-markers", "-tarvik-lang", "en"});
    Loc::ResetForTests();
    UsePairs({}, {});
    EXPECT_EQ(CatalogTexts::UseKindText(ItemUseKind::Passive), "[!item.use.passive]");
    EXPECT_EQ(CatalogTexts::UseKindText(ItemUseKind::FreeAction), "[!item.use.free_action]");
    EXPECT_EQ(CatalogTexts::UseKindText(ItemUseKind::TurnAction), "[!item.use.turn_action]");
    EXPECT_EQ(CatalogTexts::UseKindText(ItemUseKind::MoveFlag), "[!item.use.move_flag]");
    EXPECT_EQ(CatalogTextsV3::TabName("disaster"), "[!tier.disaster_tab]");
    // Camel-case ids become snake-case keys: gullyRisk is looked up as gully_risk.
    EXPECT_EQ(CatalogTextsV3::ForecastName("gullyRisk"), "[!forecast.gully_risk]");
    EXPECT_EQ(CatalogTextsV3::ForecastName("mudslideRisk"), "[!forecast.mudslide_risk]");
}

TEST_F(TextsTest, AreaRadiusAndRainTag) {
    WeaponDef disaster;
    disaster.Tier = "disaster";
    // The largest radius stands in the middle, so taking the first or the last effect would give 1
    // or 2 instead of 3.
    for (int radius : {1, 3, 2}) {
        EffectDef e;
        e.Radius = radius;
        disaster.Effects.push_back(e);
    }
    EXPECT_EQ(CatalogTextsV3::AreaRadius(&disaster), 3);
    WeaponDef basic;
    basic.WeaponId = "standard";
    basic.Effects.push_back(EffectDef::Explode(1, 60, 35));
    // The weapon does have an effect, but no disaster tier, so it reports -1 for no area, as a
    // null weapon does.
    EXPECT_EQ(CatalogTextsV3::AreaRadius(&basic), -1);
    EXPECT_EQ(CatalogTextsV3::AreaRadius(nullptr), -1);

    WeaponDef fire;
    fire.Family = "fire";
    fire.Effects.push_back(EffectDef::Explode(1, 10, 10));
    Ruleset rules;
    rules.Environment = std::make_shared<EnvironmentRules>();
    rules.Environment->V3 = std::make_shared<WeatherV3Rules>();
    BattleState state;
    state.Env = std::make_shared<EnvState>();
    EXPECT_EQ(CatalogTextsV3::RainTag(&state, rules, &fire), std::nullopt);  // clear sky
    state.Env->Sky = Sky::Downpour;
    EXPECT_EQ(CatalogTextsV3::RainTag(&state, rules, &fire), "rain");
    // This weapon explodes too, but it has neither the fire family nor an igniting effect, so the
    // downpour earns it no tag.
    EXPECT_EQ(CatalogTextsV3::RainTag(&state, rules, &basic), std::nullopt);
    // No family is set, so the Ignite kind alone has to make this a fire shell.
    WeaponDef igniter;
    igniter.Effects.push_back(EffectDef::Explode(1, 10, 10));
    igniter.Effects.back().Kind = EffectKind::Ignite;
    EXPECT_EQ(CatalogTextsV3::RainTag(&state, rules, &igniter), "rain");
    EXPECT_FALSE(CatalogTextsV3::IsFireShell(nullptr));
    // With the sky clear again, the tag can only come from the local cloud, and its text is the
    // local one.
    state.Env->Sky = Sky::Clear;
    auto cloud = std::make_shared<LocalWeather>();
    cloud->Kind = std::string(LocalWeatherKinds::Cloud);
    state.Env->Local.push_back(cloud);
    EXPECT_EQ(CatalogTextsV3::RainTag(&state, rules, &fire), "cloud");
    // The cloud is still there. Without the V3 rules the weather has no say and the tag
    // disappears.
    rules.Environment->V3.reset();
    EXPECT_EQ(CatalogTextsV3::RainTag(&state, rules, &fire), std::nullopt);
}

}  // namespace
}  // namespace tarvik
