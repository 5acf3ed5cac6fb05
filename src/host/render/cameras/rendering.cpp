/*
 * Ties the renderer to the main window and the frame's stages. Install attaches the graphics
 * context and registers two hooks, whose subscriptions share one holder; from then on the render
 * stage runs RenderFrame and the present stage ends the graphics frame. Shutdown drops the hooks
 * before it detaches the context.
 */
#include "host/render/cameras/rendering.h"

#include <optional>

#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"

namespace tarvik::Rendering {

namespace {

struct Hooks {
    std::optional<Subscription> Render;
    std::optional<Subscription> Present;
};

Hooks& H() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void RenderFrame() {
    if (Window* window = Window::Main()) {
        glm::ivec2 size = window->Size();
        Graphics::SetScreenSize(size.x, size.y);
    }
    // The clocks are set before the cameras render, so all of them draw with the same time.
    Graphics::SetFrameTime(static_cast<float>(Time::Now()), Time::Delta(), static_cast<float>(Time::UnscaledNow()));
    Graphics::BeginScreenFrame();
    Camera::RenderAll();
}

void Install() {
    Window* window = Window::Main();
    if (window != nullptr && !Graphics::HasContext()) {
        glm::ivec2 size = window->Size();
        Graphics::AttachContext(size.x, size.y);
    }
    Hooks& h = H();
    // The context is checked on each run, so the hook can be registered before there is one.
    h.Render.emplace(FrameHooks::Add(FrameStage::Render, [] {
        if (Graphics::HasContext()) {
            RenderFrame();
        }
    }));
    // Before the picture is shown: by then the GUI and the end-of-frame waits have drawn and read.
    h.Present.emplace(FrameHooks::Add(
        FrameStage::Present, [] { Graphics::EndFrame(); }, -100));
}

void Shutdown() {
    Hooks& h = H();
    h.Render.reset();
    h.Present.reset();
    Graphics::DetachContext();
}

}  // namespace tarvik::Rendering
