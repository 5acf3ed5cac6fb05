/*
 * Keeps a copy of the GL state that drawing uses and calls GL only where a requested value differs
 * from that copy. The setters fetch it through Current(), which first forces the whole copy into
 * GL if it is marked invalid, as it is after attaching a context, after Invalidate and after
 * deletions. Names of GL objects to be freed wait in queues until CollectReleased deletes them.
 * Code that changes the same state by calling GL directly has to be followed by Invalidate, or
 * later setters compare against stale values.
 */
#include "host/render/gpu/gpu_state.h"

#include <GLES3/gl3.h>

#include <array>
#include <vector>

namespace tarvik::gpu {

namespace {

// While Valid is false, the other fields say what ApplyAll will put into GL, not what GL holds
// now.
struct Cache {
    bool Valid = false;
    GLuint Program = 0;
    GLuint VertexArray = 0;
    GLuint ArrayBuffer = 0;
    GLuint Framebuffer = 0;
    int ActiveUnit = 0;
    std::array<GLuint, TextureUnits> Textures{};
    std::array<int, 4> ViewportRect{};
    BlendState Blend;
    DepthState Depth;
    StencilState Stencil;
    CullState Cull;
    // The scissor in force in GL, and the one asked for: they differ while the screen is masked.
    bool Scissor = false;
    std::array<int, 4> ScissorRect{};
    bool AskedScissor = false;
    std::array<int, 4> AskedScissorRect{};
    bool ColorWrite = true;
};

// One queue for each kind of object, because GL names are unique only within a kind and each kind
// has its own delete function: texture 3 and buffer 3 are different objects.
struct Released {
    std::vector<GLuint> Textures;
    std::vector<GLuint> Buffers;
    std::vector<GLuint> VertexArrays;
    std::vector<GLuint> Framebuffers;
    std::vector<GLuint> Renderbuffers;
    std::vector<GLuint> Programs;
};

bool g_context = false;
bool g_screenMasked = false;
Cache g_cache;
Released g_released;
// Counts changes made by the setters rather than every GL call: ApplyAll and glActiveTexture add
// nothing, and enabling culling together with choosing its face adds one.
std::uint64_t g_calls = 0;

void Count() {
    ++g_calls;
}

void ApplyAll() {
    // A fresh cache is filled by forcing every state once.
    Cache& c = g_cache;
    glUseProgram(c.Program);
    glBindVertexArray(c.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, c.ArrayBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, c.Framebuffer);
    // glBindTexture acts on the active unit, so each unit is activated in turn. Unit 0 is selected
    // afterwards to agree with ActiveUnit.
    for (int unit = 0; unit < TextureUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, c.Textures[unit]);
    }
    glActiveTexture(GL_TEXTURE0);
    c.ActiveUnit = 0;
    glViewport(c.ViewportRect[0], c.ViewportRect[1], c.ViewportRect[2], c.ViewportRect[3]);
    c.Blend.Enabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glBlendFunc(c.Blend.Source, c.Blend.Destination);
    c.Depth.Test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthMask(c.Depth.Write ? GL_TRUE : GL_FALSE);
    glDepthFunc(c.Depth.Function);
    c.Stencil.Enabled ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    glStencilFunc(c.Stencil.Function, c.Stencil.Reference, c.Stencil.ReadMask);
    glStencilMask(c.Stencil.WriteMask);
    glStencilOp(GL_KEEP, GL_KEEP, c.Stencil.Pass);
    if (c.Cull.Face == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(c.Cull.Face);
    }
    // The scene is left-handed like GL's clip space, so no projection mirrors it: a triangle that the
    // camera sees clockwise stays clockwise in window space, and clockwise faces are the front.
    glFrontFace(GL_CW);
    c.Scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    glScissor(c.ScissorRect[0], c.ScissorRect[1], c.ScissorRect[2], c.ScissorRect[3]);
    glColorMask(c.ColorWrite, c.ColorWrite, c.ColorWrite, c.ColorWrite);
    // Pixel rows are tightly packed in memory: a row of three one-byte pixels takes 3 bytes, where
    // GL's default alignment of 4 would expect 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    c.Valid = true;
}

// May issue GL calls, so a context must be current. Comparing against the cache without coming
// through here could skip a call that GL still needs.
Cache& Current() {
    if (!g_cache.Valid) {
        ApplyAll();
    }
    return g_cache;
}

/// Brings GL's scissor to the one asked for, or to the screen's first pixel alone while the screen is masked and
/// bound.
void ApplyScissor(Cache& c) {
    // For example, with {10, 20, 300, 200} asked for and the screen masked, framebuffer 0 gets {0,
    // 0, 1, 1}; binding framebuffer 5 then brings the asked rectangle back.
    bool enabled = c.AskedScissor;
    std::array<int, 4> rect = c.AskedScissorRect;
    if (g_screenMasked && c.Framebuffer == 0) {
        enabled = true;
        rect = {0, 0, 1, 1};
    }
    if (c.Scissor != enabled) {
        enabled ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        c.Scissor = enabled;
        Count();
    }
    // With the test off the rectangle has no effect, so it is neither sent nor recorded.
    // ScissorRect thus still tells what GL holds when the test is next enabled.
    if (enabled && c.ScissorRect != rect) {
        glScissor(rect[0], rect[1], rect[2], rect[3]);
        c.ScissorRect = rect;
        Count();
    }
}

// Fits the GL functions that take a count and an array of names. Clearing the queue afterwards
// keeps a name from being deleted twice.
template <typename Delete>
void DeleteAll(std::vector<GLuint>& names, Delete erase) {
    if (!names.empty()) {
        erase(static_cast<GLsizei>(names.size()), names.data());
        names.clear();
    }
}

}  // namespace

bool HasContext() {
    return g_context;
}

void AttachContext() {
    g_context = true;
    // Nothing is known of the new context's state, so the copy restarts from defaults and invalid;
    // the first setter then sends all of it.
    g_cache = Cache{};
}

void DetachContext() {
    // Deleting needs the context, so the queues are emptied before the flag is cleared; with the
    // flag down, CollectReleased would only forget the names.
    if (g_context) {
        CollectReleased();
    }
    g_context = false;
    g_cache = Cache{};
}

void Invalidate() {
    // The cached values are kept, so the next setter restores them in GL instead of adopting
    // whatever was set in between.
    g_cache.Valid = false;
}

void UseProgram(std::uint32_t program) {
    Cache& c = Current();
    if (c.Program != program) {
        glUseProgram(program);
        c.Program = program;
        Count();
    }
}

void BindVertexArray(std::uint32_t vertexArray) {
    Cache& c = Current();
    if (c.VertexArray != vertexArray) {
        glBindVertexArray(vertexArray);
        c.VertexArray = vertexArray;
        Count();
    }
}

void BindArrayBuffer(std::uint32_t buffer) {
    Cache& c = Current();
    if (c.ArrayBuffer != buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        c.ArrayBuffer = buffer;
        Count();
    }
}

// The unit indexes the cache directly and must be within 0 to TextureUnits - 1.
void BindTexture(int unit, std::uint32_t texture) {
    Cache& c = Current();
    // The unit is left active even when the texture was bound there already, so that an upload or parameter
    // change that follows reaches this texture and not the one on the previously active unit.
    if (c.ActiveUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        c.ActiveUnit = unit;
    }
    if (c.Textures[unit] == texture) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    c.Textures[unit] = texture;
    Count();
}

void BindFramebuffer(std::uint32_t framebuffer) {
    Cache& c = Current();
    if (c.Framebuffer != framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        c.Framebuffer = framebuffer;
        Count();
        // The mask concerns framebuffer 0 alone, so switching to or from the screen can change the
        // scissor. The cache must name the new framebuffer first, because ApplyScissor reads it
        // from there.
        ApplyScissor(c);
    }
}

void Viewport(int x, int y, int width, int height) {
    Cache& c = Current();
    std::array<int, 4> rect{x, y, width, height};
    if (c.ViewportRect != rect) {
        glViewport(x, y, width, height);
        c.ViewportRect = rect;
        Count();
    }
}

void SetBlend(const BlendState& state) {
    Cache& c = Current();
    if (c.Blend.Enabled != state.Enabled) {
        state.Enabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        Count();
    }
    // Factors do nothing while blending is off, so they are neither sent nor cached then. They are
    // compared again when blending is enabled, against what GL last received.
    if (state.Enabled && (c.Blend.Source != state.Source || c.Blend.Destination != state.Destination)) {
        glBlendFunc(state.Source, state.Destination);
        c.Blend.Source = state.Source;
        c.Blend.Destination = state.Destination;
        Count();
    }
    c.Blend.Enabled = state.Enabled;
}

void SetDepth(const DepthState& state) {
    Cache& c = Current();
    if (c.Depth.Test != state.Test) {
        state.Test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        Count();
    }
    if (c.Depth.Write != state.Write) {
        glDepthMask(state.Write ? GL_TRUE : GL_FALSE);
        Count();
    }
    if (c.Depth.Function != state.Function) {
        glDepthFunc(state.Function);
        Count();
    }
    // Every field was brought up to date above, even with the test off, so the whole state can be
    // stored.
    c.Depth = state;
}

void SetStencil(const StencilState& state) {
    Cache& c = Current();
    if (c.Stencil.Enabled != state.Enabled) {
        state.Enabled ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        c.Stencil.Enabled = state.Enabled;
        Count();
    }
    // Only the enable flag was recorded; the cached function, masks and operation still match GL
    // and serve the comparison at the next enable.
    if (!state.Enabled) {
        return;
    }
    if (c.Stencil.Function != state.Function || c.Stencil.Reference != state.Reference ||
        c.Stencil.ReadMask != state.ReadMask) {
        glStencilFunc(state.Function, state.Reference, state.ReadMask);
        Count();
    }
    if (c.Stencil.WriteMask != state.WriteMask) {
        glStencilMask(state.WriteMask);
        Count();
    }
    if (c.Stencil.Pass != state.Pass) {
        glStencilOp(GL_KEEP, GL_KEEP, state.Pass);
        Count();
    }
    c.Stencil = state;
}

void SetCull(const CullState& state) {
    Cache& c = Current();
    if (c.Cull == state) {
        return;
    }
    // Face 0 stands for no culling and is never passed to glCullFace, which accepts only face
    // enums.
    if (state.Face == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        if (c.Cull.Face == 0) {
            glEnable(GL_CULL_FACE);
        }
        glCullFace(state.Face);
    }
    c.Cull = state;
    Count();
}

void SetScissor(bool enabled, int x, int y, int width, int height) {
    Cache& c = Current();
    c.AskedScissor = enabled;
    // When disabling, the coordinates are ignored and the last asked rectangle stays.
    if (enabled) {
        c.AskedScissorRect = {x, y, width, height};
    }
    ApplyScissor(c);
}

void SetScreenMasked(bool masked) {
    g_screenMasked = masked;
    // Without a context the flag is only stored, since Current() could call GL.
    if (g_context) {
        ApplyScissor(Current());
    }
}

bool ScreenMasked() {
    return g_screenMasked;
}

void SetColorWrite(bool enabled) {
    Cache& c = Current();
    if (c.ColorWrite != enabled) {
        glColorMask(enabled, enabled, enabled, enabled);
        c.ColorWrite = enabled;
        Count();
    }
}

std::uint64_t StateCalls() {
    return g_calls;
}

// This and the release functions below only queue the name, so they need no context. Zero is GL's
// name for no object and is skipped.
void ReleaseTexture(std::uint32_t texture) {
    if (texture != 0) {
        g_released.Textures.push_back(texture);
    }
}
void ReleaseBuffer(std::uint32_t buffer) {
    if (buffer != 0) {
        g_released.Buffers.push_back(buffer);
    }
}
void ReleaseVertexArray(std::uint32_t vertexArray) {
    if (vertexArray != 0) {
        g_released.VertexArrays.push_back(vertexArray);
    }
}
void ReleaseFramebuffer(std::uint32_t framebuffer) {
    if (framebuffer != 0) {
        g_released.Framebuffers.push_back(framebuffer);
    }
}
void ReleaseRenderbuffer(std::uint32_t renderbuffer) {
    if (renderbuffer != 0) {
        g_released.Renderbuffers.push_back(renderbuffer);
    }
}
void ReleaseProgram(std::uint32_t program) {
    if (program != 0) {
        g_released.Programs.push_back(program);
    }
}

void CollectReleased() {
    // With no context there is nothing to delete from, so the names are dropped without a GL call.
    if (!g_context) {
        g_released = Released{};
        return;
    }
    Released& r = g_released;
    bool any = !r.Textures.empty() || !r.Buffers.empty() || !r.VertexArrays.empty() || !r.Framebuffers.empty() ||
               !r.Renderbuffers.empty() || !r.Programs.empty();
    // Leaving early keeps the cache valid; otherwise every call with empty queues would make the
    // next setter resend the whole state.
    if (!any) {
        return;
    }
    DeleteAll(r.Textures, glDeleteTextures);
    DeleteAll(r.Buffers, glDeleteBuffers);
    DeleteAll(r.VertexArrays, glDeleteVertexArrays);
    DeleteAll(r.Framebuffers, glDeleteFramebuffers);
    DeleteAll(r.Renderbuffers, glDeleteRenderbuffers);
    // glDeleteProgram takes a single name, so programs cannot go through DeleteAll.
    for (GLuint program : r.Programs) {
        glDeleteProgram(program);
    }
    r.Programs.clear();
    // Deleted names are unbound by GL and may be handed out again: the cache must not trust them.
    g_cache.Valid = false;
    // GL only flags a program for deletion while it is in use; with 0 cached, the next ApplyAll
    // releases it.
    g_cache.Program = 0;
    g_cache.VertexArray = 0;
    g_cache.ArrayBuffer = 0;
    g_cache.Framebuffer = 0;
    g_cache.Textures = {};
}

}  // namespace tarvik::gpu
