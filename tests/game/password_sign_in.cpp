#include "game/password_sign_in.h"

#include <string>
#include <utility>

#include "client/net/dev_password_login.h"
#include "client/net/http_request_spec.h"
#include "client/net/http_send.h"
#include "client/net/i_access_token_source.h"
#include "client/net/json_view.h"
#include "client/net/server_config.h"

namespace tarvik::test {

namespace {

// Trades the user and password for a bearer token; keeps the token until the REST client asks for a fresh one.
class PasswordTokenSource final : public IAccessTokenSource {
public:
    PasswordTokenSource(std::string tokenUrl, std::string user, std::string password)
        : _tokenUrl(std::move(tokenUrl)), _user(std::move(user)), _password(std::move(password)) {}

    Task<std::optional<std::string>> GetAccessTokenAsync(bool forceRefresh, CancelToken ct) override {
        // While a token is stored, a call sends no request unless it forces a refresh.
        if (_token.has_value() && !forceRefresh) {
            co_return _token;
        }
        // The credentials also stay in the members, because a forced refresh sends the same form
        // again.
        HttpRequestSpec spec = HttpRequestSpec::Form(_tokenUrl, {{"grant_type", std::string("password")},
                                                                 {"client_id", std::string(DevPasswordLogin::ClientId)},
                                                                 {"username", _user},
                                                                 {"password", _password}});
        const HttpResult result = co_await HttpSend::SendAsync(std::move(spec), ct);
        if (!result.IsSuccess()) {
            co_return std::nullopt;
        }
        const std::optional<std::string> token = JsonView::Parse(result.Text())["access_token"].Str(std::nullopt);
        if (token.has_value() && !token->empty()) {
            _token = token;
        }
        co_return _token;
    }

private:
    std::string _tokenUrl;
    std::string _user;
    std::string _password;
    std::optional<std::string> _token;
};

}  // namespace

std::shared_ptr<IAccessTokenSource> PasswordSignIn(const ServerConfig& config, std::string_view user,
                                                   std::string_view password) {
    std::string base = config.apiBaseUrl;
    // With the trailing slashes gone the joined path has just one: "host//" becomes
    // "host/dev/token". A base of nothing but slashes ends up empty and gives a null source, as an
    // empty one does.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    if (base.empty()) {
        return nullptr;
    }
    return std::make_shared<PasswordTokenSource>(base + "/dev/token", std::string(user), std::string(password));
}

}  // namespace tarvik::test
