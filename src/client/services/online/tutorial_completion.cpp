/*
 * Keeps a flag per account and one for the guest in the preferences: Mark sets one, Pending looks
 * at the account's and the guest's, and Clear deletes both.
 */
#include "client/services/online/tutorial_completion.h"

#include "host/system/preferences.h"

namespace tarvik::TutorialCompletion {

namespace {

constexpr int PendingFlag = 1;

}  // namespace

std::string Key(const std::optional<std::string>& userId) {
    std::string key(Prefix);
    key += userId.has_value() && !userId->empty() ? std::string_view(*userId) : Guest;
    return key;
}

void Mark(const std::optional<std::string>& userId) {
    Preferences::SetInt(Key(userId), PendingFlag);
    Preferences::Flush();
}

bool Pending(const std::optional<std::string>& userId) {
    return Preferences::GetInt(Key(userId), 0) == PendingFlag ||
           Preferences::GetInt(Key(std::nullopt), 0) == PendingFlag;
}

void Clear(const std::optional<std::string>& userId) {
    Preferences::Delete(Key(userId));
    // The guest's flag counts for every account in Pending, so leaving it here would keep the
    // report pending.
    Preferences::Delete(Key(std::nullopt));
    Preferences::Flush();
}

}  // namespace tarvik::TutorialCompletion
