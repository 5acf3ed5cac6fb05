/*
 * Checks how a match's discovery becomes the chips shown to the player. Build turns it into an
 * ordered list of at most four chips, which Chips exposes; Draw does the same for a discovery it
 * has not seen, lays out as many rows as fit above maxY and moves y past them. The chips are state
 * shared between calls, so the fixture clears them around each test and fixes the texts to a small
 * English table.
 */
#include <gtest/gtest.h>

#include "client/app/archive/art/archive_reveal.h"
#include "client/services/archive/archive_discovery.h"
#include "client/support/loc_fixture.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"

namespace tarvik {
namespace {

class ArchiveRevealTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        ArchiveReveal::ResetForTests();
        UsePairs({}, {"archive.reveal_xp", "+{0} XP", "archive.reveal_postcard", "{0} postcard",
                      "archive.postcard.rarity.common", "Common", "archive.reveal_medal", "{0} {1}",
                      "archive.medal.sniper", "Sniper", "archive.tier.2", "Silver", "archive.reveal_stamp", "{0}",
                      "archive.disaster.quake", "Quake", "archive.reveal_page", "{0}"});
        Loc::SetLanguage(GameLanguage::En, false);
    }
    void TearDown() override {
        ArchiveReveal::ResetForTests();
        // Frame draws through UiSkin, so its state is cleared along with the chips.
        UiSkin::ResetForTests();
        LocTest::TearDown();
    }

    // Offers seven candidates, one postcard, two medals, three stamps and a page, so the limit of
    // four cuts the list. The second medal's code contains markup and has no text in the table.
    static ArchiveDiscovery Rich() {
        ArchiveDiscovery d;
        d.MatchId = "m1";
        d.Xp = 120;
        d.PostcardId = "p9";
        d.MedalTiers = {{.Code = "sniper", .Tier = 2}, {.Code = "<b>x</b>", .Tier = 4}};
        d.NewStamps = {{.Kind = "disaster", .Code = "quake", .Bits = 1},
                       {.Kind = "", .Code = "spark", .Bits = 2},
                       {.Kind = "persona", .Code = "doc", .Bits = 1}};
        d.Pages = {"sky"};
        return d;
    }

    /// One GUI frame drawing the reveal at y = 100 with the bottom at maxY; returns the advanced y.
    static float Frame(const ArchiveDiscovery* d, float maxY) {
        float y = 100;
        // The callback refers to y, d and maxY by reference, so it must not run after this
        // function returns. The subscription is held in a local that ends with the call.
        Subscription callback = Gui::AddCallback(10, [&] {
            UiSkin::Begin();
            // Draw advances y, so it starts from 100 again each time the callback runs; otherwise
            // several passes in one frame would add up.
            y = 100;
            ArchiveReveal::Draw(20, y, 592, maxY, d);
            UiSkin::End();
        });
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
        return y;
    }
};

TEST_F(ArchiveRevealTest, ChipsComeInOrderUpToFour) {
    const ArchiveDiscovery d = Rich();
    ArchiveReveal::Build(d);
    const auto& chips = ArchiveReveal::Chips();
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ(chips[0].Kind, ArchiveReveal::ChipKind::Postcard);
    EXPECT_EQ(chips[0].Card.Id, "reveal:p9");
    // The discovery sets only the postcard's id, so rarity, stamp and weather come out as these
    // defaults.
    EXPECT_EQ(chips[0].Card.Rarity, "common");
    EXPECT_EQ(chips[0].Card.StampCode, "finish");
    EXPECT_EQ(chips[0].Card.WeatherCode, "off");
    EXPECT_EQ(chips[0].Label, "Common postcard");
    EXPECT_EQ(chips[1].Kind, ArchiveReveal::ChipKind::Medal);
    EXPECT_EQ(chips[1].Label, "Sniper Silver");
    EXPECT_EQ(chips[2].Tier, 4);
    EXPECT_EQ(chips[2].Label.find("<b>"), std::string::npos) << "a server code prints as text, not markup";
    EXPECT_EQ(chips[3].Kind, ArchiveReveal::ChipKind::Stamp);
    EXPECT_EQ(chips[3].StampKind, "disaster");
    EXPECT_EQ(chips[3].Name, "Quake");

    ArchiveDiscovery few;
    few.NewStamps = {{.Kind = "", .Code = "spark", .Bits = 1}};
    few.Pages = {"sky", "deep"};
    ArchiveReveal::Build(few);
    ASSERT_EQ(ArchiveReveal::Chips().size(), 3u);
    // A stamp without a kind is treated as a shell.
    EXPECT_EQ(ArchiveReveal::Chips()[0].StampKind, "shell");
    EXPECT_EQ(ArchiveReveal::Chips()[2].Code, "deep");
}

TEST_F(ArchiveRevealTest, RowsFitTheSpaceAndAnotherDiscoveryRebuilds) {
    ArchiveDiscovery d = Rich();
    EXPECT_FLOAT_EQ(Frame(nullptr, 600), 100) << "nothing without a discovery";
    // 60 units below the pills: one row of two chips.
    EXPECT_FLOAT_EQ(Frame(&d, 100 + 28 + 60), 100 + 28 + 46);
    // The pills take 28 and each row of chips 46. Four chips at two a row need 92, however much
    // space is left over.
    EXPECT_FLOAT_EQ(Frame(&d, 600), 100 + 28 + 92);
    // 30 units are less than one row of 46, so y moves past the pills alone.
    EXPECT_FLOAT_EQ(Frame(&d, 100 + 28 + 30), 100 + 28) << "no row fits";
    EXPECT_EQ(ArchiveReveal::Chips()[0].Card.Id, "reveal:p9");
    d.PostcardId = "p10";
    (void)Frame(&d, 600);
    EXPECT_EQ(ArchiveReveal::Chips()[0].Card.Id, "reveal:p10") << "same address, another discovery";
}

}  // namespace
}  // namespace tarvik
