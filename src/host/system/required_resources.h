#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// A resource that the game cannot start without.
struct RequiredResource {
    /// The name as `Resources` takes it ("Localization/en") and the file's extension (".json").
    std::string Name;
    std::string Extension;
    /// Why the file's text cannot be used, or none when it can; without a check any file that reads will do.
    std::function<std::optional<std::string>(std::string_view text)> Damage;
};

/// The start-up check of the resources that a game cannot do without, and what the player is told when it fails.
namespace RequiredResources {

/// One line for each resource that is missing, unreadable or damaged, in the order given ("Localization/en.json:
/// missing"); empty when every one is sound.
[[nodiscard]] std::vector<std::string> Problems(std::span<const RequiredResource> required);
/// The message for those problems: what is wrong, every folder that was searched, and what to do about it.
[[nodiscard]] std::string Report(std::span<const std::string> problems);

}  // namespace RequiredResources
}  // namespace tarvik
