#include "client/net/auth/deep_link_redirect_receiver.h"

#include "client/net/auth/pkce.h"
#include "core/text/ascii_case.h"
#include "host/net/deep_links.h"

namespace tarvik {
namespace {

Task<QueryString::Map> Await(std::shared_ptr<TaskSource<QueryString::Map>> tcs, CancelToken ct) {
    // The registration ends with this frame, however the wait ends.
    Subscription registration = ct.OnCancel([weak = std::weak_ptr(tcs)] {
        if (auto alive = weak.lock()) {
            alive->SetCancelled();
        }
    });
    Task<QueryString::Map> pending = tcs->GetTask();
    co_return co_await pending;
}

}  // namespace

DeepLinkRedirectReceiver::DeepLinkRedirectReceiver(std::string redirectUri)
    : _redirect(std::move(redirectUri)), _tcs(std::make_shared<TaskSource<QueryString::Map>>()) {}

DeepLinkRedirectReceiver::~DeepLinkRedirectReceiver() {
    Dispose();
}

void DeepLinkRedirectReceiver::Start() {
    DeepLinks::Enable(SchemeOf(_redirect));
    _links = DeepLinks::Received().Subscribe([this](const std::string& url) { OnDeepLink(url); });
}

void DeepLinkRedirectReceiver::ExpectState(std::string state) {
    _state = std::move(state);
}

Task<QueryString::Map> DeepLinkRedirectReceiver::WaitAsync(CancelToken ct) {
    return Await(_tcs, std::move(ct));
}

void DeepLinkRedirectReceiver::Dispose() {
    _links.Reset();
}

std::string DeepLinkRedirectReceiver::SchemeOf(const std::string& uri) {
    std::size_t colon = uri.find(':');
    return colon == std::string::npos ? std::string() : uri.substr(0, colon);
}

void DeepLinkRedirectReceiver::OnDeepLink(const std::string& url) {
    if (url.empty() || !AsciiCase::StartsWith(url, _redirect)) {
        return;
    }
    QueryString::Map query = QueryString::Parse(url);
    // Any program can open a link of the game's scheme; only the provider's return for this sign-in may end it.
    if (_state && !Pkce::SameValue(QueryString::Find(query, "state"), *_state)) {
        return;
    }
    _tcs->SetResult(std::move(query));  // a later link finds it done and changes nothing
}

}  // namespace tarvik
