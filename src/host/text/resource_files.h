#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// Finds the file of a resource named without extension, for the text layer's own loading (fonts, shaders).
namespace ResourceFiles {

/// The path of the first existing file NAME + extension under the resource folders, or none. Names are relative,
/// with '/' between folders; a name that could leave the resource folders ("..", an absolute path) finds nothing.
[[nodiscard]] std::optional<std::string> Find(std::string_view name,
                                              std::initializer_list<std::string_view> extensions);

/// Puts a folder in front of the ones searched (tests, or a host that knows better); empty restores the default.
void SetFolder(std::string folder);

}  // namespace ResourceFiles
}  // namespace tarvik
