#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class OnlineSession;
struct CompiledMap;

/// The compiled maps of online matches, kept for the whole run by map version id (letter case ignored): from this
/// cache, from the session's official catalogue (downloaded and verified through the map cache), or for a map
/// outside the catalogue from the server's map content, checked against its entity tag. Main thread.
namespace MatchMapLoader {

/// The map of a version. Fails with ApiException status 0: "BAD_VERSION_ID" (no id), "HASH_MISMATCH" (a 64-digit
/// entity tag that is not the body's SHA-256), "MAP_UNREADABLE"; or with the fetch's own failure or the
/// cancellation. Nothing is cached on failure.
[[nodiscard]] Task<std::shared_ptr<const CompiledMap>> LoadAsync(std::shared_ptr<OnlineSession> session,
                                                                 std::string versionId, CancelToken ct = {});
/// The cached map; null for no id or a miss.
[[nodiscard]] std::shared_ptr<const CompiledMap> Peek(const std::optional<std::string>& versionId);
/// Stores a map under the id, replacing an earlier one; nothing for no or an empty id or a null map.
void Remember(const std::optional<std::string>& versionId, std::shared_ptr<const CompiledMap> map);

/// Empties the cache (tests).
void Reset();

}  // namespace MatchMapLoader
}  // namespace tarvik
