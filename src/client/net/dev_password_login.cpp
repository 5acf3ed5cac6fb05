/*
 * Holds two process-wide values, a development flag and an installable sign-in function, and
 * answers from them. Each lives in a function-local static, so it exists at first use whatever the
 * order of static initialisation.
 */
#include "client/net/dev_password_login.h"

#include <utility>

#include "client/net/build_info.h"
#include "client/net/server_config.h"

namespace tarvik {

namespace {

// The build mode picks just the starting value; SetDevelopmentBuild writes over it through the
// returned reference.
bool& DevelopmentBuild() {
#ifdef NDEBUG
    static bool development = false;
#else
    static bool development = true;
#endif
    return development;
}

DevPasswordLogin::TestSignIn& InstalledSignIn() {
    static DevPasswordLogin::TestSignIn signIn;
    return signIn;
}

}  // namespace

namespace DevPasswordLogin {

bool IsDevelopmentBuild() {
    return DevelopmentBuild();
}

void SetDevelopmentBuild(bool development) {
    DevelopmentBuild() = development;
}

bool DevFeatures() {
    // Evaluated left to right: with the flag off, neither current record is asked for.
    return IsDevelopmentBuild() && BuildInfo::Current().IsDev() && ServerConfig::Current().environment == "dev";
}

void SetTestSignIn(TestSignIn signIn) {
    InstalledSignIn() = std::move(signIn);
}

bool TryCreate(const ServerConfig& config, std::string_view user, std::string_view password,
               std::shared_ptr<IAccessTokenSource>& tokens) {
    // Cleared first, so a source the caller held before does not survive a false result.
    tokens.reset();
    // Calling an empty std::function throws, so its presence is tested before the call below.
    if (!InstalledSignIn() || user.empty() || password.empty()) {
        return false;
    }
    tokens = InstalledSignIn()(config, user, password);
    return tokens != nullptr;
}

}  // namespace DevPasswordLogin
}  // namespace tarvik
