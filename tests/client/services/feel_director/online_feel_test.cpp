// The feel of an online battle: slow motion never eats into the player's own turn, and only the player's own seat
// is felt, and only while the player still plays.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/app/online/online_battle.h"
#include "client/net/server_config.h"
#include "client/services/feel/combo_rules.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_session.h"
#include "core/battle/resolver/battle_resolver.h"
#include "director_fixture.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

namespace tarvik::test {
namespace {

/// A phone that notes every vibration.
class NotingPhone final : public PhoneServices {
public:
    std::vector<int> Pulses;
    void Vibrate(int milliseconds) override { Pulses.push_back(milliseconds); }
    void Share(std::string_view, std::string_view) override {}
    bool StoreSecret(std::string_view, std::string_view) override { return false; }
    std::optional<std::string> LoadSecret(std::string_view) override { return std::nullopt; }
    void DeleteSecret(std::string_view) override {}
    bool InstallPackage(std::string_view) override { return false; }
};

/// The feel island's battle driven by an online driver whose match client never reaches a server.
class OnlineFeel : public DirectorTest {
protected:
    void TearDown() override {
        Platform::SetPhone(nullptr);
        DirectorTest::TearDown();
        Driver.reset();
        if (Client != nullptr) {
            Client->Stop();
        }
    }

    /// The local session's opening state, now driven online with this device on mySeat.
    void StartOnline(int32_t mySeat) {
        Stop();
        Driver.reset();
        if (Client != nullptr) {
            Client->Stop();
        }
        Start();
        const std::shared_ptr<BattleState> state = Session->State();
        const auto rules = Session->Rules;
        Stop();
        Client = OnlineMatchClient::Create(OnlineSession::Create(ServerConfig::Current(), nullptr), "m-1");
        Client->MySeat = mySeat;
        Driver = std::make_unique<OnlineBattle>(Client);
        Session = std::make_shared<BattleSession>(Match, state, rules, Driver.get());
        World = &BattleWorld::Create(*Session->State(), Session->Rules, *Rig);
        Director = FeelDirector::Attach(World, Session);
        ASSERT_NE(Director, nullptr);
    }

    /// Hit-stop granted to one large blast of the seat's, which would hold any local battle.
    float HitStopOfABlast(int seat, int64_t version) {
        Begin(Action(seat, {Ev("Exploded").At({0, 0, 1}).Amount(20)}, version),
              FireCommand(seat, "standard", 0, 450, 60));
        PresentAll();
        Frames(1);
        return Director->HitStopSpent();
    }

    std::shared_ptr<OnlineMatchClient> Client;
    std::unique_ptr<OnlineBattle> Driver;
};

TEST_F(OnlineFeel, SlowMotionWaitsWhileThePlayersOwnTurnIsNext) {
    StartOnline(1);
    const int next = Session->State()->CurrentSeat;
    ASSERT_NE(next, 1);
    EXPECT_GT(HitStopOfABlast(1, 11), 0.0f) << "another seat moves next";
    StartOnline(next);
    EXPECT_EQ(HitStopOfABlast(1, 12), 0.0f) << "the player's own turn is next";
    EXPECT_EQ(Director->FastForward(), 1.0f);
}

TEST_F(OnlineFeel, OnlyThePlayersOwnSeatIsFeltAndNotOnceItOnlyWatches) {
    NotingPhone phone;
    Platform::SetPhone(&phone);
    StartOnline(0);
    auto fire = [&](int seat, int64_t version) {
        Begin(Action(seat, {Ev("Fired", seat).Detail("standard")}, version), FireCommand(seat, "standard", 0, 450, 60));
        PresentAll();
    };
    fire(0, 11);
    EXPECT_EQ(phone.Pulses, std::vector<int>{20}) << "the own seat";
    // Another player's seat is nobody's to feel here, even though no AI plays it.
    fire(1, 12);
    EXPECT_EQ(phone.Pulses.size(), 1u);
    // Once the player has forfeited and only watches, the own seat is not felt either.
    auto model = std::make_shared<MatchModel>(nullptr);
    model->Forfeited = {true, false};
    Client->Model = model;
    ASSERT_TRUE(Driver->Spectating());
    fire(0, 13);
    EXPECT_EQ(phone.Pulses.size(), 1u);
}

// A seat that runs out of time too often forfeits: the server plays its surrender. The tank gives up and stands;
// nothing reads as a tank that took itself out, nor as one that another seat destroyed. A player may also give up
// from the menu while another seat is to move.
TEST_F(OnlineFeel, AForfeitForRunningOutOfTimeIsNoOwnGoal) {
    for (const GameLanguage language : {GameLanguage::En, GameLanguage::Ko}) {
        for (const int seat : {0, 1}) {
            Loc::SetLanguage(language, false);
            StartOnline(0);
            ASSERT_EQ(Session->State()->CurrentSeat, 0);
            Callouts.clear();
            Grades.clear();
            const SurrenderCommand surrender(seat);
            auto r =
                std::make_shared<ResolveResult>(BattleResolver::Resolve(Session->State(), &surrender, *Session->Rules));
            ASSERT_TRUE(r->Accepted) << r->ErrorCode.value_or("");
            std::vector<CalloutHit> hits;
            ComboRules::Evaluate(r->Event.get(), Session->State().get(), false, nullptr, hits);
            EXPECT_TRUE(hits.empty()) << "seat " << seat << ": no own goal and no kill is called";

            Begin(r, surrender);
            PresentAll();
            Frames(1);
            EXPECT_TRUE(Callouts.empty()) << seat;
            EXPECT_EQ(Director->Callouts.Current(), nullptr) << seat;
            const std::string forfeited = Loc::T("hud.surrender");
            ASSERT_EQ(Director->KillFeed.Count(), 1) << seat;
            const std::string& line = Director->KillFeed.Line(0).Text;
            if (seat == 0) {
                EXPECT_EQ(line, Loc::T("chat.ui.me") + " \u00B7 " + forfeited);
            }
            EXPECT_TRUE(line.ends_with(" \u00B7 " + forfeited)) << line;
            EXPECT_EQ(line.find("\u25B6"), std::string::npos) << "nobody took seat " << seat << " out: " << line;
            const DamagePopper::Stack* stack = Director->Popper.StackOf(seat);
            ASSERT_NE(stack, nullptr);
            EXPECT_FALSE(stack->Live) << "no critical hit: " << stack->Sub.value_or("");
            EXPECT_TRUE(Grades.empty()) << "a tank giving up shakes nothing";
            EXPECT_EQ(Director->HitStopSpent(), 0.0f);
        }
    }
}

}  // namespace
}  // namespace tarvik::test
