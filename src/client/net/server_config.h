#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvik {

/// Which game server and which identity provider the client talks to, and as which sign-in client: read once
/// from the "TarvikServer" resource, with "-tarvikApi=" and "-tarvikIssuer=" replacing the two addresses.
/// Fields are named as the resource's keys.
class ServerConfig {
public:
    static constexpr std::string_view ResourceName = "TarvikServer";

    /// Server environment; the refresh-token store key is "game." followed by it; "dev" enables developer features.
    std::string environment = "dev";
    /// Base of every REST path (by default the development server on this machine).
    std::string apiBaseUrl = "http://127.0.0.1:5080";
    /// The identity provider (by default the development provider on this machine).
    std::string issuer = "http://127.0.0.1:5081/tarvik";
    /// The sign-in client id of the native clients, on every platform.
    std::string androidClientId = "game-android";
    /// Read and kept; nothing selects them.
    std::string desktopClientId = "game-android";
    std::string editorClientId = "game-editor";
    /// Where the sign-in comes back to (the deep link).
    std::string androidRedirectUri = "com.tarvik.game:/oauth2redirect";
    std::string scope = "openid";
    /// Browser sign-in time-out; the sign-in waits at least 30 s.
    std::int32_t loginTimeoutSeconds = 300;

    /// apiBaseUrl without its trailing "/".
    [[nodiscard]] std::string ApiBase() const;
    /// issuer without its trailing "/".
    [[nodiscard]] std::string Issuer() const;
    [[nodiscard]] const std::string& NativeClientId() const { return androidClientId; }
    /// Whether the account session uses the page's cookie session instead of bearer tokens: on the web (the
    /// platform kind), never on a phone or a desktop.
    [[nodiscard]] static bool UsesCookieSession();

    /// The configuration in use, loaded on first read and kept.
    [[nodiscard]] static ServerConfig& Current();
    static void SetCurrent(ServerConfig config);

    /// A fresh configuration from the resource and the process's command line. On the web the API base is the
    /// hosting page's own origin unless the resource or the command line names one.
    [[nodiscard]] static ServerConfig Load();
    /// The configuration of a resource text, or none when it is not a JSON object.
    [[nodiscard]] static std::optional<ServerConfig> FromJson(std::string_view json);
    /// "-tarvikApi=" sets apiBaseUrl and "-tarvikIssuer=" issuer to the rest of the argument; a later one wins.
    void ApplyCommandLine(std::span<const std::string> args);

    /// Scheme "://" host, and ":" port unless it is the scheme's default, of an absolute URL; "" for anything else.
    [[nodiscard]] static std::string PageOrigin(std::string_view absoluteUrl);
};

}  // namespace tarvik
