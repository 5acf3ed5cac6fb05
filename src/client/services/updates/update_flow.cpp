/*
 * Runs the update checks and carries the update out, with Stage, Kind, Info and Web as the state
 * the screens read. Check starts CheckAsync, which asks UpdateChecker, lets UpdatePolicy choose a
 * kind and hands both to Apply; OnUpgradeRequired sets the forced state directly. StartUpdate
 * branches by platform. On Android a download leads to InstallVerified, and a package kept from
 * before passes through VerifyAndInstallAsync first. Stage also serves as the lock: in a busy
 * stage Check starts nothing and Apply drops its result.
 */
#include "client/services/updates/update_flow.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "client/net/api_error.h"
#include "client/net/named_failure.h"
#include "client/net/server_config.h"
#include "client/services/updates/apk_installer.h"
#include "client/services/updates/update_checker.h"
#include "client/services/updates/update_exception.h"
#include "client/services/updates/update_policy.h"
#include "client/services/updates/web_reload.h"
#include "client/services/updates/windows_launcher.h"
#include "client/ui/loc/loc.h"
#include "host/app/log.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr std::string_view SmokeFlag = "-tarvik-smoke";
constexpr std::string_view UpdateScenario = "update";

bool Contains(std::span<const std::string> args, std::string_view value) {
    return std::find(args.begin(), args.end(), value) != args.end();
}

// A lookup error counts as a missing file, which sends Install to a fresh download.
bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error) && !error;
}

CheckResult OfflineResult() {
    CheckResult result;
    result.Offline = true;
    return result;
}

}  // namespace

// The coroutines call shared_from_this, which throws unless a shared_ptr owns the flow.
std::shared_ptr<UpdateFlow> UpdateFlow::Create(BuildInfo build, std::vector<std::string> args) {
    return std::make_shared<UpdateFlow>(Passkey{}, std::move(build), args);
}

UpdateFlow::UpdateFlow(Passkey, BuildInfo build, std::span<const std::string> args) : _build(std::move(build)) {
    // The smoke flag alone turns checks off; together with "update" it leaves them on. The result
    // guards Check only, so a 426 still forces an update where checks are disabled.
    const bool scripted = Contains(args, SmokeFlag) && !Contains(args, UpdateScenario);
    const bool underLauncher = _build.Platform == "windows" && UpdatePolicy::LaunchedByLauncher(args);
    _checksEnabled = _build.BuildNumber > 0 && !scripted && _build.Platform.has_value() && !underLauncher;
}

// --- What the screens read ---

bool UpdateFlow::Busy() const {
    // NeedPermission counts as busy because a package is waiting to be installed, and a check must
    // not change the release under it.
    return Stage == UpdateStage::Downloading || Stage == UpdateStage::NeedPermission ||
           Stage == UpdateStage::Installing;
}

bool UpdateFlow::IsWeb() const {
    return _build.Platform == "webgl";
}

bool UpdateFlow::IsAndroid() const {
    return _build.Platform == "android";
}

bool UpdateFlow::IsWindows() const {
    return _build.Platform == "windows";
}

// Skip tests the same three conditions itself, so a change here belongs there too.
bool UpdateFlow::CanSkip() const {
    return Kind == UpdateKind::Optional && !FromServerGate && Stage != UpdateStage::Downloading;
}

bool UpdateFlow::CanDismissForced() const {
    return !_build.Platform.has_value();
}

// The web pointer goes before Info; 0 means that no release is known.
std::int32_t UpdateFlow::TargetBuild() const {
    if (Web.has_value()) {
        return Web->Build;
    }
    return Info.has_value() ? Info->LatestBuild : 0;
}

// For a refused build 120, a target of 0 or 120 means waiting, while 121 can be installed. A build
// without a number cannot be compared, so any known target ends the wait.
bool UpdateFlow::AwaitingRelease() const {
    if (!FromServerGate) {
        return false;
    }
    const std::int32_t target = TargetBuild();
    if (target <= 0) {
        return true;
    }
    if (_build.BuildNumber <= 0) {
        return false;
    }
    return _build.BuildNumber >= target;
}

const std::optional<std::string>& UpdateFlow::LauncherPath() {
    if (!_launcherSearched) {
        // Set before the search, so that finding nothing is remembered too and the search is not
        // repeated.
        _launcherSearched = true;
        _launcher = WindowsLauncher::Find();
    }
    return _launcher;
}

double UpdateFlow::Now() const {
    return Time::RealSinceStartup();
}

// --- Checks ---

void UpdateFlow::Check() {
    // CheckAsync has no such guard of its own; overlapping checks are prevented here.
    if (!_checksEnabled || _checking || Busy()) {
        return;
    }
    CheckAsync().Detach();
}

Task<> UpdateFlow::CheckAsync() {
    // Held in the coroutine's frame, this keeps the flow alive while it is suspended, as members
    // are used after the wait.
    const std::shared_ptr<UpdateFlow> self = shared_from_this();
    _checking = true;
    // Taken at the start, so failed checks count towards the recheck intervals too.
    _lastCheck = Now();
    const UpdateStage before = Stage;
    // A prompt already on show keeps its stage while the check runs.
    if (Kind == UpdateKind::None) {
        Stage = UpdateStage::Checking;
    }
    CancelSource limit;
    limit.CancelAfter(CheckLimitSeconds);
    CheckResult res = OfflineResult();
    UpdateKind kind = UpdateKind::None;
    try {
        if (IsWeb()) {
            res = co_await UpdateChecker::WebPointerAsync(ServerConfig::Current().ApiBase(), _build.Channel,
                                                          limit.Token());
            kind = UpdatePolicy::DecideWeb(_build.BuildNumber, res.Web ? &*res.Web : nullptr, _skippedBuild);
        } else {
            res = co_await UpdateChecker::ManifestAsync(ServerConfig::Current().ApiBase(), _build, limit.Token());
            kind = UpdatePolicy::Decide(_build.BuildNumber, res.Info ? &*res.Info : nullptr, _skippedBuild);
        }
    } catch (const TaskCancelled&) {
        // Reaching the time limit arrives as a cancellation and is treated as offline, without a
        // warning.
        res = OfflineResult();
        kind = UpdateKind::None;
    } catch (const std::exception& failure) {
        Log::Warning("[Update] check failed: " + std::string(NamedFailure::NameOf(failure)) + " " + failure.what());
        res = OfflineResult();
        kind = UpdateKind::None;
    }
    Apply(res, kind, before);
    _checking = false;
}

void UpdateFlow::Apply(const CheckResult& res, UpdateKind kind, UpdateStage before) {
    // A download can start while the check is waiting, and its stage must not be overwritten.
    if (Busy()) {
        return;
    }
    // Putting Checking back would show a check that has already ended.
    if (before == UpdateStage::Checking) {
        before = UpdateStage::Available;
    }
    if (res.Error.has_value()) {
        // A failed check does not withdraw a known prompt: Kind and Info stay, and the stage from
        // before the check returns. Only without a prompt does it show as Offline.
        Stage = Kind != UpdateKind::None ? before : UpdateStage::Offline;
        Log::Warning("[Update] check: " + *res.Error);
        return;
    }
    if (res.Offline) {
        Stage = Kind != UpdateKind::None ? before : UpdateStage::Offline;
        return;
    }
    const bool gate = FromServerGate;
    std::optional<UpdateInfo> candidate = res.Info;
    if (res.Web.has_value()) {
        Web = res.Web;
        // Converted to the manifest's record, so that Info serves the web build as well.
        candidate = res.Web->ToInfo(_build.BuildNumber);
    }
    // A record without a release never replaces one with a release.
    if (candidate.has_value() && (candidate->LatestBuild > 0 || !Info.has_value())) {
        Info = std::move(candidate);
    }
    // The record may have just been replaced, which loses the mark OnUpgradeRequired had set.
    if (FromServerGate && Info.has_value()) {
        Info->ForceUpdate = true;
    }
    // The server's refusal outranks the policy, even when the check found no release.
    if (gate) {
        kind = UpdateKind::Forced;
    }
    if (kind == Kind && kind == UpdateKind::None) {
        Stage = UpdateStage::UpToDate;
        return;
    }
    // Compared before Kind is overwritten but after Info and Web were updated. If Optional 130 was
    // prompted, another Optional 130 stays quiet, while Optional 131 or Forced 130 raises
    // Revision.
    const bool newPrompt = kind != Kind || TargetBuild() != _promptedBuild;
    Stage = kind != UpdateKind::None ? UpdateStage::Available : UpdateStage::UpToDate;
    Kind = kind;
    if (kind != UpdateKind::None && newPrompt) {
        Revision += 1;
        _promptedBuild = TargetBuild();
    }
}

void UpdateFlow::OnUpgradeRequired(const ApiError& err) {
    UpdateInfo info = UpdateInfo::FromUpgradeRequired(&err);
    FromServerGate = true;
    Kind = UpdateKind::Forced;
    // Afterwards Info holds a value in every case, which the next line relies on.
    if (info.LatestBuild > 0 || !Info.has_value()) {
        Info = info;
    }
    Info->ForceUpdate = true;
    // A running download or install keeps its stage; only the kind and the release record change
    // under it.
    if (!Busy()) {
        Stage = UpdateStage::Available;
    }
    Message = info.MinProtocolVersion > 0 ? Loc::T("update.flow.protocol") : std::string();
    Revision += 1;
    // The refusal brings no web pointer and may name no release; a check can supply either.
    if (IsWeb() || info.LatestBuild <= 0) {
        Check();
    }
}

void UpdateFlow::Tick() {
    // With a check started at second 100, the next one starts at 130 at the earliest.
    if (AwaitingRelease() && !_checking && !Busy() && Now() - _lastCheck >= AwaitingRecheckSeconds) {
        Check();
    }
}

void UpdateFlow::OnResume() {
    // A completed install replaces the running app, so returning here in this stage means it did
    // not finish.
    if (Stage == UpdateStage::Installing) {
        Fail(Loc::T("update.flow.install_incomplete"));
        return;
    }
    if (Stage == UpdateStage::NeedPermission) {
        bool allowed = false;
        try {
            allowed = ApkInstaller::CanRequestInstalls();
        } catch (const std::exception& failure) {
            Fail(Loc::F("update.flow.installer_failed", failure.what()));
            return;
        }
        // Install checks the kept package again first. Without the permission the stage stays, and
        // the next resume asks once more.
        if (allowed) {
            Install();
        }
        return;
    }
    if (AwaitingRelease() || Now() - _lastCheck >= ResumeCheckSeconds) {
        Check();
    }
}

// --- The buttons ---

void UpdateFlow::Skip() {
    const bool optional = Kind == UpdateKind::Optional && !FromServerGate && Stage != UpdateStage::Downloading;
    const bool dismissible = Kind == UpdateKind::Forced && CanDismissForced();
    if (!optional && !dismissible) {
        return;
    }
    // Handed to the policy by later checks; held in memory only.
    _skippedBuild = TargetBuild();
    Message.clear();
    // Left set, it would make the next successful check force the update again.
    FromServerGate = false;
    Stage = UpdateStage::UpToDate;
    Kind = UpdateKind::None;
}

void UpdateFlow::StartUpdate() {
    // The known release is no newer than the refused build, so the button looks for another one
    // instead of fetching it.
    if (AwaitingRelease()) {
        Message.clear();
        Check();
        return;
    }
    if (IsWeb()) {
        WebReload::Reload(Web ? &*Web : nullptr);
        return;
    }
    if (IsAndroid()) {
        DownloadAndInstallAsync().Detach();
        return;
    }
    if (!IsWindows()) {
        Message = Loc::T("update.flow.unsupported");
        return;
    }
    const std::optional<std::string> launcher = LauncherPath();
    if (!launcher.has_value()) {
        // The game keeps running and the stage does not change; the player goes on in the browser.
        WindowsLauncher::OpenDownloadPage(Info ? &*Info : nullptr);
        Message = Loc::T("update.flow.browser");
        return;
    }
    // An empty text means success.
    const std::string error = WindowsLauncher::StartAndQuit(*launcher);
    if (!error.empty()) {
        Fail(Loc::F("update.flow.launcher_failed", error));
    }
}

void UpdateFlow::CancelDownload() {
    if (_cts.has_value() && Stage == UpdateStage::Downloading) {
        // Only asks for the stop; Stage changes when DownloadAndInstallAsync sees the
        // cancellation.
        _cts->Cancel();
    }
}

void UpdateFlow::Install() {
    // The kept file may have changed on disk since its download, so it is checked against its own
    // release record before use.
    if (_apkPath.has_value() && _apkInfo.has_value() && FileExists(*_apkPath)) {
        VerifyAndInstallAsync().Detach();
    } else {
        DownloadAndInstallAsync().Detach();
    }
}

void UpdateFlow::Retry() {
    // After a failed install this reuses the package. Once a changed package was dropped, _apkPath
    // is empty and StartUpdate downloads anew.
    if (IsAndroid() && !AwaitingRelease() && _apkPath.has_value() && FileExists(*_apkPath)) {
        Install();
    } else {
        StartUpdate();
    }
}

void UpdateFlow::OpenPermissionSettings() {
    std::string answer;
    try {
        answer = ApkInstaller::OpenPermissionSettings();
    } catch (const std::exception& failure) {
        answer = failure.what();
    }
    // Only the message changes, so the flow stays in its stage and OnResume can still continue the
    // install.
    if (!answer.empty()) {
        Message = Loc::F("update.flow.settings_failed", answer);
    }
}

void UpdateFlow::Fail(std::string message) {
    Message = std::move(message);
    Stage = UpdateStage::Failed;
}

// --- Download and install ---

Task<> UpdateFlow::DownloadAndInstallAsync() {
    // A second run would replace the _cts and _download of the first.
    if (Stage == UpdateStage::Downloading) {
        co_return;
    }
    const std::shared_ptr<UpdateFlow> self = shared_from_this();
    if (!Info.has_value() || Info->LatestBuild <= 0) {
        // Fail comes first because it leaves a busy stage such as NeedPermission, in which Check
        // would return at once.
        Fail(Loc::T("update.flow.no_release"));
        Check();
        co_return;
    }
    Message.clear();
    Stage = UpdateStage::Downloading;
    const std::shared_ptr<ApkDownload> download = std::make_shared<ApkDownload>();
    _download = download;
    _cts.emplace();
    // A copy, because a 426 may replace Info during the download, and _apkInfo must describe the
    // file that was fetched.
    const UpdateInfo target = *Info;
    const CancelToken token = _cts->Token();
    std::exception_ptr failure;
    std::string path;
    try {
        path = co_await download->RunAsync(target, token);
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure was set aside so that the cancel source is dropped on both outcomes before
    // either is handled.
    _cts.reset();
    if (!failure) {
        _apkPath = path;
        _apkInfo = target;
        InstallVerified();
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
        // Cancelling is no failure: the update is offered again.
        Stage = UpdateStage::Available;
        Message = Loc::T("update.paused_dl");
    } catch (const UpdateException& e) {
        // This text is meant for the player; for other exceptions the details go to the log and
        // the screen gets just the type's name.
        Fail(e.what());
    } catch (const std::exception& e) {
        Log::Error("[Update] download failed: " + std::string(NamedFailure::NameOf(e)) + " " + e.what());
        Fail(Loc::F("update.flow.download_error", NamedFailure::NameOf(e)));
    } catch (...) {
        Log::Error("[Update] download failed");
        Fail(Loc::F("update.flow.download_error", "Exception"));
    }
}

// Expects _apkPath to name a package just downloaded or checked again. It ends in Installing,
// NeedPermission or Failed; an install that did not complete is noticed later, in OnResume.
void UpdateFlow::InstallVerified() {
    // The installer bridge may fail as a whole; the flow must not stay busy then.
    try {
        if (ApkInstaller::CanRequestInstalls()) {
            const std::string answer = ApkInstaller::Install(_apkPath.value_or(""));
            if (answer.empty()) {
                Message.clear();
                Stage = UpdateStage::Installing;
            } else {
                Fail(Loc::F("update.flow.installer_failed", answer));
            }
            return;
        }
    } catch (const std::exception& failure) {
        Fail(Loc::F("update.flow.installer_failed", failure.what()));
        return;
    }
    Message.clear();
    Stage = UpdateStage::NeedPermission;
}

Task<> UpdateFlow::VerifyAndInstallAsync() {
    // Stage does not change during the check, so this flag alone stops a second press from
    // starting another.
    if (_verifying) {
        co_return;
    }
    const std::shared_ptr<UpdateFlow> self = shared_from_this();
    _verifying = true;
    bool ok = false;
    std::exception_ptr other;
    try {
        ok = co_await ApkDownload::VerifyFileAsync(_apkPath.value_or(""), _apkInfo);
    } catch (const std::system_error&) {
        // A file that cannot be read is treated like one that fails the check and is deleted
        // below; other exceptions leave it in place.
        ok = false;
    } catch (...) {
        other = std::current_exception();
    }
    _verifying = false;
    if (other) {
        Fail(Loc::F("update.flow.download_error", NamedFailure::NameOf(other)));
        co_return;
    }
    if (ok) {
        InstallVerified();
        co_return;
    }
    TryDelete(_apkPath.value_or(""));
    // Forgetting the path makes the next Install or Retry download the package again.
    _apkPath.reset();
    Fail(Loc::T("update.flow.apk_changed"));
}

void UpdateFlow::TryDelete(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::error_code error;
    // A missing file is no error. A lookup that fails returns false but sets the error, so it is
    // logged below as well.
    if (std::filesystem::exists(path, error)) {
        std::filesystem::remove(path, error);
    }
    if (error) {
        Log::Warning("[Update] could not delete " + path + ": " + error.message());
    }
}

}  // namespace tarvik
