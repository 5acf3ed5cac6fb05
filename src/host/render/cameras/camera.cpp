/*
 * Keeps the list of enabled cameras, turns a camera's fields into matrices and a pixel rectangle,
 * and hands these to the render pipeline. Enabling and disabling edit one shared list, which Main
 * searches and RenderAll sorts by depth before rendering it. The point and ray conversions use the
 * same view and projection matrices as the setup for drawing, so picking agrees with the picture.
 * Pixel sizes come from the target, or from the screen without one, scaled by the viewport.
 */
#include "host/render/cameras/camera.h"

#include <algorithm>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "host/render/cameras/sky_box.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/light.h"
#include "host/render/shading/material.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::OnEnable() {
    Cameras().push_back(this);
}

void Camera::OnDisable() {
    auto& cameras = Cameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

// Searches in the list's current order, which RenderAll changes: once it has sorted, the marked
// camera with the lower Depth is found first.
Camera* Camera::Main() {
    for (Camera* camera : Cameras()) {
        if (camera->IsMain) {
            return camera;
        }
    }
    return nullptr;
}

// Rounds to the nearest pixel: 101 pixels at a viewport width of 0.5 give 50.5, so 51. The minimum
// of one pixel keeps ActualAspect and the screen conversions from dividing by zero.
int Camera::PixelWidth() const {
    int width = Target ? Target->Width() : Graphics::ScreenWidth();
    return std::max(1, static_cast<int>(static_cast<float>(width) * Viewport.z + 0.5f));
}

int Camera::PixelHeight() const {
    int height = Target ? Target->Height() : Graphics::ScreenHeight();
    return std::max(1, static_cast<int>(static_cast<float>(height) * Viewport.w + 0.5f));
}

int Camera::PixelX() const {
    int width = Target ? Target->Width() : Graphics::ScreenWidth();
    return static_cast<int>(static_cast<float>(width) * Viewport.x + 0.5f);
}

int Camera::PixelY() const {
    int height = Target ? Target->Height() : Graphics::ScreenHeight();
    return static_cast<int>(static_cast<float>(height) * Viewport.y + 0.5f);
}

float Camera::ActualAspect() const {
    // A zero or negative aspect counts as unset.
    if (Aspect && *Aspect > 0.0f) {
        return *Aspect;
    }
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (_customProjection) {
        return *_customProjection;
    }
    return Projection == tarvik::Projection::Perspective
               ? ViewMath::Perspective(FieldOfView, ActualAspect(), NearClip, FarClip)
               : ViewMath::Orthographic(OrthographicSize, ActualAspect(), NearClip, FarClip);
}

// The inverse of the object's placement: it moves the eye to the origin, then undoes the rotation
// (the conjugate inverts a unit quaternion). An unrotated eye at z = -10 sees the world's origin
// at view z 10.
glm::mat4 Camera::WorldToViewMatrix() const {
    const tarvik::Transform& t = Transform();
    // Scale never reaches the view: only position and rotation place the eye.
    return glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(glm::mat4(1.0f), -t.Position());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    return ViewMath::WorldToViewport(WorldToViewMatrix(), ProjectionMatrix(), world);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    // A camera part that starts at pixel 960 and is 960 wide puts viewport x 0.5 at 960 + 480 =
    // 1440.
    glm::vec3 v = WorldToViewportPoint(world);
    return {static_cast<float>(PixelX()) + v.x * static_cast<float>(PixelWidth()),
            static_cast<float>(PixelY()) + v.y * static_cast<float>(PixelHeight()), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    return ViewMath::ViewportToWorld(WorldToViewMatrix(), ProjectionMatrix(), viewport);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({(screen.x - static_cast<float>(PixelX())) / static_cast<float>(PixelWidth()),
                                 (screen.y - static_cast<float>(PixelY())) / static_cast<float>(PixelHeight()),
                                 screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    return ViewMath::ViewportToRay(WorldToViewMatrix(), ProjectionMatrix(), viewport.x, viewport.y);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay({(screen.x - static_cast<float>(PixelX())) / static_cast<float>(PixelWidth()),
                               (screen.y - static_cast<float>(PixelY())) / static_cast<float>(PixelHeight())});
}

// The target and the sky material go in as borrowed pointers, so the setup must be used while
// their owners still hold them; Render uses it at once.
RenderSetup Camera::Setup() const {
    RenderSetup s;
    const tarvik::Transform& t = Transform();
    s.WorldToView = WorldToViewMatrix();
    s.ViewToClip = ProjectionMatrix();
    s.Position = t.Position();
    s.Forward = t.Forward();
    s.Up = t.Up();
    s.Right = t.Right();
    s.Orthographic = Projection == tarvik::Projection::Orthographic;
    s.Target = Target.get();
    s.ViewportX = PixelX();
    s.ViewportY = PixelY();
    s.ViewportWidth = PixelWidth();
    s.ViewportHeight = PixelHeight();
    s.Clear = Clear;
    s.Background = Background;
    if (const SkyBox* sky = Object().Get<SkyBox>(); sky != nullptr && sky->Enabled()) {
        s.Sky = sky->Material.get();
    }
    s.CullingMask = CullingMask;
    return s;
}

void Camera::Render() {
    // Comes first because the pipeline copies the current sun into the view's uniforms.
    Light::ApplySun();
    RenderSetup setup = Setup();
    RenderPipeline::Render(setup);
}

void Camera::RenderAll() {
    auto& cameras = Cameras();
    // Enabling order breaks ties; the list is already in it, so a stable insertion sort keeps it.
    for (std::size_t i = 1; i < cameras.size(); ++i) {
        // The strict comparison leaves equal depths where they are: 2, 0, 2 becomes 0, 2, 2 with
        // the two 2s in their old order.
        for (std::size_t j = i; j > 0 && cameras[j - 1]->Depth > cameras[j]->Depth; --j) {
            std::swap(cameras[j - 1], cameras[j]);
        }
    }
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        cameras[i]->Render();
    }
}

}  // namespace tarvik
