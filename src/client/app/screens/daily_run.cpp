/*
 * Turns instants into challenge days, days into seeds and date texts, and runs into a stored line
 * and back. Instants are shifted by nine hours and floored to whole days, so times before 1970
 * also land on the right day. A run survives the trip through text only if its day is the one
 * asked for and its numbers are in range; otherwise the reader gets the empty run, which never
 * beats another.
 */
#include "client/app/screens/daily_run.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "core/battle/state/deterministic_rng.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

/// "SKYDAILY" as one big-endian 64-bit number.
constexpr std::uint64_t SeedSalt = 0x534B594441494C59ULL;
constexpr std::int64_t SecondsPerHour = 3600;
/// The challenge day changes at midnight UTC+9.
constexpr std::int64_t DayChangeOffsetSeconds = 9 * SecondsPerHour;
constexpr std::int64_t SecondsPerDay = 86400;
constexpr int MaxTurns = 999;
constexpr int MaxHealth = 999;

/// Year, month and day of a count of days since 1970-01-01 (proleptic Gregorian calendar).
int CivilDay(std::int64_t days) {
    // Counts from 1 March of year 0, so a leap day falls at the end of its year. Day 0 becomes
    // 719468: era 4, year 369 of the era, day 306 of that year, which yields month 1, day 1 and
    // 19700101.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return static_cast<int>(y * 10000 + m * 100 + d);
}

/// A run of decimal digits only, as a 32-bit number.
bool ParsePart(std::string_view text, int& value) {
    if (text.empty()) {
        return false;
    }
    // The digit check refuses a minus sign, which from_chars would accept; from_chars itself
    // reports numbers too large for an int.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int DailyRun::DayAt(std::int64_t unixSeconds) {
    const std::int64_t shifted = unixSeconds + DayChangeOffsetSeconds;
    std::int64_t days = shifted / SecondsPerDay;
    // Division truncates towards zero, so a negative remainder needs one day less: -32401 shifts
    // to -1 and belongs to day -1, not 0.
    if (shifted % SecondsPerDay < 0) {
        --days;
    }
    return CivilDay(days);
}

int DailyRun::Today() {
    const std::int64_t millis = Time::UtcMillis();
    return DayAt(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
}

std::string DailyRun::DateText(int day) {
    // For 19700314 this is 197003 - 197000 = 3, shown as "03.14".
    const int month = day / 100 - (day / 10000) * 100;
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%02d.%02d", month, day % 100);
    return buffer.data();
}

std::uint64_t DailyRun::Seed(int day) {
    return DeterministicRng::Mix(SeedSalt ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(day)));
}

bool DailyRun::Beats(const DailyRun& best) const {
    if (Turns <= 0) {
        return false;
    }
    if (Day != best.Day) {
        return Day > best.Day;
    }
    // Stars outrank turns: 10 turns with 50 health earn three and beat 5 turns with 49 health,
    // which earn two.
    if (Stars() != best.Stars()) {
        return Stars() > best.Stars();
    }
    if (Turns != best.Turns) {
        return Turns < best.Turns;
    }
    return Health > best.Health;
}

std::string DailyRun::Encode() const {
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%08d/%d/%d", Day, Turns, Health);
    return buffer.data();
}

DailyRun DailyRun::Read(std::optional<std::string_view> saved, int day) {
    if (!saved.has_value()) {
        return {};
    }
    std::array<int, 3> values{};
    std::string_view rest = *saved;
    for (int i = 0; i < 3; ++i) {
        const std::size_t slash = rest.find('/');
        const bool last = i == 2;
        // The first two parts must end in a slash and the third must not, so exactly two slashes
        // pass.
        if (last != (slash == std::string_view::npos)) {
            return {};
        }
        if (!ParsePart(last ? rest : rest.substr(0, slash), values[static_cast<std::size_t>(i)])) {
            return {};
        }
        if (!last) {
            rest.remove_prefix(slash + 1);
        }
    }
    if (values[0] != day || values[1] < 1 || values[1] > MaxTurns || values[2] < 0 || values[2] > MaxHealth) {
        return {};
    }
    return {values[0], values[1], values[2]};
}

}  // namespace tarvik
