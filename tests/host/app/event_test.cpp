#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/event.h"

namespace tarvik {
namespace {

using Strings = std::vector<std::string>;

TEST(EventTest, SubscribersRunInOrderAndMayUnsubscribeOrSubscribeWhileRaised) {
    Event<int> event;
    Strings calls;
    Subscription second;
    Subscription late;
    Subscription first = event.Subscribe([&](int value) {
        calls.push_back("first " + std::to_string(value));
        second.Reset();  // removed before its turn: not called in this raise either
        late = event.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    Subscription third = event.Subscribe([&](int) { calls.push_back("third"); });
    event.Raise(1);
    EXPECT_EQ(calls, (Strings{"first 1", "third"}));  // the late one first hears the next raise
    calls.clear();
    first.Reset();
    event.Raise(2);
    EXPECT_EQ(calls, (Strings{"third", "late"}));
}

TEST(EventTest, ATokenMayOutliveItsEventAndAHandlerMayDestroyTheEvent) {
    Subscription token;
    {
        Event<> event;
        token = event.Subscribe([] {});
        EXPECT_TRUE(token.Active());
    }
    EXPECT_FALSE(token.Active());
    token.Reset();  // nothing left to unsubscribe from

    auto owner = std::make_optional<Event<>>();
    int after = 0;
    Subscription destroys = owner->Subscribe([&] { owner.reset(); });
    Subscription next = owner->Subscribe([&] { ++after; });
    owner->Raise();
    EXPECT_FALSE(owner.has_value());
    EXPECT_EQ(after, 1);  // the raise under way finishes on the state it holds
}

TEST(EventTest, AThrowingHandlerEndsTheRaiseAndLaterRemovalsStillFreeTheirHandlers) {
    Event<> event;
    Subscription throws = event.Subscribe([] { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    throws.Reset();
    auto captured = std::make_shared<int>(0);
    Subscription holds = event.Subscribe([captured] {});
    EXPECT_EQ(captured.use_count(), 2);
    holds.Reset();
    EXPECT_EQ(captured.use_count(), 1);  // not kept as if a raise were still under way
    EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace
}  // namespace tarvik
