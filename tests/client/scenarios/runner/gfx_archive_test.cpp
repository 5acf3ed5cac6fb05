/*
 * Checks the made-up archive data that GfxArchive puts into an online session, and the setter that
 * changes the archive screen's view state by field name. Each session is created with a null
 * second argument and filled directly through GfxFill, so no test signs in. Expected values are
 * partly literals and partly worked out from ArchiveCatalog, which lets those follow the catalog
 * when its lists grow.
 */
#include <gtest/gtest.h>

#include "client/app/archive/archive_screen.h"
#include "client/net/server_config.h"
#include "client/scenarios/gfx_archive.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/archive_medal.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/online_session.h"

namespace tarvik {
namespace {

TEST(GfxArchive, FixturePostcards) {
    const auto cards = GfxArchive::GfxPostcards(10);
    ASSERT_EQ(cards.size(), 10u);
    const auto& maps = ArchiveCatalog::OfficialMaps();
    // An empty catalog has to end the test here, because the loop below takes the index modulo its
    // size.
    ASSERT_FALSE(maps.empty());
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].MapSlug, maps[i % maps.size()]) << i;
    }
    // Ids count from one while the vector counts from zero, so index 9 holds "pc10".
    const ArchivePostcardView& last = cards[9];
    EXPECT_EQ(last.Id, "pc10");
    EXPECT_EQ(last.Points, 57);
    EXPECT_EQ(last.Placement, 2);
    EXPECT_EQ(last.ArgsPlacement, 2);
    EXPECT_EQ(last.ArgsKills, 0);
    EXPECT_EQ(last.Mode, "teams");
    EXPECT_EQ(last.CreatedAt, "2026-12-19T10:00:00Z");
    EXPECT_EQ(last.WeatherCode, "calm");
    EXPECT_EQ(last.Rarity, "common");
    EXPECT_EQ(cards[4].Rarity, "rare");
}

TEST(GfxArchive, VeteranAndNewPlayerArchives) {
    auto veteran = OnlineSession::Create(ServerConfig::Current(), nullptr);
    GfxArchive::GfxFill(*veteran, true);
    ASSERT_TRUE(veteran->Archive.has_value());
    EXPECT_EQ(veteran->Archive->RankCode, "sergeant");
    EXPECT_EQ(veteran->Archive->Recent.size(), 5u);
    EXPECT_EQ(veteran->ArchivePostcards.size(), 10u);
    ASSERT_EQ(veteran->ArchiveChallenges.size(), 4u);
    EXPECT_TRUE(veteran->ArchiveChallenges[1].Claimed);
    EXPECT_EQ(veteran->ArchiveChallenges[0].Progress, 5);
    const auto& medals = veteran->Archive->Medals;
    // Fatal on purpose: the lines below read indices 2 and 3.
    ASSERT_GE(medals.size(), 4u);
    EXPECT_EQ(medals[3].Tier, 3);
    EXPECT_EQ(medals[3].Next, 0);
    EXPECT_EQ(medals[2].Progress, 17);
    // One running counter over the three lists.
    const size_t shells = ArchiveCatalog::Shells().size();
    EXPECT_EQ(veteran->ArchiveEntries[2].Stamps, 3);
    // The first disaster's counter equals the number of shells, and the first persona's adds the
    // disasters. With 8 shells and 5 disasters that would be 8 % 3 = 2, so 7 stamps, and 13 % 4 =
    // 1 stamp.
    const int disasterStamps[] = {1, 0, 7};
    EXPECT_EQ(veteran->DisasterEntries[0].Stamps, disasterStamps[shells % 3]);
    EXPECT_EQ(veteran->PersonaEntries[0].Stamps, static_cast<int>((shells + ArchiveCatalog::Disasters().size()) % 4));

    auto newcomer = OnlineSession::Create(ServerConfig::Current(), nullptr);
    GfxArchive::GfxFill(*newcomer, false);
    ASSERT_TRUE(newcomer->Archive.has_value());
    EXPECT_FALSE(newcomer->Archive->PeakCode.has_value());
    EXPECT_TRUE(newcomer->ArchivePostcards.empty());
    for (size_t i = 0; i < newcomer->Archive->Medals.size(); ++i) {
        EXPECT_EQ(newcomer->Archive->Medals[i].Tier, 0);
        EXPECT_EQ(newcomer->Archive->Medals[i].Progress, 0);
        // Medals must keep the catalog's order, since index i pairs both lists. An untouched medal
        // aims at its first threshold.
        EXPECT_EQ(newcomer->Archive->Medals[i].Next, ArchiveCatalog::Medals()[i].Thresholds[0]);
    }
    for (const auto& e : newcomer->PersonaEntries) {
        EXPECT_EQ(e.Stamps, 0);
    }
}

TEST(GfxArchive, SetWritesTheScreensViewStateByName) {
    ArchiveScreen screen(OnlineSession::Create(ServerConfig::Current(), nullptr));
    EXPECT_TRUE(GfxArchive::GfxSet(screen, "_tab", int32_t{3}));
    EXPECT_EQ(screen.Tab(), 3);
    EXPECT_TRUE(GfxArchive::GfxSet(screen, "_selected", std::optional<std::string>("spark")));
    EXPECT_EQ(screen.Selected(), std::optional<std::string>("spark"));
    // An empty optional is a valid value that clears the selection, not a refused one.
    EXPECT_TRUE(GfxArchive::GfxSet(screen, "_selected", std::optional<std::string>()));
    EXPECT_FALSE(screen.Selected().has_value());
    EXPECT_TRUE(GfxArchive::GfxSet(screen, "_codexKind", std::optional<std::string>("disaster")));
    EXPECT_EQ(screen.CodexKind(), "disaster");
    EXPECT_TRUE(GfxArchive::GfxSet(screen, "_practiceView", true));
    EXPECT_TRUE(screen.PracticeView());
    // The value's type must fit the field: a bool is refused for the tab that took an int32_t
    // above.
    EXPECT_FALSE(GfxArchive::GfxSet(screen, "_tab", true));
    EXPECT_FALSE(GfxArchive::GfxSet(screen, "_visible", true));
}

}  // namespace
}  // namespace tarvik
