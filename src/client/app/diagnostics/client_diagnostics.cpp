/*
 * Turns host log entries into a persistent history of short lines. The subscription made by
 * Install passes each entry to Capture, which has ClientLogEntry reduce it, drops quick repeats,
 * stamps the rest and writes the whole history to the preferences. All functions share one static
 * state without a lock, so they must stay on one thread.
 */
#include "client/app/diagnostics/client_diagnostics.h"

#include <chrono>
#include <exception>

#include <fmt/format.h>

#include "client/app/app_version.h"
#include "client/app/diagnostics/client_log_entry.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

constexpr double RepeatSeconds = 10.0;

struct DiagnosticsState {
    Subscription Listening;
    bool Writing = false;
    std::optional<std::string> Previous;
    double Next = 0.0;
    std::string History;
};

DiagnosticsState& State() {
    static DiagnosticsState state;
    return state;
}

// Assert and Exception never come from the host's levels; Info ends as Log, which Capture drops.
ClientLogKind KindOf(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return ClientLogKind::Warning;
        case LogLevel::Error:
            return ClientLogKind::Error;
        case LogLevel::Info:
            break;
    }
    return ClientLogKind::Log;
}

/// "2026-12-03 14:05:09Z  0.1.0  line", in UTC and without any locale.
std::string Stamped(std::string_view line) {
    using namespace std::chrono;
    sys_time<milliseconds> now{milliseconds(Time::UtcMillis())};
    // Splits the time into whole days and the rest of the day: 90061000 ms is day 1, 1970-01-02,
    // with 01:01:01 left over.
    sys_days day = floor<days>(now);
    year_month_day date(day);
    hh_mm_ss<milliseconds> clock(now - day);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}Z  {}  {}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count(), AppVersion, line);
}

/// Clears the re-entrancy flag on every way out of a capture.
struct WritingScope {
    explicit WritingScope(DiagnosticsState& state) : Owner(state) { Owner.Writing = true; }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;
    ~WritingScope() { Owner.Writing = false; }
    DiagnosticsState& Owner;
};

}  // namespace

void ClientDiagnostics::Install() {
    DiagnosticsState& state = State();
    // Dropped before the new subscription is made, so a repeated Install never has two listeners
    // at once.
    state.Listening.Reset();
    state.Listening = Log::Subscribe([](LogLevel level, std::string_view message) {
        // The host's log carries no stack trace.
        Capture(message, {}, KindOf(level));
    });
    state.History = Preferences::GetString(Key, "");
    state.Previous.reset();
    state.Writing = false;
}

void ClientDiagnostics::Uninstall() {
    State().Listening.Reset();
}

void ClientDiagnostics::Capture(std::optional<std::string_view> message, std::string_view stack, ClientLogKind kind) {
    DiagnosticsState& state = State();
    // Anything logged by the work below would come back here through the subscription; the flag
    // stops that recursion.
    if (kind == ClientLogKind::Log || state.Writing) {
        return;
    }
    WritingScope writing(state);
    std::optional<std::string> line = ClientLogEntry::Describe(message, stack, KindName(kind));
    if (!line.has_value()) {
        return;
    }
    double now = Time::RealSinceStartup();
    // A line kept at 100 s sets Next to 110: the same line at 104 is dropped without extending the
    // wait, and at 110 it is kept again. Only the last kept line is compared, so A, B, A in quick
    // succession keeps all three.
    if (line == state.Previous && now < state.Next) {
        return;
    }
    state.Previous = *line;
    state.Next = now + RepeatSeconds;
    // Stamped only after the comparison, since differing times would keep repeats from matching.
    state.History = ClientLogEntry::Prepend(Stamped(*line), state.History);
    try {
        Preferences::SetString(Key, state.History);
        Preferences::Flush();
    } catch (const std::exception&) {
        // The history stays in memory; diagnostics never disturb the game.
    }
}

const std::string& ClientDiagnostics::History() {
    return State().History;
}

// Changes memory only; the preference follows when Capture next keeps a line.
void ClientDiagnostics::SetHistory(std::string history) {
    State().History = std::move(history);
}

// ClientLogEntry::Describe compares against these exact words, so both must change together.
std::string_view ClientDiagnostics::KindName(ClientLogKind kind) {
    switch (kind) {
        case ClientLogKind::Error:
            return "Error";
        case ClientLogKind::Assert:
            return "Assert";
        case ClientLogKind::Warning:
            return "Warning";
        case ClientLogKind::Exception:
            return "Exception";
        case ClientLogKind::Log:
            break;
    }
    return "Log";
}

}  // namespace tarvik
