/*
 * Answers questions about updates without keeping state between calls. Comparing build numbers
 * yields the update kind. The package name is put together from build and hash, and the same
 * constants drive the check that recognises such names later, so writer and check have to change
 * together. Other helpers serve download progress, digests, launcher paths and the reload path of
 * a web page.
 */
#include "client/services/updates/update_policy.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "client/services/updates/update_info.h"
#include "client/services/updates/web_pointer.h"
#include "core/text/ascii_case.h"
#include "host/net/url_check.h"

namespace tarvik::UpdatePolicy {

namespace {

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = KiB * 1024;
constexpr std::size_t ApkHashDigits = 12;
constexpr std::string_view ApkPrefix = "tarvik-";
constexpr std::string_view ApkSuffix = ".apk";
constexpr std::string_view PartSuffix = ".part";
constexpr std::string_view NoHash = "nohash";

bool IsLowerHex(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

UpdateKind Decide(std::int32_t clientBuild, const UpdateInfo* m, std::int32_t skippedBuild) {
    if (m == nullptr) {
        return UpdateKind::None;
    }
    // A client build of 0 or less never counts as too old here; the force flag or the protocol can
    // still force it.
    const bool buildTooOld = clientBuild > 0 && clientBuild < m->MinSupportedBuild;
    // Both versions must be above 0 to be compared: a minimum of 3 against a client version of 0
    // is not too old.
    const bool protocolTooOld =
        m->MinProtocolVersion > 0 && m->ClientProtocolVersion > 0 && m->ClientProtocolVersion < m->MinProtocolVersion;
    const bool must = m->ForceUpdate || buildTooOld || protocolTooOld;
    // The skipped build has not been looked at yet, so skipping a release does not silence a
    // forced update.
    if (clientBuild <= 0 || must) {
        return must ? UpdateKind::Forced : UpdateKind::None;
    }
    // A skip covers a single build: a player on 40 who skipped 41 hears nothing of 41 but is
    // offered 42.
    if (m->LatestBuild > 0 && clientBuild < m->LatestBuild && skippedBuild != m->LatestBuild) {
        return UpdateKind::Optional;
    }
    return UpdateKind::None;
}

UpdateKind DecideWeb(std::int32_t clientBuild, const WebPointer* p, std::int32_t skippedBuild) {
    if (clientBuild <= 0 || p == nullptr) {
        return UpdateKind::None;
    }
    // Comes before the equality test, so the minimum wins: running 5 with a pointer to 5 and a
    // minimum of 6 is Forced.
    if (clientBuild < p->MinSupportedBuild) {
        return UpdateKind::Forced;
    }
    if (p->Build == clientBuild) {
        return UpdateKind::None;
    }
    return p->Build != skippedBuild ? UpdateKind::Optional : UpdateKind::None;
}

bool IsTrustedDownloadUrl(std::string_view url, bool allowHttp) {
    if (NetDetail::IsAbsoluteUrl(url, "https", "https")) {
        return true;
    }
    return allowHttp && NetDetail::IsAbsoluteUrl(url, "http", "http");
}

bool IsDownloadUrl(std::string_view url) {
    return NetDetail::IsAbsoluteUrl(url, "https", "http");
}

std::string ApkFileName(const UpdateInfo& m) {
    // The field is public and may hold anything, so it is checked again before a part of it goes
    // into a file name. Build 57 with a hash starting 0a1b2c3d4e5f gives
    // "tarvik-57-0a1b2c3d4e5f.apk".
    const std::string hash = UpdateInfo::ValidSha256(m.Sha256);
    const std::string_view tag = hash.empty() ? NoHash : std::string_view(hash).substr(0, ApkHashDigits);
    return fmt::format("{}{}-{}{}", ApkPrefix, m.LatestBuild, tag, ApkSuffix);
}

bool IsPackageFileName(std::string_view name) {
    // One ".part" is peeled off, so a finished and a partial package meet the same test; a doubled
    // ".part.part" fails below.
    if (name.size() > PartSuffix.size() && name.ends_with(PartSuffix)) {
        name.remove_suffix(PartSuffix.size());
    }
    if (!name.starts_with(ApkPrefix) || !name.ends_with(ApkSuffix)) {
        return false;
    }
    // The prefix contains no '.', so it cannot overlap the suffix and the length cannot wrap below
    // 0.
    std::string_view middle = name.substr(ApkPrefix.size(), name.size() - ApkPrefix.size() - ApkSuffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0) {
        return false;
    }
    std::string_view build = middle.substr(0, dash);
    std::string_view tag = middle.substr(dash + 1);
    if (build.starts_with('-')) {
        build.remove_prefix(1);
    }
    const bool digits = !build.empty() && build.find_first_not_of("0123456789") == std::string_view::npos;
    return digits && (tag == NoHash || (tag.size() == ApkHashDigits && IsLowerHex(tag)));
}

std::int64_t ResumeFrom(std::int64_t have, std::int64_t expectedSize) {
    // Equality is kept: 500 of 500 resumes at 500, while 501 of 500 starts again at 0. With an
    // unknown expected size, any positive count stands.
    if (have <= 0 || (expectedSize > 0 && have > expectedSize)) {
        return 0;
    }
    return have;
}

std::string Hex(std::span<const std::uint8_t> hash) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(hash.size() * 2);
    for (std::uint8_t byte : hash) {
        // High half first: 0xA7 gives "a7".
        out += Digits[byte >> 4];
        out += Digits[byte & 0x0f];
    }
    return out;
}

bool HashMatches(std::optional<std::string_view> expectedHex, std::optional<std::span<const std::uint8_t>> actual) {
    // ValidSha256 turns a malformed hash into "", so that case ends here as a mismatch rather than
    // an unchecked pass.
    if (!expectedHex.has_value() || expectedHex->empty() || !actual.has_value()) {
        return false;
    }
    return AsciiCase::Equal(Hex(*actual), *expectedHex);
}

float Fraction(std::int64_t done, std::int64_t total) {
    if (total <= 0) {
        return 0.0f;
    }
    const double f = static_cast<double>(done) / static_cast<double>(total);
    // Counts outside the range are held to it: 150 of 100 gives 1, and -5 of 100 gives 0.
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

std::string FormatBytes(std::int64_t bytes) {
    if (bytes < KiB) {
        return fmt::format("{} B", bytes);
    }
    // The unit is chosen before rounding, so 1048575 bytes, one short of a megabyte, reads "1024
    // KB".
    if (bytes < MiB) {
        // Whole kilobytes, halves to even like the rest of the game's rounding.
        return fmt::format("{} KB", static_cast<std::int64_t>(std::nearbyint(static_cast<double>(bytes) / KiB)));
    }
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / MiB);
}

bool LaunchedByLauncher(std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg == LauncherArg) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> LauncherCandidates(std::string_view gameDir) {
    if (gameDir.empty()) {
        return {};
    }
    // Trailing separators go first; otherwise the split below would yield an empty last name and
    // take the game folder for its own parent.
    while (gameDir.size() > 1 && (gameDir.back() == '/' || gameDir.back() == '\\')) {
        gameDir.remove_suffix(1);
    }
    const std::size_t lastSep = gameDir.find_last_of("/\\");
    // The folder's last separator is reused, so a path with backslashes gets backslashes in what
    // is added.
    const char sep = lastSep != std::string_view::npos ? gameDir[lastSep] : '/';
    std::vector<std::string> list{std::string(gameDir) + sep + std::string(LauncherExe)};
    if (lastSep == std::string_view::npos) {
        return list;
    }
    std::string_view parent = gameDir.substr(0, lastSep);
    const std::size_t parentSep = parent.find_last_of("/\\");
    const std::string_view parentName = parentSep == std::string_view::npos ? parent : parent.substr(parentSep + 1);
    // For "/opt/t/versions/42" the second entry is "/opt/t/versions/../TarvikLauncher.exe", which
    // is /opt/t once the ".." is folded.
    if (!parent.empty() && AsciiCase::Equal(parentName, "versions")) {
        // Drive letters and backslashes count as rooted whatever the host's path library thinks of
        // them, so no working directory is put in front.
        const bool rooted = parent.front() == '/' || parent.front() == '\\' || (parent.size() > 1 && parent[1] == ':');
        const std::string beside =
            rooted ? std::string(parent) : std::filesystem::absolute(std::string(parent)).lexically_normal().string();
        list.push_back(beside + sep + ".." + sep + std::string(LauncherExe));
    }
    return list;
}

std::string WebReloadPath(std::string_view currentPath, const WebPointer* p) {
    if (p == nullptr || p->Build <= 0) {
        return "";
    }
    // A page under /play does not use the pointer's own path: Build 57 sends it to /play/57/.
    if (!currentPath.empty() && currentPath.starts_with("/play")) {
        return fmt::format("/play/{}/", p->Build);
    }
    // The path is as the server sent it; one that fails the check gives way to a path made from
    // the build number alone.
    if (IsSafePath(p->Path)) {
        return p->Path;
    }
    return fmt::format("/web/{}/", p->Build);
}

bool IsSafePath(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    // Browsers read "//host" and "/\host" as the address of another host.
    if (path.size() > 1 && (path[1] == '/' || path[1] == '\\')) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters, refusing every UTF-8 path.
        const auto byte = static_cast<unsigned char>(path[i]);
        // Browsers drop tabs and line breaks from addresses, which would turn "/\t/host" into "//host".
        if (path[i] == ':' || path[i] == '\\' || byte < 0x20 || byte == 0x7f) {
            return false;
        }
        // U+0080 to U+009F, the other control characters, in UTF-8.
        if (byte == 0xc2 && i + 1 < path.size() && static_cast<unsigned char>(path[i + 1]) <= 0x9f) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvik::UpdatePolicy
