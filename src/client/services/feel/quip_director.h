#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

/// What a seat may have something to say about.
enum class QuipTrigger : int32_t {
    Fire = 0,
    HitEnemy = 1,
    Hurt = 2,
    Kill = 3,
    SelfHit = 4,
    Death = 5,
    NearMiss = 6,
    Win = 7,
};

/// The text keys of the persona lines: "quip.<persona>.<trigger>.<n>", n 0..2; seats without a persona speak
/// "plain" lines. Line 2 of Fire and Hurt is the low-health line.
namespace QuipLines {

inline constexpr std::array<std::string_view, 8> PersonaIds{"granny", "doc",  "captain",  "peanut",
                                                            "poet",   "chef", "daydream", "guru"};
inline constexpr std::array<std::string_view, 8> TriggerIds{"fire",     "hit",   "hurt", "kill",
                                                            "self_hit", "death", "near", "win"};
inline constexpr std::string_view PlainId = "plain";

/// The key of a line; a persona outside 0..7 is "plain", a trigger outside 0..7 is "win", pick is taken modulo 3.
[[nodiscard]] std::string Key(int persona, QuipTrigger trigger, int pick);
/// The localised line of Key.
[[nodiscard]] std::string Get(int persona, QuipTrigger trigger, int pick);

}  // namespace QuipLines

/// Lets seats speak short lines in two speech bubbles over their tanks: decides whether a seat speaks (quip
/// setting, chattiness, quiet time, free bubble), picks its line from the action without random draws, and keeps
/// the bubbles for the HUD. Times are unscaled seconds. Main thread.
class QuipDirector {
public:
    static constexpr int MaxBubbles = 2;
    /// Seconds a bubble stays.
    static constexpr float Life = 2.6f;
    /// Seconds a seat keeps quiet after it spoke.
    static constexpr float Cooldown = 2.5f;
    /// The chance in percent of a routine line for a seat without persona.
    static constexpr int RoutinePercent = 35;
    static constexpr int QuietSeats = 8;

    struct Bubble {
        int Seat = -1;
        /// The text key of the line.
        std::string Text;
        tarvik::Color Color;
        int Priority = 0;
        float Born = 0.0f;
        /// World point above the tank.
        glm::vec3 Anchor{0.0f};
        bool Live = false;
    };

    /// Fills a bubble when the seat may speak now; version and turn are the action's, hp the seat's health as
    /// the feel tracks it; color is used for seats without persona.
    bool Say(int seat, bool isAi, QuipTrigger trigger, int64_t version, int turn, int hp, glm::vec3 anchor,
             tarvik::Color color, float now);
    /// The text key of the seat's line, or none when it stays silent; personaSeat is -1 for a seat without
    /// persona.
    [[nodiscard]] static std::optional<std::string> Pick(int personaSeat, QuipTrigger trigger, int64_t version,
                                                         int hashSeat, int turn, int hp);
    /// 32-bit FNV-1a over the version (low then high half), seat, trigger and turn, each four bytes, low first.
    [[nodiscard]] static uint32_t Hash(int64_t version, int seat, QuipTrigger trigger, int turn);
    /// Folds the four bytes of v, low first, into h.
    [[nodiscard]] static uint32_t Mix(uint32_t h, uint32_t v);
    [[nodiscard]] static int Priority(QuipTrigger trigger);
    /// Fire, HitEnemy, Hurt and NearMiss: lines that depend on chattiness and quiet time.
    [[nodiscard]] static bool IsRoutine(QuipTrigger trigger);

    /// Ends bubbles older than Life; once a frame.
    void Tick(float now);
    /// Hides both bubbles and lets every seat speak again.
    void Clear();
    [[nodiscard]] const Bubble& At(int i) const { return _bubbles.at(static_cast<size_t>(i)); }

private:
    [[nodiscard]] Bubble* ChooseBubble(int seat, int priority);

    std::array<Bubble, MaxBubbles> _bubbles{};
    std::array<float, QuietSeats> _quietUntil{};
};

}  // namespace tarvik
