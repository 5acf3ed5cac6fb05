// The account operations of the session that the hub and the official map list start: the map list, map
// downloads, the nickname and sign-out.
#include "client/net/auth/oidc_session.h"
#include "client/net/web_bridge.h"
#include "client/net/white_space.h"
#include "client/services/online/game_api.h"
#include "client/services/online/map_cache.h"
#include "client/services/online/online_session.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

namespace {

// Folds only the ASCII letters A to Z, so the result does not depend on a locale: "AB12" equals
// "ab12".
bool SameHashIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes must be compared first: this form of std::equal gets no end for `b` and would read
    // past a shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

void OnlineSession::RefreshMaps() {
    std::shared_ptr<OnlineSession> self = shared_from_this();
    // The lambda holds a strong reference because LoadMapsAsync is a member coroutine, which by
    // itself keeps only a plain `this`.
    Run(LocMessage::Of("net.session.label.maps"),
        [self](CancelToken ct) { return self->LoadMapsAsync(std::move(ct)); });
}

void OnlineSession::Download(OfficialMap map) {
    std::shared_ptr<OnlineSession> self = shared_from_this();
    // A plain lambda that returns DownloadCore's task: the coroutine copies its arguments into its
    // own frame and needs none of the captures once it has started.
    Run(LocMessage::Of("net.session.label.download"),
        [self, map = std::move(map)](CancelToken ct) { return DownloadCore(self, map, std::move(ct)); });
}

Task<> OnlineSession::DownloadCore(std::shared_ptr<OnlineSession> self, OfficialMap map, CancelToken ct) {
    // When the fetch throws, neither Downloads nor Status has been touched. On success the new map
    // replaces an earlier download of the same version.
    std::shared_ptr<const DownloadedMap> d = co_await MapCache::FetchAsync(self->Api, map, ct, false);
    // The fetch read the version id as a GUID, so it is there.
    self->Downloads[map.VersionId.value_or("")] = d;
    self->Status = LocMessage::Of(d->FromCache ? "net.session.map_cached" : "net.session.map_downloaded", d->Label());
}

std::shared_ptr<const DownloadedMap> OnlineSession::DownloadFor(const OfficialMap& map) const {
    if (!map.VersionId.has_value()) {
        return nullptr;
    }
    const auto found = Downloads.find(*map.VersionId);
    // A null entry counts as no download, so callers only have to test the returned pointer.
    if (found == Downloads.end() || found->second == nullptr) {
        return nullptr;
    }
    // A download whose hash the catalogue no longer names is not offered.
    if (!SameHashIgnoringCase(found->second->Sha256, map.Sha256.value_or(""))) {
        return nullptr;
    }
    return found->second;
}

void OnlineSession::SaveNickname(const std::optional<std::string>& nickname) {
    std::string nick = WhiteSpace::Trim(nickname.value_or(""));
    // Checked after trimming, so a nickname of spaces alone sends no request and leaves the busy
    // label and status as they were.
    if (nick.empty() || !Profile.has_value()) {
        return;
    }
    std::shared_ptr<OnlineSession> self = shared_from_this();
    Run(LocMessage::Of("net.session.label.nickname"),
        [self, nick = std::move(nick)](CancelToken ct) { return NicknameCore(self, nick, std::move(ct)); });
}

Task<> OnlineSession::NicknameCore(std::shared_ptr<OnlineSession> self, std::string nick, CancelToken ct) {
    PlayerProfile profile = co_await self->Api->UpdateNicknameAsync(nick, self->Profile, ct);
    // A 401 of another call during the wait signed the account out: that status stands.
    if (!self->Profile.has_value()) {
        co_return;
    }
    self->Profile = std::move(profile);
    // Shows the nickname from the returned profile, which may differ from the text that was typed.
    self->Status = LocMessage::Of("net.session.nickname", self->Profile->Nickname);
}

void OnlineSession::Logout(bool allDevices) {
    std::shared_ptr<OnlineSession> self = shared_from_this();
    Run(LocMessage::Of(allDevices ? "net.session.label.sign_out_all" : "net.session.label.sign_out"),
        [self, allDevices](CancelToken ct) { return LogoutCore(self, allDevices, std::move(ct)); });
}

Task<> OnlineSession::LogoutCore(std::shared_ptr<OnlineSession> self, bool allDevices, CancelToken ct) {
    std::shared_ptr<GameApi> api = self->Api;
    // Holds a failure back until the local sign-out is complete; throwing at once would leave the
    // profile and its data in place.
    std::exception_ptr failure;
    try {
        if (allDevices) {
            co_await api->LogoutAllAsync(ct);
        } else if (self->Profile.has_value() && self->Profile->GameSessionId.has_value() &&
                   !self->Profile->GameSessionId->empty()) {
            // Copied out of the profile because another call may reset the profile while this one
            // waits.
            std::string gameSessionId = *self->Profile->GameSessionId;
            co_await api->LogoutSessionAsync(std::move(gameSessionId), ct);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Signed out here whatever the server said.
    self->Profile.reset();
    // The account's data goes with the profile; Downloads stays, since it is keyed by map version
    // and not by account.
    self->Ranking.reset();
    self->ResetArchive();
    self->Maps = {};
    std::shared_ptr<OidcSession> oidc = self->Oidc;
    if (oidc != nullptr) {
        try {
            co_await oidc->LogoutAsync(ct);
        } catch (...) {
            // Replaces a failure of the server call above, so only the later of the two is
            // reported.
            failure = std::current_exception();
        }
    }
    if (failure) {
        // Leaves before the signed-out status and the navigation below; the busy runner turns the
        // exception into the failure text.
        std::rethrow_exception(failure);
    }
    self->Status = LocMessage::Of(allDevices ? "net.session.signed_out_all" : "net.session.signed_out");
    // Without an identity provider session, a successful sign-out goes to the root page.
    if (oidc == nullptr) {
        WebBridge::Navigate("/");
    }
}

}  // namespace tarvik
