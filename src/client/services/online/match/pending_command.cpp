/*
 * Stores one unconfirmed command per user as a JSON entry in the preferences and restores it after
 * a restart. Save, Load and Clear reach the entry through KeyOf, so they agree on its name
 * whatever the case of the user id. Load hands a command back only if the entry belongs to the
 * given user and match and its fields agree with the envelope parsed from the body. Each write or
 * deletion is followed by a flush, whose failure is logged.
 */
#include "client/services/online/match/pending_command.h"

#include "client/net/json_view.h"
#include "client/services/online/online_log.h"
#include "client/services/online/wire/ordinal_text.h"
#include "core/contracts/command_json.h"
#include "core/contracts/errors.h"
#include "core/json/json_writer.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

constexpr std::string_view KeyPrefix = "Tarvik.Online.PendingCommand.";

// Ids on the wire are ASCII; the locale plays no part.
std::string Lower(std::string_view text) {
    // Only A to Z change; other bytes pass through, so the key does not vary with the device's
    // language.
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

void FlushOrLog(std::string_view operation) {
    if (!Preferences::Flush()) {
        OnlineLog::Warn(operation, "the preferences could not be written");
    }
}

void Delete(std::string_view userId) {
    Preferences::Delete(PendingCommandStore::KeyOf(userId));
    FlushOrLog("command.clear");
}

}  // namespace

namespace PendingCommandStore {

std::string KeyOf(std::string_view userId) {
    return std::string(KeyPrefix) + Lower(userId);
}

void Save(const PendingCommand* p, std::string_view userId) {
    if (p == nullptr || userId.empty()) {
        return;
    }
    JsonWriter writer;
    writer.BeginObject()
        .Prop("userId", userId)
        .Prop("matchId", p->MatchId)
        .Prop("commandId", p->CommandId)
        .Prop("expectedVersion", p->ExpectedVersion)
        .Prop("controlEpoch", p->ControlEpoch)
        .Prop("body", p->Body)
        .EndObject();
    Preferences::SetString(KeyOf(userId), writer.ToString());
    // Flushing here lets the command survive if the app ends before the preferences would
    // otherwise be written.
    FlushOrLog("command.save");
}

std::shared_ptr<PendingCommand> Load(std::string_view matchId, std::string_view userId) {
    if (userId.empty() || !Preferences::Has(KeyOf(userId))) {
        return nullptr;
    }
    JsonView entry = JsonView::Parse(Preferences::GetString(KeyOf(userId)));
    std::optional<std::string> storedUser = entry["userId"].Str(std::nullopt);
    std::optional<std::string> storedMatch = entry["matchId"].Str(std::nullopt);
    // User ids compare without regard to case, as in the key, but the match id must be exactly
    // equal. An entry of another match is left in place; a later Save overwrites it.
    if (!storedUser || !OrdinalText::EqualsIgnoreCase(*storedUser, userId) || storedMatch != std::string(matchId)) {
        return nullptr;
    }
    auto p = std::make_shared<PendingCommand>();
    p->MatchId = std::string(matchId);
    p->CommandId = entry["commandId"].Str("");
    p->Body = entry["body"].Str("");
    p->ExpectedVersion = entry["expectedVersion"].Long(0);
    // The epoch was written from a 32-bit value; anything else is a damaged entry and fails the comparison below.
    p->ControlEpoch = static_cast<int32_t>(entry["controlEpoch"].Long(0));
    if (p->CommandId.empty() || p->Body.empty()) {
        return nullptr;
    }
    try {
        CommandEnvelope envelope = CommandJson::Parse(p->Body, 0);
        // The id, version and epoch are stored both beside the body and inside it. Resending needs
        // them to agree, since the body is what goes out while the fields describe it; a body with
        // version 7 beside a stored 6 is therefore dropped.
        bool consistent = envelope.CommandId && OrdinalText::EqualsIgnoreCase(*envelope.CommandId, p->CommandId) &&
                          envelope.ExpectedVersion == p->ExpectedVersion && envelope.ControlEpoch == p->ControlEpoch &&
                          envelope.Command != nullptr;
        if (!consistent) {
            Delete(userId);
            return nullptr;
        }
        p->Command = std::shared_ptr<const GameCommand>(std::move(envelope.Command));
        return p;
    } catch (const FormatError& e) {
        OnlineLog::Failure("command.restore", e);
        // Deleting the unreadable entry keeps the next Load from failing on it again.
        Delete(userId);
        return nullptr;
    }
}

void Clear(std::string_view userId) {
    if (userId.empty() || !Preferences::Has(KeyOf(userId))) {
        return;
    }
    Delete(userId);
}

}  // namespace PendingCommandStore
}  // namespace tarvik
