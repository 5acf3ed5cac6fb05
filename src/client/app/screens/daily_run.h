#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// One run of the daily challenge: the day (yyyymmdd), the turn it was won on (0 = no run) and the hit points left.
/// Also the day's arithmetic: which day an instant belongs to (days change at midnight UTC+9), its date text and its
/// map seed, the stars of a run, whether it beats the stored best, and its one-line stored text.
struct DailyRun {
    static constexpr int TurnTarget = 10;
    static constexpr int HealthTarget = 50;

    int Day = 0;
    int Turns = 0;
    int Health = 0;

    constexpr DailyRun() = default;
    constexpr DailyRun(int day, int turns, int health) : Day(day), Turns(turns), Health(health) {}

    [[nodiscard]] constexpr bool Fast() const { return Turns <= TurnTarget; }
    [[nodiscard]] constexpr bool Healthy() const { return Health >= HealthTarget; }
    /// 0 without a run, else 1 for the win plus one each for fast and healthy.
    [[nodiscard]] constexpr int Stars() const { return Turns == 0 ? 0 : 1 + (Healthy() ? 1 : 0) + (Fast() ? 1 : 0); }

    /// The challenge day of an instant given as seconds since the Unix epoch (UTC).
    [[nodiscard]] static int DayAt(std::int64_t unixSeconds);
    /// The challenge day of now.
    [[nodiscard]] static int Today();
    /// "MM.DD" of a day.
    [[nodiscard]] static std::string DateText(int day);
    /// The day's map seed.
    [[nodiscard]] static std::uint64_t Seed(int day);
    /// Whether this run should replace `best` as the stored record.
    [[nodiscard]] bool Beats(const DailyRun& best) const;
    /// "dddddddd/turns/health".
    [[nodiscard]] std::string Encode() const;
    /// The stored run of `day`, or the empty run for no text, malformed text or another day.
    [[nodiscard]] static DailyRun Read(std::optional<std::string_view> saved, int day);

    friend constexpr bool operator==(const DailyRun&, const DailyRun&) = default;
};

}  // namespace tarvik
