/*
 * Turns callout kinds and elimination reasons into localisation keys and then into text. Id is the
 * root for callouts: TitleKey and SubKey build on it, and Title and Sub supply a fallback when
 * there is no key. CauseKey chooses the key for an elimination from its reason and the last
 * damage, and Cause localises it.
 */
#include "client/services/feel/callout_texts.h"

#include <array>

#include "client/services/feel/combo_rules.h"
#include "client/ui/loc/loc.h"

namespace tarvik::CalloutTexts {

// The returned views point at string literals, so they stay valid. A kind added to the enum has no
// title or subtitle text until it gets a case here.
std::optional<std::string_view> Id(CalloutKind kind) {
    switch (kind) {
        case CalloutKind::GroundCollapse:
            return "ground_collapse";
        case CalloutKind::FallKill:
            return "fall_kill";
        case CalloutKind::DoubleKill:
            return "double_kill";
        case CalloutKind::TripleKill:
            return "triple_kill";
        case CalloutKind::Sweep:
            return "sweep";
        case CalloutKind::NatureKill:
            return "nature_kill";
        case CalloutKind::SelfOut:
            return "self_out";
        case CalloutKind::CloseLanding:
            return "close_landing";
        case CalloutKind::Revenge:
            return "revenge";
        case CalloutKind::FirstKill:
            return "first_kill";
        case CalloutKind::LongShot:
            return "long_shot";
        case CalloutKind::NearMiss:
            return "near_miss";
        case CalloutKind::SelfHit:
            return "self_hit";
        case CalloutKind::Finale:
            return "finale";
        case CalloutKind::Burial:
            return "burial";
        case CalloutKind::DrillEscape:
            return "drill_escape";
        case CalloutKind::TrickShot:
            return "trick_shot";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> TitleKey(CalloutKind kind) {
    std::optional<std::string_view> id = Id(kind);
    if (!id.has_value()) {
        return std::nullopt;
    }
    // The view is copied into a string because a literal and a string_view cannot be joined with
    // +. FallKill gives "callout.fall_kill.title".
    return "callout." + std::string(*id) + ".title";
}

std::optional<std::string> SubKey(CalloutKind kind) {
    std::optional<std::string_view> id = Id(kind);
    // Finale does have an id, and so a title, which is why it is excluded by name here.
    if (!id.has_value() || kind == CalloutKind::Finale) {
        return std::nullopt;
    }
    return "callout." + std::string(*id) + ".sub";
}

// The first match wins. Reason "fell_out" after "burn" damage gives "kill.fell_out"; a reason in
// neither group after "quake" gives "kill.quake".
std::string CauseKey(std::string_view reason, std::string_view lastDamage) {
    if (SourceCursor::IsSurrender(reason)) {
        return std::string(SurrenderKey);
    }
    for (std::string_view fall : FallReasons) {
        if (reason == fall) {
            return "kill." + std::string(reason);
        }
    }
    // Matching against the list keeps an unlisted damage word from becoming a key of its own; it
    // ends at the default.
    for (std::string_view known : KnownDamage) {
        if (lastDamage == known) {
            return "kill." + std::string(lastDamage);
        }
    }
    return "kill.default";
}

std::string Title(CalloutKind kind, int /*step*/) {
    std::optional<std::string> key = TitleKey(kind);
    return key.has_value() ? Loc::T(*key) : std::string();
}

std::string Sub(CalloutKind kind, int step, std::string_view name) {
    std::optional<std::string> key = SubKey(kind);
    // Both placeholders are passed for every kind.
    return key.has_value() ? Loc::FNamed(*key, {{"name", std::string(name)}, {"n", step}}) : std::string(name);
}

std::string Cause(std::string_view reason, std::string_view lastDamage) {
    return Loc::T(CauseKey(reason, lastDamage));
}

}  // namespace tarvik::CalloutTexts
