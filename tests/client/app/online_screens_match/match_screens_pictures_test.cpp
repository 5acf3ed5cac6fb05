// Pictures of the online match overlay, the online shop and the online result screen in English and Korean at three
// screen sizes (build/test-pictures/online/): the status strip with the reconnect banner, the connecting panel, the
// prompts and the menu, a shop with a payout, and the result of eight seats with long names. Nothing may leave the
// screen.
#include <gtest/gtest.h>

#include "client/app/online/match_chat_layout.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/archive/josa.h"
#include "client/services/archive/round_report.h"
#include "client/ui/kit/web_page_bridge.h"
#include "match_screens_fixture.h"

namespace tarvik {
namespace {

const std::vector<std::string> LongNames = {
    "Ann",          "<b>Bold</b>Bob",           "김철수",     "WWWWWWWWWWWWWWWWWWWWWWWW",
    "storm_watch1", "박영희박영희박영희박영희", "[clan]Hero", "x"};

class MatchScreenPictures : public test::MatchScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MatchScreensTest::SetUp();
        SetLanguage(GetParam());
        AwardCeremony::Cancel();
    }
    void Write(const std::string& name) { WriteAll(name, GetParam()); }
};

TEST_P(MatchScreenPictures, Overlay) {
    MakeMatch(4);
    Battle.Names = LongNames;
    Model().Battle->CurrentSeat = 3;
    Battle.Deadline = 8.4;
    Draw = [this] { Overlay->Draw(true); };
    Write("overlay_strip");
    Battle.Client().Link = LinkState::Reconnecting;
    Battle.Client().Pending = std::make_shared<PendingCommand>();
    Write("overlay_reconnecting");
    Battle.Client().Pending.reset();
    Battle.Client().NeedsClaim = true;
    Battle.Client().ClaimPrompts = 1;
    Write("overlay_other_device");
    Battle.Client().NeedsClaim = false;
    Battle.Client().FatalError = "The match could not be read (HASH_MISMATCH).";
    Write("overlay_match_error");
    Battle.Client().FatalError.reset();
    Overlay->OpenMenu();
    Write("overlay_menu");
    Overlay->SetMenuOpen(false);
    Draw = [this] { Overlay->DrawConnecting(); };
    Write("overlay_connecting");
}

TEST_P(MatchScreenPictures, Shop) {
    MakeMatch(6, 1350);
    MakeSession();
    Battle.Names = LongNames;
    Model().RoundNo = 2;
    Model().RoundLimit = 5;
    Model().Wallets[0].Ammo = {{"standard", 3}};
    Model().Wallets[2].Finished = true;
    PayoutView payout;
    payout.Seat = 0;
    payout.Base = 300;
    payout.Damage = 120;
    payout.Kills = 200;
    payout.Cells = 35;
    payout.EnvKills = 50;
    payout.Repair = 40;
    payout.Interest = 27;
    payout.CatchUp = 0;
    payout.Trick = 25;
    payout.Total = 717;
    Model().Payouts.push_back(payout);
    Model().BountySeat = 3;
    Model().BountyAmount = 150;
    Battle.Round = std::make_shared<RoundView>();
    Battle.Round->RoundNo = 1;
    Battle.Round->Placements = std::vector<int32_t>{2, 1, 4, 3, 6, 5};
    Battle.Round->SetPoints = std::vector<double>{0.75, 1.0, 0.25, 0.5, 0.0, 0.125};
    Draw = [this] { Shop->Draw(); };
    Write("shop");
    // As the match shows it, with the chat panel at the left.
    Draw = [this] {
        Shop->LeftReserve = std::min(360.0f, 0.3f * UiSkin::Width()) + 8.0f;
        Shop->Draw();
    };
    Write("shop_beside_chat");
}

TEST_P(MatchScreenPictures, ResultOfEightSeats) {
    MakeMatch(8);
    Battle.Names = LongNames;
    Model().RoundLimit = 3;
    Model().Forfeited[5] = true;
    auto round = std::make_shared<RoundView>();
    round->RoundNo = 3;
    round->Placements = std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8};
    round->Points = std::vector<double>{1.0, 0.857, 0.714, 0.571, 0.428, 0.0, 0.142, 0.0};
    Battle.Round = round;
    Draw = [this] { Result->Draw(); };
    Write("result_round");
    auto f = std::make_shared<FinalView>();
    f->Reason = "completed";
    f->Placements = std::vector<int32_t>{2, 1, 3, 4, 5, 8, 6, 7};
    f->Points = std::vector<double>{2.5, 2.75, 2.0, 1.5, 1.25, 0.0, 0.5, 0.25};
    f->Outcomes = {"loss", "win", "loss", "loss", "loss", "loss", "loss", "loss"};
    Battle.Final = f;
    Write("result_final");
}

// The award ribbon with the round's headline stays in view beside the result panel: above it on a tall screen, along
// the bottom beside the match chat's bar on a short one, where on a phone's browser (844 x 390 at a pixel ratio of 2)
// the panel ends above that band instead of covering it.
TEST_P(MatchScreenPictures, TheResultKeepsTheHeadlineRibbonInView) {
    MakeMatch(2);
    Battle.Names = {"Ann", "김철수"};
    auto f = std::make_shared<FinalView>();
    f->Reason = "completed";
    f->Placements = std::vector<int32_t>{1, 2};
    f->Points = std::vector<double>{1.0, 0.0};
    f->Outcomes = {"win", "loss"};
    Battle.Final = f;
    RoundReport report;
    report.RoundNo = 1;
    report.Names = Battle.Names;
    report.Colors = {{0.3f, 0.6f, 1.0f, 1.0f}, {1.0f, 0.4f, 0.3f, 1.0f}};
    report.Headline =
        Loc::FNamed("headline.push_off.0", {{"a", LocArg(report.Names[0])}, {"b", LocArg(Josa::EulReul("김철수"))}});
    AwardCeremony::Prepare(report, true);
    Rect panel;
    Rect ribbon;
    Draw = [&] {
        const MatchChatPlace chat = MatchChatLayout::Result(UiSkin::Width(), UiSkin::Height(), false);
        Result->LeftReserve = chat.Reserve();
        Result->Draw();
        panel = OnlineResultScreen::PanelBounds(UiSkin::Width(), UiSkin::Height());
        ribbon = AwardCeremony::RibbonBounds(UiSkin::Width(), UiSkin::Height(), OnlineResultScreen::PanelHeight,
                                             chat.Reserve());
    };
    // The first frame starts the ceremony; past its cards the ribbon shows.
    Gui();
    while (AwardCeremony::Showing()) {
        AwardCeremony::Next();
    }
    struct Screen {
        int W;
        int H;
        float Ratio;
    };
    for (const Screen screen : {Screen{1280, 720, 0.0f}, Screen{844, 390, 0.0f}, Screen{1688, 780, 2.0f}}) {
        if (screen.Ratio > 0.0f) {
            Platform::SetKind(PlatformKind::Web);
            WebPageBridge::SetPixelRatio(screen.Ratio);
        }
        Width = screen.W;
        Height = screen.H;
        Gui();
        Gui();
        test::SaveUiPicture("online", "result_ribbon", GetParam(), {Width, Height}, *Picture());
        EXPECT_FALSE(AwardCeremony::Ribbon().empty());
        EXPECT_FALSE(ribbon.Overlaps(panel)) << Width << "x" << Height << ": the panel covers the headline";
    }
    WebPageBridge::ResetForTests();
    Width = 1280;
    Height = 720;
}

INSTANTIATE_TEST_SUITE_P(Languages, MatchScreenPictures, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
