// The package download against the stand-in server: fresh, reused, resumed (206, or 200 when the copy changed),
// refused ranges, error answers, stalls, cancellation, broken connections (in the body or in its head), trailer
// floods and file errors (a file that cannot be opened stops at once; a full disk), and the package folder's
// clean-up, which touches only package files and only the game's own cache.
#include "client/services/updates/apk_download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "client/net/build_info.h"
#include "client/net/server_config.h"
#include "client/services/updates/update_exception.h"
#include "client/services/updates/update_policy.h"
#include "client/ui/loc/loc.h"
#include "host/net/crypto.h"
#include "host/net/http_client.h"
#include "host/system/folders.h"
#include "server/test_server.h"
#include "server/update_routes.h"
#include "support/raw_peer.h"
#include "update_server_fixture.h"
#include "update_test_support.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// The partial lengths used below, from 500 bytes to four fifths of the package, all lie inside
// these 307200 bytes.
constexpr std::size_t PackageSize = std::size_t{300} * 1024;

class ApkDownloadTest : public test::UpdateServerTest {
protected:
    void SetUp() override {
        UpdateServerTest::SetUp();
        // Starts from the build the base fixture saved, so only the number and the platform differ
        // from it.
        BuildInfo build = _savedBuild;
        build.BuildNumber = 57;
        build.Platform = "android";
        BuildInfo::SetCurrent(build);
        test::StandInRelease release;
        release.LatestBuild = 58;
        release.Package = test::PackageBytes(PackageSize);
        release.PackagePath = "/downloads/tarvik-58.apk";
        // The server shares the release data, so the tests change or read it only under this
        // mutex.
        std::lock_guard lock(_server.StateMutex());
        _state->Publish(release);
    }
    [[nodiscard]] std::string FolderPrefix() const override { return "tarvik-apk-"; }

    // Hands out a reference without locking, so the caller must hold StateMutex for as long as it
    // uses it. At least one release has to be published, or there is no first entry to return.
    test::StandInRelease& Release() { return _state->Releases.begin()->second; }
    // Takes the lock itself and returns a copy, which stays valid after the lock is released. The
    // tests call it only while they do not hold the mutex.
    [[nodiscard]] std::string Bytes() {
        std::lock_guard lock(_server.StateMutex());
        return Release().Package;
    }
    // Describes the release as it stands now, with hash and size taken from the same bytes. A test
    // that replaces the package has to call this again, or the manifest will no longer match.
    [[nodiscard]] UpdateInfo Manifest() {
        std::lock_guard lock(_server.StateMutex());
        UpdateInfo m;
        m.LatestBuild = Release().LatestBuild;
        m.DownloadUrl = _server.Url(Release().PackagePath);
        m.Sha256 = CanonicalHash(Release().Package);
        m.SizeBytes = static_cast<std::int64_t>(Release().Package.size());
        return m;
    }
    static std::string CanonicalHash(const std::string& bytes);
    [[nodiscard]] fs::path Folder() const { return _root / "data" / "updates"; }
    [[nodiscard]] fs::path PackagePath(const UpdateInfo& m) const { return Folder() / UpdatePolicy::ApkFileName(m); }
    // The partial file lies beside the final one under the same name plus ".part". Tests plant
    // files here to set up a resume, so the name has to agree with the one the download uses.
    [[nodiscard]] fs::path PartPath(const UpdateInfo& m) const {
        return Folder() / (UpdatePolicy::ApkFileName(m) + ".part");
    }

    /// The path, or the failure's text.
    struct Outcome {
        // Set only when the task produced a result; after a failure or a cancellation it stays
        // empty.
        std::optional<std::string> Path;
        std::string Failure;
        bool Cancelled = false;
    };
    // Waits for the download and turns its end into plain fields. Only UpdateException and
    // TaskCancelled are caught, so an exception of another type leaves this method and fails the
    // test.
    Outcome Run(ApkDownload& download, const UpdateInfo& m, CancelToken ct = {}) {
        Task<std::string> task = download.RunAsync(m, std::move(ct));
        // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded
        // here and the code goes on.
        EXPECT_TRUE(Await(task, 30.0));
        Outcome outcome;
        try {
            outcome.Path = task.Result();
        } catch (const UpdateException& e) {
            outcome.Failure = e.what();
        } catch (const TaskCancelled&) {
            outcome.Cancelled = true;
        }
        return outcome;
    }
};

std::string ApkDownloadTest::CanonicalHash(const std::string& bytes) {
    // SHA-256 gives 32 bytes, which become 64 hex digits, written by the same UpdatePolicy helper
    // so that the spelling matches.
    return UpdatePolicy::Hex(Crypto::Sha256(Crypto::AsBytes(bytes)));
}

TEST_F(ApkDownloadTest, AFreshPackageIsVerifiedAndAVerifiedOneIsReusedWithoutARequest) {
    const UpdateInfo m = Manifest();
    ApkDownload first;
    const Outcome got = Run(first, m);
    ASSERT_TRUE(got.Path.has_value()) << got.Failure;
    EXPECT_EQ(*got.Path, PackagePath(m).string());
    EXPECT_EQ(test::ReadFile(*got.Path), Bytes());
    EXPECT_FALSE(fs::exists(PartPath(m)));
    EXPECT_EQ(first.Done(), static_cast<std::int64_t>(PackageSize));
    // With no partial file there is nothing to resume, so the request must ask for the whole
    // package.
    EXPECT_FALSE(_server.LastRequest("/downloads")->Header("Range").has_value());

    // Counted before the second run; an equal count afterwards shows that the second package came
    // from disk.
    const std::size_t requests = _server.RequestCount("/downloads");
    ApkDownload second;
    EXPECT_EQ(Run(second, m).Path, got.Path);
    EXPECT_EQ(_server.RequestCount("/downloads"), requests);
    // Progress reads as complete even though nothing was transferred.
    EXPECT_EQ(second.Done(), static_cast<std::int64_t>(PackageSize));
}

TEST_F(ApkDownloadTest, APartialFileResumesWithARangeOrStartsAgainWhenTheServersCopyChanged) {
    const UpdateInfo m = Manifest();
    // Four fifths of 307200 is 245760, so the request must ask for "bytes=245760-" and receive the
    // last 61440 bytes.
    const std::size_t have = PackageSize * 4 / 5;
    test::WriteFile(PartPath(m), Bytes().substr(0, have));
    ApkDownload resumed;
    const Outcome got = Run(resumed, m);
    ASSERT_TRUE(got.Path.has_value()) << got.Failure;
    const std::optional<test::ServerRequest> request = _server.LastRequest("/downloads");
    EXPECT_EQ(request->Header("Range"), "bytes=" + std::to_string(have) + "-");
    // The manifest's hash in quotes serves as the entity tag. If the server's copy has another
    // tag, it ignores the range and sends everything, so bytes of two different packages are never
    // joined.
    EXPECT_EQ(request->Header("If-Range"), "\"" + m.Sha256 + "\"");
    EXPECT_EQ(test::ReadFile(*got.Path), Bytes());

    // The server's package has another tag now: it answers 200 and the file is written from the start.
    fs::remove(*got.Path);
    test::WriteFile(PartPath(m), Bytes().substr(0, have));
    {
        std::lock_guard lock(_server.StateMutex());
        // Only the tag changes, not the bytes, so the package fetched from the start still passes
        // the manifest's hash check.
        Release().Etag = "\"another-copy\"";
    }
    ApkDownload restarted;
    const Outcome again = Run(restarted, m);
    ASSERT_TRUE(again.Path.has_value()) << again.Failure;
    // Appending the full answer to the kept part would give 245760 + 307200 bytes, so equal
    // contents show that the old part was overwritten.
    EXPECT_EQ(test::ReadFile(*again.Path), Bytes());
}

TEST_F(ApkDownloadTest, PartialFilesOfTheWrongLengthAndRefusedRanges) {
    const UpdateInfo m = Manifest();
    // Longer than the package: thrown away, fetched whole.
    test::WriteFile(PartPath(m), Bytes() + "junk");
    ApkDownload longer;
    ASSERT_TRUE(Run(longer, m).Path.has_value());
    // The partial file is four bytes longer than the package, so a range starting at its end would
    // lie outside the package.
    EXPECT_FALSE(_server.LastRequest("/downloads")->Header("Range").has_value());

    // Exactly the package's length: no transfer at all.
    fs::remove(PackagePath(m));
    test::WriteFile(PartPath(m), Bytes());
    // The finished package was removed above, so an unchanged count can only mean that the
    // complete partial file was checked and put in place.
    const std::size_t requests = _server.RequestCount("/downloads");
    ApkDownload complete;
    ASSERT_TRUE(Run(complete, m).Path.has_value());
    EXPECT_EQ(_server.RequestCount("/downloads"), requests);

    // A 416 to the range: one fresh request from 0; a second 416 fails.
    fs::remove(PackagePath(m));
    test::WriteFile(PartPath(m), Bytes().substr(0, 1000));
    {
        std::lock_guard lock(_server.StateMutex());
        // The number of requests still to be refused: 1 turns down the range and lets the retry
        // through.
        _state->RangeNotSatisfiable = 1;
    }
    ApkDownload refusedOnce;
    const Outcome once = Run(refusedOnce, m);
    ASSERT_TRUE(once.Path.has_value()) << once.Failure;
    // The retry starts at byte 0, so the 1000 planted bytes must not remain in front of the new
    // body.
    EXPECT_EQ(test::ReadFile(*once.Path), Bytes());

    fs::remove(PackagePath(m));
    test::WriteFile(PartPath(m), Bytes().substr(0, 1000));
    {
        std::lock_guard lock(_server.StateMutex());
        // Now the fresh request is refused as well, and the download has to give up instead of
        // asking a third time.
        _state->RangeNotSatisfiable = 2;
    }
    ApkDownload refusedTwice;
    EXPECT_EQ(Run(refusedTwice, m).Failure, Loc::F("update.dl.http_failed", 416));
}

TEST_F(ApkDownloadTest, ErrorAnswersAndWrongFilesLeaveNothingBehind) {
    UpdateInfo missing = Manifest();
    missing.DownloadUrl = _server.Url("/downloads/gone.apk");
    ApkDownload notFound;
    EXPECT_EQ(Run(notFound, missing).Failure, Loc::F("update.dl.http_failed", 404));
    // No file and an empty file both count as 0 bytes. The existence check comes first because
    // file_size throws when the file is missing.
    EXPECT_EQ(fs::exists(PartPath(missing)) ? fs::file_size(PartPath(missing)) : 0u, 0u) << "a 404 body is not kept";

    UpdateInfo wrong = Manifest();
    // Sixty-four hex digits have the right form, so this hash passes the early check and fails
    // only once the file has arrived.
    wrong.Sha256 = std::string(64, 'e');
    ApkDownload mismatch;
    EXPECT_EQ(Run(mismatch, wrong).Failure, Loc::T("update.dl.verify_failed"));
    // A full-length partial file is verified without a new transfer, so a bad one left here would
    // fail again on each later run.
    EXPECT_FALSE(fs::exists(PartPath(wrong)));
    EXPECT_FALSE(fs::exists(PackagePath(wrong)));
}

TEST_F(ApkDownloadTest, AddressesHashesAndTheFolderAreCheckedFirst) {
    UpdateInfo m = Manifest();
    m.DownloadUrl = "http://other.invalid/p.apk";
    ApkDownload foreign;
    EXPECT_EQ(Run(foreign, m).Failure, Loc::T("update.dl.bad_url")) << "plain http to another host";
    // An address without scheme and host is refused like a foreign one.
    m.DownloadUrl = "/downloads/p.apk";
    EXPECT_EQ(Run(foreign, m).Failure, Loc::T("update.dl.bad_url"));
    EXPECT_TRUE(ApkDownload::AllowHttp(_server.Url("/downloads/x.apk")));
    BuildInfo dev = BuildInfo::Current();
    // Build number 0 marks a development build. It stays in force for the rest of this test.
    dev.BuildNumber = 0;
    BuildInfo::SetCurrent(dev);
    EXPECT_TRUE(ApkDownload::AllowHttp("http://other.invalid/p.apk")) << "a development build may use plain http";

    m = Manifest();
    m.Sha256 = "abc";
    EXPECT_EQ(Run(foreign, m).Failure, Loc::T("update.dl.no_sha"));
    // The manifest with the short hash points at this server, so a count of 0 shows that the hash
    // was refused before any request went out.
    EXPECT_EQ(_server.RequestCount("/downloads"), 0u);

    _installer.Folder = "";
    // Follows the change of the installer's folder, so that the next run asks for the folder again
    // instead of using the one it already had.
    ApkDownload::ResetFolder();
    EXPECT_EQ(Run(foreign, Manifest()).Failure, Loc::T("update.dl.no_folder"));
}

TEST_F(ApkDownloadTest, AFileThatCannotBeOpenedStopsTheTransferAtOnce) {
    {
        std::lock_guard lock(_server.StateMutex());
        // Eight megabytes keep the transfer from being over before the failed open can stop it.
        Release().Package = test::PackageBytes(std::size_t{8} * 1024 * 1024);
    }
    // Taken after the package was replaced, so that size and hash describe the large one.
    const UpdateInfo big = Manifest();
    fs::create_directories(PartPath(big));  // a folder where the partial file should be
    ApkDownload download;
    const Outcome got = Run(download, big);
    EXPECT_NE(got.Failure.find("Is a directory"), std::string::npos) << got.Failure;
    // The failure must carry the file error itself. Waiting until the stall limit would hide the
    // cause behind a network message.
    EXPECT_NE(got.Failure, Loc::T("update.dl.stalled"));
    EXPECT_LT(download.Done(), static_cast<std::int64_t>(big.SizeBytes)) << "nothing was downloaded into nowhere";
}

TEST_F(ApkDownloadTest, AFullDiskFailsTheWriteAndLeavesNoPackage) {
    const UpdateInfo m = Manifest();
    // The link below needs an existing parent folder, and no download has created it yet.
    fs::create_directories(Folder());
    // On Linux /dev/full opens normally but fails each write with "no space left", so the disk
    // need not really be full.
    fs::create_symlink("/dev/full", PartPath(m));
    ApkDownload download;
    const Outcome got = Run(download, m);
    EXPECT_NE(got.Failure.find("No space left on device"), std::string::npos) << got.Failure;
    EXPECT_FALSE(fs::exists(PackagePath(m)));
}

TEST_F(ApkDownloadTest, ACutConnectionKeepsWhatArrivedAndTheNextRunResumesIt) {
    const UpdateInfo m = Manifest();
    // The connection ends after 100 KiB of the 300 KiB body.
    _server.Misbehave(test::Misbehaviour::Cutting("/downloads", std::size_t{100} * 1024));
    ApkDownload cut;
    EXPECT_EQ(Run(cut, m).Failure, Loc::T("error.network"));
    ASSERT_TRUE(fs::exists(PartPath(m)));
    // How much reached the disk before the cut is not fixed, so the length is read back instead of
    // being assumed to be 102400.
    const std::uintmax_t kept = fs::file_size(PartPath(m));
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(test::ReadFile(PartPath(m)), Bytes().substr(0, kept)) << "only good bytes are kept";
    EXPECT_FALSE(fs::exists(PackagePath(m)));

    // A new object knows nothing of the first run, so the resume position has to come from the
    // file on disk.
    ApkDownload resumed;
    const Outcome got = Run(resumed, m);
    ASSERT_TRUE(got.Path.has_value()) << got.Failure;
    EXPECT_EQ(_server.LastRequest("/downloads")->Header("Range"), "bytes=" + std::to_string(kept) + "-");
    EXPECT_EQ(test::ReadFile(*got.Path), Bytes());
}

TEST_F(ApkDownloadTest, AStalledOrCancelledTransferKeepsThePartialFile) {
    const UpdateInfo m = Manifest();
    test::WriteFile(PartPath(m), Bytes().substr(0, 500));
    _server.Misbehave(test::Misbehaviour::Hanging("/downloads", 1));
    ApkDownload stalled;
    EXPECT_EQ(Run(stalled, m).Failure, Loc::T("update.dl.stalled"));
    // The hanging server sent nothing, and giving up must neither cut nor delete the 500 bytes
    // that were there.
    EXPECT_EQ(fs::file_size(PartPath(m)), 500u);

    // Set again for the second download, so that it is also waiting for an answer when the cancel
    // comes.
    _server.Misbehave(test::Misbehaviour::Hanging("/downloads", 1));
    CancelSource cancel;
    ApkDownload cancelled;
    // Started directly and not through Run, which would wait for the end and leave no moment to
    // cancel.
    Task<std::string> task = cancelled.RunAsync(m, cancel.Token());
    // Lets the download get under way, so the cancel meets a running transfer and not one that has
    // yet to start.
    Frames(30);
    cancel.Cancel();
    ASSERT_TRUE(Await(task));
    EXPECT_TRUE(task.Cancelled());
    EXPECT_EQ(fs::file_size(PartPath(m)), 500u);
}

// Servers of our own that send more than the manifest announced, or a trickle: the first is stopped at the announced
// size and fails the size check, the second counts as stalled. Neither keeps the download going.
class MisbehavingPackageServerTest : public ApkDownloadTest {
protected:
    /// A manifest whose package lives on the peer, which the API base then names too (so plain http is allowed).
    UpdateInfo ManifestOn(const test::RawPeer& peer) {
        ServerConfig config = ServerConfig::Current();
        config.apiBaseUrl = peer.Url("http", "");
        ServerConfig::SetCurrent(config);
        // Hash and size still describe the published package; only the address moves to the peer.
        UpdateInfo m = Manifest();
        m.DownloadUrl = peer.Url("http", "/downloads/tarvik-58.apk");
        return m;
    }
};

TEST_F(MisbehavingPackageServerTest, AnAnswerPastTheAnnouncedSizeIsStoppedThereAndFailsTheSizeCheck) {
    // 210 MB for a package announced at 300 KiB, once with its length announced and once chunked.
    for (bool chunked : {false, true}) {
        // The peer's handler adds to this while the test goes on, hence the atomic. It is declared
        // before the peer, so it outlives the handler that holds a reference to it.
        std::atomic<std::int64_t> sent{0};
        test::RawPeer peer(
            [&sent, chunked](test::RawPeer::Connection& c) {
                c.ReadUntil("\r\n\r\n");
                constexpr std::int64_t Total = std::int64_t{210} * 1000 * 1000;
                std::string head = "HTTP/1.1 200 OK\r\n";
                head += chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                                : "Content-Length: " + std::to_string(Total) + "\r\n\r\n";
                if (!c.Send(head)) {
                    return;
                }
                const std::string piece(64 * 1024, 'p');
                // The chunk length is hexadecimal: 10000 is 65536, exactly the 64 * 1024 bytes of
                // the piece. The two must change together.
                const std::string chunk = "10000\r\n" + piece + "\r\n";
                // Ends early when Send fails, which is how the peer notices that the download has
                // closed the connection.
                while (sent < Total && c.Send(chunked ? chunk : piece)) {
                    // Counts payload only, without the chunk framing, so both rounds can be
                    // compared.
                    sent += static_cast<std::int64_t>(piece.size());
                }
            },
            1);
        const UpdateInfo m = ManifestOn(peer);
        ApkDownload download;
        const Outcome got = Run(download, m);
        EXPECT_EQ(got.Failure, Loc::T("update.dl.verify_failed")) << chunked;
        EXPECT_FALSE(fs::exists(PartPath(m)));
        EXPECT_FALSE(fs::exists(PackagePath(m)));
        // Bytes past the announced size are not counted, so progress never exceeds 100 percent.
        EXPECT_LE(download.Done(), m.SizeBytes);
        // Printed for information only. The peer's count includes bytes that were still in socket
        // buffers, so no limit is asserted on it.
        std::printf("[ disk ] chunked %d: the peer got %.1f MB out before the download stopped (announced %.1f MB)\n",
                    chunked ? 1 : 0, double(sent.load()) / 1e6, double(m.SizeBytes) / 1e6);
    }
}

TEST_F(MisbehavingPackageServerTest, ATrickleBelowTheFloorRateIsAStall) {
    test::RawPeer peer(
        [](test::RawPeer::Connection& c) {
            c.ReadUntil("\r\n\r\n");
            // The announced length is the true one, so only the speed can make this download fail.
            if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(PackageSize) + "\r\n\r\n")) {
                return;
            }
            // A byte at a time, never silent for long: only the floor rate can tell this from a download.
            while (c.Send("t") && c.Pause(0.02)) {
            }
        },
        1);
    const UpdateInfo m = ManifestOn(peer);
    ApkDownload download;
    const Outcome got = Run(download, m);
    EXPECT_EQ(got.Failure, Loc::T("update.dl.stalled"));
    // Something did arrive, so this is the slow case and not a silent connection.
    EXPECT_GT(download.Done(), 0);
    EXPECT_TRUE(fs::exists(PartPath(m))) << "what arrived stays for a resume";
}

TEST_F(MisbehavingPackageServerTest, HeaderLinesPastTheCapFailAsTooLargeAndOnlyWhatTheyBroughtGoes) {
    // The whole package, then 50 MB of trailers: refused at the cap, and what was written goes, as for a package
    // past its size. The rest of a resumed package, then the trailers: only the rest goes, the earlier run's part
    // stays. A header block past the cap on a resume wrote nothing: the earlier part stays.
    struct Case {
        const char* Name;
        std::string Headers;
        std::int64_t TrailerBytes;
        // Bytes planted in the partial file before the run; 0 means no file, and so a fresh
        // request.
        std::size_t PartBefore;
        // The partial file's expected size afterwards, where 0 also covers a file that is gone.
        std::uintmax_t PartAfter;
        // Last and with a default, so only the resume case has to name its status line.
        std::string StatusLine = "HTTP/1.1 200 OK";
    };
    for (const Case& c :
         {Case{"50 MB of trailers", "", 50'000'000, 0, 0},
          Case{"a resume, then 50 MB of trailers", "", 50'000'000, 500, 500, "HTTP/1.1 206 Partial Content"},
          Case{"a header block past the cap", test::RawPeer::FillerHeaders(HttpClient::MaxHeaderBytes + 1000), 0, 500,
               500}}) {
        // A 206 answer carries only the rest, here 307200 - 500 = 306700 bytes, while a 200 answer
        // carries the whole package.
        const std::string body =
            c.StatusLine.find(" 206 ") != std::string::npos ? Bytes().substr(c.PartBefore) : Bytes();
        test::RawPeer peer(test::RawPeer::ChunkedWithTrailers(c.Headers, body, c.TrailerBytes, nullptr, c.StatusLine),
                           1);
        const UpdateInfo m = ManifestOn(peer);
        if (c.PartBefore > 0) {
            test::WriteFile(PartPath(m), Bytes().substr(0, c.PartBefore));
        }
        ApkDownload download;
        EXPECT_EQ(Run(download, m).Failure, Loc::T("error.response_too_large")) << c.Name;
        // In the resume case 306700 good bytes were added to the 500 before the trailers broke the
        // cap, and the file must shrink back to 500. In the header case the status is 200, yet the
        // old part may not be emptied before the head is complete.
        EXPECT_EQ(fs::exists(PartPath(m)) ? fs::file_size(PartPath(m)) : 0u, c.PartAfter) << c.Name;
        EXPECT_FALSE(fs::exists(PackagePath(m))) << c.Name;
    }
}

TEST_F(MisbehavingPackageServerTest, AnAnswerCutInsideItsHeaderBlockIsANetworkFailureAndKeepsThePartialFile) {
    // Neither text has the blank line that ends a header block, so the answer breaks off before
    // any body begins.
    for (const char* cut : {"HTTP/1.1 206 Partial Content\r\n",
                            "HTTP/1.1 200 OK\r\nContent-Type: application/vnd.android\r\nETag: \"x\"\r\n"}) {
        test::RawPeer peer(test::RawPeer::Answering(cut), 1);
        const UpdateInfo m = ManifestOn(peer);
        // Planted anew in each round, so the second case does not depend on what the first one
        // left.
        test::WriteFile(PartPath(m), Bytes().substr(0, 500));
        ApkDownload download;
        EXPECT_EQ(Run(download, m).Failure, Loc::T("error.network")) << cut;
        // The second head says 200, which would mean starting over, but an unfinished head must
        // not cost the bytes already kept.
        EXPECT_EQ(fs::exists(PartPath(m)) ? fs::file_size(PartPath(m)) : 0u, 500u) << "kept for a resume: " << cut;
        EXPECT_FALSE(fs::exists(PackagePath(m)));
    }
}

TEST_F(ApkDownloadTest, TheSweepRemovesOtherPackagesOnlyAndTheOldCacheOnlyInsideTheGame) {
    const UpdateInfo m = Manifest();
    // This and the next file have package names of other builds, one finished and one partial, and
    // both must go.
    test::WriteFile(Folder() / "tarvik-41-aaaaaaaaaaaa.apk", "old");
    test::WriteFile(Folder() / "tarvik-42-bbbbbbbbbbbb.apk.part", "stale");
    test::WriteFile(Folder() / "holiday.jpg", "not ours");
    // The old cache lies outside the current package folder and is removed as a whole, folder
    // included.
    test::WriteFile(_root / "cache" / "updates" / "tarvik-40-nohash.apk", "legacy");
    // The current package's own partial file must not stop the run from ending with a finished
    // package.
    test::WriteFile(PartPath(m), Bytes().substr(0, 10));
    ApkDownload download;
    ASSERT_TRUE(Run(download, m).Path.has_value());
    EXPECT_FALSE(fs::exists(Folder() / "tarvik-41-aaaaaaaaaaaa.apk"));
    EXPECT_FALSE(fs::exists(Folder() / "tarvik-42-bbbbbbbbbbbb.apk.part"));
    EXPECT_TRUE(fs::exists(Folder() / "holiday.jpg")) << "the installer's folder may be shared";
    EXPECT_FALSE(fs::exists(_root / "cache" / "updates"));

    // A package folder inside the old cache survives the clean-up of the old cache.
    _installer.Folder = (_root / "cache" / "updates" / "packages").string();
    // Makes the download ask the installer again, so that it picks up the folder set just above.
    ApkDownload::ResetFolder();
    ApkDownload inside;
    const Outcome got = Run(inside, m);
    ASSERT_TRUE(got.Path.has_value()) << got.Failure;
    // The path was returned after the clean-up had its chance, so a sweep of the whole old cache
    // would show here as a missing package.
    EXPECT_TRUE(fs::exists(*got.Path));
}

}  // namespace
}  // namespace tarvik
