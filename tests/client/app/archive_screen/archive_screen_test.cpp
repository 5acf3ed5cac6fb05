// The archive screen over a signed-in session and the stand-in server: its loading, failure and empty states,
// every tab's actions by pointer and by keys, hostile answers, and server names drawn as literal text.
#include "archive_screen_fixture.h"

#include <algorithm>
#include <fstream>

#include "client/services/archive/archive_store.h"
#include "client/ui/kit/literal_text.h"
#include "core/json/json_writer.h"
#include "host/input/key.h"
#include "host/system/allocation_counter.h"

namespace tarvik {
namespace {

constexpr const char* RichSnapshot = R"({
  "career": {"xp": 4200, "levelXp": 120, "nextXp": 300, "level": 12, "prestige": 0, "shards": 150, "theme": null},
  "rank": {"code": "captain", "peakCode": "major", "peakAt": "2025-11-02T10:00:00Z"},
  "codex": {"shell": {"done": 9, "total": 42}, "disaster": {"done": 3, "total": 11}, "persona": {"done": 2, "total": 8}},
  "postcards": {"total": 3, "sets": 2},
  "showcase": {"medal": "sniper", "title": null, "postcardId": null, "public": false, "views": 17},
  "season": {"id": "2025Q4"},
  "medals": [{"code": "sniper", "tier": 3, "progress": 15, "next": 0},
             {"code": "gravity", "tier": 1, "progress": 45, "next": 50},
             {"code": "veteran", "tier": 2, "progress": 60, "next": 500},
             {"code": "fire", "tier": 0, "progress": 10, "next": 100}],
  "recent": [{"kind": "shell", "code": "standard", "stamp": 2}, {"kind": "disaster", "code": "quake", "stamp": 1}],
  "ribbons": ["first_win", "hundred", "storm_eye"],
  "trophies": [{"code": "sniper", "count": 7}],
  "cosmetics": ["theme:theme_dawn", "theme:theme_storm"]
})";

constexpr const char* ShellEntries = R"({"entries":[
  {"kind":"shell","code":"standard","page":"basic","role":"attack","stamps":3,"count":4},
  {"kind":"shell","code":"drill","page":"basic","role":"penetration","stamps":0}]})";

constexpr const char* TwoChallenges = R"({"challenges":[
  {"code":"week_postcards","target":3,"progress":3,"done":true,"claimed":false},
  {"code":"week_kills","target":12,"progress":4,"done":false,"claimed":false}]})";

std::string Quote(const std::string& text) {
    JsonWriter w;
    w.Value(text);
    return w.ToString();
}

std::string PostcardList(int count) {
    std::string list = R"({"postcards":[)";
    for (int i = 0; i < count; ++i) {
        list += (i > 0 ? "," : "") + std::string(R"({"id":"pc)") + std::to_string(i) +
                R"(","mapSlug":"three-islands","weatherCode":"calm","mode":"teams","rarity":"rare",)"
                R"("stampCode":"victory","createdAt":"2025-10-01T08:00:00Z","playerCount":4,"placement":1})";
    }
    return list + "]}";
}

class ArchiveScreenFlowTest : public test::ArchiveScreenTest {
protected:
    std::string DebugRequests() {
        std::string all;
        for (const auto& r : Server.Requests()) {
            all += r.Method + " " + r.Target + "\n";
        }
        return all;
    }
    void SetUp() override {
        ArchiveScreenTest::SetUp();
        Snapshot = RichSnapshot;
        Entries["shell"] = ShellEntries;
        Challenges = TwoChallenges;
        Postcards = PostcardList(2);
        State->Accounts.at(Token).Shards = 150;
    }

    bool Open() { return SignIn() && ShowAndLoad(); }
    void Tab(int i) {
        const float bw = (PanelW() - 40) / 5;
        ClickAt(PanelX() + 16 + bw * static_cast<float>(i) + bw / 2, PanelY() + 104 + 19);
    }
    /// Moves the keyboard focus down to control n (in drawing order) and presses Confirm.
    void FocusAndConfirm(int n) {
        for (int i = 0; i < 40 && Screen->Nav().Focus() != n; ++i) {
            Press(Key::Down);
        }
        ASSERT_EQ(Screen->Nav().Focus(), n);
        Press(Key::Return);
    }
};

TEST_F(ArchiveScreenFlowTest, WithoutASessionTheSkeletonShowsAndTheTabsStillSwitch) {
    Screen->Show();
    EXPECT_TRUE(Screen->Visible());
    Gui();
    EXPECT_FALSE(Session->Archive.has_value());
    EXPECT_FALSE(Session->ArchiveFailed);
    Tab(2);
    EXPECT_EQ(Screen->Tab(), 2);
    // The close button ends the screen.
    ClickAt(PanelX() + PanelW() - 60, PanelY() + 28);
    EXPECT_FALSE(Screen->Visible());
}

TEST_F(ArchiveScreenFlowTest, AFailedLoadOffersARefreshThatBringsTheArchive) {
    Set(Snapshot, "500");
    ASSERT_TRUE(SignIn());
    Screen->Show();
    ASSERT_TRUE(Until([&] { return Session->ArchiveFailed && !Session->ArchiveLoading; }));
    Gui();
    EXPECT_FALSE(Session->Archive.has_value());
    Set(Snapshot, RichSnapshot);
    ClickAt(PanelX() + 16 + 80, BodyY() + 40 + 24);
    ASSERT_TRUE(Until([&] { return Session->Archive.has_value(); }));
    EXPECT_EQ(Session->Archive->Shards, 150);
    EXPECT_FALSE(Session->ArchiveFailed);
}

TEST_F(ArchiveScreenFlowTest, CancelClosesBeforeAnyControlIsActivated) {
    ASSERT_TRUE(Open());
    Press(Key::Down);
    Gui({}, {Key::Escape, Key::Return});
    EXPECT_FALSE(Screen->Visible());
    Screen->Show();
    EXPECT_TRUE(Screen->Visible());
    EXPECT_EQ(Screen->Tab(), 0);
}

TEST_F(ArchiveScreenFlowTest, TheShopBuysWhatTheShardsAffordAndNothingElse) {
    ASSERT_TRUE(Open());
    // The first row, the title "storm_watcher" at 120 of the 150 shards.
    const float half = PanelW() / 2;
    const float buyX = PanelX() + half + half - 100 + 42;
    ClickAt(buyX, BodyY() + 58 + 15);
    ASSERT_TRUE(Until([&] { return Session->Archive->Shards == 110; })) << Session->Status.Text() << DebugRequests();
    Gui();
    const auto& owned = Session->Archive->Cosmetics;
    EXPECT_NE(std::find(owned.begin(), owned.end(), "title:storm_watcher"), owned.end());
    // Down to 20 shards the 40-shard themes are out of reach: their buttons take no click.
    std::string poor = RichSnapshot;
    poor.replace(poor.find("\"shards\": 150"), 13, "\"shards\": 20");
    Set(Snapshot, poor);
    Session->RefreshArchive();
    ASSERT_TRUE(Until([&] { return Session->Archive->Shards == 20; }));
    const int before = static_cast<int>(Account().Cosmetics.size());
    ClickAt(buyX, BodyY() + 58 + 34 * 7 + 15);
    Settle();
    EXPECT_EQ(static_cast<int>(Account().Cosmetics.size()), before);
}

TEST_F(ArchiveScreenFlowTest, AFinishedChallengeIsClaimedByKeysAndThenShowsItsCheck) {
    // The server pays what it counts itself: three postcards in the first week, whose challenges begin with them.
    State->Clock = [] { return std::chrono::sys_days{std::chrono::year{2024} / 1 / 3}; };
    State->Accounts.at(Token).WeekProgress[0]["postcards"] = 3;
    ASSERT_TRUE(Open());
    Tab(1);
    ASSERT_EQ(Session->ArchiveChallenges.size(), 2u);
    // Close, the two segments and the five tabs come first; the claim button is the ninth control.
    Screen->SetTab(1);
    FocusAndConfirm(8);
    ASSERT_TRUE(Until([&] { return Session->ArchiveChallenges[0].Claimed; }))
        << Session->Status.Text() << DebugRequests();
    EXPECT_EQ(Account().ChallengesClaimed.at(0), std::vector<std::string>{"week_postcards"});
    EXPECT_EQ(Session->Archive->Shards, 180);
}

TEST_F(ArchiveScreenFlowTest, AHintForAnUndiscoveredShellIsBoughtByKeys) {
    ASSERT_TRUE(Open());
    Tab(2);
    ASSERT_EQ(Session->ArchiveEntries.size(), 2u);
    // Close, segments, tabs (8), three kinds, six pages, then the two cells: the second cell is control 18.
    FocusAndConfirm(18);
    ASSERT_EQ(Screen->Selected(), std::optional<std::string>("drill"));
    FocusAndConfirm(19);
    ASSERT_TRUE(Until([&] { return Session->ArchiveEntries[1].HintOwned; })) << Session->Status.Text();
    EXPECT_EQ(Account().HintsOwned, std::vector<std::string>{"shell:drill"});
    EXPECT_EQ(Session->Archive->Shards, 140);
}

TEST_F(ArchiveScreenFlowTest, TheDeviceViewShowsTheNotebookAndTransfersItOnce) {
    ArchiveStore::RecordPersonaQuote("doc");
    ASSERT_TRUE(Open());
    ClickAt(PanelX() + PanelW() - 348 + 171, PanelY() + 28);
    ASSERT_TRUE(Screen->PracticeView());
    Tab(2);
    ClickAt(PanelX() + 16 + 276 + 65, BodyY() + 18);
    ASSERT_EQ(Screen->CodexKind(), "persona");
    EXPECT_EQ(Screen->CurrentEntries().size(), 8u);
    EXPECT_EQ(Screen->CurrentEntries()[1].Stamps, 4);
    ClickAt(PanelX() + PanelW() - 270 + 127, BodyY() + 18);
    ASSERT_TRUE(Until([&] { return Session->Archive->PracticeTransferred; })) << Session->Status.Text();
    ASSERT_FALSE(Account().Entries["persona"].empty());
    EXPECT_EQ(Account().Entries["persona"][0], (std::pair<std::string, int32_t>{"doc", 4}));
    // Once transferred the button is disabled.
    const size_t requests = Server.Requests().size();
    ClickAt(PanelX() + PanelW() - 270 + 127, BodyY() + 18);
    Settle();
    for (size_t i = requests; i < Server.Requests().size(); ++i) {
        EXPECT_EQ(Server.Requests()[i].Target.find("practice-transfer"), std::string::npos);
    }
}

TEST_F(ArchiveScreenFlowTest, PostcardsSelectPageSaveAndCycleTheTheme) {
    Postcards = PostcardList(10);
    ASSERT_TRUE(Open());
    Tab(3);
    ASSERT_EQ(Session->ArchivePostcards.size(), 10u);
    const float x = PanelX();
    const float ly = BodyY() + 40;
    const float bh = BodyH() - 40;
    const float dw = std::clamp((bh - 200) * 1.6f, 200.0f, 372.0f);
    const float gx = x + 16 + dw + 18;
    const float gw = x + PanelW() - 16 - gx;
    const float cw = gw / 3;
    const float rh = std::min(116.0f, (bh - 44) / 3);
    ClickAt(gx + cw + cw / 2, ly + 30);
    EXPECT_EQ(Screen->SelectedPostcardId(), std::optional<std::string>("pc1"));
    // The page stepper's right arrow twice: page 2, then around to page 1.
    const float b = std::min(1.1f * 36, 200.0f / 4);
    ClickAt(gx + gw / 2 + 100 - b / 2, ly + 3 * rh + 4 + 18);
    EXPECT_EQ(Screen->PostcardPage(), 1);
    ClickAt(gx + gw / 2 + 100 - b / 2, ly + 3 * rh + 4 + 18);
    EXPECT_EQ(Screen->PostcardPage(), 0);

    // Save as PNG: on the desktop the note names the file written into the postcards folder.
    const float dh = dw / 1.6f;
    ClickAt(x + 16 + 85, ly + dh + 10 + 26 + 66 + 4 + 18);
    ASSERT_TRUE(Screen->PostcardNote().has_value());
    EXPECT_NE(Screen->PostcardNote()->find(".png"), std::string::npos) << *Screen->PostcardNote();

    // The theme button equips the first owned theme, then the next.
    ClickAt(x + PanelW() - 320 + 152, BodyY() + 14);
    ASSERT_TRUE(Until([&] { return Session->Archive->Theme == std::optional<std::string>("theme_dawn"); }));
    Settle();
    ClickAt(x + PanelW() - 320 + 152, BodyY() + 14);
    ASSERT_TRUE(Until([&] { return Session->Archive->Theme == std::optional<std::string>("theme_storm"); }))
        << DebugRequests();
    EXPECT_EQ(Account().Theme, std::optional<std::string>("theme_storm"));
}

TEST_F(ArchiveScreenFlowTest, TheShowcaseIsEditedSavedAndUnsavedEditsAreDroppedOnReopen) {
    ASSERT_TRUE(Open());
    Tab(4);
    EXPECT_EQ(Screen->SelMedal(), std::optional<std::string>("sniper"));
    const float x = PanelX();
    const float y = BodyY();
    const float pw = PanelW();
    // Medal slot forward: sniper -> gravity; postcard slot backward from none: the last postcard.
    ClickAt(x + pw - 76 + 22, y + 120 + 21);
    EXPECT_EQ(Screen->SelMedal(), std::optional<std::string>("gravity"));
    ClickAt(x + 150 + 22, y + 220 + 21);
    EXPECT_EQ(Screen->SelPostcard(), std::optional<std::string>("pc1"));
    ClickAt(x + 16 + 120, y + 276 + 21);
    EXPECT_TRUE(Screen->SelPublic());
    ClickAt(x + 16 + 90, y + 326 + 23);
    ASSERT_TRUE(Until([&] { return Session->Archive->ShowcaseMedal == std::optional<std::string>("gravity"); }));
    const test::StandInAccount saved = Account();
    EXPECT_EQ(saved.ShowcasePostcardId, std::optional<std::string>("pc1"));
    EXPECT_EQ(saved.ShowcaseTitle, std::optional<std::string>(""));
    EXPECT_TRUE(saved.ShowcasePublic);

    ClickAt(x + pw - 76 + 22, y + 120 + 21);
    EXPECT_EQ(Screen->SelMedal(), std::optional<std::string>("veteran"));
    Screen->Hide();
    Screen->Show();
    Gui();
    EXPECT_EQ(Screen->SelMedal(), std::optional<std::string>("gravity"));

    // By keys: after close, the segments, the tabs and the three slot rows' six arrows come the public toggle (14)
    // and the save button (15).
    FocusAndConfirm(14);
    EXPECT_FALSE(Screen->SelPublic());
    FocusAndConfirm(15);
    ASSERT_TRUE(Until([&] { return !Account().ShowcasePublic; }));
}

// A wrapped text is as high as its lines at the UI scale, and whatever the screen wrapped before (the same text at
// another width or in another style, or more texts than it keeps), each answer is the one a fresh wrap gives.
TEST_F(ArchiveScreenFlowTest, WrappedTextsAreWhatAFreshWrapGives) {
    Gui();
    const UiStyles& styles = UiSkin::Styles();
    const std::string text = "The codex fills as you play: every shell you fire and every storm you weather";
    const float scale = UiSkin::Scale();
    auto expectFresh = [&](float w, const std::string& source, const ArchiveScreen::StylePtr& style) {
        const ArchiveScreen::StylePtr& shown = style != nullptr ? style : styles.SmallWrap;
        const std::string lines = TextWrap::Wrap(source, shown.get(), w * scale);
        const ArchiveWrapCache::Wrapped& got = Screen->WrapTo(w, source, style);
        EXPECT_EQ(got.Text, lines) << source << " at " << w;
        EXPECT_FLOAT_EQ(got.Height, shown->CalcHeight(lines, w * scale) / scale) << source << " at " << w;
        return got.Height;
    };
    for (int round = 0; round < 2; ++round) {
        const float narrow = expectFresh(120, text, nullptr);
        const float wide = expectFresh(600, text, nullptr);
        EXPECT_GT(narrow, wide);
        EXPECT_GT(expectFresh(120, text, styles.LabelBold), narrow) << "a larger font takes more lines";
        expectFresh(120, text, styles.SmallWrap);
    }
    for (int i = 0; i < 40; ++i) {
        expectFresh(90, "entry " + std::to_string(i) + " of the notebook", nullptr);
    }
    expectFresh(120, text, nullptr);

    float drawn = -1;
    Draw = [&] { drawn = Screen->Wrapped(20, 20, 120, text); };
    Gui();
    EXPECT_FLOAT_EQ(drawn, Screen->WrapTo(120, text).Height);
}

// Once its texts are made, a pass of any tab builds nothing: not in the device view, not with a codex entry chosen,
// not while the pointer rests on a ribbon; and a change of language makes the texts afresh.
TEST_F(ArchiveScreenFlowTest, ASteadyPassOfEveryTabAllocatesNothing) {
    Postcards = PostcardList(10);
    const std::vector<std::string> awards{"sniper", "sniper", "hat_trick"};
    ArchiveStore::RecordTrophies(awards);
    ASSERT_TRUE(Open());
    Pointer = At(PanelX() + 90 + 20, PanelY() + 80 + 10);
    auto steadyBytes = [&] {
        Gui();
        Gui();
        const std::uint64_t before = AllocationCounter::MainThreadBytes();
        Gui();
        return AllocationCounter::MainThreadBytes() - before;
    };
    for (const bool device : {false, true}) {
        Screen->SetPracticeView(device);
        for (int tab = 0; tab < 5; ++tab) {
            Screen->SetTab(tab);
            EXPECT_EQ(steadyBytes(), 0u) << "tab " << tab << (device ? " on the device" : "");
        }
        Screen->SetTab(2);
        for (const char* code : {"standard", "drill"}) {
            Screen->SetSelected(code);
            EXPECT_EQ(steadyBytes(), 0u) << code << (device ? " on the device" : "");
        }
    }
    // The tab labels follow the language: in Korean the career tab's button is no longer the English one.
    Screen->SetPracticeView(false);
    Screen->SetTab(0);
    const std::unique_ptr<Texture> english = Picture();
    SetLanguage("ko");
    const std::unique_ptr<Texture> korean = Picture();
    const auto a = english->Pixels();
    const auto b = korean->Pixels();
    EXPECT_FALSE(std::equal(a.begin(), a.end(), b.begin(), b.end(),
                            [](Color32 p, Color32 q) { return p.R == q.R && p.G == q.G && p.B == q.B; }));
    EXPECT_EQ(steadyBytes(), 0u);
}

// Server answers of every wrong shape: each tab still draws, and the buttons still work.
TEST_F(ArchiveScreenFlowTest, AnyJsonFromTheServerLeavesTheScreenUsable) {
    const char* answers[] = {
        "[]",
        "null",
        R"({"career": "x", "rank": 5, "medals": {"a": 1}, "recent": [null, 3, {"stamp": "two"}]})",
        R"({"career": {"level": 1e300, "levelXp": -9e18, "nextXp": 1e30, "shards": -5},
            "medals": [{"code": null, "tier": 99, "progress": -1, "next": -1}, {"tier": -7}],
            "recent": [{"kind": "", "code": "", "stamp": 4}, {"stamp": 0}],
            "ribbons": [1, null, "nope", "first_win"], "trophies": [{"count": 1e12}],
            "cosmetics": ["title:", "theme:", ":", 7], "season": {"id": ""},
            "rank": {"code": "", "peakCode": "", "peakAt": "short"},
            "showcase": {"medal": "", "postcardId": "ghost", "views": "many"}})",
    };
    ASSERT_TRUE(SignIn());
    for (const char* answer : answers) {
        Set(Snapshot, answer);
        Set(Challenges, R"({"challenges": [{"target": -3, "progress": 99, "done": true}, 5, {"target": 1e20}]})");
        Set(Postcards, R"({"postcards": [{"id": null, "placement": "first"}, [], {"id": "../../x"}]})");
        Entries["shell"] = R"({"entries": [{"page": "basic", "stamps": -1}, {"stamps": 1e40}, "x"]})";
        Screen->Show();
        ASSERT_TRUE(Until([&] { return !Session->ArchiveLoading && Session->Archive.has_value(); })) << answer;
        Settle();
        for (int tab = 0; tab < 6; ++tab) {
            Screen->SetTab(tab);
            Gui();
            (void)Picture();
        }
        for (const char* kind : {"disaster", "persona", "shell"}) {
            Screen->SetCodexKind(kind);
            Screen->SetSelected("");
            Screen->SetTab(2);
            Gui();
        }
        Screen->SetTab(0);
        Gui();
        EXPECT_TRUE(Screen->Visible()) << answer;
    }
}

// Every server string drawn as literal text: a colour tag inside them never paints in its colour.
TEST_F(ArchiveScreenFlowTest, NamesFromTheServerAreDrawnAsLiteralTextNotMarkup) {
    const std::string tag = "<color=#ff00ff>MMMMMMMM</color>";
    auto magenta = [](const Texture& pixels) {
        int count = 0;
        for (const Color32 p : pixels.Pixels()) {
            count += p.R > 200 && p.B > 200 && p.G < 70 ? 1 : 0;
        }
        return count;
    };
    // The check can fail: the same tag in an ordinary label paints magenta.
    {
        Subscription probe = Gui::AddCallback(-1, [&] { Gui::Label(Rect{0, 0, 600, 40}, tag); });
        EXPECT_GT(magenta(*Picture()), 20);
    }
    const std::string code = Quote(tag);
    Set(Snapshot, "{\"career\": {\"shards\": 500}, \"rank\": {\"code\": " + code + ", \"peakCode\": " + code +
                      ", \"peakAt\": " + code + "}, \"season\": {\"id\": " + code +
                      "}, \"medals\": [{\"code\": " + code + ", \"tier\": 1, \"next\": 5}, {\"code\": " + code +
                      ", \"tier\": 3}], \"recent\": " + "[{\"kind\": \"persona\", \"code\": " + code +
                      ", \"stamp\": 1}], \"trophies\": [{\"code\": " + code + ", \"count\": 3}], \"cosmetics\": [" +
                      Quote("title:" + tag) + ", " + Quote("theme:" + tag) + "], \"showcase\": {\"medal\": " + code +
                      ", \"title\": " + code + ", \"postcardId\": \"p\"}}");
    Set(Challenges, "{\"challenges\": [{\"code\": " + code + ", \"target\": 3}]}");
    Set(Postcards, "{\"postcards\": [{\"id\": \"p\", \"mapSlug\": " + code + ", \"weatherCode\": " + code +
                       ", \"disasterCode\": " + code + ", \"rarity\": " + code + ", \"stampCode\": " + code +
                       ", \"headlineCode\": " + code + ", \"createdAt\": " + code + "}]}");
    Entries["persona"] =
        "{\"entries\": [{\"code\": " + code + ", \"page\": \"set_a\", \"role\": " + code + ", \"stamps\": 7}]}";
    ASSERT_TRUE(Open());
    for (int tab = 0; tab < 5; ++tab) {
        Screen->SetTab(tab);
        if (tab == 2) {
            Screen->SetCodexKind("persona");
            Screen->SetPage("set_a");
            Screen->SetSelected(tag);
        }
        Gui();
        EXPECT_EQ(magenta(*Picture()), 0) << "tab " << tab;
    }
}

}  // namespace
}  // namespace tarvik
