#include <string>
#include <string_view>

#include "client/app/app_text.h"
#include "client/app/boot.h"
#include "client/app/diagnostics/client_diagnostics.h"
#include "client/app/recording/frame_recorder.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/loc/loc.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"

namespace {

// The application shell speaks through the game's localisation tables.
void ConnectTexts() {
    tarvik::AppText::SetLookup([](std::string_view key) { return tarvik::Loc::T(key); });
    tarvik::AppText::SetTeamNames([](int team) { return std::string(tarvik::SeatColors::TeamName(team)); });
}

}  // namespace

int main(int argc, char** argv) {
    tarvik::AppConfig config;
    config.StartupHooks.emplace_back(ConnectTexts);
    config.StartupHooks.emplace_back([] { tarvik::ClientDiagnostics::Install(); });
    // Each only with its switch on the command line.
    config.StartupHooks.emplace_back([] { static_cast<void>(tarvik::SmokeRunner::Init()); });
    config.StartupHooks.emplace_back([] { static_cast<void>(tarvik::FrameRecorder::Init()); });
    config.Boot = [] { tarvik::Boot::OnAfterSceneLoad(); };
    return tarvik::App::Run(tarvik::LaunchOptions::FromMain(argc, argv), config);
}
