/*
 * Drives a chat outbox against a test server that is told beforehand how to misbehave, and checks
 * how often an item is posted and how it ends. The fixture subscribes to both outcomes and
 * collects them in two lists, which the tests poll while time runs on. Misbehaviours are queued
 * before the send and used up in that order, so each test reads as a script of answers. Cancelling
 * the scope ends the sends without an outcome. The last test asks the resend rule directly, with
 * no server.
 */
#include <gtest/gtest.h>

#include "chat_fixture.h"
#include "client/services/online/chat/chat_api.h"
#include "client/services/online/chat/chat_outbox.h"

namespace tarvik {
namespace {

using test::Misbehaviour;
using test::ServerRequest;
using test::ServerResponse;

class ChatOutboxTest : public test::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        Outbox = ChatOutbox::Make(std::make_shared<ChatApi>(Api), ChatScope::Match, "M1", Scope.Token());
        _delivered = Outbox->Delivered().Subscribe(
            [this](const ChatOutbox::ItemPtr& item, const ChatReceipt& r) { Receipts.emplace_back(item, r); });
        _failed = Outbox->Failed().Subscribe(
            [this](const ChatOutbox::ItemPtr& item, const ApiError& e) { Failures.emplace_back(item, e); });
    }
    void TearDown() override {
        // Cancelled before the base tears down, with a tenth of a second run so that loops still
        // waiting can notice and end.
        Scope.Cancel();
        Run(0.1);
        ChatTest::TearDown();
    }

    [[nodiscard]] std::vector<ServerRequest> Posts() const { return RequestsOf("POST", "/api/v1/matches/M1/chat"); }
    [[nodiscard]] bool Ended() const { return !Receipts.empty() || !Failures.empty(); }

    CancelSource Scope;
    std::shared_ptr<ChatOutbox> Outbox;
    std::vector<std::pair<ChatOutbox::ItemPtr, ChatReceipt>> Receipts;
    std::vector<std::pair<ChatOutbox::ItemPtr, ApiError>> Failures;

private:
    // Declared after the lists, so the subscriptions are destroyed before them; their callbacks
    // write into those lists.
    Subscription _delivered;
    Subscription _failed;
};

TEST_F(ChatOutboxTest, AnItemIsOneRequestResentUnchanged) {
    const ChatOutbox::ItemPtr item = ChatOutbox::Create("team", "hello", std::nullopt);
    EXPECT_EQ(item->ClientMsgId.size(), 36u);
    // 36 characters with a '4' at index 14 is the text form of a version 4 UUID.
    EXPECT_EQ(item->ClientMsgId[14], '4');
    EXPECT_EQ(item->Body, ChatApi::SendBody(item->ClientMsgId, "team", "hello", std::nullopt));
    const ChatOutbox::ItemPtr preset = ChatOutbox::Create("all", "GG", "gg");
    // A preset's body leaves its label out. The search is case-sensitive, so the preset id "gg"
    // does not count as "GG".
    EXPECT_EQ(preset->Body.find("GG"), std::string::npos);

    Server.Misbehave(Misbehaviour::Answering("/api/v1/matches/M1/chat", ServerResponse::Error(502, "BAD_GATEWAY")));
    // A 200 whose clientMsgId is not the item's is no receipt. Post 1 gets the 502, post 2 gets
    // "other" and post 3 the server's ordinary answer, hence three attempts and one receipt.
    Server.Misbehave(Misbehaviour::Answering(
        "/api/v1/matches/M1/chat", ServerResponse::Json(200, R"({"messageId":"x","clientMsgId":"other","seq":4})")));
    Outbox->Send(item);
    EXPECT_EQ(Outbox->Pending().size(), 1u);
    ASSERT_TRUE(Until([&] { return Posts().size() == 1; }));
    Run(0.9);
    EXPECT_EQ(Posts().size(), 1u) << "the first resend waits a second";
    ASSERT_TRUE(Until([&] { return Ended(); }));
    ASSERT_EQ(Receipts.size(), 1u);
    EXPECT_EQ(item->Attempts, 3);
    const std::vector<ServerRequest> posts = Posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].Body, posts[2].Body);
    EXPECT_EQ(posts[1].Body, posts[2].Body);
    EXPECT_TRUE(Outbox->Pending().empty());
}

TEST_F(ChatOutboxTest, GivesUpAfterThreeResendsOrAtOnceWhenNotTransient) {
    // Four 504s cover the first post and its three resends, so the item fails on the fourth.
    Server.Misbehave(Misbehaviour::Answering("/api/v1/matches/M1/chat", ServerResponse::Error(504, "TIMEOUT"), 4));
    Outbox->Send(ChatOutbox::Create("all", "one", std::nullopt));
    ASSERT_TRUE(Until([&] { return Ended(); }));
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_EQ(Failures[0].second.Status, 504);
    EXPECT_EQ(Posts().size(), 4u);

    // Each of these ends the item on its first post, so one queued answer is enough. A 503 would
    // normally be resent; the code CHAT_DISABLED makes it final. A RATE_LIMITED is final here but
    // not on a resend, which the next test shows.
    for (const auto& [answer, code] :
         {std::pair{ServerResponse::Error(503, "CHAT_DISABLED"), "CHAT_DISABLED"},
          std::pair{ServerResponse::Error(429, "RATE_LIMITED", "1"), "RATE_LIMITED"},
          std::pair{ServerResponse::Error(429, "CHAT_RATE_LIMITED"), "CHAT_RATE_LIMITED"}}) {
        Failures.clear();
        Server.ClearRequests();
        Server.Misbehave(Misbehaviour::Answering("/api/v1/matches/M1/chat", answer));
        Outbox->Send(ChatOutbox::Create("all", "two", std::nullopt));
        ASSERT_TRUE(Until([&] { return !Failures.empty(); })) << code;
        EXPECT_EQ(Failures[0].second.Code, code);
        EXPECT_EQ(Posts().size(), 1u) << code;
    }
}

TEST_F(ChatOutboxTest, TheGeneralLimiterOnAResendWaitsAtMostTenSeconds) {
    ApiError limited;
    limited.Status = 429;
    limited.Code = "RATE_LIMITED";
    limited.RetryAfterSeconds = 30;
    EXPECT_TRUE(ChatOutbox::LimitedResend(limited));
    // The server's wait is held between two bounds: 30 seconds asked becomes 10, and 1 second
    // asked becomes 2.
    EXPECT_EQ(ChatOutbox::LimiterWait(1, limited), 10.0);
    limited.RetryAfterSeconds = 1;
    EXPECT_EQ(ChatOutbox::LimiterWait(1, limited), 2.0);

    // The 500 has to come first: a RATE_LIMITED on the first post would end the item instead of
    // making it wait.
    Server.Misbehave(Misbehaviour::Answering("/api/v1/matches/M1/chat", ServerResponse::Error(500, "OOPS")));
    Server.Misbehave(
        Misbehaviour::Answering("/api/v1/matches/M1/chat", ServerResponse::Error(429, "RATE_LIMITED", "30")));
    Outbox->Send(ChatOutbox::Create("all", "three", std::nullopt));
    ASSERT_TRUE(Until([&] { return Posts().size() == 2; }));
    Run(9.5);
    EXPECT_EQ(Posts().size(), 2u);
    ASSERT_TRUE(Until([&] { return Ended(); }));
    EXPECT_EQ(Receipts.size(), 1u);
    EXPECT_EQ(Posts().size(), 3u);
}

TEST_F(ChatOutboxTest, LeavingTheScopeEndsEveryLoopWithoutAWord) {
    // The cancel meets two different loops: the first item has its 502 and is waiting to resend,
    // the second is still inside a slow request.
    Server.Misbehave(Misbehaviour::Answering("/api/v1/matches/M1/chat", ServerResponse::Error(502, "BAD_GATEWAY")));
    Server.Misbehave(Misbehaviour::Slow("/api/v1/matches/M1/chat", 0.3));
    Outbox->Send(ChatOutbox::Create("all", "waits", std::nullopt));
    Outbox->Send(ChatOutbox::Create("all", "slow", std::nullopt));
    EXPECT_EQ(Outbox->Pending().size(), 2u);
    ASSERT_TRUE(Until([&] { return Posts().size() == 2; }));
    Scope.Cancel();
    // Three seconds outlast both the one-second resend wait and the 0.3-second answer, so a loop
    // that had survived would show up as a post or an outcome.
    Run(3.0);
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(Outbox->Pending().empty());
    EXPECT_EQ(Posts().size(), 2u);
}

TEST(ChatOutboxRulesTest, WhatIsResent) {
    ApiError e;
    // 503 stands last because the loop leaves it in the error, and the check after it needs a 503
    // that carries CHAT_DISABLED.
    for (int status : {0, 500, 502, 504, 503}) {
        e.Status = status;
        EXPECT_TRUE(ChatOutbox::Resendable(e)) << status;
    }
    e.Code = "CHAT_DISABLED";
    EXPECT_FALSE(ChatOutbox::Resendable(e));
    for (int status : {400, 401, 404, 409, 429, 501}) {
        e.Status = status;
        EXPECT_FALSE(ChatOutbox::Resendable(e)) << status;
    }
}

}  // namespace
}  // namespace tarvik
