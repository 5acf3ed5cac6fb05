/*
 * Feeds hand-built messages with chosen sequence numbers into a fresh store for each test and
 * checks the state left behind: how far the unbroken run of numbers reaches, which lines are
 * blanked, kept or shown, and what counts as unread. The second argument of Add separates live
 * lines from history. Version ties the parts together, since the visible list is rebuilt from it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "client/services/online/chat/chat_store.h"
#include "host/app/time.h"

namespace tarvik {
namespace {

ChatMessage Msg(std::int64_t seq, std::string sender = "other", std::string kind = "text", std::int64_t target = -1) {
    ChatMessage m;
    m.Seq = seq;
    m.SenderId = std::move(sender);
    m.Kind = std::move(kind);
    m.TargetSeq = target;
    m.Text = "line " + std::to_string(seq);
    return m;
}

class ChatStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
    ChatStore Store;
};

TEST_F(ChatStoreTest, TheCursorClosesHolesInOrder) {
    // With 3 alone, 1 and 2 are missing, so Cursor stays at 0 while LastSeq is already 3. Adding 1
    // moves Cursor to 1, and adding 2 carries it over the waiting 3 as well.
    EXPECT_TRUE(Store.Add(Msg(3), false));
    EXPECT_EQ(Store.Cursor, 0);
    EXPECT_EQ(Store.LastSeq, 3);
    EXPECT_TRUE(Store.HasGap());
    EXPECT_TRUE(Store.Add(Msg(1), false));
    EXPECT_EQ(Store.Cursor, 1);
    EXPECT_TRUE(Store.Add(Msg(2), false));
    EXPECT_EQ(Store.Cursor, 3);
    EXPECT_EQ(Store.LastSeq, 3);
    EXPECT_EQ(Store.KnownHead, 3);

    const int version = Store.Version;
    // A duplicate is refused without moving Version, so it causes no rebuild of the list. Sequence
    // 0 and a null message are refused too.
    EXPECT_FALSE(Store.Add(Msg(2), true));
    EXPECT_EQ(Store.Version, version);
    EXPECT_EQ(Store.Count(), 3);
    EXPECT_FALSE(Store.Add(Msg(0), true));
    EXPECT_FALSE(Store.Add(ChatStore::MessagePtr(), true));
}

TEST_F(ChatStoreTest, CoveredJumpsTheCursorAndKeepsWhatLiesBeyond) {
    Store.Mark(5);
    Store.Mark(11);
    Store.Mark(13);
    // Everything up to 10 now counts as seen, and the 11 marked earlier extends the run. 13 has to
    // wait until 12 is marked.
    Store.Covered(10);
    EXPECT_EQ(Store.Cursor, 11);
    EXPECT_GE(Store.LastSeq, 11);
    Store.Mark(12);
    EXPECT_EQ(Store.Cursor, 13);
    // A range that ends below the cursor must not pull it back.
    Store.Covered(4);
    EXPECT_EQ(Store.Cursor, 13);
}

TEST_F(ChatStoreTest, TheHighestSeqAServerCanNameEndsTheCursor) {
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    Store.Mark(Max);
    // No number follows Max, so looking for cursor + 1 here would overflow.
    Store.Covered(Max - 1);
    EXPECT_EQ(Store.Cursor, Max);
    EXPECT_FALSE(Store.HasGap());
    EXPECT_TRUE(Store.Add(Msg(Max), true));
    EXPECT_EQ(Store.Cursor, Max);
}

TEST_F(ChatStoreTest, DeleteMarkersBlankTheirTargetEvenBeforeItArrives) {
    ASSERT_TRUE(Store.Add(Msg(1), false));
    EXPECT_TRUE(Store.Add(Msg(2, "mod", "delete", 1), true));
    EXPECT_TRUE(Store.Find(1)->Deleted);
    EXPECT_EQ(Store.Find(1)->Text, "");
    EXPECT_EQ(Store.Find(2), nullptr);
    EXPECT_EQ(Store.Cursor, 2);

    EXPECT_TRUE(Store.Add(Msg(3, "mod", "delete", 4), true));
    const int version = Store.Version;
    EXPECT_TRUE(Store.Add(Msg(5, "mod", "delete", 4), true));
    EXPECT_EQ(Store.Version, version + 1);
    ASSERT_TRUE(Store.Add(Msg(4), true));
    EXPECT_TRUE(Store.Find(4)->Deleted);
    EXPECT_EQ(Store.Count(), 2);
}

TEST_F(ChatStoreTest, KeepsTheNewestTwoHundred) {
    for (int seq = 2; seq <= 201; ++seq) {
        ASSERT_TRUE(Store.Add(Msg(seq), false));
    }
    ASSERT_EQ(Store.Count(), 200);
    // A line older than a full window is accepted but not kept: Add returns true, yet the front
    // stays at 2.
    EXPECT_TRUE(Store.Add(Msg(1), false));
    EXPECT_EQ(Store.Count(), 200);
    EXPECT_EQ(Store.Messages().front()->Seq, 2);
    EXPECT_TRUE(Store.Add(Msg(202), false));
    EXPECT_EQ(Store.Messages().front()->Seq, 3);
    EXPECT_EQ(Store.Messages().back()->Seq, 202);
}

TEST_F(ChatStoreTest, UnreadCountsOnlyLiveLinesOfOthersThatShow) {
    Store.MyUserId = "Me";
    Store.Filter = [](const ChatMessage& m) { return m.Kind != "quick"; };
    Store.Add(Msg(1), false);
    Store.Add(Msg(2, "mE"), true);
    Store.Add(Msg(3, "other", "quick"), true);
    EXPECT_EQ(Store.Unread, 0);
    Store.Add(Msg(4), true);
    EXPECT_EQ(Store.Unread, 1);
    EXPECT_EQ(Store.Find(1)->ReceivedAt, -1000.0f);
    EXPECT_GE(Store.Find(4)->ReceivedAt, 0.0f);
}

TEST_F(ChatStoreTest, VisibleIsRebuiltOnlyWhenTheVersionMoves) {
    Store.Add(Msg(1), false);
    Store.Add(Msg(2, "quiet"), false);
    const std::vector<ChatStore::MessagePtr>* list = &Store.Visible();
    EXPECT_EQ(list->size(), 2u);
    Store.Filter = [](const ChatMessage& m) { return m.SenderId != "quiet"; };
    // Assigning Filter does not move Version, so the old list of two stands until Touch is called.
    EXPECT_EQ(Store.Visible().size(), 2u);
    Store.Touch();
    EXPECT_EQ(&Store.Visible(), list);
    EXPECT_EQ(Store.Visible().size(), 1u);
    EXPECT_EQ(Store.FindById(std::nullopt), nullptr);

    Store.Clear();
    EXPECT_EQ(Store.Count(), 0);
    EXPECT_EQ(Store.Cursor, 0);
    EXPECT_EQ(Store.Search(5), -1);
}

}  // namespace
}  // namespace tarvik
