/*
 * Judges rarity and stamp in two separate chains over the same match facts, each taking its first
 * matching branch, so the order of the tests is the precedence; the headline key then follows from
 * the stamp.
 */
#include "client/services/archive/postcard_rules.h"

namespace tarvik::PostcardRules {

namespace {
/// More players than this make a first place a big one.
constexpr int32_t BigFieldAbove = 7;
constexpr int32_t TripleKills = 3;
constexpr int32_t MultiKills = 2;
constexpr int32_t StormDisasters = 3;
}  // namespace

Verdict Judge(bool won, int32_t kills, int32_t damageTaken, int32_t placement, int32_t playerCount, bool comeback,
              int32_t selfOuts, int32_t fallKills, int32_t disastersSeen, bool environmentFinish) {
    bool noDamageWin = won && damageTaken == 0;
    // First of 8 players is a big first, first of 7 is not.
    bool bigFirst = placement == 1 && playerCount > BigFieldAbove;

    std::string_view rarity = "common";
    if (noDamageWin || (bigFirst && kills >= TripleKills) || (placement == 1 && selfOuts >= 1 && won)) {
        rarity = "epic";
    } else if (kills >= TripleKills || comeback || bigFirst || (won && environmentFinish)) {
        // A comeback alone is enough here, won or not, while its stamp also needs first place.
        rarity = "rare";
    } else if (kills >= MultiKills || won) {
        rarity = "notable";
    }

    std::string_view stamp = Stamps::Finish;
    if (noDamageWin) {
        stamp = Stamps::NoDamage;
    } else if (placement == 1 && comeback) {
        // Tested before the kill count: a first-place comeback with 3 kills and some damage taken
        // is stamped comeback, not triple.
        stamp = Stamps::Comeback;
    } else if (kills >= TripleKills) {
        stamp = Stamps::Triple;
    } else if (won && environmentFinish) {
        stamp = Stamps::EnvKo;
    } else if (fallKills >= MultiKills) {
        stamp = Stamps::Gravity;
    } else if (disastersSeen >= StormDisasters && kills >= 1) {
        stamp = Stamps::StormKo;
    } else if (won) {
        stamp = Stamps::Victory;
    }

    Verdict verdict;
    verdict.Rarity = rarity;
    verdict.StampCode = stamp;
    verdict.HeadlineCode = "postcard.headline." + verdict.StampCode;
    return verdict;
}

int32_t DuplicateShards(std::optional<std::string_view> rarity) {
    // An empty optional equals none of these strings and so falls through to 1.
    if (rarity == "epic") {
        return 8;
    }
    if (rarity == "rare") {
        return 4;
    }
    if (rarity == "notable") {
        return 2;
    }
    return 1;
}

}  // namespace tarvik::PostcardRules
