#pragma once

#include <exception>
#include <string_view>

namespace tarvik {

/// A failure that names itself for the status line and the log, so that what players and logs read does not
/// depend on how the compiler spells a type.
class NamedFailure {
public:
    virtual ~NamedFailure() = default;
    [[nodiscard]] virtual std::string_view FailureName() const noexcept = 0;

    /// The name shown and logged for a failure: its own for a NamedFailure; "FormatError", "TaskCancelled",
    /// "IOError" or "OutOfMemory" for those kinds; "Exception" for anything else.
    [[nodiscard]] static std::string_view NameOf(const std::exception& failure) noexcept;
    /// The same for a caught failure; "Exception" for one that is not a standard exception, "" for none.
    [[nodiscard]] static std::string_view NameOf(const std::exception_ptr& failure) noexcept;
};

}  // namespace tarvik
