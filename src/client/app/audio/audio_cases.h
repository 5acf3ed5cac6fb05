#pragma once

#include <string>
#include <vector>

namespace tarvik {

/// A built-in battery of checks over the audio engine's pure parts: catalogue, synthesis, routing tables, request
/// merging, music mixer, playlist, ducker, chaos meter and the whistle bend. A diagnostic; a full run renders every
/// sound and five music layers once more.
namespace AudioCases {

/// The failure texts in case order; empty when everything passes.
[[nodiscard]] std::vector<std::string> Run();
/// Appends `what` when ok is false.
void Check(std::vector<std::string>& list, bool ok, const std::string& what);

void Catalog(std::vector<std::string>& list);
void Synth(std::vector<std::string>& list);
void CheckMusicLayers(std::vector<std::string>& list);
void Routes(std::vector<std::string>& list);
void Coalescing(std::vector<std::string>& list);
void Music(std::vector<std::string>& list);
void Playlist(std::vector<std::string>& list);
void Feel(std::vector<std::string>& list);

}  // namespace AudioCases
}  // namespace tarvik
