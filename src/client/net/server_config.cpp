/*
 * Builds the client's configuration in layers: the defaults of the class, the resource text over
 * them, on the web the page's own origin when the resource names no API address, and the command
 * line last. Current keeps one result for the process and SetCurrent replaces it, both through the
 * same function-local optional. PageOrigin does the URL work by hand and answers "" for whatever
 * it cannot read as an absolute address.
 */
#include "client/net/server_config.h"

#include "client/net/api_path.h"
#include "client/net/json_view.h"
#include "host/app/launch_options.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"
#include "host/system/resources.h"

namespace tarvik {

namespace {

// Constructed on the first call, so it does not depend on the order in which static objects are
// initialised.
std::optional<ServerConfig>& Loaded() {
    static std::optional<ServerConfig> loaded;
    return loaded;
}

// Narrowed as the resource format has always been read: the low 32 bits.
std::int32_t Narrow(std::int64_t value) {
    // For example 4294967596, which is 2^32 + 300, becomes 300.
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::string ServerConfig::ApiBase() const {
    return ApiPath::WithoutTrailingSlashes(apiBaseUrl);
}

std::string ServerConfig::Issuer() const {
    return ApiPath::WithoutTrailingSlashes(issuer);
}

ServerConfig& ServerConfig::Current() {
    // Load runs only while nothing is stored, so a SetCurrent before the first read means the
    // resource is not read here at all.
    if (!Loaded()) {
        Loaded() = Load();
    }
    return *Loaded();
}

void ServerConfig::SetCurrent(ServerConfig config) {
    // Once a configuration is stored, this assigns into the same object: references handed out by
    // Current stay valid and see the new values.
    Loaded() = std::move(config);
}

bool ServerConfig::UsesCookieSession() {
    return Platform::Kind() == PlatformKind::Web;
}

ServerConfig ServerConfig::Load() {
    ServerConfig config;
    bool namesApi = false;
    if (std::optional<std::string> text = Resources::ReadText(ResourceName)) {
        if (std::optional<ServerConfig> read = FromJson(*text)) {
            config = std::move(*read);
            // Parsed again because FromJson fills a missing key with the default, which hides
            // whether the resource gave the address itself.
            namesApi =
                JsonView::Parse(std::optional<std::string_view>(*text))["apiBaseUrl"].Str(std::nullopt).has_value();
        }
    }
    // The page is served by the game server it talks to, unless the resource names another.
    if (const WebPage* page = Platform::Kind() == PlatformKind::Web && !namesApi ? Platform::Page() : nullptr) {
        // An empty origin keeps the address that config already has.
        if (std::string origin = PageOrigin(page->Address()); !origin.empty()) {
            config.apiBaseUrl = std::move(origin);
        }
    }
    // Comes last so that the switches win over both the resource and the page's origin.
    config.ApplyCommandLine(CommandLine::Args());
    return config;
}

std::optional<ServerConfig> ServerConfig::FromJson(std::string_view json) {
    JsonView root = JsonView::Parse(std::optional<std::string_view>(json));
    if (!root.IsObject()) {
        return std::nullopt;
    }
    ServerConfig config;
    // Each key falls back to the value its field already holds, so a key that gives no string
    // leaves the default in place.
    for (auto [key, field] :
         {std::pair{"environment", &config.environment}, std::pair{"apiBaseUrl", &config.apiBaseUrl},
          std::pair{"issuer", &config.issuer}, std::pair{"androidClientId", &config.androidClientId},
          std::pair{"desktopClientId", &config.desktopClientId}, std::pair{"editorClientId", &config.editorClientId},
          std::pair{"androidRedirectUri", &config.androidRedirectUri}, std::pair{"scope", &config.scope}}) {
        *field = root[key].Str(*field);
    }
    config.loginTimeoutSeconds = Narrow(root["loginTimeoutSeconds"].Long(300));
    return config;
}

void ServerConfig::ApplyCommandLine(std::span<const std::string> args) {
    constexpr std::string_view ApiSwitch = "-tarvikApi=";
    constexpr std::string_view IssuerSwitch = "-tarvikIssuer=";
    for (const std::string& arg : args) {
        if (arg.starts_with(ApiSwitch)) {
            // A bare "-tarvikApi=" sets the address to the empty string.
            apiBaseUrl = arg.substr(ApiSwitch.size());
        } else if (arg.starts_with(IssuerSwitch)) {
            issuer = arg.substr(IssuerSwitch.size());
        }
    }
}

std::string ServerConfig::PageOrigin(std::string_view absoluteUrl) {
    std::size_t colon = absoluteUrl.find("://");
    if (colon == std::string_view::npos || colon == 0) {
        return "";
    }
    std::string scheme;
    for (char c : absoluteUrl.substr(0, colon)) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                       c == '-' || c == '.';
        if (!allowed) {
            return "";
        }
        scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    std::string_view rest = absoluteUrl.substr(colon + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    if (authority.empty()) {
        return "";
    }
    std::string_view host = authority;
    std::string_view port;
    // Brackets hold an IPv6 address, whose own colons must not be taken for the port's:
    // "[::1]:8080" splits into host "[::1]" and port "8080".
    if (authority.front() == '[') {
        std::size_t hostEnd = authority.find(']');
        if (hostEnd == std::string_view::npos) {
            return "";
        }
        host = authority.substr(0, hostEnd + 1);
        if (hostEnd + 1 < authority.size()) {
            if (authority[hostEnd + 1] != ':') {
                return "";
            }
            port = authority.substr(hostEnd + 2);
        }
    } else if (std::size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
    }
    if (host.empty() || port.find_first_not_of("0123456789") != std::string_view::npos) {
        return "";
    }
    std::string lowerHost;
    for (char c : host) {
        lowerHost += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // A scheme without a known default compares with "", so whatever port it has is kept.
    std::string_view defaultPort = scheme == "http" || scheme == "ws"     ? "80"
                                   : scheme == "https" || scheme == "wss" ? "443"
                                                                          : "";
    // Leading zeros go before the comparison with the default; the size check keeps one digit, so
    // "000" ends as "0".
    while (port.size() > 1 && port.front() == '0') {
        port.remove_prefix(1);
    }
    std::string origin = scheme + "://" + lowerHost;
    if (!port.empty() && port != defaultPort) {
        origin += ":" + std::string(port);
    }
    return origin;
}

}  // namespace tarvik
