// The chat panel in English and Korean, at a desktop's 1280 x 720 and 1920 x 1080 and a phone's 844 x 390, written
// into build/test-pictures/chat/ for a person to look at. The checks catch rectangles that leave the screen and a
// toggle label that does not fit its button.
#include <string>
#include <string_view>
#include <tuple>

#include <gtest/gtest.h>

#include "chat_panel_fixture.h"
#include "client/services/online/chat/chat_errors.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "support/ui_picture_fixture.h"

namespace tarvik {
namespace {

using Screen = std::tuple<std::string_view, int, int>;

class ChatPanelPictures : public test::ChatPanelTest, public ::testing::WithParamInterface<Screen> {
protected:
    // The base set-up chooses English at 1280 x 720; the parameter's language and size replace
    // that before the first frame.
    void SetUp() override {
        ChatPanelTest::SetUp();
        auto [code, width, height] = GetParam();
        _code = code;
        _size = {width, height};
        UseScreen(code, width, height);
    }

    // Puts a line straight into the store as a live one, under the next seq, so a scene needs no
    // posts and no waiting.
    void Live(std::string sender, std::string name, std::string text, std::string channel = "all",
              std::string kind = "text", std::optional<std::string> preset = std::nullopt) {
        ChatMessage m;
        m.Seq = ++_seq;
        m.Id = "m" + std::to_string(_seq);
        m.SenderId = std::move(sender);
        m.SenderName = std::move(name);
        m.Text = std::move(text);
        m.Channel = std::move(channel);
        m.Kind = std::move(kind);
        m.PresetId = std::move(preset);
        // Times start at 2026-01-01 00:00 UTC and grow by 61 seconds a line, so neighbouring lines
        // never share a minute: seq 1 is at 00:01:01 and seq 2 at 00:02:02. The cast makes the
        // product 64-bit.
        m.CreatedAt = UtcFromMillis(1'767'225'600'000 + std::int64_t{_seq} * 61'000);
        Chat->Store.Add(m, true);
    }

    // Gathers the lines that are hard to lay out: a system line without a name, a long Korean team
    // line, an overlong nickname on a preset without text, markup in a name and a text, and a
    // deleted line.
    void Conversation() {
        Live("server", "", "Round 2 begins. Wind is picking up.", "all", "system");
        Live("u-ann", "Ann", "nice one, that bridge is gone");
        Live("u-kim", "김철수", "다리가 무너졌어요! 이제 건너갈 수 없어요. 다음 턴에 오른쪽 섬으로 쏴 주세요.", "team");
        Live("u-me", "Me", "I'll take the tank on the hill");
        Live("u-long", "AVeryLongNicknameIndeed", "", "all", "quick", "well_played");
        Live("u-bo", "<b>Bo</b>", "<color=#ff0000>markup stays text</color>");
        Live("u-ann", "Ann", "gone");
        ChatMessage del;
        del.Seq = ++_seq;
        del.Kind = "delete";
        // The delete has already taken its own seq, so one less is the line before it: "gone" is
        // 7, the delete is 8 and targets 7.
        del.TargetSeq = _seq - 1;
        Chat->Store.Add(del, true);
    }

    // Two frames run before the picture, so that what the caller has just changed has passed
    // through the panel's keys and drawing.
    void Shot(const std::string& scene) {
        Step();
        Step();
        const std::unique_ptr<Texture> pixels = Picture();
        test::SaveUiPicture("chat", scene, _code, _size, *pixels);
        EXPECT_TRUE(Panel->ToggleFits()) << scene << ": " << Panel->ToggleText();
    }

    std::string _code;
    test::PictureSize _size{0, 0};
    int _seq = 0;
};

TEST_P(ChatPanelPictures, EveryLayer) {
    Enter(true, 0);
    Shot("empty_collapsed");
    Panel->SetExpanded(true);
    Shot("empty_history");
    Panel->SetExpanded(false);

    Conversation();
    // Set by hand, so the toggle shows a two-digit count whatever the store has counted.
    Chat->Store.Unread = 12;
    Shot("collapsed");
    ASSERT_TRUE(Panel->OpenInput(true));
    Shot("collapsed_input");
    Panel->CloseInput();

    for (int i = 0; i < 20; ++i) {
        Live("u-" + std::to_string(i % 3), i % 2 == 0 ? "Dana" : "하늘", "line number " + std::to_string(i));
    }
    Panel->SetExpanded(true);
    ASSERT_TRUE(Panel->OpenInput(false));
    Shot("history_input");
    Panel->SubmitText(std::string(110, 'x'), false);
    Panel->CloseInput();

    Panel->CloseLayers();
    ASSERT_TRUE(Panel->OpenInput(false));
    Shot("history_typing");
    Panel->CloseInput();

    Tap(Key::G);
    ASSERT_TRUE(Panel->QuickOpen());
    Shot("quick");
    Panel->CloseLayers();

    // One hour from the current clock, so the ban is still running when the picture is taken; it
    // is lifted again afterwards.
    Chat->BannedUntil = UtcFromMillis(Time::UtcMillis() + 3'600'000);
    Shot("banned");
    Chat->BannedUntil.reset();
}

TEST_P(ChatPanelPictures, TheUserMenu) {
    Enter();
    Live("u-ann", "AVeryLongNicknameIndeed", "the whole of this line shows under the name in the menu, cut short");
    Live("u-kim", "김철수", "다리가 무너졌어요!");
    Panel->SetExpanded(true);
    Step();
    // Open the menu through the panel, as a right click does, on another player's line.
    const Rect history = UiSkin::V(Panel->Left, Panel->DrawnTop, 10, 10);
    // The sender's name follows the time label, so the label's width is measured and added to the
    // padding; 12 pixels more land inside the name.
    const float time = ChatLineFormat::Meta().CalcSize("00:00 ").x;
    const glm::vec2 name{history.X + UiSkin::Px(6) + time + 12.0f, history.Y + UiSkin::Px(6) + 6.0f};
    PointAt(name);
    InputFeed::Button(PointerButton::Right, true, name);
    Step();
    InputFeed::Button(PointerButton::Right, false, name);
    // The press alone has opened the menu, as no frame runs between the release and the check. The
    // pointer leaves the window so that it covers nothing in the picture.
    PointAt({-100, -100});
    ASSERT_TRUE(Panel->MenuOpen());
    Shot("menu");
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so the parts are
// joined as in en_1280x720.
std::string Name(const ::testing::TestParamInfo<Screen>& info) {
    return std::string(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param)) + "x" +
           std::to_string(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Screens, ChatPanelPictures,
                         ::testing::Values(Screen{"en", 1280, 720}, Screen{"en", 1920, 1080}, Screen{"en", 844, 390},
                                           Screen{"ko", 1280, 720}, Screen{"ko", 1920, 1080}, Screen{"ko", 844, 390}),
                         Name);

}  // namespace
}  // namespace tarvik
