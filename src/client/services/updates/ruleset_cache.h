#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/services/online/version_guid.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiClient;

/// The device's copy of the server's rulesets in the data folder's "rulesets": per ruleset id the answer's text
/// (".json") and its content hash (".hash"), the hash being the entity tag of the stored text. Each file is
/// replaced through a temporary file, and the hash only after its text was stored. Main thread.
namespace RulesetCache {

/// The largest ruleset answer taken: a catalogue many times the size of any the game has.
constexpr std::int64_t MaxBodyBytes = 4 * 1024 * 1024;

/// The data folder's "rulesets".
[[nodiscard]] std::filesystem::path Folder();
/// Revalidates or downloads a ruleset: true when the stored copy is current, false when a new copy was stored
/// (or could not be stored, which is logged). Fails with ApiException: a local "BAD_RULESET_ID" or
/// "RULESET_INVALID", or the REST client's failure; or with the cancellation.
[[nodiscard]] Task<bool> FetchAsync(std::shared_ptr<ApiClient> api, std::string rulesetId, CancelToken ct);
/// The stored ruleset text, or none.
[[nodiscard]] std::optional<std::string> TryLoad(std::string_view rulesetId);
/// Folder joined with the id's compact form (32 lower-case hexadecimal digits) and the extension.
[[nodiscard]] std::filesystem::path PathFor(const VersionGuid& id, std::string_view ext);
/// Writes a file through its temporary file; false, with a warning, when it could not be written.
bool Store(const std::filesystem::path& path, std::string_view text);

}  // namespace RulesetCache
}  // namespace tarvik
