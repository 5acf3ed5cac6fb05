/*
 * Runs the one-line text field and the password field through whole GUI frames with made-up input,
 * then checks the bound strings, the name of the focused field, the clipboard and the draw list.
 * One callback, registered in the set-up, draws both fields and a button from the fixture's
 * members, so a change to a member shows in the next frame. Focus and caret carry over between
 * frames, which makes the order of the frames in a test matter.
 */
#include <gtest/gtest.h>

#include "host/gui/gui.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_fixture.h"
#include "host/gui/gui_runner.h"
#include "host/input/input_feed.h"

namespace tarvik {
namespace {

class GuiFieldTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        Add(0, [this] {
            if (ShowName) {
                Gui::TextField(NameRect, Name, "name", MaxLength);
            }
            Gui::PasswordField(SecretRect, Secret, "secret");
            Gui::Button({400, 0, 50, 30}, "go");
        });
    }
    Rect NameRect{0, 0, 300, 30};
    Rect SecretRect{0, 40, 300, 30};
    std::string Name;
    std::string Secret;
    // Zero means no limit; the paste of 15 characters at the end of the length test relies on it.
    int MaxLength = 0;
    bool ShowName = true;
};

TEST_F(GuiFieldTest, FocusByClickOrNameAndTextInputOnlyWhileFocused) {
    EXPECT_FALSE(GuiRunner::WantsTextInput());
    // The point lies in NameRect; (10, 50) further down lies in SecretRect, which spans y 40 to
    // 70.
    Click({10, 10});
    EXPECT_EQ(Gui::FocusedField(), "name");
    EXPECT_TRUE(GuiRunner::WantsTextInput());
    Frame(Text(U"한글 ok"));
    EXPECT_EQ(Name, "한글 ok");
    Click({10, 50});
    EXPECT_EQ(Gui::FocusedField(), "secret");
    Click({425, 10});
    EXPECT_EQ(Gui::FocusedField(), "secret") << "buttons never take keyboard focus";
    // No control is drawn here, and such a click clears the focus, unlike the click on the button
    // before it.
    Click({600, 500});
    EXPECT_EQ(Gui::FocusedField(), "");
    EXPECT_FALSE(GuiRunner::WantsTextInput());
    Gui::FocusField("name");
    EXPECT_EQ(Gui::FocusedField(), "name") << "settable outside a pass";
    Frame();
    EXPECT_EQ(Gui::FocusedField(), "name");
}

TEST_F(GuiFieldTest, FocusIsLostWhenTheFieldIsNoLongerDrawnAndKeptOnEnterAndEscape) {
    Gui::FocusField("name");
    InputEvent enter = KeyDown(Key::Return);
    enter.Character = U'\n';
    InputEvent tab = KeyDown(Key::Tab);
    tab.Character = U'\t';
    // A line feed can arrive on the key press itself or as a separate text event, and so can a
    // tab. Both ways are sent, and neither may alter the text.
    Frame({enter, Typed(U'\n'), KeyDown(Key::Escape), KeyDown(Key::KeypadEnter), tab, Typed(U'\t')});
    EXPECT_EQ(Gui::FocusedField(), "name");
    EXPECT_EQ(Name, "") << "line feeds and tabs do not go into a one-line field";
    ShowName = false;
    Frame();
    EXPECT_EQ(Gui::FocusedField(), "");
    ShowName = true;
    // Drawing the field again does not bring its focus back, so this character goes nowhere.
    Frame(Text(U"x"));
    EXPECT_EQ(Name, "");
}

// As the window feeds them: a tap of a finger focuses the field, and a held Backspace keeps deleting.
TEST_F(GuiFieldTest, TapsAndHeldKeysComeThroughTheInputLayer) {
    InputFeed::Reset();
    InputFeed::SetWindowHeight(600);
    auto frame = [this] {
        // Publishing comes first, because RunFrame is given the events that Input::Events()
        // returns afterwards.
        InputFeed::Publish();
        GuiRunner::RunFrame(Input::Events(), Pointer, Screen, Composition);
    };
    // Both ends of the tap are fed before one publish, so the whole tap falls into a single frame.
    InputFeed::TouchChanged(4, TouchPhase::Began, {20, 15});
    InputFeed::TouchChanged(4, TouchPhase::Ended, {20, 15});
    frame();
    EXPECT_EQ(Gui::FocusedField(), "name");
    InputFeed::Text("abcd");
    frame();
    InputFeed::KeyChanged(Key::Backspace, true, U'\b');
    frame();
    EXPECT_EQ(Name, "abc");
    InputFeed::KeyRepeated(Key::Backspace, U'\b');
    InputFeed::KeyRepeated(Key::Backspace, U'\b');
    frame();
    EXPECT_EQ(Name, "a");
    // No release was fed, yet Down is false: repeats edit the text without counting as a new
    // press.
    EXPECT_FALSE(Input::Down(Key::Backspace));
    InputFeed::Reset();
}

TEST_F(GuiFieldTest, EditingKeysAndTheLengthLimit) {
    MaxLength = 5;
    Gui::FocusField("name");
    Frame(Text(U"abcdefg"));
    EXPECT_EQ(Name, "abcde");
    // From the end of "abcde" the caret moves to between c and d. Backspace then takes c and
    // Delete takes d, which leaves "abe".
    Frame({KeyDown(Key::Left), KeyDown(Key::Left), KeyDown(Key::Backspace), KeyDown(Key::Delete)});
    EXPECT_EQ(Name, "abe");
    // The result has five characters but seven bytes in UTF-8, so the limit of 5 counts
    // characters.
    Frame({KeyDown(Key::Home), Typed(U'가'), KeyDown(Key::End), Typed(U'z')});
    EXPECT_EQ(Name, "가abez");
    Frame({KeyDown(Key::Home), KeyDown(Key::Right), KeyDown(Key::Right, false, true), KeyDown(Key::Backspace)});
    EXPECT_EQ(Name, "가bez") << "shift-arrow selects, backspace deletes the selection";
    // End drops the selection, so the paste is added after the four characters. One place is left,
    // and just the first character of the clipboard fits.
    Frame({KeyDown(Key::A, true), KeyDown(Key::C, true), KeyDown(Key::End), KeyDown(Key::V, true)});
    EXPECT_EQ(Gui::Clipboard(), "가bez");
    EXPECT_EQ(Name, "가bez가") << "pasting adds what fits the limit";
    Frame({KeyDown(Key::A, true), KeyDown(Key::X, true)});
    EXPECT_EQ(Name, "");
    Gui::SetClipboard("line one\nline\ttwo\x01");
    MaxLength = 0;
    Frame({KeyDown(Key::V, true)});
    EXPECT_EQ(Name, "line onelinetwo") << "line breaks, tabs and other controls are dropped from pasted text";
}

TEST_F(GuiFieldTest, CaretStaysWhenTheCallerRewritesTheText) {
    Gui::FocusField("name");
    Frame(Text(U"hello"));
    Frame({KeyDown(Key::Left), KeyDown(Key::Left)});
    Name = "HELLO world";  // the caller changes the text between frames
    // The caret stood at 5 after "hello" and went two steps left to 3, so the underscore lands
    // after "HEL" in the new text.
    Frame(Text(U"_"));
    EXPECT_EQ(Name, "HEL_LO world");
    Name = "ab";
    Frame(Text(U"!"));
    EXPECT_EQ(Name, "ab!") << "a caret past the new end stays at the end";
    Name = "가나";
    Frame(Text(U"?"));
    EXPECT_EQ(Name, "가?나") << "a caret inside a character moves back to its start";
}

TEST_F(GuiFieldTest, PasswordsShowBulletsAndNeverReachTheClipboard) {
    Gui::FocusField("secret");
    Gui::SetClipboard("before");
    Frame(Text(U"pa55"));
    // Neither copy nor cut touches the clipboard here, and the cut also leaves the password as it
    // was.
    Frame({KeyDown(Key::A, true), KeyDown(Key::C, true), KeyDown(Key::X, true)});
    EXPECT_EQ(Secret, "pa55");
    EXPECT_EQ(Gui::Clipboard(), "before");
    Frame({KeyDown(Key::End), KeyDown(Key::Backspace)});
    EXPECT_EQ(Secret, "pa5");
    // Texture coordinates tell which glyphs are drawn. Equal lists for two different compositions
    // mean that the same bullet glyph stood in for both.
    auto uvs = [] {
        std::vector<float> out;
        for (const GuiVertex& v : GuiRunner::DrawList().Vertices()) {
            out.push_back(v.U);
            out.push_back(v.V);
        }
        return out;
    };
    const size_t quads = GuiRunner::DrawList().QuadCount();
    Composition = "한";
    Frame();
    const std::vector<float> composing = uvs();
    Composition = "\u2022";
    Frame();
    EXPECT_EQ(uvs(), composing) << "a password's composition shows as bullets";
    EXPECT_GT(GuiRunner::DrawList().QuadCount(), quads);
}

TEST_F(GuiFieldTest, CompositionIsShownButNotTyped) {
    Gui::FocusField("name");
    Frame(Text(U"a"));
    const size_t plain = GuiRunner::DrawList().QuadCount();
    Composition = "한";
    Frame();
    EXPECT_EQ(Gui::Composition(), "한");
    EXPECT_EQ(Name, "a");
    EXPECT_GT(GuiRunner::DrawList().QuadCount(), plain + 1) << "the composed glyph and its underline";
    // The finished text arrives as ordinary text events, and that is what puts it into Name.
    Composition.clear();
    Frame(Text(U"한"));
    EXPECT_EQ(Name, "a한");
}

TEST_F(GuiFieldTest, ClickPlacesTheCaret) {
    Name = "abcdef";
    // A click left of the first letter's middle puts the caret before it; the one at x = 290 lies
    // past the text and puts it at the end.
    Click({2, 10});
    Frame(Text(U"<"));
    EXPECT_EQ(Name, "<abcdef");
    Click({290, 10});
    Frame(Text(U">"));
    EXPECT_EQ(Name, "<abcdef>");
}

}  // namespace
}  // namespace tarvik
