#pragma once

#include <cstdint>

// The one cache of GL state that every drawing part of the host goes through, so that a bind or
// switch that is already in force costs no GL call. Values are raw GL enums and names; the GL header
// itself stays in the .cpp files. Main thread only, and only while a context is current.
namespace tarvik::gpu {

struct BlendState {
    bool Enabled = false;
    std::uint32_t Source = 1;       // GL_ONE
    std::uint32_t Destination = 0;  // GL_ZERO
    friend bool operator==(const BlendState&, const BlendState&) = default;
};

struct DepthState {
    bool Test = true;
    bool Write = true;
    std::uint32_t Function = 0x0203;  // GL_LEQUAL
    friend bool operator==(const DepthState&, const DepthState&) = default;
};

struct StencilState {
    bool Enabled = false;
    std::uint32_t Function = 0x0207;  // GL_ALWAYS
    int Reference = 0;
    std::uint32_t ReadMask = 0xff;
    std::uint32_t WriteMask = 0xff;
    std::uint32_t Pass = 0x1E00;  // GL_KEEP
    friend bool operator==(const StencilState&, const StencilState&) = default;
};

/// Face culling: 0 for none, else GL_BACK or GL_FRONT.
struct CullState {
    std::uint32_t Face = 0x0405;  // GL_BACK
    friend bool operator==(const CullState&, const CullState&) = default;
};

/// A byte offset into the bound buffer in the pointer form that GL's vertex and index calls take.
[[nodiscard]] inline const void* BufferOffset(std::uintptr_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): GL's own convention
}

/// True between AttachContext and DetachContext.
[[nodiscard]] bool HasContext();
void AttachContext();
/// Frees every GL object waiting for release, then forgets the context.
void DetachContext();

/// Forgets everything cached, for after code that changed GL state behind the cache's back.
void Invalidate();

void UseProgram(std::uint32_t program);
void BindVertexArray(std::uint32_t vertexArray);
void BindArrayBuffer(std::uint32_t buffer);
/// Texture units 0..15. Shaders sample from units below EditUnit; the last one is where textures are
/// bound to be created, filled or re-parameterised, so that doing so in the middle of binding a
/// draw's textures never takes a unit that a sampler already holds.
inline constexpr int TextureUnits = 16;
inline constexpr int EditUnit = TextureUnits - 1;
/// Binds a 2D texture to a unit (0..15) and leaves that unit active, ready for an upload.
void BindTexture(int unit, std::uint32_t texture);
void BindFramebuffer(std::uint32_t framebuffer);
void Viewport(int x, int y, int width, int height);
void SetBlend(const BlendState& state);
void SetDepth(const DepthState& state);
void SetStencil(const StencilState& state);
void SetCull(const CullState& state);
void SetScissor(bool enabled, int x, int y, int width, int height);
void SetColorWrite(bool enabled);
/// While the screen is masked, whatever is drawn or cleared into it reaches its first pixel alone, whatever scissor
/// is asked for; render targets are drawn as always.
void SetScreenMasked(bool masked);
[[nodiscard]] bool ScreenMasked();

/// GL calls made by the cache since start-up: a test of redundant-state skipping.
[[nodiscard]] std::uint64_t StateCalls();

// GL names are released at the end of the frame, never at once: a texture may be destroyed after it
// was queued for drawing in the same frame.
void ReleaseTexture(std::uint32_t texture);
void ReleaseBuffer(std::uint32_t buffer);
void ReleaseVertexArray(std::uint32_t vertexArray);
void ReleaseFramebuffer(std::uint32_t framebuffer);
void ReleaseRenderbuffer(std::uint32_t renderbuffer);
void ReleaseProgram(std::uint32_t program);
/// Deletes what was released; the frame loop calls it once a frame, after drawing.
void CollectReleased();

}  // namespace tarvik::gpu
