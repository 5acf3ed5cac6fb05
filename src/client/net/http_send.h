#pragma once

#include "client/net/http_request_spec.h"
#include "client/net/http_result.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

struct HttpResponse;

/// One HTTP exchange through the host's client: no redirects followed, the request's own whole-request time-out.
namespace HttpSend {

/// The answer, 4xx and 5xx included; a transport failure gives status 0 with NetworkError. Fails only with
/// TaskCancelled (the exchange is aborted) or a fault of the platform.
[[nodiscard]] Task<HttpResult> SendAsync(HttpRequestSpec spec, CancelToken ct = {});

/// The result of a finished exchange: a transport failure becomes status 0 with its text ("network error"
/// when it has none).
[[nodiscard]] HttpResult ToResult(HttpResponse response);

}  // namespace HttpSend
}  // namespace tarvik
