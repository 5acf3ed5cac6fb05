/*
 * Plays a person at the chat panel frame by frame and checks what the panel shows, which keys it
 * holds back from the game and what reaches the server. Input is fed first and seen in the next
 * Step, which runs the panel's key handling and then its drawing; requests need time as well, so
 * their results are awaited with Until. Pointer targets are worked out from the panel's own edges
 * and sizes, so they follow its layout. The last part swaps in a phone whose on-screen keyboard
 * the test writes on.
 */
#include <gtest/gtest.h>

#include "chat_panel_fixture.h"
#include "client/app/chat/chat_texts.h"
#include "client/app/chat/quick_chat_bar.h"
#include "client/services/online/chat/chat_errors.h"
#include "client/ui/input/game_input.h"
#include "host/app/time.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"
#include "host/system/touch_keyboard.h"

namespace tarvik {
namespace {

constexpr const char* MatchChat = "matches/M1";

class ChatPanelKeysTest : public test::ChatPanelTest {
protected:
    // Texts come in the order the server got the posts. A post without a text, such as a preset,
    // adds an empty string and is not skipped.
    [[nodiscard]] std::vector<std::string> SentTexts() const {
        std::vector<std::string> texts;
        for (const test::ServerRequest& r : RequestsOf("POST", "/api/v1/matches/M1/chat")) {
            texts.push_back(r.Json()["text"].Str(""));
        }
        return texts;
    }
};

TEST_F(ChatPanelKeysTest, TheToggleCountsUnreadLinesUpToNinetyNine) {
    EXPECT_EQ(Panel->ToggleLabel(0), ChatTexts::Title() + " ▲");
    EXPECT_EQ(Panel->ToggleLabel(12), ChatTexts::Title() + " ▲ ●12");
    EXPECT_EQ(Panel->ToggleLabel(250), ChatTexts::Title() + " ▲ ●99+");
    Panel->SetExpanded(true);
    EXPECT_EQ(Panel->ToggleLabel(0), ChatTexts::Title() + " ▼");
}

TEST_F(ChatPanelKeysTest, EnterOpensAFieldThatTakesKoreanAndNoLineBreak) {
    Enter();
    Step();
    // The key, its character and a line break arrive in the same frame. They may open the field
    // but must leave nothing in it, which the empty InputText after the next frame confirms.
    Press(Key::Return, U'\r');
    InputFeed::Text("\n");
    Step();
    ReleaseKeys();
    ASSERT_TRUE(Panel->InputOpen);
    EXPECT_TRUE(Took);
    EXPECT_FALSE(Panel->TeamChannel);
    Step();
    EXPECT_EQ(Panel->InputText(), "");
    EXPECT_TRUE(ChatPanel::IsTyping());
    EXPECT_TRUE(ChatPanel::CapturesKeys());

    // The input method composes a syllable in the field, then commits it.
    InputFeed::Composition("한");
    // Committed while "한" is still being composed. InputText holds committed text alone, so it
    // reads "안녕 " without the open syllable.
    InputFeed::Text("안녕 ");
    Press(Key::A);
    Step();
    EXPECT_FALSE(GameInput::Down(Key::A)) << "game keys are silent while typing";
    // The raw input still reports A as held, so the silence above comes from GameInput and not
    // from a lost key.
    EXPECT_TRUE(Input::Down(Key::A));
    ReleaseKeys();
    EXPECT_EQ(Panel->InputText(), "안녕 ");
    Tap(Key::Return, U'\r');
    Step();
    EXPECT_TRUE(Panel->InputOpen) << "Enter during a composition does not send";
    // An empty composition ends the syllable, so the next Enter belongs to the panel again and
    // sends both commits as one text.
    InputFeed::Composition("");
    InputFeed::Text("한국어");
    Step();
    Tap(Key::Return, U'\r');
    Step();
    EXPECT_FALSE(Panel->InputOpen);
    EXPECT_FALSE(ChatPanel::IsTyping());
    ASSERT_TRUE(Until([&] { return Chat->Delivered == 1; }));
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"안녕 한국어"});
    EXPECT_EQ(Panel->InputText(), "");
}

TEST_F(ChatPanelKeysTest, TOpensTheTeamChannelWithoutTypingAT) {
    Enter(true, 0);
    Step();
    Press(Key::T);
    // The key press brings its letter along; the letter must not end up in the field that the key
    // opens.
    InputFeed::Text("t");
    Step();
    ReleaseKeys();
    Step();
    ASSERT_TRUE(Panel->InputOpen);
    EXPECT_TRUE(Panel->TeamChannel);
    EXPECT_EQ(Panel->InputText(), "");
    Tap(Key::Tab, U'\t');
    EXPECT_FALSE(Panel->TeamChannel);
    Tap(Key::Escape);
    EXPECT_FALSE(Panel->InputOpen);
}

TEST_F(ChatPanelKeysTest, SubmittingKeepsOrClosesTheInputAsItShould) {
    Enter();
    Step();
    // Blanks count as nothing to send: the text is refused, the field stays shut and no request
    // goes out.
    EXPECT_FALSE(Panel->SubmitText("    ", false));
    EXPECT_FALSE(Panel->InputOpen);
    EXPECT_TRUE(SentTexts().empty());

    // The remaining time is shown in whole seconds rounded up, so 3.5 reads as 4 and still does
    // after the moment the calls take. The refused text stays in the field.
    Chat->CooldownUntil = static_cast<float>(Time::UnscaledNow()) + 3.5f;
    ASSERT_TRUE(Panel->OpenInput(false));
    EXPECT_FALSE(Panel->SubmitText("wait for it", false));
    EXPECT_TRUE(Panel->InputOpen);
    EXPECT_EQ(Panel->InputText(), "wait for it");
    EXPECT_EQ(Panel->StatusText(), Loc::F("error.chat.retry_in", 4));
    Chat->CooldownUntil = 0.0f;

    Server.Misbehave(
        test::Misbehaviour::Answering("/api/v1/matches/M1/chat", test::ServerResponse::Error(403, "CHAT_CLOSED")));
    // True means that the text was sent off, not that it arrived: the 403 comes later, when the
    // field is already empty and can take the text back.
    EXPECT_TRUE(Panel->SubmitText("lost", false));
    ASSERT_TRUE(Until([&] { return Chat->Closed; }));
    EXPECT_EQ(Panel->InputText(), "lost") << "a failed text comes back into an empty field";
}

TEST_F(ChatPanelKeysTest, TheTypingStateEndsWhenThePanelIsNoLongerDrawn) {
    Enter();
    Step();
    ASSERT_TRUE(Panel->OpenInput(false));
    Step();
    ASSERT_TRUE(ChatPanel::IsTyping());
    // Stops the drawing while the key handling goes on each frame. The typing state outlives two
    // frames without a draw and ends in the third, where the key handling also closes the input.
    DrawPanel = false;
    Step();
    Step();
    EXPECT_TRUE(ChatPanel::IsTyping());
    EXPECT_TRUE(Panel->InputOpen);
    Step();
    EXPECT_FALSE(ChatPanel::IsTyping());
    EXPECT_FALSE(Panel->InputOpen) << "the keys of a panel that is not drawn close its input";
}

TEST_F(ChatPanelKeysTest, QuickOnlyHidesTheInputButKeepsTheQuickBar) {
    Enter();
    Chat->SetMode(ChatMode::QuickOnly);
    Step();
    Tap(Key::Return, U'\r');
    EXPECT_FALSE(Panel->InputOpen);
    EXPECT_FALSE(Panel->TextAllowed());
    Tap(Key::G);
    ASSERT_TRUE(Panel->QuickOpen());
    // The quick bar keeps keys from the game without being a text field, so the two states differ
    // here.
    EXPECT_TRUE(ChatPanel::CapturesKeys());
    EXPECT_FALSE(ChatPanel::IsTyping());
    // A digit picks the preset at that place in the bar, sends it and closes the bar; the third is
    // "so_close".
    Tap(Key::Digit3);
    EXPECT_FALSE(Panel->QuickOpen());
    ASSERT_TRUE(Until([&] { return Chat->Delivered == 1; }));
    EXPECT_EQ(RequestsOf("POST", "/api/v1/matches/M1/chat").back().Json()["presetId"].Str(""), "so_close");
    // The same key opens the bar and shuts it again.
    Tap(Key::G);
    Tap(Key::G);
    EXPECT_FALSE(Panel->QuickOpen());
}

TEST_F(ChatPanelKeysTest, APressOnTheQuickBarIsNotTakenByTheLinesUnderIt) {
    // Said before the client enters, so the lines come with its history page; thirty are enough to
    // give the history a scroll bar.
    for (int i = 0; i < 30; ++i) {
        Say(MatchChat, "u-ann", "line " + std::to_string(i));
    }
    Enter();
    Panel->SetExpanded(true);
    Tap(Key::G);
    ASSERT_TRUE(Panel->QuickOpen());
    const float bottom = UiSkin::Height() - Panel->Bottom - ChatPanel::BarHeight - 4.0f;
    // Two columns share the width with three gaps of 4 units. A panel 312 wide gives columns of
    // 150, and the right one starts 4 + 150 + 4 = 158 units in.
    const float cw = (Panel->PanelWidth() - 12.0f) / 2.0f;
    // The right column's first button, over the history's scroll bar.
    const Rect hello = UiSkin::V(Panel->Left + 4.0f + cw + 4.0f, bottom - QuickChatBar::Height + 36.0f, cw, 42.0f);
    // Three pixels inside the button's right edge, the spot where the button and the scroll bar
    // overlap.
    const glm::vec2 at{hello.XMax() - 3.0f, hello.Y + hello.Height / 2.0f};
    PointAt(at);
    InputFeed::Button(PointerButton::Left, true, at);
    Step();
    // Released in a later frame than the press, so the panel sees both halves of the click.
    InputFeed::Button(PointerButton::Left, false, at);
    Step();
    EXPECT_FALSE(Panel->QuickOpen());
    ASSERT_TRUE(Until([&] { return Chat->Delivered == 1; }));
    EXPECT_EQ(RequestsOf("POST", "/api/v1/matches/M1/chat").back().Json()["presetId"].Str(""), "thanks");
}

TEST_F(ChatPanelKeysTest, ALongPressOpensTheMenuUnlessThePointerMoved) {
    Say(MatchChat, "u-ann", "hello");
    Enter();
    Panel->SetExpanded(true);
    Step();
    const Rect history = UiSkin::V(Panel->Left, Panel->DrawnTop, 10, 10);
    const glm::vec2 name{history.X + UiSkin::Px(6) + 4.0f, history.Y + UiSkin::Px(6) + 6.0f};
    PointAt(name);
    InputFeed::Button(PointerButton::Left, true, name);
    // Held for 0.4 seconds the press is still too short; 0.2 seconds more bring the menu, without
    // waiting for the release.
    Run(0.4);
    EXPECT_FALSE(Panel->MenuOpen());
    Run(0.2);
    EXPECT_TRUE(Panel->MenuOpen());
    InputFeed::Button(PointerButton::Left, false, name);
    Step();
    Panel->CloseLayers();

    InputFeed::Button(PointerButton::Left, true, name);
    Step();
    const glm::vec2 moved = name + glm::vec2(0.0f, 12.0f);
    PointAt(moved);
    // Longer than the hold that opened the menu before, so the 12 pixels of travel are what keeps
    // it shut.
    Run(0.7);
    EXPECT_FALSE(Panel->MenuOpen()) << "a press that travelled is a scroll";
    InputFeed::Button(PointerButton::Left, false, moved);
    Step();
}

TEST_F(ChatPanelKeysTest, CollapsedLinesShowForEightSecondsAndFade) {
    Enter();
    Step();
    // The top of the panel when nothing but its bar is drawn. Y grows downwards, so a DrawnTop
    // below this value means that lines are showing above the bar.
    const float barTop = UiSkin::Height() - Panel->Bottom - ChatPanel::BarHeight - 4.0f;
    Step();
    EXPECT_EQ(Panel->DrawnTop, barTop) << "history lines never show collapsed";
    Say(MatchChat, "u-ann", "hello there");
    // The server has the line but the client does not ask for it until this hint says that the
    // head is at seq 1.
    Chat->OnHeadHint(1);
    ASSERT_TRUE(Until([&] { return Chat->Store.Count() == 1; }));
    Step();
    EXPECT_LT(Panel->DrawnTop, barTop);
    // The two runs stand on either side of the eight seconds: the line is still there after about
    // 7.5 and gone after about 9.5.
    Run(7.5);
    Step();
    EXPECT_LT(Panel->DrawnTop, barTop);
    Run(2.0);
    Step();
    EXPECT_EQ(Panel->DrawnTop, barTop);
    ASSERT_TRUE(Panel->OpenInput(false));
    Step();
    // The input's own height is taken off as well, so the old line must be showing again for this
    // to hold.
    EXPECT_LT(Panel->DrawnTop, barTop - ChatPanel::InputHeight) << "with the input open every recent line shows";
}

TEST_F(ChatPanelKeysTest, TheHistoryNeedsFortyUnitsOfRoom) {
    Enter();
    Panel->SetExpanded(true);
    Step();
    const float withHistory = Panel->DrawnTop;
    const float barTop = UiSkin::Height() - Panel->Bottom - ChatPanel::BarHeight - 4.0f;
    EXPECT_LT(withHistory, barTop - 40.0f);
    // Leaves 39 units between the panel's top limit and the bar, one short of what the history
    // needs, so the bar is drawn alone.
    Panel->Top = barTop - 39.0f;
    Step();
    EXPECT_EQ(Panel->DrawnTop, barTop);
}

TEST_F(ChatPanelKeysTest, ScrollingUpStopsTheHistoryFollowingNewLines) {
    Enter();
    // Adds straight to the store, so a line is there in the next frame without a fetch.
    const auto line = [&](std::int64_t seq) {
        ChatMessage m;
        m.Seq = seq;
        m.Id = "m" + std::to_string(seq);
        m.SenderId = "u-ann";
        m.SenderName = "Ann";
        m.Text = "line " + std::to_string(seq);
        Chat->Store.Add(m, true);
    };
    for (int i = 1; i <= 40; ++i) {
        line(i);
    }
    Panel->SetExpanded(true);
    Step();
    EXPECT_TRUE(Panel->FollowsNewLines());
    // Twenty units in from the corner, so the wheel turns over the history.
    const Rect history = UiSkin::V(Panel->Left + 20.0f, Panel->DrawnTop + 20.0f, 10, 10);
    PointAt({history.X, history.Y});
    InputFeed::Wheel({0.0f, 3.0f});
    Step();
    Step();
    EXPECT_FALSE(Panel->FollowsNewLines()) << "one wheel pass is enough";
    line(41);
    Step();
    EXPECT_FALSE(Panel->FollowsNewLines()) << "a new line does not pull the view down";
    // Far more than the 3 turned upwards, so the view is certain to reach the bottom.
    InputFeed::Wheel({0.0f, -100.0f});
    Step();
    Step();
    EXPECT_TRUE(Panel->FollowsNewLines()) << "back at the bottom it follows again";
}

TEST_F(ChatPanelKeysTest, ARightClickOnANameOpensTheUserMenu) {
    Say(MatchChat, "u-ann", "hello");
    Enter();
    Panel->SetExpanded(true);
    Step();
    const Rect history = UiSkin::V(Panel->Left, Panel->DrawnTop, 10, 10);
    const glm::vec2 name{history.X + UiSkin::Px(6) + 4.0f, history.Y + UiSkin::Px(6) + 6.0f};
    PointAt(name);
    InputFeed::Button(PointerButton::Right, true, name);
    Step();
    InputFeed::Button(PointerButton::Right, false, name);
    Step();
    ASSERT_TRUE(Panel->MenuOpen());
    EXPECT_TRUE(ChatPanel::CapturesKeys());
    // Down to the report button, into the reasons, back to the actions, and out.
    Tap(Key::Down);
    Tap(Key::Return, U'\r');
    Tap(Key::Escape);
    EXPECT_TRUE(Panel->MenuOpen());
    Tap(Key::Escape);
    EXPECT_FALSE(Panel->MenuOpen());
    // The reasons were opened but none was chosen, so no report may have gone out.
    EXPECT_TRUE(RequestsOf("POST", "/api/v1/chat/reports").empty());
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

/// A phone whose on-screen keyboard the test types on.
class FakePhone : public PhoneServices {
public:
    class Keyboard : public TouchKeyboard {
    public:
        explicit Keyboard(FakePhone& phone) : _phone(phone) {}
        // Clears the phone's pointer when the panel lets go of the keyboard, so a null Open tells
        // the test that it was dropped.
        ~Keyboard() override { _phone.Open = nullptr; }
        [[nodiscard]] std::string Text() const override { return Typed; }
        [[nodiscard]] Status State() const override { return Now; }
        void Hide() override { Hidden = true; }
        std::string Typed;
        Status Now = Status::Visible;
        bool Hidden = false;

    private:
        FakePhone& _phone;
    };

    void Vibrate(int) override {}
    void Share(std::string_view, std::string_view) override {}
    bool StoreSecret(std::string_view, std::string_view) override { return false; }
    std::optional<std::string> LoadSecret(std::string_view) override { return std::nullopt; }
    void DeleteSecret(std::string_view) override {}
    bool InstallPackage(std::string_view) override { return false; }
    [[nodiscard]] bool TouchKeyboardSupported() const override { return true; }
    // The caller owns the keyboard; the phone keeps a plain pointer through which the test types
    // and sets the state. It starts with the requested text, so what the panel already held is not
    // lost.
    std::unique_ptr<TouchKeyboard> OpenKeyboard(const TouchKeyboardRequest& request) override {
        Request = request;
        ++Opened;
        auto keyboard = std::make_unique<Keyboard>(*this);
        keyboard->Typed = request.Text;
        Open = keyboard.get();
        return keyboard;
    }

    TouchKeyboardRequest Request;
    int Opened = 0;
    Keyboard* Open = nullptr;
};

class ChatPanelPhoneTest : public test::ChatPanelTest {
protected:
    void SetUp() override {
        ChatPanelTest::SetUp();
        Platform::SetKind(PlatformKind::Android);
        Platform::SetPhone(&Phone);
    }
    void TearDown() override {
        // Destroys the panel while Phone still exists. A keyboard the panel holds writes to Phone
        // in its destructor, and Phone, a member of the derived fixture, would be gone before the
        // base's members.
        ChatPanelTest::TearDown();
        Platform::Reset();
    }
    FakePhone Phone;
};

TEST_F(ChatPanelPhoneTest, TheOnScreenKeyboardWritesAndSends) {
    ASSERT_TRUE(ChatPanel::UseTouchKeyboard());
    Enter();
    Step();
    ASSERT_TRUE(Panel->OpenInput(false));
    ASSERT_NE(Phone.Open, nullptr);
    EXPECT_EQ(Phone.Request.CharacterLimit, 120);
    EXPECT_FALSE(Phone.Request.Multiline);
    EXPECT_TRUE(ChatPanel::IsTyping());
    // Typing is a change of the keyboard's text, which the panel reads in its next frame.
    Phone.Open->Typed = "폰에서 안녕";
    Step();
    EXPECT_EQ(Panel->InputText(), "폰에서 안녕");
    // Done closes the keyboard and sends the text in one step, with no Enter key involved.
    Phone.Open->Now = TouchKeyboard::Status::Done;
    Step();
    EXPECT_EQ(Phone.Open, nullptr);
    EXPECT_FALSE(Panel->InputOpen);
    ASSERT_TRUE(Until([&] { return Chat->Delivered == 1; }));
    EXPECT_EQ(RequestsOf("POST", "/api/v1/matches/M1/chat").back().Json()["text"].Str(""), "폰에서 안녕");

    ASSERT_TRUE(Panel->OpenInput(false));
    Phone.Open->Typed = "never mind";
    Phone.Open->Now = TouchKeyboard::Status::Canceled;
    Step();
    EXPECT_FALSE(Panel->InputOpen);
    EXPECT_EQ(Panel->InputText(), "never mind") << "a cancelled text stays for the next time";
    // One keyboard for each OpenInput, so neither ending opened another.
    EXPECT_EQ(Phone.Opened, 2);
}

}  // namespace
}  // namespace tarvik
