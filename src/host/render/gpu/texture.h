#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

/// What a material or the GUI can sample: a pixel texture or a render texture. Every one is 8-bit
/// RGBA with row 0 at the bottom. GL objects are made on first use and released at the end of the
/// frame in which the texture is destroyed, so a texture queued for drawing may be destroyed at once.
class GpuTexture {
public:
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;
    virtual ~GpuTexture() = default;

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    void SetFilter(TextureFilter filter);
    [[nodiscard]] TextureWrap Wrap() const { return _wrap; }
    void SetWrap(TextureWrap wrap);

    /// The GL texture, made or brought up to date now; needs the GL context.
    [[nodiscard]] virtual std::uint32_t NativeHandle() const = 0;

    std::string Name;

protected:
    GpuTexture(int width, int height);
    /// Sets the bound texture's filter and wrap when they changed since the last call.
    void ApplySampling(bool hasMipmaps) const;
    void MarkSamplingDirty() const { _samplingDirty = true; }
    [[nodiscard]] bool SamplingDirty() const { return _samplingDirty; }

private:
    int _width;
    int _height;
    TextureFilter _filter = TextureFilter::Bilinear;
    TextureWrap _wrap = TextureWrap::Clamp;
    mutable bool _samplingDirty = true;
};

/// A pixel texture made at run time. It keeps a readable copy of its pixels until Apply is asked to
/// release it; changes reach the GPU at the next Apply.
class Texture final : public GpuTexture {
public:
    /// width and height 1..16384; all pixels start transparent black.
    Texture(int width, int height, bool mipmaps = false);
    ~Texture() override;

    [[nodiscard]] bool HasMipmaps() const { return _mipmaps; }
    [[nodiscard]] bool IsReadable() const { return _readable; }

    /// Row by row from the bottom: pixel (x, y) is element y * Width() + x. The size must match.
    void SetPixels(std::span<const Color32> pixels);
    void SetPixel(int x, int y, Color32 color);
    [[nodiscard]] Color32 GetPixel(int x, int y) const;
    [[nodiscard]] std::span<const Color32> Pixels() const;
    /// Fills every pixel with one colour.
    void Fill(Color32 color);

    /// Uploads the readable copy (with mipmaps when the texture has them and updateMipmaps is set);
    /// releaseReadableCopy drops the copy once it is on the GPU, after which reading throws.
    void Apply(bool updateMipmaps = true, bool releaseReadableCopy = false);

    /// Copies a rectangle of the active render target (the screen when none) into the readable copy,
    /// its lower left corner at (destX, destY). Apply uploads it. Needs the GL context.
    void ReadPixels(int x, int y, int width, int height, int destX, int destY);

    /// The readable copy as a PNG file's bytes (top row first, as PNG stores it).
    [[nodiscard]] std::vector<std::uint8_t> EncodeToPng() const;
    /// The same bytes written into `out`, which keeps its memory for the next picture.
    void EncodeToPng(std::vector<std::uint8_t>& out) const;

    [[nodiscard]] std::uint32_t NativeHandle() const override;

private:
    void RequireReadable() const;
    void RequirePixel(int x, int y) const;

    std::vector<Color32> _pixels;
    bool _mipmaps;
    bool _readable = true;
    mutable bool _uploadPending = true;
    mutable bool _updateMipmaps = true;
    mutable bool _dropAfterUpload = false;
    mutable std::uint32_t _name = 0;
    mutable bool _allocated = false;
};

}  // namespace tarvik
