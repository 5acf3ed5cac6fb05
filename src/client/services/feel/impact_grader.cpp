/*
 * Turns the size of an impact into feel strengths in two steps: Score weighs the impact into one
 * number, Grade cuts it into 1..4, and the grade then picks a row in the tables. It keeps no
 * state.
 */
#include "client/services/feel/impact_grader.h"

#include <algorithm>
#include <array>

namespace tarvik {
namespace ImpactGrader {

namespace {

// Rows by grade 1..3; the last row serves every other grade.
constexpr std::array<float, 4> Shakes{0.02f, 0.06f, 0.12f, 0.22f};
constexpr std::array<float, 4> HitStops{0.0f, 0.04f, 0.09f, 0.16f};
constexpr std::array<float, 4> Punches{0.0f, 0.04f, 0.08f, -0.15f};
/// What a direct hit lifts a small hit-stop or push-in to.
constexpr float DirectFloor = 0.06f;

size_t Row(int grade) {
    return grade >= 1 && grade <= 3 ? static_cast<size_t>(grade - 1) : 3u;
}

}  // namespace

float Score(int cells, int damage, int radius, int fallLayers, int kills) {
    // Damage 40, 5 cells, radius 2 and 1 fall layer give 4 + 5 + 6 + 0.5 = 15.5, grade 2; one kill
    // more makes it 40.5, grade 3.
    return static_cast<float>(damage) / 10.0f + static_cast<float>(cells) + static_cast<float>(radius) * 3.0f +
           static_cast<float>(fallLayers) * 0.5f + static_cast<float>(kills) * 25.0f;
}

int Grade(float score) {
    if (score < 8.0f) {
        return 1;
    }
    if (score < 25.0f) {
        return 2;
    }
    if (score < 60.0f) {
        return 3;
    }
    return 4;
}

float ShakeOf(int grade) {
    return Shakes[Row(grade)];
}

float HitStopOf(int grade) {
    return HitStops[Row(grade)];
}

float HitStopOf(int grade, bool direct) {
    float h = HitStopOf(grade);
    return direct ? std::max(h, DirectFloor) : h;
}

float PunchOf(int grade) {
    return Punches[Row(grade)];
}

float PunchOf(int grade, bool direct) {
    float p = PunchOf(grade);
    // A plain maximum would turn grade 4's pull-back of -0.15 into a push-in of 0.06, hence the
    // test for p >= 0.
    if (direct && p >= 0.0f && p < DirectFloor) {
        return DirectFloor;
    }
    return p;
}

}  // namespace ImpactGrader
}  // namespace tarvik
