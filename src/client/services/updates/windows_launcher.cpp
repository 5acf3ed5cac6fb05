/*
 * Finds the desktop launcher on disk and swaps the game for it, or opens a web page instead. The
 * search gets candidate paths from the policy for the game folder and returns the first that is a
 * regular file. The folder override is the only state kept here.
 */
#include "client/services/updates/windows_launcher.h"

#include <filesystem>
#include <system_error>

#include "client/net/build_info.h"
#include "client/net/server_config.h"
#include "client/services/updates/update_info.h"
#include "client/services/updates/update_policy.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/net/url_opener.h"
#include "host/system/program_launcher.h"

namespace tarvik::WindowsLauncher {

namespace {

std::optional<std::string>& GameFolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

std::string GameFolder() {
    if (GameFolderOverride().has_value()) {
        return *GameFolderOverride();
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable link gives "", for which the policy has no candidates, so the search finds
    // nothing.
    return error ? std::string() : exe.parent_path().string();
}

}  // namespace

std::optional<std::string> Find() {
    if (BuildInfo::Current().Platform == "android") {
        return std::nullopt;
    }
    for (const std::string& candidate : UpdatePolicy::LauncherCandidates(GameFolder())) {
        // With an error code, a missing or unreadable folder does not throw; the candidate is
        // passed over.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            // Folds the ".." of the candidate beside "versions":
            // /opt/t/versions/../TarvikLauncher.exe becomes /opt/t/TarvikLauncher.exe.
            return std::filesystem::absolute(candidate, error).lexically_normal().string();
        }
    }
    return std::nullopt;
}

bool LaunchedByLauncher() {
    return UpdatePolicy::LaunchedByLauncher(CommandLine::Args());
}

std::string StartAndQuit(const std::string& launcherPath) {
    const std::string folder = std::filesystem::path(launcherPath).parent_path().string();
    std::string error = ProgramLauncher::StartDetached(launcherPath, {}, folder);
    // Quitting waits for a successful start; the other way round, the player could end up with
    // neither program running.
    if (!error.empty()) {
        Log::Warning("[Update] launcher start failed: " + error);
        return error;
    }
    App::Quit();
    return "";
}

void OpenDownloadPage(const UpdateInfo* m) {
    if (m != nullptr && UpdatePolicy::IsDownloadUrl(m->DownloadUrl)) {
        UrlOpener::Open(m->DownloadUrl);
        return;
    }
    UrlOpener::Open(ServerConfig::Current().ApiBase() + "/");
}

void SetGameFolder(std::optional<std::string> folder) {
    GameFolderOverride() = std::move(folder);
}

}  // namespace tarvik::WindowsLauncher
