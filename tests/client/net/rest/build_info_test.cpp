/*
 * Checks how a build describes itself and how that description reaches the server. BuildInfo is
 * read from a JSON resource, may be changed by command line switches, and can be written back or
 * shown as a label. ClientIdentity then puts it into the global headers of ApiClient, which the
 * requests of a client carry. Those headers and the Loc language are shared by the process, so the
 * tests that change them put them back.
 */
#include "client/net/build_info.h"

#include "client/net/api_client.h"
#include "client/services/updates/client_identity.h"
#include "client/ui/loc/loc.h"
#include "server/test_server.h"
#include "support/network_test.h"

namespace tarvik {
namespace {

TEST(BuildInfo, ReadsTheResourceWithItsFallbacks) {
    // The reading is lenient: a build number in quotes and a protocol of 3.0 are taken as whole
    // numbers, and an unknown channel becomes "stable". The commit is trimmed, put in lower case
    // and cut to 12 characters, so ABCDEF0123456789 gives abcdef012345.
    std::optional<BuildInfo> read = BuildInfo::FromJson(
        R"({"version":"1.4.0","buildNumber":"57","channel":"nightly","protocol":3.0,"platform":"android","builtAt":"t","commit":"  ABCDEF0123456789 "})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Version, "1.4.0");
    EXPECT_EQ(read->BuildNumber, 57);
    EXPECT_EQ(read->Channel, "stable");
    EXPECT_EQ(read->Protocol, 3);
    EXPECT_EQ(read->Platform, "android");
    EXPECT_EQ(read->Commit, "abcdef012345");
    EXPECT_FALSE(read->IsDev());
    EXPECT_EQ(BuildInfo::FromJson(R"({"channel":"beta"})")->Channel, "beta");
    EXPECT_FALSE(BuildInfo::FromJson("[]"));
    // A missing platform stays absent, which is not the same as an empty one.
    EXPECT_FALSE(BuildInfo::FromJson(R"({})")->Platform);

    struct Case {
        const char* Commit;
        const char* Short;
    };
    // The cut to 12 characters comes before the check for hex digits. In "0123456789ag" the g is
    // the 12th character and spoils the whole, while in "0123456789abg" it is the 13th and has
    // already been cut off. Trimming also covers wide and no-break spaces.
    for (Case c :
         {Case{"abc", "abc"}, Case{"0123456789abcdefff", "0123456789ab"}, Case{"0123456789ag", ""},
          Case{"0123456789abg", "0123456789ab"}, Case{"", ""}, Case{"  ", ""}, Case{"\u3000abc123\u00a0", "abc123"}}) {
        EXPECT_EQ(BuildInfo::ShortCommit(c.Commit), c.Short) << c.Commit;
    }
}

TEST(BuildInfo, SwitchesSetTheBuildAndTheChannelWhenTheyQualify) {
    BuildInfo info;
    // Switches apply in order, and one whose value does not qualify leaves the field alone: "x"
    // does not undo the 57 set before it, and "nightly" leaves the channel at "stable".
    std::vector<std::string> args = {"-tarvik-build=57", "-tarvik-channel=nightly", "-tarvik-build=x"};
    info.ApplyCommandLine(args);
    EXPECT_EQ(info.BuildNumber, 57);
    EXPECT_FALSE(info.IsDev());
    EXPECT_EQ(info.Channel, "stable");
    std::vector<std::string> beta = {"-tarvik-channel=beta", "-tarvik-build= +58 "};
    info.ApplyCommandLine(beta);
    EXPECT_EQ(info.Channel, "beta");
    EXPECT_EQ(info.BuildNumber, 58);
    // The plain desktop kind has no platform name, so it yields no value instead of an empty text.
    EXPECT_FALSE(BuildInfo::PlatformName(PlatformKind::Desktop));
    EXPECT_EQ(BuildInfo::PlatformName(PlatformKind::Web), "webgl");
    EXPECT_EQ(BuildInfo::PlatformName(PlatformKind::Windows), "windows");
    EXPECT_EQ(BuildInfo::PlatformName(PlatformKind::Android), "android");
}

TEST(BuildInfo, WritesTheResourceBack) {
    BuildInfo info;
    info.Version = "2.0";
    info.BuildNumber = 9;
    info.Channel = "beta";
    info.BuiltAt = "2026-12-01";
    info.Commit = "ABCDEF";
    // Fields come in a fixed order, the commit is written in its short form, and an absent
    // platform is written as "". Reading the text back therefore gives an empty platform where the
    // original had none.
    EXPECT_EQ(
        info.ToJson(),
        R"({"version":"2.0","buildNumber":9,"channel":"beta","protocol":1,"platform":"","builtAt":"2026-12-01","commit":"abcdef"})");
    BuildInfo back = *BuildInfo::FromJson(info.ToJson());
    EXPECT_EQ(back.Version, info.Version);
    EXPECT_EQ(back.BuildNumber, 9);
    EXPECT_EQ(back.Platform, "");
    EXPECT_EQ(back.Commit, "abcdef");
}

TEST(BuildInfo, LabelsReleaseAndDevelopmentBuilds) {
    Loc::ResetForTests();
    Loc::SetLanguage(GameLanguage::En, false);
    BuildInfo info;
    // The build number decides which label is used: without one it is a development label, with
    // the commit if known. Once the number is set, the commit no longer shows.
    EXPECT_EQ(info.Label(), Loc::T("update.build.dev_plain"));
    info.Commit = "abc123";
    EXPECT_EQ(info.Label(), Loc::F("update.build.dev", "abc123"));
    info.BuildNumber = 57;
    info.Version = "1.2";
    EXPECT_EQ(info.Label(), "Version 1.2 (build 57)");
    // This test has no fixture, so it resets the shared table itself.
    Loc::ResetForTests();
}

class ClientIdentityTest : public test::NetworkTest {
protected:
    void TearDown() override {
        // The installed headers would otherwise go out with the requests of later tests in the
        // same process.
        ApiClient::GlobalHeaders().Clear();
        NetworkTest::TearDown();
    }
};

TEST_F(ClientIdentityTest, EveryRequestCarriesTheClientsIdentity) {
    test::TestServer server;
    server.Route("GET", "/api/v1/me", [](const test::ServerRequest&) { return test::ServerResponse::Json(200, "{}"); });
    BuildInfo info;
    info.Version = "1.0";
    info.Channel = "beta";
    info.Protocol = 2;
    ClientIdentity::Install(info);
    // The client is made once and used for both requests. The second carries the newly installed
    // values, so the global headers must be read when a request is sent, not when the client is
    // created.
    auto client = ApiClient::Create(server.Origin(), ApiAuthMode::None, nullptr);
    Task<HttpResult> first = client->SendAsync(ApiCall::Get("/api/v1/me"));
    ASSERT_TRUE(Await(first));
    test::ServerRequest seen = *server.LastRequest();
    EXPECT_EQ(seen.Header("X-Tarvik-Protocol"), "2");
    EXPECT_EQ(seen.Header("X-Tarvik-Channel"), "beta");
    EXPECT_EQ(seen.Header("X-Tarvik-Version"), "1.0");
    // A value that is not known sends no header at all, rather than an empty one or a zero.
    EXPECT_FALSE(seen.Header("X-Tarvik-Platform"));
    EXPECT_FALSE(seen.Header("X-Tarvik-Build"));

    info.BuildNumber = 57;
    info.Platform = "windows";
    // Installing again needs no clearing first; the new values take effect with the next request.
    ClientIdentity::Install(info);
    Task<HttpResult> second = client->SendAsync(ApiCall::Get("/api/v1/me"));
    ASSERT_TRUE(Await(second));
    EXPECT_EQ(server.LastRequest()->Header("X-Tarvik-Build"), "57");
    EXPECT_EQ(server.LastRequest()->Header("X-Tarvik-Platform"), "windows");
}

}  // namespace
}  // namespace tarvik
