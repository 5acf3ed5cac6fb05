/*
 * Supplies the chat's wording from the localisation tables. Fixed texts are read by their full
 * key, while preset and report ids, known only at run time, go through two prefixed tables. Where
 * a text is missing, Preset and ReportReason fall back to something readable.
 */
#include "client/app/chat/chat_texts.h"

#include "client/services/online/chat/chat_client.h"
#include "client/ui/loc/loc.h"
#include "client/ui/loc/loc_id_texts.h"
#include "core/contracts/chat_vocabulary.h"

namespace tarvik::ChatTexts {

namespace {

// Built on the first call and shared afterwards, so it does not depend on the order in which
// globals are initialised.
LocIdTexts& Presets() {
    static LocIdTexts texts("chat.preset.", "");
    return texts;
}

LocIdTexts& Reasons() {
    static LocIdTexts texts("chat.report.", "");
    return texts;
}

constexpr std::string_view OtherReasonKey = "chat.report.other_reason";

}  // namespace

std::string Title() {
    return Loc::T("chat.ui.chat");
}
std::string All() {
    return Loc::T("chat.ui.all");
}
std::string Team() {
    return Loc::T("chat.ui.team");
}
std::string TeamTag() {
    // The space is added here, so the translation does not need to end with one.
    return Loc::T("chat.ui.team_tag") + " ";
}
std::string Me() {
    return Loc::T("chat.ui.me");
}
std::string Send() {
    return Loc::T("chat.ui.send");
}
std::string Input() {
    return Loc::T("chat.ui.input");
}
std::string Quick() {
    return Loc::T("chat.ui.quick");
}
std::string Close() {
    return Loc::T("chat.ui.close");
}
std::string Sending() {
    // The leading space lets callers append the mark directly to a message.
    return " " + Loc::T("chat.ui.sending");
}
std::string Deleted() {
    return Loc::T("chat.ui.deleted");
}
std::string Empty() {
    return Loc::T("chat.ui.empty");
}
std::string Mute() {
    return Loc::T("chat.ui.mute");
}
std::string Unmute() {
    return Loc::T("chat.ui.unmute");
}
std::string Report() {
    return Loc::T("chat.ui.report");
}
std::string ReportTitle() {
    return Loc::T("chat.ui.report_pick");
}
std::string Cancel() {
    // This key belongs to the HUD's texts, so a change of its wording shows there as well.
    return Loc::T("hud.cancel");
}
std::string KeyHint() {
    return Loc::T("chat.ui.hint");
}
std::string KeyHintNoTeam() {
    return Loc::T("chat.ui.hint_no_team");
}
std::string KeyHintWeb() {
    return Loc::T("chat.ui.hint_web");
}
std::string WebQuickOnly() {
    return Loc::T("chat.ui.web_quick_only");
}
std::string NameHint() {
    return Loc::T("chat.ui.name_hint");
}
std::string SystemName() {
    return Loc::T("chat.ui.system");
}

std::string Preset(std::optional<std::string_view> id, std::optional<std::string_view> fallback) {
    // Without a fallback the id itself is shown. An empty string comes back only if the lookup
    // yields nothing at all.
    if (!fallback) {
        fallback = id;
    }
    return Presets().Get(id, fallback).value_or(std::string());
}

std::string Placeholder(bool team, bool touch) {
    // The channel's name is passed as an argument, so each translation decides where it stands in
    // the sentence.
    return Loc::F(touch ? "chat.ui.placeholder_touch" : "chat.ui.placeholder",
                  Loc::T(team ? "chat.ui.to_team" : "chat.ui.to_all"));
}

std::string QuickHeader(bool team, bool touch) {
    // The parts are joined without separators, so the translations must carry their own spacing.
    std::string header = Quick() + Loc::T(team ? "chat.ui.quick_team" : "chat.ui.quick_all");
    if (!touch) {
        header += Loc::T("chat.ui.quick_keys");
    }
    return header;
}

std::string ModeLabel(ChatMode mode) {
    switch (mode) {
        case ChatMode::Off:
            return Loc::T("chat.ui.display_off");
        case ChatMode::QuickOnly:
            return Loc::T("chat.ui.display_quick_only");
        // Any mode other than the two above reads as "all".
        default:
            return All();
    }
}

std::string ReportReason(std::string_view reason) {
    // Answered before the table is asked, so this label comes from the fixed key. A reason without
    // a text of its own ends up with the same label.
    if (reason == ChatReportReasons::Other) {
        return Loc::T(OtherReasonKey);
    }
    std::optional<std::string> text = Reasons().Get(reason);
    return text ? std::move(*text) : Loc::T(OtherReasonKey);
}

}  // namespace tarvik::ChatTexts
