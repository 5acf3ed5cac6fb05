/*
 * Names a failure by testing its dynamic type, first match first. The exception_ptr overload
 * rethrows to reach the object and hands it to the reference overload.
 */
#include "client/net/named_failure.h"

#include <filesystem>
#include <ios>
#include <new>

#include "core/contracts/errors.h"
#include "host/async/cancel.h"

namespace tarvik {

std::string_view NamedFailure::NameOf(const std::exception& failure) noexcept {
    // A cross-cast: NamedFailure does not derive from std::exception, so this succeeds only for a
    // type that inherits from both.
    if (const auto* named = dynamic_cast<const NamedFailure*>(&failure)) {
        return named->FailureName();
    }
    if (dynamic_cast<const FormatError*>(&failure) != nullptr) {
        return "FormatError";
    }
    if (dynamic_cast<const TaskCancelled*>(&failure) != nullptr) {
        return "TaskCancelled";
    }
    // Neither of these two library types derives from the other, so both are tested.
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&failure) != nullptr ||
        dynamic_cast<const std::ios_base::failure*>(&failure) != nullptr) {
        return "IOError";
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return "OutOfMemory";
    }
    return "Exception";
}

std::string_view NamedFailure::NameOf(const std::exception_ptr& failure) noexcept {
    if (!failure) {
        return "";
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& caught) {
        return NameOf(caught);
    } catch (...) {
        return "Exception";
    }
}

}  // namespace tarvik
