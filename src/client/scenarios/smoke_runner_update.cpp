#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "client/app/updates/update_controller.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/updates/update_flow.h"

namespace tarvik {

namespace {

constexpr float FindSeconds = 45.0f;
constexpr std::string_view ExpectBuildFlag = "-tarvik-smoke-expect-build";

// The whole argument as a decimal integer, a sign and blanks around it allowed; none for anything else.
std::optional<std::int32_t> WholeNumber(const std::optional<std::string>& text) {
    if (!text.has_value()) {
        return std::nullopt;
    }
    std::string_view digits = *text;
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!digits.empty() && blank(digits.front())) {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && blank(digits.back())) {
        digits.remove_suffix(1);
    }
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// The update flow finds the server's release at start-up and offers it on the title screen. The runner held the
// prompt at start, so the first picture shows the banner alone; releasing it lets the controller open the screen.
Routine SmokeRunner::UpdateCheck() {
    GameApp* app = App();
    UpdateController* controller = app != nullptr ? app->Updates() : nullptr;
    if (controller == nullptr) {
        Check(false, "update controller missing");
        co_return;
    }
    const std::shared_ptr<UpdateFlow> flow = controller->SharedFlow();
    const BuildInfo& build = flow->Build();
    Check(flow->ChecksEnabled(),
          "update checks enabled for " + build.Platform.value_or("") + " build " + build.Label());
    if (!flow->ChecksEnabled()) {
        co_return;
    }
    const float start = SmokeNow();
    while (flow->Kind == UpdateKind::None && SmokeNow() - start < FindSeconds && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    co_await Wait(1.0f);
    co_await Shot("title-banner");
    UpdateController::HoldPrompt = false;
    co_await Wait(1.5f);
    std::string found = fmt::format("update found: {}, build {} -> {}", UpdateKindName(flow->Kind), build.BuildNumber,
                                    flow->TargetBuild());
    if (flow->Info.has_value()) {
        found += " (" + flow->Info->Label() + ")";
    }
    Check(flow->Kind != UpdateKind::None, found);
    if (const std::optional<std::int32_t> expected = WholeNumber(ArgValue(ExpectBuildFlag))) {
        Check(flow->TargetBuild() == *expected,
              fmt::format("offered build {} (expected {})", flow->TargetBuild(), *expected));
    }
    // The controller lives on the application's object; look it up again after the waits.
    app = App();
    controller = app != nullptr ? app->Updates() : nullptr;
    const bool blocking = controller != nullptr && controller->Blocking();
    Check(blocking || flow->Kind == UpdateKind::Forced || flow->IsWeb(),
          std::string("update screen shown on the title (blocking ") + (blocking ? "True" : "False") + ")");
    co_await Shot("update");
}

}  // namespace tarvik
