/*
 * Sorts a caught failure once, at construction, into cancelled, REST error or other, so later
 * questions read stored fields instead of rethrowing.
 */
#include "client/services/online/request_outcome.h"

#include "client/net/api_exception.h"
#include "host/async/cancel.h"

namespace tarvik {

RequestFailure::RequestFailure(std::exception_ptr failure) : _failure(std::move(failure)) {
    if (_failure == nullptr) {
        return;
    }
    try {
        std::rethrow_exception(_failure);
    } catch (const TaskCancelled&) {
        _cancelled = true;
    } catch (const ApiException& e) {
        _api = e.Error();
    } catch (...) {
    }
}

ApiError RequestFailure::Error() const {
    // Cancellation and even no failure read as a network error here, so test Failed and Cancelled
    // first.
    return _api.value_or(ApiError::Network(""));
}

std::optional<double> RequestFailure::RetryAfter() const {
    if (_api.has_value() && _api->RetryAfterSeconds.has_value() && *_api->RetryAfterSeconds > 0) {
        return static_cast<double>(*_api->RetryAfterSeconds);
    }
    return std::nullopt;
}

void RequestFailure::Rethrow() const {
    std::rethrow_exception(_failure);
}

}  // namespace tarvik
