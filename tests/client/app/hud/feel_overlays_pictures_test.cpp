// The feel overlays and the round's ceremony over a real four-seat battle, in English and Korean at 1280 x 720,
// 1920 x 1080 and a phone's 844 x 390: callout banner, kill feed, speech bubbles, damage numbers and threat marks,
// also beside a daily challenge's goals; the feel options beside or under the pause menu; the award cards and the
// headline ribbon over the results; and the shop's round recap. Pictures go to build/test-pictures/hud/ for a person
// to look at; the checks catch rectangles that leave the screen and texts missing from the tables.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/game_app.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/feel_options_panel.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/screens/daily_hud.h"
#include "client/app/screens/shop_screen.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/archive/josa.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/archive/round_recap.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/shop_juice.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/contracts/match_result.h"
#include "host/gui/gui.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/render_texture.h"
#include "host/system/allocation_counter.h"
#include "host/system/platform.h"
#include "hud_picture_fixture.h"

namespace tarvik {
namespace {

class FeelPictures : public test::HudPictureTest {
protected:
    void SetUp() override {
        HudPictureTest::SetUp();
        MatchChronicle::ResetForTests();
        AwardCeremony::Cancel();
        // Each test's clock starts again at 0, so the feedback of a purchase in an earlier test would still show.
        ShopJuice::ResetForTests();
    }

    void TearDown() override {
        AwardCeremony::Cancel();
        Shop.reset();
        HudPictureTest::TearDown();
        MatchChronicle::ResetForTests();
    }

    /// Four seats of a two-round set on a map with weather; the AI seats wait. A daily challenge's battle for a
    /// `challengeDay` other than 0.
    void StartBattle(int challengeDay = 0) {
        auto config = std::make_shared<MatchConfig>();
        config->ChallengeDay = challengeDay;
        config->Map = ResourceMap("sky-archipelago-wild-s");
        ASSERT_NE(config->Map, nullptr);
        config->PlayerCount = 4;
        config->Seats = {SeatKind::Human,    SeatKind::AiNormal, SeatKind::AiEasy,   SeatKind::AiHard,
                         SeatKind::AiNormal, SeatKind::AiNormal, SeatKind::AiNormal, SeatKind::AiNormal};
        config->SpawnMode = SpawnMode::MapSpawns;
        config->FirstSeat = 0;
        config->FixedSeed = 20261203;
        config->Rounds = 2;
        config->EconomyMode = "payroll";
        config->PassDevicePrompt = false;
        Match = std::make_shared<MatchSet>(config, 1);
        StartRound(Match);
    }

    /// The director's feeds filled as in the middle of a lively action.
    void FillFeeds() {
        FeelDirector* director = FeelDirector::Current();
        ASSERT_NE(director, nullptr);
        ASSERT_EQ(director->World(), World);
        const float now = static_cast<float>(Time::UnscaledNow());
        director->Callouts.Push(
            CalloutKind::DoubleKill, Loc::T("callout.double_kill.title"),
            Loc::FNamed("callout.double_kill.sub", {{"name", LocArg(Controller->SeatName(0))}, {"n", LocArg(2)}}),
            {1.0f, 0.74f, 0.22f, 1.0f}, 5);
        director->Callouts.Tick(now - 0.5f);
        director->KillFeed.Add(
            Controller->SeatName(0) + " ✕ " + Controller->SeatName(2) + " · " + Loc::T("kill.default"),
            Controller->SeatColor(0), now);
        director->KillFeed.Add(Controller->SeatName(3) + " · " + Loc::T("kill.fell_out"), {0.62f, 0.72f, 0.86f, 1.0f},
                               now);
        for (int seat : {1, 2}) {
            TankView* view = World->Tank(seat);
            ASSERT_NE(view, nullptr);
            director->Popper.Hit(seat, 25 * seat + 8, Controller->SeatColor(0), false, false, view->TagAnchor(),
                                 now - 0.3f);
        }
        director->Popper.SetSub(1, Loc::F("feel.pop.crit_overkill", 12), FeelDirector::CritColor,
                                World->Tank(1)->TagAnchor(), now - 0.3f);
        director->Threats.Mark(3, now + 5.0f);
        FeelSettings::SetQuips(QuipMode::On);
        for (int64_t version = 1; version < 40 && !director->Quips.At(0).Live; ++version) {
            director->Quips.Say(1, true, QuipTrigger::Kill, version, 3, 80, World->Tank(1)->TagAnchor(),
                                Controller->SeatColor(1), now - 0.5f);
        }
    }

    /// Ends the battle with the seats placed in seat order and closes the round in the chronicle.
    void EndRound() {
        EndInSeatOrder();
        MatchChronicle::CloseRound(*Controller->State());
        Frames(2);
    }

    /// A report with an MVP, two awards and a set's front page, as the ceremony shows it.
    void PrepareCeremony() {
        RoundReport report;
        report.RoundNo = 2;
        for (int seat = 0; seat < 4; ++seat) {
            report.Names.push_back(Controller->SeatName(seat));
            report.Colors.push_back(Controller->SeatColor(seat));
        }
        report.Headline = HeadlineText();
        report.Grudge = Loc::F("award.ui.nemesis", report.Names[2], report.Names[0], Loc::T("award.ui.nemesis_ko"));
        report.MvpSeat = 0;
        report.MvpLine = Loc::F("award.mvp_line", 184, 2, 37);
        report.SetFinal = true;
        report.SetMvpSeat = 0;
        report.SetHeadline = Loc::FNamed("headline.series_champ",
                                         {{"a", LocArg(report.Names[0])}, {"d", LocArg(412)}, {"k", LocArg(4)}});
        AwardCeremony::Prepare(report, false);
    }

    std::string HeadlineText() const {
        return Loc::FNamed("headline.push_off.0", {{"a", LocArg(Controller->SeatName(2))},
                                                   {"b", LocArg(Josa::EulReul(Controller->SeatName(3)))}});
    }

    void Picture(const std::string& scene, const std::function<void()>& draw) {
        DrawPicture("feel_" + scene, draw);
        EXPECT_TRUE(Loc::MissingKeys().empty()) << scene << ": " << *Loc::MissingKeys().begin();
    }

    /// Each column top of the island with the virtual point where a last shot's mark on it stands, for the tops in
    /// front of the camera.
    std::vector<std::pair<CellKey, glm::vec2>> MarkPoints() const {
        std::vector<CellKey> tops;
        for (const CellKey& key : Controller->State()->Terrain.SortedKeys()) {
            if (!tops.empty() && tops.back().Q == key.Q && tops.back().R == key.R) {
                tops.back() = key;
            } else {
                tops.push_back(key);
            }
        }
        std::vector<std::pair<CellKey, glm::vec2>> points;
        for (const CellKey& top : tops) {
            const glm::vec3 face =
                WorldSpace::TopFace(Controller->State()->Layout(), top) + glm::vec3(0.0f, 0.1f, 0.0f);
            glm::vec2 g;
            if (CalloutLayer::Project(*Rig->Camera(), face, g)) {
                points.emplace_back(top, g);
            }
        }
        return points;
    }

    /// A picture of the HUD with the latest last shot's mark as drawn in it, GUI pixels; an empty rect where none is.
    Rect PictureWithMark(const std::string& scene, const FeelDirector& director) {
        Rect mark;
        Picture(scene, [&] {
            Hud->Draw();
            glm::vec2 g;
            if (Gui::IsRepaint() && CalloutLayer::LastShotPoint(*Controller, director, *Rig->Camera(), 0, g)) {
                const Rect box = CalloutLayer::LastShotMark(g);
                mark = UiSkin::V(box.X, box.Y, box.Width, box.Height);
            }
        });
        return mark;
    }

    /// In a daily challenge the goals' badge stands under the seat list: the banner and the kill feed keep clear of
    /// it and of each other.
    void CalloutsBesideTheDailyGoals() {
        DailyHud::ResetForTests();
        StartBattle(20261229);
        ASSERT_FALSE(HasFatalFailure());
        FillFeeds();
        ASSERT_FALSE(HasFatalFailure());
        FeelDirector* director = FeelDirector::Current();
        ASSERT_NE(director, nullptr);
        // Measured inside the pass, where the canvas is the picture's.
        std::optional<Rect> badge;
        Rect banner;
        Rect feed;
        Picture("callouts_daily", [&] {
            Hud->Draw();
            badge = DailyHud::Bounds(Controller->Config().ChallengeDay, Controller->Shown().get());
            banner = CalloutLayer::BannerRect(*Controller, *director);
            feed = CalloutLayer::KillFeedRect(*Controller, director->KillFeed);
        });
        DailyHud::ResetForTests();
        ASSERT_TRUE(badge.has_value());
        ASSERT_GT(banner.Width, 0.0f);
        ASSERT_GT(feed.Height, 0.0f);
        EXPECT_FALSE(banner.Overlaps(*badge));
        EXPECT_FALSE(feed.Overlaps(*badge));
        EXPECT_FALSE(feed.Overlaps(banner));
    }

    /// The shop between the two rounds, after the first round closed in seat order.
    void OpenShop() {
        StartBattle();
        ASSERT_FALSE(HasFatalFailure());
        EndRound();
        Match->RecordRound(Controller->State().get());
        ASSERT_TRUE(Match->LastPayouts.has_value());
        Shop = std::make_unique<ShopScreen>(*App, *Match);
    }

    /// A round that paid for many things makes a long pay line. It is shown whole, on the strip beside the Done
    /// button: on one row where it fits at nearly its size, else broken between its parts into rows under the
    /// ribbon, clear of the tabs and the Done button.
    void PayLineShownWhole() {
        OpenShop();
        ASSERT_FALSE(HasFatalFailure());
        const struct {
            const char* Name;
            LedgerLine Line;
        } cases[] = {
            {"shop_pay_some",
             {.Seat = 0, .Base = 500, .CellBonus = 91, .Interest = 1, .CatchUp = 200, .TrickBonus = 100, .Total = 892}},
            {"shop_pay_all",
             {.Seat = 0,
              .Base = 500,
              .DamageBonus = 388,
              .KillBonus = 250,
              .CellBonus = 91,
              .EnvKillBonus = 150,
              .RepairPenalty = 64,
              .Interest = 12,
              .CatchUp = 200,
              .TrickBonus = 100,
              .Total = 1627}},
        };
        for (const auto& c : cases) {
            (*Match->LastPayouts)[0] = c.Line;
            Picture(c.Name, [this] { Shop->Draw(); });
            const RoundRecap::PayoutLayout& layout = RoundRecap::Payout();
            ASSERT_GE(layout.RowCount, 1) << c.Name;
            ASSERT_NE(layout.Style, nullptr);
            std::string shown;
            const float w = UiSkin::Width();
            for (int row = 0; row < layout.RowCount; ++row) {
                const std::string& text = layout.Rows[static_cast<size_t>(row)];
                const Rect& place = layout.Places[static_cast<size_t>(row)];
                shown += (row > 0 ? " " : "") + text;
                const Rect drawn = UiSkin::V(place.X, place.Y, place.Width, place.Height);
                EXPECT_LE(layout.Style->CalcSize(text).x, drawn.Width + 0.5f)
                    << c.Name << " row " << row << ": " << text;
                EXPECT_GE(place.X, w / 2.0f) << c.Name << ": left of the strip";
                EXPECT_LE(place.XMax(), w - 204.0f + 0.01f) << c.Name << ": under the Done button";
                EXPECT_GE(place.Y, 34.0f) << c.Name << ": on the headline ribbon";
                for (const Rect& control : UiSkin::PublishedRects()) {
                    EXPECT_FALSE(drawn.Overlaps(control))
                        << c.Name << " row " << row << " covers a control at " << control.X << "," << control.Y;
                }
            }
            EXPECT_EQ(shown, RoundRecap::Earnings()) << c.Name << ": the line is cut";
            // Never below 12 pixels, or below 12 units where the whole interface is smaller than that.
            EXPECT_GE(layout.Style->FontSize, std::min(UiSkin::Px(12.0f), 12)) << c.Name << ": shrunk past reading";
        }
    }

    std::shared_ptr<MatchSet> Match;
    std::unique_ptr<ShopScreen> Shop;
};

// The banner, also while it slides in, stays under the HUD's top band: the turn chips and the forecast.
TEST_P(FeelPictures, CalloutsAndFeelOptions) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    FillFeeds();
    ASSERT_FALSE(HasFatalFailure());
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    Rect banner;
    float topBand = 0.0f;
    Picture("callouts", [&] {
        Hud->Draw();
        banner = CalloutLayer::BannerRect(*Controller, *director);
        topBand = BattleHud::TopBandBottom(*Controller);
    });
    ASSERT_GT(banner.Width, 0.0f);
    EXPECT_GE(banner.Y - 24.0f, topBand) << "the banner's slide starts under the chips and the forecast";
    Controller->SetPaused(true);
    Picture("options", [this] { Hud->Draw(); });
}

TEST_P(FeelPictures, CalloutsBesideTheDailyGoals) {
    CalloutsBesideTheDailyGoals();
}

TEST_P(FeelPictures, CeremonyAndRibbon) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    EndRound();
    ASSERT_TRUE(Hud->ShowingResult());
    PrepareCeremony();
    // The first draw starts the ceremony; each card fades in over a quarter of a second.
    Picture("card_start", [this] { Hud->Draw(); });
    EXPECT_TRUE(AwardCeremony::Showing());
    Seconds(0.4f);
    Picture("card_mvp", [this] { Hud->Draw(); });
    AwardCeremony::Next();
    Seconds(0.4f);
    Picture("card_series", [this] { Hud->Draw(); });
    AwardCeremony::Next();
    EXPECT_FALSE(AwardCeremony::Showing());
    Picture("ribbon", [this] { Hud->Draw(); });
}

TEST_P(FeelPictures, ShopRecap) {
    OpenShop();
    ASSERT_FALSE(HasFatalFailure());
    Picture("shop_recap", [this] { Shop->Draw(); });
    ShopJuice::OnBuy(0, 850, true);
    Picture("shop_bought", [this] { Shop->Draw(); });
}

TEST_P(FeelPictures, ThePayLineIsShownWhole) {
    PayLineShownWhole();
}

// The glyph quads of this frame's GUI that meet a GUI rect and are drawn in a colour (red, green and blue within one
// step of it), by their place in the drawing order.
std::vector<size_t> GlyphQuads(const Rect& at, Color colour) {
    const Color32 want = colour.ToColor32();
    const auto near = [](std::uint32_t channel, std::uint8_t value) {
        return std::abs(static_cast<int>(channel & 0xffu) - static_cast<int>(value)) <= 1;
    };
    std::vector<size_t> quads;
    const std::span<const GuiVertex> vertices = GuiRunner::DrawList().Vertices();
    for (size_t q = 0; q + 3 < vertices.size(); q += 4) {
        const GuiVertex& corner = vertices[q];
        const GuiVertex& opposite = vertices[q + 2];
        const std::uint32_t rgba = corner.Rgba;
        if (corner.Kind != static_cast<float>(GuiQuadKind::Glyph) || !near(rgba, want.R) || !near(rgba >> 8, want.G) ||
            !near(rgba >> 16, want.B)) {
            continue;
        }
        if (Rect{corner.X, corner.Y, opposite.X - corner.X, opposite.Y - corner.Y}.Overlaps(at)) {
            quads.push_back(q / 4);
        }
    }
    return quads;
}

Color Lightened(Color c, float share) {
    return {c.R + (1.0f - c.R) * share, c.G + (1.0f - c.G) * share, c.B + (1.0f - c.B) * share, 1.0f};
}

// A shot landed behind a tank, where the mark of the last shot falls on the tank's name, and the tags have nowhere
// else to go. The mark lies on the ground: the name is drawn over it and stays readable, and the mark still shows
// where the shot fell. The caption, which steps off the tags, is left out where it would lie on one.
TEST_P(FeelPictures, LastShotsLieUnderTheNameTags) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    ASSERT_TRUE(CalloutLayer::LastShotsShown(*Controller));
    World->Tags->Crowded = [](const Rect&) { return true; };
    // The column top whose mark covers most of a name, found with the picture's camera once the tags are drawn.
    std::optional<CellKey> shot;
    const auto find = [&] {
        float best = 0.0f;
        for (const auto& [top, g] : MarkPoints()) {
            const Rect mark = CalloutLayer::LastShotMark(g);
            for (const Rect& name : TankTags::DrawnNames()) {
                const float w = std::min(mark.XMax(), name.XMax()) - std::max(mark.X, name.X);
                const float h = std::min(mark.YMax(), name.YMax()) - std::max(mark.Y, name.Y);
                if (w > 0.0f && h > 0.0f && w * h > best) {
                    best = w * h;
                    shot = top;
                }
            }
        }
    };
    Picture("last_shot_search", [&] {
        Hud->Draw();
        if (Gui::IsRepaint() && !shot.has_value()) {
            find();
            if (shot.has_value()) {
                director->LastShots.Record(0, 1, *shot);
            }
        }
    });
    ASSERT_TRUE(shot.has_value()) << "no column's mark falls on a name";
    const Rect mark = PictureWithMark("last_shot_on_tag", *director);
    ASSERT_GT(mark.Width, 0.0f);
    const std::vector<size_t> marks = GlyphQuads(mark, Lightened(Controller->SeatColor(0), 0.35f));
    ASSERT_FALSE(marks.empty()) << "the mark of the last shot is not drawn";
    std::vector<size_t> names;
    for (int seat = 0; seat < Controller->State()->PlayerCount(); ++seat) {
        const std::vector<size_t> name = GlyphQuads(mark, Lightened(Controller->SeatColor(seat), 0.25f));
        names.insert(names.end(), name.begin(), name.end());
    }
    ASSERT_FALSE(names.empty()) << "no name is drawn on the mark";
    EXPECT_LT(marks.back(), *std::min_element(names.begin(), names.end())) << "the mark is drawn over a name";
    if (const std::optional<Rect> caption = CalloutLayer::DrawnCaption()) {
        for (const Rect& tag : TankTags::DrawnTags()) {
            EXPECT_FALSE(caption->Overlaps(UiSkin::V(tag.X, tag.Y, tag.Width, tag.Height)))
                << "the last shot's caption at " << caption->X << "," << caption->Y << " on a tag at " << tag.X << ","
                << tag.Y;
        }
    }
}

// How far apart two rects lie: 0 for rects that meet or touch, else the larger of the gaps across and down.
float Apart(const Rect& a, const Rect& b) {
    const float across = std::max({0.0f, a.X - b.XMax(), b.X - a.XMax()});
    const float down = std::max({0.0f, a.Y - b.YMax(), b.Y - a.YMax()});
    return std::max(across, down);
}

// A shot landed just in front of the player's tank: right over the mark stand the tank, its name and its turn marker.
// The caption is drawn beside its own mark, under it, and not climbing over the tank to rest by another one, where it
// would read as a shot that went long.
TEST_P(FeelPictures, TheLastShotsCaptionStaysBesideItsMark) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    ASSERT_TRUE(CalloutLayer::LastShotsShown(*Controller));
    // The column nearest to the player's tank on the screen whose mark, and the room under it, are free of the tanks
    // and their tags, while the room over it is not.
    std::optional<CellKey> shot;
    const auto find = [&] {
        std::vector<Rect> taken(TankTags::DrawnTags().begin(), TankTags::DrawnTags().end());
        for (const TankView* view : World->Tanks()) {
            Rect body;
            if (view != nullptr && LabelPlan::BodyBox(*Rig->Camera(), view->Transform().Position(), body)) {
                taken.push_back(body);
            }
        }
        glm::vec2 own;
        ASSERT_TRUE(CalloutLayer::Project(*Rig->Camera(), World->Tank(0)->Transform().Position(), own));
        const auto meets = [&taken](const Rect& r) {
            return std::any_of(taken.begin(), taken.end(), [&r](const Rect& t) { return r.Overlaps(t); });
        };
        float best = 0.0f;
        for (const auto& [top, g] : MarkPoints()) {
            const Rect mark = CalloutLayer::LastShotMark(g);
            const Rect caption = CalloutLayer::CaptionInk(g);
            const Rect under{caption.X, mark.YMax(), caption.Width, caption.Height + 4.0f};
            const Rect over{caption.X, mark.Y - caption.Height - 4.0f, caption.Width, caption.Height + 4.0f};
            const float distance = glm::distance(g, own);
            if (!meets(mark) && !meets(under) && meets(over) && (!shot.has_value() || distance < best)) {
                best = distance;
                shot = top;
            }
        }
    };
    Picture("last_shot_caption_search", [&] {
        Hud->Draw();
        if (Gui::IsRepaint() && !shot.has_value()) {
            find();
        }
    });
    ASSERT_TRUE(shot.has_value()) << "no column in front of the player's tank";
    director->LastShots.Record(0, 1, *shot);
    const Rect mark = PictureWithMark("last_shot_caption", *director);
    ASSERT_GT(mark.Width, 0.0f);
    const std::optional<Rect> caption = CalloutLayer::DrawnCaption();
    ASSERT_TRUE(caption.has_value()) << "the caption is left out though the room under its mark is free";
    EXPECT_LE(Apart(*caption, mark), 4.0f * UiSkin::Scale()) << "the caption at " << caption->X << "," << caption->Y
                                                             << " is far from its mark at " << mark.X << "," << mark.Y;
    EXPECT_GE(caption->Y, mark.Y) << "the caption is not under its mark";
    for (const Rect& tag : TankTags::DrawnTags()) {
        EXPECT_FALSE(caption->Overlaps(UiSkin::V(tag.X, tag.Y, tag.Width, tag.Height)));
    }
}

TEST_P(FeelPictures, SteadyFeelFramesAllocateNothing) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    FillFeeds();
    EndRound();
    Match->RecordRound(Controller->State().get());
    Shop = std::make_unique<ShopScreen>(*App, *Match);
    PrepareCeremony();
    auto target = std::make_shared<RenderTexture>(_width, _height);
    const auto frames = [&](const std::function<void()>& draw) {
        Subscription callback = Gui::AddCallback(10, [&draw] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
        const auto pass = [&] {
            Time::BeginFrame();
            RenderTexture::SetActive(target.get());
            GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
            RenderTexture::SetActive(nullptr);
        };
        // Past the card's entrance: a steady frame is one that looks like the last.
        for (int i = 0; i < 20; ++i) {
            pass();
        }
        const auto before = AllocationCounter::MainThreadBytes();
        for (int i = 0; i < 3; ++i) {
            pass();
        }
        return AllocationCounter::MainThreadBytes() - before;
    };
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(frames([&] { CalloutLayer::DrawScreenFx(director->ScreenFx); }), 0u);
    EXPECT_EQ(frames([] { AwardCeremony::DrawIfActive(false, 0.0f); }), 0u) << "card";
    AwardCeremony::Next();
    AwardCeremony::Next();
    EXPECT_EQ(frames([] { AwardCeremony::DrawIfActive(false, 0.0f); }), 0u) << "ribbon";
    EXPECT_EQ(frames([this] { RoundRecap::DrawShopHeader(Match.get(), 0, UiSkin::Width()); }), 0u) << "recap";
    EXPECT_EQ(frames([] { FeelOptionsPanel::Draw(); }), 0u) << "options";
    EXPECT_EQ(frames([this] { CalloutLayer::Draw(*Controller); }), 0u) << "callouts";
}

// Screens too narrow for the side panel: the feel options lie in a row under the pause menu's buttons.
class FeelPicturesNarrow : public FeelPictures {};

TEST_P(FeelPicturesNarrow, CompactFeelOptions) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    Controller->SetPaused(true);
    Picture("options_compact", [this] { Hud->Draw(); });
}

// A canvas of 900 x 720: the pay line's strip is 238 units wide, and even its two rows need a smaller text.
TEST_P(FeelPicturesNarrow, ThePayLineIsShownWhole) {
    PayLineShownWhole();
}

// A canvas of 900 x 720: the banner cannot narrow clear of the unfolded goals and rests under them.
TEST_P(FeelPicturesNarrow, CalloutsBesideTheDailyGoals) {
    CalloutsBesideTheDailyGoals();
}

// A 16:9 screen at interface scale 2 (a canvas of 900 x 506): the row comes down beside the paused battle's sound
// corner and starts right of it.
TEST_P(FeelPicturesNarrow, CompactFeelOptionsBesideTheSoundCorner) {
    _width = 1920;
    _height = 1080;
    Platform::SetSafe({0, 0, 1920.0f, 1080.0f});
    UiSkin::SetUserScale(2.0f);
    Scene::Create("Audio").Add<TarvikAudio>();
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    Controller->SetPaused(true);
    Picture("options_compact_scale2", [this] { Hud->Draw(); });
    EXPECT_NEAR(UiSkin::Width(), 900.0f, 1.0f);
    UiSkin::SetUserScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, FeelPicturesNarrow,
                         ::testing::Values(test::PictureScreen{"en", 1280, 1024},
                                           test::PictureScreen{"ko", 1280, 1024}));

INSTANTIATE_TEST_SUITE_P(Screens, FeelPictures, test::AllPictureScreens());
INSTANTIATE_TEST_SUITE_P(PhoneBrowser, FeelPictures, test::PhoneBrowserScreens());

}  // namespace
}  // namespace tarvik
