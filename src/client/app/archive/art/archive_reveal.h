#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/services/archive/archive_postcard_view.h"

namespace tarvik {

struct ArchiveDiscovery;
struct Rect;

/// What one online match added to the archive, drawn on the result screen as a compact animated block: an XP pill,
/// a pulsing level-up pill and up to four discovery chips, two a row, popping in one after another. Main thread
/// only.
namespace ArchiveReveal {

enum class ChipKind : uint8_t { Postcard = 0, Medal = 1, Stamp = 2, Page = 3 };

struct Chip {
    ChipKind Kind = ChipKind::Postcard;
    std::string Label;
    std::string Name;       // display name of a stamp
    std::string Code;       // medal, stamp or page code
    std::string StampKind;  // "disaster", "persona" or "shell"
    int Tier = 0;
    ArchivePostcardView Card;
};

inline constexpr float ChipH = 40;
inline constexpr float Gap = 8;
inline constexpr float Stagger = 0.12f;

/// Draws at (x, y) within width w, not below maxY, and advances y past what it drew; virtual units. Rebuilds when
/// given another discovery than last time (its match and contents, not only its address).
void Draw(float x, float& y, float w, float maxY, const ArchiveDiscovery* d);
/// Rebuilds the texts and chips and restarts the entrance.
void Build(const ArchiveDiscovery& d);
/// One chip in a screen rectangle at an entrance alpha and scale.
void DrawChip(const Rect& r, const Chip& c, float alpha, float scale);

/// The chips of the last build (tests).
[[nodiscard]] const std::vector<Chip>& Chips();
void ResetForTests();

}  // namespace ArchiveReveal
}  // namespace tarvik
