#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class UpdateInfo;

/// One download of an installation package into the package folder that the installer names: it checks the
/// manifest's address and hash, clears the folder of older packages, reuses a verified package or resumes a partial
/// one with a range request, aborts on a stall or a file error, and checks size and SHA-256 before the partial file
/// becomes the package. Failures are UpdateExceptions with a text for the player; the partial file survives a
/// cancelled, stalled or failed transfer so the next run resumes it, and a file that fails its check is removed.
/// Progress is read every frame by the update screen. Main thread; the hash runs on the worker thread.
class ApkDownload {
public:
    static constexpr double StallSeconds = 30.0;
    /// A transfer that brings less than this on average over a whole stall window is stalled too: a trickle of a
    /// byte now and then would otherwise hold the download open for ever.
    static constexpr double StallFloorBytesPerSecond = 1024.0;

    /// Bytes present so far, a resumed part included; after verification the file's length.
    [[nodiscard]] std::int64_t Done() const { return _done; }
    /// The manifest's size; 0 when unknown.
    [[nodiscard]] std::int64_t Total() const { return _total; }
    [[nodiscard]] bool Verifying() const { return _verifying; }
    [[nodiscard]] float Fraction() const;

    /// The full path of a verified package. Fails with UpdateException or TaskCancelled. The caller keeps the
    /// download alive until the task ends.
    [[nodiscard]] Task<std::string> RunAsync(UpdateInfo m, CancelToken ct);
    /// One transfer into `part` from the offset; the response status, whatever it is.
    [[nodiscard]] Task<std::int64_t> DownloadAsync(UpdateInfo m, std::string part, std::int64_t from, CancelToken ct);
    /// VerifyFileAsync with Verifying set around it; Done becomes the length on success.
    [[nodiscard]] Task<bool> VerifyAsync(std::string path, UpdateInfo m);

    /// Size (when the manifest gives one) and SHA-256 of a file against the manifest; false for a missing file.
    [[nodiscard]] static Task<bool> VerifyFileAsync(std::string path, std::optional<UpdateInfo> m);
    /// Removes the old update cache inside the game's own cache folder, unless the package folder lies there.
    static void DeleteLegacyFolder();
    /// Removes the other package files directly in the package folder; files of other names are left alone.
    static void DeleteOthers(const std::string& keepFinal, const std::string& keepPart);
    /// Whether plain http may carry the package: a development build, or the same scheme and authority as the API.
    [[nodiscard]] static bool AllowHttp(std::string_view url);
    /// The package folder, asked once from the installer and kept; UpdateException "update.dl.no_folder" without one.
    [[nodiscard]] static std::string Folder();
    /// Forgets the kept folder (tests).
    static void ResetFolder();

private:
    std::int64_t _done = 0;
    std::int64_t _total = 0;
    bool _verifying = false;
};

}  // namespace tarvik
