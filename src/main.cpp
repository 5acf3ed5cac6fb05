#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/app/boot.h"
#include "client/app/diagnostics/client_diagnostics.h"
#include "client/app/recording/frame_recorder.h"
#include "client/app/startup_resources.h"
#include "client/net/auth/deep_link_redirect_receiver.h"
#include "client/net/server_config.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/updates/client_identity.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "core/json/json_index_key.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/net/crypto.h"
#include "host/net/deep_links.h"

namespace {

// The application shell speaks through the game's localisation tables.
void ConnectTexts() {
    tarvik::AppText::SetLookup([](std::string_view key) { return tarvik::Loc::T(key); });
    tarvik::AppText::SetTeamNames([](int team) { return std::string(tarvik::SeatColors::TeamName(team)); });
}

// Large JSON objects index their members by a keyed hash; a key of random bytes, unknown to any server, keeps its
// choice of member names from piling them up there. First of all: an object indexed under the default key would not
// be found under this one. Without a random source the default key stands.
void KeyJsonIndex() {
    try {
        const tarvik::Crypto::Bytes bytes = tarvik::Crypto::RandomBytes(16);
        tarvik::JsonIndexKey::Set(tarvik::JsonIndexKey::FromBytes(std::span<const std::uint8_t, 16>(bytes.data(), 16)));
    } catch (const tarvik::CryptoError& error) {
        tarvik::Log::Warning(std::string("[Host] JSON objects keep their fixed index key: ") + error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    KeyJsonIndex();
    tarvik::LaunchOptions options = tarvik::LaunchOptions::FromMain(argc, argv);
    // The desktop opens a link of the game's scheme (the sign-in coming back) by starting another copy: that copy
    // hands the link to the game already running and ends before it opens a window.
    std::string scheme = tarvik::DeepLinkRedirectReceiver::SchemeOf(tarvik::ServerConfig::Load().androidRedirectUri);
    if (tarvik::DeepLinks::HandOff(options.Args, scheme)) {
        return 0;
    }
    tarvik::AppConfig config;
    config.RequiredResources = tarvik::StartupResources::List();
    config.StartupHooks.emplace_back(ConnectTexts);
    config.StartupHooks.emplace_back([] { tarvik::ClientDiagnostics::Install(); });
    // Before anything can reach the server, so that every request says which client it comes from.
    config.StartupHooks.emplace_back([] { tarvik::ClientIdentity::InstallOnLoad(); });
    // Each only with its switch on the command line.
    config.StartupHooks.emplace_back([] { static_cast<void>(tarvik::SmokeRunner::Init()); });
    config.StartupHooks.emplace_back([] { static_cast<void>(tarvik::FrameRecorder::Init()); });
    config.Icon = "Desktop/tarvik";
    config.Boot = [] { tarvik::Boot::OnAfterSceneLoad(); };
    return tarvik::App::Run(options, config);
}
