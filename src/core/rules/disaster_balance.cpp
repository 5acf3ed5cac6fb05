/*
 * Turns a set of disaster tuning numbers into random durations, scaled damage and a
 * colon-separated text form. The range check is shared: rolling and scaling run it before
 * computing, since the public fields can be set to anything, and parsing runs it last, so a parsed
 * balance can be used at once. Malformed text and out-of-range numbers end in the same FormatError
 * message.
 */
#include "core/rules/disaster_balance.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/errors.h"

namespace tarvik {

namespace {

constexpr std::string_view SnapshotError = "Invalid disaster balance snapshot";

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

/// A 32-bit value of plain decimal digits: no sign, no blanks.
int ParseDigits(std::string_view part) {
    // from_chars by itself accepts a leading minus and stops without an error at the first
    // non-digit. An empty part, as in "3::60", fails here too.
    bool digitsOnly =
        !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    int value = 0;
    if (!digitsOnly) {
        throw FormatError(std::string(SnapshotError));
    }
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // With digits only, what can still fail is a number too large for int, such as 2147483648.
    if (error != std::errc() || end != part.data() + part.size()) {
        throw FormatError(std::string(SnapshotError));
    }
    return value;
}

}  // namespace

bool DisasterBalance::IsValid() const {
    // MaxTurns is bounded below by MinTurns, so 5 with 4 fails although both lie in 3 to 10.
    return InRange(MinTurns, 3, 10) && InRange(MaxTurns, MinTurns, 10) && InRange(ContinueChancePercent, 0, 100) &&
           InRange(StackMultiplierPercent, 100, 300) && InRange(MaxStacks, 1, 9) && InRange(FireDampPercent, 0, 100) &&
           InRange(RainTurnDamage, 0, 100) && InRange(FloodTurnDamage, 0, 100) &&
           InRange(WetFissureBonusPercent, 0, 100);
}

int DisasterBalance::RollDuration(DeterministicRng* rng) const {
    if (!IsValid() || rng == nullptr) {
        throw ArgumentError("Invalid disaster balance or RNG");
    }
    int turns = MinTurns;
    while (turns < MaxTurns) {
        // With a chance of 60, a draw of 59 adds a turn and 60 stops. Nothing is drawn once
        // MaxTurns is reached, so the number of draws depends on the results.
        int draw = rng->NextInt(0, 99);
        if (draw >= ContinueChancePercent) {
            break;
        }
        ++turns;
    }
    return turns;
}

int DisasterBalance::Scale(int value, int stacks, int cap) const {
    if (cap < 0 || !IsValid()) {
        throw ArgumentError("Invalid disaster balance or cap");
    }
    if (value <= 0) {
        return value;
    }
    // Cutting to the cap first and leaving the loop on reaching it keeps the product small enough
    // for 64 bits.
    int64_t scaled = std::min(value, cap);
    int count = std::max(0, std::min(stacks, MaxStacks));
    for (int i = 0; i < count; ++i) {
        // Adding 50 rounds halves up, at each stack: 5 at 150 percent becomes 8, then 12.
        scaled = (scaled * StackMultiplierPercent + 50) / 100;
        if (scaled >= cap) {
            return cap;
        }
    }
    return static_cast<int>(scaled);
}

std::string DisasterBalance::ToString() const {
    // This order must match the indexes used in Parse.
    const int values[] = {MinTurns,        MaxTurns,       ContinueChancePercent, StackMultiplierPercent, MaxStacks,
                          FireDampPercent, RainTurnDamage, FloodTurnDamage,       WetFissureBonusPercent};
    std::string text;
    for (int value : values) {
        if (!text.empty()) {
            text += ':';
        }
        text += std::to_string(value);
    }
    return text;
}

DisasterBalance DisasterBalance::Parse(std::string_view text) {
    std::vector<int> parts;
    size_t start = 0;
    while (true) {
        size_t colon = text.find(':', start);
        std::string_view part =
            text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        // Count first: a long text is refused before every part is read.
        if (parts.size() == 9) {
            throw FormatError(std::string(SnapshotError));
        }
        parts.push_back(ParseDigits(part));
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    if (parts.size() != 6 && parts.size() != 9) {
        throw FormatError(std::string(SnapshotError));
    }
    DisasterBalance balance;
    balance.MinTurns = parts[0];
    balance.MaxTurns = parts[1];
    balance.ContinueChancePercent = parts[2];
    balance.StackMultiplierPercent = parts[3];
    balance.MaxStacks = parts[4];
    balance.FireDampPercent = parts[5];
    if (parts.size() == 9) {
        balance.RainTurnDamage = parts[6];
        balance.FloodTurnDamage = parts[7];
        balance.WetFissureBonusPercent = parts[8];
    }
    if (!balance.IsValid()) {
        throw FormatError(std::string(SnapshotError));
    }
    return balance;
}

}  // namespace tarvik
