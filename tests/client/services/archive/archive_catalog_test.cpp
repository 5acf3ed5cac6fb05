/*
 * Pins the content and rules of the archive: catalogue lookups, page lists, stamp masks, medal
 * tiers, the persona of each seat and the verdict on a postcard. The rules are called directly
 * with plain values, so no battle or server is set up. The catalogue is also checked against the
 * weapon presentation rows, so the two must be changed together. Tables of cases put values on
 * both sides of a threshold where the rule has one.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/persona_assign.h"
#include "client/services/archive/postcard_rules.h"
#include "client/world/weapons/weapon_presentation.h"
#include "core/contracts/archive_summary.h"

namespace tarvik {
namespace {

TEST(ArchiveCatalog, LookupsAreExact) {
    EXPECT_EQ(ArchiveCatalog::TryGetShell(std::nullopt), nullptr);
    EXPECT_EQ(ArchiveCatalog::TryGetShell("STANDARD"), nullptr);
    const ArchiveShell* standard = ArchiveCatalog::TryGetShell("standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->Page, "basic");
    EXPECT_EQ(standard->Role, "attack");
    // These counts are exact, so adding or removing a shell, medal or cosmetic means changing them
    // here too.
    EXPECT_EQ(ArchiveCatalog::Shells().size(), 42u);
    EXPECT_EQ(ArchiveCatalog::Medals().size(), 19u);
    EXPECT_EQ(ArchiveCatalog::Cosmetics().size(), 22u);
    EXPECT_EQ(ArchiveCatalog::TryGetDisaster("smoke")->Page, "firewater");
    EXPECT_EQ(ArchiveCatalog::TryGetPersona("poet")->Page, "set_b");
    EXPECT_TRUE(ArchiveCatalog::IsOfficialMap("frost-shards"));
    EXPECT_FALSE(ArchiveCatalog::IsOfficialMap("three-islands-wild"));
    EXPECT_FALSE(ArchiveCatalog::IsOfficialMap(std::nullopt));

    const ArchiveCatalog::ArchiveCosmetic* golden = ArchiveCatalog::TryGetCosmetic("title", "golden_gunner");
    ASSERT_NE(golden, nullptr);
    EXPECT_EQ(golden->Cost, 0);
    EXPECT_EQ(golden->Level, 0);
    EXPECT_EQ(golden->Prestige, 5);
    EXPECT_EQ(ArchiveCatalog::CosmeticEntryCode("frame", "frame_gold"), "frame:frame_gold");
    // A missing kind leaves the part before the colon empty; the colon itself stays.
    EXPECT_EQ(ArchiveCatalog::CosmeticEntryCode(std::nullopt, "x"), ":x");
    // The kind is part of the key: the id found above under title gives null without a kind and
    // under frame.
    EXPECT_EQ(ArchiveCatalog::TryGetCosmetic(std::nullopt, "golden_gunner"), nullptr);
    EXPECT_EQ(ArchiveCatalog::TryGetCosmetic("frame", "golden_gunner"), nullptr);

    // Calm and a missing code both become off, while chaos passes through unchanged.
    EXPECT_EQ(ArchiveCatalog::WeatherCodes::Normalize("Calm"), "off");
    EXPECT_EQ(ArchiveCatalog::WeatherCodes::Normalize(std::nullopt), "off");
    EXPECT_EQ(ArchiveCatalog::WeatherCodes::Normalize("chaos"), "chaos");
}

TEST(ArchiveCatalog, ShellsOfAPageInCatalogueOrder) {
    std::vector<std::string> ids;
    for (const ArchiveShell& shell : ArchiveCatalog::ShellsOfPage("mobility")) {
        ids.push_back(shell.Id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"warpshell", "hurlshell", "swapshell", "tethershell", "liftshell"}));
    // The pages must add up to the whole catalogue. A shell whose page is not in Pages::All would
    // be missing from the sum.
    size_t total = 0;
    for (std::string_view page : ArchiveCatalog::Pages::All) {
        total += ArchiveCatalog::ShellsOfPage(page).size();
    }
    EXPECT_EQ(total, ArchiveCatalog::Shells().size());
    EXPECT_TRUE(ArchiveCatalog::ShellsOfPage("nope").empty());
}

// The codex lists every weapon's presentation row once, on a page of its own and with a role that earns stamps.
TEST(ArchiveCatalog, EveryWeaponRowIsAShellOfAPage) {
    const std::set<std::string_view> roles{ArchiveCatalog::Roles::Attack,   ArchiveCatalog::Roles::Terrain,
                                           ArchiveCatalog::Roles::Mobility, ArchiveCatalog::Roles::Penetration,
                                           ArchiveCatalog::Roles::Status,   ArchiveCatalog::Roles::Support};
    for (const WeaponPresentation& row : WeaponPresentations::All()) {
        SCOPED_TRACE(row.WeaponId);
        const ArchiveShell* shell = ArchiveCatalog::TryGetShell(row.WeaponId);
        // Stops the test before the null shell is read below; the message names the page that the
        // row asked for.
        ASSERT_NE(shell, nullptr) << "page " << row.Archive.Page << " is not a page of the codex";
        EXPECT_EQ(shell->Page, row.Archive.Page);
        EXPECT_EQ(shell->Role, row.Archive.Role);
        EXPECT_TRUE(roles.contains(shell->Role));
    }
    // Every row has found its shell by now, so with distinct ids equal sizes mean that no shell
    // lacks a row.
    EXPECT_EQ(ArchiveCatalog::Shells().size(), WeaponPresentations::All().size());
}

TEST(ArchiveCatalog, StampMasks) {
    ShellSummary s;
    s.Hits = 9;
    s.Kills = 3;
    const ArchiveShell* standard = ArchiveCatalog::TryGetShell("standard");
    EXPECT_EQ(ArchiveCatalog::StampMaskFor(standard, &s), 0);  // never fired
    s.Fired = 1;
    // The mask is 1 + 2 + 4: fired, the nine hits and the three kills. Without a shot the same
    // hits and kills earned nothing.
    EXPECT_EQ(ArchiveCatalog::StampMaskFor(standard, &s), 7);
    s.Hits = 0;
    EXPECT_EQ(ArchiveCatalog::StampMaskFor(standard, &s), 5);  // the third stamp does not need the second
    EXPECT_EQ(ArchiveCatalog::StampMaskFor(nullptr, &s), 0);
    const ArchiveShell* flash = ArchiveCatalog::TryGetShell("flashshell");
    // For this shell the second bit comes at two targets and the third at three. The summary still
    // holds three kills from above, yet one target gives only 1, so kills do not earn its third
    // stamp.
    for (auto [targets, mask] : {std::pair{3, 7}, {2, 3}, {1, 1}}) {
        s.StatusTargets = targets;
        EXPECT_EQ(ArchiveCatalog::StampMaskFor(flash, &s), mask) << targets;
    }
    const ArchiveShell* shield = ArchiveCatalog::TryGetShell("shield_shell");
    s.ShieldAbsorbed = 30;
    s.SurvivedWithProtected = true;
    EXPECT_EQ(ArchiveCatalog::StampMaskFor(shield, &s), 7);

    // Without the first flag bits 2 and 4 are withheld although their flags are set, but bit 8
    // still counts. In the persona mask below, the first flag holds back everything.
    EXPECT_EQ(ArchiveCatalog::DisasterStampMask(false, true, true, true), 8);
    EXPECT_EQ(ArchiveCatalog::DisasterStampMask(true, false, true, false), 5);
    EXPECT_EQ(ArchiveCatalog::DisasterStampMask(true, true, true, true), 15);
    EXPECT_EQ(ArchiveCatalog::PersonaStampMask(false, true, true), 0);
    EXPECT_EQ(ArchiveCatalog::PersonaStampMask(true, false, true), 5);
    EXPECT_EQ(ArchiveCatalog::PersonaStampMask(true, true, false), 3);
}

TEST(ArchiveMedal, Tiers) {
    const ArchiveMedal* sniper = ArchiveCatalog::TryGetMedal("sniper");
    ASSERT_NE(sniper, nullptr);
    EXPECT_EQ(sniper->StatCode, "longest_hit");
    // Both edges of a tier are tried: 5 is still nothing and 6 is tier 1, 13 is tier 2 and 14 is
    // tier 3. Values far above the last threshold stay at tier 3.
    for (auto [value, tier] : {std::pair{5, 0}, {6, 1}, {13, 2}, {14, 3}, {99, 3}}) {
        EXPECT_EQ(sniper->TierFor(value), tier) << value;
    }
    // NextFor takes a tier, not a value, and gives the threshold of the tier after it. Past the
    // top tier, or for a negative one, there is no next threshold and the answer is 0.
    for (auto [tier, next] : {std::pair{0, 6}, {2, 14}, {3, 0}, {-1, 0}}) {
        EXPECT_EQ(sniper->NextFor(tier), next) << tier;
    }
}

TEST(PersonaAssign, ConsecutiveSeatsWalkThePersonas) {
    // The largest seed is included because adding a seat number to a big hash must not break the
    // walk.
    for (uint64_t seed : {0ULL, 20261203ULL, 0xffffffffffffffffULL}) {
        // A negative seat counts as seat 0, and seat 8 wraps round to it.
        EXPECT_EQ(PersonaAssign::ForSeedSeat(seed, -3), PersonaAssign::ForSeedSeat(seed, 0));
        EXPECT_EQ(PersonaAssign::ForSeedSeat(seed, 8), PersonaAssign::ForSeedSeat(seed, 0));
        std::set<std::string_view> seen;
        for (int seat = 0; seat < 8; ++seat) {
            seen.insert(PersonaAssign::ForSeedSeat(seed, seat));
        }
        // Eight different personas in eight seats means that none repeats before all have been
        // used.
        EXPECT_EQ(seen.size(), 8u);
    }
    // The finaliser by hand for seed 1: 1 ^ 0 = 1; times the multiplier; then h ^ (h >> 33).
    uint64_t h = 1ULL * 0xff51afd7ed558ccdULL;
    // Only the low three bits matter for the index: 5 from the product and 3 from its shifted copy
    // give 5 ^ 3 = 6, so seat 0 gets PersonaCodes[6].
    h ^= h >> 33;
    EXPECT_EQ(PersonaAssign::ForSeedSeat(1, 0), ArchiveCatalog::PersonaCodes[h % 8]);
}

TEST(PostcardRules, Verdicts) {
    // Each row holds the arguments of Judge in order, then the expected rarity and stamp. The
    // fifth and sixth rows differ only in the number of players: a win among 8 is rare, among 7
    // notable. In the last row one self-out in a won match gives epic, while the stamp stays
    // victory.
    struct Case {
        bool Won;
        int Kills, DamageTaken, Placement, Players;
        bool Comeback;
        int SelfOuts, FallKills, Disasters;
        bool EnvFinish;
        const char* Rarity;
        const char* Stamp;
    } cases[] = {
        {true, 0, 0, 1, 2, false, 0, 0, 0, false, "epic", "no_damage"},
        {false, 3, 40, 2, 4, false, 0, 0, 0, false, "rare", "triple"},
        {false, 1, 40, 2, 4, false, 0, 0, 3, false, "common", "storm_ko"},
        {false, 0, 40, 3, 4, false, 0, 0, 0, false, "common", "finish"},
        {true, 0, 10, 1, 8, false, 0, 0, 0, false, "rare", "victory"},
        {true, 0, 10, 1, 7, false, 0, 0, 0, false, "notable", "victory"},
        {true, 1, 10, 1, 4, true, 0, 0, 0, false, "rare", "comeback"},
        {true, 1, 10, 1, 4, false, 0, 0, 0, true, "rare", "env_ko"},
        {false, 2, 10, 2, 4, false, 0, 2, 0, false, "notable", "gravity"},
        {true, 1, 10, 1, 4, false, 1, 0, 0, false, "epic", "victory"},
    };
    for (const Case& c : cases) {
        PostcardRules::Verdict v = PostcardRules::Judge(c.Won, c.Kills, c.DamageTaken, c.Placement, c.Players,
                                                        c.Comeback, c.SelfOuts, c.FallKills, c.Disasters, c.EnvFinish);
        EXPECT_EQ(v.Rarity, c.Rarity) << c.Stamp;
        EXPECT_EQ(v.StampCode, c.Stamp);
        // The headline key follows from the stamp, as no_damage gives postcard.headline.no_damage,
        // so a new stamp needs a text under that key.
        EXPECT_EQ(v.HeadlineCode, std::string("postcard.headline.") + c.Stamp);
    }
    EXPECT_EQ(PostcardRules::DuplicateShards("epic"), 8);
    EXPECT_EQ(PostcardRules::DuplicateShards("rare"), 4);
    EXPECT_EQ(PostcardRules::DuplicateShards("notable"), 2);
    // A missing rarity still pays one shard; from there each listed rarity doubles the amount, up
    // to 8 for epic.
    EXPECT_EQ(PostcardRules::DuplicateShards(std::nullopt), 1);
}

}  // namespace
}  // namespace tarvik
