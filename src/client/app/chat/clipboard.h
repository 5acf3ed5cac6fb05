#pragma once

#include <string_view>

namespace tarvik {

/// The system clipboard for texts the player copies (invite codes, issue lists).
namespace Clipboard {
/// Puts a non-empty text on the clipboard; an empty one does nothing.
void Copy(std::string_view text);
}  // namespace Clipboard

}  // namespace tarvik
