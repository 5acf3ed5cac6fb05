/*
 * Decides who speaks, what and in which bubble. Say runs the checks in turn: setting and seat,
 * quiet time, Pick for the line, ChooseBubble for a place; only when all succeed does it fill the
 * bubble and start the seat's quiet time. Pick takes its chance and its line from one hash of the
 * action, so the same action gives the same line each time. Tick ends bubbles by age, using the
 * same clock as Say.
 */
#include "client/services/feel/quip_director.h"

#include "client/services/feel/ai_personas.h"
#include "client/services/feel/feel_settings.h"
#include "client/ui/loc/loc.h"
#include "core/math/rounding.h"

namespace tarvik {

namespace {
constexpr uint32_t FnvOffset = 2166136261u;
constexpr uint32_t FnvPrime = 16777619u;
constexpr float ChanceScale = 35.0f;
}  // namespace

std::string QuipLines::Key(int persona, QuipTrigger trigger, int pick) {
    auto triggerIndex = static_cast<int>(trigger);
    std::string_view personaId = persona >= 0 && persona < 8 ? PersonaIds[static_cast<size_t>(persona)] : PlainId;
    std::string_view triggerId =
        triggerIndex >= 0 && triggerIndex < 8 ? TriggerIds[static_cast<size_t>(triggerIndex)] : TriggerIds[7];
    // The remainder of a negative pick is negative in C++, so 3 is added before the second modulo:
    // -1 gives 2, and the digit stays within 0..2.
    int n = ((pick % 3) + 3) % 3;
    std::string key = "quip.";
    key += personaId;
    key += '.';
    key += triggerId;
    key += '.';
    key += static_cast<char>('0' + n);
    return key;
}

std::string QuipLines::Get(int persona, QuipTrigger trigger, int pick) {
    return Loc::T(Key(persona, trigger, pick));
}

uint32_t QuipDirector::Mix(uint32_t h, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        h = (h ^ ((v >> shift) & 0xffu)) * FnvPrime;
    }
    return h;
}

uint32_t QuipDirector::Hash(int64_t version, int seat, QuipTrigger trigger, int turn) {
    // Going through unsigned makes the shift for the high half well defined for negative versions
    // too.
    auto bits = static_cast<uint64_t>(version);
    uint32_t h = FnvOffset;
    h = Mix(h, static_cast<uint32_t>(bits));
    h = Mix(h, static_cast<uint32_t>(bits >> 32));
    h = Mix(h, static_cast<uint32_t>(seat));
    h = Mix(h, static_cast<uint32_t>(trigger));
    h = Mix(h, static_cast<uint32_t>(turn));
    return h;
}

// Ranks lines for quiet time and for bubbles: from 3 up a line ignores the quiet time, and a
// higher rank may take the bubble of a lower one.
int QuipDirector::Priority(QuipTrigger trigger) {
    switch (trigger) {
        case QuipTrigger::Kill:
        case QuipTrigger::Win:
            return 3;
        case QuipTrigger::SelfHit:
            return 2;
        case QuipTrigger::Death:
            return 4;
        default:
            return 1;
    }
}

bool QuipDirector::IsRoutine(QuipTrigger trigger) {
    return trigger == QuipTrigger::Fire || trigger == QuipTrigger::HitEnemy || trigger == QuipTrigger::Hurt ||
           trigger == QuipTrigger::NearMiss;
}

std::optional<std::string> QuipDirector::Pick(int personaSeat, QuipTrigger trigger, int64_t version, int hashSeat,
                                              int turn, int hp) {
    uint32_t h = Hash(version, hashSeat, trigger, turn);
    int persona = -1;
    float chance = static_cast<float>(RoutinePercent);
    if (personaSeat >= 0) {
        persona = AiPersonas::IndexOfSeat(personaSeat);
        // Replaces the plain chance: a chattiness of 1 gives 35 percent, one of 2 gives 70.
        chance = AiPersonas::At(persona).Chattiness * ChanceScale;
    }
    if (IsRoutine(trigger)) {
        auto percent = static_cast<uint32_t>(RoundHalfEven(chance));
        // The remainder runs over 0..99, so at 35 percent the values 0..34 speak and 35..99 stay
        // silent.
        if (h % 100u >= percent) {
            return std::nullopt;
        }
    }
    bool healthy = true;
    // Health of 0 or less and seats without persona count as healthy, so the low-health line needs
    // a persona and positive health below its limit.
    if (hp > 0 && persona >= 0) {
        healthy = hp >= AiPersonas::At(persona).LowHp;
    }
    int line = 0;
    if (trigger == QuipTrigger::Fire || trigger == QuipTrigger::Hurt) {
        // Bits from 8 up choose the line, apart from the low bits. Healthy Fire and Hurt lines
        // alternate between 0 and 1, as 2 is reserved for low health; other triggers draw from all
        // three.
        line = healthy ? static_cast<int>((h >> 8) & 1u) : 2;
    } else {
        line = static_cast<int>((h >> 8) % 3u);
    }
    return QuipLines::Key(persona, trigger, line);
}

QuipDirector::Bubble* QuipDirector::ChooseBubble(int seat, int priority) {
    Bubble* same = nullptr;
    for (Bubble& bubble : _bubbles) {
        if (bubble.Live && bubble.Seat == seat) {
            same = &bubble;  // the later of two wins
        }
    }
    // A seat reuses its own live bubble whatever the priorities, so it does not fill both.
    if (same != nullptr) {
        return same;
    }
    for (Bubble& bubble : _bubbles) {
        if (!bubble.Live) {
            return &bubble;
        }
    }
    Bubble* lowest = &_bubbles[0];
    for (Bubble& bubble : _bubbles) {
        if (bubble.Priority < lowest->Priority) {
            lowest = &bubble;
        }
    }
    // An equal priority may displace: with bubbles at 3 and 4, a new 3 replaces the old 3, while a
    // 2 gets none. On a tie the first bubble goes.
    return lowest->Priority > priority ? nullptr : lowest;
}

bool QuipDirector::Say(int seat, bool isAi, QuipTrigger trigger, int64_t version, int turn, int hp, glm::vec3 anchor,
                       tarvik::Color color, float now) {
    QuipMode mode = FeelSettings::Quips();
    // The seat is checked here because it indexes _quietUntil below without a bounds check.
    if (seat < 0 || mode == QuipMode::Off || (mode == QuipMode::AiOnly && !isAi) || seat >= QuietSeats) {
        return false;
    }
    int priority = Priority(trigger);
    bool boundByQuiet = priority < 3;
    if (boundByQuiet && now < _quietUntil[static_cast<size_t>(seat)]) {
        return false;
    }
    std::optional<std::string> text = Pick(isAi ? seat : -1, trigger, version, seat, turn, hp);
    if (!text.has_value()) {
        return false;
    }
    Bubble* bubble = ChooseBubble(seat, priority);
    if (bubble == nullptr) {
        return false;
    }
    bubble->Text = std::move(*text);
    bubble->Seat = seat;
    bubble->Color = isAi ? AiPersonas::For(seat).Color : color;
    bubble->Anchor = anchor;
    bubble->Born = now;
    bubble->Priority = priority;
    bubble->Live = true;
    // Set only once a line is shown, so a silent draw or a lack of bubbles costs the seat nothing.
    // Lines that ignore the quiet time still start it anew.
    _quietUntil[static_cast<size_t>(seat)] = now + Cooldown;
    return true;
}

void QuipDirector::Tick(float now) {
    for (Bubble& bubble : _bubbles) {
        if (bubble.Live && now - bubble.Born > Life) {
            bubble.Live = false;
        }
    }
}

void QuipDirector::Clear() {
    for (Bubble& bubble : _bubbles) {
        bubble.Live = false;
    }
    _quietUntil.fill(0.0f);
}

}  // namespace tarvik
