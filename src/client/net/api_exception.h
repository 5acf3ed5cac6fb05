#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "client/net/api_error.h"
#include "client/net/named_failure.h"

namespace tarvik {

/// A failed server call, or a failure found on the client in the same form. Its message is the error's
/// ToString.
class ApiException : public std::runtime_error, public NamedFailure {
public:
    explicit ApiException(ApiError error);

    [[nodiscard]] const ApiError& Error() const { return _error; }
    [[nodiscard]] std::int64_t Status() const { return _error.Status; }
    [[nodiscard]] const std::string& Code() const { return _error.Code; }
    [[nodiscard]] std::string_view FailureName() const noexcept override { return "ApiException"; }

private:
    ApiError _error;
};

}  // namespace tarvik
