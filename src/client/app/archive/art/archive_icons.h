#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/render/shading/color.h"

namespace tarvik {

class Texture;
struct Rect;

/// The archive's icon cache: the shared disc, hexagon, lock and check, a medal per tier, a badge per disaster
/// code, and the drawing of catalogue entries (shells, disasters, personas) discovered or not. Textures are baked
/// on first use and kept. Main thread only, inside GUI drawing; rects are GUI pixels.
namespace ArchiveIcons {

[[nodiscard]] const std::shared_ptr<Texture>& Disc();
[[nodiscard]] const std::shared_ptr<Texture>& Hex();
[[nodiscard]] const std::shared_ptr<Texture>& Lock();
[[nodiscard]] const std::shared_ptr<Texture>& Check();
/// The medal of a tier, clamped to 0..3.
[[nodiscard]] const std::shared_ptr<Texture>& Medal(int tier);
[[nodiscard]] const std::shared_ptr<Texture>& Disaster(std::string_view code);

/// A medal; when locked, dimmed to 35 % with a lock badge over its bottom-right corner.
void DrawMedal(const Rect& r, int tier, bool locked);
[[nodiscard]] Color PersonaColor(std::string_view code);
/// The persona's bold initials label ("<b>GC</b>"), rebuilt after a language change.
[[nodiscard]] const std::string& Initials(std::string_view code);
/// One catalogue entry icon; kind "disaster", "persona" or anything else for a shell.
void DrawEntry(const Rect& r, std::string_view kind, std::string_view code, std::string_view name, bool discovered);
/// "icon_" + code, memoised.
[[nodiscard]] const std::string& IconKey(std::string_view code);
/// The "?" badge in the bottom-right corner of r.
void Unknown(const Rect& r);

/// Forgets every texture, key and label (tests).
void ResetForTests();

}  // namespace ArchiveIcons
}  // namespace tarvik
