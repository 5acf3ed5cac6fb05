#include "client/services/updates/apk_download.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "client/net/build_info.h"
#include "client/net/server_config.h"
#include "client/services/updates/apk_installer.h"
#include "client/services/updates/resume_file_handler.h"
#include "client/services/updates/update_exception.h"
#include "client/services/updates/update_info.h"
#include "client/services/updates/update_policy.h"
#include "client/ui/loc/loc.h"
#include "core/text/ascii_case.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/net/http_client.h"
#include "host/system/file_digest.h"
#include "host/system/folders.h"

namespace tarvik {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t RangeNotSatisfiable = 416;
constexpr std::int64_t PartialContent = 206;
constexpr double PollSeconds = 0.1;
constexpr std::string_view LegacyFolderName = "updates";
constexpr std::string_view PartSuffix = ".part";

std::optional<std::string>& CachedFolder() {
    static std::optional<std::string> folder;
    return folder;
}

std::string FullPath(const fs::path& path) {
    std::error_code error;
    fs::path full = fs::weakly_canonical(path, error);
    if (error) {
        full = fs::absolute(path, error);
    }
    std::string text = full.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// Whether `inner` is `outer` or lies below it.
bool Within(const std::string& inner, const std::string& outer) {
    return AsciiCase::Equal(inner, outer) || (inner.size() > outer.size() && inner[outer.size()] == '/' &&
                                              AsciiCase::Equal(std::string_view(inner).substr(0, outer.size()), outer));
}

// The bytes of a regular file; 0 for none (and for anything that is not a regular file).
std::int64_t LengthOf(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return 0;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error)) && !error;
}

// A file that cannot be removed is the flow's to report (it throws filesystem_error).
void Remove(const std::string& path) {
    fs::remove(path);
}

// The request's answer as the body handler sees it, shared with the transfer's callbacks (which the HTTP client may
// still hold for a moment after the download gave up on it).
struct Transfer {
    std::int64_t Status = 0;
    std::unique_ptr<ResumeFileHandler> Handler;
    /// Body bytes that arrived, written or not.
    std::int64_t Received = 0;
    /// The answer went past the announced size and was stopped there.
    bool Oversized = false;
};

}  // namespace

float ApkDownload::Fraction() const {
    return UpdatePolicy::Fraction(_done, _total);
}

std::string ApkDownload::Folder() {
    if (CachedFolder().has_value()) {
        return *CachedFolder();
    }
    std::optional<std::string> folder = ApkInstaller::UpdatesFolder();
    if (!folder.has_value() || folder->empty()) {
        throw UpdateException(Loc::T("update.dl.no_folder"));
    }
    CachedFolder() = *folder;
    return *folder;
}

void ApkDownload::ResetFolder() {
    CachedFolder().reset();
}

bool ApkDownload::AllowHttp(std::string_view url) {
    if (BuildInfo::Current().BuildNumber <= 0) {
        return true;
    }
    const std::string origin = ServerConfig::PageOrigin(url);
    return !origin.empty() && AsciiCase::Equal(origin, ServerConfig::PageOrigin(ServerConfig::Current().ApiBase()));
}

void ApkDownload::DeleteLegacyFolder() {
    try {
        const std::string legacy = FullPath(Folders::Cache() / LegacyFolderName);
        // The package folder, or one inside the old cache, stays: removing the old cache would take it along.
        if (Within(FullPath(Folder()), legacy)) {
            return;
        }
        std::error_code error;
        if (fs::exists(legacy, error)) {
            fs::remove_all(legacy, error);
        }
        if (error) {
            Log::Warning("[Update] legacy cache cleanup failed: " + error.message());
        }
    } catch (const fs::filesystem_error& error) {
        Log::Warning(std::string("[Update] legacy cache cleanup failed: ") + error.what());
    }
}

void ApkDownload::DeleteOthers(const std::string& keepFinal, const std::string& keepPart) {
    std::error_code error;
    fs::directory_iterator it(Folder(), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string path = entry.path().string();
        // Only package files go: the folder the installer names may hold other things that are not ours.
        if (path == keepFinal || path == keepPart ||
            !UpdatePolicy::IsPackageFileName(entry.path().filename().string())) {
            continue;
        }
        std::error_code kind;
        if (entry.is_directory(kind)) {
            continue;
        }
        fs::remove(entry.path(), error);
    }
    if (error) {
        Log::Warning("[Update] cache cleanup failed: " + error.message());
    }
}

Task<std::string> ApkDownload::RunAsync(UpdateInfo m, CancelToken ct) {
    if (!UpdatePolicy::IsTrustedDownloadUrl(m.DownloadUrl, AllowHttp(m.DownloadUrl))) {
        throw UpdateException(Loc::T("update.dl.bad_url"));
    }
    if (UpdateInfo::ValidSha256(m.Sha256).empty()) {
        throw UpdateException(Loc::T("update.dl.no_sha"));
    }
    const std::string folder = Folder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw UpdateException(Loc::F("update.dl.write_failed", error.message()));
    }
    DeleteLegacyFolder();
    const std::string package = (fs::path(folder) / UpdatePolicy::ApkFileName(m)).string();
    const std::string part = package + std::string(PartSuffix);
    DeleteOthers(package, part);
    _total = m.SizeBytes;

    if (Exists(package)) {
        if (co_await VerifyAsync(package, m)) {
            co_return package;
        }
        Remove(package);
    }

    const std::int64_t present = LengthOf(part);
    const std::int64_t offset = UpdatePolicy::ResumeFrom(present, m.SizeBytes);
    if (offset == 0 && present > 0) {
        Remove(part);
    }
    if (m.SizeBytes <= 0 || offset < m.SizeBytes) {
        std::int64_t status = co_await DownloadAsync(m, part, offset, ct);
        if (status == RangeNotSatisfiable) {
            Remove(part);
            status = co_await DownloadAsync(m, part, 0, ct);
        }
        if (status != 200 && status != 206) {
            throw UpdateException(Loc::F("update.dl.http_failed", status));
        }
    }

    if (co_await VerifyAsync(part, m)) {
        fs::rename(part, package);
        co_return package;
    }
    Remove(part);
    throw UpdateException(Loc::T("update.dl.verify_failed"));
}

Task<std::int64_t> ApkDownload::DownloadAsync(UpdateInfo m, std::string part, std::int64_t from, CancelToken ct) {
    _done = from;
    auto transfer = std::make_shared<Transfer>();
    transfer->Handler = std::make_unique<ResumeFileHandler>(part, [weak = std::weak_ptr<Transfer>(transfer)] {
        const std::shared_ptr<Transfer> t = weak.lock();
        return t ? t->Status : 0;
    });
    HttpRequest request;
    request.Method = "GET";
    request.Url = m.DownloadUrl;
    request.TimeoutSeconds = 0;
    if (from >= 1) {
        request.Headers.Set("Range", "bytes=" + std::to_string(from) + "-");
        request.Headers.Set("If-Range", "\"" + m.Sha256 + "\"");
    }
    request.OnResponseStart = [transfer](std::int64_t status, const HttpHeaders&) {
        transfer->Status = status;
        return true;
    };
    // The package's announced size bounds the answer (a range answer counts from the offset): nothing past it is
    // written, and the transfer stops there.
    const std::int64_t limit = m.SizeBytes;
    request.OnChunk = [transfer, limit, from](std::span<const std::uint8_t> chunk) {
        transfer->Received += static_cast<std::int64_t>(chunk.size());
        const std::int64_t present = (transfer->Status == PartialContent ? from : 0) + transfer->Received;
        if (limit > 0 && present > limit) {
            transfer->Oversized = true;
            return false;
        }
        return transfer->Handler->ReceiveData(chunk);
    };

    CancelSource abort;
    Task<HttpResponse> sending = HttpClient::Send(std::move(request), abort.Token());
    ResumeFileHandler& handler = *transfer->Handler;
    auto progress = [&] { return handler.Restarted() ? handler.Written() : from + handler.Written(); };
    std::int64_t lastWritten = -1;
    double lastChange = Time::RealSinceStartup();
    // The floor rate is judged over whole windows of StallSeconds, from the request on.
    double windowStart = lastChange;
    std::int64_t windowReceived = 0;
    bool cancelled = false;
    bool stalled = false;
    while (!sending.Done()) {
        co_await Tasks::Delay(PollSeconds);
        if (sending.Done()) {
            break;
        }
        if (ct.Cancelled()) {
            cancelled = true;
            break;
        }
        _done = progress();
        const double now = Time::RealSinceStartup();
        if (handler.Written() != lastWritten) {
            lastWritten = handler.Written();
            lastChange = now;
        } else if (now - lastChange > StallSeconds) {
            stalled = true;
            break;
        }
        if (now - windowStart >= StallSeconds) {
            if (static_cast<double>(transfer->Received - windowReceived) <
                StallFloorBytesPerSecond * (now - windowStart)) {
                stalled = true;
                break;
            }
            windowStart = now;
            windowReceived = transfer->Received;
        }
    }
    if (!sending.Done()) {
        abort.Cancel();
        try {
            co_await sending;
        } catch (const TaskCancelled&) {
        }
    }
    handler.Close();
    if (cancelled) {
        throw TaskCancelled();
    }
    if (stalled) {
        throw UpdateException(Loc::T("update.dl.stalled"));
    }
    const HttpResponse response = sending.Result();
    if (transfer->Oversized) {
        // More than the package the manifest announced: it cannot pass the size check, so it fails as that check
        // does, and what was written goes.
        if (transfer->Status < 200 || transfer->Status > 299) {
            co_return transfer->Status;
        }
        Remove(part);
        throw UpdateException(Loc::T("update.dl.verify_failed"));
    }
    if (handler.WriteError()) {
        throw UpdateException(Loc::F("update.dl.write_failed", *handler.WriteError()));
    }
    if (response.BodyTooLarge) {
        // Header lines past the client's cap (a flood of trailers after the body, say): what this answer wrote is not
        // to be resumed from, so it goes; what an earlier run wrote before a resumed (206) answer stays for a resume,
        // and so does the whole part when the answer was refused before its body (a flood in its header block).
        handler.Discard();
        throw UpdateException(Loc::T("error.response_too_large"));
    }
    // A connection that failed, also one cut in the middle of the body: what arrived stays for a resume.
    if (response.TransportError || response.Status == 0) {
        throw UpdateException(Loc::T("error.network"));
    }
    _done = progress();
    co_return response.Status;
}

Task<bool> ApkDownload::VerifyAsync(std::string path, UpdateInfo m) {
    _verifying = true;
    bool ok = false;
    try {
        ok = co_await VerifyFileAsync(path, m);
    } catch (...) {
        _verifying = false;
        throw;
    }
    _verifying = false;
    if (ok) {
        _done = LengthOf(path);
    }
    co_return ok;
}

Task<bool> ApkDownload::VerifyFileAsync(std::string path, std::optional<UpdateInfo> m) {
    if (!m.has_value() || !Exists(path)) {
        co_return false;
    }
    std::error_code error;
    if (m->SizeBytes > 0 && static_cast<std::int64_t>(fs::file_size(path, error)) != m->SizeBytes) {
        co_return false;
    }
    if (error) {
        co_return false;
    }
    // Named first: g++ 12 mishandles a capturing temporary inside a co_await.
    auto hash = [path] { return FileDigest::Sha256(path); };
    Task<std::vector<std::uint8_t>> hashing = Tasks::RunOnWorker(std::move(hash));
    const std::vector<std::uint8_t> digest = co_await hashing;
    co_return UpdatePolicy::HashMatches(m->Sha256, std::span<const std::uint8_t>(digest));
}

}  // namespace tarvik
