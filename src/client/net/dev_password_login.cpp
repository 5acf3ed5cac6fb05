#include "client/net/dev_password_login.h"

#include "client/net/server_config.h"
#include "client/updates/build_info.h"

namespace tarvik {

namespace {

bool& DevelopmentBuild() {
#ifdef NDEBUG
    static bool development = false;
#else
    static bool development = true;
#endif
    return development;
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
    return IsDevelopmentBuild() && BuildInfo::Current().IsDev() && ServerConfig::Current().environment == "dev";
}

bool TryCreate(const ServerConfig&, std::string_view, std::string_view, std::shared_ptr<IAccessTokenSource>& tokens) {
    tokens.reset();
    return false;
}

}  // namespace DevPasswordLogin
}  // namespace tarvik
