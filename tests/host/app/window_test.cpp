/*
 * Checks the headless window from both sides: its OpenGL ES context can be drawn to and read back,
 * and input pushed into the window comes out of Input like real input. Pushed events travel in two
 * steps, PumpEvents and then InputFeed::Publish, and only after both does Input show them.
 */
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/input/input.h"
#include "host/input/input_feed.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

using WindowTest = test::HostGlTest;

TEST_F(WindowTest, AHeadlessWindowHasAnOpenGlEs3ContextWithDepthAndStencil) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Stops the test here, since strncmp must not be given a null pointer.
    ASSERT_NE(version, nullptr);
    // Compares just the first 11 characters, so any 3.x version passes.
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 3", 11), 0) << version;
    EXPECT_TRUE(GlWindow().Headless());
    EXPECT_EQ(GlWindow().Size(), glm::ivec2(256, 256));
    GLint depth = 0;
    GLint stencil = 0;
    // GL_DEPTH and GL_STENCIL name the buffers of the default framebuffer; a framebuffer object
    // would need the attachment names instead.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
}

TEST_F(WindowTest, TheContextClearsAndReadsBack) {
    glViewport(0, 0, 256, 256);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // One RGBA pixel of unsigned bytes fills the four-byte array exactly; a channel cleared to 1.0
    // reads back as 255.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 255);
}

// Everything the unattended driver pushes comes back out of the window's own event path.
TEST_F(WindowTest, PushedInputIsReadAsTheSystemsOwn) {
    // The input state is static, so the test starts from a clean one and resets it again at the
    // end.
    InputFeed::Reset();
    Window& window = GlWindow();
    window.PushKey(Key::LeftShift, true);
    window.PushKey(Key::Digit0, true);
    window.PushKey(Key::KeypadEnter, true);
    window.PushKey(Key::None, true);
    window.PushPointer({40.0f, 30.0f});
    window.PushButton(PointerButton::Right, true, {40.0f, 30.0f});
    window.PushWheel({0, -2});
    // Eleven three-byte characters: one event holds ten of them, never a broken eleventh.
    window.PushText("가나다라마바사아자차카");
    window.PumpEvents();
    InputFeed::Publish();

    EXPECT_TRUE(Input::Held(Key::LeftShift));
    EXPECT_TRUE(Input::Down(Key::Digit0));
    EXPECT_TRUE(Input::Down(Key::KeypadEnter));
    std::vector<InputEventKind> kinds;
    std::u32string typed;
    for (const InputEvent& event : Input::Events()) {
        kinds.push_back(event.Kind);
        if (event.Kind == InputEventKind::MouseDown) {
            EXPECT_EQ(event.Button, PointerButton::Right);
            EXPECT_EQ(event.Position, glm::vec2(40.0f, 30.0f));
        }
        if (event.Kind == InputEventKind::Wheel) {
            EXPECT_EQ(event.Delta.y, -2.0f);
        }
        if (event.Kind == InputEventKind::Text) {
            // Text arrives as one event per character, so the string is put back together here.
            typed += event.Character;
        }
    }
    // Ten characters take 30 bytes in UTF-8; the eleventh would make 33 and is dropped whole.
    EXPECT_EQ(typed, U"가나다라마바사아자차");
    // The checks inside the loop run only if such an event came, so these two make sure that it
    // did.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), InputEventKind::MouseDown), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), InputEventKind::Wheel), kinds.end());

    window.PushKey(Key::LeftShift, false);
    window.PushKey(Key::Digit0, false);
    window.PushKey(Key::KeypadEnter, false);
    window.PushButton(PointerButton::Right, false, {40.0f, 30.0f});
    // The releases need the same two steps before Held turns false.
    window.PumpEvents();
    InputFeed::Publish();
    EXPECT_FALSE(Input::Held(Key::LeftShift));
    EXPECT_FALSE(Input::Held(Key::Digit0));
    InputFeed::Reset();
}

}  // namespace
}  // namespace tarvik
