#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class AudioClip;

/// Clips from Ogg Vorbis files, mixed down to mono at the file's own rate.
namespace ClipLoader {

/// None when the bytes are no Ogg Vorbis stream.
[[nodiscard]] std::shared_ptr<const AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes);

/// Every ".ogg" file directly in a resources folder ("Music"), sorted by name; each clip is named
/// by its file name without extension. A file that does not decode is skipped with a warning.
[[nodiscard]] std::vector<std::shared_ptr<const AudioClip>> LoadFolder(std::string_view folder);

}  // namespace ClipLoader
}  // namespace tarvik
