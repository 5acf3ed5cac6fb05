#pragma once

#include <span>
#include <string_view>

#include "host/async/routine.h"

namespace tarvik {

class SmokeRunner;

/// One row of the runner's scenario table: a name (matched exactly), the run's time limit on the run clock, the
/// scenario routine and whether the title screenshot is taken before it.
struct SmokeScenario {
    using Body = Routine (SmokeRunner::*)();

    std::string_view Name;
    float TimeLimitSeconds = 170.0f;
    bool TitleShot = true;
    /// The scenario's routine; none for the duel (the start routine plays it) and for scenarios this build does not
    /// carry.
    Body Run = nullptr;
    /// Run after `Run` has ended, in the same report; none for most.
    Body Then = nullptr;
    /// The time limit stays the runner's default.
    bool KeepsDefaultLimit = false;
    /// Every frame draws the screen on the fixed step too; the other scenarios draw it there for their
    /// screenshots alone.
    bool DrawsEveryFrame = false;
};

namespace SmokeScenarios {

/// Every scenario the runner knows, in table order.
[[nodiscard]] std::span<const SmokeScenario> All();
/// The row of exactly that name; none for any other text ("Teams" is not "teams").
[[nodiscard]] const SmokeScenario* Find(std::string_view name);
/// The start routine takes the "title" screenshot before this scenario (true for unknown names too).
[[nodiscard]] bool TakesTitleShot(std::string_view name);

}  // namespace SmokeScenarios
}  // namespace tarvik
