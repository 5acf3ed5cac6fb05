#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/app/window.h"

namespace tarvik::test {

/// One offscreen window with a current OpenGL ES 3 context, opened on first use and shared by every
/// test of the program. Its drawable is 256 x 256 pixels.
inline Window* HeadlessGlWindow(std::string* failure = nullptr) {
    static std::string error;
    static std::unique_ptr<Window> window = [] {
        WindowOptions options;
        options.Title = "Tarvik test";
        options.Width = 256;
        options.Height = 256;
        options.Headless = true;
        options.Resizable = false;
        WindowFailure why = WindowFailure::None;
        return Window::Open(options, why, error);
    }();
    if (failure != nullptr) {
        *failure = error;
    }
    return window.get();
}

/// Base of tests that draw: the context is current in every test body.
class HostGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        _window = HeadlessGlWindow(&failure);
        ASSERT_NE(_window, nullptr) << "no OpenGL ES context: " << failure;
    }
    [[nodiscard]] Window& GlWindow() const { return *_window; }

private:
    Window* _window = nullptr;
};

}  // namespace tarvik::test
