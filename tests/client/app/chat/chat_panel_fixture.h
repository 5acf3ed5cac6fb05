#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chat_fixture.h"
#include "client/app/chat/chat_line_format.h"
#include "client/app/chat/chat_panel.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/frame.h"
#include "host/app/launch_options.h"
#include "host/app/window.h"
#include "host/gui/gui.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/input/input.h"
#include "host/input/input_feed.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/system/platform.h"
#include "support/host_gl_fixture.h"

namespace tarvik::test {

/// A chat panel over a chat client of match M1 on the stand-in chat, drawn at a chosen screen size in a chosen
/// language. Each `Step` is one frame: the input fed before it, the panel's keys, then its GUI passes.
class ChatPanelTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        std::string failure;
        _window = HeadlessGlWindow(&failure);
        ASSERT_NE(_window, nullptr) << "no OpenGL ES context: " << failure;
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(_window->Size().x, _window->Size().y);
        }
        GuiRunner::Reset();
        InputFeed::Reset();
        UseScreen("en", 1280, 720);
        Panel = std::make_unique<ChatPanel>(Chat);
        // As in the game: the panel takes its keys in the frame's update, and draws in its GUI passes.
        _keys = FrameHooks::Add(FrameStage::Render, [this] {
            if (Panel) {
                Took = Panel->HandleKeys(AllowEnter);
            }
        });
        _gui = Gui::AddCallback(10, [this] {
            UiSkin::Begin();
            if (Panel && DrawPanel) {
                Panel->Draw();
            }
            UiSkin::End();
        });
    }

    void TearDown() override {
        _gui.Reset();
        _keys.Reset();
        Panel.reset();
        GuiRunner::Reset();
        InputFeed::Reset();
        CommandLine::SetArgs({});
        Platform::Reset();
        Loc::ResetForTests();
        UiSkin::ResetForTests();
        TextFit::ResetForTests();
        ChatLineFormat::ResetForTests();
        if (_window != nullptr) {
            _window->SetWindowed(256, 256);
        }
        ChatTest::TearDown();
    }

    void UseScreen(std::string_view lang, int width, int height) {
        CommandLine::SetArgs({"-tarvik-lang", std::string(lang)});
        Loc::ResetForTests();
        Platform::SetSafe({0, 0, static_cast<float>(width), static_cast<float>(height)});
        Platform::SetDpi(0);
        UiSkin::ResetForTests();
        _window->SetWindowed(width, height);
        InputFeed::SetWindowHeight(height);
        ScreenSize = {static_cast<float>(width), static_cast<float>(height)};
    }

    /// Enters match M1 and waits until its page and account state are in.
    void Enter(bool teams = false, int team = -1) {
        Chat->Enter(ChatScope::Match, "M1", teams, team);
        ASSERT_TRUE(Until([&] { return RequestsOf("GET", "/api/v1/me").size() == 1; }));
        ASSERT_TRUE(Answered());
        Run(0.2);
    }

    /// One frame: the fed input is published, the panel takes its keys, the GUI runs.
    void Step() { Frames(1); }

    /// Moves the pointer (window pixels, y down).
    void PointAt(glm::vec2 at) { InputFeed::PointerMoved(at); }

    /// A key pressed with its character, seen by the next Step; released in the Step after.
    void Press(Key key, char32_t character = 0) {
        InputFeed::KeyChanged(key, true, character);
        _release.push_back(key);
    }
    void ReleaseKeys() {
        for (Key key : _release) {
            InputFeed::KeyChanged(key, false);
        }
        _release.clear();
    }
    /// Presses a key for one frame and lets go of it.
    void Tap(Key key, char32_t character = 0) {
        Press(key, character);
        Step();
        ReleaseKeys();
        Step();
    }

    /// A repaint of the GUI drawn into a picture of the screen's size.
    std::unique_ptr<Texture> Picture() {
        const int w = static_cast<int>(ScreenSize.x);
        const int h = static_cast<int>(ScreenSize.y);
        RenderTexture target(w, h);
        RenderTexture::SetActive(&target);
        Graphics::Clear(true, true, Color{0.16f, 0.24f, 0.30f, 1.0f});
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), ScreenSize);
        EXPECT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), ScreenSize)) << GuiRenderer::LastError();
        auto pixels = std::make_unique<Texture>(w, h);
        pixels->ReadPixels(0, 0, w, h, 0, 0);
        RenderTexture::SetActive(nullptr);
        // The screen behind the game is opaque: blending leaves its alpha below 1 under translucent boxes, which
        // a picture viewer would show lighter than the game does.
        std::vector<Color32> opaque(pixels->Pixels().begin(), pixels->Pixels().end());
        for (Color32& c : opaque) {
            c.A = 255;
        }
        pixels->SetPixels(opaque);
        return pixels;
    }

    std::unique_ptr<ChatPanel> Panel;
    glm::vec2 ScreenSize{1280, 720};
    bool AllowEnter = true;
    bool DrawPanel = true;
    bool Took = false;

private:
    Window* _window = nullptr;
    Subscription _keys;
    Subscription _gui;
    std::vector<Key> _release;
};

}  // namespace tarvik::test
