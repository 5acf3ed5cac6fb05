#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// Texts that the archive screen forms from what the server sent. A code names a localised text; when the tables
/// lack it the key itself shows, so every such text, and every server string put into a template, is drawn as
/// literal text: markup in it prints as characters.
namespace ArchiveScreenText {

/// The localised text of prefix + code + suffix, safe to draw.
[[nodiscard]] std::string OfCode(std::string_view prefix, std::string_view code, std::string_view suffix = {});
/// A server string as it must go into a label or a template.
[[nodiscard]] std::string Literal(std::string_view outside);
/// The first 10 characters of a time text (its date), or the empty string when it is shorter or absent.
[[nodiscard]] std::string DatePart(std::string_view time);

}  // namespace ArchiveScreenText
}  // namespace tarvik
