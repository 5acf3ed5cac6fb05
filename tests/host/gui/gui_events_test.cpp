#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "host/gui/gui.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_fixture.h"
#include "host/gui/gui_runner.h"

namespace tarvik {
namespace {

using GuiEventsTest = GuiFixture;

TEST_F(GuiEventsTest, ClickNeedsPressAndReleaseInsideAnEnabledButton) {
    const Rect button{100, 100, 80, 30};
    int clicks = 0;
    bool enabled = true;
    Add(0, [&] {
        Gui::SetEnabled(enabled);
        clicks += Gui::Button(button, "OK") ? 1 : 0;
    });
    Click({120, 110});
    EXPECT_EQ(clicks, 1);
    Frame({Down({120, 110})});
    Frame({Drag({300, 300}, {180, 190}), Up({300, 300})});
    EXPECT_EQ(clicks, 1) << "released outside";
    Frame({Down({10, 10})});
    Frame({Drag({120, 110}, {110, 100}), Up({120, 110})});
    EXPECT_EQ(clicks, 1) << "pressed outside";
    enabled = false;
    Click({120, 110});
    EXPECT_EQ(clicks, 1) << "disabled";
    enabled = true;
    Click({180, 130});
    EXPECT_EQ(clicks, 1) << "right and bottom edges are outside";
    Click({100, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(GuiEventsTest, FirstDrawnEnabledButtonTakesThePress) {
    std::vector<std::string> clicked;
    bool firstEnabled = true;
    Add(0, [&] {
        Gui::SetEnabled(firstEnabled);
        if (Gui::Button({0, 0, 100, 100}, "first")) {
            clicked.push_back("first");
        }
        Gui::SetEnabled(true);
        Gui::Label({0, 0, 100, 100}, "labels take nothing");
        if (Gui::Button({0, 0, 100, 100}, "second")) {
            clicked.push_back("second");
        }
    });
    Click({50, 50});
    firstEnabled = false;
    Click({50, 50});
    EXPECT_EQ(clicked, (std::vector<std::string>{"first", "second"}));
}

// A panel that takes the place of another during a frame's first pass (its time ran out, say) was never seen: the
// press of that frame reaches none of its controls, button, slider or field, and the next press does.
TEST_F(GuiEventsTest, APressReachesOnlyControlsThePlayerSaw) {
    bool panelUp = true;
    bool swapOnPass = false;
    std::vector<std::string> clicked;
    float value = 0.0f;
    std::string text = "text";
    Add(0, [&] {
        if (swapOnPass && Gui::EventType() != GuiEventType::Repaint) {
            panelUp = false;
        }
        if (panelUp) {
            if (Gui::Button({0, 0, 100, 100}, "old")) {
                clicked.push_back("old");
            }
            return;
        }
        if (Gui::Button({10, 10, 100, 40}, "new")) {
            clicked.push_back("new");
        }
        value = Gui::HorizontalSlider({10, 60, 100, 20}, value, 0.0f, 1.0f);
        Gui::TextField({10, 90, 100, 20}, text, "field");
    });
    Frame();
    swapOnPass = true;
    for (glm::vec2 at : {glm::vec2(50, 30), glm::vec2(100, 70), glm::vec2(50, 100)}) {
        Click(at);
        EXPECT_EQ(Gui::FocusedField(), "") << at.y;
        panelUp = true;
        Frame();
    }
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(value, 0.0f);

    swapOnPass = false;
    panelUp = false;
    Frame();
    Click({50, 30});
    EXPECT_EQ(clicked, std::vector<std::string>{"new"});
}

// Controls that move every frame (sliding in, standing where the world projects a point) stay who they are: a press
// where the player saw one takes it, even where it no longer stands, in one frame or held over several while it moves.
TEST_F(GuiEventsTest, AControlThatMovesEveryFrameTakesThePress) {
    float shift = 0;
    int clicks = 0;
    int taps = 0;
    float value = 0;
    std::string text;
    Add(0, [&] {
        clicks += Gui::Button({100, 100 + shift, 80, 30}, "Next") ? 1 : 0;
        taps += Gui::InvisibleButton({300, 100 + shift, 80, 30}) ? 1 : 0;
        value = Gui::HorizontalSlider({100, 200 + shift, 200, 20}, value, 0, 1);
        Gui::TextField({100, 300 + shift, 200, 30}, text, "name");
    });
    // Each frame draws everything 6 px higher than the last.
    auto frame = [&](std::vector<InputEvent> events) {
        shift -= 6;
        Frame(std::move(events));
    };
    frame({});
    struct Case {
        const char* Name;
        float Below;  // how far below the top of where the player saw it
        bool Held;    // released a frame later, the control having moved on
    } cases[] = {{"in the middle", 15, false}, {"held", 15, true}, {"where it no longer stands", 27, false}};
    for (const Case& c : cases) {
        for (float x : {140.0f, 340.0f}) {
            const glm::vec2 at{x, 100 + shift + c.Below};
            Pointer = at;
            if (c.Held) {
                frame({Down(at)});
                frame({Up(at)});
            } else {
                frame({Down(at), Up(at)});
            }
        }
        Gui::FocusField({});
        const glm::vec2 field{150, 300 + shift + c.Below};
        Pointer = field;
        frame({Down(field), Up(field)});
        EXPECT_EQ(Gui::FocusedField(), "name") << c.Name;
    }
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(taps, 3);

    // A drag of the slider follows the pointer while the slider rises under it; the default thumb is 12 wide.
    const glm::vec2 press{200, 200 + shift + 10};
    Pointer = press;
    frame({Down(press)});
    EXPECT_FLOAT_EQ(value, 0.5f);
    frame({Drag({294, press.y}, {94, 0})});
    EXPECT_FLOAT_EQ(value, 1.0f);
    frame({Up({294, press.y})});
}

// A button held while it slides keeps the press when another button comes up where it was first drawn, before it in
// the callback: the newcomer neither takes the press nor clicks on the release.
TEST_F(GuiEventsTest, AHeldMovingButtonKeepsItsPressWhenANewcomerTakesItsFirstPlace) {
    float shift = 0;
    bool other = false;
    std::vector<std::string> clicked;
    Add(0, [&] {
        if (other && Gui::Button({100, 100, 80, 30}, "Other")) {
            clicked.push_back("Other");
        }
        if (Gui::Button({100, 100 + shift, 80, 30}, "Next")) {
            clicked.push_back("Next");
        }
    });
    Frame();
    for (int i = 0; i < 3; ++i) {
        shift -= 6;
        Frame();
    }
    const glm::vec2 at{140, 100 + shift + 15};
    Pointer = at;
    Frame({Down(at)});
    other = true;
    Frame();
    Frame({Up(at)});
    EXPECT_EQ(clicked, std::vector<std::string>{"Next"});
}

// A panel put in another's place under its own key is a stranger to it, however alike their buttons: the press of
// the frame it came up in is used up, and the next one reaches it.
TEST_F(GuiEventsTest, APanelUnderItsOwnKeyIsNotTakenForTheOneItReplaced) {
    std::uint64_t panel = 1;
    bool swapOnPass = false;
    std::vector<std::uint64_t> clicked;
    Add(0, [&] {
        if (swapOnPass && !Gui::IsRepaint()) {
            swapOnPass = false;
            panel = 2;
        }
        Gui::PushId(panel);
        // The new panel stands a little lower than the old one did: the same button, moved.
        if (Gui::Button({100, 100 + 10.0f * static_cast<float>(panel), 80, 30}, "OK")) {
            clicked.push_back(panel);
        }
        Gui::PopId();
    });
    Frame();
    swapOnPass = true;
    Click({140, 120});
    EXPECT_TRUE(clicked.empty());
    Click({140, 130});
    EXPECT_EQ(clicked, std::vector<std::uint64_t>{2});
}

// A press over a control the player never saw (it took another's place during this frame) is used up there: no
// control drawn after it in the callback and no callback beneath takes it instead. Once seen, it takes the press.
TEST_F(GuiEventsTest, APressThatAnUnseenControlRefusesReachesNothingElse) {
    enum class Kind { Button, Slider, Field };
    for (Kind kind : {Kind::Button, Kind::Slider, Kind::Field}) {
        _callbacks.clear();
        GuiRunner::Reset();
        bool up = false;
        bool appearOnPass = false;
        std::vector<std::string> clicked;
        float value = 0;
        std::string text;
        Add(0, [&] {
            if (appearOnPass && !Gui::IsRepaint()) {
                up = true;
            }
            if (up) {
                const Rect r{20, 20, 100, 40};
                switch (kind) {
                    case Kind::Button:
                        if (Gui::Button(r, "new")) {
                            clicked.push_back("new");
                        }
                        break;
                    case Kind::Slider:
                        value = Gui::HorizontalSlider(r, value, 0, 1);
                        break;
                    case Kind::Field:
                        Gui::TextField(r, text, "field");
                        break;
                }
            }
            if (Gui::Button({0, 0, 200, 200}, "after")) {
                clicked.push_back("after");
            }
        });
        Add(1, [&] {
            if (Gui::Button({0, 0, 400, 400}, "beneath")) {
                clicked.push_back("beneath");
            }
        });
        Frame();
        appearOnPass = true;
        Click({110, 40});
        const int k = static_cast<int>(kind);
        EXPECT_TRUE(clicked.empty()) << k << ": " << (clicked.empty() ? "" : clicked.front());
        EXPECT_EQ(value, 0.0f) << k;
        EXPECT_EQ(Gui::FocusedField(), "") << k;

        Click({110, 40});
        switch (kind) {
            case Kind::Button:
                EXPECT_EQ(clicked, std::vector<std::string>{"new"});
                break;
            case Kind::Slider:
                EXPECT_GT(value, 0.5f);
                EXPECT_TRUE(clicked.empty());
                break;
            case Kind::Field:
                EXPECT_EQ(Gui::FocusedField(), "field");
                EXPECT_TRUE(clicked.empty());
                break;
        }
    }
}

TEST_F(GuiEventsTest, LowerDepthGetsInputFirstAndPaintsLast) {
    std::vector<std::string> order;
    auto record = [&](const char* name) {
        return [&order, name] {
            order.push_back(std::string(name) + ":" + std::to_string(static_cast<int>(Gui::EventType())));
            if (Gui::EventType() == GuiEventType::MouseDown) {
                Gui::Event().Use();
            }
        };
    };
    Add(5, record("high"));
    Add(-1, record("low"));
    Add(5, record("high2"));
    Pointer = {1, 1};
    Frame({Down({1, 1})});
    const std::string down = std::to_string(static_cast<int>(GuiEventType::MouseDown));
    const std::string used = std::to_string(static_cast<int>(GuiEventType::Used));
    const std::string repaint = std::to_string(static_cast<int>(GuiEventType::Repaint));
    EXPECT_EQ(order, (std::vector<std::string>{"low:" + down, "high:" + used, "high2:" + used, "high2:" + repaint,
                                               "high:" + repaint, "low:" + repaint}));
}

TEST_F(GuiEventsTest, EventsOnlyInsideCallbacksAndPointerValidOnRepaint) {
    EXPECT_EQ(Gui::EventType(), GuiEventType::None);
    EXPECT_THROW(Gui::Button({0, 0, 10, 10}, "x"), std::logic_error);
    EXPECT_THROW(Gui::Label({0, 0, 10, 10}, "x"), std::logic_error);
    glm::vec2 seen{-1, -1};
    int passes = 0;
    Add(0, [&] {
        ++passes;
        if (Gui::IsRepaint()) {
            seen = Gui::Event().Position;
        }
    });
    Pointer = {321, 123};
    Frame();
    EXPECT_EQ(passes, 1) << "a frame with no input has exactly one repaint";
    EXPECT_EQ(seen, glm::vec2(321, 123));
    Frame({KeyDown(Key::A), Typed(U'a'), Down({1, 1}), Up({1, 1})});
    EXPECT_EQ(passes, 1 + 5);
    EXPECT_EQ(Gui::EventType(), GuiEventType::None);
}

TEST_F(GuiEventsTest, StateIsResetBeforeEachCallback) {
    std::vector<bool> fresh;
    auto check = [&] {
        fresh.push_back(Gui::Tint() == Color::White() && Gui::Enabled() && Gui::Matrix() == glm::mat3(1.0f) &&
                        &Gui::Skin() == &GuiSkin::Default());
        Gui::SetTint({1, 0, 0, 1});
        Gui::SetEnabled(false);
        Gui::RotateAroundPivot(30, {5, 5});
        auto skin = std::make_shared<GuiSkin>(Gui::Skin());
        Gui::SetSkin(skin);
        EXPECT_EQ(&Gui::Skin(), skin.get());
    };
    Add(0, check);
    Add(1, check);
    Frame();
    Frame();
    EXPECT_EQ(fresh, std::vector<bool>(4, true));
}

TEST_F(GuiEventsTest, PressSurvivesControlsComingAndGoingDuringADrag) {
    int extra = 0;
    int clicks = 0;
    Add(0, [&] {
        for (int i = 0; i < extra; ++i) {
            Gui::Button({0, static_cast<float>(300 + 40 * i), 50, 30}, "new");
        }
        clicks += Gui::Button({10, 10, 100, 40}, "held") ? 1 : 0;
    });
    Pointer = {50, 30};
    Frame({Down({50, 30})});
    extra = 3;
    Frame({Drag({52, 31}, {2, 1})});
    extra = 0;
    Frame({Drag({53, 31}, {1, 0})});
    extra = 1;
    Frame({Up({53, 31})});
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiEventsTest, UsedKeyNeverReachesTheField) {
    std::string text;
    Add(0, [&] {
        if (Gui::EventType() == GuiEventType::KeyDown && Gui::Event().Character == U'x') {
            Gui::Event().Use();
        }
        Gui::TextField({0, 0, 200, 30}, text, "f");
    });
    Gui::FocusField("f");
    Frame(Text(U"axb"));
    EXPECT_EQ(text, "ab");
}

TEST_F(GuiEventsTest, SliderReturnsItsValueUntouchedUnlessDragged) {
    const Rect track{100, 100, 200, 20};
    float value = 0.1234567f;
    float returned = 0;
    Add(0, [&] { returned = value = Gui::HorizontalSlider(track, value, 0, 1); });
    for (float v : {0.1234567f, 5.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
        value = v;
        Frame({Down({10, 10}), Up({10, 10}), KeyDown(Key::Right)});
        EXPECT_EQ(std::bit_cast<std::uint32_t>(returned), std::bit_cast<std::uint32_t>(v)) << v;
    }
    // The default thumb is 12 wide: its centre travels from 106 to 294.
    value = 0;
    Frame({Down({200, 110})});
    EXPECT_FLOAT_EQ(value, 0.5f);
    Frame({Drag({294, 110}, {94, 0})});
    EXPECT_FLOAT_EQ(value, 1.0f);
    Frame({Drag({500, 110}, {206, 0})});
    EXPECT_FLOAT_EQ(value, 1.0f) << "clamped";
    Frame({Up({500, 110})});
    Frame({Drag({106, 110}, {-394, 0})});
    EXPECT_FLOAT_EQ(value, 1.0f) << "released: no longer follows";

    float reversed = 0;
    Add(1, [&] { reversed = Gui::HorizontalSlider({100, 200, 200, 20}, reversed, 10, -10); });
    Frame({Down({106, 210}), Up({106, 210})});
    EXPECT_FLOAT_EQ(reversed, 10);
}

TEST_F(GuiEventsTest, ScrollViewShiftsThePointerAndClips) {
    const Rect view{100, 100, 200, 100};
    float scroll = 80;
    std::vector<int> clicked;
    glm::vec2 inside{};
    Add(0, [&] {
        scroll = Gui::BeginScrollView(view, scroll, 400);
        inside = Gui::PointerPosition();
        for (int i = 0; i < 10; ++i) {
            if (Gui::Button({0, static_cast<float>(i * 40), 100, 40}, "row")) {
                clicked.push_back(i);
            }
        }
        Gui::EndScrollView();
    });
    Click({150, 125});  // content y = 25 + 80 = 105: row 2
    EXPECT_EQ(inside, glm::vec2(50, 105));
    Click({150, 95});  // above the view: row 1 lies there in content, but it is clipped
    Click({150, 205});
    EXPECT_EQ(clicked, std::vector<int>{2});
    Pointer = {150, 150};
    Frame({Wheel({150, 150}, -1)});
    EXPECT_EQ(scroll, 120);
    Frame({Wheel({150, 150}, 100)});
    EXPECT_EQ(scroll, 0);
    Frame({Wheel({150, 150}, -100)});
    EXPECT_EQ(scroll, 300) << "content 400 high, view 100";
    Frame({Wheel({20, 20}, 1)});
    EXPECT_EQ(scroll, 300) << "the wheel outside the view";
}

TEST_F(GuiEventsTest, MatrixTurnsClockwiseAndMovesThePointerWithTheDrawing) {
    int clicks = 0;
    glm::vec2 local{};
    Add(0, [&] {
        Gui::RotateAroundPivot(90, {100, 100});
        local = Gui::PointerPosition();
        // Right of the pivot before turning; a clockwise quarter turn (y down) puts it below the pivot.
        clicks += Gui::Button({150, 90, 40, 20}, "turned") ? 1 : 0;
    });
    Click({170, 100});
    EXPECT_EQ(clicks, 0);
    Click({100, 170});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(local.x, 170, 1e-3);
    EXPECT_NEAR(local.y, 100, 1e-3);
    const glm::mat3 before(1.0f);
    Add(1, [&] {
        Gui::ScaleAroundPivot({2, 2}, {10, 10});
        glm::vec3 p = Gui::Matrix() * glm::vec3(20, 10, 1);
        EXPECT_NEAR(p.x, 30, 1e-4);
        EXPECT_NEAR(p.y, 10, 1e-4);
    });
    Frame();
    (void)before;
}

TEST_F(GuiEventsTest, NegativeSizesAreTolerated) {
    int clicks = 0;
    Add(0, [&] {
        clicks += Gui::Button({200, 200, -100, -50}, "flipped") ? 1 : 0;
        Gui::Label({10, 10, -5, -5}, "tiny");
        Gui::DrawRoundedRect({50, 50, -20, 10}, Color::White(), 4);
        (void)Gui::HorizontalSlider({300, 300, -100, -10}, 0.5f, 0, 1);
        (void)Gui::BeginScrollView({0, 0, -10, -10}, 5, -3);
        Gui::EndScrollView();
    });
    Click({150, 175});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tarvik
