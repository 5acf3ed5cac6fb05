#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace tarvik {

class MaterialCatalog;
struct CompiledMap;

/// Reads canonical map bytes back into a compiled map without compiling or validating: the server compiled and
/// validated the map, and the caller proves the bytes by their hash. Strict about the shape of cells and overlays;
/// every other field problem is collected and the first one reported.
namespace CanonicalMapReader {

/// Decodes UTF-8 (malformed sequences become U+FFFD; a byte order mark stays a character), picks the catalogue
/// from the first characters and reads the text. Throws FormatError for anything unreadable.
[[nodiscard]] std::shared_ptr<CompiledMap> FromBytes(std::span<const uint8_t> bytes);
/// Throws FormatError for an unreadable text, ArgumentError for a repeated object id.
[[nodiscard]] std::shared_ptr<CompiledMap> FromJson(std::string_view json, const MaterialCatalog& materials);

}  // namespace CanonicalMapReader
}  // namespace tarvik
