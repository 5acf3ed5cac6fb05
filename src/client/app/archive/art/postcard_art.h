#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/render/shading/color.h"

namespace tarvik {

class Texture;
struct ArchivePostcardView;

/// Postcard pictures: painted from the record, framed by rarity (border, foil, stamp or postmark), uploaded with a
/// readable copy and kept in a cache of the 16 most recently used. Also the blank card of an empty album, the
/// rarity colours and the PNG export. Main thread only, inside GUI drawing.
namespace PostcardArt {

inline constexpr int MaxCached = 16;
inline constexpr int ThumbW = 192;
inline constexpr int ThumbH = 120;
inline constexpr int DetailW = 384;
inline constexpr int DetailH = 240;

/// 192 x 120 under the tag "t". `theme` is the player's postcard theme code, empty for the default look.
[[nodiscard]] std::shared_ptr<Texture> Thumbnail(const ArchivePostcardView& view, std::string_view theme);
/// 384 x 240 under the tag "d".
[[nodiscard]] std::shared_ptr<Texture> Detail(const ArchivePostcardView& view, std::string_view theme);
/// The card keyed by tag, theme and id: painted on a miss, the least recently used evicted past 16.
[[nodiscard]] std::shared_ptr<Texture> Get(const ArchivePostcardView& view, int w, int h, std::string_view tag,
                                           std::string_view theme);
/// The blank card, 192 x 120.
[[nodiscard]] const std::shared_ptr<Texture>& Empty();
[[nodiscard]] Color RarityColor(std::string_view rarity);

/// Writes the card's detail picture as "<id>.png" into the data folder's "postcards" folder, the id made safe as a
/// file name there; the full path and `fileName`, or "" for both after a logged warning.
[[nodiscard]] std::string SavePngFullPath(const ArchivePostcardView& view, std::string_view theme,
                                          std::string& fileName);
/// Removes the partial pictures that a save cut short (the process killed between writing and renaming) left in
/// the postcards folder; the number removed. Called once at start-up.
int RemovePartialFiles();
/// The bare file name written by `SavePngFullPath`, or "".
[[nodiscard]] std::string SavePng(const ArchivePostcardView& view, std::string_view theme);
/// The file name a postcard id saves under: directory separators, characters no file system accepts and names
/// that mean a folder replaced, so it always lands directly in the postcards folder.
[[nodiscard]] std::string FileNameFor(std::string_view id);

/// The painter's seed: FNV-1a over the UTF-16 units of the record's identity text.
[[nodiscard]] uint32_t HashOf(const ArchivePostcardView& view);
/// The rarity's border, foil, stamp or postmark over a painted buffer.
void Frame(std::span<Color> px, int w, int h, std::string_view rarity);
void Foil(std::span<Color> px, int w, int h);
void Stamp(std::span<Color> px, int w, int h, Color tint, bool filled);
void Postmark(std::span<Color> px, int w, int h, Color ink);

/// Destroys every cached card and the blank card (tests).
void ResetForTests();

}  // namespace PostcardArt
}  // namespace tarvik
