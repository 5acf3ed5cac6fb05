#pragma once

#include <stdexcept>
#include <string>

#include "client/net/named_failure.h"

namespace tarvik {

/// A failed download or install step; the message is already a text for the player, shown unchanged.
class UpdateException : public std::runtime_error, public NamedFailure {
public:
    explicit UpdateException(const std::string& message) : std::runtime_error(message) {}
    [[nodiscard]] std::string_view FailureName() const noexcept override { return "UpdateException"; }
};

}  // namespace tarvik
