#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class AudioClip;

/// Clips from Ogg Vorbis and WAV files, mixed down to mono at the file's own rate.
namespace ClipLoader {

/// None when the bytes are no Ogg Vorbis stream.
[[nodiscard]] std::shared_ptr<const AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes);

/// None when the bytes are no RIFF WAVE file of integer PCM (8, 16, 24 or 32 bits) or 32-bit float
/// samples, plain or in the extensible layout. Data cut short keeps the whole frames it holds.
[[nodiscard]] std::shared_ptr<const AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes);

/// Every ".ogg" and ".wav" file directly in a resources folder ("Music"), sorted by name (a name
/// with both gives the Vorbis clip first); each clip is named by its file name without extension.
/// A file that does not decode, or holds no samples, is skipped with a warning.
[[nodiscard]] std::vector<std::shared_ptr<const AudioClip>> LoadFolder(std::string_view folder);

}  // namespace ClipLoader
}  // namespace tarvik
