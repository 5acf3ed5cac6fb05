/*
 * Holds the frame-wide side of rendering in one static State: screen size, clocks, queued draws
 * and a few shared GL objects. DrawMesh and DrawMeshInstanced only append to lists, which camera
 * renders read back through Submissions, SubmittedMatrices and SubmittedBlock until EndFrame
 * empties them. Clears and reads go through the state cache, while blits bind framebuffers
 * directly and then invalidate it. A context must be attached before anything touches GL, and
 * BeginScreenFrame must run before a frame's drawing, since it decides whether the screen is
 * masked.
 */
#include "host/render/gpu/graphics.h"

#include <GLES3/gl3.h>

#include <stdexcept>

#include "host/render/gpu/gpu_state.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/shading/shader.h"

namespace tarvik::Graphics {

namespace {

struct State {
    bool Attached = false;
    int ScreenWidth = 1;
    int ScreenHeight = 1;
    // Zero in these names means not created yet; the objects are made on first use and zeroed
    // again on detach.
    GLuint Defaults[3] = {0, 0, 0};
    GLuint Instances = 0;
    GLuint ReadFramebuffer = 0;
    GLuint DrawFramebuffer = 0;
    float Time[3] = {0.0f, 0.0f, 0.0f};
    std::vector<Submission> Submitted;
    // Matrices of all instanced draws, back to back. Submissions refer to them by index, because
    // growth may move the storage.
    std::vector<glm::mat4> Matrices;
    std::vector<PropertyBlock> Blocks;
    // Blocks in use this frame. The vector itself keeps its length between frames, so entries past
    // this count are leftovers waiting to be overwritten.
    int BlocksUsed = 0;
    bool ScreenOnDemand = false;
    // Stays set until the next BeginScreenFrame consumes it.
    bool ScreenRequested = false;
};

State& S() {
    static State state;
    return state;
}

// Copies the block into the frame's list and returns its index, or -1 for no block. With 3 blocks
// kept and 3 used, the list grows to 4 and the call returns 3.
int AddBlock(const PropertyBlock* block) {
    if (block == nullptr) {
        return -1;
    }
    State& s = S();
    if (s.BlocksUsed == static_cast<int>(s.Blocks.size())) {
        s.Blocks.emplace_back();
    }
    // Assigning into a kept block reuses its storage.
    s.Blocks[static_cast<std::size_t>(s.BlocksUsed)] = *block;
    return s.BlocksUsed++;
}

GLuint MakeDefault(Color32 color) {
    GLuint name = 0;
    glGenTextures(1, &name);
    gpu::BindTexture(gpu::EditUnit, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &color);
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and would not sample its colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

GLuint FramebufferOf(RenderTexture* target) {
    return target != nullptr ? target->Framebuffer() : 0;
}

void RequireScreenDrawn() {
    if (!ScreenDrawn()) {
        throw std::logic_error("the screen is not drawn in this frame: ask for it before the frame's drawing begins");
    }
}

// Copies colour only, stretching the whole source over the whole destination. A blit ignores the
// viewport but obeys the scissor, so the scissor has to be settled first.
void BlitFramebuffers(GLuint source, int sourceWidth, int sourceHeight, GLuint destination, int width, int height) {
    gpu::SetScissor(false, 0, 0, 0, 0);
    gpu::SetColorWrite(true);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // Only a masked screen keeps its scissor here, so that a blit onto it still reaches no more
    // than the one pixel.
    if (destination != 0 || !gpu::ScreenMasked()) {
        glDisable(GL_SCISSOR_TEST);  // the cache may hold the masked screen's scissor; it is re-applied after
    }
    bool same = sourceWidth == width && sourceHeight == height;
    glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The binds and the disable above bypassed the cache, which would otherwise skip later calls
    // on the strength of outdated values.
    gpu::Invalidate();
}

}  // namespace

void AttachContext(int screenWidth, int screenHeight) {
    State& s = S();
    gpu::AttachContext();
    s.Attached = true;
    SetScreenSize(screenWidth, screenHeight);
}

// Does nothing when not attached. Everything is handed over for release before gpu::DetachContext,
// which does the actual deleting while the context is still current.
void DetachContext() {
    State& s = S();
    if (!s.Attached) {
        return;
    }
    // Submissions share ownership of meshes and materials; dropping them first lets any that end
    // here release their GL names in time.
    s.Submitted.clear();
    s.Blocks.clear();
    s.BlocksUsed = 0;
    Shader::UnloadAll();
    for (GLuint& name : s.Defaults) {
        gpu::ReleaseTexture(name);
        name = 0;
    }
    gpu::ReleaseBuffer(s.Instances);
    gpu::ReleaseFramebuffer(s.ReadFramebuffer);
    gpu::ReleaseFramebuffer(s.DrawFramebuffer);
    s.Instances = 0;
    s.ReadFramebuffer = 0;
    s.DrawFramebuffer = 0;
    gpu::DetachContext();
    s.Attached = false;
}

bool HasContext() {
    return S().Attached;
}

void RequireContext() {
    if (!S().Attached) {
        throw std::logic_error("no GL context: the renderer was not attached to a window");
    }
}

// Sizes are kept at 1 or more, so a window reporting 0 x 720 is stored as 1 x 720.
void SetScreenSize(int width, int height) {
    S().ScreenWidth = std::max(width, 1);
    S().ScreenHeight = std::max(height, 1);
}

int ScreenWidth() {
    return S().ScreenWidth;
}
int ScreenHeight() {
    return S().ScreenHeight;
}

bool SupportsInstancing() {
    return true;
}
bool SupportsAsyncReadback() {
    return false;
}

void SetFrameTime(float time, float delta, float unscaledTime) {
    S().Time[0] = time;
    S().Time[1] = delta;
    S().Time[2] = unscaledTime;
}

// Only queues the draw; a missing mesh or material is ignored without an error.
void DrawMesh(std::shared_ptr<const Mesh> mesh, const glm::mat4& objectToWorld,
              std::shared_ptr<const Material> material, int subMesh, const PropertyBlock* block) {
    if (!mesh || !material) {
        return;
    }
    // Taken before the push below moves the mesh pointer away.
    Bounds bounds = mesh->Bounds().Transformed(objectToWorld);
    int blockIndex = AddBlock(block);
    S().Submitted.push_back({std::move(mesh), std::move(material), subMesh, objectToWorld, -1, 1, blockIndex, bounds});
}

void DrawMeshInstanced(std::shared_ptr<const Mesh> mesh, int subMesh, std::shared_ptr<const Material> material,
                       std::span<const glm::mat4> matrices, const Bounds& worldBounds, const PropertyBlock* block) {
    if (!mesh || !material || matrices.empty()) {
        return;
    }
    State& s = S();
    // The start index is read before the append: with 10 matrices already queued, 5 new ones give
    // first 10 and count 5.
    auto first = static_cast<int>(s.Matrices.size());
    s.Matrices.insert(s.Matrices.end(), matrices.begin(), matrices.end());
    int blockIndex = AddBlock(block);
    // The object matrix is identity because each copy's own matrix places it.
    s.Submitted.push_back({std::move(mesh), std::move(material), subMesh, glm::mat4(1.0f), first,
                           static_cast<int>(matrices.size()), blockIndex, worldBounds});
}

void Clear(bool depth, bool color, const Color& background) {
    RequireContext();
    RenderTexture* target = RenderTexture::Active();
    ClearRect(0, 0, TargetWidth(target), TargetHeight(target), depth, color, background);
}

void ClearRect(int x, int y, int width, int height, bool depth, bool color, const Color& background) {
    RequireContext();
    RenderTexture* target = RenderTexture::Active();
    gpu::BindFramebuffer(FramebufferOf(target));
    gpu::Viewport(x, y, width, height);
    // A rectangle covering the target needs no scissor. On a 1920 x 1080 target, 0, 0, 1920, 1080
    // is whole, while a width of 960 is not and gets scissored, as glClear ignores the viewport.
    bool whole = x <= 0 && y <= 0 && x + width >= TargetWidth(target) && y + height >= TargetHeight(target);
    gpu::SetScissor(!whole, x, y, width, height);
    GLbitfield mask = 0;
    if (color) {
        // glClear obeys the write masks, so colour, and depth and stencil below, are opened for
        // writing in case an earlier draw closed them.
        gpu::SetColorWrite(true);
        glClearColor(background.R, background.G, background.B, background.A);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        gpu::DepthState write;
        write.Write = true;
        gpu::SetDepth(write);
        gpu::StencilState stencil;
        stencil.Enabled = true;
        stencil.WriteMask = 0xff;
        gpu::SetStencil(stencil);
        glClearDepthf(1.0f);
        glClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (mask != 0) {
        glClear(mask);
    }
}

int TargetWidth(const RenderTexture* target) {
    return target != nullptr ? target->Width() : ScreenWidth();
}

int TargetHeight(const RenderTexture* target) {
    return target != nullptr ? target->Height() : ScreenHeight();
}

void Blit(const GpuTexture& source, RenderTexture* destination) {
    RequireContext();
    State& s = S();
    // A texture can be a blit source only as a framebuffer attachment, so one framebuffer is kept
    // for this and given the source anew on each call.
    if (s.ReadFramebuffer == 0) {
        glGenFramebuffers(1, &s.ReadFramebuffer);
    }
    GLuint texture = source.NativeHandle();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.ReadFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    int width = destination != nullptr ? destination->Width() : ScreenWidth();
    int height = destination != nullptr ? destination->Height() : ScreenHeight();
    BlitFramebuffers(s.ReadFramebuffer, source.Width(), source.Height(), FramebufferOf(destination), width, height);
}

void CopyScreen(RenderTexture& destination) {
    RequireContext();
    // A masked screen holds just one drawn pixel, so copying it would give a wrong picture.
    RequireScreenDrawn();
    GLuint target = destination.Framebuffer();
    BlitFramebuffers(0, ScreenWidth(), ScreenHeight(), target, destination.Width(), destination.Height());
}

std::unique_ptr<Texture> CaptureScreen() {
    RequireContext();
    auto texture = std::make_unique<Texture>(ScreenWidth(), ScreenHeight());
    // The read is made with no active target, meaning the screen, and the caller's target is put
    // back afterwards.
    RenderTexture* active = RenderTexture::Active();
    RenderTexture::SetActive(nullptr);
    texture->ReadPixels(0, 0, ScreenWidth(), ScreenHeight(), 0, 0);
    RenderTexture::SetActive(active);
    texture->Apply(false);
    return texture;
}

void ReadTarget(RenderTexture* target, int x, int y, int width, int height, int destX, int destY, int stride,
                std::span<Color32> pixels) {
    RequireContext();
    if (target == nullptr) {
        RequireScreenDrawn();
    }
    int targetWidth = target != nullptr ? target->Width() : ScreenWidth();
    int targetHeight = target != nullptr ? target->Height() : ScreenHeight();
    // Checks the upper and right edges: reading 50 pixels from x 60 of a 100 wide target reaches
    // 110 and throws.
    if (x + width > targetWidth || y + height > targetHeight) {
        throw std::out_of_range("read-back rectangle lies outside the render target");
    }
    gpu::BindFramebuffer(FramebufferOf(target));
    // Rows come bottom first, as the textures keep them; each row lands at its place in the copy.
    if (destX == 0 && width == stride) {
        // Full-width rows lie next to each other in the copy, so a single call fills them all.
        // Four-byte pixels also meet GL's default row alignment without padding.
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data() + static_cast<std::size_t>(destY) * stride);
        return;
    }
    for (int row = 0; row < height; ++row) {
        // With stride 8, destX 2 and destY 1, the first row starts at pixel 10 and the next at 18.
        glReadPixels(x, y + row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data() + static_cast<std::size_t>(destY + row) * stride + destX);
    }
}

void EndFrame() {
    State& s = S();
    // Cleared before CollectReleased, so that objects whose last owner was a submission are
    // deleted in this same call.
    s.Submitted.clear();
    s.Matrices.clear();
    s.BlocksUsed = 0;
    gpu::CollectReleased();
    if (gpu::HasContext()) {
        // An offscreen window's swap does nothing, and a software driver keeps every unflushed frame's drawing
        // queued until its own cap of tens of MB: each frame is handed over here, whatever the window does.
        glFlush();
    }
}

// Switching off unmasks the screen at once; switching on takes effect at the next
// BeginScreenFrame.
void SetScreenOnDemand(bool on) {
    S().ScreenOnDemand = on;
    if (!on) {
        gpu::SetScreenMasked(false);
    }
}

bool ScreenOnDemand() {
    return S().ScreenOnDemand;
}

void RequestScreen() {
    S().ScreenRequested = true;
}

void BeginScreenFrame() {
    State& s = S();
    // The request is used up by one frame, so each further full frame needs its own.
    gpu::SetScreenMasked(s.ScreenOnDemand && !s.ScreenRequested);
    s.ScreenRequested = false;
}

// Reads the mask in force rather than the request flag, so asking in mid-frame does not turn this
// true for the current frame.
bool ScreenDrawn() {
    return !gpu::ScreenMasked();
}

// Created on first use, which needs a current context; kind must be 0 to 2.
std::uint32_t DefaultTexture(int kind) {
    State& s = S();
    if (s.Defaults[kind] == 0) {
        static constexpr Color32 Colors[3] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}};
        s.Defaults[kind] = MakeDefault(Colors[kind]);
    }
    return s.Defaults[kind];
}

std::uint32_t InstanceBuffer() {
    State& s = S();
    if (s.Instances == 0) {
        glGenBuffers(1, &s.Instances);
        gpu::BindArrayBuffer(s.Instances);
        // Reserves room for one full call, 1023 matrices of 64 bytes or 65472 bytes, without
        // filling it. The first call also leaves this buffer bound as the array buffer.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(glm::mat4) * MaxInstancesPerCall), nullptr,
                     GL_STREAM_DRAW);
    }
    return s.Instances;
}

// The view holds only until the next draw is queued or the frame ends.
std::span<const Submission> Submissions() {
    return S().Submitted;
}
std::span<const glm::mat4> SubmittedMatrices() {
    return S().Matrices;
}
// Takes the Block of a submission, which must not be -1.
const PropertyBlock& SubmittedBlock(int index) {
    return S().Blocks[static_cast<std::size_t>(index)];
}

glm::vec4 FrameTimes() {
    return {S().Time[0], S().Time[1], S().Time[2], 0.0f};
}

}  // namespace tarvik::Graphics
