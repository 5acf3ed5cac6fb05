/*
 * Builds the two common call shapes, a GET without a body and a call with a JSON body, and
 * classifies methods.
 */
#include "client/net/api_call.h"

namespace tarvik {

ApiCall ApiCall::Get(std::string path) {
    ApiCall call;
    call.Path = std::move(path);
    return call;
}

ApiCall ApiCall::Json(std::string method, std::string path, std::optional<std::string> json) {
    ApiCall call;
    call.Method = std::move(method);
    call.Path = std::move(path);
    // A present but empty string stays empty.
    call.JsonBody = json ? std::move(*json) : std::string("{}");
    return call;
}

bool ApiCall::IsMutating() const {
    return Method != "GET" && Method != "HEAD";
}

}  // namespace tarvik
