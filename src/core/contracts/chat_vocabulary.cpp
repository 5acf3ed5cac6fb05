/*
 * Checks chat and client words against their fixed lists, and maps error codes and preset ids to
 * localisation keys or default texts. The validity checks share one rule: an absent value fails,
 * and a present one must equal a listed word exactly. Nothing here holds mutable state.
 */
#include "core/contracts/chat_vocabulary.h"

#include <algorithm>
#include <initializer_list>

#include "core/text/text_case.h"

namespace tarvik {
namespace {

bool IsOneOf(std::optional<std::string_view> value, std::initializer_list<std::string_view> options) {
    return value.has_value() && std::find(options.begin(), options.end(), *value) != options.end();
}

}  // namespace

bool ChatScopes::IsValid(std::optional<std::string_view> value) {
    return IsOneOf(value, {Room, Match});
}

bool ChatChannels::IsValid(std::optional<std::string_view> value) {
    return IsOneOf(value, {All, Team});
}

// Unqualified names resolve inside the namespace of the function being defined, so All is the word
// "all" here and in ChatChannels, but the whole array of reasons in ChatReportReasons.
bool ChatModes::IsValid(std::optional<std::string_view> value) {
    return IsOneOf(value, {All, QuickOnly, Off});
}

bool ChatReportReasons::IsValid(std::optional<std::string_view> value) {
    return value.has_value() && std::find(All.begin(), All.end(), *value) != All.end();
}

bool ClientPlatforms::IsPlatform(std::optional<std::string_view> value) {
    return IsOneOf(value, {Android, Windows, WebGl});
}

bool ClientPlatforms::IsChannel(std::optional<std::string_view> value) {
    return IsOneOf(value, {Stable, Beta});
}

std::string ChatErrorCodes::MessageKey(std::optional<std::string_view> code) {
    if (!code.has_value()) {
        return "error.unknown";
    }
    constexpr std::string_view ChatPrefix = "CHAT_";
    // substr clamps its length, so a code shorter than the prefix simply fails to match. The match
    // is case-sensitive: "chat_banned" gives "error.chat_banned", while "CHAT_BANNED" gives
    // "error.chat.banned".
    if (code->substr(0, ChatPrefix.size()) == ChatPrefix) {
        return "error.chat." + TextCase::LowerInvariant(code->substr(ChatPrefix.size()));
    }
    return "error." + TextCase::LowerInvariant(*code);
}

bool ChatPresets::IsKnown(std::optional<std::string_view> id) {
    return id.has_value() && std::find(Ids.begin(), Ids.end(), *id) != Ids.end();
}

// The id is not checked, so an unknown one still yields a key.
std::string ChatPresets::LocKey(std::string_view id) {
    return std::string(LocKeyPrefix).append(id);
}

// text is cleared before id is read, so id must not view the same string.
bool ChatPresets::TryGetDefaultText(std::optional<std::string_view> id, std::string& text) {
    text.clear();
    if (!id.has_value()) {
        return false;
    }
    const auto found = std::find(Ids.begin(), Ids.end(), *id);
    if (found == Ids.end()) {
        return false;
    }
    text = Defaults[static_cast<size_t>(found - Ids.begin())];
    return true;
}

}  // namespace tarvik
