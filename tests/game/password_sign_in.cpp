#include "game/password_sign_in.h"

#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"

namespace tarvik::test {

std::shared_ptr<IAccessTokenSource> PasswordSignIn(const ServerConfig&, std::string_view, std::string_view) {
    return nullptr;
}

}  // namespace tarvik::test
