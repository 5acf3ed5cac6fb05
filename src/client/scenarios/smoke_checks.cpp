/*
 * Turns results, scene state and host details into entries of a smoke report. Record adds one
 * command's outcome to running totals and uses Count for the effects it looks up by kind.
 * CollectMaterialIssues and FillEnvironment write to the same report, while AnyShellActive only
 * answers a question about the world. The report belongs to the caller, and its counters are added
 * to, never reset here.
 */
#include "client/scenarios/smoke_checks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/app/app_version.h"
#include "client/scenarios/smoke_report.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/render/gpu/graphics.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader.h"
#include "host/scene/scene.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// The return after the switch covers a value outside the four listed kinds.
std::string_view PlatformName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Desktop:
            return "Linux desktop";
        case PlatformKind::Windows:
            return "Windows";
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::Web:
            return "Web";
    }
    return "unknown";
}

// Keeps the list free of duplicates, so renderers with the same name and the same problem give one
// entry.
void AddIssue(SmokeReport& report, std::string issue) {
    if (std::find(report.materialIssues.begin(), report.materialIssues.end(), issue) == report.materialIssues.end()) {
        report.materialIssues.push_back(std::move(issue));
    }
}

}  // namespace

namespace SmokeChecks {

// Call this once per accepted command, as it does not test the result for acceptance. Each call
// raises exactly one of fires, moves and passes; a null command or any other type counts as a
// pass. A shot with three effects, one of them "TankFell", adds 1 to fires, 3 to eventsCount and 1
// to falls.
void Record(SmokeReport& report, const ResolveResult& result, const GameCommand* command) {
    report.commandsAccepted++;
    CommandType type = command != nullptr ? command->Type() : CommandType::Pass;
    if (command != nullptr && type == CommandType::Fire) {
        report.fires++;
    } else if (command != nullptr && type == CommandType::Move) {
        report.moves++;
    } else {
        report.passes++;
    }
    if (result.Event) {
        report.eventsCount += static_cast<int>(result.Event->OrderedEffects.size());
        report.changedCells += static_cast<int>(result.Event->ChangedCells.size());
    }
    report.falls += Count(result, "TankFell");
    report.eliminations += Count(result, "TankEliminated");
}

// A result without an event counts as 0, which lets Record call this outside its own event check.
// Effects without a kind are skipped.
int Count(const ResolveResult& result, std::string_view kind) {
    if (!result.Event) {
        return 0;
    }
    int n = 0;
    for (const EffectEvent& e : result.Event->OrderedEffects) {
        if (e.Kind && *e.Kind == kind) {
            ++n;
        }
    }
    return n;
}

// A missing world and a missing "Shells" object both mean that no shell is active.
bool AnyShellActive(const BattleWorld* world) {
    if (world == nullptr) {
        return false;
    }
    SceneObject* shells = world->Object().Find("Shells");
    if (shells == nullptr) {
        return false;
    }
    const auto children = shells->Children();
    return std::any_of(children.begin(), children.end(), [](const SceneObject* child) { return child->ActiveSelf(); });
}

void CollectMaterialIssues(SmokeReport& report) {
    std::vector<Renderer*> renderers;
    Scene::FindAll(renderers, true);
    // Without a context, null materials and missing shaders are still reported; only the support
    // check is left out.
    const bool canCompile = Graphics::HasContext();
    for (const Renderer* renderer : renderers) {
        const std::string prefix = renderer->Object().Name() + ": ";
        for (const auto& material : renderer->Materials()) {
            if (!material) {
                AddIssue(report, prefix + "null material");
                // Nothing more can be asked of an empty slot, but the renderer's other materials
                // are still checked.
                continue;
            }
            const Shader* shader = material->Shader();
            if (shader == nullptr) {
                AddIssue(report, prefix + "material " + material->Name + " has no shader");
                continue;
            }
            // Whether a shader builds can only be asked of a live graphics context.
            if (canCompile && !shader->IsSupported()) {
                AddIssue(report, prefix + "material " + material->Name + " uses unsupported shader " + shader->Name());
            }
        }
    }
}

// Overwrites its fields on each call; realSeconds holds the clock at that moment, so the time of
// the call decides what the report shows.
void FillEnvironment(SmokeReport& report) {
    report.engineVersion = "Tarvik host " + std::string(AppVersion);
    report.platform = std::string(PlatformName(Platform::Kind())) + " / OpenGL ES 3";
    report.screen = std::to_string(Graphics::ScreenWidth()) + "x" + std::to_string(Graphics::ScreenHeight());
    report.realSeconds = static_cast<float>(Time::RealSinceStartup());
}

}  // namespace SmokeChecks
}  // namespace tarvik
