/*
 * Builds an off-screen framebuffer with a colour texture and a depth-stencil renderbuffer the
 * first time either handle is asked for, so constructing the object makes no GL calls.
 * NativeHandle and Framebuffer both go through Create, and a nonzero _framebuffer tells them it
 * has run. The active target is one shared pointer that is not owned here.
 */
#include "host/render/gpu/render_texture.h"

#include <GLES3/gl3.h>

#include <stdexcept>

#include <fmt/format.h>

#include "host/render/gpu/gpu_state.h"
#include "host/render/gpu/graphics.h"

namespace tarvik {

namespace {

RenderTexture* g_active = nullptr;

}  // namespace

RenderTexture::RenderTexture(int width, int height) : GpuTexture(width, height) {}

RenderTexture::~RenderTexture() {
    // A destroyed target must not stay active, or Active would hand out a dangling pointer.
    if (g_active == this) {
        g_active = nullptr;
    }
    gpu::ReleaseFramebuffer(_framebuffer);
    gpu::ReleaseRenderbuffer(_depthStencil);
    gpu::ReleaseTexture(_color);
}

void RenderTexture::Create() const {
    Graphics::RequireContext();
    glGenTextures(1, &_color);
    gpu::BindTexture(gpu::EditUnit, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width(), Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    MarkSamplingDirty();
    // Only level 0 exists, so a mipmap minify filter would make the texture incomplete.
    ApplySampling(false);
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width(), Height());
    glGenFramebuffers(1, &_framebuffer);
    gpu::BindFramebuffer(_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error(
            fmt::format("render texture {} x {} is incomplete (0x{:x})", Width(), Height(), status));
    }
}

std::uint32_t RenderTexture::NativeHandle() const {
    if (_framebuffer == 0) {
        Create();
    }
    // Catches a filter or wrap change made after creation; Create itself leaves the flag clear.
    if (SamplingDirty()) {
        gpu::BindTexture(gpu::EditUnit, _color);
        ApplySampling(false);
    }
    return _color;
}

std::uint32_t RenderTexture::Framebuffer() const {
    if (_framebuffer == 0) {
        Create();
    }
    return _framebuffer;
}

RenderTexture* RenderTexture::Active() {
    return g_active;
}

void RenderTexture::SetActive(RenderTexture* target) {
    g_active = target;
}

}  // namespace tarvik
