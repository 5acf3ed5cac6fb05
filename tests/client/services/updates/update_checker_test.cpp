// The release checks against the stand-in server: what each answer becomes, and the request itself.
#include "client/services/updates/update_checker.h"

#include <gtest/gtest.h>

#include "client/net/api_client.h"
#include "client/net/build_info.h"
#include "client/net/http_result.h"
#include "client/ui/loc/loc.h"
#include "server/test_server.h"
#include "server/update_routes.h"
#include "support/network_test.h"

namespace tarvik {
namespace {

// Runs the checker against a local server as an android beta build 57. Nothing is published at
// first, so a test that needs a release has to publish it.
class UpdateCheckerTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        test::AddUpdateRoutes(_server, _state);
        _build.Platform = "android";
        _build.BuildNumber = 57;
        _build.Channel = "beta";
    }
    // Sends one new request per call and waits for its answer. The origin is given two extra
    // slashes on purpose: the target expected further down still starts with a single one.
    CheckResult Manifest() {
        Task<CheckResult> task = UpdateChecker::ManifestAsync(_server.Origin() + "//", _build, {});
        EXPECT_TRUE(Await(task));
        return task.Result();
    }

    test::TestServer _server;
    std::shared_ptr<test::UpdateServerState> _state = std::make_shared<test::UpdateServerState>();
    BuildInfo _build;
};

TEST_F(UpdateCheckerTest, EachAnswerBecomesOneOutcome) {
    EXPECT_TRUE(Manifest().NoRelease) << "404: no release";
    EXPECT_FALSE(Manifest().Error.has_value());
    {
        // The server's state is changed only while its mutex is held.
        std::lock_guard lock(_server.StateMutex());
        test::StandInRelease release;
        release.Channel = "beta";
        release.LatestBuild = 58;
        // "package" is 7 bytes long, which is the SizeBytes expected below.
        release.Package = "package";
        _state->Publish(release);
    }
    const CheckResult found = Manifest();
    ASSERT_TRUE(found.Ok());
    ASSERT_TRUE(found.Info.has_value());
    EXPECT_EQ(found.Info->LatestBuild, 58);
    EXPECT_EQ(found.Info->SizeBytes, 7);

    struct Case {
        test::ServerResponse answer;
        bool offline;
        bool error;
    };
    // A 503 counts as being offline, a 403 as an error to show. "[]" is valid JSON but not an
    // object, so it is an error too, even with status 200.
    const Case cases[] = {
        {test::ServerResponse::Error(503, "DOWN"), true, false},
        {test::ServerResponse::Error(403, "FORBIDDEN"), false, true},
        {test::ServerResponse::Json(200, "[]"), false, true},
    };
    for (const Case& c : cases) {
        _server.Misbehave(test::Misbehaviour::Answering("/api/v1/client-update", c.answer));
        const CheckResult r = Manifest();
        EXPECT_EQ(r.Offline, c.offline) << c.answer.Status;
        EXPECT_EQ(r.Error.has_value(), c.error) << c.answer.Status;
        EXPECT_FALSE(r.Info.has_value());
    }
    // Armed again because a misbehaviour is used up by the request it answers.
    _server.Misbehave(test::Misbehaviour::Answering("/api/v1/client-update", test::ServerResponse::Json(200, "[]")));
    EXPECT_EQ(Manifest().Error, Loc::T("update.flow.bad_info"));
    _server.Misbehave(test::Misbehaviour::Cutting("/api/v1/client-update", 3));
    EXPECT_TRUE(Manifest().Offline) << "a dropped connection";
    // Far more than a manifest: refused as it arrives, and reported as what it is, not as being offline.
    const std::string huge = "{\"notes\":\"" + std::string(UpdateChecker::MaxBodyBytes, 'n') + "\"}";
    // The body is well-formed JSON and 12 bytes over the limit, so its size is the only reason to
    // refuse it.
    _server.Misbehave(test::Misbehaviour::Answering("/api/v1/client-update", test::ServerResponse::Json(200, huge)));
    const CheckResult tooLarge = Manifest();
    EXPECT_FALSE(tooLarge.Offline);
    EXPECT_EQ(tooLarge.Error, Loc::T("error.response_too_large"));
    EXPECT_FALSE(tooLarge.Info.has_value());
}

TEST_F(UpdateCheckerTest, TheRequestCarriesTheIdentityButNoToken) {
    // Global headers are shared by the whole process, so this one is removed again right after the
    // request.
    ApiClient::GlobalHeaders().Set("X-Client-Build", "57");
    // The space has to arrive as %20 in the query.
    _build.Platform = "and roid";
    (void)Manifest();
    ApiClient::GlobalHeaders().Remove("X-Client-Build");
    const std::optional<test::ServerRequest> r = _server.LastRequest("/api/v1/client-update");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Target, "/api/v1/client-update?platform=and%20roid&channel=beta&build=57");
    EXPECT_EQ(r->Header("X-Client-Build"), "57");
    EXPECT_FALSE(r->Header("Authorization").has_value());

    // Unusable values are replaced, not sent: build -3 becomes 0, an empty channel becomes
    // "stable", and a missing platform leaves its parameter empty. The trailing slash of the base
    // address is not doubled.
    BuildInfo dev;
    dev.BuildNumber = -3;
    dev.Channel = "";
    EXPECT_EQ(UpdateChecker::ManifestUrl("https://api.example/", dev),
              "https://api.example/api/v1/client-update?platform=&channel=stable&build=0");
    EXPECT_EQ(UpdateChecker::WebPointerUrl("https://play.example", ""),
              "https://play.example/web/current.json?channel=stable");
}

}  // namespace
}  // namespace tarvik
