#pragma once

#include <memory>

namespace tarvik {

struct CompiledMap;
struct Ruleset;

/// The base ruleset of a local match.
namespace ClientRules {

/// The newest version of the classic chain ("rules-v13-classic").
[[nodiscard]] std::shared_ptr<Ruleset> Create();
/// The newest version of the main chain ("rules-v13") for a format-2 map, of the classic chain ("rules-v13-classic")
/// for any other map or none; friendly fire as given.
[[nodiscard]] std::shared_ptr<Ruleset> For(const CompiledMap* map, bool friendlyFire);

}  // namespace ClientRules
}  // namespace tarvik
