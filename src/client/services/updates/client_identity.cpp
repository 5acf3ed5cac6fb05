/*
 * Rebuilds the global header set of the REST client from a build record, so that requests sent
 * afterwards carry the protocol, channel, version and, where known, platform and build number.
 */
#include "client/services/updates/client_identity.h"

#include "client/net/api_client.h"
#include "client/net/build_info.h"
#include "core/contracts/chat_vocabulary.h"

namespace tarvik {

namespace ClientIdentity {

void Install(const BuildInfo& info) {
    HttpHeaders& headers = ApiClient::GlobalHeaders();
    // Clearing first keeps a platform or build header of an earlier record from surviving when the
    // new record has none.
    headers.Clear();
    headers.Set(ClientHeaders::Protocol, std::to_string(info.Protocol));
    headers.Set(ClientHeaders::Channel, info.Channel);
    headers.Set(ClientHeaders::Version, info.Version);
    if (info.Platform && !info.Platform->empty()) {
        headers.Set(ClientHeaders::Platform, *info.Platform);
    }
    if (info.BuildNumber > 0) {
        headers.Set(ClientHeaders::Build, std::to_string(info.BuildNumber));
    }
}

void InstallOnLoad() {
    Install(BuildInfo::Current());
}

}  // namespace ClientIdentity
}  // namespace tarvik
