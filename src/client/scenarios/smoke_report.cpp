/*
 * Turns a filled SmokeReport into JSON text by plain string building. ToJson walks the fields in a
 * fixed order, turns each value into JSON through one of the static writers and hands the result
 * to Field, which adds it to the growing text as a finished line. Texts and lists both go through
 * AppendEscaped, so the quoting rules live in one place. Nothing here changes the record, so the
 * values have to be filled in before ToJson is called. HudChecksPassed stands apart from the text
 * and gives a verdict on the HUD fields.
 */
#include "client/scenarios/smoke_report.h"

#include <array>
#include <charconv>

namespace tarvik {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// Appends to the caller's string instead of returning a new one, so List can put all its items
// into a single buffer.
void AppendEscaped(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char ch : text) {
        // Where plain char is signed, the bytes of non-ASCII UTF-8 text are negative and would
        // pass the test for less than 32. The unsigned value keeps them out of the escape branch.
        auto code = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (code < 32) {
                    out += "\\u00";
                    out.push_back(HexDigits[code >> 4]);
                    out.push_back(HexDigits[code & 15]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

}  // namespace

bool SmokeReport::HudChecksPassed() const {
    // The two checks are optional texts, and an empty optional never equals "ok", so a check that
    // left no text fails like one that reported a problem.
    return flightHudOk && impactHudOk && hudFailures.empty() && pauseCheck == "ok" && skipCheck == "ok";
}

std::string SmokeReport::Str(const std::optional<std::string>& text) {
    // An optional that holds an empty text gives a pair of quotes, not null; null stands for "no
    // value" alone.
    return text ? Str(std::string_view(*text)) : std::string("null");
}

std::string SmokeReport::Str(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    AppendEscaped(out, text);
    return out;
}

std::string SmokeReport::List(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, so an empty list gives [] and no list
        // ends in a comma, which JSON would refuse.
        if (i > 0) {
            out += ", ";
        }
        AppendEscaped(out, items[i]);
    }
    out += "]";
    return out;
}

std::string SmokeReport::I(int value) {
    return std::to_string(value);
}

std::string SmokeReport::B(bool value) {
    return value ? "true" : "false";
}

std::string SmokeReport::F(float value, int decimals) {
    // The largest float has 39 digits before the point in fixed form. With a sign, the point and
    // the one or two decimals asked for in ToJson it stays well inside 64 characters.
    std::array<char, 64> buffer{};
    auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return "0";
    }
    // to_chars writes no terminating zero, so the end of the text has to come from the returned
    // pointer.
    return std::string(buffer.data(), end);
}

// Neither argument is escaped here: the name must need no escaping, and the value must already be
// finished JSON from one of the writers.
void SmokeReport::Field(std::string& builder, std::string_view name, std::string_view json) {
    builder += "  \"";
    builder += name;
    builder += "\": ";
    builder += json;
    builder += ",\n";
}

std::string SmokeReport::ToJson() const {
    std::string b = "{\n";
    // A plain std::string converts to both parameter types of Str, so the call would be ambiguous
    // without the cast.
    Field(b, "scenario", Str(std::string_view(scenario)));
    Field(b, "scenarioChecks", List(scenarioChecks));
    Field(b, "scenarioFailures", List(scenarioFailures));
    Field(b, "engineVersion", Str(engineVersion));
    Field(b, "platform", Str(platform));
    Field(b, "screen", Str(screen));
    Field(b, "seed", Str(seed));
    Field(b, "map", Str(map));
    Field(b, "finished", B(finished));
    Field(b, "timedOut", B(timedOut));
    Field(b, "fatal", Str(fatal));
    Field(b, "turnsPlayed", I(turnsPlayed));
    Field(b, "commandsAccepted", I(commandsAccepted));
    Field(b, "commandsRejected", I(commandsRejected));
    Field(b, "fires", I(fires));
    Field(b, "moves", I(moves));
    Field(b, "passes", I(passes));
    Field(b, "eventsCount", I(eventsCount));
    Field(b, "changedCells", I(changedCells));
    Field(b, "falls", I(falls));
    Field(b, "eliminations", I(eliminations));
    Field(b, "draw", B(draw));
    Field(b, "winnerSeat", I(winnerSeat));
    Field(b, "resultReason", Str(resultReason));
    Field(b, "realSeconds", F(realSeconds, 1));
    Field(b, "warningCount", I(warningCount));
    Field(b, "errorCount", I(errorCount));
    Field(b, "errors", List(errors));
    Field(b, "materialIssues", List(materialIssues));
    Field(b, "flightShooterSeat", I(flightShooterSeat));
    Field(b, "flightTargetSeat", I(flightTargetSeat));
    Field(b, "flightWillHit", B(flightWillHit));
    Field(b, "flightPreShotHp", I(flightPreShotHp));
    Field(b, "flightHudHp", I(flightHudHp));
    Field(b, "flightAuthHp", I(flightAuthHp));
    Field(b, "flightPreShotTurn", I(flightPreShotTurn));
    Field(b, "flightHudTurn", I(flightHudTurn));
    Field(b, "flightAuthTurn", I(flightAuthTurn));
    Field(b, "flightReplayTick", F(flightReplayTick, 1));
    Field(b, "flightImpactTick", I(flightImpactTick));
    Field(b, "flightShellPx", F(flightShellPx, 1));
    Field(b, "flightShellOnScreen", B(flightShellOnScreen));
    Field(b, "flightHudOk", B(flightHudOk));
    Field(b, "impactReplaying", B(impactReplaying));
    Field(b, "impactHudHp", I(impactHudHp));
    Field(b, "impactHudTurn", I(impactHudTurn));
    Field(b, "impactHudOk", B(impactHudOk));
    Field(b, "hudChecks", I(hudChecks));
    Field(b, "hudFailures", List(hudFailures));
    Field(b, "pauseCheck", Str(pauseCheck));
    Field(b, "skipCheck", Str(skipCheck));
    // Without measured frames these keys are left out altogether, so a reader has to expect
    // missing keys here, not zeros.
    if (perfFrames > 0) {
        Field(b, "perfLabel", Str(perfLabel));
        Field(b, "perfFrames", I(perfFrames));
        Field(b, "perfAvgMs", F(perfAvgMs));
        Field(b, "perfP95Ms", F(perfP95Ms));
        Field(b, "perfP99Ms", F(perfP99Ms));
        Field(b, "perfMaxMs", F(perfMaxMs));
        Field(b, "perfAvgFps", F(perfAvgFps));
        Field(b, "perfGen0Collections", I(perfGen0Collections));
        Field(b, "perfReplayFrames", I(perfReplayFrames));
        Field(b, "perfReplayAllocMedianBytes", I(perfReplayAllocMedianBytes));
        Field(b, "perfIdleAllocMedianBytes", I(perfIdleAllocMedianBytes));
        Field(b, "perfAllocSource", Str(perfAllocSource));
        Field(b, "perfGcPerMinute", F(perfGcPerMinute));
        Field(b, "perfIdleFrames", I(perfIdleFrames));
        Field(b, "perfReplayAllocMeanBytes", I(perfReplayAllocMeanBytes));
        Field(b, "perfReplayAllocP95Bytes", I(perfReplayAllocP95Bytes));
        Field(b, "perfIdleAllocMeanBytes", I(perfIdleAllocMeanBytes));
        Field(b, "perfIdleAllocP95Bytes", I(perfIdleAllocP95Bytes));
        Field(b, "perfIdleNoGuiAllocMeanBytes", I(perfIdleNoGuiAllocMeanBytes));
        if (!perfAttribution.empty()) {
            Field(b, "perfAttribution", List(perfAttribution));
        }
    }
    // Written by hand because Field would leave a comma after the last member. A new key therefore
    // goes above this line.
    b += "  \"screenshots\": ";
    b += List(screenshots);
    b += "\n}\n";
    return b;
}

}  // namespace tarvik
