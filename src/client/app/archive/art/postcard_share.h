#pragma once

#include <string_view>

namespace tarvik {

/// Hands a saved postcard to the phone's share sheet.
namespace PostcardShare {

/// True when the share sheet was started; false for an empty path (silently) or when the platform has no share
/// sheet or it failed (with a warning).
bool SharePng(std::string_view path, std::string_view subject, std::string_view text);

}  // namespace PostcardShare
}  // namespace tarvik
