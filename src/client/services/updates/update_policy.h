#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/updates/update_kind.h"

namespace tarvik {

class UpdateInfo;
class WebPointer;

/// Every update decision that needs no state: the kind of an update, which download addresses may be used, the
/// package's file name, where a download resumes, hash comparison, byte counts for the player, where a desktop
/// launcher may lie and which path a web page reloads to. Pure.
namespace UpdatePolicy {

inline constexpr std::string_view LauncherArg = "-tarvik-launched-by-launcher";
inline constexpr std::string_view LauncherExe = "TarvikLauncher.exe";

/// Forced when the manifest forces, the build is below the minimum or the protocol is too old; Optional for a newer
/// release build the player has not skipped; a development build (0 or less) is never offered an optional update.
[[nodiscard]] UpdateKind Decide(std::int32_t clientBuild, const UpdateInfo* m, std::int32_t skippedBuild);
/// The same for a web pointer: any other build than the running one is offered (an older one too).
[[nodiscard]] UpdateKind DecideWeb(std::int32_t clientBuild, const WebPointer* p, std::int32_t skippedBuild);

/// An absolute https URL; an http one only when allowed.
[[nodiscard]] bool IsTrustedDownloadUrl(std::string_view url, bool allowHttp);
/// An absolute http or https URL.
[[nodiscard]] bool IsDownloadUrl(std::string_view url);

/// "tarvik-" build "-" the hash's first 12 digits (or "nohash") ".apk".
[[nodiscard]] std::string ApkFileName(const UpdateInfo& m);
/// Whether a file name is one ApkFileName could give, or its partial file: what the package folder may hold.
[[nodiscard]] bool IsPackageFileName(std::string_view name);
/// Where a download resumes given the bytes present: 0 for none and for more than the expected size.
[[nodiscard]] std::int64_t ResumeFrom(std::int64_t have, std::int64_t expectedSize);

/// Lower-case hexadecimal, two digits a byte.
[[nodiscard]] std::string Hex(std::span<const std::uint8_t> hash);
/// False without an expected hash or a digest; otherwise the digest's hex equals it ignoring case.
[[nodiscard]] bool HashMatches(std::optional<std::string_view> expectedHex,
                               std::optional<std::span<const std::uint8_t>> actual);

/// done / total within 0..1; 0 when total is 0 or less.
[[nodiscard]] float Fraction(std::int64_t done, std::int64_t total);
/// "1023 B", "684 KB" (whole), "1.0 MB" (one decimal).
[[nodiscard]] std::string FormatBytes(std::int64_t bytes);

/// One argument is exactly "-tarvik-launched-by-launcher".
[[nodiscard]] bool LaunchedByLauncher(std::span<const std::string> args);
/// The launcher inside the game folder, and beside the "versions" folder when the game folder lies in one.
[[nodiscard]] std::vector<std::string> LauncherCandidates(std::string_view gameDir);

/// The path a web page reloads to for the pointer; "" to reload the current page.
[[nodiscard]] std::string WebReloadPath(std::string_view currentPath, const WebPointer* p);
/// A path on the page's own origin: starts with one "/", no ":" or "\", no control characters.
[[nodiscard]] bool IsSafePath(std::string_view path);

}  // namespace UpdatePolicy
}  // namespace tarvik
