/*
 * Keeps pixels in CPU memory and leaves uploading and sampling state to NativeHandle. The pixel
 * setters edit only the readable copy, Apply marks an upload as pending, and the next NativeHandle
 * call carries it out. The base class holds size, filter and wrap, with a dirty flag that tells
 * NativeHandle whether ApplySampling has work. Once Apply has released the readable copy, the
 * pixel methods throw through RequireReadable.
 */
#include "host/render/gpu/texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "host/render/gpu/gpu_state.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/images/png.h"

namespace tarvik {

namespace {

constexpr int MaxTextureSize = 16384;

void RequireSize(int width, int height) {
    if (width < 1 || height < 1 || width > MaxTextureSize || height > MaxTextureSize) {
        throw std::invalid_argument(
            fmt::format("texture size {} x {} is outside 1..{}", width, height, MaxTextureSize));
    }
}

}  // namespace

GpuTexture::GpuTexture(int width, int height) : _width(width), _height(height) {
    // Base constructors run before derived members, so a negative or oversized value throws here
    // before Texture sizes its pixel vector from it.
    RequireSize(width, height);
}

void GpuTexture::SetFilter(TextureFilter filter) {
    if (_filter != filter) {
        _filter = filter;
        _samplingDirty = true;
    }
}

void GpuTexture::SetWrap(TextureWrap wrap) {
    if (_wrap != wrap) {
        _wrap = wrap;
        _samplingDirty = true;
    }
}

// Acts on whichever texture is bound, so callers bind theirs first. The flag is cleared at the
// end, which makes repeated calls free until a setter changes something.
void GpuTexture::ApplySampling(bool hasMipmaps) const {
    if (!_samplingDirty) {
        return;
    }
    GLint magnify = _filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    GLint minify = magnify;
    // Mipmap modes exist for minifying only: Trilinear with mipmaps shrinks with
    // GL_LINEAR_MIPMAP_LINEAR but enlarges with GL_LINEAR. Without mipmaps, Trilinear gives the
    // same result as Bilinear.
    if (hasMipmaps) {
        minify = _filter == TextureFilter::Point      ? GL_NEAREST_MIPMAP_NEAREST
                 : _filter == TextureFilter::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                      : GL_LINEAR_MIPMAP_LINEAR;
    }
    GLint wrap = _wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    _samplingDirty = false;
}

Texture::Texture(int width, int height, bool mipmaps)
    : GpuTexture(width, height),
      _pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32{0, 0, 0, 0}),
      _mipmaps(mipmaps) {}

Texture::~Texture() {
    gpu::ReleaseTexture(_name);
}

void Texture::RequireReadable() const {
    if (!_readable) {
        throw std::logic_error(fmt::format("texture \"{}\" has released its readable copy", Name));
    }
}

void Texture::RequirePixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        throw std::out_of_range(fmt::format("pixel ({}, {}) is outside the {} x {} texture", x, y, Width(), Height()));
    }
}

void Texture::SetPixels(std::span<const Color32> pixels) {
    RequireReadable();
    if (pixels.size() != _pixels.size()) {
        throw std::invalid_argument(
            fmt::format("{} pixels given for a {} x {} texture", pixels.size(), Width(), Height()));
    }
    std::copy(pixels.begin(), pixels.end(), _pixels.begin());
}

void Texture::SetPixel(int x, int y, Color32 color) {
    RequireReadable();
    RequirePixel(x, y);
    // In a texture 4 wide and 3 high, pixel (1, 2) is element 2 * 4 + 1 = 9.
    _pixels[static_cast<std::size_t>(y) * Width() + x] = color;
}

Color32 Texture::GetPixel(int x, int y) const {
    RequireReadable();
    RequirePixel(x, y);
    return _pixels[static_cast<std::size_t>(y) * Width() + x];
}

std::span<const Color32> Texture::Pixels() const {
    RequireReadable();
    return _pixels;
}

void Texture::Fill(Color32 color) {
    RequireReadable();
    std::fill(_pixels.begin(), _pixels.end(), color);
}

void Texture::Apply(bool updateMipmaps, bool releaseReadableCopy) {
    RequireReadable();
    // No GL call happens here. Several Apply calls before the next NativeHandle cost one upload,
    // and the last updateMipmaps wins.
    _uploadPending = true;
    _updateMipmaps = updateMipmaps;
    if (releaseReadableCopy) {
        // The copy stays in memory, unreadable, until it has reached the GPU.
        _readable = false;
        _dropAfterUpload = true;
    }
}

void Texture::ReadPixels(int x, int y, int width, int height, int destX, int destY) {
    RequireReadable();
    // The end is exclusive: 8 columns placed at destX 4 need 4 + 8 = 12, so a texture 12 wide just
    // fits them.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || destX < 0 || destY < 0 || destX + width > Width() ||
        destY + height > Height()) {
        throw std::out_of_range(fmt::format("read-back of {} x {} at ({}, {}) does not fit the {} x {} texture", width,
                                            height, destX, destY, Width(), Height()));
    }
    Graphics::ReadTarget(RenderTexture::Active(), x, y, width, height, destX, destY, Width(), _pixels);
}

std::vector<std::uint8_t> Texture::EncodeToPng() const {
    RequireReadable();
    return Png::Encode(Width(), Height(), _pixels);
}

void Texture::EncodeToPng(std::vector<std::uint8_t>& out) const {
    RequireReadable();
    Png::Encode(Width(), Height(), _pixels, out);
}

std::uint32_t Texture::NativeHandle() const {
    Graphics::RequireContext();
    if (_name == 0) {
        glGenTextures(1, &_name);
    }
    // An unchanged texture returns without touching any binding.
    if (!_uploadPending && !SamplingDirty()) {
        return _name;
    }
    gpu::BindTexture(gpu::EditUnit, _name);
    ApplySampling(_mipmaps);
    if (_uploadPending) {
        // The size never changes, so storage is allocated once and later uploads overwrite it in
        // place.
        if (!_allocated) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width(), Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
            _allocated = true;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
        }
        // When a later upload skips this, the smaller levels keep their earlier contents.
        if (_mipmaps && _updateMipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        _uploadPending = false;
        if (_dropAfterUpload) {
            // GL has copied the pixels by the time the upload call returns, so the vector can go.
            // The cast is needed because this method is const and _pixels is not mutable.
            auto& pixels = const_cast<std::vector<Color32>&>(_pixels);
            // Swapping with an empty temporary frees the memory, where clear() would keep the
            // capacity.
            std::vector<Color32>().swap(pixels);
            _dropAfterUpload = false;
        }
    }
    return _name;
}

}  // namespace tarvik
