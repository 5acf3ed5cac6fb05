#pragma once

#include <memory>

namespace tarvik {

struct CompiledMap;
struct Ruleset;

/// The base ruleset of a local match.
namespace ClientRules {

/// The newest version of the classic chain.
[[nodiscard]] std::shared_ptr<Ruleset> Create();
/// The newest version of the main chain for a format-2 map, of the classic chain for any other map or none; friendly
/// fire as given.
[[nodiscard]] std::shared_ptr<Ruleset> For(const CompiledMap* map, bool friendlyFire);

}  // namespace ClientRules
}  // namespace tarvik
