/*
 * Translates a request spec into the host client's request, awaits the exchange and folds answer
 * or failure into one result type. ToResult does the last step without any I/O, so it also works
 * on a response obtained elsewhere.
 */
#include "client/net/http_send.h"

#include "host/net/http_client.h"

namespace tarvik {

namespace HttpSend {

HttpResult ToResult(HttpResponse response) {
    HttpResult result;
    result.Status = response.Status;
    result.Headers = std::move(response.Headers);
    result.Body = std::move(response.Body);
    if (response.TransportError || response.Status == 0) {
        // Drops a status that came before the transport failed, so IsSuccess cannot hold together
        // with NetworkError.
        result.Status = 0;
        std::string text = response.TransportError.value_or("");
        result.NetworkError = text.empty() ? std::string("network error") : std::move(text);
        result.BodyTooLarge = response.BodyTooLarge;
    }
    return result;
}

Task<HttpResult> SendAsync(HttpRequestSpec spec, CancelToken ct) {
    // A token cancelled beforehand ends the call before a request is built.
    ct.ThrowIfCancelled();
    HttpRequest request;
    request.Method = spec.Method;
    request.Url = spec.Url;
    request.TimeoutSeconds = spec.TimeoutSeconds;
    if (spec.MaxBodyBytes) {
        request.MaxBodyBytes = *spec.MaxBodyBytes;
    }
    if (spec.Body) {
        request.Body = std::move(spec.Body);
        if (spec.ContentType && !spec.ContentType->empty()) {
            request.Headers.Set("Content-Type", *spec.ContentType);
        }
    }
    // Runs after the default content type is set, so the spec's own header takes its place.
    for (const auto& [name, value] : spec.Headers) {
        request.Headers.Set(name, value);
    }
    HttpResponse response = co_await HttpClient::Send(std::move(request), ct);
    co_return ToResult(std::move(response));
}

}  // namespace HttpSend
}  // namespace tarvik
