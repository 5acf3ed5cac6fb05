#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// Text from outside the game (players' nicknames from the server, chat) drawn in rich-text labels.
namespace LiteralText {

/// The text as it must be put into a label or a localised template so that it reads exactly as written: markup in it
/// ("<b>", "<color=#ff0000>") prints as characters instead of changing the look. Every screen passes names from the
/// server through this.
[[nodiscard]] std::string Of(std::string_view outside);

}  // namespace LiteralText
}  // namespace tarvik
