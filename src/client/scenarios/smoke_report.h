#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// The result record of one scripted run, written once at the end as "smoke-report.json". Outside tooling reads
/// it, so the key names, their order and the number forms are fixed. Start values: scenario "duel", the three seat
/// fields -1, every list empty, other numbers 0, flags false, texts none.
struct SmokeReport {
    std::string scenario = "duel";
    std::vector<std::string> scenarioChecks;
    std::vector<std::string> scenarioFailures;
    std::optional<std::string> engineVersion;
    std::optional<std::string> platform;
    std::optional<std::string> screen;
    std::optional<std::string> seed;
    std::optional<std::string> map;
    bool finished = false;
    bool timedOut = false;
    std::optional<std::string> fatal;
    int turnsPlayed = 0;
    int commandsAccepted = 0;
    int commandsRejected = 0;
    int fires = 0;
    int moves = 0;
    int passes = 0;
    int eventsCount = 0;
    int changedCells = 0;
    int falls = 0;
    int eliminations = 0;
    bool draw = false;
    int winnerSeat = -1;
    std::optional<std::string> resultReason;
    float realSeconds = 0.0f;
    int warningCount = 0;
    int errorCount = 0;
    std::vector<std::string> errors;
    std::vector<std::string> materialIssues;

    // The mid-flight and impact record of the HUD probe.
    int flightShooterSeat = -1;
    int flightTargetSeat = -1;
    bool flightWillHit = false;
    int flightPreShotHp = 0;
    int flightHudHp = 0;
    int flightAuthHp = 0;
    int flightPreShotTurn = 0;
    int flightHudTurn = 0;
    int flightAuthTurn = 0;
    float flightReplayTick = 0.0f;
    int flightImpactTick = 0;
    float flightShellPx = 0.0f;
    bool flightShellOnScreen = false;
    bool flightHudOk = false;
    bool impactReplaying = false;
    int impactHudHp = 0;
    int impactHudTurn = 0;
    bool impactHudOk = false;

    int hudChecks = 0;
    std::vector<std::string> hudFailures;
    std::optional<std::string> pauseCheck;
    std::optional<std::string> skipCheck;

    // The performance record; written only when perfFrames > 0.
    std::optional<std::string> perfLabel;
    int perfFrames = 0;
    float perfAvgMs = 0.0f;
    float perfP95Ms = 0.0f;
    float perfP99Ms = 0.0f;
    float perfMaxMs = 0.0f;
    float perfAvgFps = 0.0f;
    /// Collections of the youngest generation since the probe began: modelled, with no collector here, from the
    /// bytes the main thread allocated (SmokePerfProbe::YoungGenerationBytes).
    int perfGen0Collections = 0;
    int perfReplayFrames = 0;
    int perfReplayAllocMedianBytes = 0;
    int perfIdleAllocMedianBytes = 0;
    std::optional<std::string> perfAllocSource;
    /// The same per minute of real time.
    float perfGcPerMinute = 0.0f;
    int perfIdleFrames = 0;
    int perfReplayAllocMeanBytes = 0;
    int perfReplayAllocP95Bytes = 0;
    int perfIdleAllocMeanBytes = 0;
    int perfIdleAllocP95Bytes = 0;
    int perfIdleNoGuiAllocMeanBytes = 0;
    std::vector<std::string> perfAttribution;

    std::vector<std::string> screenshots;

    /// Both HUD records are good, no comparison failed, and the pause and skip checks said "ok". A duel whose
    /// probe never ran does not pass.
    [[nodiscard]] bool HudChecksPassed() const;

    /// The whole report: one key a line in the fixed order, pretty-printed, ending in a line feed.
    [[nodiscard]] std::string ToJson() const;

    // --- Value writers ---

    /// A JSON string, or the bare word null for none. Non-ASCII text is written as it stands.
    [[nodiscard]] static std::string Str(const std::optional<std::string>& text);
    [[nodiscard]] static std::string Str(std::string_view text);
    /// The items as strings joined by ", " in brackets, on one line.
    [[nodiscard]] static std::string List(const std::vector<std::string>& items);
    [[nodiscard]] static std::string I(int value);
    [[nodiscard]] static std::string B(bool value);
    /// Culture-independent, with exactly `decimals` digits after the point (two unless said).
    [[nodiscard]] static std::string F(float value, int decimals = 2);
    /// Appends one line of the document: two spaces, the quoted name, ": ", the value, a comma and a line feed.
    static void Field(std::string& builder, std::string_view name, std::string_view json);
};

}  // namespace tarvik
