/*
 * Boots the whole client headlessly for each test and hands the test a pointer to the application
 * object that boot created. Launch options and the capture step are static state that outlives the
 * scene, so teardown puts both back.
 */
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "client/app/boot.h"
#include "client/app/game_app.h"
#include "client/match/maps/game_launch_options.h"
#include "host/app/time.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/picture_fixture.h"

namespace tarvik::test {

/// The game as it starts, the controls guide kept shut, stepped at a fixed 1/60 s.
class BootedAppTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << "no OpenGL ES context: " << failure;
        Time::SetCaptureStep(1.0f / 60.0f);
        GameLaunchOptions::Reset();
        // Set before the boot call, so the option is already in place when the application object
        // starts.
        GameLaunchOptions::SetSuppressGuide(true);
        Boot::OnAfterSceneLoad();
        App = Scene::FindFirst<GameApp>();
        ASSERT_NE(App, nullptr);
    }

    void TearDown() override {
        GameLaunchOptions::Reset();
        Time::SetCaptureStep(std::nullopt);
        HostTest::TearDown();
        Graphics::EndFrame();
    }

    GameApp* App = nullptr;
};

}  // namespace tarvik::test
