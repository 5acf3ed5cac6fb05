/*
 * Feeds JSON text through JsonView::Parse into the From readers of the archive records and checks
 * the fields that come out. The readers are lenient: a missing, empty or mistyped member gives a
 * default or is dropped from its list, and the rest of the record is still read. Some defaults
 * belong to the reader and not to the type, so a record built without From can differ from one
 * read out of an empty object.
 */
#include <gtest/gtest.h>

#include "client/net/json_view.h"
#include "client/services/archive/archive_discovery.h"
#include "client/services/archive/archive_entry_view.h"
#include "client/services/archive/archive_postcard_view.h"
#include "client/services/archive/archive_snapshot.h"

namespace tarvik {
namespace {

TEST(ArchiveRecordsTest, AnEmptyOrForeignBodyGivesADefaultSnapshot) {
    // The last body is not JSON at all, as when an error page arrives in place of data. It must
    // end in the same defaults as an empty object, without an exception.
    for (const char* body : {"{}", "null", "[1,2]", "\"x\"", "<html>"}) {
        const ArchiveSnapshot s = ArchiveSnapshot::From(JsonView::Parse(body));
        EXPECT_EQ(s.Level, 1) << body;
        EXPECT_EQ(s.RankCode, "trainee");
        EXPECT_FALSE(s.RankPosition.has_value());
        EXPECT_FALSE(s.RankScore.has_value());
        EXPECT_EQ(s.CareerXp, 0);
        EXPECT_TRUE(s.Medals.empty());
        EXPECT_TRUE(s.Cosmetics.empty());
    }
    EXPECT_EQ(ArchiveSnapshot().Level, 0) << "only the reader defaults the level to 1";
    EXPECT_EQ(ArchiveSnapshot().RankCode, "trainee");
}

TEST(ArchiveRecordsTest, IntegersAcceptDigitsAndWholeNumbersOnly) {
    struct Case {
        const char* Level;
        int32_t Expected;
    };
    // 12.5, true and a word are refused and fall back to the default level 1. 4294967298 is 2^32 +
    // 2 and keeps only its low 32 bits, which gives 2.
    for (const Case& c : {Case{"12", 12}, Case{"12.0", 12}, Case{"\"12\"", 12}, Case{"12.5", 1}, Case{"true", 1},
                          Case{"4294967298", 2}, Case{"\"abc\"", 1}}) {
        const std::string body = std::string(R"({"career":{"level":)") + c.Level + "}}";
        EXPECT_EQ(ArchiveSnapshot::From(JsonView::Parse(body)).Level, c.Expected) << c.Level;
    }
}

TEST(ArchiveRecordsTest, RankPositionIsPresentOnlyWithAValue) {
    EXPECT_FALSE(ArchiveSnapshot::From(JsonView::Parse(R"({"rank":{"position":null}})")).RankPosition.has_value());
    EXPECT_EQ(ArchiveSnapshot::From(JsonView::Parse(R"({"rank":{"position":0}})")).RankPosition, 0);
    // A score that is there but unreadable gives 0, not an empty optional. Null, like a missing
    // member, leaves the optional empty.
    EXPECT_EQ(ArchiveSnapshot::From(JsonView::Parse(R"({"rank":{"score":"x"}})")).RankScore, 0);
}

TEST(ArchiveRecordsTest, NestedMembersAndListsReadInOrder) {
    // The adjacent raw strings join into one JSON document, so each piece has to end where the
    // next goes on.
    const ArchiveSnapshot s = ArchiveSnapshot::From(JsonView::Parse(
        R"({"career":{"xp":900,"shards":7,"theme":"theme_dusk"},"codex":{"shell":{"done":3,"total":42},"persona":{"total":8}},)"
        R"("showcase":{"public":true,"views":5},"medals":[{"code":"gravity","tier":2,"next":50},{}],)"
        R"("ribbons":["first_win","",null,7],"trophies":[{"code":"mvp","count":2}],"cosmetics":["title:a"]})"));
    EXPECT_EQ(s.CareerXp, 900);
    EXPECT_EQ(s.Shards, 7);
    EXPECT_EQ(s.Theme, "theme_dusk");
    // These two come from the shell group of the codex, while the persona group fills a total of
    // its own.
    EXPECT_EQ(s.CodexDone, 3);
    EXPECT_EQ(s.CodexTotal, 42);
    EXPECT_EQ(s.PersonaTotal, 8);
    EXPECT_TRUE(s.ShowcasePublic);
    EXPECT_EQ(s.ShowcaseViews, 5);
    ASSERT_EQ(s.Medals.size(), 2u);
    EXPECT_EQ(s.Medals[0].Next, 50);
    // An empty object in the medal list still makes an entry, so the list keeps its length and the
    // code is empty.
    EXPECT_EQ(s.Medals[1].Code, "");
    // Ribbons are filtered instead: the empty string and null are dropped, and the number 7 is
    // kept as text.
    EXPECT_EQ(s.Ribbons, (std::vector<std::string>{"first_win", "7"}));
    EXPECT_EQ(s.Trophies[0].Count, 2);
    EXPECT_EQ(s.Cosmetics, std::vector<std::string>{"title:a"});
}

TEST(ArchiveRecordsTest, ADuplicatePostcardIsNoDiscovery) {
    const char* withPostcard =
        R"({"matchId":"m","xp":30,"breakdown":{"postcard":{"rarity":"rare","stamp":"victory","id":"p"},)"
        R"("newStamps":[{"code":"drill","bits":2}],"medalTiers":[{"code":"sniper","tier":1}],"pages":["basic",""]}})";
    const ArchiveDiscovery d = ArchiveDiscovery::From(JsonView::Parse(withPostcard));
    EXPECT_EQ(d.MatchId, "m");
    EXPECT_EQ(d.Xp, 30);
    EXPECT_EQ(d.PostcardRarity, "rare");
    EXPECT_EQ(d.PostcardId, "p");
    ASSERT_EQ(d.NewStamps.size(), 1u);
    // The stamp in the body names no kind, so the reader fills in shell.
    EXPECT_EQ(d.NewStamps[0].Kind, "shell");
    EXPECT_EQ(d.NewStamps[0].Bits, 2);
    EXPECT_EQ(d.MedalTiers[0].Tier, 1);
    EXPECT_EQ(d.Pages, std::vector<std::string>{"basic"});

    // The first body carries a full postcard, but its duplicate flag makes the reader leave out
    // all three fields. The result looks just like that of a breakdown with no postcard.
    for (const char* body : {R"({"breakdown":{"postcard":{"duplicate":true,"rarity":"rare","stamp":"s","id":"p"}}})",
                             R"({"breakdown":{}})"}) {
        const ArchiveDiscovery none = ArchiveDiscovery::From(JsonView::Parse(body));
        EXPECT_FALSE(none.PostcardRarity.has_value()) << body;
        EXPECT_FALSE(none.PostcardStamp.has_value());
        EXPECT_FALSE(none.PostcardId.has_value());
    }
}

TEST(ArchiveRecordsTest, PostcardsAndEntriesTakeTheirDefaults) {
    const ArchivePostcardView p = ArchivePostcardView::From(JsonView::Parse(R"({"headlineArgs":{"kills":2}})"));
    EXPECT_EQ(p.WeatherCode, "off");
    EXPECT_EQ(p.Rarity, "common");
    EXPECT_EQ(p.StampCode, "finish");
    // The default headline matches the default stamp, finish.
    EXPECT_EQ(p.HeadlineCode, "postcard.headline.finish");
    EXPECT_FALSE(p.DisasterCode.has_value());
    EXPECT_EQ(p.ArgsKills, 2);
    // Only the reader supplies shell; an entry built directly has an empty kind, as the next line
    // shows.
    EXPECT_EQ(ArchiveEntryView::From(JsonView::Parse("{}")).Kind, "shell");
    EXPECT_EQ(ArchiveEntryView().Kind, "");
}

}  // namespace
}  // namespace tarvik
