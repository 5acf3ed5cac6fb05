#include <gtest/gtest.h>

#include "chat_fixture.h"
#include "client/services/online/chat/chat_errors.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

using test::ChatServer;
using test::ChatTest;

constexpr const char* MatchChat = "matches/M1";

class ChatClientTest : public ChatTest {
protected:
    /// Enters match M1 and waits for its newest page and the account state.
    void EnterMatch(bool teams = false, int team = -1) {
        Chat->Enter(ChatScope::Match, "M1", teams, team);
        ASSERT_TRUE(Until([&] {
            return RequestsOf("GET", "/api/v1/me").size() >= 1 && !Chat->Store.HasGap() &&
                   RequestsOf("GET", "/api/v1/matches/M1/chat").size() >= 1;
        }));
        // A recorded request only shows that the server was asked. Its answer may still be on the
        // way, so tests may look at the store, mode and mutes only once nothing is in flight.
        ASSERT_TRUE(Answered());
        Run(0.2);
    }
    // Counts what the server recorded, so each retry by the REST client counts as a read of its
    // own.
    int Reads() const { return static_cast<int>(RequestsOf("GET", "/api/v1/matches/M1/chat").size()); }
};

TEST_F(ChatClientTest, EntersWithTheNewestPageAndCatchesUpAcrossAHole) {
    Say(MatchChat, "u-ann", "one");
    Say(MatchChat, "u-ann", "two");
    Say(MatchChat, "u-ann", "three");
    EnterMatch();
    EXPECT_EQ(Chat->Store.Count(), 3);
    EXPECT_EQ(Chat->Store.Cursor, 3);
    // The first read names no position and so gets the newest lines; the catch-up further down
    // adds the cursor as after.
    EXPECT_EQ(RequestsOf("GET", "/api/v1/matches/M1/chat").front().Target, "/api/v1/matches/M1/chat?limit=50");

    // Entering again, in other letters, every frame, changes nothing.
    Chat->Enter(ChatScope::Match, "m1", false, -1);
    // Still three lines right after the call, so the store was not emptied as it would be for a
    // new scope.
    EXPECT_EQ(Chat->Store.Count(), 3);

    Say(MatchChat, "u-ann", "four");
    Say(MatchChat, "u-ann", "five");
    Say(MatchChat, "u-ann", "six");
    // The frame brings seq 6 while the cursor stands at 3, so 4 and 5 are missing. The client has
    // to read on from 3, not from 6, or the hole would stay.
    EXPECT_TRUE(Chat->OnChatFrame(Frame(MatchChat, 6)));
    EXPECT_EQ(Chat->FramesApplied, 1);
    EXPECT_EQ(Chat->Store.Unread, 1);
    ASSERT_TRUE(Until([&] { return Chat->Store.Cursor == 6; }));
    EXPECT_EQ(RequestsOf("GET", "/api/v1/matches/M1/chat").back().Target, "/api/v1/matches/M1/chat?limit=50&after=3");
    // Six, not seven: the line that came by frame and again with the page is kept once.
    EXPECT_EQ(Chat->Store.Count(), 6);

    // Frames of another match, of a room, or not about chat at all.
    EXPECT_TRUE(Chat->OnChatFrame(Frame(MatchChat, 2, "match", "M2")));
    EXPECT_TRUE(Chat->OnChatFrame(Frame(MatchChat, 2, "room", "M1")));
    EXPECT_FALSE(Chat->OnChatFrame(std::string_view(R"({"type":"MatchAdvanced","version":3})")));
    EXPECT_FALSE(Chat->OnChatFrame(std::string_view("not json")));
    // The return value tells whether a frame was about chat, not whether it was used: the two for
    // other scopes gave true and yet were not applied.
    EXPECT_EQ(Chat->FramesApplied, 1);
}

TEST_F(ChatClientTest, AHeadHintCatchesUpOnlyBeyondTheCursor) {
    Say(MatchChat, "u-ann", "one");
    EnterMatch();
    const int reads = Reads();
    // The cursor is already at 1, so this head is nothing new and must cost no request.
    Chat->OnHeadHint(1);
    Run(0.3);
    EXPECT_EQ(Reads(), reads);
    Say(MatchChat, "u-ann", "two");
    Chat->OnHeadHint(2);
    ASSERT_TRUE(Until([&] { return Chat->Store.Cursor == 2; }));
    EXPECT_EQ(Chat->CatchUps, 1);
}

TEST_F(ChatClientTest, ACatchUpReadsAtMostTwentyPagesAPass) {
    EnterMatch();
    for (int i = 0; i < 1100; ++i) {
        Say(MatchChat, "u-ann", "line " + std::to_string(i));
    }
    // The opening page was empty, so the pass starts at 0. Twenty pages of 50 lines reach 1000 and
    // leave 100 unread.
    Chat->OnHeadHint(1100);
    ASSERT_TRUE(Until([&] { return Chat->Store.Cursor == 1000; }));
    // The cursor could just be passing 1000; standing still for another 18 frames shows that the
    // pass has ended.
    Run(0.3);
    EXPECT_EQ(Chat->Store.Cursor, 1000);
    Chat->OnSubscribed();
    ASSERT_TRUE(Until([&] { return Chat->Store.Cursor == 1100; }));
    // The store keeps only 200 lines, so the cursor cannot be worked out from the count.
    EXPECT_EQ(Chat->Store.Count(), 200);
}

TEST_F(ChatClientTest, AScopeThatIsGoneIsNeverReadAgainAndRefusesMessages) {
    {
        std::lock_guard lock(Server.StateMutex());
        Talk.Gone.insert("rooms/R9");
    }
    Chat->Enter(ChatScope::Room, "R9", false, -1);
    ASSERT_TRUE(Until([&] { return Chat->Closed; }));
    EXPECT_EQ(Chat->Notice(), Loc::T("error.chat.not_member"));
    EXPECT_EQ(Chat->BlockReason(), ChatErrors::Describe(ChatErrors::Closed));
    const size_t reads = RequestsOf("GET", "/api/v1/rooms/R9/chat").size();
    // Six seconds of frames, as long as the test of failed reads takes to see its wait end. A
    // scope that was merely waiting would read again here.
    Frames(60 * 6);
    Chat->CatchUp();
    Chat->OnHeadHint(40);
    Chat->OnResume();
    Run(0.3);
    EXPECT_EQ(RequestsOf("GET", "/api/v1/rooms/R9/chat").size(), reads);
    std::string error;
    EXPECT_FALSE(Chat->Send("hello", false, error));
    EXPECT_EQ(error, ChatErrors::Describe(ChatErrors::Closed));
}

TEST_F(ChatClientTest, AFailedReadWaitsBeforeTheNextOne) {
    // The REST client tries a page three times before the chat gives up for a while.
    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/matches/", test::ServerResponse::Error(502, "BOOM"), 3));
    Chat->Enter(ChatScope::Match, "M1", false, -1);
    ASSERT_TRUE(Until([&] { return Reads() == 3; }));
    // The wait starts once the last failure is in.
    ASSERT_TRUE(Answered());
    Run(0.5);
    Chat->CatchUp();
    Run(0.5);
    // About one second after the failure the wait still holds, so the catch-up asked for halfway
    // sent nothing.
    EXPECT_EQ(Reads(), 3);
    Run(5.0);
    Chat->CatchUp();
    ASSERT_TRUE(Until([&] { return Reads() == 4; }));
}

TEST_F(ChatClientTest, DisplayModesFilterLinesAndGateSending) {
    Say(MatchChat, "u-ann", "typed");
    Say(MatchChat, "u-ann", "preset", "quick");
    Say(MatchChat, "u-me", "mine");
    Say(MatchChat, "server", "notice", "system");
    EnterMatch();
    EXPECT_EQ(Chat->Store.Visible().size(), 4u);

    Chat->SetMode(ChatMode::QuickOnly);
    // Two of the four lines are typed, yet only one goes: the user's own typed line stays where
    // Ann's is hidden.
    EXPECT_EQ(Chat->Store.Visible().size(), 3u);
    std::string error;
    EXPECT_FALSE(Chat->Send("hello", false, error));
    EXPECT_EQ(error, Loc::T("net.chat.quick_only"));
    EXPECT_TRUE(Chat->SendPreset("gg", false, error));
    // An unknown preset is refused on the spot, with the reason in error, before anything is sent.
    EXPECT_FALSE(Chat->SendPreset("nope", false, error));
    EXPECT_EQ(error, Loc::T("error.chat.preset_unknown"));
    // The mode applies here at once and reaches the account in the background, so the server's
    // copy has to be waited for.
    ASSERT_TRUE(Until([&] { return WithTalk([](const ChatServer& talk) { return talk.Mode == "quickOnly"; }); }));
    EXPECT_EQ(Preferences::GetString("tarvik.chat.mode.u-me"), "quickOnly");

    Chat->SetMode(ChatMode::Off);
    EXPECT_EQ(Chat->BlockReason(), Loc::T("net.chat.off"));
    // Off hides even the user's own lines and leaves the system's. The size is asserted because
    // the next line indexes the list.
    ASSERT_EQ(Chat->Store.Visible().size(), 1u);
    EXPECT_TRUE(Chat->Store.Visible()[0]->IsSystem());
}

TEST_F(ChatClientTest, TheStoredModeAppliesAtOnceAndTheServersWins) {
    // The ID differs in case from the one in the preference key, so the stored mode is found only
    // if the key is built in lower case.
    UserId = "U-Me";
    Preferences::SetString("tarvik.chat.mode.u-me", "off");
    WithTalk([](ChatServer& talk) { talk.Mode = "quickOnly"; });
    Chat->Enter(ChatScope::Match, "M1", false, -1);
    // No frame has run since entering, so this can only be the stored mode; the account's replaces
    // it once its answer is in.
    EXPECT_EQ(Chat->Mode, ChatMode::Off);
    ASSERT_TRUE(Until([&] { return Chat->Mode == ChatMode::QuickOnly; }));
}

TEST_F(ChatClientTest, ASentMessageArrivesAsTheUsersOwnLine) {
    EnterMatch(true, 1);
    std::string error;
    // Blanks at the ends are dropped and inner runs become one, which gives the "hello team"
    // checked below.
    ASSERT_TRUE(Chat->Send("  hello   team  ", true, error)) << error;
    EXPECT_EQ(Chat->Pending().size(), 1u);
    ASSERT_TRUE(Until([&] { return Chat->Delivered == 1; }));
    EXPECT_TRUE(Chat->Pending().empty());
    const auto line = Chat->Store.Find(1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Text, "hello team");
    EXPECT_EQ(line->Channel, "team");
    EXPECT_EQ(line->Team, 1);
    EXPECT_TRUE(Chat->Store.IsMine(*line));
    EXPECT_FALSE(Chat->CanReport(line.get()));
    EXPECT_EQ(Chat->Store.Unread, 0);

    EXPECT_FALSE(Chat->Send("   ", false, error));
    EXPECT_EQ(error, Loc::T("error.chat.text_empty"));
    // One character over the limit of 120.
    EXPECT_FALSE(Chat->Send(std::string(121, 'a'), false, error));
    EXPECT_EQ(error, Loc::F("error.chat.text_too_long", 120));
}

// The cooldown's end is kept on a float clock: whenever the refusal comes, whole seconds read as themselves.
TEST_F(ChatClientTest, ACooldownOfWholeSecondsReadsAsThemAtAnyTime) {
    EnterMatch();
    // 400 frames move the clock by more than six seconds, so the sum is rounded at many different
    // fractions. Near 10 s a float steps by about a millionth: now + 1 may round up, and a plain
    // ceiling of what is left would then say 2.
    for (int frame = 0; frame < 400; ++frame) {
        Chat->CooldownUntil = static_cast<float>(Time::UnscaledNow()) + 1.0f;
        ASSERT_EQ(Chat->BlockReason(), Loc::F("error.chat.retry_in", 1)) << "at " << Time::UnscaledNow() << " s";
        Chat->CooldownUntil = static_cast<float>(Time::UnscaledNow()) + 30.0f;
        ASSERT_EQ(Chat->CooldownSecondsLeft(), 30) << "at " << Time::UnscaledNow() << " s";
        Frames(1);
    }
    // What is left of a second still counts as one, and none is none.
    Chat->CooldownUntil = static_cast<float>(Time::UnscaledNow()) + 0.01f;
    EXPECT_EQ(Chat->CooldownSecondsLeft(), 1);
    Chat->CooldownUntil = static_cast<float>(Time::UnscaledNow()) + 1.5f;
    EXPECT_EQ(Chat->CooldownSecondsLeft(), 2);
    Chat->CooldownUntil = 0.0f;
    EXPECT_EQ(Chat->CooldownSecondsLeft(), 0);
    EXPECT_EQ(Chat->BlockReason(), std::nullopt);
}

TEST_F(ChatClientTest, RefusalsSetCooldownsBansAndGiveTheTextBack) {
    EnterMatch();
    std::vector<std::string> failed;
    Subscription sub = Chat->SendFailed().Subscribe([&](const std::string& text) { failed.push_back(text); });
    std::string error;

    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/matches/M1/chat",
                                                   test::ServerResponse::Error(429, "CHAT_RATE_LIMITED", "0")));
    ASSERT_TRUE(Chat->Send("fast", false, error));
    ASSERT_TRUE(Until([&] { return failed.size() == 1; }));
    EXPECT_EQ(failed[0], "fast");
    // The cooldown is about one second; 0.9 allows for the frames that pass between the answer and
    // this check.
    EXPECT_GT(Chat->CooldownLeft(), 0.9f);
    EXPECT_EQ(Chat->Notice(), Loc::T("error.chat.rate_limited"));
    EXPECT_FALSE(Chat->Send("again", false, error));
    EXPECT_EQ(error, Loc::F("error.chat.retry_in", 1));
    // 66 frames, just past that second, or the next send would be refused before it reached the
    // server.
    Run(1.1);

    // Status and code are those of the refusal above; only the reason in the details differs, and
    // it must leave no cooldown.
    test::ServerResponse duplicate =
        test::ServerResponse::Json(429, R"({"code":"CHAT_RATE_LIMITED","details":{"reason":"duplicate"}})");
    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/matches/M1/chat", duplicate));
    ASSERT_TRUE(Chat->Send("same", false, error)) << error;
    ASSERT_TRUE(Until([&] { return failed.size() == 2; }));
    EXPECT_EQ(Chat->CooldownLeft(), 0.0f);

    Server.Misbehave(
        test::Misbehaviour::Answering("/api/v1/matches/M1/chat", test::ServerResponse::Error(403, "CHAT_BANNED")));
    ASSERT_TRUE(Chat->SendPreset("gg", false, error));
    ASSERT_TRUE(Until([&] { return Chat->Banned(); }));
    // A refused preset has no typed text to give back, so the count stays at two.
    EXPECT_EQ(failed.size(), 2u);
    EXPECT_EQ(Chat->BlockReason(), ChatErrors::Describe(ChatErrors::Banned));
    // The ban above named no end, and it is over 61 seconds later. Bans run on the UTC clock, so
    // moving that alone ends one without running a frame.
    Time::SetUtcMillis(Time::UtcMillis() + 61'000);
    EXPECT_FALSE(Chat->Banned());
    // Takes the override off again, so that it does not reach later tests in the same process.
    Time::SetUtcMillis(std::nullopt);
}

TEST_F(ChatClientTest, TheNextAccountDoesNotInheritTheBan) {
    EnterMatch();
    // The end lies so far ahead that the ban cannot run out by itself; only the account reset can
    // lift it.
    Server.Misbehave(test::Misbehaviour::Answering(
        "/api/v1/matches/M1/chat",
        test::ServerResponse::Json(403, R"({"code":"CHAT_BANNED","details":{"until":"2999-01-01T00:00:00Z"}})")));
    std::string error;
    ASSERT_TRUE(Chat->Send("hi", false, error));
    ASSERT_TRUE(Until([&] { return Chat->Banned(); }));
    Chat->ResetAccount();
    UserId = "u-bob";
    EXPECT_FALSE(Chat->Banned());
    EXPECT_FALSE(Chat->Active());
    EXPECT_EQ(Chat->Mode, ChatMode::All);
}

TEST_F(ChatClientTest, MutesHideLinesAndSurviveOnlyAsTheServerKeepsThem) {
    Say(MatchChat, "u-ann", "hi");
    // Before the list is loaded a mute is put off with a notice. A PUT replaces the whole list, so
    // one sent now would drop the mutes the server already holds.
    Chat->SetMuted("u-ann", true);
    EXPECT_EQ(Chat->Notice(), Loc::T("net.chat.mutes_loading"));
    EnterMatch();
    Chat->SetMuted("u-ann", true);
    EXPECT_TRUE(Chat->IsMuted("U-ANN"));
    EXPECT_TRUE(Chat->Store.Visible().empty());
    ASSERT_TRUE(Until([&] { return Chat->Notice() == Loc::T("net.chat.muted"); }));
    EXPECT_EQ(WithTalk([](const ChatServer& talk) { return talk.Mutes; }), std::vector<std::string>{"u-ann"});

    // Muting oneself or someone already muted sends nothing, so the one PUT counted below is the
    // first mute's.
    Chat->SetMuted("U-ME", true);
    Chat->SetMuted("u-ann", true);
    Run(0.2);
    EXPECT_EQ(RequestsOf("PUT", "/api/v1/me/mutes").size(), 1u);

    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/me/mutes", test::ServerResponse::Error(400, "NOPE"), 3));
    Chat->SetMuted("u-ann", false);
    EXPECT_FALSE(Chat->IsMuted("u-ann"));
    // The unmute shows at once and is taken back when the server refuses it.
    ASSERT_TRUE(Until([&] { return Chat->IsMuted("u-ann"); }));
    EXPECT_TRUE(Chat->Notice()->starts_with(Loc::F("net.chat.mute_failed", "").substr(0, 3)));
}

TEST_F(ChatClientTest, TheTwoHundredAndFirstMuteIsRefused) {
    WithTalk([](ChatServer& talk) {
        for (int i = 0; i < 200; ++i) {
            talk.Mutes.push_back("u-" + std::to_string(i));
        }
    });
    EnterMatch();
    ASSERT_EQ(Chat->Mutes().size(), 200u);
    Chat->SetMuted("u-new", true);
    // The list is full at 200, so the mute is refused without being shown even for a moment.
    EXPECT_EQ(Chat->Notice(), Loc::F("error.chat.mutes_invalid", 200));
    EXPECT_FALSE(Chat->IsMuted("u-new"));
}

TEST_F(ChatClientTest, AnAnswerForTheLastAccountChangesNothing) {
    EnterMatch();
    Server.Misbehave(test::Misbehaviour::Slow("/api/v1/me/mutes", 0.3));
    // The answer to this PUT lists u-ann and is still due when the account is reset. Taking it in
    // would give the next account the mute.
    Chat->SetMuted("u-ann", true);
    Chat->ResetAccount();
    EXPECT_TRUE(Chat->Mutes().empty());
    Run(1.0);
    EXPECT_TRUE(Chat->Mutes().empty());
    EXPECT_FALSE(Chat->Notice().has_value());
}

TEST_F(ChatClientTest, LateFailuresOfTheLastAccountShowNoNotice) {
    Say(MatchChat, "u-ann", "rude");
    EnterMatch();
    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/chat/reports", test::ServerResponse::Error(400, "NOPE")));
    // Queued after the opening reads, so that it meets the PATCH from SetMode and not the GET of
    // the account.
    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/me", test::ServerResponse::Error(400, "NOPE")));
    Chat->Report(Chat->Store.Find(1).get(), "abuse", std::nullopt);
    Chat->SetMode(ChatMode::QuickOnly);
    Chat->ResetAccount();
    Run(1.0);
    // Both requests did go out, so the missing notice is not due to nothing having been sent.
    EXPECT_EQ(RequestsOf("POST", "/api/v1/chat/reports").size(), 1u);
    EXPECT_EQ(RequestsOf("PATCH", "/api/v1/me").size(), 1u);
    EXPECT_FALSE(Chat->Notice().has_value()) << "the next player hears nothing of the last one's settings";
    EXPECT_EQ(Chat->Mode, ChatMode::All);
}

TEST_F(ChatClientTest, ReportsAreSentForOtherPlayersLinesOnly) {
    Say(MatchChat, "u-ann", "rude");
    Say(MatchChat, "server", "notice", "system");
    EnterMatch();
    const auto rude = Chat->Store.Find(1);
    const auto notice = Chat->Store.Find(2);
    EXPECT_TRUE(Chat->CanReport(rude.get()));
    EXPECT_FALSE(Chat->CanReport(notice.get()));
    EXPECT_FALSE(Chat->CanReport(nullptr));
    Chat->Report(rude.get(), "abuse", std::nullopt);
    ASSERT_TRUE(Until([&] { return Chat->Notice() == Loc::T("net.chat.report_ok"); }));
    // The body names the line by its ID, and without a note it has no key for one.
    EXPECT_EQ(RequestsOf("POST", "/api/v1/chat/reports").back().Body, R"({"messageId":"msg-1","reason":"abuse"})");

    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/chat/reports", test::ServerResponse::Error(404, "GONE")));
    Chat->Report(rude.get(), "spam", "it was mean");
    ASSERT_TRUE(Until([&] { return Chat->Notice() == Loc::T("net.chat.report_not_allowed"); }));
}

}  // namespace
}  // namespace tarvik
