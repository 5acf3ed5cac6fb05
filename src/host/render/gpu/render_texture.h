#pragma once

#include <cstdint>

#include "host/render/gpu/texture.h"

namespace tarvik {

/// A target that cameras and blits draw into: 8-bit RGBA colour with a 24-bit depth and 8-bit
/// stencil buffer, any size. Sample it like any texture; read it back with Texture::ReadPixels
/// while it is the active target.
class RenderTexture final : public GpuTexture {
public:
    /// width and height 1..16384.
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    [[nodiscard]] std::uint32_t NativeHandle() const override;
    /// The framebuffer object; needs the GL context.
    [[nodiscard]] std::uint32_t Framebuffer() const;

    /// The target that read-backs and Graphics::Clear use; none means the screen.
    [[nodiscard]] static RenderTexture* Active();
    static void SetActive(RenderTexture* target);

private:
    void Create() const;

    mutable std::uint32_t _color = 0;
    mutable std::uint32_t _depthStencil = 0;
    mutable std::uint32_t _framebuffer = 0;
};

}  // namespace tarvik
