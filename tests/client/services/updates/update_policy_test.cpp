// The pure update rules: which kind of update a manifest or web pointer means, the manifest reader, the package's
// name and resume offset, byte counts, launcher places and the path a web page reloads to.
#include "client/services/updates/update_policy.h"

#include <gtest/gtest.h>

#include "client/net/api_error.h"
#include "client/net/json_view.h"
#include "client/services/updates/update_info.h"
#include "client/services/updates/web_pointer.h"

namespace tarvik {
namespace {

// Sixty-four hex digits, the length ValidSha256 accepts. The digits all differ within the first
// twelve, so the package name test can tell exactly which part of the hash goes into the file
// name.
const std::string Hash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Sets only the three fields most cases vary; the protocol versions and the hash keep UpdateInfo's
// defaults, and tests that need them fill them in afterwards.
UpdateInfo Manifest(std::int32_t latest, std::int32_t minSupported = 0, bool force = false) {
    UpdateInfo m;
    m.LatestBuild = latest;
    m.MinSupportedBuild = minSupported;
    m.ForceUpdate = force;
    return m;
}

// Each row gives the running build, the manifest, the build the player skipped and the expected
// kind. A skipped value of -1 matches no build, so nothing counts as skipped.
TEST(UpdatePolicyTest, DecideFollowsBuildsProtocolAndForceFlag) {
    struct Case {
        std::int32_t client;
        UpdateInfo m;
        std::int32_t skipped;
        UpdateKind want;
    };
    UpdateInfo protocolOld = Manifest(60);
    protocolOld.MinProtocolVersion = 4;
    protocolOld.ClientProtocolVersion = 3;
    // The client's own protocol version is left at its default here, so a required version of 4
    // has nothing to be compared with and must not force an update.
    UpdateInfo protocolUnknown = Manifest(57);
    protocolUnknown.MinProtocolVersion = 4;
    // Client build 0 means the build is unknown: a newer manifest alone offers nothing, but the
    // force flag or an old protocol still forces. Skipping build 60 silences the optional offer of
    // 60, yet a minimum of 58 overrides the skip for client 57. A latest build of 0 offers
    // nothing.
    const Case cases[] = {
        {0, Manifest(90), -1, UpdateKind::None},        {0, Manifest(90, 0, true), -1, UpdateKind::Forced},
        {57, Manifest(60), -1, UpdateKind::Optional},   {57, Manifest(60), 60, UpdateKind::None},
        {57, Manifest(60, 58), 60, UpdateKind::Forced}, {57, Manifest(57), -1, UpdateKind::None},
        {57, Manifest(0), -1, UpdateKind::None},        {57, protocolOld, -1, UpdateKind::Forced},
        {0, protocolOld, -1, UpdateKind::Forced},       {57, protocolUnknown, -1, UpdateKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdatePolicy::Decide(c.client, &c.m, c.skipped), c.want)
            << "client " << c.client << " latest " << c.m.LatestBuild << " skipped " << c.skipped;
    }
    EXPECT_EQ(UpdatePolicy::Decide(57, nullptr, -1), UpdateKind::None);
}

// A web page can also be moved back: build 56 is offered to a client on 57, where a store-like
// "newer only" rule would stay silent. The minimum still wins over everything else, so client 57
// is forced by a minimum of 58 even when the pointer's build is its own and was skipped.
TEST(UpdatePolicyTest, DecideWebOffersAnyOtherBuild) {
    WebPointer p;
    p.Build = 56;
    EXPECT_EQ(UpdatePolicy::DecideWeb(57, &p, -1), UpdateKind::Optional);
    EXPECT_EQ(UpdatePolicy::DecideWeb(57, &p, 56), UpdateKind::None);
    EXPECT_EQ(UpdatePolicy::DecideWeb(0, &p, -1), UpdateKind::None);
    p.Build = 57;
    EXPECT_EQ(UpdatePolicy::DecideWeb(57, &p, -1), UpdateKind::None);
    p.MinSupportedBuild = 58;
    EXPECT_EQ(UpdatePolicy::DecideWeb(57, &p, 57), UpdateKind::Forced);
    EXPECT_EQ(UpdatePolicy::DecideWeb(57, nullptr, -1), UpdateKind::None);
}

TEST(UpdatePolicyTest, ManifestReadsLenientlyAndKeepsOnlyWholeHashes) {
    // The raw string stops just after the opening quote of sha256, so that 64 capital letters can
    // be spliced in. Several values have an awkward type or size on purpose: a build above 32
    // bits, a number written as text, a size above 32 bits and notes given as a number.
    const JsonView v = JsonView::Parse(R"({"platform":"android","latestBuild":4294967354,"latestVersion":"1.2",
        "minSupportedBuild":"50","forceUpdate":true,"downloadUrl":"https://x/p.apk","sha256":")" +
                                       std::string(64, 'A') + R"(","sizeBytes":5000000000,"notes":7})");
    const std::optional<UpdateInfo> m = UpdateInfo::From(v);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Platform, "android");
    EXPECT_FALSE(m->Channel.has_value());
    // 4294967354 is 2^32 + 58, so keeping the low 32 bits leaves 58; the byte size below must
    // instead survive in full.
    EXPECT_EQ(m->LatestBuild, 58) << "the low 32 bits";
    EXPECT_EQ(m->MinSupportedBuild, 50);
    EXPECT_TRUE(m->ForceUpdate);
    EXPECT_FALSE(m->UpdateAvailable);
    // Hashes are stored in lower case, whatever case the manifest used.
    EXPECT_EQ(m->Sha256, std::string(64, 'a'));
    EXPECT_EQ(m->SizeBytes, 5000000000);
    EXPECT_EQ(m->Notes, "7");
    EXPECT_FALSE(UpdateInfo::From(JsonView::Parse("[]")).has_value());

    // One digit short, one too long, and the right length with a letter outside the hex range.
    // Each comes back as an empty string, not as a shortened or repaired hash.
    std::vector<std::string> badHashes(3, std::string(64, 'a'));
    badHashes[0].pop_back();
    badHashes[1].push_back('a');
    badHashes[2].back() = 'g';
    for (const std::string& bad : badHashes) {
        EXPECT_EQ(UpdateInfo::ValidSha256(bad), "") << bad;
    }
    EXPECT_EQ(UpdateInfo::ValidSha256(std::nullopt), "");
}

// The force and availability flags don't come from the answer's details, which hold neither here.
// They are set even with no error object at all, where the latest build stays 0.
TEST(UpdatePolicyTest, AnUpgradeAnswerAlwaysGivesAForcedRecord) {
    ApiError err;
    err.Status = 426;
    err.Details = JsonView::Parse(R"({"latestBuild":61,"minProtocolVersion":3})");
    const UpdateInfo m = UpdateInfo::FromUpgradeRequired(&err);
    EXPECT_EQ(m.LatestBuild, 61);
    EXPECT_EQ(m.MinProtocolVersion, 3);
    EXPECT_TRUE(m.ForceUpdate && m.UpdateAvailable);
    const UpdateInfo bare = UpdateInfo::FromUpgradeRequired(nullptr);
    EXPECT_EQ(bare.LatestBuild, 0);
    EXPECT_TRUE(bare.ForceUpdate && bare.UpdateAvailable);
}

// A pointer without a positive build is no pointer. In ToInfo the argument is the running build:
// 39 differs from 42 and lies below the minimum of 40, so the record is both available and forced,
// while an unknown build 0 makes nothing available.
TEST(UpdatePolicyTest, WebPointerNeedsABuildAndBecomesAManifest) {
    EXPECT_FALSE(WebPointer::From(JsonView::Parse(R"({"build":0,"path":"/web/0/"})")).has_value());
    EXPECT_FALSE(WebPointer::From(JsonView::Parse(R"({"path":"/web/9/"})")).has_value());
    const std::optional<WebPointer> p =
        WebPointer::From(JsonView::Parse(R"({"build":42,"version":"2.0","path":"/web/42/","minSupportedBuild":40})"));
    ASSERT_TRUE(p.has_value());
    const UpdateInfo m = p->ToInfo(39);
    EXPECT_EQ(m.Platform, "webgl");
    EXPECT_EQ(m.LatestBuild, 42);
    EXPECT_EQ(m.DownloadUrl, "/web/42/");
    EXPECT_TRUE(m.UpdateAvailable && m.ForceUpdate);
    EXPECT_FALSE(p->ToInfo(0).UpdateAvailable);
}

TEST(UpdatePolicyTest, PackageNameResumeAndProgress) {
    UpdateInfo m = Manifest(57);
    m.Sha256 = Hash;
    // The name takes the first twelve digits of a valid hash; a hash that doesn't qualify becomes
    // the word nohash. Including both build and hash keeps two packages of the same build apart.
    EXPECT_EQ(UpdatePolicy::ApkFileName(m), "tarvik-57-0123456789ab.apk");
    m.Sha256 = "short";
    EXPECT_EQ(UpdatePolicy::ApkFileName(m), "tarvik-57-nohash.apk");
    // Partial downloads with the extra .part ending count as packages too, as does build 0.
    for (std::string_view name :
         {"tarvik-57-0123456789ab.apk", "tarvik-57-nohash.apk.part", "tarvik-0-aaaaaaaaaaaa.apk"}) {
        EXPECT_TRUE(UpdatePolicy::IsPackageFileName(name)) << name;
    }
    for (std::string_view name : {"photo.jpg", "tarvik-57.apk", "tarvik-x-0123456789ab.apk", "tarvik-57-0123.apk",
                                  "other-57-0123456789ab.apk", ".part"}) {
        EXPECT_FALSE(UpdatePolicy::IsPackageFileName(name)) << name;
    }

    // Bytes already held come first, the expected size second. Holding more than expected means
    // the partial file can't belong to this package, so the download starts over; an expected size
    // of 0 is unknown and keeps the offset.
    EXPECT_EQ(UpdatePolicy::ResumeFrom(1000, 900), 0);
    EXPECT_EQ(UpdatePolicy::ResumeFrom(900, 0), 900);
    EXPECT_EQ(UpdatePolicy::ResumeFrom(900, 900), 900);
    EXPECT_EQ(UpdatePolicy::ResumeFrom(0, 900), 0);

    EXPECT_EQ(UpdatePolicy::FormatBytes(1023), "1023 B");
    EXPECT_EQ(UpdatePolicy::FormatBytes(1024), "1 KB");
    // 700000 / 1024 is 683.6, which is rounded to the nearest whole KB, not cut down.
    EXPECT_EQ(UpdatePolicy::FormatBytes(700000), "684 KB");
    EXPECT_EQ(UpdatePolicy::FormatBytes(1048576), "1.0 MB");
    // An unknown total gives 0 instead of a division by zero, and an overshoot is held at 1. The
    // exact float comparisons work because 0, 0.5 and 1 have exact binary forms.
    EXPECT_EQ(UpdatePolicy::Fraction(5, 0), 0.0f);
    EXPECT_EQ(UpdatePolicy::Fraction(15, 10), 1.0f);
    EXPECT_EQ(UpdatePolicy::Fraction(5, 10), 0.5f);

    const std::uint8_t digest[] = {0x01, 0xab};
    EXPECT_EQ(UpdatePolicy::Hex(digest), "01ab");
    // Case doesn't matter when comparing, but an empty expected hash or a missing digest never
    // counts as a match.
    EXPECT_TRUE(UpdatePolicy::HashMatches("01AB", std::span<const std::uint8_t>(digest)));
    EXPECT_FALSE(UpdatePolicy::HashMatches("", std::span<const std::uint8_t>(digest)));
    EXPECT_FALSE(UpdatePolicy::HashMatches("01ab", std::nullopt));
}

TEST(UpdatePolicyTest, DownloadAddressesAndLaunchers) {
    // The flag admits plain http in addition to https; it opens no other scheme and no relative
    // address.
    EXPECT_TRUE(UpdatePolicy::IsTrustedDownloadUrl("https://cdn.example/p.apk", false));
    EXPECT_FALSE(UpdatePolicy::IsTrustedDownloadUrl("http://cdn.example/p.apk", false));
    EXPECT_TRUE(UpdatePolicy::IsTrustedDownloadUrl("http://cdn.example/p.apk", true));
    EXPECT_FALSE(UpdatePolicy::IsTrustedDownloadUrl("ftp://cdn.example/p.apk", true));
    EXPECT_FALSE(UpdatePolicy::IsTrustedDownloadUrl("/p.apk", true));
    EXPECT_TRUE(UpdatePolicy::IsDownloadUrl("http://cdn.example/"));
    EXPECT_FALSE(UpdatePolicy::IsDownloadUrl("file:///etc/passwd"));

    const std::vector<std::string> args{"-x", "-tarvik-launched-by-launcher"};
    EXPECT_TRUE(UpdatePolicy::LaunchedByLauncher(args));
    // The argument must match as a whole; a longer one that merely starts the same way doesn't
    // count.
    EXPECT_FALSE(UpdatePolicy::LaunchedByLauncher(std::vector<std::string>{"-tarvik-launched-by-launcher2"}));

    EXPECT_TRUE(UpdatePolicy::LauncherCandidates("").empty());
    EXPECT_EQ(UpdatePolicy::LauncherCandidates("/games/tarvik/"),
              (std::vector<std::string>{"/games/tarvik/TarvikLauncher.exe"}));
    // A build kept under Versions gets a second candidate: its last folder, 58, is replaced by
    // "..", which leads to /games. The order is part of the result, with the build's own folder
    // first.
    EXPECT_EQ(
        UpdatePolicy::LauncherCandidates("/games/Versions/58"),
        (std::vector<std::string>{"/games/Versions/58/TarvikLauncher.exe", "/games/Versions/../TarvikLauncher.exe"}));
}

TEST(UpdatePolicyTest, WebReloadStaysOnThePagesOwnOrigin) {
    WebPointer p;
    p.Build = 42;
    // The colon makes this path unacceptable, so WebReloadPath has to work one out: from /play/41/
    // it swaps in the new build number, and from / it falls back to /web/42/.
    p.Path = "/a:b/";
    EXPECT_EQ(UpdatePolicy::WebReloadPath("/play/41/", &p), "/play/42/");
    EXPECT_EQ(UpdatePolicy::WebReloadPath("/", &p), "/web/42/");
    p.Path = "/web/42/index";
    EXPECT_EQ(UpdatePolicy::WebReloadPath("/", &p), "/web/42/index");
    p.Build = 0;
    EXPECT_EQ(UpdatePolicy::WebReloadPath("/", &p), "");
    EXPECT_EQ(UpdatePolicy::WebReloadPath("/", nullptr), "");

    // Browsers drop tabs, line breaks and other control characters, which would make "/\t/evil" into "//evil".
    for (std::string_view bad : {"", "web/1/", "//evil/", "/\\evil/", "/\t/evil/", "/\n/evil", "/x\r", "/x\x7f",
                                 "/\xc2\x85/evil", "/a:b", "/a\\b"}) {
        EXPECT_FALSE(UpdatePolicy::IsSafePath(bad)) << bad;
    }
    // The last path holds two-byte UTF-8 letters. Together with the refused \xc2\x85, it shows
    // that control characters are recognised as whole characters, not by their high bytes.
    for (std::string_view good : {"/", "/web/42/", "/play/42/index.html", "/\xc3\xa9t\xc3\xa9/"}) {
        EXPECT_TRUE(UpdatePolicy::IsSafePath(good)) << good;
    }
}

}  // namespace
}  // namespace tarvik
