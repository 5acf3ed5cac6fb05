/*
 * Raises the chaos value by clamped amounts and lets it decay exponentially with elapsed time,
 * independent of frame rate: 0.4 becomes 0.2 after ten seconds.
 */
#include "client/services/audio/chaos_meter.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

float ChaosMeter::ForGrade(int grade) {
    switch (grade) {
        case 1:
            return 0.04f;
        case 2:
            return 0.10f;
        case 3:
            return 0.22f;
        default:
            return grade >= 4 ? 0.4f : 0.0f;
    }
}

void ChaosMeter::Add(float amount) {
    Value = std::clamp(Value + amount, 0.0f, 1.0f);
}

void ChaosMeter::Update(float dt) {
    if (dt > 0.0f) {
        Value *= std::pow(2.0f, -dt / HalfLife);
    }
    // Halving alone approaches zero without a clean end; from 0.4 this cutoff is reached after
    // about 86 seconds.
    if (Value < 0.001f) {
        Value = 0.0f;
    }
}

}  // namespace tarvik
