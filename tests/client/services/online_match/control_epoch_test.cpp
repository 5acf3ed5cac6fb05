/*
 * Checks when a match client asks its player to claim control of the seat. The first epoch a
 * client sees is its starting point; a later, higher one means that control has moved elsewhere
 * and raises NeedsClaim, with one prompt and one message. OfferClaimIfControlled raises the same
 * flag silently for a client that has just joined. The tests call these methods directly and set
 * the claim fields by hand, so no sync or server takes part.
 */
#include <gtest/gtest.h>

#include "client/net/server_config.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_session.h"
#include "client/ui/loc/loc.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// The epoch rules on their own: a client that is never started, fed the seat epochs its syncs would carry.
class ControlEpochTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Client = OnlineMatchClient::Create(OnlineSession::Create(ServerConfig(), nullptr), "match-1");
        _messages = Client->Message.Subscribe([this](const std::string& text) { Messages.push_back(text); });
    }
    void TearDown() override {
        Client->Stop();
        Client.reset();
        HostTest::TearDown();
    }

    std::shared_ptr<OnlineMatchClient> Client;
    std::vector<std::string> Messages;

private:
    Subscription _messages;
};

TEST_F(ControlEpochTest, ANewerEpochSeenWhileUnclaimedAsksForAClaimOnce) {
    // The first 2 is the starting point, the second changes nothing, and the 3 is the rise that
    // prompts. MyEpoch follows each of them because nothing has been claimed yet.
    for (int32_t epoch : {2, 2, 3}) {
        Client->ObserveEpoch(epoch);
        EXPECT_EQ(Client->MyEpoch, epoch);
    }
    EXPECT_TRUE(Client->NeedsClaim);
    EXPECT_EQ(Client->ClaimPrompts, 1);
    EXPECT_EQ(Messages, std::vector<std::string>{Loc::T("error.lobby.control_taken")});
    Client->ObserveEpoch(4);  // already asked
    EXPECT_EQ(Client->ClaimPrompts, 1);
}

TEST_F(ControlEpochTest, AnEndedMatchFollowsTheEpochWithoutAskingForAClaim) {
    Client->Status = "ended";
    // The same epochs lead to a prompt in the test above, so here the ended status alone holds it
    // back.
    for (int32_t epoch : {2, 2, 3}) {
        Client->ObserveEpoch(epoch);
    }
    EXPECT_EQ(Client->MyEpoch, 3);
    EXPECT_FALSE(Client->NeedsClaim);
    EXPECT_EQ(Client->ClaimPrompts, 0);
}

TEST_F(ControlEpochTest, AfterAClaimOnlyAHigherEpochAsksAgainAndTheOwnEpochStays) {
    Client->ObserveEpoch(4);
    // These two assignments put the client in the state after a claim that was granted epoch 5.
    Client->ControlClaimed = true;
    Client->MyEpoch = 5;
    Client->ObserveEpoch(5);
    EXPECT_FALSE(Client->NeedsClaim);
    Client->ObserveEpoch(6);
    EXPECT_TRUE(Client->NeedsClaim);
    // After a claim, MyEpoch is the epoch this client holds, so it must not follow the 6 that
    // belongs to a newer claim.
    EXPECT_EQ(Client->MyEpoch, 5);
}

TEST_F(ControlEpochTest, ARejoinedSeatIsOfferedAClaimOnlyWhenItHasAnEpoch) {
    // Epoch 0 counts as having none, so the offer that follows has nothing to claim.
    Client->ObserveEpoch(0);
    Client->OfferClaimIfControlled();
    EXPECT_FALSE(Client->NeedsClaim);

    Client->ObserveEpoch(1);  // raised: a claim is required, with its message
    ASSERT_TRUE(Client->NeedsClaim);
    Messages.clear();

    // A new client remembers no earlier epoch. The 1 that was a rise for the old client is only a
    // starting point here, so the claim has to come from the offer.
    std::shared_ptr<OnlineMatchClient> rejoined = OnlineMatchClient::Create(Client->Session, "match-1");
    std::vector<std::string> said;
    Subscription s = rejoined->Message.Subscribe([&](const std::string& text) { said.push_back(text); });
    rejoined->ObserveEpoch(1);
    rejoined->OfferClaimIfControlled();
    EXPECT_TRUE(rejoined->NeedsClaim);
    EXPECT_EQ(rejoined->ClaimPrompts, 1);
    EXPECT_TRUE(said.empty()) << "the offer comes without a message";
    // With a claim already pending, a repeated offer must not count as another prompt.
    rejoined->OfferClaimIfControlled();
    EXPECT_EQ(rejoined->ClaimPrompts, 1);
}

}  // namespace
}  // namespace tarvik
