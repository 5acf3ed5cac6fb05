#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "host/render/cameras/bounds.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"

namespace tarvik {

class GpuTexture;
class Mesh;
class RenderTexture;
class Texture;

/// The GPU as a whole: the context, per-frame draw submissions, blits and screen capture.
/// Main thread only.
namespace Graphics {

/// Instances that one instanced GL call draws at most; longer lists are split.
inline constexpr int MaxInstancesPerCall = 1023;

/// Tells the renderer that a GL ES 3 context is current, with the screen's drawable size.
void AttachContext(int screenWidth, int screenHeight);
/// Frees every GL object the renderer holds; the context must still be current.
void DetachContext();
[[nodiscard]] bool HasContext();
/// Throws std::logic_error without a context: there is nothing to draw with.
void RequireContext();
void SetScreenSize(int width, int height);
[[nodiscard]] int ScreenWidth();
[[nodiscard]] int ScreenHeight();

[[nodiscard]] bool SupportsInstancing();
/// Read-backs here are synchronous only.
[[nodiscard]] bool SupportsAsyncReadback();

/// The clocks that shaders see as tv_Time, set once a frame before the cameras render.
void SetFrameTime(float time, float delta, float unscaledTime);

/// Draws a mesh in every camera render of this frame, on-demand renders included; culled against
/// each camera like a renderer with these world bounds.
void DrawMesh(std::shared_ptr<const Mesh> mesh, const glm::mat4& objectToWorld,
              std::shared_ptr<const Material> material, int subMesh = 0, const PropertyBlock* block = nullptr);
/// Draws copies of a mesh, one per matrix, in every camera render of this frame. The matrices and
/// block are copied. worldBounds holds every copy (it decides culling). Materials without
/// EnableInstancing, or a GL without instancing, draw one copy at a time.
void DrawMeshInstanced(std::shared_ptr<const Mesh> mesh, int subMesh, std::shared_ptr<const Material> material,
                       std::span<const glm::mat4> matrices, const Bounds& worldBounds,
                       const PropertyBlock* block = nullptr);

/// Clears the active render target (the screen when none).
void Clear(bool depth, bool color, const Color& background);
/// Copies a texture into a target (the screen when none), scaled with bilinear filtering.
void Blit(const GpuTexture& source, RenderTexture* destination);
/// Copies what the screen holds now into a target, scaled. At the end of the frame the screen
/// holds the whole frame, GUI included. Throws std::logic_error in a frame that does not draw the screen.
void CopyScreen(RenderTexture& destination);
/// A readable texture of the screen as it is now. Throws std::logic_error in a frame that does not draw the screen.
[[nodiscard]] std::unique_ptr<Texture> CaptureScreen();

/// Ends the frame: drops this frame's submissions, frees released GL objects and hands the frame's drawing to the
/// driver, so that what the driver queued for it is freed even where no swap follows.
void EndFrame();

/// Drawing the screen on demand, for runs that look at few of their frames: while on, a frame draws its cameras'
/// render targets and issues every draw as always, but the screen itself receives one pixel, unless
/// `RequestScreen` asked for that frame. Off at start-up.
void SetScreenOnDemand(bool on);
[[nodiscard]] bool ScreenOnDemand();
/// Asks that the screen be drawn in full in the next frame to reach its end: this one when its drawing has not yet
/// begun, else the next.
void RequestScreen();
/// Decides, as a frame's drawing begins (once a frame, before the cameras render), whether it draws the screen.
void BeginScreenFrame();
/// Whether the screen of the current frame is drawn in full (always, unless it is drawn on demand).
[[nodiscard]] bool ScreenDrawn();

// --- Used by the renderer's own parts ---

/// Clears a rectangle of the active render target (the screen when none), in pixels from the lower
/// left, and nothing outside it: a camera that draws into part of a target leaves the rest.
void ClearRect(int x, int y, int width, int height, bool depth, bool color, const Color& background);
/// Width and height of a target (none: the screen).
[[nodiscard]] int TargetWidth(const RenderTexture* target);
[[nodiscard]] int TargetHeight(const RenderTexture* target);

/// A 1 x 1 texture: 0 white, 1 black, 2 grey.
[[nodiscard]] std::uint32_t DefaultTexture(int kind);
/// Scaled time, scaled delta and unscaled time of this frame, and 0.
[[nodiscard]] glm::vec4 FrameTimes();
/// The buffer that instanced draws stream their matrices through.
[[nodiscard]] std::uint32_t InstanceBuffer();
/// Reads a rectangle of a target (none: the screen) into rows of `pixels`, `stride` pixels wide. Throws
/// std::logic_error for the screen in a frame that does not draw it.
void ReadTarget(RenderTexture* target, int x, int y, int width, int height, int destX, int destY, int stride,
                std::span<Color32> pixels);

struct Submission {
    std::shared_ptr<const tarvik::Mesh> Geometry;
    std::shared_ptr<const tarvik::Material> Surface;
    int SubMesh = 0;
    glm::mat4 ObjectToWorld{1.0f};
    int FirstInstance = 0;  // into SubmittedMatrices(); -1 for a single draw
    int InstanceCount = 0;
    int Block = -1;  // into SubmittedBlocks()
    Bounds WorldBounds;
};
[[nodiscard]] std::span<const Submission> Submissions();
[[nodiscard]] std::span<const glm::mat4> SubmittedMatrices();
[[nodiscard]] const PropertyBlock& SubmittedBlock(int index);

}  // namespace Graphics
}  // namespace tarvik
