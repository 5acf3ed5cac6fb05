#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/net/build_info.h"
#include "client/services/updates/apk_download.h"
#include "client/services/updates/check_result.h"
#include "client/services/updates/update_info.h"
#include "client/services/updates/update_kind.h"
#include "client/services/updates/update_stage.h"
#include "client/services/updates/web_pointer.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiError;

/// The state machine of client updates: when to check (at start, on resume, while the server refuses this build),
/// how a check and the server's upgrade gate (426) combine into an optional or forced update, and how the update is
/// carried out on the build's platform (package download and installer on Android, the launcher or the download
/// page on Windows, a page reload on the web). Its state is read every frame by the controller, the banner and the
/// screen; the operations their buttons call start asynchronous work and return at once. Nothing is persisted.
/// Made through Create: running work keeps the flow alive. Main thread.
class UpdateFlow : public std::enable_shared_from_this<UpdateFlow> {
    struct Passkey {};

public:
    static constexpr float ResumeCheckSeconds = 60.0f;
    static constexpr float AwaitingRecheckSeconds = 30.0f;
    /// A check gives up after this long.
    static constexpr double CheckLimitSeconds = 15.0;

    [[nodiscard]] static std::shared_ptr<UpdateFlow> Create(BuildInfo build, std::vector<std::string> args);
    UpdateFlow(Passkey, BuildInfo build, std::span<const std::string> args);
    UpdateFlow(const UpdateFlow&) = delete;
    UpdateFlow& operator=(const UpdateFlow&) = delete;

    [[nodiscard]] const BuildInfo& Build() const { return _build; }
    /// A release build on a known platform, not a scripted run (unless it tests updates), not under the launcher.
    [[nodiscard]] bool ChecksEnabled() const { return _checksEnabled; }

    UpdateStage Stage = UpdateStage::Idle;
    UpdateKind Kind = UpdateKind::None;
    /// The latest known release.
    std::optional<UpdateInfo> Info;
    /// The latest web pointer (web build).
    std::optional<WebPointer> Web;
    /// The server refused this build with 426.
    bool FromServerGate = false;
    /// Extra text for the screen; the failure's text in Failed.
    std::string Message;
    /// Raised each time a new prompt is due.
    std::int32_t Revision = 0;

    /// The current or last download run.
    [[nodiscard]] const std::shared_ptr<ApkDownload>& Download() const { return _download; }

    [[nodiscard]] bool Busy() const;
    [[nodiscard]] bool IsWeb() const;
    [[nodiscard]] bool IsAndroid() const;
    [[nodiscard]] bool IsWindows() const;
    [[nodiscard]] bool CanSkip() const;
    /// A forced update may be closed only where no platform update exists (this desktop).
    [[nodiscard]] bool CanDismissForced() const;
    [[nodiscard]] std::int32_t TargetBuild() const;
    /// The server refuses this build but no newer release is known yet.
    [[nodiscard]] bool AwaitingRelease() const;
    /// The Windows launcher, looked for on first use.
    [[nodiscard]] const std::optional<std::string>& LauncherPath();
    /// A check is running.
    [[nodiscard]] bool Checking() const { return _checking; }
    /// The kept package is being checked again before an install.
    [[nodiscard]] bool Reverifying() const { return _verifying; }

    // --- Driven by the controller ---

    void Check();
    void OnResume();
    void OnUpgradeRequired(const ApiError& err);
    void Tick();

    // --- The buttons ---

    void StartUpdate();
    void Skip();
    void CancelDownload();
    void Install();
    void Retry();
    void OpenPermissionSettings();
    void Fail(std::string message);

    // --- Steps, open to tests ---

    /// Merges a check's result; dropped while busy.
    void Apply(const CheckResult& res, UpdateKind kind, UpdateStage before);
    [[nodiscard]] Task<> CheckAsync();
    [[nodiscard]] Task<> DownloadAndInstallAsync();
    [[nodiscard]] Task<> VerifyAndInstallAsync();
    void InstallVerified();
    static void TryDelete(const std::string& path);

private:
    [[nodiscard]] double Now() const;

    std::optional<CancelSource> _cts;
    std::optional<std::string> _apkPath;
    std::optional<UpdateInfo> _apkInfo;
    bool _verifying = false;
    std::optional<std::string> _launcher;
    bool _launcherSearched = false;
    std::shared_ptr<ApkDownload> _download;
    BuildInfo _build;
    bool _checksEnabled = false;
    std::int32_t _skippedBuild = -1;
    double _lastCheck = -1000.0;
    bool _checking = false;
    std::int32_t _promptedBuild = -1;
};

}  // namespace tarvik
