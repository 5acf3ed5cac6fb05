#pragma once

#include <optional>
#include <string>

namespace tarvik {

/// The identity provider's endpoints, from its discovery document. Absent until filled.
struct OidcEndpoints {
    /// The provider's issuer without trailing "/"; "" when the document named none.
    std::optional<std::string> Issuer;
    /// Where the browser is sent to sign in; never empty in a discovered set.
    std::optional<std::string> Authorization;
    /// The code and refresh grants; never empty in a discovered set.
    std::optional<std::string> Token;
    /// The provider's sign-out; may be absent.
    std::optional<std::string> EndSession;
    /// Token revocation; may be absent.
    std::optional<std::string> Revocation;
};

}  // namespace tarvik
