// The archive screen's own rules: medal paging, the nearest medals and entries, the showcase's option cycling and
// the date cut of server times.
#include <gtest/gtest.h>

#include "client/app/archive/archive_screen.h"
#include "client/app/archive/archive_screen_text.h"
#include "client/services/archive/archive_medal_view.h"
#include "client/services/archive/archive_snapshot.h"

namespace tarvik {
namespace {

// Fields other than these four keep their defaults. A next of 0 stands for a missing threshold.
ArchiveMedalView Medal(std::string code, int32_t tier, int64_t progress, int64_t next) {
    ArchiveMedalView m;
    m.Code = std::move(code);
    m.Tier = tier;
    m.Progress = progress;
    m.Next = next;
    return m;
}

TEST(ArchiveScreenRulesTest, MedalsArePagedWithRoomForTheStepperOnceThereAreTwoPages) {
    // 19 medals over 100 units: two rows give four pages, so with 40 units less one row of three, seven pages.
    const ArchiveScreen::MedalLayout paged = ArchiveScreen::LayoutMedals(0, 100, 19);
    EXPECT_EQ(paged.Rows, 1);
    EXPECT_EQ(paged.PerPage, 3);
    EXPECT_EQ(paged.Pages, 7);
    const ArchiveScreen::MedalLayout one = ArchiveScreen::LayoutMedals(0, 400, 19);
    // Eight rows of three hold 24 medals, so all 19 fit on one page and no height is given up for
    // the stepper.
    EXPECT_EQ(one.Rows, 8);
    EXPECT_EQ(one.Pages, 1);
    // The page count stays at one even with no medals and hardly any height.
    EXPECT_EQ(ArchiveScreen::LayoutMedals(0, 10, 0).Pages, 1);
}

TEST(ArchiveScreenRulesTest, TheNearestOrderPutsTopTiersLastAndMissingThresholdsFirst) {
    // At tier 3 the progress of 5 is ignored and the key is negative, below any ratio of progress
    // to threshold.
    EXPECT_FLOAT_EQ(ArchiveScreen::NearestKey(Medal("a", 3, 5, 0)), -1.0f);
    EXPECT_FLOAT_EQ(ArchiveScreen::NearestKey(Medal("b", 1, 9, 10)), 0.9f);
    // With no threshold there is nothing to divide by, so the key is a full 1.0, ahead of the 0.9
    // above.
    EXPECT_FLOAT_EQ(ArchiveScreen::NearestKey(Medal("c", 0, 5, 0)), 1.0f);

    std::vector<ArchiveEntryView> entries(4);
    // Stamps are bits: 1 has one set, 3 has two, 7 has all three ordinary ones and 0 has none.
    // Only the first two are partly stamped, and the fuller e1 comes before e0.
    const int32_t stamps[] = {1, 3, 7, 0};
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].Code = "e" + std::to_string(i);
        entries[i].Stamps = stamps[i];
    }
    std::vector<const ArchiveEntryView*> nearest;
    ArchiveScreen::NearestEntries(entries, nearest);
    ASSERT_EQ(nearest.size(), 2u);
    EXPECT_EQ(nearest[0]->Code, "e1");
    EXPECT_EQ(nearest[1]->Code, "e0");
    // The rare star alone counts as discovered, not as partly stamped.
    entries[3].Stamps = 8;
    // The same vector is passed again, and its size stays 2 because the call replaces the old
    // result instead of appending to it.
    ArchiveScreen::NearestEntries(entries, nearest);
    EXPECT_EQ(nearest.size(), 2u);
    EXPECT_EQ(ArchiveScreen::PopCount(7), 3);
    // A negative mask counts as no stamps, although its bit pattern is all ones.
    EXPECT_EQ(ArchiveScreen::PopCount(-1), 0);
    EXPECT_EQ(ArchiveScreen::PagesOf("persona").size(), 2u);
    // An unknown kind still gets a list that starts with a page, so front() is valid here.
    EXPECT_EQ(ArchiveScreen::PagesOf("anything").front(), "basic");
}

TEST(ArchiveScreenRulesTest, SlotsCycleThroughTheirOptionsAndAStrangerCountsAsNone) {
    ArchiveSnapshot snap;
    snap.Medals = {Medal("fire", 0, 1, 100), Medal("sniper", 3, 15, 0), Medal("gravity", 1, 6, 50),
                   Medal("storm_watcher", 3, 1, 0)};
    snap.Cosmetics = {"frame:frame_gold", "title:storm_watcher"};
    // The empty string is the choice of none. Fire is left out at tier 0, and the rest keep the
    // snapshot's order.
    EXPECT_EQ(ArchiveScreen::MedalOptions(snap), (std::vector<std::string>{"", "sniper", "gravity", "storm_watcher"}));
    // Owned title cosmetics come first, then medals at tier 3. Storm_watcher qualifies both ways
    // but is listed once, while gravity at tier 1 and the frame give no title.
    EXPECT_EQ(ArchiveScreen::TitleOptions(snap), (std::vector<std::string>{"", "storm_watcher", "sniper"}));

    const std::vector<std::string> options = ArchiveScreen::MedalOptions(snap);
    std::optional<std::string> slot;
    ArchiveScreen::Cycle(slot, options, +1);
    EXPECT_EQ(slot, std::optional<std::string>("sniper"));
    slot.reset();
    ArchiveScreen::Cycle(slot, options, -1);
    EXPECT_EQ(slot, std::optional<std::string>("storm_watcher"));
    ArchiveScreen::Cycle(slot, options, +1);
    // Stepping past the last option wraps to the empty one, which is stored as nullopt and not as
    // an empty string.
    EXPECT_EQ(slot, std::nullopt);
    // A value not among the options is treated as index 0, so forward gives the first medal and
    // backward wraps to the last.
    slot = "lost";
    ArchiveScreen::Cycle(slot, options, +1);
    EXPECT_EQ(slot, std::optional<std::string>("sniper"));
    slot = "lost";
    ArchiveScreen::Cycle(slot, options, -1);
    EXPECT_EQ(slot, std::optional<std::string>("storm_watcher"));
    EXPECT_EQ(ArchiveScreen::MedalTierOf(snap, "gravity"), 1);
    EXPECT_EQ(ArchiveScreen::MedalTierOf(snap, "nope"), 0);
}

TEST(ArchiveScreenRulesTest, AServerTimeGivesItsFirstTenCharactersAsLiteralText) {
    EXPECT_EQ(ArchiveScreenText::DatePart("2025-11-02T10:00:00Z"), "2025-11-02");
    // Nine characters are too few for a date, so the result is empty and not a shortened text.
    EXPECT_EQ(ArchiveScreenText::DatePart("2025-11-0"), "");
    EXPECT_EQ(ArchiveScreenText::DatePart(""), "");
    // Ten UTF-16 units: a character outside the basic plane counts two and is never split.
    EXPECT_EQ(ArchiveScreenText::DatePart("\xF0\x9F\x8C\x8A\xF0\x9F\x8C\x8A"
                                          "123456789"),
              "\xF0\x9F\x8C\x8A\xF0\x9F\x8C\x8A"
              "123456");
    // The first ten characters are "<b>bold</b", so the cut alone would keep the opening tag; the
    // check passes only if the markup is also neutralised.
    EXPECT_EQ(ArchiveScreenText::DatePart("<b>bold</b>xx").find("<b>"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
