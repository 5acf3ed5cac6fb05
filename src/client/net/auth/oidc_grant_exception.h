#pragma once

#include <stdexcept>
#include <string>

#include "client/net/named_failure.h"

namespace tarvik {

/// The identity provider refused a grant, or the sign-in's own checks did: trying again as it stands will not help.
class OidcGrantException : public std::runtime_error, public NamedFailure {
public:
    /// Message "OIDC grant rejected: " and the code.
    explicit OidcGrantException(std::string error)
        : std::runtime_error("OIDC grant rejected: " + error), OAuthError(std::move(error)) {}

    [[nodiscard]] std::string_view FailureName() const noexcept override { return "OidcGrantException"; }

    /// The refusal code, verbatim: the provider's own ("invalid_grant") or the sign-in's ("state_mismatch").
    std::string OAuthError;
};

}  // namespace tarvik
