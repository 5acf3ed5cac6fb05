#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace tarvik {

class Texture;

/// Pictures stored as PNG files.
namespace ImageFile {

/// A texture (8-bit RGBA, row 0 at the bottom, with mipmaps) from a file's bytes; none when they are not a
/// picture this build can read. The texture is not yet uploaded.
[[nodiscard]] std::unique_ptr<Texture> Decode(std::span<const std::uint8_t> bytes);

}  // namespace ImageFile
}  // namespace tarvik
